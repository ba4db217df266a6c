/*
 * Implements MapView, a scrolling window onto an interface map. Each frame expects this order:
 * DrawBackground sets the canvas viewport to the window, paints the picture, tiles or fill colour,
 * empties the sprite list and fixes the cull rectangle at the current view. Then the user's
 * AddSprite and AddSpritePixels calls follow, and last DrawForeground adds the map's
 * sub-animations, draws the mesh, sorts every collected sprite by depth and draws them with the
 * eagles on top. Sprites keep map coordinates and become window coordinates by subtracting the
 * view. Update moves the view toward the target that the scroll methods set.
 */
#include "gui/map_view.h"

#include <algorithm>

#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "gui/effects.h"
#include "gui/script_map.h"

namespace velmora {

using graphics::Canvas;

namespace {
// The canvas's viewport and clip rectangle, kept around drawing into the window.
class SavedClip {
  public:
    // The clip corner and the origin are kept relative to the viewport's left and top, the frame
    // SetClip works in once the viewport is set back.
    explicit SavedClip(Canvas& canvas)
        : canvas_(canvas),
          left_(canvas.ViewLeft()),
          top_(canvas.ViewTop()),
          right_(canvas.ViewRight()),
          bottom_(canvas.ViewBottom()),
          clipRight_(canvas.ClipRight() - canvas.ViewLeft()),
          clipBottom_(canvas.ClipBottom() - canvas.ViewTop()),
          originX_(canvas.OriginX() - canvas.ViewLeft()),
          originY_(canvas.OriginY() - canvas.ViewTop()) {}
    ~SavedClip() {
        // The viewport must be restored before the clip, because the clip values are relative to
        // it.
        canvas_.SetViewport(left_, top_, right_, bottom_);
        // Restores the origin too: SetClip puts it at the given corner.
        canvas_.SetClip(originX_, originY_, clipRight_, clipBottom_);
    }

  private:
    Canvas& canvas_;
    int left_, top_, right_, bottom_;
    int clipRight_, clipBottom_;
    int originX_, originY_;
};
// Draws a picture whose stored rows may be longer than it is wide: in one call when they are not,
// else one row at a time (rows are stored bottom-up). blit(x, y, pixels, rows) draws rows of the
// picture's width.
template <class Blit>
void DrawRows(int x, int y, const uint16_t* pixels, int width, int height, int rowPixels,
              Blit blit) {
    // Rows are contiguous when the stride equals the width, so one call draws all of them.
    if (rowPixels == width) {
        blit(x, y, pixels, height);
        return;
    }
    for (int line = 0; line < height; ++line) {
        blit(x, y + height - 1 - line, pixels + static_cast<size_t>(line) * rowPixels, 1);
    }
}
}  // namespace

MapView::MapView() {
    // Sized once to the cap, so AddSpritePixels fills slots by index without allocating, and
    // order_ is reserved so the per-frame push_back never reallocates.
    sprites_.resize(kMaxSprites);
    order_.reserve(kMaxSprites);
}

MapView::~MapView() = default;

void MapView::SetWindow(int left, int top, int right, int bottom) {
    windowX_ = left;
    windowY_ = top;
    // Right and bottom are exclusive: a window from 0 to 640 is 640 wide.
    windowWidth_ = right - left;
    windowHeight_ = bottom - top;
}

void MapView::Clamp(int* x, int* y) const {
    // The lower bound first, then the upper: a map narrower than the window gets a negative view.
    *x = std::max(*x, 0);
    *x = std::min(*x, width - windowWidth_);
    *y = std::max(*y, 0);
    *y = std::min(*y, height - windowHeight_);
}

void MapView::ScrollTo(int x, int y) {
    // Only the target moves; Update glides the drawn view toward it.
    targetX_ = x;
    targetY_ = y;
    Clamp(&targetX_, &targetY_);
}

void MapView::ScrollBy(int dx, int dy) {
    // Adds to the target, not to the current view, so repeated scrolls accumulate even while the
    // view is still gliding.
    ScrollTo(targetX_ + dx, targetY_ + dy);
}

void MapView::CentreOn(int x, int y) {
    ScrollTo(x - windowWidth_ / 2, y - windowHeight_ / 2);
}

void MapView::JumpTo(int x, int y) {
    ScrollTo(x, y);
    // Takes the clamped target directly, so the view is there with no glide.
    viewX_ = targetX_;
    viewY_ = targetY_;
}

bool MapView::InView(int x, int y) const {
    return x > windowX_ && x < windowX_ + windowWidth_ && y > windowY_ &&
           y < windowY_ + windowHeight_;
}

void MapView::Update() {
    // The view glides: half the distance each frame, and at least one pixel.
    auto glide = [](int& current, int target) {
        if (current == target) return;
        current += (target - current) / 2;
        if (current < target) {
            // The extra pixel is needed because integer halving stops one short: going from 9 to
            // 10, (10 - 9) / 2 is 0. Example from 0 to 10: 6, 9, 10. From 10 to 0: 4, 1, 0.
            ++current;
        } else if (current > target) {
            --current;
        }
    };
    glide(viewX_, targetX_);
    glide(viewY_, targetY_);
    // Sub-animation frames advance here, once per Update, independent of drawing.
    AdvanceAnimations();
    if (eagles_) eagles_->Update();
}

void MapView::DrawBackground(Canvas& canvas) {
    // Restores the caller's viewport and clip when the function returns; inside, all drawing is in
    // window coordinates.
    SavedClip saved(canvas);
    canvas.SetViewport(windowX_, windowY_, windowX_ + windowWidth_, windowY_ + windowHeight_);
    canvas.SetClip(0, 0, windowWidth_, windowHeight_);
    bool hasPicture = !background.empty() && bkImageNum > 0;
    bool hasTiles = !tilePages.empty();
    // A picture and tiles may both be drawn, the tiles over the picture; the fill colour is used
    // only when neither exists or background drawing is off.
    if (drawBackground && (hasPicture || hasTiles)) {
        if (hasPicture) {
            // The picture's top-left lands at minus the view, and bkLineBytes / 2 converts the
            // byte stride to 16-bit pixels.
            DrawRows(-viewX_, -viewY_, background.data(), bkWidth, bkHeight, bkLineBytes / 2,
                     [&](int x, int y, const uint16_t* src, int rows) {
                         canvas.Blit(x, y, src, bkWidth, rows);
                     });
        }
        if (hasTiles) DrawTiles(canvas, viewX_, viewY_, windowWidth_, windowHeight_);
    } else {
        canvas.FillRect(0, 0, windowWidth_ - 1, windowHeight_ - 1,
                        canvas.MakeColour(fillRed, fillGreen, fillBlue));
    }
    // Discards sprites from the previous frame and fixes the cull rectangle at this frame's view,
    // so any sprite must be added after this call.
    spriteCount_ = 0;
    cullLeft_ = viewX_;
    cullTop_ = viewY_;
    cullRight_ = viewX_ + windowWidth_;
    cullBottom_ = viewY_ + windowHeight_;
}

void MapView::DrawTiles(Canvas& canvas, int x, int y, int w, int h) {
    const int cw = tileGrid.cellWidth, ch = tileGrid.cellHeight;
    // A zero cell size would divide by zero below.
    if (cw <= 0 || ch <= 0) return;
    const int firstColumn = x / cw, firstRow = y / ch;
    const int startX = -(x % cw), startY = -(y % ch);
    // Two extra rows and columns cover the partly shown cells at both edges. Example: cell width
    // 64, x 100 and w 640 give first column 1, start -36 and 12 columns, covering -36 to 732.
    for (int r = 0; r < h / ch + 2; ++r) {
        int row = firstRow + r;
        if (row < 0 || row >= tileGrid.rows) continue;
        for (int c = 0; c < w / cw + 2; ++c) {
            int column = firstColumn + c;
            if (column < 0 || column >= tileGrid.columns) continue;
            size_t at = static_cast<size_t>(row) * tileGrid.columns + column;
            if (at >= tileIds.size()) continue;
            uint32_t entry = tileIds[at];
            const uint16_t* pixels = TilePixels(entry);
            if (!pixels) continue;
            // The entry's upper 16 bits select the tile page, whose record gives the tile size and
            // row stride.
            const MapTilePage& page = tilePages[entry >> 16].record;
            DrawRows(startX + c * cw, startY + r * ch, pixels, page.tileWidth, page.tileHeight,
                     page.rowBytes / 2, [&](int x, int y, const uint16_t* src, int rows) {
                         canvas.Blit(x, y, src, page.tileWidth, rows);
                     });
        }
    }
}

bool MapView::AddSpritePixels(int mode, int parameter, int layer, int x, int y, int hotX, int hotY,
                              int w, int h, int rowBytes, const uint16_t* pixels,
                              uint16_t colourKey) {
    if (spriteCount_ >= kMaxSprites || !pixels || w <= 0 || h <= 0 ||
        int64_t{rowBytes} < int64_t{w} * 2) {
        return false;
    }
    // Positions come from map files: worked out wide, so that far-off values cannot overflow. A
    // picture that meets the view has a corner within a picture's size of it.
    const int64_t left = int64_t{x} - hotX, top = int64_t{y} - hotY;
    if (left >= cullRight_ || top >= cullBottom_ || left + w <= cullLeft_ || top + h <= cullTop_) {
        return false;
    }
    // placeX and placeY keep the point before the hot spot, because the depth sort uses it.
    Sprite& s = sprites_[spriteCount_++];
    s.mode = mode;
    s.parameter = parameter;
    s.layer = layer;
    s.left = static_cast<int>(left);
    s.top = static_cast<int>(top);
    s.width = w;
    s.height = h;
    s.rowBytes = rowBytes;
    s.pixels = pixels;
    s.colourKey = colourKey;
    s.placeX = x;
    s.placeY = y;
    return true;
}

bool MapView::AddSprite(int mode, int parameter, int layer, int x, int y,
                        graphics::ImageLibrary* library, int index, int frame) {
    if (!library || spriteCount_ >= kMaxSprites) return false;
    const graphics::ImageRecord* record = library->Record(index);
    if (!record || frame < 0 || frame >= record->Frames()) return false;
    // Cull before loading: a picture wholly outside the view is never read.
    int left = x - record->hotX, top = y - record->hotY;
    if (left >= cullRight_ || top >= cullBottom_ || left + record->width <= cullLeft_ ||
        top + record->height <= cullTop_) {
        return false;
    }
    if (!library->LoadImage(index)) return false;
    const uint16_t* pixels = library->FramePixels(index, frame);
    if (!pixels) return false;
    // Library frames are packed, so the row stride is width * 2.
    return AddSpritePixels(mode, parameter, layer, x, y, record->hotX, record->hotY, record->width,
                           record->height, record->width * 2, pixels, record->colourKey);
}

void MapView::DrawMeshCell(Canvas& canvas, int left, int top, int right, int bottom, int code) {
    if (code != 0) {
        // Every other line of the cell, only those within the window.
        int first = top;
        // A cell cut off at the top starts on the first visible line of the same parity as top.
        // Example: top -5 gives -1, so the lines are -1, 1, 3 and onward.
        if (first < 0) first += (-first) / 2 * 2;
        const int last = std::min(bottom - 2, windowHeight_);
        // Cells with a non-zero code are hatched on every second line, up to two lines above the
        // cell's bottom and no further than the window height.
        for (int y = first; y <= last; y += 2) canvas.HLine(left, right - 1, y, 0x12FF);
    }
    // Every cell gets a pixel at its top-left corner, so the mesh shows as a grid of dots.
    canvas.PutPixel(left, top, 0xFFFF);
}

void MapView::DrawSprite(Canvas& canvas, const Sprite& s) {
    // Converts the map position to window coordinates.
    const int x = s.left - viewX_, y = s.top - viewY_;
    const uint16_t shadow = canvas.MakeColour(128, 0, 128);
    auto draw = [&](int dy, const uint16_t* src, int h) {
        switch (s.mode) {
            case 0:
                canvas.Blit(x, dy, src, s.width, h);
                break;
            case 1:
                canvas.BlitKeyed(x, dy, src, s.width, h, s.colourKey);
                break;
            case 4:
                canvas.BlitKeyedContrast(x, dy, src, s.width, h, s.colourKey);
                break;
            case 5:
                canvas.BlitKeyedShade(x, dy, src, s.width, h, s.colourKey, shadow);
                break;
            case 7:
                canvas.BlitAdditive(x, dy, src, s.width, h);
                break;
            case 8:
                // In mode 8, parameter selects the remapping table.
                canvas.BlitRemapped(s.parameter, x, dy, src, s.width, h, s.colourKey, shadow);
                break;
            default:
                break;  // modes 2, 3, 6 and others draw nothing
        }
    };
    // Packed rows are drawn in one call; otherwise each row is drawn separately from the bottom
    // up, as DrawRows does.
    if (s.rowBytes == s.width * 2) {
        draw(y, s.pixels, s.height);
    } else {
        int rowPixels = s.rowBytes / 2;
        for (int line = 0; line < s.height; ++line) {
            draw(y + s.height - 1 - line, s.pixels + static_cast<size_t>(line) * rowPixels, 1);
        }
    }
}

void MapView::DrawForeground(Canvas& canvas) {
    SavedClip saved(canvas);
    canvas.SetViewport(windowX_, windowY_, windowX_ + windowWidth_, windowY_ + windowHeight_);
    canvas.SetClip(0, 0, windowWidth_, windowHeight_);
    if (collectAnimations) {
        for (const SubAnimation& a : subAnimations) {
            const MapSubAnimation& r = a.record;
            if (r.image < 0 || r.image >= static_cast<int>(subImages.size())) continue;
            const SubImage& image = subImages[r.image];
            const uint16_t* frame = image.Frame(r.frame);
            if (!frame) continue;
            int mode = r.mode, parameter = r.parameter;
            // A button's hover and pressed states replace the record's mode with a remap through
            // the hover or pressed table.
            if (r.buttonState == 3) {
                mode = 8;
                parameter = kHoverTable;
            } else if (r.buttonState == 4) {
                mode = 8;
                parameter = kPressedTable;
            }
            // These go through the same cull and cap as user sprites, so they are dropped when the
            // view already holds 800.
            AddSpritePixels(mode, parameter, r.layer, r.x, r.y, image.record.hotX,
                            image.record.hotY, image.record.width, image.record.height,
                            image.record.rowBytes, frame, image.record.colourKey);
        }
    }
    if (drawMesh && !mesh.empty() && meshCellWidth > 0 && meshCellHeight > 0) {
        const int firstColumn = viewX_ / meshCellWidth, firstRow = viewY_ / meshCellHeight;
        const int startX = -(viewX_ % meshCellWidth), startY = -(viewY_ % meshCellHeight);
        for (int r = 0; r < windowHeight_ / meshCellHeight + 2; ++r) {
            int row = firstRow + r;
            if (row < 0 || row >= meshRows) continue;
            for (int c = 0; c < windowWidth_ / meshCellWidth + 2; ++c) {
                int column = firstColumn + c;
                // Columns that begin at or past the map's width are skipped, even inside the
                // mesh's column count.
                if (column < 0 || column >= meshColumns || column * meshCellWidth >= width) {
                    continue;
                }
                int left = startX + c * meshCellWidth, top = startY + r * meshCellHeight;
                // The mesh is drawn before any sprite, so sprites cover it.
                DrawMeshCell(canvas, left, top, left + meshCellWidth, top + meshCellHeight,
                             GetMeshCode(column, row));
            }
        }
    }
    // Lower on the map is drawn later; a higher layer lies beneath; ties go by x.
    order_.clear();
    for (int i = 0; i < spriteCount_; ++i) order_.push_back(i);
    auto key = [this](int i) {
        const Sprite& s = sprites_[i];
        // Each layer shifts the key by 16384, so a higher layer sorts first and lies beneath.
        // Example: layer 1 at y 100 gives -16284, which sorts before layer 0 at y 50.
        return static_cast<int64_t>(s.placeY) - int64_t{16384} * s.layer;
    };
    // The stable sort keeps sprites with equal key and x in the order they were added.
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        int64_t ka = key(a), kb = key(b);
        if (ka != kb) return ka < kb;
        return sprites_[a].placeX < sprites_[b].placeX;
    });
    for (int i : order_) DrawSprite(canvas, sprites_[i]);
    // The eagles are drawn after every sprite, on top.
    if (eagles_) eagles_->Draw(canvas, viewX_, viewY_);
}

// After every load the eagles that the map's explanation asks for ("AddEagle=n") take off
// anew, on the strategic map as on the menu's script maps.
void MapView::OnLoaded() {
    // An overlay of another type is neither cleared nor used, and it is replaced only when the
    // text asks for eagles.
    auto* flock = dynamic_cast<gui::EagleFlock*>(Eagles());
    // Clearing happens before the text is read, so a map without AddEagle leaves an empty flock.
    if (flock) flock->list.Clear();
    std::string value;
    if (!gui::FindScriptValue(explanation, "AddEagle", &value)) return;
    int count = gui::ScriptNumber(value);
    if (count <= 0) return;
    if (!flock) {
        auto owned = std::make_unique<gui::EagleFlock>();
        flock = owned.get();
        SetEagles(std::move(owned));
    }
    // Eagles may fly up to 80 pixels beyond each edge of the map.
    flock->list.eagleArea = {-80, -80, width + 80, height + 80};
    // A full flock takes no more: a huge number in the text ends there.
    for (int i = 0; i < count; ++i) {
        if (!gui::SpawnEagle(&flock->list)) break;
    }
}

}  // namespace velmora
