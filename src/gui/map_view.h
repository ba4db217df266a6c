// A window onto an interface map that is larger than the window: it glides to where it is told to
// scroll, draws the background (picture, tiles or fill colour), the map's animated pictures and the
// sprites its user adds for the frame, sorted by depth, and may carry a flock of eagles.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/interface_map.h"

namespace velmora::graphics {
class Canvas;
class ImageLibrary;
}  // namespace velmora::graphics

namespace velmora {

// Something drawn over the map that follows the view (the eagles).
class MapOverlay {
  public:
    virtual ~MapOverlay() = default;
    virtual void Update() = 0;
    virtual void Draw(graphics::Canvas& canvas, int viewX, int viewY) = 0;
};

class MapView : public InterfaceMap {
  public:
    static constexpr int kMaxSprites = 800;
    static constexpr int kHoverTable = 50;
    static constexpr int kPressedTable = 55;

    struct Sprite {
        int mode = 0;
        int parameter = 0;
        int layer = 0;
        int left = 0, top = 0;  // on the map, after the hot spot
        int width = 0, height = 0;
        int rowBytes = 0;
        const uint16_t* pixels = nullptr;  // rows bottom-up
        uint16_t colourKey = 0;
        int placeX = 0, placeY = 0;  // before the hot spot: the depth order uses these
    };

    MapView();
    ~MapView() override;

    virtual void DrawBackground(graphics::Canvas& canvas);
    virtual void DrawForeground(graphics::Canvas& canvas);
    // True when the canvas point lies strictly inside the window.
    virtual bool InView(int x, int y) const;
    virtual void Update();
    virtual void DrawMeshCell(graphics::Canvas& canvas, int left, int top, int right, int bottom,
                              int code);
    virtual void DrawTiles(graphics::Canvas& canvas, int x, int y, int width, int height);
    // Starts the eagles of the map's "AddEagle" after every load.
    void OnLoaded() override;

    void SetWindow(int left, int top, int right, int bottom);
    void ScrollTo(int x, int y);
    void ScrollBy(int dx, int dy);
    void CentreOn(int x, int y);
    void JumpTo(int x, int y);
    void GetView(int* x, int* y) const {
        *x = viewX_;
        *y = viewY_;
    }
    void GetTarget(int* x, int* y) const {
        *x = targetX_;
        *y = targetY_;
    }
    void GetWindowSize(int* width, int* height) const {
        *width = windowWidth_;
        *height = windowHeight_;
    }
    int WindowX() const { return windowX_; }
    int WindowY() const { return windowY_; }

    // Adds a picture for this frame only, placed at map point (x, y) with its hot spot. Ignored
    // when 800 are collected or when the picture lies wholly outside the view.
    bool AddSpritePixels(int mode, int parameter, int layer, int x, int y, int hotX, int hotY,
                         int width, int height, int rowBytes, const uint16_t* pixels,
                         uint16_t colourKey);
    // The same for a frame of an image-library picture (loaded now if it is not yet). Ignored also
    // for an invalid index or frame.
    bool AddSprite(int mode, int parameter, int layer, int x, int y,
                   graphics::ImageLibrary* library, int index, int frame);
    int SpriteCount() const { return spriteCount_; }
    const Sprite& SpriteAt(int i) const { return sprites_[i]; }
    // The order in which the sprites of the last frame were drawn.
    const std::vector<int>& DrawOrder() const { return order_; }

    void SetEagles(std::unique_ptr<MapOverlay> eagles) { eagles_ = std::move(eagles); }
    MapOverlay* Eagles() const { return eagles_.get(); }

    bool drawMesh = true;
    bool collectAnimations = true;
    bool drawBackground = true;

  private:
    void Clamp(int* x, int* y) const;
    void DrawSprite(graphics::Canvas& canvas, const Sprite& sprite);

    int spriteCount_ = 0;
    int cullLeft_ = 0, cullTop_ = 0, cullRight_ = 0, cullBottom_ = 0;
    int viewX_ = 0, targetX_ = 0, viewY_ = 0, targetY_ = 0;
    int windowX_ = 0, windowY_ = 0, windowWidth_ = 0, windowHeight_ = 0;
    std::vector<Sprite> sprites_;
    std::vector<int> order_;
    std::unique_ptr<MapOverlay> eagles_;
};

}  // namespace velmora
