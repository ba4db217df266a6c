/*
 * Reads GLIB 3.00 picture libraries from a file or a byte buffer and draws their images onto a
 * Canvas. Construction reads only the directory: the header, an optional tile pool shared by tiled
 * images, and one record per entry with the offset of its data. Pixels load on first use from that
 * offset as raw 5-5-5 frames, a table of pool tile numbers or one JPEG stream. They are flipped to
 * bottom-up rows and registered so they follow the current pixel format, and every draw mode goes
 * through Prepare and then one Canvas blit. A process-wide registry lists open libraries and owns
 * those made by UseLibrary, and WriteGlb produces the layout the reader expects.
 */
#include "graphics/image_library.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <span>
#include <utility>

#include "data/byte_io.h"
#include "data/fatal.h"
#include "data/jpeg.h"
#include "data/paths.h"
#include "graphics/canvas.h"
#include "graphics/colour_table.h"

namespace velmora::graphics {

namespace {

// Byte totals are capped at this so they fit the int32 size fields of the file format.
constexpr int64_t kMaxInt32 = std::numeric_limits<int32_t>::max();

// What the program lends the libraries: who hears that one goes, who shows a message, and
// whether messages are shown at all.
struct LibraryHooks {
    void (*destroyed)(const ImageLibrary*) = nullptr;
    void (*message)(const std::string& fileName, const std::string& message) = nullptr;
    bool showMessages = true;
};

// The open image libraries, the ones the program keeps open, and the hooks the program lends
// them. Never destroyed: a library that lives until the process ends (one a test left open)
// still takes itself off the list while the statics are torn down; the program's own are freed
// by FreeProgramLibraries before it ends.
struct LibraryRegistry {
    // Pointers to every library constructed while fewer than kMaxLibraries were listed; each
    // removes itself on destruction.
    std::vector<ImageLibrary*> open;
    // Libraries owned here, made by UseLibrary and destroyed by FreeProgramLibraries.
    std::vector<std::unique_ptr<ImageLibrary>> program;
    LibraryHooks hooks;
};

LibraryRegistry& Registry() {
    static auto* registry = new LibraryRegistry();
    return *registry;
}

std::vector<ImageLibrary*>& LibraryList() {
    return Registry().open;
}

std::vector<std::unique_ptr<ImageLibrary>>& ProgramLibraries() {
    return Registry().program;
}

LibraryHooks& Hooks() {
    return Registry().hooks;
}

// Keeps what follows the last slash or backslash, so "a/b\c.glb" gives "c.glb"; a name with
// neither comes back whole.
std::string BaseName(const std::string& path) {
    size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Frame pixels as the file stores them (top row first) become bottom-up, or back.
void ReverseRows(Pixel* frame, int width, int height) {
    // Swaps rows from the outside in, so the middle row of an odd height stays put; applying it
    // twice restores the frame.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(frame + static_cast<size_t>(top) * width,
                         frame + static_cast<size_t>(top + 1) * width,
                         frame + static_cast<size_t>(bottom) * width);
    }
}

// The shade key: the 5-5-5 colour (128, 0, 128) in the current format.
Pixel ShadeKey(const Canvas& canvas) {
    return canvas.MakeColour(128, 0, 128);
}

}  // namespace

// --- construction and the directory

ImageLibrary::ImageLibrary(const std::string& fileName)
    : fileName_(fileName.substr(0, kMaxLibraryFileName)) {
    // A library beyond the cap still works, but FindLibrary and Libraries never see it.
    if (LibraryList().size() < static_cast<size_t>(kMaxLibraries)) LibraryList().push_back(this);
    // After an earlier fatal error the file is not opened at all and no directory is read.
    if (FatalAborted()) {
        error_ = "not read after an earlier fatal error";
        return;
    }
    DataFile file;
    // The name the file was found under is kept so LoadImage can reopen it later.
    if (!OpenPictureFile(fileName_, &file, &openedName_)) {
        error_ = "file not found";
        FatalError("GLib:%s Not find!", fileName_.c_str());
        return;
    }
    // Only the directory is read here; pixels stay in the file until LoadImage.
    ok_ = ReadDirectory(file);
    if (!ok_) FatalError("GLib:%s Load err!", fileName_.c_str());
}

ImageLibrary::ImageLibrary(const std::string& fileName, std::vector<uint8_t> bytes)
    : fileName_(fileName.substr(0, kMaxLibraryFileName)),
      memory_(std::make_shared<const std::vector<uint8_t>>(std::move(bytes))) {
    // A library read from memory keeps its bytes for later loads, checks no fatal state and raises
    // no FatalError.
    if (LibraryList().size() < static_cast<size_t>(kMaxLibraries)) LibraryList().push_back(this);
    ByteReader in(*memory_);
    ok_ = ReadDirectory(in);
}

void SetImageMessageHook(void (*hook)(const std::string& fileName, const std::string& message)) {
    Hooks().message = hook;
}

void SetLibraryDestroyedHook(void (*hook)(const ImageLibrary* library)) {
    Hooks().destroyed = hook;
}

ImageLibrary::~ImageLibrary() {
    // The hook runs while the library is still whole; UnloadAll then unregisters each image's
    // buffers before they are freed.
    if (Hooks().destroyed) Hooks().destroyed(this);
    UnloadAll();
    if (!tilePool_.empty()) UnregisterPixels(tilePool_.data());
    auto& list = LibraryList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Returns false so readers can end with return Fail(...); unlike Message it prints nothing.
bool ImageLibrary::Fail(const std::string& message) {
    error_ = message;
    return false;
}

void ImageLibrary::Message(const std::string& message) {
    error_ = message;
    // The error text is recorded even when messages are switched off.
    if (!Hooks().showMessages) return;
    if (Hooks().message) {
        Hooks().message(fileName_, message);
    } else {
        std::fprintf(stderr, "%s: %s\n", fileName_.c_str(), message.c_str());
    }
}

bool ImageLibrary::ReadDirectory(ByteSource& in) {
    // The header struct is filled by one raw read of its size.
    if (!in.ReadExact(&header_, sizeof(header_))) return Fail("file shorter than its header");
    // The magic is compared up to its zero byte.
    if (std::memcmp(header_.magic, kGlibMagic, sizeof(kGlibMagic)) != 0) {
        // Only the old magic gets a shown message; any other mismatch fails silently.
        if (std::memcmp(header_.magic, kGlibOldMagic, sizeof(kGlibOldMagic)) == 0) {
            Message("GLib Not surport old format!");
            return Fail("old GLIB 2.00 format");
        }
        return Fail("not a GLIB 3.00 file");
    }
    if (header_.tilePoolPresent > 0) {
        int64_t size = header_.tilePoolSize;
        // The size is in bytes and must fit in what is left; a size of 129, for example, reads 64
        // pixels and skips the odd byte.
        if (size < 0 || size > in.Remaining()) return Fail("tile pool size out of range");
        tilePool_.assign(static_cast<size_t>(size / 2), 0);
        if (!in.ReadExact(tilePool_.data(), tilePool_.size() * 2) || !in.Skip(size % 2)) {
            return Fail("tile pool cut short");
        }
        // A copy in the display's format, kept converted whenever the format changes.
        if (!tilePool_.empty()) RegisterPixels(tilePool_.data(), tilePool_.size() * 2, kFormat555);
    }
    const int count = header_.imageCount;
    if (count >= kMaxImages) return Fail("image count " + std::to_string(count) + " above 499");
    if (count <= 0) return true;

    for (int index = 0; index < count; ++index) {
        // imageCount_ follows the loop, so if an entry fails, lookups still see the entries before
        // it.
        imageCount_ = index;
        states_[index] = ImageState{};
        int32_t marker = 0;
        if (!in.ReadI32(&marker)) return Fail("entry " + std::to_string(index) + " cut short");
        // An empty entry gets no record.
        if (marker == kEntryEmpty) continue;
        if (marker != kEntryImage) {
            return Fail("entry " + std::to_string(index) + " has marker " + std::to_string(marker));
        }
        auto record = std::make_unique<ImageRecord>();
        if (!in.ReadExact(record.get(), sizeof(ImageRecord))) {
            Message("Read Data Err!");
            return Fail("record " + std::to_string(index) + " cut short");
        }
        // The name is forced to end in a zero byte, the key is cut to 15 bits, and whatever
        // pixelPointer the file held is discarded.
        record->name[sizeof(record->name) - 1] = 0;
        record->colourKey &= 0x7FFF;
        record->pixelPointer = 0;
        const std::string what = "image " + std::to_string(index) + " (" + record->name + ")";
        if (record->width < 0 || record->height < 0 || record->framesFirst < 0 ||
            record->framesSecond < 0) {
            return Fail(what + ": negative size or frame count");
        }
        if (record->width > kMaxImageSide || record->height > kMaxImageSide) {
            return Fail(what + ": size " + std::to_string(record->width) + " x " +
                        std::to_string(record->height) + " above " + std::to_string(kMaxImageSide) +
                        " a side");
        }
        // Multiplied in 64 bits so two large counts cannot overflow before the check.
        const int64_t frames = int64_t{record->framesFirst} * record->framesSecond;
        if (frames > kMaxFrames) {
            return Fail(what + ": frame count " + std::to_string(frames) + " above " +
                        std::to_string(kMaxFrames));
        }
        const int64_t frameBytes = int64_t{record->width} * record->height * 2;
        // For example, a 1000 x 1000 frame is 2,000,000 bytes, so 1,074 frames (2,148,000,000
        // bytes) would fail here.
        if (frames * frameBytes > kMaxInt32) return Fail(what + ": picture too large");
        int32_t dataMarker = 0;
        if (!in.ReadI32(&dataMarker)) return Fail(what + ": cut short");
        ImageState& state = states_[index];
        // The data starts right after the marker, past the header, so its offset is positive; that
        // offset later marks the image as loadable, and the skip moves on to the next entry.
        if (dataMarker == kDataPresent) {
            if (record->dataSize < 0 || record->dataSize > in.Remaining()) {
                return Fail(what + ": data size out of range");
            }
            record->frameSize = static_cast<int32_t>(frameBytes);
            // pixelBytes comes from the dimensions, not dataSize, because tiled and JPEG data are
            // stored in other sizes.
            state.pixelBytes = frames * frameBytes;
            state.dataOffset = in.Tell();
            in.Skip(record->dataSize);
            totalPixelBytes_ += state.pixelBytes;
        } else if (dataMarker != kDataNone) {
            Message("Data flag Err!");
            return Fail(what + ": data marker " + std::to_string(dataMarker));
        }
        // A record with kDataNone is stored too, but its offset stays 0, so LoadImage refuses it.
        records_[index] = std::move(record);
    }
    // The full count is set only once every entry has been read.
    imageCount_ = count;
    return true;
}

// --- looking up

int ImageLibrary::IndexOf(const std::string& name) const {
    // A linear, case-sensitive search that returns the first matching name and skips empty
    // entries; -1 when none matches.
    for (int i = 0; i < imageCount_; ++i) {
        if (records_[i] && name == records_[i]->name) return i;
    }
    return -1;
}

const ImageRecord* ImageLibrary::Find(const std::string& name) const {
    int index = IndexOf(name);
    return index < 0 ? nullptr : records_[index].get();
}

const ImageRecord* ImageLibrary::Record(int index) const {
    return index >= 0 && index < imageCount_ ? records_[index].get() : nullptr;
}

bool ImageLibrary::HasData(int index) const {
    return Record(index) && states_[index].dataOffset > 0;
}

int64_t ImageLibrary::DataOffset(int index) const {
    return Record(index) ? states_[index].dataOffset : 0;
}

bool ImageLibrary::IsLoaded(int index) const {
    return Record(index) && states_[index].loaded;
}

// On false, *x and *y are left as they were.
bool ImageLibrary::GetHotSpot(int index, int* x, int* y) const {
    const ImageRecord* record = Record(index);
    if (!record) return false;
    *x = record->hotX;
    *y = record->hotY;
    return true;
}

// --- loading

bool ImageLibrary::LoadImage(int index) {
    ImageRecord* record = index >= 0 && index < imageCount_ ? records_[index].get() : nullptr;
    if (!record) return false;
    ImageState& state = states_[index];
    // A loaded image is not read again until UnloadImage.
    if (state.loaded) return true;
    if (state.dataOffset <= 0) return false;  // a record without pixels
    if (memory_) {
        ByteReader in(*memory_);
        return ReadImageData(index, in);
    }
    // A file library reopens its file under openedName_ for every image it loads.
    DataFile file;
    if (!OpenDataFile(kDataGraphics, openedName_, &file, OpenMode::kRead)) {
        Message("Open GLib(" + fileName_ + ")Err!");
        return false;
    }
    return ReadImageData(index, file);
}

bool ImageLibrary::ReadImageData(int index, ByteSource& in) {
    ImageRecord& record = *records_[index];
    ImageState& state = states_[index];
    // The whole stored block must lie after the offset, whatever part of it is then read.
    if (!in.Seek(state.dataOffset) || record.dataSize > in.Remaining()) {
        Message("Read bit Data Err!");
        return false;
    }
    const size_t pixelCount = static_cast<size_t>(state.pixelBytes / 2);
    if (record.Tiled()) {
        // Only the tile table is read; every tile number must name a tile of the pool.
        const int64_t entries = int64_t{record.width / kTileSide} * (record.height / kTileSide);
        if (entries * 4 > record.dataSize) {
            Message("Read bit Data Err!");
            return false;
        }
        std::vector<int32_t> tiles(static_cast<size_t>(entries));
        if (!in.ReadExact(tiles.data(), tiles.size() * 4)) {
            Message("Read bit Data Err!");
            return false;
        }
        // Checking every number here lets Tile and DrawTiles index the pool without further tests.
        for (int32_t t : tiles) {
            if (t < 0 || t >= TileCount()) {
                Message("Read bit Data Err!");
                error_ = "tile number " + std::to_string(t) + " outside the tile pool";
                return false;
            }
        }
        state.tiles = std::move(tiles);
    } else if (record.kind < kStorageJpeg) {
        // Raw kinds hold the frames as plain 2-byte pixels, which must cover pixelBytes.
        if (state.pixelBytes > record.dataSize) {
            Message("Read bit Data Err!");
            return false;
        }
        // The nothrow form turns a failed allocation into a message instead of an exception.
        std::unique_ptr<Pixel[]> pixels(new (std::nothrow) Pixel[pixelCount]);
        if (!pixels) {
            Message("No ram to load data!");
            return false;
        }
        if (!in.ReadExact(pixels.get(), pixelCount * 2)) {
            Message("Read bit Data Err!");
            return false;
        }
        state.pixels = std::move(pixels);
    } else {
        std::vector<uint8_t> stored(static_cast<size_t>(record.dataSize));
        if (!in.ReadExact(stored.data(), stored.size())) {
            Message("Read jpeg bit Data Err!");
            return false;
        }
        std::vector<uint16_t> decoded;
        int width = 0, height = 0;
        std::string why;
        // A record 32 wide and 16 high with 4 frames needs a decoded picture of exactly 32 x 64.
        if (!DecodeJpeg555(stored, &decoded, &width, &height, &why)) {
            Message("Unzip Data Err!");
            error_ += ": " + why;
            return false;
        }
        // All frames one below the other: the stream must be exactly that size.
        if (int64_t{width} * height != static_cast<int64_t>(pixelCount) || width != record.width) {
            Message("Unzip Data Err!");
            error_ += ": the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                      ", the record wants " + std::to_string(record.width) + " x " +
                      std::to_string(int64_t{record.height} * record.Frames());
            return false;
        }
        std::unique_ptr<Pixel[]> pixels(new (std::nothrow) Pixel[pixelCount]);
        if (!pixels) {
            Message("No ram to load data!");
            return false;
        }
        std::copy(decoded.begin(), decoded.end(), pixels.get());
        state.pixels = std::move(pixels);
    }
    // Tiled images end here with tiles but no pixels, so only their key is registered.
    state.loaded = true;
    if (state.pixels) {
        const size_t framePixels = static_cast<size_t>(record.width) * record.height;
        // Frames are flipped one at a time; flipping the whole buffer would also reverse their
        // order.
        for (int f = 0; f < record.Frames(); ++f) {
            ReverseRows(state.pixels.get() + f * framePixels, record.width, record.height);
        }
        // Registered as 5-5-5, so the pixels follow the current format from now on.
        RegisterPixels(state.pixels.get(), pixelCount * 2, kFormat555);
    }
    // The key is registered as a one-pixel buffer so it is converted together with the pixels it
    // must match.
    RegisterPixels(&record.colourKey, 2, kFormat555);
    return true;
}

void ImageLibrary::UnloadImage(int index) {
    ImageRecord* record = index >= 0 && index < imageCount_ ? records_[index].get() : nullptr;
    // Nothing happens for an image that is not loaded.
    if (!record || !states_[index].loaded) return;
    ImageState& state = states_[index];
    if (state.pixels) UnregisterPixels(state.pixels.get());
    state.pixels.reset();
    state.tiles.clear();
    // The key goes back to the file's 5-5-5 value.
    int keyFormat = RegisteredPixelFormat(&record->colourKey);
    // The key's format is taken before unregistering because it may have been converted meanwhile;
    // a zero result skips the conversion back.
    UnregisterPixels(&record->colourKey);
    if (keyFormat != 0) ConvertPixels(&record->colourKey, 1, keyFormat, kFormat555);
    state.loaded = false;
}

void ImageLibrary::UnloadAll() {
    for (int i = 0; i < imageCount_; ++i) UnloadImage(i);
}

// Never loads: returns null for an unloaded or tiled image or a frame out of range; frames follow
// each other, width x height pixels apart.
const Pixel* ImageLibrary::FramePixels(int index, int frame) const {
    const ImageRecord* record = Record(index);
    if (!record || !states_[index].loaded || !states_[index].pixels || frame < 0 ||
        frame >= record->Frames()) {
        return nullptr;
    }
    return states_[index].pixels.get() +
           static_cast<size_t>(frame) * record->width * record->height;
}

// Callers must pass a number validated against TileCount, as ReadImageData does for every stored
// tile.
const Pixel* ImageLibrary::Tile(int number) const {
    return tilePool_.data() + static_cast<size_t>(number) * (kTileBytes / 2);
}

Pixel ImageLibrary::GetImagePixel(int index, int frame, int x, int y) {
    const ImageRecord* record = Record(index);
    if (!record) return 0;
    // An unknown index gives 0; a load failure or a bad frame gives the key.
    if (!LoadImage(index) || frame < 0 || frame >= record->Frames()) return record->colourKey;
    const ImageState& state = states_[index];
    // Tiled pictures are addressed from their top-left corner, without the hot spot, in the pool's
    // top-row-first order.
    if (record->Tiled()) {
        const int across = record->width / kTileSide, down = record->height / kTileSide;
        if (x < 0 || y < 0 || x >= across * kTileSide || y >= down * kTileSide) {
            return record->colourKey;
        }
        int tile = state.tiles[static_cast<size_t>(y / kTileSide) * across + x / kTileSide];
        return Tile(tile)[(y % kTileSide) * kTileSide + x % kTileSide];
    }
    // Other pictures are addressed relative to the hot spot and flipped: with height 10 and hotY
    // 2, y = 0 reads buffer row 10 - 1 - 2 = 7.
    const int64_t px = int64_t{x} + record->hotX, py = int64_t{y} + record->hotY;
    if (px < 0 || py < 0 || px >= record->width || py >= record->height) return record->colourKey;
    const Pixel* pixels = FramePixels(index, frame);
    return pixels[(record->height - 1 - py) * record->width + px];
}

// --- drawing

ImageRecord* ImageLibrary::Prepare(int index, int frame) {
    // Returns the record only when index and frame are valid and the image is loaded, loading it
    // if needed.
    ImageRecord* record = index >= 0 && index < imageCount_ ? records_[index].get() : nullptr;
    if (!record || frame < 0 || frame >= record->Frames()) return nullptr;
    if (!LoadImage(index)) return nullptr;
    return record;
}

// Called only for a loaded tiled record; each tile is copied into a local buffer upside down, then
// drawn with the record's key.
void ImageLibrary::DrawTiles(Canvas& canvas, int left, int top, int index, Mode mode, int slot) {
    const ImageRecord& record = *records_[index];
    const ImageState& state = states_[index];
    const int across = record.width / kTileSide, down = record.height / kTileSide;
    Pixel tile[kTileSide * kTileSide];
    for (int j = 0; j < down; ++j) {
        for (int i = 0; i < across; ++i) {
            // Tiles are stored top row first; the blits take rows bottom-up.
            const Pixel* src = Tile(state.tiles[static_cast<size_t>(j) * across + i]);
            for (int row = 0; row < kTileSide; ++row) {
                std::copy_n(src + row * kTileSide, kTileSide,
                            tile + (kTileSide - 1 - row) * kTileSide);
            }
            const int x = left + kTileSide * i, y = top + kTileSide * j;
            switch (mode) {
                case Mode::kOpaque:
                    canvas.Blit(x, y, tile, kTileSide, kTileSide);
                    break;
                case Mode::kKeyed:
                    canvas.BlitKeyed(x, y, tile, kTileSide, kTileSide, record.colourKey);
                    break;
                case Mode::kShaded:
                    canvas.BlitKeyedShade(x, y, tile, kTileSide, kTileSide, record.colourKey,
                                          ShadeKey(canvas));
                    break;
                case Mode::kRemapped:
                    canvas.BlitRemapped(slot, x, y, tile, kTileSide, kTileSide, record.colourKey,
                                        ShadeKey(canvas));
                    break;
                // Tiles use the unkeyed contrast blit, while whole frames use BlitKeyedContrast.
                case Mode::kContrast:
                    canvas.BlitContrast(x, y, tile, kTileSide, kTileSide);
                    break;
            }
        }
    }
}

void ImageLibrary::DrawFrame(Canvas& canvas, int x, int y, int index, int frame, Mode mode,
                             int slot) {
    ImageRecord* record = Prepare(index, frame);
    if (!record) return;
    // The hot spot lands on (x, y): x = 100 with hotX 16 puts the left edge at 84.
    const int left = x - record->hotX, top = y - record->hotY;
    if (record->Tiled()) {
        DrawTiles(canvas, left, top, index, mode, slot);
        return;
    }
    const Pixel* src = FramePixels(index, frame);
    const int w = record->width, h = record->height;
    switch (mode) {
        case Mode::kOpaque:
            canvas.Blit(left, top, src, w, h);
            break;
        case Mode::kKeyed:
            canvas.BlitKeyed(left, top, src, w, h, record->colourKey);
            break;
        case Mode::kShaded:
            canvas.BlitKeyedShade(left, top, src, w, h, record->colourKey, ShadeKey(canvas));
            break;
        case Mode::kRemapped:
            canvas.BlitRemapped(slot, left, top, src, w, h, record->colourKey, ShadeKey(canvas));
            break;
        case Mode::kContrast:
            canvas.BlitKeyedContrast(left, top, src, w, h, record->colourKey);
            break;
    }
}

void ImageLibrary::Draw(Canvas& canvas, int x, int y, int index, int frame) {
    DrawFrame(canvas, x, y, index, frame, Mode::kOpaque, 0);
}

void ImageLibrary::DrawByName(Canvas& canvas, int x, int y, const std::string& name, int frame) {
    Draw(canvas, x, y, IndexOf(name), frame);
}

void ImageLibrary::DrawKeyed(Canvas& canvas, int x, int y, int index, int frame) {
    DrawFrame(canvas, x, y, index, frame, Mode::kKeyed, 0);
}

void ImageLibrary::DrawKeyedByName(Canvas& canvas, int x, int y, const std::string& name,
                                   int frame) {
    DrawKeyed(canvas, x, y, IndexOf(name), frame);
}

void ImageLibrary::DrawShaded(Canvas& canvas, int x, int y, int index, int frame) {
    DrawFrame(canvas, x, y, index, frame, Mode::kShaded, 0);
}

void ImageLibrary::DrawRemapped(Canvas& canvas, int tableSlot, int x, int y, int index, int frame) {
    DrawFrame(canvas, x, y, index, frame, Mode::kRemapped, tableSlot);
}

void ImageLibrary::DrawContrast(Canvas& canvas, int x, int y, int index, int frame) {
    DrawFrame(canvas, x, y, index, frame, Mode::kContrast, 0);
}

void ImageLibrary::DrawScaled(Canvas& canvas, int x, int y, int index, int frame, int step) {
    ImageRecord* record = Prepare(index, frame);
    // Tiled images draw nothing in the scaled, alpha and additive modes.
    if (!record || record->Tiled()) return;
    canvas.BlitScaled(x - record->hotX, y - record->hotY, FramePixels(index, frame), record->width,
                      record->height, step);
}

void ImageLibrary::DrawAlpha(Canvas& canvas, int x, int y, int index, int frame, int level) {
    ImageRecord* record = Prepare(index, frame);
    if (!record || record->Tiled()) return;
    canvas.BlitAlpha(x - record->hotX, y - record->hotY, FramePixels(index, frame), record->width,
                     record->height, level);
}

void ImageLibrary::DrawAdditive(Canvas& canvas, int x, int y, int index, int frame) {
    ImageRecord* record = Prepare(index, frame);
    if (!record || record->Tiled()) return;
    canvas.BlitAdditive(x - record->hotX, y - record->hotY, FramePixels(index, frame),
                        record->width, record->height);
}

void ImageLibrary::FillClip(Canvas& canvas, int index, int frame) {
    ImageRecord* record = Prepare(index, frame);
    if (!record || record->width <= 0 || record->height <= 0) return;
    // Copies start at (0, 0) and step by the picture size until the clip's width and height are
    // covered; adding the hot spot back cancels DrawFrame's subtraction. A 100-wide clip with a
    // 32-wide picture gives columns 0, 32, 64 and 96.
    for (int y = 0; y < canvas.ClipHeight(); y += record->height) {
        for (int x = 0; x < canvas.ClipWidth(); x += record->width) {
            DrawFrame(canvas, x + record->hotX, y + record->hotY, index, frame, Mode::kOpaque, 0);
        }
    }
}

// --- colour tables

bool ImageLibrary::LoadColourTables(int index, int firstSlot) {
    ImageRecord* record = Prepare(index, 0);
    if (!record) return false;
    const int frames = record->Frames();
    // Each frame must be exactly one table of 32,768 pixels, and all frames must fit the slots: 3
    // frames at slot 50 fill slots 50 to 52.
    bool ok = !record->Tiled() && record->frameSize == kColourTableEntries * 2 && firstSlot >= 0 &&
              int64_t{firstSlot} + frames <= kColourTableSlots;
    if (ok) {
        // The pixels may have been converted since loading, so their registered format is looked
        // up.
        const int format = RegisteredPixelFormat(states_[index].pixels.get());
        std::vector<Pixel> table(kColourTableEntries);
        for (int f = 0; f < frames; ++f) {
            const Pixel* frame = FramePixels(index, f);
            std::copy_n(frame, kColourTableEntries, table.data());
            // Flipping again undoes the load-time flip, and converting back to 5-5-5 gives what
            // SetColourTable expects.
            ReverseRows(table.data(), record->width, record->height);
            ConvertPixels(table.data(), table.size(), format, kFormat555);
            SetColourTable(firstSlot + f, table.data());
        }
    }
    // The image is unloaded whether or not the tables were stored.
    UnloadImage(index);
    return ok;
}

bool ImageLibrary::LoadColourTablesByName(const std::string& name, int firstSlot) {
    return LoadColourTables(IndexOf(name), firstSlot);
}

// --- the process-wide list

ImageLibrary* FindLibrary(const std::string& fileName) {
    // Compares only the base name of each listed library, ignoring case, and returns the first
    // match.
    for (ImageLibrary* library : LibraryList()) {
        if (SameNameIgnoringCase(BaseName(library->FileName()), fileName)) return library;
    }
    return nullptr;
}

const std::vector<ImageLibrary*>& Libraries() {
    return LibraryList();
}

ImageLibrary* UseLibrary(const std::string& fileName) {
    // Here the whole stored file name is compared; a new library is kept and returned even if it
    // could not be read.
    for (auto& library : ProgramLibraries()) {
        if (SameNameIgnoringCase(library->FileName(), fileName)) return library.get();
    }
    ProgramLibraries().push_back(std::make_unique<ImageLibrary>(fileName));
    return ProgramLibraries().back().get();
}

void FreeProgramLibraries() {
    // Each library destroyed here also leaves the open list through its destructor.
    ProgramLibraries().clear();
}

void ShowImageMessages(bool show) {
    Hooks().showMessages = show;
}

void LoadSharedColourTables() {
    static constexpr struct {
        const char* name;
        int slot;
    } kTables[] = {{"IDG_COLORTABLIGHT", 50}, {"IDG_COLORTABDRAK", 55}, {"IDG_COLORTABGRAY", 60}};
    ImageLibrary* library = nullptr;
    for (const auto& table : kTables) {
        // Filled slots are skipped, and the public library is opened only if some table is still
        // missing; each named image may fill several slots, one per frame.
        if (ColourTable(table.slot)) continue;
        if (!library) library = UseLibrary(kPublicLibrary);
        library->LoadColourTablesByName(table.name, table.slot);
    }
}

// --- writing

namespace {

template <class T>
void Put(std::vector<uint8_t>* out, const T& value) {
    // Appends the value's bytes as they lie in memory, the same layout the reader fills with raw
    // reads.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out->insert(out->end(), bytes, bytes + sizeof(T));
}

bool WriteError(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

}  // namespace

// Works in two passes: the first checks every image and builds its stored bytes and the shared
// tile pool, and the second emits the header, the pool and the entries. On an error *out is left
// untouched.
bool WriteGlb(const std::vector<GlbImage>& images, std::vector<uint8_t>* out, std::string* error,
              int version) {
    if (images.size() >= static_cast<size_t>(kMaxImages)) {
        return WriteError(error, "a library holds at most 499 images");
    }
    // Tiles first: the pool is shared by every tiled image, equal tiles stored once.
    std::vector<Pixel> pool;
    std::vector<std::vector<int32_t>> tables(images.size());
    std::vector<std::vector<uint8_t>> stored(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const GlbImage& image = images[i];
        // Empty and data-less entries are neither checked nor stored.
        if (image.empty || image.noData) continue;
        const std::string what = "image " + image.name + ": ";
        if (image.name.size() >= sizeof(ImageRecord::name)) {
            return WriteError(error, what + "name longer than 111 bytes");
        }
        if (image.width <= 0 || image.height <= 0 || image.framesFirst <= 0 ||
            image.framesSecond <= 0) {
            return WriteError(error, what + "size and frame counts must be positive");
        }
        const int64_t frames = int64_t{image.framesFirst} * image.framesSecond;
        const int64_t pixels = int64_t{image.width} * image.height * frames;
        if (pixels * 2 > kMaxInt32) return WriteError(error, what + "picture too large");
        // Stored bytes that are supplied are copied as they are, without checking pixels or
        // encoding.
        if (!image.storedData.empty()) {
            stored[i] = image.storedData;
            continue;
        }
        if (static_cast<int64_t>(image.pixels.size()) != pixels) {
            return WriteError(error, what + "pixel count does not match width, height, frames");
        }
        if (image.kind == kStorageTiled) {
            if (image.width % kTileSide || image.height % kTileSide || frames != 1) {
                return WriteError(error, what + "tiled pictures have one frame, sides of 8n");
            }
            const int across = image.width / kTileSide, down = image.height / kTileSide;
            // Tiles are cut from the picture top row first, and each is searched for in the pool;
            // with 8-pixel tiles, a 16 x 16 picture of one colour yields one pool tile and the
            // table 0, 0, 0, 0.
            for (int j = 0; j < down; ++j) {
                for (int ti = 0; ti < across; ++ti) {
                    Pixel tile[kTileSide * kTileSide];
                    for (int y = 0; y < kTileSide; ++y) {
                        for (int x = 0; x < kTileSide; ++x) {
                            tile[y * kTileSide + x] =
                                image.pixels[static_cast<size_t>(j * kTileSide + y) * image.width +
                                             ti * kTileSide + x];
                        }
                    }
                    int32_t number = -1;
                    for (size_t t = 0; t * 64 < pool.size(); ++t) {
                        if (std::equal(tile, tile + 64, pool.begin() + t * 64)) {
                            number = static_cast<int32_t>(t);
                            break;
                        }
                    }
                    if (number < 0) {
                        number = static_cast<int32_t>(pool.size() / 64);
                        pool.insert(pool.end(), tile, tile + 64);
                    }
                    tables[i].push_back(number);
                }
            }
            // The stored data is the table of 4-byte tile numbers.
            stored[i].resize(tables[i].size() * 4);
            std::memcpy(stored[i].data(), tables[i].data(), stored[i].size());
        } else if (image.kind >= kStorageJpeg) {
            // All frames are encoded as one picture of height x frames rows, the shape
            // ReadImageData checks when decoding.
            if (!EncodeJpeg555(image.pixels, image.width, static_cast<int>(image.height * frames),
                               image.jpegQuality, &stored[i])) {
                return WriteError(error, what + "JPEG encoding failed");
            }
        } else {
            // Raw pixels are written in their given order, which the reader takes as top row
            // first.
            stored[i].resize(image.pixels.size() * 2);
            std::memcpy(stored[i].data(), image.pixels.data(), stored[i].size());
        }
    }
    // The pool's byte size must fit the header's int32 field.
    if (int64_t{static_cast<int64_t>(pool.size())} * 2 > kMaxInt32) {
        return WriteError(error, "tile pool too large");
    }

    out->clear();
    GlibHeader header{};
    std::memcpy(header.magic, kGlibMagic, sizeof(kGlibMagic));
    header.version = version;
    header.imageCount = static_cast<int32_t>(images.size());
    // With no tiled images, no pool is written and both fields are 0.
    header.tilePoolPresent = pool.empty() ? 0 : 1;
    header.tilePoolSize = static_cast<int32_t>(pool.size() * 2);
    Put(out, header);
    const auto* poolBytes = reinterpret_cast<const uint8_t*>(pool.data());
    out->insert(out->end(), poolBytes, poolBytes + pool.size() * 2);

    for (size_t i = 0; i < images.size(); ++i) {
        const GlbImage& image = images[i];
        if (image.empty) {
            Put(out, kEntryEmpty);
            continue;
        }
        Put(out, kEntryImage);
        // Zeroed first so unused fields and the name's tail are zero; the name keeps room for its
        // end byte.
        ImageRecord record{};
        std::memcpy(record.name, image.name.data(),
                    std::min(image.name.size(), sizeof(record.name) - 1));
        record.width = image.width;
        record.height = image.height;
        record.framesFirst = image.framesFirst;
        record.framesSecond = image.framesSecond;
        record.hotX = image.hotX;
        record.hotY = image.hotY;
        record.frameSize = image.width * image.height * 2;
        record.dataSize = static_cast<int32_t>(stored[i].size());
        record.kind = image.kind;
        record.colourKey = image.colourKey & 0x7FFF;
        Put(out, record);
        // A data-less entry writes its record and kDataNone, so the reader keeps the record with
        // no offset.
        if (image.noData) {
            Put(out, kDataNone);
            continue;
        }
        Put(out, kDataPresent);
        out->insert(out->end(), stored[i].begin(), stored[i].end());
    }
    return true;
}

}  // namespace velmora::graphics
