// The map view: gliding and clamping, depth order of sprites, tiles, mesh cells and buttons.
#include <gtest/gtest.h>

#include "graphics/canvas.h"
#include "graphics/graphics_state.h"
#include "graphics/image_library.h"
#include "gui/map_view.h"

namespace velmora {
namespace {

class MapViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        graphics::ResetGraphicsState();
        ASSERT_TRUE(canvas.Create(64, 48));
        view.width = 200;
        view.height = 100;
        view.SetWindow(0, 0, 64, 48);
    }
    // The colour of canvas pixel (x, y), rows bottom-up in memory.
    uint16_t At(int x, int y) { return canvas.Pixels()[(47 - y) * 64 + x]; }

    graphics::Canvas555 canvas;
    MapView view;
    std::vector<uint16_t> picture = std::vector<uint16_t>(16, 0x001F);
};

TEST_F(MapViewTest, ScrollingClampsAndGlides) {
    view.ScrollTo(9, 0);
    std::vector<int> xs;
    for (int i = 0; i < 4; ++i) {
        view.Update();
        int x, y;
        view.GetView(&x, &y);
        xs.push_back(x);
    }
    EXPECT_EQ(xs, (std::vector<int>{5, 8, 9, 9}));
    int x, y;
    view.ScrollTo(1000, -5);
    view.GetTarget(&x, &y);
    EXPECT_EQ(x, 200 - 64);
    EXPECT_EQ(y, 0);
    view.CentreOn(100, 50);
    view.GetTarget(&x, &y);
    EXPECT_EQ(x, 100 - 32);
    EXPECT_EQ(y, 50 - 24);
    // A map narrower than the window: the upper bound wins and the view goes negative.
    view.width = 40;
    view.JumpTo(10, 0);
    view.GetView(&x, &y);
    EXPECT_EQ(x, 40 - 64);
}

TEST_F(MapViewTest, SpritesAreDrawnByDepthLayerAndX) {
    view.collectAnimations = false;
    view.DrawBackground(canvas);
    // Same y: the larger x later. Layer 1 far down lies beneath layer 0 at the top.
    ASSERT_TRUE(view.AddSpritePixels(0, 0, 0, 20, 10, 0, 0, 4, 4, 8, picture.data(), 0));
    ASSERT_TRUE(view.AddSpritePixels(0, 0, 0, 10, 10, 0, 0, 4, 4, 8, picture.data(), 0));
    ASSERT_TRUE(view.AddSpritePixels(0, 0, 1, 5, 40, 0, 0, 4, 4, 8, picture.data(), 0));
    ASSERT_TRUE(view.AddSpritePixels(0, 0, 0, 30, 0, 0, 0, 4, 4, 8, picture.data(), 0));
    // Wholly outside the view: refused.
    EXPECT_FALSE(view.AddSpritePixels(0, 0, 0, 64, 0, 0, 0, 4, 4, 8, picture.data(), 0));
    EXPECT_FALSE(view.AddSpritePixels(0, 0, 0, 2, 2, 6, 6, 4, 4, 8, picture.data(), 0));
    view.DrawForeground(canvas);
    EXPECT_EQ(view.DrawOrder(), (std::vector<int>{2, 3, 1, 0}));
}

TEST_F(MapViewTest, NoMoreThanEightHundredSprites) {
    view.collectAnimations = false;
    view.DrawBackground(canvas);
    int added = 0;
    for (int i = 0; i < 900; ++i) {
        added += view.AddSpritePixels(0, 0, 0, 1, 1, 0, 0, 4, 4, 8, picture.data(), 0);
    }
    EXPECT_EQ(added, 800);
}

TEST_F(MapViewTest, BackgroundTilesAndFill) {
    // No picture and no tiles: the fill colour.
    view.fillRed = 255;
    view.fillGreen = 0;
    view.fillBlue = 0;
    view.DrawBackground(canvas);
    EXPECT_EQ(At(10, 10), 0x7C00);
    // Tiles: the cell naming a page past the last keeps what was there.
    InterfaceMap::TilePage page;
    page.record.tileWidth = page.record.tileHeight = 32;
    page.record.rowBytes = 64;
    page.record.tileCount = 1;
    page.record.dataSize = 32 * 64;
    page.pixels.assign(32 * 32, 0x03E0);
    view.tilePages.push_back(page);
    view.tileGrid.cellWidth = view.tileGrid.cellHeight = 32;
    view.tileGrid.columns = 2;
    view.tileGrid.rows = 2;
    view.tileIds = {0, 5u << 16, 1, 0};  // page 0, page 5 (missing), tile 1 (missing), page 0
    canvas.Clear(0x1234);
    view.DrawBackground(canvas);
    EXPECT_EQ(At(5, 5), 0x03E0);
    EXPECT_EQ(At(40, 5), 0x1234);
    EXPECT_EQ(At(5, 40), 0x1234);
    EXPECT_EQ(At(40, 40), 0x03E0);
}

TEST_F(MapViewTest, MeshCellsAndButtonStates) {
    view.meshCellWidth = view.meshCellHeight = 8;
    view.meshColumns = 25;
    view.meshRows = 13;
    view.mesh.assign(25 * 13, 0);
    view.mesh[1] = 1;  // cell (1, 0) is blocked
    view.fillRed = view.fillGreen = view.fillBlue = 0;
    view.DrawBackground(canvas);
    view.DrawForeground(canvas);
    EXPECT_EQ(At(0, 0), 0xFFFF);  // every cell's corner
    EXPECT_EQ(At(9, 2), 0x12FF);  // lines on every second row of a blocked cell
    EXPECT_EQ(At(9, 3), 0x0000);
    EXPECT_EQ(At(1, 2), 0x0000);  // a free cell has no lines

    // A hovered script button is drawn through table 50.
    view.drawMesh = false;
    InterfaceMap::SubImage image;
    image.record.width = image.record.height = 4;
    image.record.rowBytes = 8;
    image.record.frames = 1;
    image.pixels = picture;
    view.subImages.push_back(image);
    InterfaceMap::SubAnimation button;
    button.record.x = 2;
    button.record.y = 2;
    button.record.mode = 0;
    button.record.buttonState = 3;
    view.subAnimations.push_back(button);
    std::vector<uint16_t> table(32768, 0x7FFF);
    graphics::SetColourTable(MapView::kHoverTable, table.data());
    view.DrawBackground(canvas);
    view.DrawForeground(canvas);
    EXPECT_EQ(view.SpriteAt(0).mode, 8);
    EXPECT_EQ(view.SpriteAt(0).parameter, 50);
    EXPECT_EQ(At(3, 3), 0x7FFF);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST_F(MapViewTest, LibraryPicturesBecomeSpritesWithTheirHotSpot) {
    graphics::GlbImage picture;
    picture.name = "IDG_UNIT";
    picture.width = 4;
    picture.height = 2;
    picture.framesFirst = 2;
    picture.hotX = 2;
    picture.hotY = 1;
    picture.colourKey = 0x7C1F;
    picture.pixels.assign(4 * 2 * 2, 0x03E0);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(graphics::WriteGlb({picture}, &bytes));
    graphics::ImageLibrary library("units.glb", bytes);
    ASSERT_TRUE(library.Ok());
    view.collectAnimations = false;
    view.DrawBackground(canvas);
    EXPECT_FALSE(view.AddSprite(1, 0, 0, 10, 10, &library, 1, 0));   // no such index
    EXPECT_FALSE(view.AddSprite(1, 0, 0, 10, 10, &library, 0, 2));   // no such frame
    EXPECT_FALSE(view.AddSprite(1, 0, 0, 500, 10, &library, 0, 0));  // outside the view
    EXPECT_FALSE(library.IsLoaded(0));                               // and never read for it
    ASSERT_TRUE(view.AddSprite(1, 0, 0, 10, 10, &library, 0, 1));
    EXPECT_TRUE(library.IsLoaded(0));
    EXPECT_EQ(view.SpriteAt(0).left, 8);
    EXPECT_EQ(view.SpriteAt(0).top, 9);
    view.DrawForeground(canvas);
    EXPECT_EQ(At(8, 9), 0x03E0);
    EXPECT_EQ(At(11, 10), 0x03E0);
    EXPECT_NE(At(12, 10), 0x03E0);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST_F(MapViewTest, DrawingModesBlendAsTheyShould) {
    // One pixel drawn over a known background, per mode; 5-5-5 channels (r, g, b).
    auto px = [](int r, int g, int b) { return static_cast<uint16_t>((r << 10) | (g << 5) | b); };
    const uint16_t back = px(20, 10, 4);
    const uint16_t shadow = px(16, 0, 16);  // (128, 0, 128)
    struct Case {
        int mode;
        uint16_t source;
        uint16_t expected;
    } cases[] = {
        {4, px(20, 3, 31), px(25, 0, 20)},  // s + d - 15, clamped to 0..31
        {5, shadow, px(10, 5, 2)},          // the shadow colour halves the background
        {5, px(1, 2, 3), px(1, 2, 3)},      // other colours are copied
        {7, px(20, 25, 1), px(31, 31, 5)},  // added, saturating
        {7, 0, back},                       // black adds nothing
        {1, 0x7C1F, back},                  // the colour key is transparent
        {3, px(1, 1, 1), back},             // modes without drawing
    };
    view.collectAnimations = false;
    view.drawMesh = false;
    for (const Case& c : cases) {
        canvas.Clear(back);
        view.DrawBackground(canvas);  // fill colour 128 grey: redraw the background by hand
        canvas.ResetClip();
        canvas.Clear(back);
        uint16_t source[1] = {c.source};
        ASSERT_TRUE(view.AddSpritePixels(c.mode, 0, 0, 5, 5, 0, 0, 1, 1, 2, source, 0x7C1F));
        view.DrawForeground(canvas);
        EXPECT_EQ(At(5, 5), c.expected) << "mode " << c.mode;
    }
}

}  // namespace
}  // namespace velmora
