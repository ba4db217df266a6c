// RIFF WAVE sound files: the reader walks every chunk, keeps every size inside the file and takes
// only plain PCM, 8 or 16 bits, mono or stereo. The writer makes the canonical 44-byte header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace velmora::media {

enum class WavError {
    kNone,
    kNotRiff,       // no "RIFF....WAVE" header
    kNoFormat,      // no complete "fmt " chunk
    kNotPcm,        // compressed or floating-point samples
    kBadChannels,   // not 1 or 2 channels
    kBadBits,       // not 8 or 16 bits
    kBadRate,       // sample rate outside 1000..192000
    kBadAlignment,  // block alignment does not match channels and bits
    kNoData,        // no "data" chunk, or one without a whole frame
};

const char* WavErrorText(WavError error);

struct WavSound {
    platform::AudioFormat format;
    std::vector<uint8_t> pcm;  // whole frames only
    bool truncated = false;    // the data chunk claimed more bytes than the file holds
};

WavError ReadWav(const uint8_t* bytes, size_t size, WavSound* out);

// A canonical PCM WAV file of the given samples (a trailing partial frame is dropped).
std::vector<uint8_t> EncodeWav(const platform::AudioFormat& format, const void* pcm, size_t bytes);

}  // namespace velmora::media
