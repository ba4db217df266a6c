/*
 * Shows a slide show seen through simulated water. Ripple keeps two 16-bit height fields: Drop
 * dents the current one, Step computes the next heights into the older field and swaps the two,
 * and Picture copies each pixel from a spot shifted by the slope of the heights around it.
 * StaffScreen draws the numbered pictures into an off-screen water canvas. Each frame, OnUpdate
 * adds drops, draws the incoming picture into that canvas near the end of each 230-frame round,
 * and steps the water. DrawBackground then shows the still picture with the displaced one over it.
 */
#include "app/staff_screen.h"

#include <algorithm>
#include <string>

#include "app/main_menu.h"
#include "data/game_settings.h"
#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "gui/controls.h"
#include "gui/shared_parts.h"
#include "media/music_player.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "shell/main_window.h"

namespace velmora {

// ---------------------------------------------------------------- water

Ripple::Ripple(int width, int height)
    : width_(width),
      height_(height),
      current_(static_cast<size_t>(width) * height, 0),
      old_(current_.size(), 0) {}

// With both fields flat, the next Step leaves every cell at zero until a new Drop.
void Ripple::Clear() {
    std::fill(current_.begin(), current_.end(), int16_t{0});
    std::fill(old_.begin(), old_.end(), int16_t{0});
}

void Ripple::Drop(int x, int y, int radius, int strength) {
    // The whole bounding square must fit inside the field, so a point too near an edge gets no
    // dent at all.
    if (x - radius < 0 || y - radius < 0 || x + radius > width_ || y + radius > height_) return;
    for (int j = y - radius; j < y + radius; ++j) {
        for (int i = x - radius; i < x + radius; ++i) {
            // The circle test is strict and the upper bounds exclusive, so radius 3 sets the 5 x 5
            // cells from x − 2 to x + 2: an offset of −3 alone already gives 9.
            if ((i - x) * (i - x) + (j - y) * (j - y) < radius * radius) {
                current_[static_cast<size_t>(j) * width_ + i] = static_cast<int16_t>(-strength);
            }
        }
    }
}

void Ripple::Step() {
    const int w = width_;
    const int last = w * (height_ - 1);
    // Every row but the first and the last; the left neighbour of a row's first cell is the last
    // cell of the row before, and the right neighbour of its last cell the first of the next.
    for (int m = w; m < last; ++m) {
        // Neighbours are read only from current_, so old_ can be overwritten in place without a
        // third field; the sum is cut to 16 bits.
        auto sum = static_cast<int16_t>(current_[m - 1] + current_[m + 1] + current_[m - w] +
                                        current_[m + w]);
        // The new height is half the neighbour sum minus the cell's height one step back, then
        // damped by a 32nd. For example, a neighbour sum of −256 with an old value of 0 gives
        // −128, then −128 − (−4) = −124.
        auto v = static_cast<int16_t>((sum >> 1) - old_[m]);
        old_[m] = static_cast<int16_t>(v - (v >> 5));
    }
    // After the swap, the new heights are current and the ones just used become old; rows 0 and
    // height − 1 are never written by Step.
    current_.swap(old_);
}

void Ripple::Picture(graphics::Canvas& canvas, int left, int bottom,
                     const uint16_t* picture) const {
    if (!picture || !canvas.Pixels()) return;
    const int w = width_;
    // Starting at row 1 and stopping at height − 2 keeps m − w and m + w inside the field.
    for (int d = 1; d <= height_ - 2; ++d) {
        const int y = canvas.OriginY() + bottom - d + 1;
        if (y < 0 || y >= canvas.Height()) continue;
        for (int c = 0; c < w; ++c) {
            const int m = d * w + c;
            // The source is shifted by the slope of the water. Flat water reads the pixel at (c,
            // d) itself; with 5 below and 2 above, row d reads row d + 3.
            const int sy = d + current_[m - w] - current_[m + w];
            const int sx = c + current_[m - 1] - current_[m + 1];
            if (sy < 0 || sy >= height_ || sx < 0 || sx >= w) continue;
            const int x = canvas.OriginX() + left + c;
            if (x < 0 || x >= canvas.Width()) continue;
            *canvas.PixelAddress(x, y) = picture[static_cast<size_t>(sy) * w + sx];
        }
    }
}

// ---------------------------------------------------------------- screen

StaffScreen::StaffScreen() = default;
StaffScreen::~StaffScreen() = default;

void StaffScreen::Open(MainWindow* window) {
    Screen::Open(window);
    SetRect(0, 0, 640, 480);
    held_ = false;
    media::MusicPlayer::Get().SetPlaylist(GetGameSettings().logoPlaylist.c_str());
    library_ = gui::SharedLibrary(kLibraryName);
    photo0_ = library_ ? library_->IndexOf("IDG_PHOTO0") : -1;
    photoCount_ = 0;
    int photoWidth = 0, photoHeight = 0;
    // The frame's size comes from IDG_PHOTO0 alone. The others are counted while IDG_PHOTO1,
    // IDG_PHOTO2 and so on exist and load, stopping at the first gap; DrawTransition reaches them
    // as photo0_ + currentPhoto_.
    if (photo0_ >= 0 && library_->LoadImage(photo0_)) {
        const graphics::ImageRecord* record = library_->Record(photo0_);
        photoWidth = record->width;
        photoHeight = record->height;
        photoCount_ = 1;
        while (true) {
            std::string name = "IDG_PHOTO" + std::to_string(photoCount_);
            int index = library_->IndexOf(name);
            if (index < 0 || !library_->LoadImage(index)) break;
            ++photoCount_;
        }
    }
    photoLeft_ = kPhotoLeft;
    photoTop_ = kPhotoTop;
    // Without a first picture the frame has zero size, which RandomDrop and DropAtCursor both
    // treat as no picture.
    photoRight_ = photoLeft_ + photoWidth;
    photoBottom_ = photoTop_ + photoHeight;
    currentPhoto_ = 0;
    // Without a window there is no water canvas, and DrawBackground shows only the background.
    if (window) water_ = window->CreateCompatibleCanvas(kWaterWidth, kWaterHeight);
    if (water_ && photoCount_ > 0) {
        water_->ResetClip();
        library_->Draw(*water_, 0, 0, photo0_, 0);
    }
    ripple_ = std::make_unique<Ripple>(kWaterWidth, kWaterHeight);
    // The water is already moving when the screen shows.
    for (int i = 0; i < 80; ++i) {
        RandomDrop(125);
        ripple_->Step();
    }
    StartFadeIn(1);
}

void StaffScreen::OnClose() {
    media::MusicPlayer::Get().Stop();
    // Only the images and the water canvas are released; ripple_ stays.
    if (library_) library_->UnloadAll();
    water_.reset();
}

// A drop at a random point of the picture; none without a picture.
void StaffScreen::RandomDrop(int strength) {
    const int w = photoRight_ - photoLeft_, h = photoBottom_ - photoTop_;
    if (w <= 0 || h <= 0) return;
    // x and y are field coordinates counting from the bottom; Ripple::Drop discards points near an
    // edge, so not every call leaves a dent.
    int x = Random() % w;
    int y = Random() % h;
    ripple_->Drop(x, y, 3, strength);
}

void StaffScreen::DropAtCursor(int x, int y) {
    // The top bound is strict because field rows count from the bottom. With top 38 and a 160-row
    // picture, bottom is 198: a cursor at y = 100 dents row 98, while y = 38 would give row 160,
    // past the field.
    if (x >= photoLeft_ && x < photoRight_ && y > photoTop_ && y < photoBottom_) {
        ripple_->Drop(x - photoLeft_, photoBottom_ - y, 3, 128);
    }
}

void StaffScreen::OnUpdate() {
    if (!ripple_) return;
    if (held_) {
        int x = 0, y = 0;
        GetCursorPos(&x, &y);
        DropAtCursor(x, y);
    }
    --dropTimer_;
    // The next picture is chosen at phase 198, phases 201 to 229 draw it coming in, and the
    // following round starts with it in place.
    frameCounter_ = (frameCounter_ + 1) % kCycle;
    const int phase = frameCounter_;
    if (phase > 200) DrawTransition(phase);
    // With a single picture nothing new is chosen, but the transition still redraws that picture
    // each round.
    if (phase == kNextPhotoPhase && photoCount_ >= 2) {
        currentPhoto_ = (currentPhoto_ + 1) % photoCount_;
        // One of seven transition types, with 2 to 4 drops along the leading edge.
        transition_ = Random() % 7;
        edgeDrops_ = 2 + Random() % 3;
    }
    if (dropTimer_ <= 0) {
        RandomDrop(35);
        dropTimer_ = 10 + Random() % 20;
    }
    // The water steps once per frame, after all of this frame's drops.
    ripple_->Step();
}

// The new picture comes in over the old one: sliding from one side with drops along its leading
// edge (types 0 to 3), or blending in (types 4 to 6).
void StaffScreen::DrawTransition(int phase) {
    if (!water_ || photoCount_ == 0) return;
    graphics::Canvas& canvas = *water_;
    canvas.ResetClip();
    const int photo = photo0_ + currentPhoto_;
    const int n = edgeDrops_;
    auto edgeDrop = [&](int x, int y) { ripple_->Drop(x, y, 3, 20 + Random() % 15); };
    switch (transition_) {
        case 0: {
            // Slides in from the left. Phase 201 gives 5 × 40 / 29 − 200 = −194 and phase 229
            // gives 145 × 40 / 29 − 200 = 0. Drops fall on the right edge, x + 200, at heights (k
            // + 1) × 160 / (n + 1): 40, 80 and 120 for n = 3.
            const int x = (5 * phase - 1000) * 40 / 29 - 200;
            library_->Draw(canvas, x, 0, photo, 0);
            for (int k = 0; k < n; ++k) edgeDrop(x + 200, (k * 160 + 160) / (n + 1));
            break;
        }
        case 1: {
            // Slides in from the right: x runs from 194 down to 0, and the drops follow the
            // picture's left edge.
            const int x = (1000 - 5 * phase) * 40 / 29 + 200;
            library_->Draw(canvas, x, 0, photo, 0);
            for (int k = 0; k < n; ++k) edgeDrop(x, (k * 160 + 160) / (n + 1));
            break;
        }
        case 2: {
            // Slides in from above with y from −155 to 0; the picture's bottom edge is field row
            // −y, since field rows count from the bottom.
            const int y = (5 * phase - 1000) * 32 / 29 - 160;
            library_->Draw(canvas, 0, y, photo, 0);
            for (int k = 0; k < n; ++k) edgeDrop((k * 200 + 200) / (n + 1), -y);
            break;
        }
        case 3: {
            // Slides in from below with y from 155 to 0; the picture's top edge lies at field row
            // 160 − y.
            const int y = (1000 - 5 * phase) * 32 / 29 + 160;
            library_->Draw(canvas, 0, y, photo, 0);
            for (int k = 0; k < n; ++k) edgeDrop((k * 200 + 200) / (n + 1), 160 - y);
            break;
        }
        default:
            // Drawn on even phases only, with alpha phase − 200 (2 to 28), each pass laid over
            // what the previous passes left.
            if (phase % 2 == 0) library_->DrawAlpha(canvas, 0, 0, photo, 0, phase - 200);
            break;
    }
}

void StaffScreen::DrawBackground(graphics::Canvas& canvas, int, int) {
    // Image 0 of the library is drawn at the screen origin first, under the frame.
    if (library_) library_->Draw(canvas, 0, 0, 0, 0);
    if (!ripple_ || !water_ || photoCount_ == 0) return;
    // The still picture first: where a wave bends the light from outside the picture, the water
    // shows the picture itself rather than the dark frame behind it.
    canvas.Blit(photoLeft_, photoTop_, water_->Pixels(), kWaterWidth, kWaterHeight);
    ripple_->Picture(canvas, photoLeft_, photoBottom_, water_->Pixels());
}

bool StaffScreen::OnLButtonDown(uint32_t flags, int x, int y) {
    bool taken = Screen::OnLButtonDown(flags, x, y);
    held_ = true;
    // The press is made relative to the screen's X() and Y() before the drop; held_ keeps OnUpdate
    // dropping at the cursor until release.
    if (ripple_) DropAtCursor(x - X(), y - Y());
    return taken;
}

bool StaffScreen::OnLButtonUp(uint32_t flags, int x, int y) {
    held_ = false;
    return Screen::OnLButtonUp(flags, x, y);
}

bool StaffScreen::OnRButtonDown(uint32_t flags, int x, int y) {
    // The next picture comes two frames later.
    frameCounter_ = kNextPhotoPhase - 2;
    return Screen::OnRButtonDown(flags, x, y);
}

void StaffScreen::OnKeyPress(int key, int, uint32_t) {
    // Escape does not close the screen directly: it posts a button event carrying the title bar's
    // close id, which OnEvent then handles.
    if (key == platform::kKeyEscape) PostEvent(kEventButton, gui::kTitleBarClose, 0);
}

void StaffScreen::OnEvent(EventType type, int value, intptr_t) {
    // Back to the main menu that showed it.
    if (type == 1 && value == 16) Close(0);
}

}  // namespace velmora
