// Writes the seeds of the world fuzz target into a folder: the small world file, its source and
// two saves made from it by the World (a scenario's start, and a campaign with a corps on the
// march and a log). Each file starts with the byte that tells the target what it is.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/settings_store.h"
#include "small_world.h"
#include "world/world.h"

namespace {

bool WriteSeed(const std::string& path, uint8_t kind, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> out{kind};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return velmora::platform::WriteFileAtomically(path, out.data(), out.size());
}

}  // namespace

int main(int argc, char** argv) {
    using namespace velmora;
    if (argc != 2) {
        std::fprintf(stderr, "usage: world_seeds DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::vector<uint8_t>& world = fuzz::SmallWorldFile();
    std::string error;
    World w;
    if (world.empty() || !w.LoadScenarioBytes(1, world, &error)) {
        std::fprintf(stderr, "world_seeds: the small world does not load: %s\n", error.c_str());
        return 1;
    }
    bool ok = WriteSeed(dir + "/world.bin", fuzz::kWorldFileInput, world) &&
              WriteSeed(dir + "/source.bin", fuzz::kSourceInput, fuzz::SmallWorldSource()) &&
              WriteSeed(dir + "/save-start.bin", fuzz::kSaveInput, w.SaveBytes());
    w.SetPlayerKing(1);
    if (Corps* c = w.NewCorps(2, 1)) {
        c->x = c->startX = 100;
        c->y = c->startY = 60;
        c->goalX = 80;
        c->goalY = 62;
        c->money = 500;
    }
    w.RecomputeAll();
    w.Clock().tick = 7;
    w.Clock().nextEvent = 1;
    w.AddLogEntry("A line of the log");
    w.AddLogEntry("");
    ok = ok && WriteSeed(dir + "/save-campaign.bin", fuzz::kSaveInput, w.SaveBytes());
    if (!ok) {
        std::fprintf(stderr, "world_seeds: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
