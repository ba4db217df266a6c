// The golden saves: saves made by the game's rules (`vtool saves`), kept in tests/world/golden/
// beside a description of everything each held. Every later build must load every one of them,
// with every field as it was; a change that breaks this breaks the players' saves.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <zlib.h>

#include "world_test_util.h"

namespace velmora {
namespace {

const std::string kGolden = VELMORA_SOURCE_DIR "/tests/world/golden";

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);) out.push_back(part);
    return out;
}

// Empty when equal; otherwise the first record and field that differ.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
    const auto want = Split(expected, '\n'), got = Split(actual, '\n');
    for (size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        const std::string w = i < want.size() ? want[i] : "(nothing)";
        const std::string g = i < got.size() ? got[i] : "(nothing)";
        if (w == g) continue;
        const auto wf = Split(w, ' '), gf = Split(g, ' ');
        for (size_t f = 0; f < std::max(wf.size(), gf.size()); ++f) {
            const std::string a = f < wf.size() ? wf[f] : "", b = f < gf.size() ? gf[f] : "";
            if (a != b)
                return "line " + std::to_string(i + 1) + " (" + wf[0] + "): held " + a +
                       ", loaded " + b;
        }
    }
    return "";
}

// The golden files are kept compressed with gzip.
bool ReadGzip(const std::string& path, std::vector<uint8_t>* out) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) return false;
    out->clear();
    uint8_t chunk[65536];
    int n = 0;
    while ((n = gzread(f, chunk, sizeof(chunk))) > 0) out->insert(out->end(), chunk, chunk + n);
    return gzclose(f) == Z_OK && n == 0;
}

class GoldenSaves : public test::WorldFiles {};

TEST_F(GoldenSaves, EveryGoldenSaveLoadsWithEveryFieldAsItWas) {
    // The scenarios' static tables and dated events come from the world file of our content.
    worldFile = test::CompiledContentWorld();
    int saves = 0;
    bool corps = false, yearsIn = false;
    for (const auto& entry : std::filesystem::directory_iterator(kGolden)) {
        const std::string file = entry.path().filename().string();
        if (!file.ends_with(".sav.gz")) continue;
        ++saves;
        const std::string name = file.substr(0, file.size() - 7);
        SCOPED_TRACE(name);
        std::vector<uint8_t> bytes, held;
        ASSERT_TRUE(ReadGzip(entry.path().string(), &bytes));
        ASSERT_TRUE(ReadGzip(kGolden + "/" + name + ".txt.gz", &held)) << "no description";

        ByteReader save(bytes.data(), bytes.size()), world(worldFile.data(), worldFile.size());
        WorldState state;
        std::string error;
        ASSERT_TRUE(ReadSave(save, world, &state, &error)) << error;
        const std::string difference =
            FirstDifference(std::string(held.begin(), held.end()), DescribeSaveState(state));
        EXPECT_EQ(difference, "");

        // The World takes it over as the load screen's choice would.
        ResetW();
        ASSERT_TRUE(W().LoadGameBytes(bytes, worldFile, &error)) << error;
        EXPECT_EQ(W().Scenario(), state.scenario);
        EXPECT_EQ(W().PlayerKingId(), state.playerKingId);
        ASSERT_NE(W().PlayerKing(), nullptr);
        corps |= state.corps.count > 0;
        const DatedEvent* start = state.datedEvents.Get(0);
        yearsIn |= start && state.year >= start->year + 3;
    }
    EXPECT_GE(saves, 6);
    EXPECT_TRUE(corps) << "no golden save with corps in the field";
    EXPECT_TRUE(yearsIn) << "no golden save of a campaign years in";
}

}  // namespace
}  // namespace velmora
