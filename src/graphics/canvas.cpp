/*
 * Implements the Canvas operations that do not depend on the pixel format, over a zero-filled,
 * bottom-up 16-bit buffer. Every canvas is counted in the shared GraphicsState, and the first and
 * last living canvases run its hooks. Drawing goes through Plot, ForEachRectRow, ForEachBlitRow
 * and ClipArea, which turn origin-relative coordinates into absolute ones and cut them to the clip
 * rectangle. Before Create or AllocatePixels there are no pixels, and every operation that checks
 * for them draws nothing. The clip stack saves absolute rectangles and restores them through
 * SetClip.
 */
#include "graphics/canvas.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "graphics/graphics_state.h"
#include "graphics/pixel_kernels.h"

namespace velmora::graphics {

Canvas::Canvas(int format, Pixel halvingMask) : format_(format), halvingMask_(halvingMask) {
    GraphicsState& state = GraphicsState::Get();
    // Only the step from zero living canvases to one calls AlphaTable and firstCanvasHook, so a
    // second canvas does not repeat them.
    if (state.livingCanvases++ == 0) {
        AlphaTable();
        if (state.firstCanvasHook) state.firstCanvasHook();
    }
}

Canvas::~Canvas() {
    GraphicsState& state = GraphicsState::Get();
    // Pairs with the constructor's count: only the destruction that leaves no canvas alive runs
    // lastCanvasHook.
    if (--state.livingCanvases == 0 && state.lastCanvasHook) state.lastCanvasHook();
}

bool Canvas::Create(int width, int height) {
    return AllocatePixels(width, height);
}

bool Canvas::AllocatePixels(int width, int height) {
    // The buffer's size in bytes must fit the 32-bit pitch arithmetic of the callers.
    if (width <= 0 || height <= 0 || int64_t{width} * height * 2 > INT_MAX) return false;
    width_ = width;
    height_ = height;
    pitch_ = width * 2;
    // Pitch is in bytes, two per pixel: 640 x 480 gives pitch 1280 and 307200 value-initialised,
    // that is zero, pixels.
    pixels_ = std::make_unique<Pixel[]>(static_cast<size_t>(width) * height);
    clipDepth_ = 0;
    // The viewport must be set first, because SetClip reads the view fields; ResetClip then clips
    // to the whole canvas.
    SetViewport(0, 0, width, height);
    ResetClip();
    return true;
}

Pixel* Canvas::PixelAddress(int x, int y) {
    return RowAddress(x, y);
}

// Moves the origin to the viewport corner but leaves the clip rectangle as it was until the next
// SetClip.
void Canvas::SetViewport(int l, int t, int r, int b) {
    viewLeft_ = l;
    viewTop_ = t;
    viewRight_ = r;
    viewBottom_ = b;
    originX_ = l;
    originY_ = t;
}

// Example with viewport (10, 20, 110, 220) on a large canvas, SetClip(-5, 5, 200, 50): origin (5,
// 25), clip left 10, top 25, right 10 + min(100, 200) = 110, bottom 20 + min(200, 50) = 70. A
// negative l or t moves the origin but not the clip edge.
void Canvas::SetClip(int l, int t, int r, int b) {
    originX_ = viewLeft_ + l;
    originY_ = viewTop_ + t;
    clipLeft_ = std::max(viewLeft_ + std::max(l, 0), 0);
    clipTop_ = std::max(viewTop_ + std::max(t, 0), 0);
    clipRight_ = std::min(viewLeft_ + std::min(viewRight_ - viewLeft_, r), width_);
    clipBottom_ = std::min(viewTop_ + std::min(viewBottom_ - viewTop_, b), height_);
    clipWidth_ = clipRight_ - clipLeft_;
    clipHeight_ = clipBottom_ - clipTop_;
}

void Canvas::PushClip() {
    // A push beyond 20 is dropped without notice, so later pops restore older entries.
    if (clipDepth_ >= kClipStackSize) return;
    clipStack_[clipDepth_++] = {clipLeft_, clipRight_, clipTop_, clipBottom_};
}

void Canvas::PopClip() {
    if (clipDepth_ <= 0) return;
    const SavedClip& c = clipStack_[--clipDepth_];
    // The saved rectangle is in canvas pixels; SetClip takes viewport coordinates.
    SetClip(c.left - viewLeft_, c.top - viewTop_, c.right - viewLeft_, c.bottom - viewTop_);
}

// 64-bit so that ax + w cannot overflow. Example: ax = -3, w = 10, clip 0..5 gives x0 = 0, x1 = 5,
// srcX = 3 and width 5.
bool Canvas::ClipArea(int64_t ax, int64_t ay, int w, int h, BlitArea* area) const {
    if (!pixels_ || w <= 0 || h <= 0) return false;
    const int64_t x0 = std::max<int64_t>(ax, clipLeft_);
    const int64_t x1 = std::min<int64_t>(ax + w, clipRight_);
    const int64_t y0 = std::max<int64_t>(ay, clipTop_);
    const int64_t y1 = std::min<int64_t>(ay + h, clipBottom_);
    if (x0 >= x1 || y0 >= y1) return false;
    area->srcX = static_cast<int>(x0 - ax);
    area->srcY = static_cast<int>(y0 - ay);
    area->dstX = static_cast<int>(x0);
    area->dstY = static_cast<int>(y0);
    area->width = static_cast<int>(x1 - x0);
    area->height = static_cast<int>(y1 - y0);
    return true;
}

// --- Pixels ---

void Canvas::PutPixel(int x, int y, Pixel colour) {
    Plot(x, y, colour);
}

Pixel Canvas::GetPixel(int x, int y) const {
    // Measured from the clip corner, not from the origin that PutPixel uses.
    if (!pixels_ || x < 0 || y < 0 || x >= clipWidth_ || y >= clipHeight_) return 0;
    const int ax = clipLeft_ + x, ay = clipTop_ + y;
    // Rows are stored bottom-up, so canvas row 0 is the last row in memory.
    return pixels_[static_cast<ptrdiff_t>(height_ - 1 - ay) * width_ + ax];
}

void Canvas::PutFatPixel(int x, int y, Pixel colour) {
    const int64_t ax = int64_t{originX_} + x, ay = int64_t{originY_} + y;
    // The right and bottom neighbours must also be inside the clip rectangle, hence the checks
    // against right - 1 and bottom - 1.
    if (!pixels_ || !InClip(ax, ay) || ax >= clipRight_ - 1 || ay >= clipBottom_ - 1) return;
    Pixel* p = RowAddress(static_cast<int>(ax), static_cast<int>(ay));
    p[0] = colour;
    p[1] = colour;
    // This is canvas row ay + 1.
    p[-width_] = colour;  // the row below is the previous one in memory
}

// --- Lines ---

void Canvas::HLine(int x1, int x2, int y, Pixel colour) {
    ForEachRectRow(x1, y, x2, y, [colour](Pixel* d, int n) { std::fill_n(d, n, colour); });
}

void Canvas::HLineShade(int x1, int x2, int y, Pixel mask, Pixel colour) {
    // The caller's mask is cut to the format's halvingMask_, as in ShadeRect.
    const Pixel m = static_cast<Pixel>(mask & halvingMask_);
    ForEachRectRow(x1, y, x2, y, [m, colour](Pixel* d, int n) {
        for (int i = 0; i < n; ++i) d[i] = static_cast<Pixel>(colour | ((d[i] >> 1) & m));
    });
}

void Canvas::HLineXor(int x1, int x2, int y, Pixel colour) {
    ForEachRectRow(x1, y, x2, y, [colour](Pixel* d, int n) {
        for (int i = 0; i < n; ++i) d[i] ^= colour;
    });
}

void Canvas::VLine(int y1, int y2, int x, Pixel colour) {
    // ForEachRectRow gives one pixel per row here, so only d[0] is written.
    ForEachRectRow(x, y1, x, y2, [colour](Pixel* d, int) { *d = colour; });
}

void Canvas::VLineXor(int y1, int y2, int x, Pixel colour) {
    ForEachRectRow(x, y1, x, y2, [colour](Pixel* d, int) { *d ^= colour; });
}

void Canvas::Line(int x1, int y1, int x2, int y2) {
    // Bresenham: one pixel per step along the major axis from (x1, y1); the minor axis steps when
    // the decision value becomes positive.
    int64_t x = x1, y = y1;
    // 64-bit differences, so that extreme int ends cannot overflow.
    const int64_t dx = std::llabs(int64_t{x2} - x1), dy = std::llabs(int64_t{y2} - y1);
    const bool steep = dy > dx;
    // The references let one loop serve both the shallow and the steep octants.
    int64_t& major = steep ? y : x;
    int64_t& minor = steep ? x : y;
    const int64_t majorLength = steep ? dy : dx, minorLength = steep ? dx : dy;
    const int majorStep = (steep ? y1 < y2 : x1 < x2) ? 1 : -1;
    const int minorStep = (steep ? x1 < x2 : y1 < y2) ? 1 : -1;
    // Trace (0,0) to (4,2): dx 4, dy 2, d 0. The loop plots (0,0), then (1,0), after which d > 0
    // moves y to 1; then (2,1), (3,1) with y moving to 2, and finally (4,2), five pixels.
    int64_t d = 2 * minorLength - majorLength;
    for (int64_t i = 0; i <= majorLength; ++i, major += majorStep) {
        Plot(x, y, pen);
        if (d > 0) {
            minor += minorStep;
            d -= 2 * majorLength;
        }
        d += 2 * minorLength;
    }
}

void Canvas::SmoothLine(int x1, int y1, int x2, int y2) {
    const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
    const double len = std::sqrt(dx * dx + dy * dy);
    // Distinct integer ends are at least 1 apart, so only equal ends draw nothing.
    if (len < 1) return;
    // Steps of 1.1 along the line, so the exact end point may be skipped.
    for (double t = 0; t <= len; t += 1.1) {
        const double px = x1 + dx * t / len, py = y1 + dy * t / len;
        const int X0 = static_cast<int>(px - 0.5), Y0 = static_cast<int>(py - 0.5);
        const int X1 = static_cast<int>(px + 0.5), Y1 = static_cast<int>(py + 0.5);
        // Example px = 3.5, py = 2.5: X0 3, X1 4, Y0 2, Y1 3, fa = fb = -1 and fc = fd = 0. (3,2)
        // gets level 32, which writes the pen, and the other three get level 0, which leaves them
        // as they were.
        const double fa = (px - 0.5) - X1, fb = (py - 0.5) - Y1;
        const double fc = (px + 0.5) - X1, fd = (py + 0.5) - Y1;
        BlendPixel(X0, Y0, pen, std::abs(static_cast<int>(fa * fb * 32)));
        BlendPixel(X0, Y1, pen, std::abs(static_cast<int>(fa * fd * 32)));
        BlendPixel(X1, Y0, pen, std::abs(static_cast<int>(fb * fc * 32)));
        BlendPixel(X1, Y1, pen, std::abs(static_cast<int>(fd * fc * 32)));
    }
}

// --- Rectangles ---

void Canvas::FillRect(int l, int t, int r, int b, Pixel colour) {
    ForEachRectRow(l, t, r, b, [colour](Pixel* d, int n) { std::fill_n(d, n, colour); });
}

void Canvas::FillRectPen(int l, int t, int r, int b) {
    FillRect(l, t, r, b, pen);
}

void Canvas::ShadeRect(int l, int t, int r, int b, Pixel mask, Pixel colour) {
    const kernels::Vec m = kernels::Splat(static_cast<Pixel>(mask & halvingMask_));
    const kernels::Vec c = kernels::Splat(colour);
    ForEachRectRow(l, t, r, b, [m, c](Pixel* d, int n) {
        kernels::ModifyRow(d, n, [m, c](kernels::Vec p) { return c | ((p >> 1) & m); });
    });
}

void Canvas::Clear(Pixel colour) {
    // Fills the whole clip rectangle whatever the origin, by turning its absolute edges back into
    // origin-relative inclusive corners.
    if (clipWidth_ <= 0 || clipHeight_ <= 0) return;
    FillRect(clipLeft_ - originX_, clipTop_ - originY_, clipRight_ - 1 - originX_,
             clipBottom_ - 1 - originY_, colour);
}

void Canvas::FrameRect(int l, int t, int r, int b) {
    HLine(l, r, t, pen);
    HLine(l, r, b, pen);
    VLine(t, b, l, pen);
    VLine(t, b, r, pen);
}

// Each corner pixel lies on one horizontal and one vertical line, so it is flipped twice and ends
// unchanged.
void Canvas::FrameRectXor(int l, int t, int r, int b) {
    HLineXor(l, r, t, pen);
    HLineXor(l, r, b, pen);
    VLineXor(t, b, l, pen);
    VLineXor(t, b, r, pen);
}

void Canvas::Circle(int cx, int cy, int r) {
    const auto plot8 = [this, cx, cy](int64_t x, int64_t y) {
        Plot(int64_t{cx} + x, int64_t{cy} + y, pen);
        Plot(int64_t{cx} - x, int64_t{cy} + y, pen);
        Plot(int64_t{cx} + x, int64_t{cy} - y, pen);
        Plot(int64_t{cx} - x, int64_t{cy} - y, pen);
        Plot(int64_t{cx} + y, int64_t{cy} + x, pen);
        Plot(int64_t{cx} - y, int64_t{cy} + x, pen);
        Plot(int64_t{cx} + y, int64_t{cy} - x, pen);
        Plot(int64_t{cx} - y, int64_t{cy} - x, pen);
    };
    // 64-bit so that a large radius cannot overflow the decision value.
    int64_t x = 0, y = r, d = 3 - 2 * int64_t{r};
    while (x < y) {
        plot8(x, y);
        if (d < 0) {
            d += 4 * x + 6;
        } else {
            d += 4 * (x - y) + 10;
            --y;
        }
        ++x;
    }
    // Covers the diagonal point that ends the loop with x equal to y.
    if (x == y) plot8(x, y);
}

// --- Blits ---

void Canvas::Blit(int x, int y, const Pixel* src, int w, int h) {
    ForEachBlitRow(x, y, src, w, h, [](const Pixel* s, Pixel* d, int n) {
        std::memmove(d, s, static_cast<size_t>(n) * sizeof(Pixel));
    });
}

void Canvas::BlitScaled(int x, int y, const Pixel* src, int w, int h, int step) {
    if (!src || step <= 0 || w <= 0 || h <= 0) return;
    BlitArea a;
    // Placed relative to the clip corner, not the origin. Example: w = 100, step 3 gives 33
    // columns, read from source columns 0, 3, ..., 96.
    if (!ClipArea(int64_t{clipLeft_} + x, int64_t{clipTop_} + y, w / step, h / step, &a)) return;
    for (int j = 0; j < a.height; ++j) {
        const Pixel* s =
            src + static_cast<ptrdiff_t>(h - 1 - (a.srcY + j) * step) * w + a.srcX * step;
        Pixel* d = RowAddress(a.dstX, a.dstY + j);
        for (int i = 0; i < a.width; ++i) d[i] = s[i * step];
    }
}

void Canvas::BlitKeyed(int x, int y, const Pixel* src, int w, int h, Pixel key) {
    const kernels::Keyed kernel{kernels::Splat(key)};
    ForEachBlitRow(x, y, src, w, h, [&kernel](const Pixel* s, Pixel* d, int n) {
        kernels::BlendRow(s, d, n, kernel);
    });
}

// --- Non-virtual operations ---

Pixel Canvas::MixColour(Pixel a, Pixel b, int percent) const {
    // Example: channels 200 and 100 at 50 percent give 200 + (-100 * 50) / 100 = 150. Percent 0
    // gives a and 100 gives b.
    const auto mix = [percent](int ca, int cb) { return (ca + (cb - ca) * percent / 100) & 0xFF; };
    return MakeColour(mix(RedOf(a), RedOf(b)), mix(GreenOf(a), GreenOf(b)),
                      mix(BlueOf(a), BlueOf(b)));
}

void Canvas::SetInterfaceColours(int r, int g, int b) {
    // Only the scaled shades can pass 255 and need the clamp: r = 240 gives 320 and 288, both
    // clamped to 255.
    const auto scaled = [this, r, g, b](int num, int den) {
        return MakeColour(std::min(255, num * r / den), std::min(255, num * g / den),
                          std::min(255, num * b / den));
    };
    InterfaceColourSet c;
    c.quarter = MakeColour(r / 4, g / 4, b / 4);
    c.half = MakeColour(r / 2, g / 2, b / 2);
    c.base = MakeColour(r, g, b);
    c.fourThirds = scaled(4, 3);
    c.fiveThirds = scaled(5, 3);
    const int grey = (r + g + b) / 3;
    c.grey = MakeColour(grey, grey, grey);
    c.sixFifths = scaled(6, 5);
    SetInterfaceColourSet(c);
}

void Canvas::DrawRaisedFrame(int l, int t, int r, int b, int thickness) {
    const InterfaceColourSet& c = InterfaceColours();
    // The outer ring is drawn even when thickness is 1 or less; each further step inward adds one
    // ring in fourThirds and half.
    HLine(l, r, t, c.base);
    VLine(t, b, l, c.base);
    HLine(l, r, b, c.quarter);
    VLine(t, b, r, c.quarter);
    for (int i = 1; i < thickness; ++i) {
        HLine(l + i, r - i, t + i, c.fourThirds);
        VLine(t + i, b - i, l + i, c.fourThirds);
        HLine(l + i, r - i, b - i, c.half);
        VLine(t + i, b - i, r - i, c.half);
    }
}

void Canvas::DrawInsetFrame(int l, int t, int r, int b, int thickness) {
    const InterfaceColourSet& c = InterfaceColours();
    // Unlike the raised frame, it has no outer ring, puts the darker colour at the top left, and
    // draws nothing when thickness is 0 or less.
    for (int i = 0; i < thickness; ++i) {
        HLine(l + i, r - i, t + i, c.half);
        VLine(t + i, b - i, l + i, c.half);
        HLine(l + i, r - i, b - i, c.fourThirds);
        VLine(t + i, b - i, r - i, c.fourThirds);
    }
}

}  // namespace velmora::graphics
