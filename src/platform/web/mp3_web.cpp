// MP3 in the browser build: the page's Web Audio decodes a whole track (decodeAudioData, at the
// page's audio rate, as stereo) while the game goes on; the stream voice plays silence until the
// track is ready, then the track, under the multimedia commands as libmpg123's stream does on the
// desktop. A track not yet fetched from the server is fetched first, without the game waiting.
// The lengths the music library asks for at the start come from the list of files the page
// fetches later (tools/web/pack_data.py measures them), so no track is fetched for them.
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/mp3_decoder.h"

// Starts fetching (when needed) and decoding the file at path as track `id`.
EM_JS(void, velmora_music_start, (int id, const char* path), {
    var name = UTF8ToString(path);
    var music = Module['music'] || (Module['music'] = {});
    music[id] = {};
    var arrived = Module['fetchLaterFile'] ? Module['fetchLaterFile'](PATH_FS.resolve(name))
                                           : Promise.resolve(true);
    arrived
        .then(function() {
            var bytes = FS.readFile(name);
            if (!bytes.length) throw new Error('no file');
            return Module['decodeMusic'](bytes.buffer);
        })
        .then(function(buffer) {
            var entry = music[id];
            var frames = buffer.length;
            if (!entry) return;
            var out = frames > 0 ? _malloc(frames * 4) : 0;
            if (!out) throw new Error('no memory for ' + frames + ' frames');
            var left = buffer.getChannelData(0);
            var right = buffer.getChannelData(buffer.numberOfChannels > 1 ? 1 : 0);
            for (var i = 0, at = out >> 1; i < frames; ++i, at += 2) {
                var l = left[i], r = right[i];
                HEAP16[at] = l >= 1 ? 32767 : l <= -1 ? -32768 : Math.round(l * 32767);
                HEAP16[at + 1] = r >= 1 ? 32767 : r <= -1 ? -32768 : Math.round(r * 32767);
            }
            entry.samples = out;
            entry.frames = frames;
        })
        .catch(function(error) {
            console.warn('Velmora: the music ' + name + ' cannot be played (' + error + ')');
            if (music[id]) music[id].failed = true;
        });
});

// 1 with the decoded samples (from malloc, now the caller's) and their frames, 0 while the track
// is not ready yet, -1 when it cannot be played.
EM_JS(int, velmora_music_take, (int id, int16_t** samples, int* frames), {
    var entry = (Module['music'] || {})[id];
    if (!entry || entry.failed) return -1;
    if (!entry.samples) return 0;
    HEAP32[samples >> 2] = entry.samples;
    HEAP32[frames >> 2] = entry.frames;
    delete Module['music'][id];
    return 1;
});

// Forgets track `id`; a decoding that ends later keeps nothing.
EM_JS(void, velmora_music_drop, (int id), {
    var entry = (Module['music'] || {})[id];
    if (entry && entry.samples) _free(entry.samples);
    if (Module['music']) delete Module['music'][id];
});

namespace velmora::platform {

namespace {

struct FreeSamples {
    void operator()(int16_t* p) const { std::free(p); }
};
using Samples = std::unique_ptr<int16_t[], FreeSamples>;

class DecodedStream final : public AudioStream {
  public:
    DecodedStream(int rate, const std::string& path) : rate_(rate), id_(++lastId_) {
        velmora_music_start(id_, path.c_str());
    }
    ~DecodedStream() override {
        if (waiting_) velmora_music_drop(id_);
    }

    AudioFormat Format() const override { return {2, rate_, 16}; }

    size_t Read(int16_t* out, size_t frames) override {
        if (!Ready()) {
            if (!waiting_) return 0;
            std::fill(out, out + frames * 2, int16_t{0});
            return frames;
        }
        const size_t n = std::min(frames, frames_ - at_);
        std::memcpy(out, samples_.get() + at_ * 2, n * 2 * sizeof(int16_t));
        at_ += n;
        return n;
    }

    bool Rewind() override {
        at_ = 0;
        return true;
    }

    // Whether the samples are here; false while waiting and when the track cannot be played.
    bool Ready() {
        if (waiting_) {
            int16_t* samples = nullptr;
            int frames = 0;
            const int taken = velmora_music_take(id_, &samples, &frames);
            if (taken != 0) waiting_ = false;
            if (taken > 0) {
                samples_.reset(samples);
                frames_ = static_cast<size_t>(frames);
            }
        }
        return samples_ != nullptr;
    }
    bool Failed() const { return !waiting_ && !samples_; }

    const int16_t* Samples() const { return samples_.get(); }
    size_t Frames() const { return frames_; }

  private:
    static inline int lastId_ = 0;
    int rate_;
    int id_;
    bool waiting_ = true;
    velmora::platform::Samples samples_;
    size_t frames_ = 0;
    size_t at_ = 0;
};

// The page's audio rate, 0 without Web Audio (the music is silent then).
int OutputRate() {
    return EM_ASM_INT({ return Module['audioRate'] ? Module['audioRate']() : 0; });
}

}  // namespace

std::unique_ptr<AudioStream> OpenMp3Stream(const std::string& path) {
    struct stat st;
    const int rate = OutputRate();
    if (rate <= 0 || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    return std::make_unique<DecodedStream>(rate, path);
}

int64_t Mp3LengthMs(const std::string& path) {
    return EM_ASM_INT(
        {
            return Module['laterFileLengthMs'] ? Module['laterFileLengthMs'](UTF8ToString($0)) : -1;
        },
        path.c_str());
}

bool DecodeMp3(const std::string& path, AudioFormat* format, std::vector<int16_t>* samples) {
    auto stream = OpenMp3Stream(path);
    if (!stream) return false;
    auto* decoded = static_cast<DecodedStream*>(stream.get());
    while (!decoded->Ready() && !decoded->Failed()) emscripten_sleep(10);
    if (decoded->Failed()) return false;
    *format = decoded->Format();
    samples->assign(decoded->Samples(), decoded->Samples() + decoded->Frames() * 2);
    return true;
}

}  // namespace velmora::platform
