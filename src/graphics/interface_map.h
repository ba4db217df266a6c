// Interface maps (".map" files): one picture-based scene with a background (one large picture, a
// grid of tiles, or a plain colour), sub-images, placed and possibly animated sub-images
// (sub-animations) that may carry an argument text, a coarse mesh of byte codes, named rectangles
// and an explanation text. Menus, the strategic map and the war maps are made of them.
//
// Pixels are 5-5-5 in the file, rows bottom-up. After loading they are held in the display's
// format and registered so that a later change of format converts them again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/byte_io.h"

namespace velmora {

// Tile page record, 108 bytes in the file.
struct MapTilePage {
    int32_t reserved0 = 0;
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    int32_t rowBytes = 0;
    int32_t tileCount = 0;
    int32_t dataSize = 0;
    uint32_t pixelPointer = 0;  // meaningless in the file
    uint8_t rest[80] = {};
};
static_assert(sizeof(MapTilePage) == 108);
static_assert(offsetof(MapTilePage, tileWidth) == 4 && offsetof(MapTilePage, dataSize) == 20);

// Tile grid record, 32 bytes.
struct MapTileGrid {
    int32_t reserved0 = 0;
    int32_t reserved1 = 0;
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t idSize = 0;
    uint32_t idPointer = 0;
};
static_assert(sizeof(MapTileGrid) == 32);
static_assert(offsetof(MapTileGrid, cellWidth) == 8 && offsetof(MapTileGrid, idSize) == 24);

// Sub-image record, 384 bytes.
struct MapSubImage {
    uint32_t pixelPointer = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    int32_t frames = 0;
    int32_t hotX = 0;
    int32_t hotY = 0;
    uint16_t colourKey = 0;
    uint8_t rest[354] = {};
};
static_assert(sizeof(MapSubImage) == 384);
static_assert(offsetof(MapSubImage, frames) == 16 && offsetof(MapSubImage, colourKey) == 28);

// Sub-animation record, 72 bytes.
struct MapSubAnimation {
    int32_t image = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t mode = 0;
    int32_t layer = 0;  // 0 = top; a higher layer is drawn below
    int32_t animated = 0;
    int32_t frame = 0;
    int32_t tick = 0;
    int32_t ticksPerFrame = 0;
    int32_t parameter = 0;
    int32_t hitLeft = 0;
    int32_t hitTop = 0;
    int32_t reserved48 = 0;
    int32_t reserved52 = 0;
    int32_t frameCount = 0;
    int32_t buttonState = 0;  // 0 normal, 3 hovered, 4 pressed
    int32_t argLength = 0;
    uint32_t argPointer = 0;
};
static_assert(sizeof(MapSubAnimation) == 72);
static_assert(offsetof(MapSubAnimation, hitLeft) == 40 &&
              offsetof(MapSubAnimation, frameCount) == 56 &&
              offsetof(MapSubAnimation, argLength) == 64);

// Sub-rectangle record, 24 bytes (every version but 3).
struct MapSubRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t textPointer = 0;
    int32_t textLength = 0;  // with its terminating zero
};
static_assert(sizeof(MapSubRect) == 24);

// Sub-rectangle of version-3 files: the use text inside the record.
struct MapSubRectV3 {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    char use[2048] = {};
};
static_assert(sizeof(MapSubRectV3) == 2064);

inline constexpr int kMapBlockKindBytes = 208;

class InterfaceMap {
  public:
    struct TilePage {
        MapTilePage record;
        std::vector<uint16_t> pixels;
    };
    struct SubImage {
        MapSubImage record;
        std::vector<uint16_t> pixels;  // frames one after the other, rows bottom-up
        // The picture of frame f, or null when the frame does not exist.
        const uint16_t* Frame(int f) const;
    };
    struct SubAnimation {
        MapSubAnimation record;
        std::string argument;  // GBK, without its terminating zero
    };
    struct SubRect {
        MapSubRect record;
        std::string text;
    };
    // How the writer stores a pixel buffer.
    enum class Storage { kRaw, kLzw, kJpeg };

    InterfaceMap();
    InterfaceMap(const InterfaceMap&) = delete;
    InterfaceMap& operator=(const InterfaceMap&) = delete;
    virtual ~InterfaceMap();

    virtual void OnLoaded() {}
    virtual void AdvanceAnimations();
    // Frees every buffer and empties every table.
    virtual void Clear();

    // Finds the file through the data-file lookup (Graphics folder) and reads it. A file that is
    // not found is a fatal error ("Bk %s not find!") and false. A damaged file stops the reading
    // where it is damaged: the map keeps what was read and the result is false. Sub-animations
    // whose picture does not exist are left out; their frame numbers are kept within the picture.
    bool Load(const std::string& name, std::function<void(int64_t, int64_t)> progress = {});
    // Reads from any source (see Load); *complete tells whether every field was there.
    bool LoadFrom(ByteSource& in, bool* complete = nullptr);
    // Writes the map with 5-5-5 pixels (tools only: the map must not have been converted).
    bool Write(ByteSink& out, Storage pixels = Storage::kRaw, int jpegQuality = 85) const;

    // --- queries
    bool GetMesh(int* cellWidth, int* cellHeight, int* columns, int* rows) const;
    uint8_t GetMeshCode(int column, int row) const;
    // The first rectangle whose use text begins with "POS:" + name; -1 (and 0, 0) when none.
    int FindPos(const std::string& name, int* x, int* y) const;
    bool HitSubAnimation(int index, int x, int y) const;
    // The last sub-animation with an argument text whose picture is hit at (x, y), or -1.
    int FindSubAnimationAt(int x, int y) const;
    // The first sub-animation whose argument equals text, or -1.
    int FindSubAnimation(const std::string& text) const;

    // --- contents (public for the map view, the tools and the tests)
    int version = 100;
    int width = 0;
    int height = 0;
    int quality = 100;
    int fillRed = 128, fillGreen = 128, fillBlue = 128;
    std::string explanation;
    int bkImageNum = 0;
    int bkKind = 0, bkX = 0, bkY = 0, bkWidth = 0, bkHeight = 0, bkLineBytes = 0;
    std::vector<uint16_t> background;
    std::vector<TilePage> tilePages;
    MapTileGrid tileGrid;
    std::vector<uint32_t> tileIds;
    std::vector<std::vector<uint8_t>> blockKinds;
    std::vector<SubImage> subImages;
    std::vector<SubAnimation> subAnimations;
    int meshCellWidth = 0, meshCellHeight = 0, meshColumns = 0, meshRows = 0;
    std::vector<uint8_t> mesh;
    std::vector<SubRect> subRects;

    // The pixel of the background tile grid entry: page index in the high half, tile index in the
    // low half. Null when the entry does not name a tile.
    const uint16_t* TilePixels(uint32_t entry) const;

  private:
    bool ReadFields(ByteSource& in);
    void RegisterBuffers();
    void UnregisterBuffers();

    bool registered_ = false;
};

}  // namespace velmora
