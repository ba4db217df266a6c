// The staff screen: a slide show of the team's pictures from "sgLogo.glb" in a small frame over
// the background picture, seen through water. Drops fall at random, follow the player's held
// left button, and run along the edge of each new picture as it slides in.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "shell/screen.h"

namespace velmora::graphics {
class Canvas;
class ImageLibrary;
}  // namespace velmora::graphics

namespace velmora {

// Water over a picture: two fields of heights, the current one and the one before. Rows of the
// fields and of the picture count from the bottom, as pixels lie in a canvas's memory; cell
// (x, y) is element y * width + x.
class Ripple {
  public:
    Ripple(int width, int height);

    // A round dent of the given radius and strength at (x, y); nothing when it would reach past
    // an edge of the field.
    void Drop(int x, int y, int radius, int strength);
    // One step of the waves (16-bit arithmetic), then the fields change roles.
    void Step();
    // Draws the picture (width x height pixels, rows bottom-up) displaced by the waves: field row
    // d lands on canvas row bottom - d + 1, column c on left + c. Rows whose displaced source
    // falls outside the picture keep what the canvas had.
    void Picture(graphics::Canvas& canvas, int left, int bottom, const uint16_t* picture) const;
    void Clear();

    int Width() const { return width_; }
    int Height() const { return height_; }
    int16_t Current(int x, int y) const { return current_[static_cast<size_t>(y) * width_ + x]; }
    int16_t Old(int x, int y) const { return old_[static_cast<size_t>(y) * width_ + x]; }
    void SetCurrent(int x, int y, int16_t v) { current_[static_cast<size_t>(y) * width_ + x] = v; }
    void SetOld(int x, int y, int16_t v) { old_[static_cast<size_t>(y) * width_ + x] = v; }

  private:
    int width_, height_;
    std::vector<int16_t> current_;
    std::vector<int16_t> old_;
};

class StaffScreen : public Screen {
  public:
    static constexpr char kLibraryName[] = "sgLogo.glb";
    static constexpr int kPhotoLeft = 417;
    static constexpr int kPhotoTop = 38;
    static constexpr int kWaterWidth = 200;
    static constexpr int kWaterHeight = 160;
    // One round of the slide show, in frames; the next picture is chosen at kNextPhotoPhase and
    // slides in over the last 29 frames.
    static constexpr int kCycle = 230;
    static constexpr int kNextPhotoPhase = 198;

    StaffScreen();
    ~StaffScreen() override;

    const char* Name() const override { return "Staff"; }
    void Open(MainWindow* window) override;
    void OnClose() override;
    void OnUpdate() override;
    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    bool OnLButtonDown(uint32_t flags, int x, int y) override;
    bool OnLButtonUp(uint32_t flags, int x, int y) override;
    bool OnRButtonDown(uint32_t flags, int x, int y) override;
    void OnKeyPress(int key, int repeat, uint32_t flags) override;
    void OnEvent(EventType type, int value, intptr_t data) override;

    int PhotoCount() const { return photoCount_; }
    int CurrentPhoto() const { return currentPhoto_; }
    int FrameCounter() const { return frameCounter_; }
    int TransitionType() const { return transition_; }
    int EdgeDrops() const { return edgeDrops_; }
    int DropTimer() const { return dropTimer_; }
    const Ripple* Water() const { return ripple_.get(); }
    // The picture under the water (200 x 160).
    const graphics::Canvas* WaterPicture() const { return water_.get(); }
    // Chooses how the next picture comes in, in place of the random choice (for tests).
    void SetTransition(int type, int edgeDrops) {
        transition_ = type;
        edgeDrops_ = edgeDrops;
    }

  private:
    // A drop where the player holds the left button inside the picture.
    void DropAtCursor(int x, int y);
    void RandomDrop(int strength);
    void DrawTransition(int phase);

    graphics::ImageLibrary* library_ = nullptr;
    // The picture's frame on the screen.
    int photoLeft_ = kPhotoLeft, photoTop_ = kPhotoTop;
    int photoRight_ = kPhotoLeft, photoBottom_ = kPhotoTop;
    int photo0_ = -1;
    int photoCount_ = 0;
    int currentPhoto_ = 0;
    std::unique_ptr<graphics::Canvas> water_;
    std::unique_ptr<Ripple> ripple_;
    bool held_ = false;
    // Kept from one visit to the next.
    int frameCounter_ = 0;
    int dropTimer_ = 70;
    int transition_ = 0;
    int edgeDrops_ = 1;
};

}  // namespace velmora
