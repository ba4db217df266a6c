// Fuzzes the AVI reader: whatever it opens must give whole frames (16-bit or 24-bit, whatever the
// stored kind) or a clean failure for each index, sound reads that stay inside the sound data, and
// a file that the writer makes again and the reader reads back the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "media/avi_file.h"
#include "media/video.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora::media;
    AviFile file;
    if (!file.OpenBytes(std::vector<uint8_t>(data, data + size))) return 0;
    const AviVideoInfo& v = file.Video();
    if (file.FrameCount() < 1 || v.width < 1 || v.height < 1 || file.FramesPerSecond() < 1 ||
        (v.bitCount != 16 && v.bitCount != 24) || file.StoredFormat().empty()) {
        std::abort();
    }
    AviContent again;
    again.video = v;
    const size_t frameBytes = static_cast<size_t>(file.FramePitch()) * v.height;
    for (int f = 0; f < file.FrameCount() && f < 64; ++f) {
        const uint8_t* frame = file.GetFrame(f);
        if (!frame) return 0;
        again.frames.emplace_back(frame, frame + frameBytes);
    }
    std::vector<uint8_t> sound(static_cast<size_t>(std::min<uint64_t>(file.AudioBytes(), 1 << 16)));
    if (file.ReadAudio(0, sound.data(), sound.size()) != sound.size()) std::abort();
    velmora::platform::AudioFormat format;
    std::vector<uint8_t> pcm;
    if (TakeVideoSound(file, &format, &pcm) &&
        pcm.size() > size_t{kVideoSoundBuffers} * kVideoSoundBufferBytes) {
        std::abort();
    }
    if (file.FrameCount() > 64) return 0;
    AviFile back;
    if (!back.OpenBytes(EncodeAvi(again)) || back.FrameCount() != file.FrameCount()) std::abort();
    for (int f = 0; f < back.FrameCount(); ++f) {
        const uint8_t* frame = back.GetFrame(f);
        if (!frame || !std::equal(frame, frame + frameBytes, again.frames[f].begin())) std::abort();
    }
    return 0;
}
