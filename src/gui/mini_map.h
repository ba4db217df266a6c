// The mini-map: a small picture of a whole map with a white box over the part that a linked map
// view shows. Pressing and dragging on it scrolls the view (the box follows the cursor, kept
// inside the picture); a right click reports the map position under it to the owner Screen as
// event (17, id, (mapX << 16) | mapY). Whatever else the owner wants on the small picture (towns,
// corps) it draws through a callback whose drawing origin is the picture's top-left corner.
#pragma once

#include <cstdint>
#include <functional>

#include "shell/widget.h"

namespace velmora::graphics {
class ImageLibrary;
}

namespace velmora {

class MapView;

// A picture in the current pixel format, rows bottom-up, pitch = width.
struct MiniMapPicture {
    const uint16_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

class MiniMap : public Widget {
  public:
    static constexpr EventType kKind = kEventMiniMap;
    static constexpr int kDefaultScale = 8;
    using DrawCallback = std::function<void(graphics::Canvas& canvas, int scaleX, int scaleY)>;

    // Places the widget on the owner Screen (kind 17) and centres the picture in it. A picture
    // without pixels or size draws nothing and keeps the default scale.
    MiniMap(Screen* owner, int x, int y, int width, int height, int id,
            const MiniMapPicture& picture);

    // The picture is frame 0 of an image-library picture (made resident now); an index below 0 or
    // a picture that cannot be loaded draws nothing.
    MiniMap(Screen* owner, int x, int y, int width, int height, int id,
            graphics::ImageLibrary* library, int imageIndex);

    // Takes the view's map size and window size: map pixels per picture pixel (at least 1) and
    // the size of the view box on the picture. The view must outlive the mini-map.
    void LinkView(MapView* view);
    void SetDrawCallback(DrawCallback callback) { drawCallback_ = std::move(callback); }

    void Draw(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void Update() override;
    void OnLButtonDown(uint32_t flags, int x, int y) override;
    void OnLButtonUp(uint32_t flags, int x, int y) override;
    void OnRButtonUp(uint32_t flags, int x, int y) override;

    // The top-left corner of a view centred on the Screen point (x, y), kept inside the map.
    void MapPosition(int x, int y, int* mapX, int* mapY) const;

    bool Dragging() const { return dragging_; }
    int ScaleX() const { return scaleX_; }
    int ScaleY() const { return scaleY_; }
    int BoxWidth() const { return boxWidth_; }
    int BoxHeight() const { return boxHeight_; }
    int OffsetX() const { return offsetX_; }
    int OffsetY() const { return offsetY_; }

  private:
    MiniMapPicture picture_;
    bool dragging_ = false;
    MapView* view_ = nullptr;
    int mapWidth_ = 0, mapHeight_ = 0;
    int offsetX_ = 0, offsetY_ = 0;
    int boxWidth_ = 0, boxHeight_ = 0;
    int scaleX_ = kDefaultScale, scaleY_ = kDefaultScale;
    DrawCallback drawCallback_;
};

}  // namespace velmora
