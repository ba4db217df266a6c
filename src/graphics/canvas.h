// The 16-bit canvas: a picture in memory (rows stored bottom-up) with a viewport, a clip rectangle
// and every drawing operation of the game: pixels, lines, rectangles, darkening, and blits with
// colour keys, shading, constant and per-pixel alpha, brightness, additive and contrast blending
// and colour-table remapping. Canvas555 and Canvas565 implement the operations that depend on the
// pixel format; the display device derives from them.
//
// Coordinates: SetViewport places the viewport in the canvas; SetClip(l, t, r, b) takes viewport
// coordinates, cuts the clip rectangle to the viewport and the canvas, and moves the drawing origin
// to (l, t) of the viewport. Drawing coordinates are relative to that origin unless said otherwise;
// nothing is ever written outside the clip rectangle. Pictures handed to the blits are w x h
// pixels, pitch w * 2, rows bottom-up, like the canvas itself.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/colour_table.h"
#include "graphics/pixel_format.h"

namespace velmora::graphics {

class Canvas {
  public:
    static constexpr int kClipStackSize = 20;

    virtual ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int Format() const { return format_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Pitch() const { return pitch_; }
    Pixel* Pixels() { return pixels_.get(); }
    const Pixel* Pixels() const { return pixels_.get(); }

    int ViewLeft() const { return viewLeft_; }
    int ViewTop() const { return viewTop_; }
    int ViewRight() const { return viewRight_; }
    int ViewBottom() const { return viewBottom_; }
    int ClipLeft() const { return clipLeft_; }
    int ClipTop() const { return clipTop_; }
    int ClipRight() const { return clipRight_; }
    int ClipBottom() const { return clipBottom_; }
    int ClipWidth() const { return clipWidth_; }
    int ClipHeight() const { return clipHeight_; }
    int OriginX() const { return originX_; }
    int OriginY() const { return originY_; }
    int ClipDepth() const { return clipDepth_; }

    // Colour of Line, SmoothLine, FillRectPen, FrameRect, FrameRectXor and Circle.
    Pixel pen = 0;

    // The 16 text colour rows: row r of a system-font glyph is drawn in colour r, and the first
    // row is the default colour of formatted mark-up text. Set through text::SetTextColour.
    static constexpr int kTextColourRows = 16;
    Pixel textColours[kTextColourRows] = {};

    // Off-screen canvas: allocates width x height pixels (zero-filled), viewport and clip rectangle
    // = the whole canvas. False only for a size that is not positive or too large.
    virtual bool Create(int width, int height);

    // --- Colours (format dependent) ---
    virtual Pixel MakeColour(int r, int g, int b) const = 0;
    virtual int RedOf(Pixel p) const = 0;
    virtual int GreenOf(Pixel p) const = 0;
    virtual int BlueOf(Pixel p) const { return (p & 0x1F) << 3; }

    // Address of canvas pixel (x, y) in absolute canvas coordinates (no check).
    virtual Pixel* PixelAddress(int x, int y);
    virtual void SetClip(int l, int t, int r, int b);

    // --- Pixels ---
    // Levels 0 to 30 blend each channel as (colour * n + dst * (32 - n)) / 32; above 30 the colour
    // is written; a negative level leaves the pixel.
    virtual void BlendPixel(int x, int y, Pixel colour, int level) = 0;
    virtual void PutPixel(int x, int y, Pixel colour);
    // x, y relative to the clip rectangle's corner; 0 outside the clip rectangle.
    virtual Pixel GetPixel(int x, int y) const;
    // (x, y), (x + 1, y) and (x, y + 1), only when all three are inside the clip rectangle.
    virtual void PutFatPixel(int x, int y, Pixel colour);

    // --- Lines (ends included, clipped) ---
    virtual void HLine(int x1, int x2, int y, Pixel colour);
    // Each pixel p becomes colour | ((p halved) & mask).
    virtual void HLineShade(int x1, int x2, int y, Pixel mask, Pixel colour);
    virtual void HLineXor(int x1, int x2, int y, Pixel colour);
    virtual void VLine(int y1, int y2, int x, Pixel colour);
    virtual void VLineXor(int y1, int y2, int x, Pixel colour);
    virtual void Line(int x1, int y1, int x2, int y2);
    virtual void SmoothLine(int x1, int y1, int x2, int y2);

    // --- Rectangles (corners included, in either order) ---
    virtual void FillRect(int l, int t, int r, int b, Pixel colour);
    virtual void FillRectPen(int l, int t, int r, int b);
    virtual void ShadeRect(int l, int t, int r, int b, Pixel mask, Pixel colour);
    // Canvas555: every pixel p becomes table[p & 0x7FFF]; Canvas565 does nothing.
    virtual void RemapRect(int l, int t, int r, int b, int tableSlot) = 0;
    // Every channel scaled by level / 16; levels outside 0..15 do nothing.
    virtual void DarkenRect(int l, int t, int r, int b, int level) = 0;
    virtual void Clear(Pixel colour);
    virtual void FrameRect(int l, int t, int r, int b);
    virtual void FrameRectXor(int l, int t, int r, int b);
    virtual void Circle(int cx, int cy, int r);

    // --- Blits (clipped; only the visible part of the source is read) ---
    virtual void Blit(int x, int y, const Pixel* src, int w, int h);
    // A 24-bit picture (blue, green, red bytes, rows bottom-up, srcPitch bytes per row); picture
    // row j goes to canvas row y + j * rowStep. Canvas555 draws an even number of columns.
    virtual void BlitRGB24(int x, int y, const uint8_t* src, int w, int h, int srcPitch,
                           int rowStep) = 0;
    // Output pixel (i, j) = source pixel (i * step, j * step), for i < w / step, j < h / step,
    // placed at (x, y) relative to the clip rectangle's corner.
    virtual void BlitScaled(int x, int y, const Pixel* src, int w, int h, int step);
    virtual void BlitKeyed(int x, int y, const Pixel* src, int w, int h, Pixel key);
    // Key pixels skipped, shadeKey pixels halve the destination, others copied.
    virtual void BlitKeyedShade(int x, int y, const Pixel* src, int w, int h, Pixel key,
                                Pixel shadeKey) = 0;
    // Each channel (src * n + dst * (32 - n)) / 32 with n = level & 31.
    virtual void BlitAlpha(int x, int y, const Pixel* src, int w, int h, int level) = 0;
    // As BlitAlpha with n = the low five bits of the alpha picture's pixel; n = 0 leaves the
    // destination.
    virtual void BlitAlphaMap(int x, int y, const Pixel* src, const Pixel* alpha, int w, int h) = 0;
    // Each channel clamp(src + dst - half, 0, max).
    virtual void BlitContrast(int x, int y, const Pixel* src, int w, int h) = 0;
    virtual void BlitKeyedContrast(int x, int y, const Pixel* src, int w, int h, Pixel key) = 0;
    // Copy with every channel scaled by level / 16; levels outside 0..15 draw nothing.
    virtual void BlitBrightness(int x, int y, const Pixel* src, int w, int h, int level) = 0;
    // Key skipped, shadeKey halves the destination, other pixels become table[15-bit index].
    virtual void BlitRemapped(int tableSlot, int x, int y, const Pixel* src, int w, int h,
                              Pixel key, Pixel shadeKey) = 0;
    // Each channel min(src + dst, max).
    virtual void BlitAdditive(int x, int y, const Pixel* src, int w, int h) = 0;

    // --- Non-virtual operations ---
    void SetViewport(int l, int t, int r, int b);
    void ResetClip() { SetClip(0, 0, width_, height_); }
    // Saves the clip rectangle (up to 20 deep); PopClip restores the last one saved through
    // SetClip, which also puts the origin at its corner. Both do nothing when full or empty.
    void PushClip();
    void PopClip();
    Pixel MixColour(Pixel a, Pixel b, int percent) const;
    void SetInterfaceColours(int r, int g, int b);
    void DrawRaisedFrame(int l, int t, int r, int b, int thickness);
    void DrawInsetFrame(int l, int t, int r, int b, int thickness);

  protected:
    Canvas(int format, Pixel halvingMask);

    // What Create does, for subclasses that create otherwise (the display device): sets the size,
    // allocates zero-filled pixels and sets viewport and clip rectangle to the whole canvas.
    bool AllocatePixels(int width, int height);

    // The part of a w x h picture placed with its top-left corner at absolute canvas (ax, ay) that
    // lies inside the clip rectangle: source columns and rows from (srcX, srcY), counted from the
    // picture's top-left corner, go to absolute (dstX, dstY); width x height of them.
    struct BlitArea {
        int srcX, srcY, dstX, dstY, width, height;
    };
    bool ClipArea(int64_t ax, int64_t ay, int w, int h, BlitArea* area) const;

    // Address of absolute canvas row y (0 = top) at column x.
    Pixel* RowAddress(int x, int y) {
        return pixels_.get() + (static_cast<ptrdiff_t>(height_ - 1 - y) * width_ + x);
    }

    // Calls row(srcRow, dstRow, count) for every visible row of a blit at origin-relative (x, y).
    template <class RowFn>
    void ForEachBlitRow(int x, int y, const Pixel* src, int w, int h, RowFn row) {
        BlitArea a;
        if (!src || !ClipArea(int64_t{originX_} + x, int64_t{originY_} + y, w, h, &a)) return;
        for (int j = 0; j < a.height; ++j) {
            const Pixel* s = src + (static_cast<ptrdiff_t>(h - 1 - (a.srcY + j)) * w + a.srcX);
            row(s, RowAddress(a.dstX, a.dstY + j), a.width);
        }
    }
    // The same with a second picture of the same size and layout (the alpha map).
    template <class RowFn>
    void ForEachBlitRow2(int x, int y, const Pixel* src, const Pixel* src2, int w, int h,
                         RowFn row) {
        BlitArea a;
        if (!src || !src2 || !ClipArea(int64_t{originX_} + x, int64_t{originY_} + y, w, h, &a)) {
            return;
        }
        for (int j = 0; j < a.height; ++j) {
            const ptrdiff_t offset = static_cast<ptrdiff_t>(h - 1 - (a.srcY + j)) * w + a.srcX;
            row(src + offset, src2 + offset, RowAddress(a.dstX, a.dstY + j), a.width);
        }
    }
    // Calls row(dstRow, count) for every row of the origin-relative rectangle with inclusive
    // corners in either order, cut to the clip rectangle.
    template <class RowFn>
    void ForEachRectRow(int l, int t, int r, int b, RowFn row) {
        if (!pixels_) return;
        const int64_t x0 = std::max<int64_t>(int64_t{originX_} + std::min(l, r), clipLeft_);
        const int64_t x1 = std::min<int64_t>(int64_t{originX_} + std::max(l, r) + 1, clipRight_);
        const int64_t y0 = std::max<int64_t>(int64_t{originY_} + std::min(t, b), clipTop_);
        const int64_t y1 = std::min<int64_t>(int64_t{originY_} + std::max(t, b) + 1, clipBottom_);
        if (x0 >= x1 || y0 >= y1) return;
        for (int64_t y = y0; y < y1; ++y) {
            row(RowAddress(static_cast<int>(x0), static_cast<int>(y)), static_cast<int>(x1 - x0));
        }
    }
    // Writes the pixel at origin-relative (x, y) when it is inside the clip rectangle.
    void Plot(int64_t x, int64_t y, Pixel colour) {
        const int64_t ax = originX_ + x, ay = originY_ + y;
        if (pixels_ && InClip(ax, ay))
            *RowAddress(static_cast<int>(ax), static_cast<int>(ay)) = colour;
    }
    // True when absolute canvas (x, y) is inside the clip rectangle.
    bool InClip(int64_t x, int64_t y) const {
        return x >= clipLeft_ && x < clipRight_ && y >= clipTop_ && y < clipBottom_;
    }

    const int format_;
    const Pixel halvingMask_;

  private:
    int pitch_ = 0;
    int width_ = 0;
    int height_ = 0;
    int viewLeft_ = 0, viewRight_ = 0, viewTop_ = 0, viewBottom_ = 0;
    int clipLeft_ = 0, clipRight_ = 0, clipTop_ = 0, clipBottom_ = 0;
    int clipWidth_ = 0, clipHeight_ = 0;
    int originX_ = 0, originY_ = 0;
    std::unique_ptr<Pixel[]> pixels_;
    struct SavedClip {
        int left, right, top, bottom;
    };
    SavedClip clipStack_[kClipStackSize] = {};
    int clipDepth_ = 0;
};

// The operations that depend on the pixel format, written once for both formats. Format is one of
// the traits structs of canvas.cpp; only the two instantiations below exist.
template <class Format>
class FormatCanvas : public Canvas {
  public:
    Pixel MakeColour(int r, int g, int b) const override;
    int RedOf(Pixel p) const override;
    int GreenOf(Pixel p) const override;
    void BlendPixel(int x, int y, Pixel colour, int level) override;
    void RemapRect(int l, int t, int r, int b, int tableSlot) override;
    void DarkenRect(int l, int t, int r, int b, int level) override;
    void BlitRGB24(int x, int y, const uint8_t* src, int w, int h, int srcPitch,
                   int rowStep) override;
    void BlitKeyedShade(int x, int y, const Pixel* src, int w, int h, Pixel key,
                        Pixel shadeKey) override;
    void BlitAlpha(int x, int y, const Pixel* src, int w, int h, int level) override;
    void BlitAlphaMap(int x, int y, const Pixel* src, const Pixel* alpha, int w, int h) override;
    void BlitContrast(int x, int y, const Pixel* src, int w, int h) override;
    void BlitKeyedContrast(int x, int y, const Pixel* src, int w, int h, Pixel key) override;
    void BlitBrightness(int x, int y, const Pixel* src, int w, int h, int level) override;
    void BlitRemapped(int tableSlot, int x, int y, const Pixel* src, int w, int h, Pixel key,
                      Pixel shadeKey) override;
    void BlitAdditive(int x, int y, const Pixel* src, int w, int h) override;

  protected:
    FormatCanvas();

  private:
    // Every visible row of a blit through a kernel of pixel_kernels.h: dst = kernel(src, dst).
    template <class Kernel>
    void BlendBlit(int x, int y, const Pixel* src, int w, int h, const Kernel& kernel);
};

struct Format555Traits;
struct Format565Traits;
extern template class FormatCanvas<Format555Traits>;
extern template class FormatCanvas<Format565Traits>;

// Format code 3: 0RRRRRGGGGGBBBBB.
class Canvas555 : public FormatCanvas<Format555Traits> {
  public:
    Canvas555() = default;
};

// Format code 4: RRRRRGGGGGGBBBBB.
class Canvas565 : public FormatCanvas<Format565Traits> {
  public:
    Canvas565() = default;
};

}  // namespace velmora::graphics
