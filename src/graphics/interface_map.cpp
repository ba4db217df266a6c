/*
 * Reads, writes and queries interface maps held as tagged streams: size, fill colour, explanation
 * text, an optional background picture, tile pages with a grid of tile ids, block kinds,
 * sub-images, sub-animations with argument texts, a mesh of one-byte codes and named rectangles.
 * Load opens a picture file and passes it to LoadFrom, which clears the map, checks the version
 * and lets ReadFields read the fields in one fixed order, checking each count and size before
 * allocating. Whatever was read is then registered with the pixel registry as 5-5-5 pixels, and
 * Clear unregisters it before dropping the vectors. Write emits the same fields in the same order
 * and then patches "TotalSize".
 */
#include "graphics/interface_map.h"

#include <algorithm>
#include <cstring>

#include "data/fatal.h"
#include "data/jpeg.h"
#include "data/paths.h"
#include "data/tagged.h"
#include "graphics/pixel_format.h"

namespace velmora {

namespace {

// Counts and sizes beyond these are taken as a damaged file: nothing the game draws comes close,
// and they keep a bad count from asking for gigabytes.
constexpr int32_t kMaxCount = 65536;
// 2^28 bytes (256 MiB) is the cap for any single size product worked out from file values.
constexpr int64_t kMaxPixelBytes = int64_t{1} << 28;
// The largest map side and mesh or tile cell, in pixels: far beyond any map, and small enough that
// the view's arithmetic on positions cannot overflow.
constexpr int32_t kMaxMapSide = 1 << 20;

// A product of file values as a byte size, or -1 when negative or too large.
int64_t SizeOf(int64_t a, int64_t b, int64_t c = 1) {
    // Each factor is checked before multiplying, so no product can pass 2^56 and overflow. For
    // example, SizeOf(1000, 600, 2) gives 1,200,000, while SizeOf(-1, 5) gives -1.
    if (a < 0 || b < 0 || c < 0) return -1;
    if (a > kMaxPixelBytes || b > kMaxPixelBytes || c > kMaxPixelBytes) return -1;
    int64_t ab = a * b;
    if (ab > kMaxPixelBytes) return -1;
    int64_t abc = ab * c;
    return abc > kMaxPixelBytes ? -1 : abc;
}

// No packed field unpacks to more than this many bytes a packed byte (LZW of one repeated byte
// comes closest, far below it).
constexpr int64_t kMaxUnpackRatio = 4096;

// Reads a buffer of pixels: a data field, or else a packed field (LZW or JPEG) of the same key.
// The buffer must be stored whole: a size the field cannot hold is damage, found before anything
// is allocated.
bool ReadPixels(ByteSource& in, const char* key, int64_t bytes, std::vector<uint16_t>* pixels) {
    // A data field must store at least `bytes` bytes. A packed field may store as few as bytes /
    // 4096, so a field claiming 4 MB from 100 stored bytes is refused here, before anything is
    // allocated.
    bool packed = false;
    const int64_t stored = PeekTaggedLength(in, key, &packed);
    if (stored < 0 || bytes > (packed ? stored * kMaxUnpackRatio : stored)) return false;
    // An odd byte count rounds up to whole pixels: 5 bytes gives 3 pixels.
    pixels->assign(static_cast<size_t>((bytes + 1) / 2), 0);
    // If the key cannot be read as a plain data field, it is read again as a packed field into the
    // same buffer. The produced count is not checked.
    if (ReadTaggedData(in, key, pixels->data(), static_cast<size_t>(bytes))) return true;
    size_t produced = 0;
    return ReadTaggedPacked(in, key, pixels->data(), static_cast<size_t>(bytes), &produced);
}

// Succeeds with an empty text and reads nothing when length is 0 or below.
bool ReadText(ByteSource& in, const char* key, int32_t length, std::string* text) {
    if (length <= 0) {
        text->clear();
        return true;
    }
    // The text is what the field stores, up to its first zero and at most length bytes.
    const int64_t stored = PeekTaggedLength(in, key);
    if (stored < 0) return false;
    // Only min(length, stored) bytes are read. For length 20 and a field storing the 8 bytes "abc"
    // followed by zeros, the text becomes "abc". Because c_str() keeps a terminator past the
    // buffer, strlen stops at the buffer's size even when no zero is inside.
    std::string buffer(static_cast<size_t>(std::min<int64_t>(length, stored)), '\0');
    if (!ReadTaggedData(in, key, buffer.data(), buffer.size())) return false;
    // The stored text ends at its first zero.
    buffer.resize(std::strlen(buffer.c_str()));
    *text = buffer;
    return true;
}

// Writes the buffer's first `bytes` bytes as a raw, LZW or JPEG field. Callers pass rowPixels and
// rows only for the background; the other callers pass 0, which sends a JPEG request to LZW.
bool WritePixels(ByteSink& out, const char* key, const std::vector<uint16_t>& pixels, size_t bytes,
                 InterfaceMap::Storage storage, int rowPixels, int rows, int quality) {
    const void* data = pixels.data();
    switch (storage) {
        case InterfaceMap::Storage::kRaw:
            return WriteTaggedData(&out, key, data, bytes);
        case InterfaceMap::Storage::kLzw:
            return WriteTaggedLzw(&out, key, data, bytes);
        case InterfaceMap::Storage::kJpeg: {
            // The buffer's rows go into the picture in memory order, so the reader gets the same
            // buffer back (within the losses of JPEG).
            if (rowPixels <= 0 || rows <= 0 || static_cast<size_t>(rowPixels) * rows * 2 != bytes) {
                // JPEG needs the rows to tile the bytes exactly. With line bytes 1600, height 600
                // and 960,000 bytes, the picture is 800 x 600. With line bytes 1601, 800 * 600 * 2
                // is not 960,600, so LZW is written instead.
                return WriteTaggedLzw(&out, key, data, bytes);
            }
            std::vector<uint8_t> jpeg;
            if (!EncodeJpeg555(std::span<const uint16_t>(pixels.data(), bytes / 2), rowPixels, rows,
                               quality, &jpeg)) {
                return false;
            }
            return WriteTaggedPacked(&out, key, kPackJpeg, 0, jpeg.data(), jpeg.size());
        }
    }
    // A storage value outside the three cases writes nothing and fails.
    return false;
}

}  // namespace

// Frames lie one after another, each rowBytes * height bytes. With rowBytes 64 and height 10,
// frame 2 starts 2 * 64 * 10 / 2 = 640 pixels in. Null is returned for a frame out of range or one
// whose width * height pixels would run past the buffer.
const uint16_t* InterfaceMap::SubImage::Frame(int f) const {
    if (f < 0 || f >= record.frames || record.rowBytes <= 0 || record.height <= 0) return nullptr;
    size_t offset = static_cast<size_t>(f) * record.rowBytes * record.height / 2;
    size_t need = static_cast<size_t>(record.width) * record.height;
    if (offset + need > pixels.size()) return nullptr;
    return pixels.data() + offset;
}

InterfaceMap::InterfaceMap() = default;

InterfaceMap::~InterfaceMap() {
    // Clear unregisters the pixel buffers from the registry, which has to happen before the
    // vectors are freed.
    InterfaceMap::Clear();
}

void InterfaceMap::Clear() {
    // Unregistering comes first, because the registry refers to the buffers by their data
    // addresses and the clears below free them.
    UnregisterBuffers();
    // Defaults: version 100, quality 100 and a mid-grey fill of 128, 128, 128.
    version = 100;
    width = height = 0;
    quality = 100;
    fillRed = fillGreen = fillBlue = 128;
    explanation.clear();
    bkImageNum = bkKind = bkX = bkY = bkWidth = bkHeight = bkLineBytes = 0;
    background.clear();
    tilePages.clear();
    tileGrid = MapTileGrid{};
    tileIds.clear();
    blockKinds.clear();
    subImages.clear();
    subAnimations.clear();
    meshCellWidth = meshCellHeight = meshColumns = meshRows = 0;
    mesh.clear();
    subRects.clear();
}

// The registry converts what it is given to the display's format. The sub-image colour keys are
// registered along with the pixels, so a hit test compares values in the same format. The buffers
// and subImages must keep their storage, without resizing or reallocating, until UnregisterBuffers
// is called with the same addresses.
void InterfaceMap::RegisterBuffers() {
    using graphics::RegisterPixels;
    auto add = [](std::vector<uint16_t>& v) {
        if (!v.empty()) RegisterPixels(v.data(), v.size() * 2, graphics::kFormat555);
    };
    add(background);
    for (TilePage& page : tilePages) add(page.pixels);
    for (SubImage& image : subImages) {
        add(image.pixels);
        RegisterPixels(&image.record.colourKey, 2, graphics::kFormat555);
    }
    registered_ = true;
}

void InterfaceMap::UnregisterBuffers() {
    // Does nothing on a map that was never registered, so Clear is harmless on a new or
    // already-cleared map.
    if (!registered_) return;
    using graphics::UnregisterPixels;
    if (!background.empty()) UnregisterPixels(background.data());
    for (TilePage& page : tilePages) {
        if (!page.pixels.empty()) UnregisterPixels(page.pixels.data());
    }
    for (SubImage& image : subImages) {
        if (!image.pixels.empty()) UnregisterPixels(image.pixels.data());
        UnregisterPixels(&image.record.colourKey);
    }
    registered_ = false;
}

// A missing file is a fatal error, as is a damaged one below. When a progress callback is given,
// reading is wrapped in Begin/EndReadProgress over the file's total size.
bool InterfaceMap::Load(const std::string& name, std::function<void(int64_t, int64_t)> progress) {
    DataFile file;
    std::string opened;
    if (!OpenPictureFile(name, &file, &opened)) {
        FatalError("Bk %s not find!", name.c_str());
        return false;
    }
    // Clears before reading, so a map that fails to load holds none of its earlier contents.
    Clear();
    int64_t total = file.Size();
    if (progress) BeginReadProgress(total, progress);
    bool ok = LoadFrom(file);
    if (progress) EndReadProgress();
    // The maps loaded by name are the game's own scenes (the main menu, the strategic map): a
    // damaged one would leave a grey screen without buttons or towns, so it ends the game with
    // its name, as a damaged table does.
    if (!ok) FatalError("Bk %s Load err!", name.c_str());
    return ok;
}

// complete, when given, receives whether every field was read without damage.
bool InterfaceMap::LoadFrom(ByteSource& in, bool* complete) {
    Clear();
    int32_t v = 0;
    // A version above 100, or a stream that does not start with "BKMAPVER", is refused before
    // anything is registered or OnLoaded runs.
    if (!ReadTaggedInt(in, "BKMAPVER", &v) || v > 100) {
        if (complete) *complete = false;
        return false;
    }
    version = v;
    bool all = ReadFields(in);
    if (complete) *complete = all;
    // Whatever was read is held in the display's format from now on; a damaged map still keeps
    // it, but the load reports the damage.
    RegisterBuffers();
    OnLoaded();
    return all;
}

// Reads the fields in stream order and stops at the first field that is missing or fails a check,
// keeping what was read before it. Only version 100 has "TotalSize" and the quality field. A
// dropped sub-animation is damage that does not stop reading.
bool InterfaceMap::ReadFields(ByteSource& in) {
    int32_t value = 0;
    bool damaged = false;
    // The stored total size is read into value and not used.
    if (version == 100 && !ReadTaggedInt(in, "TotalSize", &value)) return false;
    if (!ReadTaggedInt(in, "m_Width", &width) || !ReadTaggedInt(in, "m_Height", &height)) {
        return false;
    }
    // The view scrolls over width x height pixels and works out positions in them.
    if (width < 0 || height < 0 || width > kMaxMapSide || height > kMaxMapSide) {
        // Out-of-range sides are clamped before failing, so the view never sees a negative or
        // oversized map.
        width = std::clamp(width, 0, kMaxMapSide);
        height = std::clamp(height, 0, kMaxMapSide);
        return false;
    }
    if (version == 100) {
        if (!ReadTaggedInt(in, "m_BkImgQuality", &value)) return false;
        // Only the low byte is kept: 0x164 becomes 100.
        quality = value & 0xFF;
    }
    if (!ReadTaggedInt(in, "m_BkRed", &fillRed) || !ReadTaggedInt(in, "m_BkGreen", &fillGreen) ||
        !ReadTaggedInt(in, "m_BkBlue", &fillBlue)) {
        return false;
    }
    int32_t explanSize = 0;
    if (!ReadTaggedInt(in, "m_ExplanSize", &explanSize)) return false;
    if (explanSize > 0 && !ReadText(in, "m_ExplanationPtr", explanSize, &explanation)) return false;

    // Background picture.
    if (!ReadTaggedInt(in, "m_BkImgNum", &bkImageNum)) return false;
    // The background fields follow only when the count is above 0.
    if (bkImageNum > 0) {
        if (!ReadTaggedInt(in, "m_BkImgKind", &bkKind) || !ReadTaggedInt(in, "m_BkImgXpos", &bkX) ||
            !ReadTaggedInt(in, "m_BkImgYpos", &bkY) ||
            !ReadTaggedInt(in, "m_BkImgWidth", &bkWidth) ||
            !ReadTaggedInt(in, "m_BkImgHeight", &bkHeight) ||
            !ReadTaggedInt(in, "m_BkImgLineByte", &bkLineBytes)) {
            return false;
        }
        // The rows must hold the picture's width; a negative width or height is damage.
        int64_t bytes = SizeOf(bkLineBytes, bkHeight);
        int64_t picture = SizeOf(bkWidth, bkHeight, 2);
        if (bytes < 0 || picture < 0 || bytes < picture) return false;
        if (!ReadPixels(in, "m_BkImgPtr", bytes, &background)) return false;
    }

    // Tile pages and the tile grid.
    int32_t pages = 0;
    if (!ReadTaggedInt(in, "m_BlockPageNum", &pages) || pages < 0 || pages > kMaxCount) {
        return false;
    }
    if (pages > 0) {
        tilePages.reserve(static_cast<size_t>(pages));
        for (int32_t p = 0; p < pages; ++p) {
            TilePage page;
            // The page record is read byte for byte. Its pointer field is cleared so nothing from
            // the file's value survives in memory.
            if (!ReadTaggedData(in, "BLOCKIMGPAGETYPE", &page.record, sizeof(page.record))) {
                return false;
            }
            page.record.pixelPointer = 0;
            const MapTilePage& r = page.record;
            // The page must hold tileCount tiles of tileHeight rows of rowBytes each, and a row
            // must hold the tile width. Then dataSize bytes, not `need`, are read.
            int64_t need = SizeOf(r.tileCount, r.tileHeight, r.rowBytes);
            if (r.dataSize < 0 || need < 0 || need > r.dataSize || r.tileWidth < 0 ||
                r.rowBytes < int64_t{r.tileWidth} * 2) {
                return false;
            }
            if (!ReadPixels(in, "m_DataImgPtr", r.dataSize, &page.pixels)) return false;
            tilePages.push_back(std::move(page));
        }
        // A grid follows only when there are tile pages; Write keeps this order.
        if (!ReadTaggedData(in, "BLOCKDATATYPE", &tileGrid, sizeof(tileGrid))) return false;
        tileGrid.idPointer = 0;
        if (tileGrid.cellWidth < 0 || tileGrid.cellHeight < 0 || tileGrid.cellWidth > kMaxMapSide ||
            tileGrid.cellHeight > kMaxMapSide) {
            tileGrid = MapTileGrid{};
            return false;
        }
        int64_t cells = SizeOf(tileGrid.columns, tileGrid.rows, 4);
        // Both sizes are capped by the bytes left in the stream, so a bad grid count cannot ask
        // for more than the file could hold.
        if (cells < 0 || cells > in.Remaining() || tileGrid.idSize < 0 ||
            tileGrid.idSize > in.Remaining()) {
            return false;
        }
        // The grid holds what the record says; missing entries stay 0.
        tileIds.assign(static_cast<size_t>(cells / 4), 0);
        std::vector<uint8_t> ids(static_cast<size_t>(tileGrid.idSize));
        if (!ReadTaggedData(in, "m_DataIdPtr", ids.data(), ids.size())) return false;
        const size_t copy = std::min(ids.size(), tileIds.size() * 4);
        if (copy > 0) std::memcpy(tileIds.data(), ids.data(), copy);
    }

    // Block kinds: optional, and a record that does not match is passed over.
    int32_t kinds = 0;
    // When the count field cannot be read, there are no block kinds and reading goes on. A record
    // that fails to read is not kept, and the loop moves to the next one.
    if (ReadTaggedInt(in, "m_BlockKindNum", &kinds)) {
        if (kinds < 0 || kinds > kMaxCount) return false;
        for (int32_t k = 0; k < kinds; ++k) {
            std::vector<uint8_t> record(kMapBlockKindBytes);
            if (ReadTaggedData(in, "m_BlockKinds", record.data(), record.size())) {
                blockKinds.push_back(std::move(record));
            }
        }
    }

    // Sub-images.
    int32_t images = 0;
    if (!ReadTaggedInt(in, "m_SubImgNum", &images) || images < 0 || images > kMaxCount) {
        return false;
    }
    subImages.reserve(static_cast<size_t>(images));
    for (int32_t i = 0; i < images; ++i) {
        SubImage image;
        if (!ReadTaggedData(in, "SUBIMGTYPE", &image.record, sizeof(image.record))) return false;
        image.record.pixelPointer = 0;
        const MapSubImage& r = image.record;
        // For 4 frames of height 20 and rowBytes 60 (width 30), this gives 4800 bytes, or 2400
        // pixels.
        int64_t bytes = SizeOf(r.frames, r.rowBytes, r.height);
        if (bytes < 0 || r.width < 0 || r.rowBytes < int64_t{r.width} * 2) return false;
        if (!ReadPixels(in, "ImgData", bytes, &image.pixels)) return false;
        subImages.push_back(std::move(image));
    }

    // Sub-animations with their argument texts.
    int32_t animations = 0;
    if (!ReadTaggedInt(in, "m_SubAniNum", &animations) || animations < 0 ||
        animations > kMaxCount) {
        return false;
    }
    subAnimations.reserve(static_cast<size_t>(animations));
    for (int32_t a = 0; a < animations; ++a) {
        SubAnimation animation;
        if (!ReadTaggedData(in, "SUBANITYPE", &animation.record, sizeof(animation.record))) {
            return false;
        }
        animation.record.argPointer = 0;
        // The argument is read before the picture check, so the stream stays in step even for an
        // entry that is then left out.
        if (animation.record.argLength > 0 &&
            !ReadText(in, "m_Argptr", animation.record.argLength, &animation.argument)) {
            return false;
        }
        // A picture that does not exist cannot be shown or hit: such an entry is left out.
        MapSubAnimation& r = animation.record;
        if (r.image < 0 || r.image >= static_cast<int32_t>(subImages.size())) {
            // The load will report damage, but reading continues.
            damaged = true;
            continue;
        }
        // Frame numbers are kept within the picture's frames.
        const int32_t frames = std::max(1, subImages[r.image].record.frames);
        // With a 6-frame picture, a frameCount of 10 becomes 6 and a frame of 7 becomes 0. A
        // frameCount of 0 becomes 1.
        r.frameCount = std::clamp(r.frameCount, 1, frames);
        if (r.frame < 0 || r.frame >= r.frameCount) r.frame = 0;
        subAnimations.push_back(std::move(animation));
    }

    // The mesh.
    if (!ReadTaggedInt(in, "m_MeshIconWidth", &meshCellWidth) ||
        !ReadTaggedInt(in, "m_MeshIconHeight", &meshCellHeight) ||
        !ReadTaggedInt(in, "m_MeshXNum", &meshColumns) ||
        !ReadTaggedInt(in, "m_MeshYNum", &meshRows)) {
        return false;
    }
    // The mesh has one byte per cell, capped by what the stream still holds.
    int64_t meshBytes = SizeOf(meshColumns, meshRows);
    if (meshBytes < 0 || meshBytes > in.Remaining() || meshCellWidth < 0 || meshCellHeight < 0 ||
        meshCellWidth > kMaxMapSide || meshCellHeight > kMaxMapSide) {
        // Zeroed sides keep GetMesh from reporting sides for a mesh that was not read.
        meshColumns = meshRows = meshCellWidth = meshCellHeight = 0;
        return false;
    }
    mesh.assign(static_cast<size_t>(meshBytes), 0);
    if (!ReadTaggedData(in, "m_MeshDataPtr", mesh.data(), mesh.size())) return false;

    // Named rectangles.
    int32_t rects = 0;
    if (!ReadTaggedInt(in, "m_SubRectNum", &rects) || rects < 0 || rects > kMaxCount) return false;
    for (int32_t r = 0; r < rects; ++r) {
        SubRect rect;
        // Version 3 rectangles carry their text inside a fixed record. They are turned into the
        // current record and text form here.
        if (version == 3) {
            auto v3 = std::make_unique<MapSubRectV3>();
            if (!ReadTaggedData(in, "SUBRECTTYPE", v3.get(), sizeof(*v3))) return false;
            // The last byte is forced to zero so the copy into rect.text stops inside the array.
            v3->use[sizeof(v3->use) - 1] = '\0';
            rect.record.x = v3->x;
            rect.record.y = v3->y;
            rect.record.width = v3->width;
            rect.record.height = v3->height;
            rect.text = v3->use;
            rect.record.textLength = static_cast<int32_t>(rect.text.size() + 1);
        } else {
            if (!ReadTaggedData(in, "SUBRECTTYPE", &rect.record, sizeof(rect.record))) return false;
            rect.record.textPointer = 0;
            if (rect.record.textLength > 0 &&
                !ReadText(in, "RECTUSE", rect.record.textLength, &rect.text)) {
                return false;
            }
        }
        subRects.push_back(std::move(rect));
    }
    // False when any sub-animation was left out, even though every field was read.
    return !damaged;
}

// Writes the fields in the order ReadFields reads them. Nothing reaches the sink unless every
// field was written.
bool InterfaceMap::Write(ByteSink& sink, Storage storage, int jpegQuality) const {
    // Written to memory first: "TotalSize" near the start holds the size of the whole stream.
    ByteWriter out;
    bool ok = WriteTaggedInt(&out, "BKMAPVER", version);
    size_t totalAt = 0;
    if (version == 100) {
        ok = ok && WriteTaggedInt(&out, "TotalSize", 0);
        // Takes the value to be the last four bytes the tagged int wrote. They are patched once
        // the size is known.
        totalAt = out.Bytes().size() - 4;
    }
    ok = ok && WriteTaggedInt(&out, "m_Width", width) && WriteTaggedInt(&out, "m_Height", height);
    if (version == 100) ok = ok && WriteTaggedInt(&out, "m_BkImgQuality", quality);
    ok = ok && WriteTaggedInt(&out, "m_BkRed", fillRed) &&
         WriteTaggedInt(&out, "m_BkGreen", fillGreen) && WriteTaggedInt(&out, "m_BkBlue", fillBlue);
    // The text goes out with its terminating zero, so the size is length + 1. An empty text writes
    // 0 and no text field.
    int32_t explanSize = explanation.empty() ? 0 : static_cast<int32_t>(explanation.size() + 1);
    ok = ok && WriteTaggedInt(&out, "m_ExplanSize", explanSize);
    if (explanSize > 0) {
        ok = ok && WriteTaggedData(&out, "m_ExplanationPtr", explanation.c_str(), explanSize);
    }
    // The background count is written as 1 only when there is a count and there are pixels to go
    // with it.
    bool hasBackground = bkImageNum > 0 && !background.empty();
    ok = ok && WriteTaggedInt(&out, "m_BkImgNum", hasBackground ? 1 : 0);
    if (hasBackground) {
        ok = ok && WriteTaggedInt(&out, "m_BkImgKind", bkKind) &&
             WriteTaggedInt(&out, "m_BkImgXpos", bkX) && WriteTaggedInt(&out, "m_BkImgYpos", bkY) &&
             WriteTaggedInt(&out, "m_BkImgWidth", bkWidth) &&
             WriteTaggedInt(&out, "m_BkImgHeight", bkHeight) &&
             WriteTaggedInt(&out, "m_BkImgLineByte", bkLineBytes);
        size_t bytes = static_cast<size_t>(bkLineBytes) * bkHeight;
        // Fails when the buffer holds fewer than line bytes * height bytes. The JPEG row width is
        // lineBytes / 2 pixels.
        ok = ok && bytes <= background.size() * 2 &&
             WritePixels(out, "m_BkImgPtr", background, bytes, storage, bkLineBytes / 2, bkHeight,
                         jpegQuality);
    }
    ok = ok && WriteTaggedInt(&out, "m_BlockPageNum", static_cast<int32_t>(tilePages.size()));
    if (!tilePages.empty()) {
        for (const TilePage& page : tilePages) {
            size_t bytes = static_cast<size_t>(page.record.dataSize);
            ok = ok && bytes <= page.pixels.size() * 2 &&
                 WriteTaggedData(&out, "BLOCKIMGPAGETYPE", &page.record, sizeof(page.record)) &&
                 WritePixels(out, "m_DataImgPtr", page.pixels, bytes,
                             storage == Storage::kJpeg ? Storage::kLzw : storage, 0, 0, 0);
        }
        MapTileGrid grid = tileGrid;
        // idSize is recomputed from tileIds so the record matches the ids written after it.
        grid.idSize = static_cast<int32_t>(tileIds.size() * 4);
        ok = ok && WriteTaggedData(&out, "BLOCKDATATYPE", &grid, sizeof(grid)) &&
             WriteTaggedData(&out, "m_DataIdPtr", tileIds.data(), tileIds.size() * 4);
    }
    // The count is always written, even though the reader treats it as optional.
    ok = ok && WriteTaggedInt(&out, "m_BlockKindNum", static_cast<int32_t>(blockKinds.size()));
    for (const std::vector<uint8_t>& kind : blockKinds) {
        ok = ok && WriteTaggedData(&out, "m_BlockKinds", kind.data(), kind.size());
    }
    ok = ok && WriteTaggedInt(&out, "m_SubImgNum", static_cast<int32_t>(subImages.size()));
    for (const SubImage& image : subImages) {
        const MapSubImage& r = image.record;
        size_t bytes = static_cast<size_t>(r.frames) * r.rowBytes * r.height;
        // Sub-images keep their exact colours (colour keys must survive): never JPEG.
        ok = ok && bytes <= image.pixels.size() * 2 &&
             WriteTaggedData(&out, "SUBIMGTYPE", &r, sizeof(r)) &&
             WritePixels(out, "ImgData", image.pixels, bytes,
                         storage == Storage::kJpeg ? Storage::kLzw : storage, 0, 0, 0);
    }
    ok = ok && WriteTaggedInt(&out, "m_SubAniNum", static_cast<int32_t>(subAnimations.size()));
    for (const SubAnimation& a : subAnimations) {
        MapSubAnimation r = a.record;
        r.argLength = a.argument.empty() ? 0 : static_cast<int32_t>(a.argument.size() + 1);
        ok = ok && WriteTaggedData(&out, "SUBANITYPE", &r, sizeof(r));
        if (r.argLength > 0) {
            ok = ok && WriteTaggedData(&out, "m_Argptr", a.argument.c_str(), r.argLength);
        }
    }
    ok = ok && WriteTaggedInt(&out, "m_MeshIconWidth", meshCellWidth) &&
         WriteTaggedInt(&out, "m_MeshIconHeight", meshCellHeight) &&
         WriteTaggedInt(&out, "m_MeshXNum", meshColumns) &&
         WriteTaggedInt(&out, "m_MeshYNum", meshRows) &&
         static_cast<size_t>(meshColumns) * meshRows == mesh.size() &&
         WriteTaggedData(&out, "m_MeshDataPtr", mesh.data(), mesh.size());
    ok = ok && WriteTaggedInt(&out, "m_SubRectNum", static_cast<int32_t>(subRects.size()));
    for (const SubRect& rect : subRects) {
        if (version == 3) {
            // make_unique value-initialises the record, so unused bytes of the text, and its
            // terminator, are zero.
            auto v3 = std::make_unique<MapSubRectV3>();
            v3->x = rect.record.x;
            v3->y = rect.record.y;
            v3->width = rect.record.width;
            v3->height = rect.record.height;
            std::memcpy(v3->use, rect.text.c_str(),
                        std::min(rect.text.size(), sizeof(v3->use) - 1));
            ok = ok && WriteTaggedData(&out, "SUBRECTTYPE", v3.get(), sizeof(*v3));
        } else {
            MapSubRect r = rect.record;
            // An empty text is still written as a single zero byte, because the length is always
            // size + 1.
            r.textLength = static_cast<int32_t>(rect.text.size() + 1);
            ok = ok && WriteTaggedData(&out, "SUBRECTTYPE", &r, sizeof(r)) &&
                 WriteTaggedData(&out, "RECTUSE", rect.text.c_str(), r.textLength);
        }
    }
    if (!ok) return false;
    std::vector<uint8_t>& bytes = out.Bytes();
    if (version == 100) {
        uint32_t total = static_cast<uint32_t>(bytes.size());
        // The size is the whole stream, little-endian. 5000 bytes is written as 0x88 0x13 0x00
        // 0x00.
        for (int i = 0; i < 4; ++i) bytes[totalAt + i] = static_cast<uint8_t>(total >> (8 * i));
    }
    return sink.Write(bytes.data(), bytes.size());
}

// Each call is one tick. An animated entry with ticksPerFrame 3 moves one frame every third call
// and wraps to 0 at frameCount.
void InterfaceMap::AdvanceAnimations() {
    for (SubAnimation& a : subAnimations) {
        MapSubAnimation& r = a.record;
        if (!r.animated) continue;
        // A speed of 0 ticks per frame counts as 1.
        if (++r.tick >= std::max(1, r.ticksPerFrame)) {
            r.tick = 0;
            if (++r.frame >= r.frameCount) r.frame = 0;
        }
    }
}

// Always fills all four outputs. Returns true only when mesh cells were read.
bool InterfaceMap::GetMesh(int* cellWidth, int* cellHeight, int* columns, int* rows) const {
    *cellWidth = meshCellWidth;
    *cellHeight = meshCellHeight;
    *columns = meshColumns;
    *rows = meshRows;
    return !mesh.empty();
}

uint8_t InterfaceMap::GetMeshCode(int column, int row) const {
    // Cells are stored row by row. With 40 columns, cell (5, 2) is byte 85. Anything out of range
    // or an empty mesh gives 0.
    if (mesh.empty() || column < 0 || row < 0 || column >= meshColumns || row >= meshRows) return 0;
    return mesh[static_cast<size_t>(row) * meshColumns + column];
}

// Matches by prefix: the first rectangle whose text starts with "POS:" + name wins, so "POS:Town2"
// also matches the name "Town". On a miss, x and y are set to 0 and the result is -1.
int InterfaceMap::FindPos(const std::string& name, int* x, int* y) const {
    std::string wanted = "POS:" + name;
    for (size_t i = 0; i < subRects.size(); ++i) {
        if (subRects[i].text.compare(0, wanted.size(), wanted) == 0) {
            *x = subRects[i].record.x;
            *y = subRects[i].record.y;
            return static_cast<int>(i);
        }
    }
    *x = *y = 0;
    return -1;
}

// The hit box starts at hitLeft and hitTop and has the picture's size. Frame 0 is tested whatever
// the current frame is. A pixel hits when it differs from the colour key, and both are held in the
// same format by RegisterBuffers.
bool InterfaceMap::HitSubAnimation(int index, int x, int y) const {
    if (index < 0 || index >= static_cast<int>(subAnimations.size())) return false;
    const MapSubAnimation& a = subAnimations[index].record;
    if (a.image < 0 || a.image >= static_cast<int>(subImages.size())) return false;
    const SubImage& image = subImages[a.image];
    const MapSubImage& r = image.record;
    int lx = x - a.hitLeft, ly = y - a.hitTop;
    if (lx < 0 || ly < 0 || lx >= r.width || ly >= r.height) return false;
    const uint16_t* frame = image.Frame(0);
    if (!frame) return false;
    // Rows are stored bottom-up.
    size_t at = static_cast<size_t>(r.height - 1 - ly) * (r.rowBytes / 2) + lx;
    return frame[at] != r.colourKey;
}

int InterfaceMap::FindSubAnimationAt(int x, int y) const {
    // Searches from the last entry back, so the later of two overlapping entries is found. Entries
    // without an argument are never hit.
    for (int i = static_cast<int>(subAnimations.size()) - 1; i >= 0; --i) {
        if (subAnimations[i].argument.empty()) continue;
        if (HitSubAnimation(i, x, y)) return i;
    }
    return -1;
}

int InterfaceMap::FindSubAnimation(const std::string& text) const {
    for (size_t i = 0; i < subAnimations.size(); ++i) {
        // Exact match, first found. An empty text never matches.
        if (!subAnimations[i].argument.empty() && subAnimations[i].argument == text) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const uint16_t* InterfaceMap::TilePixels(uint32_t entry) const {
    // The high 16 bits pick the page and the low 16 bits pick the tile: 0x00020005 is tile 5 of
    // page 2. Null is returned when the page, the tile or its rows lie outside what was read.
    size_t page = entry >> 16, tile = entry & 0xFFFF;
    if (page >= tilePages.size()) return nullptr;
    const TilePage& p = tilePages[page];
    if (static_cast<int64_t>(tile) >= p.record.tileCount) return nullptr;
    size_t offset = tile * p.record.tileHeight * p.record.rowBytes / 2;
    size_t need = static_cast<size_t>(p.record.tileHeight) * p.record.rowBytes / 2;
    if (offset + need > p.pixels.size()) return nullptr;
    return p.pixels.data() + offset;
}

}  // namespace velmora
