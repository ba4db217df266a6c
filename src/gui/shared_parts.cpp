/*
 * Provides drawing helpers shared by dialogs and screens: a 3-by-3 tiled frame, a four-part
 * message background, a centred title picture and the standard buttons, all taking pictures from
 * image libraries found or loaded on demand. The frame and message background draw in absolute
 * canvas coordinates through AbsoluteDrawing, which opens the viewport to the whole canvas for its
 * lifetime and puts back viewport and clip when it goes out of scope. Standard buttons fall back
 * to text buttons with captions when the public library lacks their picture; both kinds report the
 * same value.
 */
#include "gui/shared_parts.h"

#include <cstdio>

#include "data/language_texts.h"
#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "gui/controls.h"
#include "platform/gbk.h"
#include "shell/screen.h"

namespace velmora::gui {

using graphics::Canvas;
using graphics::ImageLibrary;

namespace {

// Widens the viewport to the whole canvas for drawing in absolute coordinates, and puts the
// viewport and clip back afterwards.
class AbsoluteDrawing {
  public:
    explicit AbsoluteDrawing(Canvas& canvas)
        : canvas_(canvas),
          vl_(canvas.ViewLeft()),
          vt_(canvas.ViewTop()),
          vr_(canvas.ViewRight()),
          vb_(canvas.ViewBottom()),
          ox_(canvas.OriginX()),
          oy_(canvas.OriginY()),
          cr_(canvas.ClipRight()),
          cb_(canvas.ClipBottom()) {
        canvas.SetViewport(0, 0, canvas.Width(), canvas.Height());
    }
    // The saved clip corners are turned back into viewport-relative values by subtracting the
    // viewport's left and top.
    ~AbsoluteDrawing() {
        canvas_.SetViewport(vl_, vt_, vr_, vb_);
        canvas_.SetClip(ox_ - vl_, oy_ - vt_, cr_ - vl_, cb_ - vt_);
    }
    int OriginX() const { return ox_; }
    int OriginY() const { return oy_; }
    // Clips to an absolute region and fills it with copies of a frame from its corner.
    void Tile(ImageLibrary* library, int image, int frame, int l, int t, int r, int b, bool keyed) {
        // Empty regions and pictures without size are skipped, so the loops below always advance.
        if (r <= l || b <= t) return;
        const graphics::ImageRecord* record = library->Record(image);
        if (!record || record->width <= 0 || record->height <= 0) return;
        canvas_.SetClip(l, t, r, b);
        // Steps by the picture size until the region's width and height are covered; copies past
        // the edge are cut by the clip.
        for (int y = 0; y < b - t; y += record->height) {
            for (int x = 0; x < r - l; x += record->width) {
                if (keyed) {
                    library->DrawKeyed(canvas_, x + record->hotX, y + record->hotY, image, frame);
                } else {
                    library->Draw(canvas_, x + record->hotX, y + record->hotY, image, frame);
                }
            }
        }
    }

  private:
    Canvas& canvas_;
    int vl_, vt_, vr_, vb_, ox_, oy_, cr_, cb_;
};

constexpr const char* kStandardImages[kStandardButtonKinds] = {
    "IDG_BTNOK",   "IDG_BTNCANCEL", "IDG_BTNOKBIG", "IDG_BTNCANCELBIG", "IDG_BTNEXIT",
    "IDG_BTNLEFT", "IDG_BTNRIGHT",  "IDG_BTNUP",    "IDG_BTNDOWN",      "IDG_BTNCLOSE",
};
constexpr int kStandardValues[kStandardButtonKinds] = {1, 2, 1, 2, 3, 80, 80, 7, 8, 4};

}  // namespace

ImageLibrary* SharedLibrary(const char* fileName) {
    if (ImageLibrary* found = graphics::FindLibrary(fileName)) return found;
    return graphics::UseLibrary(fileName);
}

void EnsureColourTables() {
    graphics::LoadSharedColourTables();
}

void DrawTiledFrame(Canvas& canvas, int left, int top, int right, int bottom, ImageLibrary* library,
                    int image) {
    if (!library) return;
    const graphics::ImageRecord* record = library->Record(image);
    // Nine frames are required, and a region less than two pictures across or down draws nothing,
    // so the middle strips never have negative size.
    if (!record || record->Frames() < 9) return;
    const int w = record->width, h = record->height;
    if (w <= 0 || h <= 0 || right - left < 2 * w || bottom - top < 2 * h) return;
    AbsoluteDrawing abs(canvas);
    const int l = left + abs.OriginX(), t = top + abs.OriginY();
    const int r = right + abs.OriginX(), b = bottom + abs.OriginY();
    // Grid lines: corners take one picture each, edges and middle fill the rest. For l 0, r 100
    // and w 16 the columns are 0 to 16, 16 to 84 and 84 to 100.
    const int xs[4] = {l, l + w, r - w, r};
    const int ys[4] = {t, t + h, b - h, b};
    // Frames run across the rows: 0 1 2 / 3 4 5 / 6 7 8.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            abs.Tile(library, image, row * 3 + column, xs[column], ys[row], xs[column + 1],
                     ys[row + 1], false);
        }
    }
}

void DrawDialogBackground(Canvas& canvas, int left, int top, int right, int bottom, int style) {
    ImageLibrary* library = SharedLibrary(kPublicLibraryName);
    char name[40];
    // The style number is appended to the image name: style 2 looks up "IDG_DEFAULTDLGBK2".
    std::snprintf(name, sizeof(name), "IDG_DEFAULTDLGBK%d", style);
    DrawTiledFrame(canvas, left, top, right, bottom, library, library->IndexOf(name));
}

void DrawMessageBackground(Canvas& canvas, int left, int top, int right, int bottom, int style,
                           int level) {
    ImageLibrary* library = SharedLibrary(kPublicLibraryName);
    char name[40];
    std::snprintf(name, sizeof(name), "IDG_DEFAULTMSGBK%d", style);
    const int image = library->IndexOf(name);
    const graphics::ImageRecord* record = library->Record(image);
    if (!record) return;
    const int hx = record->hotX, hy = record->hotY;
    // rw and bh are the parts of the picture right of and below its hot spot; they set the sizes
    // of the right and bottom strips.
    const int rw = record->width - hx, bh = record->height - hy;
    AbsoluteDrawing abs(canvas);
    const int l = left + abs.OriginX(), t = top + abs.OriginY();
    const int r = right + abs.OriginX(), b = bottom + abs.OriginY();
    // Four parts: each clipped to its strip, the image placed so that its hot-spot lines meet the
    // strip borders.
    struct Part {
        int cl, ct, cr, cb, x, y;
    } parts[4] = {
        {l, t, r - rw, b - bh, l, t},
        {r - rw, t, r, b - bh, r - rw - hx, t},
        {l, b - bh, r - rw, b, l, b - bh - hy},
        {r - rw, b - bh, r, b, r - rw - hx, b - bh - hy},
    };
    // Strips that come out empty, when the region is smaller than the picture's right or bottom
    // part, are skipped.
    for (const Part& p : parts) {
        if (p.cr <= p.cl || p.cb <= p.ct) continue;
        canvas.SetClip(p.cl, p.ct, p.cr, p.cb);
        // Position is made relative to the strip's clip corner and shifted by the hot spot; level
        // is passed on as the alpha level.
        library->DrawAlpha(canvas, p.x - p.cl + hx, p.y - p.ct + hy, image, 0, level);
    }
}

void DrawTitleImage(Canvas& canvas, int left, int right, const std::string& libraryName,
                    const std::string& imageName) {
    ImageLibrary* library = graphics::FindLibrary(libraryName);
    if (!library) return;
    const int image = library->IndexOf(imageName);
    const graphics::ImageRecord* record = library->Record(image);
    if (!record) return;
    // Centred between left and right at y 18, offset by the picture's hot spot.
    const int x = (left + right) / 2 - record->width / 2;
    library->DrawKeyed(canvas, x + record->hotX, 18 + record->hotY, image, 0);
}

const char* StandardButtonImage(int kind) {
    // Kinds outside the table give nullptr here and 0 from StandardButtonValue.
    return kind >= 0 && kind < kStandardButtonKinds ? kStandardImages[kind] : nullptr;
}

int StandardButtonValue(int kind) {
    return kind >= 0 && kind < kStandardButtonKinds ? kStandardValues[kind] : 0;
}

Button* CreateStandardButton(Screen* screen, int x, int y, int kind) {
    const char* name = StandardButtonImage(kind);
    if (!name || !screen) return nullptr;
    ImageLibrary* library = SharedLibrary(kPublicLibraryName);
    // A missing library is treated like a missing picture and leads to the text button.
    const int image = library ? library->IndexOf(name) : -1;
    if (image < 0) {
        static const char* const kCaptions[kStandardButtonKinds] = {
            "确定", "取消", "确定", "取消", "退出", "<", ">", "上", "下", "关闭"};
        static const char* const kKeys[kStandardButtonKinds] = {
            "BUTTON_OK",   "BUTTON_CANCEL", "BUTTON_OK", "BUTTON_CANCEL", "BUTTON_EXIT",
            "BUTTON_LEFT", "BUTTON_RIGHT",  "BUTTON_UP", "BUTTON_DOWN",   "BUTTON_CLOSE"};
        // About the size of the pictures they stand in for, whatever the font.
        const bool big = kind == 2 || kind == 3;
        // Both branches take the button value from kStandardValues, so code reading the value does
        // not depend on which button was made.
        auto* text = &screen->Add<Button>();
        text->CreateText(screen, x, y, big ? 56 : 36, big ? 28 : 22, kStandardValues[kind],
                         ScreenText(kKeys[kind], kCaptions[kind]), "");
        return text;
    }
    auto* button = &screen->Add<PixelButton>();
    button->CreatePicture(screen, x, y, kStandardValues[kind], library, image, "");
    return button;
}

}  // namespace velmora::gui
