// The World's four image libraries: opened once however often a screen asks, and the sprite list
// finds the corps and flag pictures in the strategic map's library.
#include <gtest/gtest.h>

#include "../world/world_test_util.h"
#include "graphics/image_library.h"
#include "panels/world_views.h"

namespace velmora::test {
namespace {

TEST_F(WorldFiles, OpeningTheLibrariesTwiceKeepsOneOfEach) {
    std::filesystem::create_directories(dir.Path() + "/Graphics");
    for (const char* name :
         {World::kCrafLibrary, World::kHeaderLibrary, World::kObjectLibrary, World::kIconLibrary}) {
        std::vector<graphics::GlbImage> images(2);
        images[0].name = "IDG_FLAG0";
        images[1].name = "IDG_CROPSANI";
        for (graphics::GlbImage& image : images) {
            image.width = image.height = 1;
            image.pixels = {0x1234};
        }
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(graphics::WriteGlb(images, &bytes));
        dir.Write(std::string("Graphics/") + name, bytes);
    }
    graphics::FreeProgramLibraries();
    const size_t before = graphics::Libraries().size();
    OpenWorldImageLibraries();
    OpenWorldImageLibraries();
    EXPECT_EQ(graphics::Libraries().size(), before + 4);
    EXPECT_TRUE(boxes.empty());
    World world;
    WorldViews views(world);
    views.CreateMapSprites();
    EXPECT_EQ(views.MapSprites().corpsImage, 1);
    EXPECT_EQ(views.MapSprites().flagImage, 0);
    graphics::FreeProgramLibraries();
    views.CreateMapSprites();
    EXPECT_EQ(views.MapSprites().library, nullptr);
    EXPECT_EQ(views.MapSprites().corpsImage, -1);
}

}  // namespace
}  // namespace velmora::test
