// The water of the staff screen and its slide show.
#include "app/staff_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../shell/shell_fixture.h"
#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "platform/random.h"

namespace velmora {
namespace {

int CountDents(const Ripple& r) {
    int n = 0;
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) n += r.Current(x, y) != 0;
    return n;
}

TEST(RippleTest, DropsReachingPastAnEdgeAreRefused) {
    Ripple r(10, 8);
    for (auto [x, y] : {std::pair{2, 3}, {3, 2}, {8, 4}, {5, 6}}) {
        r.Drop(x, y, 3, 50);
        EXPECT_EQ(CountDents(r), 0) << x << "," << y;
    }
    // Touching the far edges is allowed: the dent covers x - r .. x + r - 1 only.
    r.Drop(7, 5, 3, 50);
    EXPECT_EQ(CountDents(r), 25);
    EXPECT_EQ(r.Current(9, 5), -50);
    EXPECT_EQ(r.Current(5, 5), -50);
    EXPECT_EQ(r.Current(4, 5), 0);  // (i - x)^2 = 9 is not below r^2
    EXPECT_EQ(r.Current(7, 2), 0);
    EXPECT_EQ(r.Current(5, 7), -50);  // 4 + 4 is below 9: the dent is a 5 x 5 square
}

TEST(RippleTest, OneStepUsesTheNeighboursAcrossRowEnds) {
    Ripple r(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) r.SetCurrent(x, y, static_cast<int16_t>(y * 4 + x + 1));
    r.SetOld(1, 1, 100);
    r.Step();
    // Row 1 only. Cell (0, 1): left neighbour is the last cell of row 0 (4), right 6, above 9,
    // below 1: (20 >> 1) - 0 = 10. Cell (1, 1): (24 >> 1) - 100 = -88, -88 - (-88 >> 5) = -85.
    // Cell (3, 1): its right neighbour is the first cell of row 2 (9): (32 >> 1) = 16.
    EXPECT_EQ(r.Current(0, 1), 10);
    EXPECT_EQ(r.Current(1, 1), -85);
    EXPECT_EQ(r.Current(2, 1), 14);
    EXPECT_EQ(r.Current(3, 1), 16);
    // The first and last rows are not computed; the fields changed roles.
    EXPECT_EQ(r.Current(0, 0), 0);
    EXPECT_EQ(r.Current(3, 2), 0);
    EXPECT_EQ(r.Old(0, 0), 1);
    EXPECT_EQ(r.Old(1, 1), 6);
}

TEST(RippleTest, StepArithmeticWrapsInSixteenBits) {
    Ripple r(3, 3);
    for (auto [x, y] : {std::pair{0, 1}, {2, 1}, {1, 0}, {1, 2}}) r.SetCurrent(x, y, 30000);
    r.Step();
    // 120000 wraps to -11072; >> 1 gives -5536; -5536 - (-173) = -5363.
    EXPECT_EQ(r.Current(1, 1), -5363);
    // The difference wraps as well: (0 >> 1) - (-32768) is 32768, that is -32768.
    Ripple s(3, 3);
    s.SetOld(1, 1, -32768);
    s.Step();
    EXPECT_EQ(s.Current(1, 1), -32768 - (-32768 >> 5));
}

TEST(RippleTest, PictureIsDisplacedByTheSlopeOfTheWater) {
    Ripple r(4, 4);
    std::vector<uint16_t> picture(16);
    for (int i = 0; i < 16; ++i) picture[i] = static_cast<uint16_t>(i + 1);  // (x, y) -> y*4+x+1
    auto pic = [&](int x, int y) { return picture[y * 4 + x]; };
    r.SetCurrent(0, 2, 1);   // tilts row 1 at column 0 and the row ends around it
    r.SetCurrent(3, 3, -5);  // sends row 2, column 3 outside the picture
    graphics::Canvas555 canvas;
    ASSERT_TRUE(canvas.Create(10, 10));
    canvas.Clear(0x7FFF);
    const int left = 2, bottom = 6;
    r.Picture(canvas, left, bottom, picture.data());
    auto at = [&](int x, int y) { return *canvas.PixelAddress(x, y); };
    // Field row 1 lands on canvas row 6, row 2 on row 5.
    EXPECT_EQ(at(left + 0, 6), pic(0, 0));  // sy = 1 + 0 - 1
    EXPECT_EQ(at(left + 1, 6), pic(1, 1));
    EXPECT_EQ(at(left + 2, 6), pic(2, 1));
    EXPECT_EQ(at(left + 3, 6), pic(2, 1));  // sx = 3 + 0 - 1: right neighbour across the row end
    EXPECT_EQ(at(left + 0, 5), pic(0, 2));
    EXPECT_EQ(at(left + 1, 5), pic(2, 2));  // sx = 1 + 1 - 0: left neighbour (0, 2)
    EXPECT_EQ(at(left + 2, 5), pic(2, 2));
    EXPECT_EQ(at(left + 3, 5), 0x7FFF);  // sy = 2 + 0 + 5 is outside: kept
    // The first and last field rows are never drawn.
    EXPECT_EQ(at(left + 1, 7), 0x7FFF);
    EXPECT_EQ(at(left + 1, 4), 0x7FFF);
    // Placed partly off the canvas: what is outside is left out.
    r.Picture(canvas, 8, 1, picture.data());
    EXPECT_EQ(at(9, 1), pic(1, 1));
}

// The staff screen over a library of a background and three photos, held in memory.
class StaffScreenTest : public testing::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        SeedRandom(7);
        std::vector<graphics::GlbImage> images;
        auto add = [&](const std::string& name, int w, int h, graphics::Pixel colour) {
            graphics::GlbImage image;
            image.name = name;
            image.width = w;
            image.height = h;
            image.pixels.assign(static_cast<size_t>(w) * h, colour);
            images.push_back(image);
        };
        add("IDG_BACK", 64, 48, 0x0001);
        for (int i = 0; i < 3; ++i) add("IDG_PHOTO" + std::to_string(i), 200, 160, kPhoto[i]);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(graphics::WriteGlb(images, &bytes));
        library_ = std::make_unique<graphics::ImageLibrary>("sgLogo.glb", bytes);
        ASSERT_TRUE(library_->Ok());
        staff_ = &Make<StaffScreen>();
        Start(staff_);
    }
    void TearDown() override {
        // The screen closes with the window, and lets go of the library's pictures.
        ShellTest::TearDown();
        library_.reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) staff_->Update();
    }
    static constexpr graphics::Pixel kPhoto[3] = {0x7C00, 0x03E0, 0x001F};
    std::unique_ptr<graphics::ImageLibrary> library_;
    StaffScreen* staff_ = nullptr;
};

TEST_F(StaffScreenTest, NextPhotoAtPhase198AndARightClickBringsItTwoFramesLater) {
    EXPECT_EQ(staff_->PhotoCount(), 3);
    EXPECT_EQ(staff_->CurrentPhoto(), 0);
    Frames(197);
    EXPECT_EQ(staff_->CurrentPhoto(), 0);
    Frames(1);
    EXPECT_EQ(staff_->FrameCounter(), 198);
    EXPECT_EQ(staff_->CurrentPhoto(), 1);
    EXPECT_GE(staff_->TransitionType(), 0);
    EXPECT_LE(staff_->TransitionType(), 6);
    EXPECT_GE(staff_->EdgeDrops(), 2);
    EXPECT_LE(staff_->EdgeDrops(), 4);
    // The counter runs round 230 frames.
    Frames(32);
    EXPECT_EQ(staff_->FrameCounter(), 0);
    Send(platform::kMsgRButtonDown, 0, 100, 100);
    EXPECT_EQ(staff_->FrameCounter(), 196);
    Frames(1);
    EXPECT_EQ(staff_->CurrentPhoto(), 1);
    Frames(1);
    EXPECT_EQ(staff_->CurrentPhoto(), 2);
    Send(platform::kMsgRButtonDown, 0, 100, 100);
    Frames(2);
    EXPECT_EQ(staff_->CurrentPhoto(), 0);  // after the last comes the first
}

TEST_F(StaffScreenTest, EachTransitionBringsThePictureInFromItsSide) {
    // Where the new picture has got to at phase 215: sliding types by their formulas (x = -97
    // from the left, 97 from the right, y = -78 from the top, 78 from the bottom); the blending
    // types have drawn a mix of the two pictures at level 14 on phase 214.
    struct Case {
        int type;
        int newX, newY;  // a point of the water picture already showing the new photo
        int oldX, oldY;  // a point still showing the old one
    } cases[] = {
        {0, 102, 80, 103, 80},
        {1, 97, 80, 96, 80},
        {2, 100, 81, 100, 82},
        {3, 100, 78, 100, 77},
    };
    auto pixel = [&](int x, int y) { return staff_->WaterPicture()->GetPixel(x, y); };
    for (const Case& c : cases) {
        Send(platform::kMsgRButtonDown, 0, 10, 10);
        Frames(2);  // phase 198: the next photo
        staff_->SetTransition(c.type, 2);
        const graphics::Pixel now = kPhoto[staff_->CurrentPhoto()];
        const graphics::Pixel before = kPhoto[(staff_->CurrentPhoto() + 2) % 3];
        Frames(17);
        EXPECT_EQ(pixel(c.newX, c.newY), now) << c.type;
        EXPECT_EQ(pixel(c.oldX, c.oldY), before) << c.type;
        Frames(14);  // phase 229: in place
        EXPECT_EQ(pixel(0, 0), now) << c.type;
        EXPECT_EQ(pixel(199, 159), now) << c.type;
    }
    for (int type : {4, 5, 6}) {
        Send(platform::kMsgRButtonDown, 0, 10, 10);
        Frames(2);
        staff_->SetTransition(type, 2);
        const graphics::Pixel now = kPhoto[staff_->CurrentPhoto()];
        Frames(2);
        const graphics::Pixel before = pixel(50, 50);
        Frames(1);  // phase 201 is odd: nothing drawn
        EXPECT_EQ(pixel(50, 50), before) << type;
        Frames(14);
        EXPECT_NE(pixel(50, 50), before) << type;
        EXPECT_NE(pixel(50, 50), now) << type;
        Frames(14);
    }
}

TEST_F(StaffScreenTest, HeldButtonDropsInsideThePictureOnlyAndTheTimerDropsAgain) {
    // The picture is at (417, 38) to (617, 198); rows of the water count from its bottom.
    Send(platform::kMsgLButtonDown, 0, 417 + 100, 198 - 80);
    EXPECT_EQ(staff_->Water()->Current(100, 80), -128);
    Send(platform::kMsgLButtonUp, 0, 417 + 100, 198 - 80);
    Send(platform::kMsgLButtonDown, 0, 300, 100);  // outside: no drop, nothing breaks
    Send(platform::kMsgLButtonUp, 0, 300, 100);
    // The drop timer starts at 70 and is drawn again from 10 to 29 when it runs out.
    Frames(69);
    EXPECT_EQ(staff_->DropTimer(), 1);
    Frames(1);
    EXPECT_GE(staff_->DropTimer(), 10);
    EXPECT_LE(staff_->DropTimer(), 29);
}

}  // namespace
}  // namespace velmora
