/*
 * Draws a whole-map picture centred in the widget, with the owner's callback drawings and a box
 * marking the part of the map a linked MapView shows, and turns clicks on it into map positions.
 * LinkView fixes the scale (map pixels per picture pixel) and the box size from the view's map and
 * window sizes. Until LinkView runs, the scale is kDefaultScale and the box is 0 by 0. A left
 * press starts dragging, and each Update while dragging scrolls the view to the position under the
 * cursor until the release. A right click posts the position to the owner Screen.
 */
#include "gui/mini_map.h"

#include <algorithm>

#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "gui/map_view.h"
#include "shell/screen.h"

namespace velmora {

MiniMap::MiniMap(Screen* ownerScreen, int x, int y, int width, int height, int idValue,
                 const MiniMapPicture& picture)
    : picture_(picture) {
    // A picture missing pixels or with a non-positive size is reset to the empty picture, so later
    // code only tests pixels and LinkView sees width 0 and keeps the default scale.
    if (!picture_.pixels || picture_.width <= 0 || picture_.height <= 0) {
        picture_ = MiniMapPicture{};
    }
    Create(ownerScreen, x, y, width, height, kKind, idValue);
    // Centring offsets: a 120-wide widget with a 100-wide picture gives offsetX_ 10; a picture
    // wider than the widget gives a negative offset.
    offsetX_ = (width - picture_.width) / 2;
    offsetY_ = (height - picture_.height) / 2;
}

namespace {
// Makes the image resident and returns its frame 0 as a picture; a null library, an unknown index
// or a failed load returns the empty picture, which the main constructor treats as no picture.
MiniMapPicture PictureOf(graphics::ImageLibrary* library, int index) {
    MiniMapPicture picture;
    const graphics::ImageRecord* record = library ? library->Record(index) : nullptr;
    if (!record || !library->LoadImage(index)) return picture;
    picture.pixels = library->FramePixels(index, 0);
    picture.width = record->width;
    picture.height = record->height;
    return picture;
}
}  // namespace

MiniMap::MiniMap(Screen* ownerScreen, int x, int y, int width, int height, int idValue,
                 graphics::ImageLibrary* library, int imageIndex)
    : MiniMap(ownerScreen, x, y, width, height, idValue, PictureOf(library, imageIndex)) {}

void MiniMap::LinkView(MapView* view) {
    view_ = view;
    if (!view_) return;
    int windowWidth = 0, windowHeight = 0;
    view_->GetWindowSize(&windowWidth, &windowHeight);
    mapWidth_ = view_->width;
    mapHeight_ = view_->height;
    // Without a picture there is nothing to divide by: the default scale stays. A map smaller
    // than its picture would give a scale of 0; one map pixel per picture pixel is the least.
    if (picture_.width > 0 && picture_.height > 0) {
        scaleX_ = std::max(1, mapWidth_ / picture_.width);
        scaleY_ = std::max(1, mapHeight_ / picture_.height);
    }
    // Box size in picture pixels: a 640-wide window at scale 8 gives an 80-pixel-wide box.
    boxWidth_ = windowWidth / scaleX_;
    boxHeight_ = windowHeight / scaleY_;
}

void MiniMap::Draw(graphics::Canvas& canvas, int, int) {
    if (hidden) return;
    // px, py is the picture's top-left on the screen; the clips below run from there to one past
    // the widget's right and bottom edges.
    int px = left + offsetX_, py = top + offsetY_;
    if (picture_.pixels) canvas.Blit(px, py, picture_.pixels, picture_.width, picture_.height);
    if (drawCallback_) {
        canvas.PushClip();
        canvas.SetClip(px, py, right + 1, bottom + 1);
        drawCallback_(canvas, scaleX_, scaleY_);
        canvas.PopClip();
    }
    if (view_) {
        canvas.PushClip();
        canvas.SetClip(px, py, right + 1, bottom + 1);
        int viewX = 0, viewY = 0;
        view_->GetView(&viewX, &viewY);
        // The view's top-left map corner divided by the scale gives the box corner: a view at map
        // x 800 with scale 8 puts the box 100 picture pixels in; the pen is saved and restored
        // around the frame.
        int l = viewX / scaleX_, t = viewY / scaleY_;
        graphics::Pixel pen = canvas.pen;
        canvas.pen = 0xFFFF;
        canvas.FrameRect(l, t, l + boxWidth_, t + boxHeight_);
        canvas.pen = pen;
        canvas.PopClip();
    }
}

void MiniMap::MapPosition(int x, int y, int* mapX, int* mapY) const {
    // Centres the box on the point: subtract half the box and the picture's screen corner, floor
    // at 0, then pull back so the far edge stays inside the picture. Example: picture at 0 with
    // width 100, box 20, click at x 95 gives 85, pulled back to 80, map x 640 at scale 8.
    int px = std::max(0, x - boxWidth_ / 2 - offsetX_ - left);
    if (px + boxWidth_ > picture_.width) px = picture_.width - boxWidth_;
    int py = std::max(0, y - boxHeight_ / 2 - offsetY_ - top);
    if (py + boxHeight_ > picture_.height) py = picture_.height - boxHeight_;
    // A view box larger than the picture (a map narrower than the view) would give a negative
    // corner; the map starts at 0.
    *mapX = std::max(0, px) * scaleX_;
    *mapY = std::max(0, py) * scaleY_;
}

void MiniMap::OnLButtonDown(uint32_t, int x, int y) {
    // Dragging starts on any press delivered here; only a press that passes HitTest with a linked
    // view scrolls at once.
    dragging_ = true;
    if (HitTest(x, y) && view_) {
        int mx = 0, my = 0;
        MapPosition(x, y, &mx, &my);
        view_->ScrollTo(mx, my);
    }
}

void MiniMap::Update() {
    // While dragging, each frame reads the cursor from the owner Screen and scrolls the view to
    // the position under it.
    if (!dragging_ || !view_ || !owner) return;
    int x = 0, y = 0;
    owner->GetCursorPos(&x, &y);
    int mx = 0, my = 0;
    MapPosition(x, y, &mx, &my);
    view_->ScrollTo(mx, my);
}

void MiniMap::OnLButtonUp(uint32_t, int, int) {
    dragging_ = false;
}

void MiniMap::OnRButtonUp(uint32_t, int x, int y) {
    if (!HitTest(x, y)) return;
    int mx = 0, my = 0;
    MapPosition(x, y, &mx, &my);
    // Posted straight to the Screen, whoever else may have taken charge of the widget's events.
    if (owner) {
        // mapX goes into the upper 16 bits and mapY, masked to 16 bits, into the lower: map
        // position (640, 480) gives 0x028001E0.
        owner->PostEvent(kKind, id,
                         static_cast<intptr_t>((static_cast<uint32_t>(mx) << 16) |
                                               static_cast<uint32_t>(my & 0xFFFF)));
    }
}

}  // namespace velmora
