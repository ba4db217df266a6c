// The mini-map: scale and view box, clicks and drags turned into clamped view positions, the right
// click event, drawing of the picture, the callback and the box, and pictures it cannot divide by.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/canvas.h"
#include "graphics/graphics_state.h"
#include "graphics/image_library.h"
#include "gui/map_view.h"
#include "gui/mini_map.h"
#include "shell/screen.h"

namespace velmora {
namespace {

class CursorScreen : public Screen {
  public:
    void GetCursorPos(int* x, int* y) const override {
        *x = cursorX;
        *y = cursorY;
    }
    int cursorX = 0, cursorY = 0;
};

class MiniMapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        graphics::ResetGraphicsState();
        view.width = 2160;
        view.height = 1250;
        view.SetWindow(0, 0, 640, 330);
    }
    // A mini-map at (10, 342) of 216 x 125 over a picture of the given size, linked to the view.
    MiniMap* Make(int pictureWidth, int pictureHeight) {
        picture.assign(static_cast<size_t>(std::max(1, pictureWidth * pictureHeight)), 0x0210);
        auto* m = new MiniMap(&screen, 10, 342, 216, 125, 7,
                              MiniMapPicture{picture.data(), pictureWidth, pictureHeight});
        m->LinkView(&view);
        return m;  // owned by the screen
    }
    void Target(int* x, int* y) { view.GetTarget(x, y); }

    CursorScreen screen;
    MapView view;
    std::vector<uint16_t> picture;
};

TEST_F(MiniMapTest, ScaleAndBoxComeFromTheLinkedView) {
    MiniMap* m = Make(216, 125);
    EXPECT_EQ(m->ScaleX(), 10);
    EXPECT_EQ(m->ScaleY(), 10);
    EXPECT_EQ(m->BoxWidth(), 64);
    EXPECT_EQ(m->BoxHeight(), 33);
    EXPECT_EQ(m->kind, 17);
}

TEST_F(MiniMapTest, ClicksAtTheCornersScrollToTheMapCorners) {
    MiniMap* m = Make(216, 125);
    int x = 0, y = 0;
    m->OnLButtonDown(0, 11, 343);  // just inside the top-left corner
    Target(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    m->OnLButtonUp(0, 11, 343);
    m->OnLButtonDown(0, 10 + 215, 342 + 124);
    Target(&x, &y);
    EXPECT_EQ(x, (216 - 64) * 10);
    EXPECT_EQ(y, (125 - 33) * 10);
    // A click in the middle centres the box on the point.
    m->OnLButtonDown(0, 10 + 100, 342 + 60);
    Target(&x, &y);
    EXPECT_EQ(x, (100 - 32) * 10);
    EXPECT_EQ(y, (60 - 16) * 10);
}

TEST_F(MiniMapTest, DraggingOutsideKeepsScrollingClampedUntilRelease) {
    MiniMap* m = Make(216, 125);
    m->OnLButtonDown(0, 50, 400);
    ASSERT_TRUE(m->Dragging());
    screen.cursorX = 5000;  // far right of and below the widget
    screen.cursorY = 5000;
    m->Update();
    int x = 0, y = 0;
    Target(&x, &y);
    EXPECT_EQ(x, (216 - 64) * 10);
    EXPECT_EQ(y, (125 - 33) * 10);
    screen.cursorX = -300;
    m->Update();
    Target(&x, &y);
    EXPECT_EQ(x, 0);
    m->OnLButtonUp(0, -300, 5000);
    screen.cursorX = 100;
    screen.cursorY = 400;
    m->Update();
    Target(&x, &y);
    EXPECT_EQ(x, 0) << "no scrolling after the release";
}

TEST_F(MiniMapTest, RightClickPostsTheClampedTopLeftNotThePoint) {
    MiniMap* m = Make(216, 125);
    m->OnRButtonUp(0, 10 + 215, 342 + 124);
    ASSERT_EQ(screen.EventCount(), 1);
    const ScreenEvent* e = screen.PeekEvent(0);
    EXPECT_EQ(e->type, 17);
    EXPECT_EQ(e->value, 7);
    EXPECT_EQ(e->data, (1520 << 16) | 920);
    m->OnRButtonUp(0, 500, 500);  // outside: nothing
    EXPECT_EQ(screen.EventCount(), 1);
}

TEST_F(MiniMapTest, SmallerPictureIsCentredAndTheBoxStaysOnIt) {
    MiniMap* m = Make(108, 62);  // scale 20, box 32 x 16
    EXPECT_EQ(m->OffsetX(), 54);
    EXPECT_EQ(m->OffsetY(), 31);
    EXPECT_EQ(m->ScaleX(), 20);
    EXPECT_EQ(m->ScaleY(), 20);
    for (int y = 342; y < 342 + 125; y += 7) {
        for (int x = 10; x < 10 + 216; x += 9) {
            int mx = 0, my = 0;
            m->MapPosition(x, y, &mx, &my);
            ASSERT_GE(mx, 0);
            ASSERT_GE(my, 0);
            ASSERT_LE(mx / 20 + m->BoxWidth(), 108) << x << "," << y;
            ASSERT_LE(my / 20 + m->BoxHeight(), 62) << x << "," << y;
        }
    }
}

// Pictures the scale cannot be taken from: none at all, or larger than the map.
TEST_F(MiniMapTest, NoPictureOrTinyMapKeepsAUsableScale) {
    struct Case {
        int pictureWidth, pictureHeight, mapWidth, mapHeight, scaleX, scaleY;
    } cases[] = {
        {0, 0, 2160, 1250, 8, 8},        // no picture: the default scale
        {216, 125, 100, 60, 1, 1},       // map smaller than the picture
        {216, 125, 2160, 1250, 10, 10},  // the usual case
    };
    for (const Case& c : cases) {
        view.width = c.mapWidth;
        view.height = c.mapHeight;
        MiniMap* m = Make(c.pictureWidth, c.pictureHeight);
        EXPECT_EQ(m->ScaleX(), c.scaleX);
        EXPECT_EQ(m->ScaleY(), c.scaleY);
        int mx = -1, my = -1;
        m->MapPosition(100, 400, &mx, &my);
        EXPECT_GE(mx, 0);
        EXPECT_GE(my, 0);
        graphics::Canvas555 canvas;
        ASSERT_TRUE(canvas.Create(640, 480));
        m->Draw(canvas, 0, 0);  // must not fault
    }
}

TEST_F(MiniMapTest, DrawsPictureCallbackAndViewBox) {
    MiniMap* m = Make(216, 125);
    view.JumpTo(200, 100);  // box at (20, 10) on the picture
    int calls = 0, originX = -1, originY = -1;
    m->SetDrawCallback([&](graphics::Canvas& c, int sx, int sy) {
        ++calls;
        EXPECT_EQ(sx, 10);
        EXPECT_EQ(sy, 10);
        originX = c.OriginX();
        originY = c.OriginY();
    });
    graphics::Canvas555 canvas;
    ASSERT_TRUE(canvas.Create(640, 480));
    m->Draw(canvas, 0, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(originX, 10);
    EXPECT_EQ(originY, 342);
    auto at = [&](int x, int y) { return canvas.Pixels()[(479 - y) * 640 + x]; };
    EXPECT_EQ(at(10 + 5, 342 + 5), 0x0210);             // picture
    EXPECT_EQ(at(10 + 20, 342 + 10), 0xFFFF);           // box corner
    EXPECT_EQ(at(10 + 20 + 30, 342 + 10), 0xFFFF);      // top edge
    EXPECT_EQ(at(10 + 20 + 30, 342 + 10 + 5), 0x0210);  // inside the box
    EXPECT_EQ(canvas.ClipDepth(), 0);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST_F(MiniMapTest, PictureFromAnImageLibrary) {
    graphics::GlbImage image;
    image.name = "IDG_MAP";
    image.width = 108;
    image.height = 62;
    image.pixels.assign(108 * 62, 0x1111);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(graphics::WriteGlb({image}, &bytes));
    graphics::ImageLibrary library("sgcraf.glb", bytes);
    auto* m = new MiniMap(&screen, 10, 342, 216, 125, 7, &library, 0);
    m->LinkView(&view);
    EXPECT_TRUE(library.IsLoaded(0));
    EXPECT_EQ(m->OffsetX(), (216 - 108) / 2);
    EXPECT_EQ(m->ScaleX(), 2160 / 108);
    // A missing picture draws nothing and keeps the default scale until a view is linked.
    auto* none = new MiniMap(&screen, 10, 342, 216, 125, 8, &library, -1);
    EXPECT_EQ(none->ScaleX(), MiniMap::kDefaultScale);
}

}  // namespace
}  // namespace velmora
