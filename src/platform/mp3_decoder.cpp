/*
 * Decodes MP3 files with libmpg123 into signed 16-bit samples at the file's own rate and channel
 * count. OpenHandle creates and configures a decoder handle held by a unique_ptr that closes and
 * deletes it. Mp3Stream wraps that handle as an AudioStream read in whole frames. The three public
 * functions reuse OpenHandle to stream, measure or fully decode a file.
 */
#include "platform/mp3_decoder.h"

#include <mpg123.h>

namespace velmora::platform {

namespace {

struct HandleCloser {
    // Closes the open file before freeing the handle.
    void operator()(mpg123_handle* h) const {
        mpg123_close(h);
        mpg123_delete(h);
    }
};
using Handle = std::unique_ptr<mpg123_handle, HandleCloser>;

// Opens the file for 16-bit output at its own rate and channel count.
Handle OpenHandle(const std::string& path, AudioFormat* format) {
    int err = MPG123_OK;
    Handle h(mpg123_new(nullptr, &err));
    if (!h) return nullptr;
    mpg123_param(h.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Clearing every allowed format and then allowing each supported rate with mono or stereo
    // signed 16-bit output lets the decoder keep the file's rate while the sample type stays
    // fixed.
    mpg123_format_none(h.get());
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(h.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(h.get(), path.c_str()) != MPG123_OK) return nullptr;
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(h.get(), &rate, &channels, &encoding) != MPG123_OK) return nullptr;
    // Refuses any result that the 16-bit, one- or two-channel AudioFormat cannot describe.
    if (encoding != MPG123_ENC_SIGNED_16 || (channels != 1 && channels != 2)) return nullptr;
    format->channels = channels;
    format->sampleRate = static_cast<int>(rate);
    format->bitsPerSample = 16;
    if (!format->Valid()) return nullptr;
    return h;
}

class Mp3Stream final : public AudioStream {
  public:
    Mp3Stream(Handle handle, const AudioFormat& format)
        : handle_(std::move(handle)), format_(format) {}

    AudioFormat Format() const override { return format_; }

    size_t Read(int16_t* out, size_t frames) override {
        // Frame counts are turned into bytes for mpg123_read and back; a stereo request for 4096
        // frames asks for 16384 bytes.
        const size_t frameBytes = static_cast<size_t>(format_.BytesPerFrame());
        size_t want = frames * frameBytes;
        size_t have = 0;
        auto* bytes = reinterpret_cast<unsigned char*>(out);
        // Counts reads that produced no bytes within this call; it is not reset, so the ninth such
        // read ends the stream.
        int idle = 0;
        while (have < want && !ended_) {
            size_t done = 0;
            int r = mpg123_read(handle_.get(), bytes + have, want - have, &done);
            have += done;
            // The end, an error, or a decoder that stops making progress all end the stream.
            if ((r != MPG123_OK && r != MPG123_NEW_FORMAT) || (done == 0 && ++idle > 8))
                ended_ = true;
        }
        // A trailing partial frame is left out of the count.
        return have / frameBytes;
    }

    bool Rewind() override {
        // Clears the end mark so that Read decodes again after the seek to the first sample.
        ended_ = false;
        return mpg123_seek(handle_.get(), 0, SEEK_SET) >= 0;
    }

  private:
    Handle handle_;
    AudioFormat format_;
    bool ended_ = false;
};

}  // namespace

std::unique_ptr<AudioStream> OpenMp3Stream(const std::string& path) {
    AudioFormat format;
    Handle h = OpenHandle(path, &format);
    if (!h) return nullptr;
    return std::make_unique<Mp3Stream>(std::move(h), format);
}

int64_t Mp3LengthMs(const std::string& path) {
    AudioFormat format;
    Handle h = OpenHandle(path, &format);
    if (!h) return -1;
    // mpg123_scan reads through the whole file so that mpg123_length gives an exact sample count
    // rather than an estimate.
    if (mpg123_scan(h.get()) != MPG123_OK) return -1;
    off_t frames = mpg123_length(h.get());
    if (frames < 0) return -1;
    // Samples per channel divided by the rate: 441000 at 44100 Hz gives 10000 ms.
    return static_cast<int64_t>(frames) * 1000 / format.sampleRate;
}

bool DecodeMp3(const std::string& path, AudioFormat* format, std::vector<int16_t>* samples) {
    std::unique_ptr<AudioStream> stream = OpenMp3Stream(path);
    if (!stream) return false;
    *format = stream->Format();
    samples->clear();
    // Room for 4096 stereo frames, the most the loop asks for.
    std::vector<int16_t> block(4096 * 2);
    const size_t ch = static_cast<size_t>(format->channels);
    // Read returns 0 once the stream has ended; each batch copies frames times channels samples.
    while (size_t got = stream->Read(block.data(), 4096))
        samples->insert(samples->end(), block.begin(),
                        block.begin() + static_cast<ptrdiff_t>(got * ch));
    return true;
}

}  // namespace velmora::platform
