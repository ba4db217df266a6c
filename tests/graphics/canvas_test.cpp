// Canvas set-up, clipping and the primitives that draw with plain colours, in both formats.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "graphics_test_util.h"

namespace velmora::graphics::test {
namespace {

// Fixture run once per canvas type. SetUp clears the global graphics state and creates a 16x12
// canvas, and ASSERT_TRUE stops the test if Create fails. TearDown clears the global state again
// so that interface colours or colour tables set by one test never reach the next.
template <class C>
class CanvasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetGraphicsState();
        ASSERT_TRUE(canvas.Create(16, 12));
    }
    void TearDown() override { ResetGraphicsState(); }

    // Absolute pixels equal to colour.
    std::set<std::pair<int, int>> PointsOf(Pixel colour) const {
        // Scans every pixel in absolute coordinates through At, so the clip and origin play no
        // part. A set makes the comparisons independent of drawing order and of pixels drawn
        // twice.
        std::set<std::pair<int, int>> points;
        for (int y = 0; y < canvas.Height(); ++y) {
            for (int x = 0; x < canvas.Width(); ++x) {
                if (At(canvas, x, y) == colour) points.insert({x, y});
            }
        }
        return points;
    }

    C canvas;
};
// Each TYPED_TEST below runs once for every type in CanvasTypes, and TypeParam is that type.
TYPED_TEST_SUITE(CanvasTest, CanvasTypes, CanvasNames);

TYPED_TEST(CanvasTest, CreateSetsSizeViewportAndClip) {
    Canvas& c = this->canvas;
    EXPECT_EQ(c.Format(), FormatOf<TypeParam>::kCode);
    EXPECT_EQ(c.Width(), 16);
    EXPECT_EQ(c.Height(), 12);
    // 32 for a width of 16 is twice the width.
    EXPECT_EQ(c.Pitch(), 32);
    EXPECT_EQ(c.ViewLeft(), 0);
    EXPECT_EQ(c.ViewTop(), 0);
    EXPECT_EQ(c.ViewRight(), 16);
    EXPECT_EQ(c.ViewBottom(), 12);
    EXPECT_EQ(c.ClipLeft(), 0);
    EXPECT_EQ(c.ClipTop(), 0);
    EXPECT_EQ(c.ClipRight(), 16);
    EXPECT_EQ(c.ClipBottom(), 12);
    EXPECT_EQ(c.ClipWidth(), 16);
    EXPECT_EQ(c.ClipHeight(), 12);
    EXPECT_EQ(c.OriginX(), 0);
    EXPECT_EQ(c.OriginY(), 0);
    // Create must leave every pixel zeroed.
    for (int i = 0; i < 16 * 12; ++i) ASSERT_EQ(c.Pixels()[i], 0);
}

// A zero width, a negative height and a 100000x100000 request (10^10 pixels) must all fail, and
// the canvas must keep no buffer.
TYPED_TEST(CanvasTest, CreateRefusesImpossibleSizes) {
    TypeParam c;
    EXPECT_FALSE(c.Create(0, 10));
    EXPECT_FALSE(c.Create(10, -1));
    EXPECT_FALSE(c.Create(100000, 100000));
    EXPECT_EQ(c.Pixels(), nullptr);
    // Drawing on a canvas without pixels does nothing.
    c.FillRect(0, 0, 5, 5, 1);
    c.PutPixel(0, 0, 1);
    EXPECT_EQ(c.GetPixel(0, 0), 0);
}

TYPED_TEST(CanvasTest, RowsAreStoredBottomUp) {
    Canvas& c = this->canvas;
    c.PutPixel(3, 0, 0x1234);
    // Row y is stored at index (Height - 1 - y) * Width + x, so y = 0 gives (12 - 1 - 0) * 16 + 3
    // = 179.
    EXPECT_EQ(c.Pixels()[11 * 16 + 3], 0x1234);
    EXPECT_EQ(c.PixelAddress(3, 0), c.Pixels() + 11 * 16 + 3);
    // The bottom row, y = 11, starts the buffer.
    EXPECT_EQ(c.PixelAddress(0, 11), c.Pixels());
}

TYPED_TEST(CanvasTest, ColourFormulas) {
    Canvas& c = this->canvas;
    // Format code 3 packs five bits per channel with red at bit 10 and white 0x7FFF. The other
    // format gives green six bits at bit 5 and white 0xFFFF. MakeColour drops the low bits of each
    // 8-bit value: 8 >> 3 = 1 and 16 >> 3 = 2, or 4 >> 2 = 1 for the six-bit green.
    if (FormatOf<TypeParam>::kCode == 3) {
        EXPECT_EQ(c.MakeColour(255, 255, 255), 0x7FFF);
        EXPECT_EQ(c.MakeColour(128, 0, 128), 0x4010);
        EXPECT_EQ(c.MakeColour(8, 16, 24), (1 << 10) | (2 << 5) | 3);
        // Unpacking shifts the channel back up with zero low bits, so a full five-bit channel
        // reads 0xF8 and a full six-bit green reads 0xFC.
        EXPECT_EQ(c.RedOf(0x7C00), 0xF8);
        EXPECT_EQ(c.GreenOf(0x03E0), 0xF8);
    } else {
        EXPECT_EQ(c.MakeColour(255, 255, 255), 0xFFFF);
        EXPECT_EQ(c.MakeColour(128, 0, 128), 0x8010);
        EXPECT_EQ(c.MakeColour(8, 4, 24), (1 << 11) | (1 << 5) | 3);
        EXPECT_EQ(c.RedOf(0xF800), 0xF8);
        EXPECT_EQ(c.GreenOf(0x07E0), 0xFC);
        EXPECT_EQ(c.GreenOf(0x0020), 0x04);
    }
    EXPECT_EQ(c.BlueOf(0x001F), 0xF8);
    // A round trip keeps only the top five bits: 200 & 0xF8 = 200, but 50 & 0xF8 = 48.
    EXPECT_EQ(c.RedOf(c.MakeColour(200, 100, 50)), 200 & 0xF8);
    EXPECT_EQ(c.BlueOf(c.MakeColour(200, 100, 50)), 50 & 0xF8);
}

TYPED_TEST(CanvasTest, SetClipWithNegativeCorner) {
    TypeParam c;
    ASSERT_TRUE(c.Create(200, 150));
    c.SetViewport(20, 30, 120, 130);
    // SetClip takes left, top, right and bottom relative to the viewport corner. The origin is the
    // viewport corner plus the unclamped left and top, (20 - 10, 30 - 10). Right and bottom become
    // 20 + 50 and 30 + 50, and left and top are clamped to the viewport.
    c.SetClip(-10, -10, 50, 50);
    // The origin is 10 pixels above and left of the viewport, the clip stops at its edge.
    EXPECT_EQ(c.OriginX(), 10);
    EXPECT_EQ(c.OriginY(), 20);
    EXPECT_EQ(c.ClipLeft(), 20);
    EXPECT_EQ(c.ClipTop(), 30);
    EXPECT_EQ(c.ClipRight(), 70);
    EXPECT_EQ(c.ClipBottom(), 80);
    EXPECT_EQ(c.ClipWidth(), 50);
    EXPECT_EQ(c.ClipHeight(), 50);
    // FillRect corners are origin-relative and inclusive, absolute (10, 20) to (110, 120). They
    // are cut to the half-open clip [20, 70) x [30, 80), so column 70 and row 80 stay empty.
    c.FillRect(0, 0, 100, 100, 7);
    EXPECT_EQ(At(c, 19, 40), 0);
    EXPECT_EQ(At(c, 20, 30), 7);
    EXPECT_EQ(At(c, 69, 79), 7);
    EXPECT_EQ(At(c, 70, 79), 0);
    EXPECT_EQ(At(c, 69, 80), 0);
    c.PutPixel(10, 10, 9);  // origin + (10, 10) = the clip corner
    EXPECT_EQ(At(c, 20, 30), 9);
}

TYPED_TEST(CanvasTest, SetClipIsCutToViewportAndCanvas) {
    Canvas& c = this->canvas;
    c.SetViewport(4, 2, 30, 30);  // a viewport reaching past the canvas
    c.SetClip(2, 1, 100, 100);
    // The origin is 4 + 2 and 2 + 1. Right would be 4 + 100, but the viewport and then the canvas
    // width cut it to 16.
    EXPECT_EQ(c.OriginX(), 6);
    EXPECT_EQ(c.OriginY(), 3);
    EXPECT_EQ(c.ClipRight(), 16);
    EXPECT_EQ(c.ClipBottom(), 12);
    c.SetViewport(0, 0, 16, 12);
    c.SetClip(3, 2, 8, 6);
    EXPECT_EQ(c.ClipLeft(), 3);
    EXPECT_EQ(c.ClipTop(), 2);
    EXPECT_EQ(c.ClipRight(), 8);
    EXPECT_EQ(c.ClipBottom(), 6);
    // With the viewport on the whole canvas, ResetClip returns the clip to the full canvas and the
    // origin to 0.
    c.ResetClip();
    EXPECT_EQ(c.ClipLeft(), 0);
    EXPECT_EQ(c.ClipRight(), 16);
    EXPECT_EQ(c.ClipBottom(), 12);
    EXPECT_EQ(c.OriginX(), 0);
}

TYPED_TEST(CanvasTest, AnEmptyClipDrawsNothing) {
    Canvas& c = this->canvas;
    // A right and bottom of 5 lie left of and above 10, so the clip is empty. Clear, FillRect,
    // PutPixel and Blit must then all leave the canvas untouched.
    c.SetClip(10, 10, 5, 5);
    c.Clear(3);
    c.FillRect(-100, -100, 100, 100, 3);
    c.PutPixel(0, 0, 3);
    const Pixel src[4] = {3, 3, 3, 3};
    c.Blit(-1, -1, src, 2, 2);
    for (int i = 0; i < 16 * 12; ++i) ASSERT_EQ(c.Pixels()[i], 0);
    EXPECT_EQ(c.GetPixel(0, 0), 0);
}

TYPED_TEST(CanvasTest, GetPixelIsRelativeToTheClipCornerAndZeroOutside) {
    Canvas& c = this->canvas;
    FillAll(c, 0x5555);
    SetAt(c, 4, 3, 0x1111);
    // The clip is [4, 10) x [3, 8), 6 wide and 5 high. GetPixel(6, 0) reads absolute x 10 and
    // GetPixel(0, 5) reads absolute y 8, both outside, so each returns 0.
    c.SetClip(4, 3, 10, 8);
    EXPECT_EQ(c.GetPixel(0, 0), 0x1111);
    EXPECT_EQ(c.GetPixel(5, 4), 0x5555);
    EXPECT_EQ(c.GetPixel(6, 0), 0);
    EXPECT_EQ(c.GetPixel(0, 5), 0);
    EXPECT_EQ(c.GetPixel(-1, 0), 0);
    EXPECT_EQ(c.GetPixel(0, -1), 0);
    // The origin goes negative, but the clip corner is clamped to (0, 0), and GetPixel measures
    // from that corner.
    c.SetClip(-2, -3, 10, 8);
    EXPECT_EQ(c.OriginX(), -2);
    EXPECT_EQ(c.GetPixel(4, 3), 0x1111);  // not origin-relative
}

TYPED_TEST(CanvasTest, PushAndPopClipNest) {
    Canvas& c = this->canvas;
    c.SetClip(1, 1, 15, 11);
    // Each PushClip saves the current clip and origin. PopClip restores the latest saved pair and
    // lowers ClipDepth.
    c.PushClip();
    c.SetClip(2, 2, 10, 9);
    c.PushClip();
    c.SetClip(5, 5, 6, 6);
    EXPECT_EQ(c.ClipDepth(), 2);
    c.PopClip();
    EXPECT_EQ(c.ClipLeft(), 2);
    EXPECT_EQ(c.ClipTop(), 2);
    EXPECT_EQ(c.ClipRight(), 10);
    EXPECT_EQ(c.ClipBottom(), 9);
    EXPECT_EQ(c.OriginX(), 2);
    c.PopClip();
    EXPECT_EQ(c.ClipLeft(), 1);
    EXPECT_EQ(c.ClipRight(), 15);
    EXPECT_EQ(c.ClipBottom(), 11);
    EXPECT_EQ(c.ClipDepth(), 0);
    c.PopClip();  // empty: nothing happens
    EXPECT_EQ(c.ClipLeft(), 1);
    EXPECT_EQ(c.ClipDepth(), 0);
}

TYPED_TEST(CanvasTest, PushClipStopsAtTwentyEntries) {
    Canvas& c = this->canvas;
    for (int i = 0; i < 20; ++i) {
        // Pushes 20 clips whose right edges are 16 - i % 8, so each entry can be told apart.
        c.SetClip(0, 0, 16 - i % 8, 12);
        c.PushClip();
    }
    EXPECT_EQ(c.ClipDepth(), 20);
    c.SetClip(0, 0, 1, 1);
    c.PushClip();  // full: ignored
    EXPECT_EQ(c.ClipDepth(), 20);
    c.PopClip();
    // Entry 19, right 16 - 3 = 13, is on top, not the 1x1 clip from the ignored push.
    EXPECT_EQ(c.ClipRight(), 16 - 19 % 8);
}

TYPED_TEST(CanvasTest, PopClipRestoresTheClipUnderAMovedViewport) {
    Canvas& c = this->canvas;
    c.SetViewport(3, 2, 14, 11);
    // Absolute clip left = viewport 3 + 1 = 4, and right = 3 + 6 = 9.
    c.SetClip(1, 1, 6, 5);
    EXPECT_EQ(c.ClipLeft(), 4);
    c.PushClip();
    c.SetClip(0, 0, 2, 2);
    // PopClip restores the saved absolute clip and origin, without recomputing them from the
    // viewport.
    c.PopClip();
    EXPECT_EQ(c.ClipLeft(), 4);
    EXPECT_EQ(c.ClipTop(), 3);
    EXPECT_EQ(c.ClipRight(), 9);
    EXPECT_EQ(c.ClipBottom(), 7);
    EXPECT_EQ(c.OriginX(), 4);
    EXPECT_EQ(c.OriginY(), 3);
}

TYPED_TEST(CanvasTest, PutFatPixelNeedsRoomRightAndBelow) {
    Canvas& c = this->canvas;
    c.SetClip(2, 2, 8, 6);
    // A fat pixel sets (x, y), (x + 1, y) and (x, y + 1). With the origin at (2, 2), (1, 1) yields
    // (3, 3), (4, 3) and (3, 4).
    c.PutFatPixel(1, 1, 5);
    EXPECT_EQ(this->PointsOf(5), (std::set<std::pair<int, int>>{{3, 3}, {4, 3}, {3, 4}}));
    c.PutFatPixel(5, 0, 6);  // absolute x = 7 = clip right - 1
    c.PutFatPixel(0, 3, 6);  // absolute y = 5 = clip bottom - 1
    // Each of these three calls would put part of the shape outside the clip, so none of its three
    // pixels is drawn.
    c.PutFatPixel(-1, 0, 6);
    EXPECT_TRUE(this->PointsOf(6).empty());
    // Absolute (6, 4): 7 < 8 and 5 < 6, so all three pixels fit.
    c.PutFatPixel(4, 2, 6);
    EXPECT_EQ(this->PointsOf(6).size(), 3u);
}

TYPED_TEST(CanvasTest, HorizontalAndVerticalLinesAreClippedInEitherDirection) {
    Canvas& c = this->canvas;
    c.SetClip(2, 1, 12, 10);
    // HLine takes x1, x2, y and colour. The ends may come in either order and both are included.
    c.HLine(8, -5, 0, 1);
    EXPECT_EQ(this->PointsOf(1).size(), 9u);  // absolute -3..10, cut to 2..10
    EXPECT_EQ(At(c, 2, 1), 1);
    EXPECT_EQ(At(c, 10, 1), 1);
    EXPECT_EQ(At(c, 11, 1), 0);
    // VLine takes y1, y2, x and colour. Relative rows 100 down to 3 become absolute 101..4, cut to
    // 4..9 by bottom 10, at column 9 + 2 = 11.
    c.VLine(100, 3, 9, 2);
    EXPECT_EQ(this->PointsOf(2).size(), 6u);  // rows 4..9
    EXPECT_EQ(At(c, 11, 4), 2);
    EXPECT_EQ(At(c, 11, 9), 2);
    // Row -1 + 1 = 0 lies above clip top 1, and column 10 + 2 = 12 equals the exclusive right
    // edge.
    c.HLine(0, 100, -1, 3);  // above the clip
    c.VLine(0, 100, 10, 3);  // right of the clip
    EXPECT_TRUE(this->PointsOf(3).empty());
}

TYPED_TEST(CanvasTest, XorLinesAndShadedLines) {
    Canvas& c = this->canvas;
    FillAll(c, 0x0F0F);
    // The xor forms flip bits of what is already there: 0x0F0F ^ 0x00FF = 0x0FF0 over x 0..3 only.
    c.HLineXor(0, 3, 0, 0x00FF);
    EXPECT_EQ(At(c, 3, 0), 0x0FF0);
    EXPECT_EQ(At(c, 4, 0), 0x0F0F);
    c.VLineXor(0, 2, 15, 0xFFFF);
    EXPECT_EQ(At(c, 15, 2), 0xF0F0);
    const Pixel white = FormatOf<TypeParam>::kCode == 3 ? 0x7FFF : 0xFFFF;
    FillAll(c, white);
    // The shade forms mask each pixel, halve it channel by channel and combine it with the last
    // argument. White masked by 0xFFFF halves to kHalvingMask.
    c.HLineShade(0, 15, 5, 0xFFFF, 0);
    EXPECT_EQ(At(c, 7, 5), FormatOf<TypeParam>::kHalvingMask);  // half-bright white
    // White masked to pure red 31 halves to red 15, then gains blue 1.
    c.HLineShade(0, 15, 6, Px<TypeParam>(31, 0, 0), Px<TypeParam>(0, 0, 1));
    EXPECT_EQ(At(c, 0, 6), Px<TypeParam>(15, 0, 1));
    // Rows 8 and 9 are both shaded: halved white red 15 combined with red 16 gives the expected
    // value.
    c.ShadeRect(0, 8, 15, 9, 0xFFFF, Px<TypeParam>(16, 0, 0));
    EXPECT_EQ(At(c, 15, 9), FormatOf<TypeParam>::kHalvingMask | Px<TypeParam>(16, 0, 0));
}

TYPED_TEST(CanvasTest, FillRectTakesCornersInEitherOrderAndClearFillsTheClip) {
    Canvas& c = this->canvas;
    // Reversed corners are accepted and both are included, so x 2..5 by y 1..4 gives 16 pixels.
    c.FillRect(5, 4, 2, 1, 7);
    EXPECT_EQ(this->PointsOf(7).size(), 4u * 4u);
    EXPECT_EQ(At(c, 2, 1), 7);
    EXPECT_EQ(At(c, 5, 4), 7);
    c.pen = 8;
    // A rectangle whose corners coincide still fills one pixel, in the pen colour.
    c.FillRectPen(0, 0, 0, 0);
    EXPECT_EQ(At(c, 0, 0), 8);
    // The clip becomes [0, 4) x [0, 3), and Clear fills only that area: 12 pixels.
    c.SetClip(-3, -3, 4, 3);
    c.Clear(9);
    EXPECT_EQ(this->PointsOf(9).size(), 4u * 3u);
    EXPECT_EQ(At(c, 3, 2), 9);
}

TYPED_TEST(CanvasTest, FrameRectAndItsXorForm) {
    Canvas& c = this->canvas;
    c.pen = 4;
    // The outline includes both corners, so a 4x3 frame has 10 pixels.
    c.FrameRect(1, 1, 4, 3);
    EXPECT_EQ(this->PointsOf(4),
              (std::set<std::pair<int, int>>{
                  {1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {4, 2}, {1, 3}, {2, 3}, {3, 3}, {4, 3}}));
    // The xor form draws the same four lines, so each corner is met by two of them.
    FillAll(c, 0);
    c.pen = 0x00F0;
    // Each corner is xored by two lines, which cancels the pen and returns it to 0.
    c.FrameRectXor(1, 1, 4, 3);
    EXPECT_EQ(At(c, 2, 1), 0x00F0);
    EXPECT_EQ(At(c, 1, 2), 0x00F0);
    EXPECT_EQ(At(c, 1, 1), 0);
    EXPECT_EQ(At(c, 4, 3), 0);
    EXPECT_EQ(At(c, 2, 2), 0);
}

TYPED_TEST(CanvasTest, LineIncludesBothEnds) {
    Canvas& c = this->canvas;
    c.pen = 3;
    // A shallow line gives one pixel per column from (1, 1) to (5, 3), both ends included.
    c.Line(1, 1, 5, 3);
    EXPECT_EQ(this->PointsOf(3),
              (std::set<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}}));
    FillAll(c, 0);
    c.Line(1, 1, 3, 5);  // steep: one pixel per row
    EXPECT_EQ(this->PointsOf(3),
              (std::set<std::pair<int, int>>{{1, 1}, {1, 2}, {2, 3}, {2, 4}, {3, 5}}));
    FillAll(c, 0);
    // A line whose ends coincide draws that one pixel.
    c.Line(4, 8, 4, 8);
    EXPECT_EQ(this->PointsOf(3), (std::set<std::pair<int, int>>{{4, 8}}));
    FillAll(c, 0);
    c.Line(6, 6, 2, 2);
    EXPECT_EQ(this->PointsOf(3).size(), 5u);
    EXPECT_EQ(At(c, 2, 2), 3);
    EXPECT_EQ(At(c, 4, 4), 3);
    FillAll(c, 0);
    c.SetClip(0, 0, 16, 5);
    // Clipped to rows 0..4, the vertical line keeps 5 pixels.
    c.Line(3, -100, 3, 100);  // clipped
    EXPECT_EQ(this->PointsOf(3).size(), 5u);
}

TYPED_TEST(CanvasTest, CircleOfRadiusThreeHasExactlySixteenPoints) {
    Canvas& c = this->canvas;
    c.pen = 0x00AA;
    // The 16 points come from three octant points: (0, 3) and (2, 2) give 4 copies each, and (1,
    // 3) gives 8.
    c.Circle(5, 5, 3);
    const std::set<std::pair<int, int>> expected = {{5, 8}, {5, 2}, {8, 5}, {2, 5}, {6, 8}, {4, 8},
                                                    {6, 2}, {4, 2}, {8, 6}, {2, 6}, {8, 4}, {2, 4},
                                                    {7, 7}, {3, 7}, {7, 3}, {3, 3}};
    EXPECT_EQ(this->PointsOf(0x00AA), expected);
}

TYPED_TEST(CanvasTest, SmallCircles) {
    Canvas& c = this->canvas;
    c.pen = 1;
    // Radius 1 yields only the four axis points, with no diagonals.
    c.Circle(5, 5, 1);
    EXPECT_EQ(this->PointsOf(1), (std::set<std::pair<int, int>>{{5, 6}, {5, 4}, {6, 5}, {4, 5}}));
    c.pen = 2;
    c.Circle(10, 5, 0);
    EXPECT_EQ(this->PointsOf(2), (std::set<std::pair<int, int>>{{10, 5}}));
    c.pen = 3;
    // Radius 2 gives 4 axis points plus 8 copies of (1, 2). The diagonal (1, 1) at (11, 4) stays
    // empty.
    c.Circle(10, 5, 2);
    EXPECT_EQ(this->PointsOf(3).size(), 12u);
    EXPECT_EQ(At(c, 11, 3), 3);
    EXPECT_EQ(At(c, 12, 4), 3);
    EXPECT_EQ(At(c, 11, 4), 0);
}

TYPED_TEST(CanvasTest, CircleIsRelativeToTheOriginAndClipped) {
    Canvas& c = this->canvas;
    c.SetClip(2, 2, 16, 12);
    c.pen = 1;
    c.Circle(0, 0, 3);
    // Only the quarter with non-negative offsets survives: (0,3) (3,0) (1,3) (3,1) (2,2).
    EXPECT_EQ(this->PointsOf(1),
              (std::set<std::pair<int, int>>{{2, 5}, {5, 2}, {3, 5}, {5, 3}, {4, 4}}));
}

// Horizontal pen line from (1, 1) to (3, 1) over black: length 2, steps t = 0 and 1.1.
// t = 0: px = 1, py = 1, X0 = Y0 = 0, X1 = Y1 = 1, fa = fb = -0.5, fc = fd = 0.5: all four
// levels 8. t = 1.1: px = 2.1, X0 = 1, X1 = 2, fa = -0.4, fc = 0.6: levels 6 at (1, 0) and (1, 1),
// trunc(9.6) = 9 at (2, 0) and (2, 1).
TYPED_TEST(CanvasTest, SmoothLineBlendsFourPixelsPerStep) {
    Canvas& c = this->canvas;
    // The green maximum is 63 in the six-bit green format and 31 otherwise, which drives the
    // branches below.
    const int gmax = FormatOf<TypeParam>::kGreenMax;
    c.pen = Px<TypeParam>(31, gmax, 31);
    c.SmoothLine(1, 1, 3, 1);
    // Level 8 on black: 31 * 8 / 32 = 7 (green 63 -> 15).
    const Pixel once = Px<TypeParam>(7, gmax == 63 ? 15 : 7, 7);
    // Then level 6: (31 * 6 + 7 * 26) / 32 = 11 (green (63 * 6 + 15 * 26) / 32 = 24).
    const Pixel twice = Px<TypeParam>(11, gmax == 63 ? 24 : 11, 11);
    // Level 9 on black: 31 * 9 / 32 = 8 (green 63 * 9 / 32 = 17).
    const Pixel nine = Px<TypeParam>(8, gmax == 63 ? 17 : 8, 8);
    EXPECT_EQ(At(c, 0, 0), once);
    EXPECT_EQ(At(c, 0, 1), once);
    EXPECT_EQ(At(c, 1, 0), twice);
    EXPECT_EQ(At(c, 1, 1), twice);
    EXPECT_EQ(At(c, 2, 0), nine);
    EXPECT_EQ(At(c, 2, 1), nine);
    // Column 3 and row 2 stay black because there are only two steps, and each touches just
    // columns X0..X1 and rows Y0..Y1.
    EXPECT_EQ(At(c, 3, 0), 0);
    EXPECT_EQ(At(c, 3, 1), 0);
    EXPECT_EQ(At(c, 0, 2), 0);
}

TYPED_TEST(CanvasTest, SmoothLineShorterThanOnePixelDrawsNothing) {
    Canvas& c = this->canvas;
    c.pen = 0x7FFF;
    // Unlike Line, a zero-length smooth line draws no pixel at all.
    c.SmoothLine(4, 4, 4, 4);
    for (int i = 0; i < 16 * 12; ++i) ASSERT_EQ(c.Pixels()[i], 0);
}

TYPED_TEST(CanvasTest, MixColour) {
    Canvas& c = this->canvas;
    const Pixel white = c.MakeColour(255, 255, 255);
    // MixColour(a, b, p) works on 8-bit channels as a + (b - a) * p / 100. From 0 to 248 at 50
    // this gives 124, and the order of a and b does not change the midpoint here.
    EXPECT_EQ(c.MixColour(0, white, 50), c.MakeColour(124, 124, 124));
    EXPECT_EQ(c.MixColour(white, 0, 50), c.MakeColour(124, 124, 124));
    EXPECT_EQ(c.MixColour(white, 0, 0), white);
    EXPECT_EQ(c.MixColour(0, white, 100), white);
    // -8 * 10 / 100 truncates toward zero: 248 stays 248 (flooring would give 247).
    EXPECT_EQ(c.MixColour(c.MakeColour(248, 248, 248), c.MakeColour(240, 240, 240), 10),
              c.MakeColour(248, 248, 248));
    // 0 + 248 * 200 / 100 = 496, kept to its low eight bits: 240.
    EXPECT_EQ(c.MixColour(0, white, 200), c.MakeColour(240, (2 * c.GreenOf(white)) & 0xFF, 240));
}

TYPED_TEST(CanvasTest, InterfaceColoursOfTheDisplay) {
    Canvas& c = this->canvas;
    // SetInterfaceColours derives the global colour set from one base colour. Scaled channels
    // clamp at 255: 239 * 4 / 3 = 318 and 217 * 6 / 5 = 260 both become 255.
    c.SetInterfaceColours(239, 217, 192);
    const InterfaceColourSet& ic = InterfaceColours();
    if (FormatOf<TypeParam>::kCode == 3) {
        EXPECT_EQ(ic.quarter, 0x1CC6);     // 59, 54, 48
        EXPECT_EQ(ic.half, 0x39AC);        // 119, 108, 96
        EXPECT_EQ(ic.base, 0x7778);        // 239, 217, 192
        EXPECT_EQ(ic.fourThirds, 0x7FFF);  // 255, 255, 255
        EXPECT_EQ(ic.fiveThirds, 0x7FFF);
        EXPECT_EQ(ic.grey, 0x6F7B);       // 216, 216, 216
        EXPECT_EQ(ic.sixFifths, 0x7FFC);  // 255, 255, 230
    } else {
        // The same colours packed with six-bit green, e.g. base (239 >> 3) << 11 | (217 >> 2) << 5
        // | 192 >> 3 = 0xEED8.
        EXPECT_EQ(ic.quarter, 0x39A6);
        EXPECT_EQ(ic.half, 0x736C);
        EXPECT_EQ(ic.base, 0xEED8);
        EXPECT_EQ(ic.fourThirds, 0xFFFF);
        EXPECT_EQ(ic.fiveThirds, 0xFFFF);
        EXPECT_EQ(ic.grey, 0xDEDB);
        EXPECT_EQ(ic.sixFifths, 0xFFFC);
    }
}

TYPED_TEST(CanvasTest, RaisedAndInsetFrames) {
    Canvas& c = this->canvas;
    InterfaceColourSet ic;
    ic.quarter = 1;
    ic.half = 2;
    ic.base = 3;
    ic.fourThirds = 4;
    // Installs small index-like values globally so that each ring's colour can be identified.
    SetInterfaceColourSet(ic);
    // The tests expect two one-pixel rings: outer base top and left with quarter bottom and right,
    // inner fourThirds top and left with half bottom and right. The interior (4, 4) stays
    // untouched.
    c.DrawRaisedFrame(1, 1, 8, 7, 2);
    EXPECT_EQ(At(c, 1, 1), 3);
    EXPECT_EQ(At(c, 5, 1), 3);
    EXPECT_EQ(At(c, 1, 5), 3);
    EXPECT_EQ(At(c, 5, 7), 1);
    EXPECT_EQ(At(c, 8, 4), 1);
    EXPECT_EQ(At(c, 8, 1), 1);  // the shadow lines are drawn last
    EXPECT_EQ(At(c, 1, 7), 1);
    EXPECT_EQ(At(c, 2, 2), 4);
    EXPECT_EQ(At(c, 5, 2), 4);
    EXPECT_EQ(At(c, 2, 4), 4);
    EXPECT_EQ(At(c, 7, 4), 2);
    EXPECT_EQ(At(c, 4, 6), 2);
    EXPECT_EQ(At(c, 4, 4), 0);
    EXPECT_EQ(At(c, 0, 0), 0);
    FillAll(c, 0);
    // The inset form uses half on the top and left of both rings and fourThirds on the bottom and
    // right.
    c.DrawInsetFrame(1, 1, 8, 7, 2);
    EXPECT_EQ(At(c, 4, 1), 2);
    EXPECT_EQ(At(c, 1, 4), 2);
    EXPECT_EQ(At(c, 8, 4), 4);
    EXPECT_EQ(At(c, 4, 7), 4);
    EXPECT_EQ(At(c, 4, 2), 2);
    EXPECT_EQ(At(c, 7, 4), 4);
    EXPECT_EQ(At(c, 4, 4), 0);
}

}  // namespace
}  // namespace velmora::graphics::test
