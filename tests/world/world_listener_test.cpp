// The World tells its listeners of loads and of corps formed and removed, and forgets the records'
// picture indices on every load: only a listener that sees the image libraries binds them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world_test_util.h"

namespace velmora {
namespace {

// Turns each notice into a line of text in the order heard, so one vector comparison checks both
// the kinds of notice and their order.
struct Recorder : WorldListener {
    std::vector<std::string> heard;
    void Loaded(World&) override { heard.push_back("loaded"); }
    void CorpsFormed(World&, int id) override { heard.push_back("formed " + std::to_string(id)); }
    void CorpsRemoved(World&, int id) override { heard.push_back("removed " + std::to_string(id)); }
};

// The single expected "loaded" line shows three things: the second AddListener did not register
// the recorder twice, the failed second RemoveCorps sent nothing, and the load after
// RemoveListener went unheard.
TEST(WorldListener, HearsLoadsAndCorpsUntilRemoved) {
    const std::vector<uint8_t> dat = test::CompiledContentWorld();
    World w;
    Recorder recorder;
    w.AddListener(&recorder);
    w.AddListener(&recorder);  // kept once
    std::string error;
    ASSERT_TRUE(w.LoadScenarioBytes(0, dat, &error)) << error;
    const General* leader = nullptr;
    // Takes the first general that serves a King, so the new corps has a valid leader and owner.
    for (int i = 0; i < kMaxGenerals && !leader; ++i)
        if (const General* g = w.GetGeneral(i); g && g->kingId != 0) leader = g;
    ASSERT_NE(leader, nullptr);
    Corps* c = w.NewCorps(leader->id, leader->kingId);
    ASSERT_NE(c, nullptr);
    const int id = c->id;
    // The expected list holds only one "formed" entry, so this call sends it and NewCorps sends
    // none on its own.
    w.CorpsFormed(id);
    EXPECT_TRUE(w.RemoveCorps(id));
    EXPECT_FALSE(w.RemoveCorps(id));  // gone already: nothing to tell
    w.RemoveListener(&recorder);
    ASSERT_TRUE(w.LoadScenarioBytes(0, dat, &error)) << error;
    const std::vector<std::string> want = {"loaded", "formed " + std::to_string(id),
                                           "removed " + std::to_string(id)};
    EXPECT_EQ(recorder.heard, want);
}

// Sets picture indices to 7, then saves and loads the save. Afterwards every general, town,
// soldier kind and treasure reads -1, because no listener bound images here.
TEST(WorldListener, EveryLoadForgetsThePictureIndices) {
    const std::vector<uint8_t> dat = test::CompiledContentWorld();
    World w;
    std::string error;
    ASSERT_TRUE(w.LoadScenarioBytes(0, dat, &error)) << error;
    ASSERT_NE(w.GetKing(0), nullptr);
    w.SetPlayerKing(w.GetKing(0)->id);
    w.GetGeneral(0)->portraitImage = 7;
    w.GetTown(0)->townImage = 7;
    const std::vector<uint8_t> save = w.SaveBytes();
    ASSERT_TRUE(w.LoadGameBytes(save, dat, &error)) << error;
    for (int i = 0; i < w.GeneralsCount(); ++i) EXPECT_EQ(w.GetGeneral(i)->portraitImage, -1);
    for (int i = 0; i < w.TownsCount(); ++i) EXPECT_EQ(w.GetTown(i)->townImage, -1);
    for (int i = 0; i < w.SoldierKindsCount(); ++i) EXPECT_EQ(w.GetSoldierKind(i)->image, -1);
    for (int i = 0; i < w.TreasuresCount(); ++i) EXPECT_EQ(w.GetTreasure(i)->image, -1);
}

}  // namespace
}  // namespace velmora
