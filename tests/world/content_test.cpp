#include <gtest/gtest.h>

#include "content_compiler/content_source.h"
#include "world_test_util.h"

namespace velmora {
namespace {

// Our four scenarios compile through the game's compiler and load with their rulers and people.
TEST(Content, TheFourScenariosCompileAndLoad) {
    ContentBuild build;
    std::string error;
    ASSERT_TRUE(BuildWorldSourceFromContent(VELMORA_SOURCE_DIR "/content/world", &build, &error))
        << error;
    std::vector<uint8_t> dat;
    ASSERT_TRUE(CompileWorldSourceBytes(build.source, &build.positions, &dat, &error)) << error;
    const int startYears[4] = {190, 196, 208, 221};
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        World w;
        ASSERT_TRUE(w.LoadScenarioBytes(s, dat, &error)) << error;
        EXPECT_EQ(w.Year(), startYears[s]);
        EXPECT_GE(w.TownsCount(), 40);
        EXPECT_GE(w.TreasuresCount(), 42);
        EXPECT_EQ(w.SoldierKindsCount(), 5);
        int present = 0;
        for (int i = 0; i < w.GeneralsCount(); ++i)
            if (w.GetGeneral(i)->status != kStatusGone) ++present;
        EXPECT_GE(present, 150);
        // Every ruler holds at least one town and serves himself.
        for (int i = 0; i < kMaxKings; ++i) {
            const King* k = w.GetKing(i);
            if (!k) continue;
            EXPECT_GE(k->townCount, 1) << GbkToUtf8(k->name);
            EXPECT_EQ(w.FindGeneral(k->id)->kingId, k->id);
        }
        // Positions come from the town list; neighbours are symmetric.
        for (int i = 0; i < w.TownsCount(); ++i) {
            const Town* t = w.GetTown(i);
            EXPECT_GT(t->x, 0);
            for (int n = 0; n < t->neighbourCount; ++n) {
                const Town* o = w.FindTown(t->neighbours[n]);
                ASSERT_NE(o, nullptr);
                EXPECT_NE(std::find(o->neighbours, o->neighbours + o->neighbourCount, t->id),
                          o->neighbours + o->neighbourCount);
            }
        }
    }
}

}  // namespace
}  // namespace velmora
