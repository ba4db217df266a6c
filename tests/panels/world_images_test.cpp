#include <gtest/gtest.h>

#include "../world/world_test_util.h"
#include "graphics/image_library.h"
#include "panels/world_views.h"

namespace velmora {
namespace {

// Loading a World that has views binds the records' pictures by key in the world's libraries: the
// town picture follows the scale from IDG_TOWN1, a key that is missing (or a library not open)
// gives -1.
TEST(Content, LoadingBindsPicturesByKey) {
    const std::vector<uint8_t> dat = test::CompiledContentWorld();
    ASSERT_FALSE(dat.empty());
    std::string error;
    World bare;
    WorldViews bareViews(bare);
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
    WorldViews views(w);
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
