#include <gtest/gtest.h>

#include "graphics/image_library.h"
#include "world/content_source.h"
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

// Loading binds the records' pictures by key in the world's libraries: the town picture follows
// the scale from IDG_TOWN1, a key that is missing (or a library not open) gives -1.
TEST(Content, LoadingBindsPicturesByKey) {
    ContentBuild build;
    std::string error;
    ASSERT_TRUE(BuildWorldSourceFromContent(VELMORA_SOURCE_DIR "/content/world", &build, &error))
        << error;
    std::vector<uint8_t> dat;
    ASSERT_TRUE(CompileWorldSourceBytes(build.source, &build.positions, &dat, &error)) << error;
    World bare;
    ASSERT_TRUE(bare.LoadScenarioBytes(0, dat, &error)) << error;
    EXPECT_EQ(bare.GetGeneral(0)->portraitImage, -1);
    EXPECT_EQ(bare.GetTown(0)->townImage, -1);

    auto library = [](const char* file, std::vector<std::string> names) {
        std::vector<graphics::GlbImage> images;
        for (const std::string& n : names) {
            graphics::GlbImage img;
            img.name = n;
            img.width = img.height = 2;
            img.pixels.assign(4, 0x1234);
            images.push_back(img);
        }
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(graphics::WriteGlb(images, &bytes));
        return std::make_unique<graphics::ImageLibrary>(file, bytes);
    };
    // Portrait of general 2 only, at index 1; the towns from index 3.
    auto header =
        library("sgheader.glb", {"x", "IDG_FACE002", "y", "IDG_TOWN1", "IDG_TOWN2", "IDG_TOWN3",
                                 "IDG_TOWN4", "IDG_TOWN5", "IDG_SOLDIER_QIANG"});
    World w;
    ASSERT_TRUE(w.LoadScenarioBytes(0, dat, &error)) << error;
    EXPECT_EQ(w.FindGeneral(2)->portraitImage, 1);
    EXPECT_EQ(w.FindGeneral(1)->portraitImage, -1);
    for (int i = 0; i < w.TownsCount(); ++i)
        EXPECT_EQ(w.GetTown(i)->townImage, 3 + w.GetTown(i)->scale - 1);
    EXPECT_EQ(w.GetSoldierKind(1)->image, 8);
    EXPECT_EQ(w.GetTreasure(0)->image, -1);  // SgObject.glb is not open
}

}  // namespace
}  // namespace velmora
