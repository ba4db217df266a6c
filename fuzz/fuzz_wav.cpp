// Fuzzes the WAV reader: whatever it accepts must be whole frames of a format it allows, and must
// come back unchanged through the writer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "media/wav_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora::media;
    WavSound sound;
    if (ReadWav(data, size, &sound) != WavError::kNone) return 0;
    const int frame = sound.format.BytesPerFrame();
    if (frame <= 0 || sound.pcm.empty() || sound.pcm.size() % frame != 0) std::abort();
    std::vector<uint8_t> again = EncodeWav(sound.format, sound.pcm.data(), sound.pcm.size());
    WavSound back;
    if (ReadWav(again.data(), again.size(), &back) != WavError::kNone || back.pcm != sound.pcm ||
        back.truncated) {
        std::abort();
    }
    return 0;
}
