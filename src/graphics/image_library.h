// Image libraries (".GLB" files, GLIB 3.00): every picture of the game. A library reads the
// directory of its file when it is constructed; the pixels of an image are read (and decoded, for
// JPEG storage) the first time the image is drawn and stay in memory until it is unloaded. Images
// are addressed by index or by exact name; each has one or more frames of equal size, a hot spot
// and a colour key. Loaded pixels are registered with the pixel buffer registry, so they are always
// in the display's format; in memory every frame is stored bottom-up like the canvas.
//
// Finding and drawing a picture:
//
//   ImageLibrary* lib = UseLibrary("NNel2Public.GLB");       // constructed on first use
//   lib->DrawKeyedByName(canvas, x, y, "IDG_BTNOK", frame);  // (x, y) is the hot spot
//   ImageLibrary* any = FindLibrary("sgbk.glb");             // only looks, any letter case
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/pixel_format.h"

namespace velmora {
class ByteSource;
}

namespace velmora::graphics {

class Canvas;

static_assert(std::endian::native == std::endian::little, "the file records are little-endian");

inline constexpr int kGlibHeaderSize = 196;
inline constexpr int kImageRecordSize = 188;
// Image counts must stay below this; it is also the number of index slots.
inline constexpr int kMaxImages = 500;
// The largest picture a library may hold: frames of at most this many pixels a side, and at most
// this many frames (the game's longest animations have a few dozen). A record beyond them is
// refused when the directory is read.
inline constexpr int kMaxImageSide = 16384;
inline constexpr int kMaxFrames = 4096;
inline constexpr int kMaxLibraries = 80;
inline constexpr int kMaxLibraryFileName = 179;
inline constexpr int kTileSide = 8;
inline constexpr int kTileBytes = kTileSide * kTileSide * 2;

inline constexpr char kGlibMagic[] = "GLIB 3.00 Graphic Lib File 1998 Zo.";
inline constexpr char kGlibOldMagic[] = "GLIB 2.00 Graphic Lib File 1997 Zo.";
inline constexpr int32_t kEntryEmpty = 1;
inline constexpr int32_t kEntryImage = 888;
inline constexpr int32_t kDataNone = 2;
inline constexpr int32_t kDataPresent = 8888;
inline constexpr uint8_t kStorageRaw = 0;
inline constexpr uint8_t kStorageTiled = 3;
inline constexpr uint8_t kStorageJpeg = 4;

// The file header, byte for byte.
struct GlibHeader {
    char magic[36];
    uint8_t unused36[16];
    int32_t version;  // not read; 100 in new files
    int32_t imageCount;
    uint8_t unused60[120];
    int32_t tilePoolPresent;  // > 0: a tile pool follows the header
    int32_t tilePoolSize;     // bytes
    uint8_t runtime[8];
};
static_assert(sizeof(GlibHeader) == kGlibHeaderSize);
static_assert(offsetof(GlibHeader, imageCount) == 56);
static_assert(offsetof(GlibHeader, tilePoolPresent) == 180);

// One image record, byte for byte. After reading, the name is always zero-terminated and bit 15 of
// the colour key is clear; while the image is loaded the key is in the display's format.
struct ImageRecord {
    uint8_t unused0[32];
    char name[112];
    int32_t width;
    int32_t height;
    int32_t framesFirst;
    int32_t framesSecond;
    int32_t unused160;
    uint32_t pixelPointer;  // run-time only, 0 in files
    int32_t hotX;
    int32_t hotY;
    int32_t frameSize;  // run-time: width * height * 2
    int32_t dataSize;   // stored bytes in the file
    uint8_t kind;       // 0..2 raw, 3 tiled, 4 and up JPEG
    uint8_t unused185;
    uint16_t colourKey;

    // The two factors come from the file: the product is taken in 64 bits and kept within int
    // (the directory reader refuses records with more than kMaxFrames).
    int Frames() const {
        const int64_t n = int64_t{framesFirst} * framesSecond;
        return n < 0 ? 0 : static_cast<int>(std::min<int64_t>(n, INT32_MAX));
    }
    bool Tiled() const { return kind == kStorageTiled; }
};
static_assert(sizeof(ImageRecord) == kImageRecordSize);
static_assert(offsetof(ImageRecord, name) == 32);
static_assert(offsetof(ImageRecord, width) == 144);
static_assert(offsetof(ImageRecord, hotX) == 168);
static_assert(offsetof(ImageRecord, dataSize) == 180);
static_assert(offsetof(ImageRecord, kind) == 184);
static_assert(offsetof(ImageRecord, colourKey) == 186);

class ImageLibrary {
  public:
    // The game's libraries: the file is looked up in the graphics folders. A missing file or a bad
    // directory is a fatal error ("GLib:%s Not find!", "GLib:%s Load err!"); after an earlier fatal
    // error nothing is read. The library joins the process-wide list either way.
    explicit ImageLibrary(const std::string& fileName);
    // A library held in memory (tools, tests, embedded pictures): same layout, no fatal error;
    // Ok() and Error() tell how reading went.
    ImageLibrary(const std::string& fileName, std::vector<uint8_t> bytes);
    ~ImageLibrary();
    ImageLibrary(const ImageLibrary&) = delete;
    ImageLibrary& operator=(const ImageLibrary&) = delete;

    const std::string& FileName() const { return fileName_; }
    const GlibHeader& Header() const { return header_; }
    bool Ok() const { return ok_; }
    // Why the directory or the last image load failed; empty when nothing did.
    const std::string& Error() const { return error_; }

    // Entries read successfully (indices 0 .. count - 1; some may be empty).
    int ImageCount() const { return imageCount_; }
    int64_t TotalPixelBytes() const { return totalPixelBytes_; }
    int TileCount() const { return static_cast<int>(tilePool_.size() * 2 / kTileBytes); }

    int IndexOf(const std::string& name) const;
    const ImageRecord* Find(const std::string& name) const;
    // The record of an index, null for an empty index or one out of range.
    const ImageRecord* Record(int index) const;
    bool HasData(int index) const;
    int64_t DataOffset(int index) const;
    bool IsLoaded(int index) const;
    bool GetHotSpot(int index, int* x, int* y) const;

    // Reads the image's pixels if they are not in memory. False (with a message box and Error())
    // when they cannot be read; the next call tries again.
    bool LoadImage(int index);
    void UnloadImage(int index);
    void UnloadAll();
    // Loaded pixels of one frame, rows bottom-up, in the display's format; null when not loaded,
    // for tiled images and frames out of range.
    const Pixel* FramePixels(int index, int frame) const;

    // Pixel (x, y) of a frame relative to the hot spot (tiled images: from the top-left corner);
    // the colour key outside the picture.
    Pixel GetImagePixel(int index, int frame, int x, int y);

    // Drawing: (x, y) is where the hot spot goes. Nothing for an index or frame out of range.
    void Draw(Canvas& canvas, int x, int y, int index, int frame);
    void DrawByName(Canvas& canvas, int x, int y, const std::string& name, int frame);
    void DrawKeyed(Canvas& canvas, int x, int y, int index, int frame);
    void DrawKeyedByName(Canvas& canvas, int x, int y, const std::string& name, int frame);
    void DrawShaded(Canvas& canvas, int x, int y, int index, int frame);
    void DrawRemapped(Canvas& canvas, int tableSlot, int x, int y, int index, int frame);
    void DrawScaled(Canvas& canvas, int x, int y, int index, int frame, int step);
    void DrawAlpha(Canvas& canvas, int x, int y, int index, int frame, int level);
    void DrawContrast(Canvas& canvas, int x, int y, int index, int frame);
    void DrawAdditive(Canvas& canvas, int x, int y, int index, int frame);
    // Covers the clip rectangle with the frame, drawn opaquely from its top-left corner.
    void FillClip(Canvas& canvas, int index, int frame);

    // Each frame of exactly 32,768 pixels becomes colour table firstSlot + i; the image is
    // unloaded afterwards. False (nothing changed) when the image does not load, its frames have
    // another size or the slots would go past the last one.
    bool LoadColourTables(int index, int firstSlot);
    bool LoadColourTablesByName(const std::string& name, int firstSlot);

  private:
    struct ImageState {
        bool loaded = false;
        int64_t pixelBytes = 0;
        int64_t dataOffset = 0;
        std::unique_ptr<Pixel[]> pixels;
        std::vector<int32_t> tiles;  // tiled images: the tile table
    };
    enum class Mode { kOpaque, kKeyed, kShaded, kRemapped, kContrast };

    bool ReadDirectory(ByteSource& in);
    bool ReadImageData(int index, ByteSource& in);
    bool Fail(const std::string& message);
    void Message(const std::string& message);
    // Checks index, record and frame and loads the image; the record, or null.
    ImageRecord* Prepare(int index, int frame);
    void DrawFrame(Canvas& canvas, int x, int y, int index, int frame, Mode mode, int slot);
    void DrawTiles(Canvas& canvas, int left, int top, int index, Mode mode, int slot);
    const Pixel* Tile(int number) const;

    std::string fileName_;
    std::string openedName_;  // the file read: fileName_ or its English copy
    GlibHeader header_{};
    bool ok_ = false;
    std::string error_;
    int imageCount_ = 0;
    std::vector<Pixel> tilePool_;  // in the display's format while registered
    std::array<std::unique_ptr<ImageRecord>, kMaxImages> records_;
    std::array<ImageState, kMaxImages> states_;
    int64_t totalPixelBytes_ = 0;
    std::shared_ptr<const std::vector<uint8_t>> memory_;  // memory libraries
};

// The first library in the process-wide list whose file name without directory (after the last
// "\" or "/") equals fileName in any letter case; null if none.
ImageLibrary* FindLibrary(const std::string& fileName);
// Every constructed library, in construction order.
const std::vector<ImageLibrary*>& Libraries();

// Called with every library that is being destroyed, before it goes (the mark-up text forgets it
// as its current library). One hook for the process; null for none.
void SetLibraryDestroyedHook(void (*hook)(const ImageLibrary* library));

// The program's libraries: the one already constructed under this name, or a new one constructed
// now and kept until FreeProgramLibraries. Call only once the platform and data paths exist.
ImageLibrary* UseLibrary(const std::string& fileName);
void FreeProgramLibraries();

// The shared interface library and its colour tables ("IDG_COLORTABLIGHT" from slot 50,
// "IDG_COLORTABDRAK" from 55, "IDG_COLORTABGRAY" from 60), each loaded while its first slot is
// empty.
// Messages about pictures that fail to load go to the hook the program installs (it shows them in a
// box), or to standard error without one. They can be turned off by tools and fuzzing, which
// report Error() themselves.
void ShowImageMessages(bool show);
void SetImageMessageHook(void (*hook)(const std::string& fileName, const std::string& message));

inline constexpr char kPublicLibrary[] = "NNel2Public.GLB";
void LoadSharedColourTables();

// --- Writing libraries (tools and tests).

// One index of a library to write. Pixels are 5-5-5, every frame top row first, the frames one
// below the other (width x height * frames). Storage: kStorageRaw, kStorageTiled (one frame, sides
// multiples of 8; the tiles go to the library's shared pool) or kStorageJpeg (all frames in one
// stream of the given quality).
struct GlbImage {
    bool empty = false;   // an empty index
    bool noData = false;  // a record without pixels
    std::string name;     // GBK, at most 111 bytes
    int width = 0;
    int height = 0;
    int framesFirst = 1;
    int framesSecond = 1;
    int hotX = 0;
    int hotY = 0;
    Pixel colourKey = 0;
    uint8_t kind = kStorageRaw;
    int jpegQuality = 90;
    std::vector<Pixel> pixels;
    // Stored bytes used as they are (a JPEG made elsewhere, for instance) instead of encoding
    // pixels.
    std::vector<uint8_t> storedData;
};

// Writes a whole library; false with a reason for a picture that does not fit its record.
bool WriteGlb(const std::vector<GlbImage>& images, std::vector<uint8_t>* out,
              std::string* error = nullptr, int version = 100);

}  // namespace velmora::graphics
