#include "media/avi_file.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "data/jpeg.h"
#include "media/riff_bytes.h"

namespace velmora::media {

namespace {

constexpr uint32_t kCompressionNone = 0;
constexpr uint32_t kCompressionBitFields = 3;
// Sizes of the fixed headers: a stream header without its frame rectangle, a bitmap header, a
// wave format without its extension, an index entry.
constexpr uint32_t kStreamHeaderMin = 48;
constexpr uint32_t kBitmapHeader = 40;
constexpr uint32_t kWaveFormatMin = 16;
constexpr uint32_t kIndexEntry = 16;
// Lists nest no deeper than this inside movi ('rec ' groups).
constexpr int kMaxMoviDepth = 2;
// OpenDML indexes: the fixed head of an index chunk, the entries of a super index (position,
// size and duration of a standard index chunk) and of a standard index (offset and size of a
// chunk), and the index types.
constexpr uint32_t kOpenDmlHeader = 24;
constexpr uint32_t kSuperEntry = 16;
constexpr uint32_t kStandardEntry = 8;
constexpr uint8_t kIndexOfIndexes = 0;
constexpr uint8_t kIndexOfChunks = 1;
// A motion-JPEG frame larger than this is refused rather than read.
constexpr uint32_t kMaxJpegFrame = 32u << 20;

using riff::Begin;
using riff::End;
using riff::Put16;
using riff::Put32;
using riff::PutChunk;
using riff::PutId;
using riff::U16;
using riff::U32;
using riff::U64;

bool IsId(const uint8_t* p, const char* id) {
    return std::memcmp(p, id, 4) == 0;
}

// Two decimal digits of a stream number at the start of a movi chunk id; -1 otherwise.
int StreamOfChunk(const char id[4]) {
    if (id[0] < '0' || id[0] > '9' || id[1] < '0' || id[1] > '9') return -1;
    return (id[0] - '0') * 10 + (id[1] - '0');
}
bool IsVideoKind(const char id[4]) {
    return (id[2] == 'd' && id[3] == 'b') || (id[2] == 'd' && id[3] == 'c');
}
bool IsAudioKind(const char id[4]) {
    return id[2] == 'w' && id[3] == 'b';
}

uint32_t FourCc(const char* text) {
    return U32(reinterpret_cast<const uint8_t*>(text));
}
// A four-character code as text for messages; its number when it is not printable.
std::string FourCcText(uint32_t code) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>(code >> (8 * i));
        if (c < 0x20 || c > 0x7E) return std::to_string(code);
        text += c;
    }
    return text;
}
// Uncompressed frames: the number 0, or one of the codes some writers put there instead.
bool IsRgbCoding(uint32_t code) {
    return code == kCompressionNone || code == FourCc("DIB ") || code == FourCc("RGB ") ||
           code == FourCc("raw ");
}
bool IsJpegCoding(uint32_t code) {
    return code == FourCc("MJPG") || code == FourCc("mjpg");
}

// Reads a chunk header at `at`: its id and size. False when the header is not all there.
bool ReadChunkHeader(ByteSource& src, int64_t at, int64_t end, char id[4], uint32_t* size) {
    if (end - at < 8 || !src.Seek(at)) return false;
    uint8_t h[8];
    if (!src.ReadExact(h, 8)) return false;
    std::memcpy(id, h, 4);
    *size = U32(h + 4);
    return true;
}

// Chunks are padded to an even size.
int64_t NextChunk(int64_t dataOffset, uint32_t size) {
    return dataOffset + size + (size & 1);
}

}  // namespace

int AviRowBytes(int width, int bitCount) {
    return (width * (bitCount / 8) + 3) & ~3;
}

AviFile::AviFile() = default;
AviFile::~AviFile() = default;

bool AviFile::Fail(const std::string& text) {
    error_ = text;
    source_.reset();
    memory_.clear();
    return false;
}

void AviFile::Close() {
    source_.reset();
    memory_.clear();
    frames_.clear();
    sound_.clear();
    frame_.clear();
    raw_.clear();
    video_ = {};
    wave_ = {};
    videoStream_ = audioStream_ = -1;
    frameCount_ = 0;
    hasAudio_ = false;
    audioSampleSize_ = audioStart_ = audioLength_ = 0;
    audioBytes_ = 0;
    coding_ = Coding::kRgb;
    storedBits_ = 24;
    topDown_ = false;
    for (MaskField& m : masks_) m = {};
    videoIndx_ = audioIndx_ = {0, 0};
}

bool AviFile::Open(const std::string& path) {
    Close();
    error_.clear();
    auto file = std::make_unique<DataFile>();
    if (!file->Open(path, OpenMode::kRead)) return Fail("cannot open " + path);
    source_ = std::move(file);
    return Parse();
}

bool AviFile::OpenBytes(std::vector<uint8_t> bytes) {
    Close();
    error_.clear();
    memory_ = std::move(bytes);
    source_ = std::make_unique<ByteReader>(memory_.data(), memory_.size());
    return Parse();
}

int AviFile::FramesPerSecond() const {
    // Below one frame a second the whole-number rate would be 0; one frame a second is the
    // slowest the player keeps time with.
    if (video_.scale == 0) return 1;
    return static_cast<int>(std::clamp<uint32_t>(video_.rate / video_.scale, 1, INT32_MAX));
}

int AviFile::FramePitch() const {
    return video_.bitCount == 16 ? video_.width * 2 : AviRowBytes(video_.width, 24);
}

uint64_t AviFile::AudioSamples() const {
    if (!hasAudio_ || audioSampleSize_ == 0) return 0;
    return std::min<uint64_t>(audioLength_, audioBytes_ / audioSampleSize_);
}

bool AviFile::Parse() {
    ByteSource& src = *source_;
    const int64_t fileSize = src.Size();
    bool haveHeader = false;
    std::vector<Span> movis;  // from the 'movi' type word to the list's end
    int64_t idxStart = -1;
    uint32_t idxSize = 0;
    // The first RIFF is 'AVI '; large files go on in RIFFs of the type 'AVIX', each with a movi
    // list of its own.
    int64_t riffAt = 0;
    for (bool first = true; riffAt < fileSize; first = false) {
        uint8_t head[12];
        if (fileSize - riffAt < 12 || !src.Seek(riffAt) || !src.ReadExact(head, 12) ||
            !IsId(head, "RIFF") || !IsId(head + 8, first ? "AVI " : "AVIX")) {
            if (first) return Fail("not a RIFF AVI file");
            break;
        }
        // The RIFF size bounds the chunks when it fits in the file; otherwise the file's end does.
        const int64_t riffEnd = riffAt + 8 + static_cast<int64_t>(U32(head + 4));
        const bool whole = riffEnd >= riffAt + 12 && riffEnd <= fileSize;
        const int64_t end = whole ? riffEnd : fileSize;
        int64_t at = riffAt + 12;
        char id[4];
        uint32_t size;
        while (ReadChunkHeader(src, at, end, id, &size)) {
            const int64_t data = at + 8;
            // A cut chunk keeps what it has: the movi list of a file cut short still holds frames.
            const int64_t have = std::min<int64_t>(size, end - data);
            if (std::memcmp(id, "LIST", 4) == 0 && have >= 4) {
                char type[4];
                if (!src.ReadExact(type, 4)) break;
                if (std::memcmp(type, "hdrl", 4) == 0 && first && !haveHeader) {
                    if (have < size) return Fail("the header list runs past the end of the file");
                    if (!ParseHeaderList(data + 4, data + have)) return false;
                    haveHeader = true;
                } else if (std::memcmp(type, "movi", 4) == 0) {
                    movis.push_back({data, data + have});
                }
            } else if (std::memcmp(id, "idx1", 4) == 0 && first && idxStart < 0 && have == size) {
                idxStart = data;
                idxSize = size;
            }
            if (have < size) break;
            at = NextChunk(data, size);
        }
        if (!whole) break;
        riffAt = NextChunk(riffAt + 8, U32(head + 4));
    }
    if (!haveHeader) return Fail("no header list (hdrl)");
    if (videoStream_ < 0) return Fail("no video stream");
    if (movis.empty()) return Fail("no movi list");
    if (!FindChunks(movis, idxStart, idxSize)) return false;
    frameCount_ = static_cast<int>(std::min<uint64_t>(frames_.size(), video_.length));
    if (frameCount_ == 0) return Fail("no video frames");
    if (hasAudio_ && sound_.empty()) hasAudio_ = false;
    return true;
}

bool AviFile::FindChunks(const std::vector<Span>& movis, int64_t idxStart, uint32_t idxSize) {
    // The OpenDML index covers every RIFF of the file, idx1 only the first: the first is taken
    // when it is there and agrees with the chunks.
    if (videoIndx_.size > 0 && IndexFromOpenDml(videoIndx_, videoStream_, &frames_)) {
        if (audioStream_ < 0) return true;
        std::vector<Chunk> sound;
        if (audioIndx_.size == 0 || !IndexFromOpenDml(audioIndx_, audioStream_, &sound)) {
            // Sound without an index of its own is found by a walk of the movi lists.
            std::vector<Chunk> frames;
            frames.swap(frames_);
            for (const Span& m : movis) {
                if (!ScanMovi(m.start + 4, m.end, 0)) return false;
            }
            frames_.swap(frames);
            sound.swap(sound_);
        }
        sound_ = std::move(sound);
        audioBytes_ = 0;
        for (const Chunk& c : sound_) audioBytes_ += c.size;
        return true;
    }
    frames_.clear();
    // idx1 speaks of the first movi list only: with AVIX RIFFs the lists are walked instead.
    if (idxStart >= 0 && movis.size() == 1 &&
        IndexFromIdx1(movis[0].start, movis[0].end, idxStart, idxSize)) {
        return true;
    }
    frames_.clear();
    sound_.clear();
    audioBytes_ = 0;
    for (const Span& m : movis) {
        if (!ScanMovi(m.start + 4, m.end, 0)) return false;
    }
    return true;
}

bool AviFile::ParseHeaderList(int64_t start, int64_t end) {
    ByteSource& src = *source_;
    bool haveMain = false;
    int streamNumber = 0;
    int64_t at = start;
    char id[4];
    uint32_t size;
    while (ReadChunkHeader(src, at, end, id, &size)) {
        const int64_t data = at + 8;
        if (size > end - data) return Fail("a header chunk runs past its list");
        if (std::memcmp(id, "avih", 4) == 0) {
            if (size < 40) return Fail("the main header (avih) is too short");
            haveMain = true;
        } else if (std::memcmp(id, "LIST", 4) == 0 && size >= 4) {
            char type[4];
            if (!src.ReadExact(type, 4)) return Fail("a header list is cut short");
            if (std::memcmp(type, "strl", 4) == 0) {
                if (!ParseStreamList(data + 4, data + size, streamNumber)) return false;
                ++streamNumber;
            }
        }
        at = NextChunk(data, size);
    }
    if (!haveMain) return Fail("no main header (avih)");
    return true;
}

bool AviFile::ParseStreamList(int64_t start, int64_t end, int streamNumber) {
    ByteSource& src = *source_;
    std::vector<uint8_t> strh, strf;
    Chunk indx{0, 0};
    int64_t at = start;
    char id[4];
    uint32_t size;
    while (ReadChunkHeader(src, at, end, id, &size)) {
        const int64_t data = at + 8;
        if (size > end - data) return Fail("a stream header chunk runs past its list");
        std::vector<uint8_t>* target = nullptr;
        if (std::memcmp(id, "strh", 4) == 0 && strh.empty()) target = &strh;
        if (std::memcmp(id, "strf", 4) == 0 && strf.empty()) target = &strf;
        if (std::memcmp(id, "indx", 4) == 0 && indx.size == 0) indx = {data, size};
        // Only the fixed part of a header is read: a size that claims more costs nothing.
        if (target && size > 0) {
            target->resize(std::min<uint32_t>(size, 256));
            if (!src.ReadExact(target->data(), target->size())) {
                return Fail("a stream header is cut short");
            }
        }
        at = NextChunk(data, size);
    }
    if (strh.size() < kStreamHeaderMin) return Fail("a stream header (strh) is too short");
    if (IsId(strh.data(), "vids") && videoStream_ < 0) {
        if (!TakeVideoFormat(strh, strf)) return false;
        videoStream_ = streamNumber;
        videoIndx_ = indx;
    } else if (IsId(strh.data(), "auds") && audioStream_ < 0 && strf.size() >= kWaveFormatMin) {
        // A sound track whose headers cannot be read is left out: the video plays silent.
        wave_.formatTag = U16(strf.data());
        wave_.channels = U16(strf.data() + 2);
        wave_.samplesPerSec = U32(strf.data() + 4);
        wave_.avgBytesPerSec = U32(strf.data() + 8);
        wave_.blockAlign = U16(strf.data() + 12);
        wave_.bitsPerSample = U16(strf.data() + 14);
        uint32_t sampleSize = U32(strh.data() + 44);
        audioSampleSize_ = sampleSize ? sampleSize : wave_.blockAlign;
        audioStart_ = U32(strh.data() + 28);
        audioLength_ = U32(strh.data() + 32);
        audioStream_ = streamNumber;
        audioIndx_ = indx;
        hasAudio_ = true;
    }
    return true;
}

AviFile::MaskField AviFile::MaskOf(uint32_t mask) {
    if (mask == 0) return {};
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    if ((uint64_t{mask} >> shift) != (uint64_t{1} << bits) - 1) return {};
    return {shift, bits};
}

uint8_t AviFile::Expand(uint32_t pixel, MaskField field) {
    const uint32_t v = (pixel >> field.shift) & ((uint64_t{1} << field.bits) - 1);
    if (field.bits >= 8) return static_cast<uint8_t>(v >> (field.bits - 8));
    uint32_t wide = 0;
    int filled = 0;
    for (; filled < 8; filled += field.bits) wide = wide << field.bits | v;
    return static_cast<uint8_t>(wide >> (filled - 8));
}

bool AviFile::TakeVideoFormat(const std::vector<uint8_t>& strh, const std::vector<uint8_t>& strf) {
    if (strf.size() < kBitmapHeader) return Fail("the video format (strf) is too short");
    AviVideoInfo v;
    v.scale = U32(strh.data() + 20);
    v.rate = U32(strh.data() + 24);
    v.length = U32(strh.data() + 32);
    v.width = static_cast<int32_t>(U32(strf.data() + 4));
    // A negative height marks rows stored top-down.
    const int64_t height = static_cast<int32_t>(U32(strf.data() + 8));
    const int bits = U16(strf.data() + 14);
    const uint32_t compression = U32(strf.data() + 16);
    if (IsJpegCoding(compression)) {
        coding_ = Coding::kJpeg;
    } else if (IsRgbCoding(compression)) {
        coding_ = Coding::kRgb;
        if (bits != 16 && bits != 24 && bits != 32) {
            return Fail("frames of " + std::to_string(bits) + " bits (16, 24 or 32 are shown)");
        }
        // Without masks 16-bit pixels are 5-5-5 and 32-bit ones blue-green-red and a spare byte.
        const uint32_t defaults[2][3] = {{0x7C00, 0x03E0, 0x001F}, {0xFF0000, 0xFF00, 0xFF}};
        for (int c = 0; c < 3; ++c) masks_[c] = MaskOf(defaults[bits == 16 ? 0 : 1][c]);
    } else if (compression == kCompressionBitFields) {
        coding_ = Coding::kBitFields;
        if (bits != 16 && bits != 32) {
            return Fail("colour masks on frames of " + std::to_string(bits) +
                        " bits (16 or 32 are shown)");
        }
        // The masks follow the 40 bytes of the bitmap header, or sit at that place inside a
        // longer header.
        if (strf.size() < kBitmapHeader + 12) return Fail("the colour masks are missing");
        for (int c = 0; c < 3; ++c) {
            const uint32_t mask = U32(strf.data() + kBitmapHeader + 4 * c);
            masks_[c] = MaskOf(mask);
            if (masks_[c].bits == 0 || (bits == 16 && mask > 0xFFFF)) {
                return Fail("the colour masks are not runs of bits inside a pixel");
            }
        }
    } else {
        return Fail("the frames are compressed as '" + FourCcText(compression) +
                    "' (uncompressed and MJPG frames are shown)");
    }
    v.height = static_cast<int>(std::clamp<int64_t>(height < 0 ? -height : height, 0, INT32_MAX));
    if (v.width <= 0 || v.width > kMaxSide || v.height <= 0 || v.height > kMaxSide) {
        return Fail("frame size " + std::to_string(v.width) + " x " + std::to_string(height) +
                    " is not shown (1 to 4096 each way)");
    }
    if (v.rate == 0 || v.scale == 0) return Fail("the frame rate is zero");
    storedBits_ = coding_ == Coding::kJpeg ? 24 : bits;
    topDown_ = height < 0 && coding_ != Coding::kJpeg;
    // What GetFrame gives: 5-5-5 for 16-bit and JPEG frames, blue-green-red for the others.
    v.bitCount = (coding_ == Coding::kJpeg || bits == 16) ? 16 : 24;
    video_ = v;
    return true;
}

std::string AviFile::StoredFormat() const {
    if (coding_ == Coding::kJpeg) return "motion JPEG";
    std::string text = std::to_string(storedBits_) + "-bit";
    if (coding_ == Coding::kBitFields) {
        text += " " + std::to_string(masks_[0].bits) + "-" + std::to_string(masks_[1].bits) + "-" +
                std::to_string(masks_[2].bits);
    }
    return text + (topDown_ ? " top-down" : " bottom-up");
}

void AviFile::TakeFrame(std::vector<Chunk>& frames, int64_t dataOffset, uint32_t size) {
    // Writers mark a dropped frame by a chunk of no bytes: the frame before it is shown again.
    if (size == 0 && !frames.empty()) {
        const Chunk last = frames.back();
        frames.push_back(last);
    } else {
        frames.push_back({dataOffset, size});
    }
}

void AviFile::TakeChunk(const char id[4], int64_t dataOffset, uint32_t size) {
    const int stream = StreamOfChunk(id);
    if (stream < 0) return;
    if (stream == videoStream_ && IsVideoKind(id)) {
        TakeFrame(frames_, dataOffset, size);
    } else if (stream == audioStream_ && IsAudioKind(id) && size > 0) {
        sound_.push_back({dataOffset, size});
        audioBytes_ += size;
    }
}

bool AviFile::IndexFromIdx1(int64_t moviStart, int64_t moviEnd, int64_t idxStart,
                            uint32_t idxSize) {
    ByteSource& src = *source_;
    const uint32_t entries = idxSize / kIndexEntry;
    if (entries == 0 || entries > 4u * kMaxFrames) return false;
    std::vector<uint8_t> index(static_cast<size_t>(entries) * kIndexEntry);
    if (!src.Seek(idxStart) || !src.ReadExact(index.data(), index.size())) return false;
    // Offsets count from the 'movi' type word; some writers use file positions instead. The
    // first entry that names one of our chunks tells which.
    int64_t base = -1;
    for (uint32_t i = 0; i < entries; ++i) {
        const uint8_t* e = index.data() + static_cast<size_t>(i) * kIndexEntry;
        char id[4];
        std::memcpy(id, e, 4);
        const int stream = StreamOfChunk(id);
        if (stream != videoStream_ && stream != audioStream_) continue;
        const uint32_t offset = U32(e + 8), size = U32(e + 12);
        // The entry must point at a chunk of the same id and size that lies inside movi.
        auto matches = [&](int64_t at) {
            char got[4];
            uint32_t gotSize;
            return at >= moviStart + 4 && ReadChunkHeader(src, at, moviEnd, got, &gotSize) &&
                   std::memcmp(got, id, 4) == 0 && gotSize == size && size <= moviEnd - at - 8;
        };
        if (base < 0) {
            if (matches(moviStart + offset)) {
                base = moviStart;
            } else if (matches(offset)) {
                base = 0;
            } else {
                return false;
            }
        } else if (!matches(base + offset)) {
            return false;
        }
        TakeChunk(id, base + offset + 8, size);
        if (frames_.size() > static_cast<size_t>(kMaxFrames)) return false;
    }
    return !frames_.empty();
}

bool AviFile::IndexFromOpenDml(const Chunk& indx, int stream, std::vector<Chunk>* out) {
    ByteSource& src = *source_;
    out->clear();
    uint8_t h[kOpenDmlHeader];
    if (indx.size < kOpenDmlHeader || !src.Seek(indx.offset) || !src.ReadExact(h, sizeof(h))) {
        return false;
    }
    // A small file may keep its one standard index right in the stream header.
    if (h[3] == kIndexOfChunks) return ReadStandardIndex(indx.offset, indx.size, stream, out);
    if (h[3] != kIndexOfIndexes || U16(h) != kSuperEntry / 4 || h[2] != 0) return false;
    const uint32_t entries = U32(h + 4);
    if (entries == 0 || entries > (indx.size - kOpenDmlHeader) / kSuperEntry) return false;
    std::vector<uint8_t> table(static_cast<size_t>(entries) * kSuperEntry);
    if (!src.ReadExact(table.data(), table.size())) return false;
    const int64_t fileSize = src.Size();
    for (uint32_t i = 0; i < entries; ++i) {
        // Each entry names a standard index chunk ('ix##') by its file position.
        const uint64_t at = U64(table.data() + static_cast<size_t>(i) * kSuperEntry);
        char id[4];
        uint32_t size;
        if (at > static_cast<uint64_t>(fileSize) ||
            !ReadChunkHeader(src, static_cast<int64_t>(at), fileSize, id, &size) || id[0] != 'i' ||
            id[1] != 'x' || size > fileSize - static_cast<int64_t>(at) - 8 ||
            !ReadStandardIndex(static_cast<int64_t>(at) + 8, size, stream, out)) {
            return false;
        }
    }
    return !out->empty();
}

bool AviFile::ReadStandardIndex(int64_t at, int64_t size, int stream, std::vector<Chunk>* out) {
    ByteSource& src = *source_;
    uint8_t h[kOpenDmlHeader];
    if (size < kOpenDmlHeader || !src.Seek(at) || !src.ReadExact(h, sizeof(h))) return false;
    if (U16(h) != kStandardEntry / 4 || h[2] != 0 || h[3] != kIndexOfChunks) return false;
    const uint32_t entries = U32(h + 4);
    if (entries > (size - kOpenDmlHeader) / kStandardEntry ||
        out->size() + entries > 4u * kMaxFrames) {
        return false;
    }
    const int64_t fileSize = src.Size();
    // Entry offsets count from this base to the chunk's data.
    const uint64_t base = U64(h + 12);
    if (base > static_cast<uint64_t>(fileSize)) return false;
    std::vector<uint8_t> table(static_cast<size_t>(entries) * kStandardEntry);
    if (!src.ReadExact(table.data(), table.size())) return false;
    const bool video = stream == videoStream_;
    for (uint32_t i = 0; i < entries; ++i) {
        const uint8_t* e = table.data() + static_cast<size_t>(i) * kStandardEntry;
        const int64_t data = static_cast<int64_t>(base + U32(e));
        const uint32_t chunkSize = U32(e + 4) & 0x7FFFFFFF;  // the top bit marks a delta frame
        // The entry must point at a chunk of the stream with the same size, inside the file.
        char id[4];
        uint32_t gotSize;
        if (data < 8 || !ReadChunkHeader(src, data - 8, fileSize, id, &gotSize) ||
            StreamOfChunk(id) != stream || !(video ? IsVideoKind(id) : IsAudioKind(id)) ||
            gotSize != chunkSize || chunkSize > fileSize - data) {
            return false;
        }
        if (video) {
            TakeFrame(*out, data, chunkSize);
        } else if (chunkSize > 0) {
            out->push_back({data, chunkSize});
        }
    }
    return out->size() <= (video ? static_cast<size_t>(kMaxFrames) : 4u * kMaxFrames);
}

bool AviFile::ScanMovi(int64_t start, int64_t end, int depth) {
    ByteSource& src = *source_;
    int64_t at = start;
    char id[4];
    uint32_t size;
    while (ReadChunkHeader(src, at, end, id, &size)) {
        const int64_t data = at + 8;
        // A chunk cut by the end of the file is left out with everything after it.
        if (size > end - data) break;
        if (std::memcmp(id, "LIST", 4) == 0) {
            if (depth < kMaxMoviDepth && size >= 4 && !ScanMovi(data + 4, data + size, depth + 1)) {
                return false;
            }
        } else {
            TakeChunk(id, data, size);
            if (frames_.size() > static_cast<size_t>(kMaxFrames)) {
                return Fail("more than " + std::to_string(kMaxFrames) + " frames");
            }
        }
        at = NextChunk(data, size);
    }
    return true;
}

uint8_t* AviFile::FrameFail(int n, const std::string& why) {
    error_ = "frame " + std::to_string(n) + " " + why;
    return nullptr;
}

uint8_t* AviFile::GetFrame(int n) {
    if (!source_ || n < 0 || n >= frameCount_) {
        error_ = "no frame " + std::to_string(n);
        return nullptr;
    }
    const Chunk& chunk = frames_[static_cast<size_t>(n)];
    if (coding_ == Coding::kJpeg) return DecodeJpegFrame(n, chunk);
    const int w = video_.width, h = video_.height;
    const size_t rowIn = static_cast<size_t>(AviRowBytes(w, storedBits_));
    const size_t stored = rowIn * h;
    if (chunk.size < stored) {
        return FrameFail(n, "holds " + std::to_string(chunk.size) + " bytes, " +
                                std::to_string(stored) + " needed");
    }
    raw_.resize(stored);
    if (!source_->Seek(chunk.offset) || !source_->ReadExact(raw_.data(), stored)) {
        return FrameFail(n, "cannot be read");
    }
    if (storedBits_ == 24 && !topDown_) {
        frame_.swap(raw_);
        return frame_.data();
    }
    // Rows come out bottom-up; 16-bit rows lose their padding, so the frame is a plain picture
    // for the canvas.
    const size_t rowOut = static_cast<size_t>(FramePitch());
    const bool asStored = storedBits_ == 24 || (storedBits_ == 16 && coding_ == Coding::kRgb);
    frame_.assign(rowOut * h, 0);
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = raw_.data() + rowIn * (topDown_ ? h - 1 - y : y);
        uint8_t* out = frame_.data() + rowOut * y;
        if (asStored) {
            std::memcpy(out, in, rowOut);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            const uint32_t px = storedBits_ == 16 ? U16(in + 2 * x) : U32(in + 4 * x);
            const uint8_t r = Expand(px, masks_[0]), g = Expand(px, masks_[1]),
                          b = Expand(px, masks_[2]);
            if (storedBits_ == 16) {
                const uint16_t p = static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
                std::memcpy(out + 2 * x, &p, 2);
            } else {
                out[3 * x] = b;
                out[3 * x + 1] = g;
                out[3 * x + 2] = r;
            }
        }
    }
    return frame_.data();
}

uint8_t* AviFile::DecodeJpegFrame(int n, const Chunk& chunk) {
    if (chunk.size == 0) return FrameFail(n, "holds no picture");
    if (chunk.size > kMaxJpegFrame) {
        return FrameFail(n, "holds more than " + std::to_string(kMaxJpegFrame) + " bytes");
    }
    raw_.resize(chunk.size);
    if (!source_->Seek(chunk.offset) || !source_->ReadExact(raw_.data(), raw_.size())) {
        return FrameFail(n, "cannot be read");
    }
    std::vector<uint16_t> pixels;
    int w = 0, h = 0;
    std::string why;
    // A picture larger than the video is refused before it is decoded.
    if (!DecodeJpeg555(raw_, &pixels, &w, &h, &why, int64_t{video_.width} * video_.height)) {
        return FrameFail(n, "is not a JPEG of the video's size: " + why);
    }
    if (w != video_.width || h != video_.height) {
        return FrameFail(n, "is " + std::to_string(w) + " x " + std::to_string(h) + ", the video " +
                                std::to_string(video_.width) + " x " +
                                std::to_string(video_.height));
    }
    // JPEG rows run top-down; the frame's run bottom-up.
    const size_t row = static_cast<size_t>(w) * 2;
    frame_.resize(row * h);
    for (int y = 0; y < h; ++y) {
        std::memcpy(frame_.data() + row * y, pixels.data() + static_cast<size_t>(h - 1 - y) * w,
                    row);
    }
    return frame_.data();
}

size_t AviFile::ReadAudio(uint64_t from, void* out, size_t n) {
    if (!source_) return 0;
    uint8_t* dst = static_cast<uint8_t*>(out);
    size_t done = 0;
    uint64_t chunkStart = 0;
    for (const Chunk& c : sound_) {
        if (done == n) break;
        const uint64_t chunkEnd = chunkStart + c.size;
        if (from + done < chunkEnd) {
            const uint64_t inChunk = from + done - chunkStart;
            const size_t take = static_cast<size_t>(std::min<uint64_t>(c.size - inChunk, n - done));
            if (!source_->Seek(c.offset + static_cast<int64_t>(inChunk)) ||
                !source_->ReadExact(dst + done, take)) {
                break;
            }
            done += take;
        }
        chunkStart = chunkEnd;
    }
    return done;
}

// ---------------------------------------------------------------- writer

std::vector<uint8_t> EncodeAvi(const AviContent& content) {
    const AviVideoInfo& v = content.video;
    if (content.frames.empty() || (v.bitCount != 16 && v.bitCount != 24) || v.width <= 0 ||
        v.width > AviFile::kMaxSide || v.height <= 0 || v.height > AviFile::kMaxSide ||
        v.rate == 0 || v.scale == 0) {
        return {};
    }
    const size_t pitchIn = v.bitCount == 16 ? static_cast<size_t>(v.width) * 2
                                            : static_cast<size_t>(AviRowBytes(v.width, 24));
    const size_t rowOut = static_cast<size_t>(AviRowBytes(v.width, v.bitCount));
    const size_t frameBytes = rowOut * v.height;
    for (const auto& f : content.frames) {
        if (f.size() != pitchIn * v.height) return {};
    }
    const bool audio = content.hasAudio && content.wave.blockAlign > 0 && !content.pcm.empty();
    const uint32_t frames = static_cast<uint32_t>(content.frames.size());
    const uint32_t align = audio ? content.wave.blockAlign : 1;
    const size_t pcmBytes = audio ? content.pcm.size() - content.pcm.size() % align : 0;
    // The sound is spread over the frames: each frame's share goes just before it.
    const uint64_t fps = std::max<uint64_t>(1, v.rate / v.scale);
    size_t perFrame = audio ? static_cast<size_t>(content.wave.samplesPerSec / fps + 1) * align : 0;

    std::vector<uint8_t> out;
    size_t riff = Begin(out, "RIFF", "AVI ");
    size_t hdrl = Begin(out, "LIST", "hdrl");
    size_t avih = Begin(out, "avih");
    Put32(out, static_cast<uint32_t>(1000000ull * v.scale / v.rate));  // microseconds a frame
    Put32(out, static_cast<uint32_t>(frameBytes * fps));               // bytes a second
    Put32(out, 0);                                                     // padding granularity
    Put32(out, content.writeIndex ? 0x10 : 0);                         // has an index
    Put32(out, frames);
    Put32(out, 0);  // initial frames
    Put32(out, audio ? 2 : 1);
    Put32(out, static_cast<uint32_t>(std::max(frameBytes, perFrame)));
    Put32(out, static_cast<uint32_t>(v.width));
    Put32(out, static_cast<uint32_t>(v.height));
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    End(out, avih);

    size_t strl = Begin(out, "LIST", "strl");
    size_t strh = Begin(out, "strh");
    PutId(out, "vids");
    PutId(out, "DIB ");
    Put32(out, 0);  // flags
    Put32(out, 0);  // priority and language
    Put32(out, 0);  // initial frames
    Put32(out, v.scale);
    Put32(out, v.rate);
    Put32(out, 0);  // start
    Put32(out, frames);
    Put32(out, static_cast<uint32_t>(frameBytes));
    Put32(out, 0xFFFFFFFF);  // quality
    Put32(out, 0);           // sample size
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<uint32_t>(v.width));
    Put16(out, static_cast<uint32_t>(v.height));
    End(out, strh);
    size_t strf = Begin(out, "strf");
    Put32(out, kBitmapHeader);
    Put32(out, static_cast<uint32_t>(v.width));
    Put32(out, static_cast<uint32_t>(v.height));
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(v.bitCount));
    Put32(out, kCompressionNone);
    Put32(out, static_cast<uint32_t>(frameBytes));
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    End(out, strf);
    End(out, strl);

    if (audio) {
        const AviWaveFormat& w = content.wave;
        strl = Begin(out, "LIST", "strl");
        strh = Begin(out, "strh");
        PutId(out, "auds");
        Put32(out, 0);  // handler
        Put32(out, 0);
        Put32(out, 0);
        Put32(out, 0);
        Put32(out, align);                                    // scale
        Put32(out, w.samplesPerSec * align);                  // rate: bytes a second
        Put32(out, 0);                                        // start
        Put32(out, static_cast<uint32_t>(pcmBytes / align));  // length in samples
        Put32(out, static_cast<uint32_t>(perFrame));
        Put32(out, 0xFFFFFFFF);
        Put32(out, align);  // sample size
        for (int i = 0; i < 4; ++i) Put16(out, 0);
        End(out, strh);
        strf = Begin(out, "strf");
        Put16(out, w.formatTag);
        Put16(out, w.channels);
        Put32(out, w.samplesPerSec);
        Put32(out, w.avgBytesPerSec);
        Put16(out, w.blockAlign);
        Put16(out, w.bitsPerSample);
        End(out, strf);
        End(out, strl);
    }
    End(out, hdrl);

    struct IndexEntry {
        const char* id;
        uint32_t offset, size;
    };
    std::vector<IndexEntry> index;
    size_t movi = Begin(out, "LIST", "movi");
    const size_t moviType = movi + 4;
    std::vector<uint8_t> stored(frameBytes, 0);
    size_t soundAt = 0;
    auto putSound = [&](size_t n) {
        n = std::min(n, pcmBytes - soundAt);
        if (n == 0) return;
        index.push_back(
            {"01wb", static_cast<uint32_t>(out.size() - moviType), static_cast<uint32_t>(n)});
        PutChunk(out, "01wb", content.pcm.data() + soundAt, n);
        soundAt += n;
    };
    for (const auto& f : content.frames) {
        putSound(perFrame);
        for (int y = 0; y < v.height; ++y) {
            std::memcpy(stored.data() + rowOut * y, f.data() + pitchIn * y, pitchIn);
        }
        index.push_back({"00db", static_cast<uint32_t>(out.size() - moviType),
                         static_cast<uint32_t>(frameBytes)});
        PutChunk(out, "00db", stored.data(), stored.size());
    }
    putSound(pcmBytes);
    End(out, movi);

    if (content.writeIndex) {
        size_t idx1 = Begin(out, "idx1");
        for (const IndexEntry& e : index) {
            PutId(out, e.id);
            Put32(out, e.id[2] == 'd' ? 0x10 : 0);  // every frame is a key frame
            Put32(out, e.offset);
            Put32(out, e.size);
        }
        End(out, idx1);
    }
    End(out, riff);
    return out;
}

}  // namespace velmora::media
