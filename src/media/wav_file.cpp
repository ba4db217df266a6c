/*
 * Reads and writes RIFF WAVE sound. ReadWav checks the RIFF and WAVE tags and walks the chunks up
 * to a bound taken from the RIFF size or the file's length. It keeps the first fmt and data chunks
 * it meets, checks the format, then copies the whole frames of data into the WavSound. EncodeWav
 * writes the fixed 44-byte header followed by the samples, and WavErrorText gives each WavError
 * its message.
 */
#include "media/wav_file.h"

#include <algorithm>
#include <cstring>

#include "media/riff_bytes.h"

namespace velmora::media {

namespace {

// WAVE format tags: 1 is plain PCM, 0xFFFE the extensible header whose sub-format carries the real
// kind.
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

using riff::Put16;
using riff::Put32;
using riff::PutId;
using riff::U16;
using riff::U32;

}  // namespace

const char* WavErrorText(WavError error) {
    switch (error) {
        case WavError::kNone:
            return "no error";
        case WavError::kNotRiff:
            return "not a RIFF WAVE file";
        case WavError::kNoFormat:
            return "no complete format chunk";
        case WavError::kNotPcm:
            return "samples are not plain PCM";
        case WavError::kBadChannels:
            return "only mono and stereo are supported";
        case WavError::kBadBits:
            return "only 8-bit and 16-bit samples are supported";
        case WavError::kBadRate:
            return "sample rate out of range";
        case WavError::kBadAlignment:
            return "block alignment does not match the format";
        case WavError::kNoData:
            return "no sound data";
    }
    return "unknown error";
}

WavError ReadWav(const uint8_t* bytes, size_t size, WavSound* out) {
    if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 ||
        std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return WavError::kNotRiff;
    // The RIFF size bounds the chunks when it fits in the file; writers that could not know the
    // size (0 or too large) leave the file's own end as the bound.
    uint64_t riffEnd = 8 + static_cast<uint64_t>(U32(bytes + 4));
    // A size field of 0 gives 8, below the 12-byte header, so the file's length is used; a field
    // larger than the file is ignored the same way.
    size_t end = (riffEnd >= 12 && riffEnd <= size) ? static_cast<size_t>(riffEnd) : size;

    const uint8_t* fmt = nullptr;
    size_t fmtSize = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    bool truncated = false;
    size_t off = 12;
    // Runs while a whole 8-byte chunk header fits before end; later duplicates of fmt or data are
    // skipped.
    while (end - off >= 8) {
        const uint8_t* id = bytes + off;
        uint64_t chunkSize = U32(bytes + off + 4);
        size_t body = off + 8;
        size_t avail = end - body;
        // A chunk claiming more than remains is kept only up to the bound and the walk stops
        // there; for data this sets truncated.
        bool cut = chunkSize > avail;
        size_t have = cut ? avail : static_cast<size_t>(chunkSize);
        if (std::memcmp(id, "fmt ", 4) == 0 && !fmt) {
            fmt = bytes + body;
            fmtSize = have;
        } else if (std::memcmp(id, "data", 4) == 0 && !data) {
            data = bytes + body;
            dataSize = have;
            truncated = cut;
        }
        if (cut) break;
        // Chunks are padded to an even size.
        uint64_t next = body + chunkSize + (chunkSize & 1);
        // next is 64-bit, so a size near 4 GiB cannot wrap back below end.
        if (next > end) break;
        off = static_cast<size_t>(next);
    }

    if (!fmt || fmtSize < 16) return WavError::kNoFormat;
    uint16_t tag = U16(fmt);
    uint16_t channels = U16(fmt + 2);
    uint32_t rate = U32(fmt + 4);
    uint16_t align = U16(fmt + 12);
    uint16_t bits = U16(fmt + 14);
    if (tag == kFormatExtensible) {
        // The extended header names the real sample kind in the first two bytes of its GUID.
        if (fmtSize < 40 || U16(fmt + 16) < 22 || U16(fmt + 24) != kFormatPcm)
            return WavError::kNotPcm;
    } else if (tag != kFormatPcm) {
        return WavError::kNotPcm;
    }
    if (channels != 1 && channels != 2) return WavError::kBadChannels;
    if (bits != 8 && bits != 16) return WavError::kBadBits;
    if (rate < 1000 || rate > 192000) return WavError::kBadRate;
    // 16-bit stereo needs 4 and 8-bit mono 1; the checks above keep align at least 1 for the
    // modulo below.
    if (align != channels * bits / 8) return WavError::kBadAlignment;
    if (!data) return WavError::kNoData;
    // A partial last frame is dropped: 10 bytes at an alignment of 4 keep 8.
    size_t whole = dataSize - dataSize % align;
    if (whole == 0) return WavError::kNoData;

    out->format.channels = channels;
    out->format.sampleRate = static_cast<int>(rate);
    out->format.bitsPerSample = bits;
    out->pcm.assign(data, data + whole);
    out->truncated = truncated;
    return WavError::kNone;
}

std::vector<uint8_t> EncodeWav(const platform::AudioFormat& format, const void* pcm, size_t bytes) {
    const uint32_t align = static_cast<uint32_t>(format.BytesPerFrame());
    // A format with 0 bytes per frame gives a header with no samples.
    size_t dataSize = align ? bytes - bytes % align : 0;
    std::vector<uint8_t> out;
    out.reserve(44 + dataSize + 1);
    PutId(out, "RIFF");
    // Counts everything after the first 8 bytes: 36 header bytes plus the data and its pad byte.
    Put32(out, static_cast<uint32_t>(36 + dataSize + (dataSize & 1)));
    PutId(out, "WAVE");
    PutId(out, "fmt ");
    Put32(out, 16);
    Put16(out, kFormatPcm);
    Put16(out, static_cast<uint32_t>(format.channels));
    Put32(out, static_cast<uint32_t>(format.sampleRate));
    Put32(out, static_cast<uint32_t>(format.sampleRate) * align);
    Put16(out, align);
    Put16(out, static_cast<uint32_t>(format.bitsPerSample));
    PutId(out, "data");
    Put32(out, static_cast<uint32_t>(dataSize));
    size_t header = out.size();
    // An odd data size gets one zero pad byte, which the data chunk's own size leaves out.
    out.resize(header + dataSize + (dataSize & 1), 0);
    if (dataSize) std::memcpy(out.data() + header, pcm, dataSize);
    return out;
}

}  // namespace velmora::media
