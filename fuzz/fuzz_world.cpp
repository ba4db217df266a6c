// Fuzzes the world data readers. The first byte says what the rest is (see small_world.h): a
// world data file (read for every scenario and taken over by the World), a save game (its summary,
// then read against the small world and loaded by the World) or the text source (parsed and
// compiled, and what compiles must read back).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data/byte_io.h"
#include "small_world.h"
#include "world/world.h"
#include "world/world_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    if (size == 0) return 0;
    const std::vector<uint8_t>& smallWorld = fuzz::SmallWorldFile();
    if (smallWorld.empty()) std::abort();  // the target itself is broken
    const std::vector<uint8_t> bytes(data + 1, data + size);
    std::string error;
    switch (data[0] % 3) {
        case fuzz::kWorldFileInput: {
            for (int scenario : {-1, 0, 3}) {
                ByteReader in(bytes.data(), bytes.size());
                WorldState state;
                ReadWorldFile(in, scenario, &state, &error);
            }
            World fresh;
            fresh.LoadScenarioBytes(1, bytes, &error);
            break;
        }
        case fuzz::kSaveInput: {
            ByteReader summaryIn(bytes.data(), bytes.size());
            SaveSummary summary;
            ReadSaveSummary(summaryIn, &summary, &error);
            World loaded;
            if (loaded.LoadGameBytes(bytes, smallWorld, &error)) {
                // What was loaded must save and load again.
                std::vector<uint8_t> again = loaded.SaveBytes();
                World reloaded;
                if (!reloaded.LoadGameBytes(again, smallWorld, &error)) std::abort();
            }
            break;
        }
        default: {
            WorldSource parsed;
            ParseWorldSource(bytes, &parsed, &error);
            std::vector<uint8_t> compiled;
            if (CompileWorldSourceBytes(bytes, nullptr, &compiled, &error)) {
                ByteReader in(compiled.data(), compiled.size());
                WorldState state;
                if (!ReadWorldFile(in, 3, &state, &error)) std::abort();
            }
            break;
        }
    }
    return 0;
}
