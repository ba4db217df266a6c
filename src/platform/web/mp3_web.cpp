// MP3 in the browser build: the page's Web Audio decodes a whole track (decodeAudioData, at the
// page's audio rate) while the game waits through Asyncify; the mixer then plays the 16-bit
// samples as a stream voice under the multimedia commands, as libmpg123's stream does on the
// desktop. The lengths the music library asks for at the start come from the list of files the
// page fetches later (tools/web/pack_data.py measures them), so no track is fetched for them.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/mp3_decoder.h"

namespace velmora::platform {

namespace {

// The most bytes of one MP3 file handed to the decoder.
constexpr long kLargestFile = 64L << 20;

// Decodes the bytes through the page; the interleaved samples in memory from malloc (or null),
// with info[0] channels (1 or 2), info[1] the rate and info[2] the frames.
EM_ASYNC_JS(int16_t*, velmora_decode_mp3, (const uint8_t* bytes, int size, int* info), {
    if (!Module['decodeMusic']) return 0;
    var buffer;
    try {
        buffer = await Module['decodeMusic'](HEAPU8.slice(bytes, bytes + size).buffer);
    } catch (error) {
        console.warn('Velmora: a music track could not be decoded (' + error + ')');
        return 0;
    }
    var channels = Math.min(2, buffer.numberOfChannels);
    var frames = buffer.length;
    if (channels < 1 || frames < 1) return 0;
    var out = _malloc(frames * channels * 2);
    if (!out) return 0;
    for (var c = 0; c < channels; ++c) {
        var data = buffer.getChannelData(c);
        var at = (out >> 1) + c;
        for (var i = 0; i < frames; ++i, at += channels) {
            var v = data[i];
            HEAP16[at] = v >= 1 ? 32767 : v <= -1 ? -32768 : Math.round(v * 32767);
        }
    }
    HEAP32[info >> 2] = channels;
    HEAP32[(info >> 2) + 1] = buffer.sampleRate;
    HEAP32[(info >> 2) + 2] = frames;
    return out;
});

struct FreeSamples {
    void operator()(int16_t* p) const { std::free(p); }
};
using Samples = std::unique_ptr<int16_t[], FreeSamples>;

// The whole file decoded; null when it cannot be read or decoded.
Samples Decode(const std::string& path, AudioFormat* format, size_t* frames) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return nullptr;
    std::vector<uint8_t> bytes;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size > 0 && size <= kLargestFile && std::fseek(file, 0, SEEK_SET) == 0) {
            bytes.resize(static_cast<size_t>(size));
            if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
        }
    }
    std::fclose(file);
    if (bytes.empty()) return nullptr;
    int info[3] = {0, 0, 0};
    Samples samples(velmora_decode_mp3(bytes.data(), static_cast<int>(bytes.size()), info));
    if (!samples) return nullptr;
    format->channels = info[0];
    format->sampleRate = info[1];
    format->bitsPerSample = 16;
    *frames = static_cast<size_t>(info[2]);
    if (!format->Valid()) return nullptr;
    return samples;
}

class DecodedStream final : public AudioStream {
  public:
    DecodedStream(Samples samples, AudioFormat format, size_t frames)
        : samples_(std::move(samples)), format_(format), frames_(frames) {}

    AudioFormat Format() const override { return format_; }

    size_t Read(int16_t* out, size_t frames) override {
        const size_t n = std::min(frames, frames_ - at_);
        const size_t channels = static_cast<size_t>(format_.channels);
        std::memcpy(out, samples_.get() + at_ * channels, n * channels * sizeof(int16_t));
        at_ += n;
        return n;
    }

    bool Rewind() override {
        at_ = 0;
        return true;
    }

  private:
    Samples samples_;
    AudioFormat format_;
    size_t frames_;
    size_t at_ = 0;
};

}  // namespace

std::unique_ptr<AudioStream> OpenMp3Stream(const std::string& path) {
    AudioFormat format;
    size_t frames = 0;
    Samples samples = Decode(path, &format, &frames);
    if (!samples) return nullptr;
    return std::make_unique<DecodedStream>(std::move(samples), format, frames);
}

int64_t Mp3LengthMs(const std::string& path) {
    return EM_ASM_INT(
        {
            return Module['laterFileLengthMs'] ? Module['laterFileLengthMs'](UTF8ToString($0)) : -1;
        },
        path.c_str());
}

bool DecodeMp3(const std::string& path, AudioFormat* format, std::vector<int16_t>* samples) {
    size_t frames = 0;
    Samples decoded = Decode(path, format, &frames);
    if (!decoded) return false;
    const size_t count = frames * static_cast<size_t>(format->channels);
    samples->assign(decoded.get(), decoded.get() + count);
    return true;
}

}  // namespace velmora::platform
