// AVI video files: our own reader and writer of RIFF 'AVI ' files, with a PCM sound track.
//
// The reader takes the uncompressed frames that common tools write: 16-bit (5-5-5, or other
// colour masks given as bit fields, 5-6-5 among them), 24-bit and 32-bit, rows bottom-up or
// top-down (a negative height), each row padded to 4 bytes; and motion-JPEG frames ('MJPG'),
// with the standard Huffman tables when a frame leaves them out. It walks the header lists (hdrl
// with avih and one strl per stream: strh, strf and an optional OpenDML 'indx'), passes over
// chunks it has no use for (JUNK, vprp, INFO lists, strn ...), and finds the frame and sound
// chunks of the first video and first audio stream in the movi lists of the first RIFF and of the
// extension RIFFs ('AVIX') that follow it: through the OpenDML index when the video stream has
// one, through idx1 when that agrees with the chunks, by a walk of the movi lists otherwise.
// Frames are read on demand. Every chunk size, count and offset is checked against the bytes that
// are there: a damaged file gets an error text, never a read outside the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/byte_io.h"

namespace velmora::media {

// The sound format of the audio stream, as stored (WAVEFORMATEX without its extension).
struct AviWaveFormat {
    uint16_t formatTag = 1;  // 1 = PCM
    uint16_t channels = 1;
    uint32_t samplesPerSec = 22050;
    uint32_t avgBytesPerSec = 44100;
    uint16_t blockAlign = 2;
    uint16_t bitsPerSample = 16;
};

// What the video stream's headers say, with bitCount telling the layout GetFrame gives.
struct AviVideoInfo {
    uint32_t rate = 15;  // frames per second = rate / scale
    uint32_t scale = 1;
    uint32_t length = 0;  // frames claimed by the stream header
    int width = 0;
    int height = 0;
    int bitCount = 24;  // 16 (5-5-5) or 24 (blue-green-red)
};

// Bytes of one stored row of a frame: width * bytes per pixel, rounded up to a multiple of 4.
int AviRowBytes(int width, int bitCount);

class AviFile {
  public:
    // Largest frame side and most frames the reader takes.
    static constexpr int kMaxSide = 4096;
    static constexpr int kMaxFrames = 1 << 20;

    AviFile();
    ~AviFile();
    AviFile(const AviFile&) = delete;
    AviFile& operator=(const AviFile&) = delete;

    // Opens a file by exact path / takes a file's bytes. False with Error() set when it is not
    // an AVI file whose first video stream this reader can show.
    bool Open(const std::string& path);
    bool OpenBytes(std::vector<uint8_t> bytes);
    void Close();
    bool IsOpen() const { return source_ != nullptr; }
    const std::string& Error() const { return error_; }

    const AviVideoInfo& Video() const { return video_; }
    // Frames that can be fetched: those the stream header claims and the file holds (at least 1).
    int FrameCount() const { return frameCount_; }
    // rate / scale, whole frames per second (at least 1).
    int FramesPerSecond() const;

    // Frame n, decoded: with Video().bitCount 16 (16-bit and motion-JPEG frames) as width x height
    // 5-5-5 pixels with no row padding, with 24 (24-bit and 32-bit frames) as blue-green-red bytes,
    // FramePitch() bytes a row. Rows bottom-up, whatever the order in the file. The buffer belongs
    // to the file and stays valid (and writable) until the next GetFrame or Close. Null, with
    // Error() set, for a frame that is not there, too short or cannot be decoded.
    uint8_t* GetFrame(int n);
    // Bytes a row of what GetFrame gives.
    int FramePitch() const;
    // How the frames are stored, in words: "24-bit top-down", "16-bit 5-6-5", "motion JPEG" ...
    std::string StoredFormat() const;

    // The audio stream: present only when its headers could be read.
    bool HasAudio() const { return hasAudio_; }
    const AviWaveFormat& Wave() const { return wave_; }
    // Bytes of one sample of the stream (the stream header's sample size, or the block
    // alignment when that is 0); first sample number and number of samples.
    uint32_t AudioSampleSize() const { return audioSampleSize_; }
    uint32_t AudioStart() const { return audioStart_; }
    uint64_t AudioSamples() const;
    uint64_t AudioBytes() const { return audioBytes_; }
    // Copies up to n bytes of the sound data from byte `from` of the stream; returns how many.
    size_t ReadAudio(uint64_t from, void* out, size_t n);

  private:
    struct Chunk {
        int64_t offset;  // of the chunk's data
        uint32_t size;
    };
    struct Span {
        int64_t start, end;
    };
    // One colour of a pixel read through a bit mask.
    struct MaskField {
        int shift = 0;
        int bits = 0;  // 0 for a mask that is not one run of bits
    };
    static MaskField MaskOf(uint32_t mask);
    // The colour as 8 bits, a narrower field widened by repeating its bits.
    static uint8_t Expand(uint32_t pixel, MaskField field);
    enum class Coding { kRgb, kBitFields, kJpeg };
    bool Fail(const std::string& text);
    bool Parse();
    bool ParseHeaderList(int64_t start, int64_t end);
    bool ParseStreamList(int64_t start, int64_t end, int streamNumber);
    bool TakeVideoFormat(const std::vector<uint8_t>& strh, const std::vector<uint8_t>& strf);
    bool FindChunks(const std::vector<Span>& movis, int64_t idxStart, uint32_t idxSize);
    bool IndexFromIdx1(int64_t moviStart, int64_t moviEnd, int64_t idxStart, uint32_t idxSize);
    bool IndexFromOpenDml(const Chunk& indx, int stream, std::vector<Chunk>* out);
    bool ReadStandardIndex(int64_t at, int64_t size, int stream, std::vector<Chunk>* out);
    bool ScanMovi(int64_t start, int64_t end, int depth);
    void TakeChunk(const char id[4], int64_t dataOffset, uint32_t size);
    void TakeFrame(std::vector<Chunk>& frames, int64_t dataOffset, uint32_t size);
    uint8_t* FrameFail(int n, const std::string& why);
    uint8_t* DecodeJpegFrame(int n, const Chunk& chunk);

    std::vector<uint8_t> memory_;
    std::unique_ptr<ByteSource> source_;
    std::string error_;
    AviVideoInfo video_;
    int videoStream_ = -1;
    int audioStream_ = -1;
    int frameCount_ = 0;
    std::vector<Chunk> frames_;
    std::vector<uint8_t> frame_;
    std::vector<uint8_t> raw_;
    // How the video stream stores its frames.
    Coding coding_ = Coding::kRgb;
    int storedBits_ = 24;
    bool topDown_ = false;
    MaskField masks_[3];  // red, green, blue
    // OpenDML index chunks ('indx') of the video and audio streams; size 0 when there is none.
    Chunk videoIndx_{0, 0};
    Chunk audioIndx_{0, 0};
    bool hasAudio_ = false;
    AviWaveFormat wave_;
    uint32_t audioSampleSize_ = 0;
    uint32_t audioStart_ = 0;
    uint32_t audioLength_ = 0;
    std::vector<Chunk> sound_;
    uint64_t audioBytes_ = 0;
};

// What the writer makes: a video stream and an optional PCM audio stream.
struct AviContent {
    AviVideoInfo video;  // length is taken from frames
    // Each frame in the layout GetFrame gives back (16-bit: width * height pixels, no padding;
    // 24-bit: AviRowBytes(width, 24) bytes a row), rows bottom-up.
    std::vector<std::vector<uint8_t>> frames;
    bool hasAudio = false;
    AviWaveFormat wave;
    std::vector<uint8_t> pcm;
    bool writeIndex = true;  // an idx1 chunk after movi
};

// The bytes of an AVI file; empty when the content does not make one (no frame, a frame of the
// wrong size, a bad side, bit count or rate).
std::vector<uint8_t> EncodeAvi(const AviContent& content);

}  // namespace velmora::media
