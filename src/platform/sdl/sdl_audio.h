// Sound output on the sound card through SDL2 audio: the device's callback asks the mixer for
// 16-bit stereo frames. Only this back end's source file sees SDL.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio_mixer.h"

namespace velmora::platform {

class SdlAudio final : public MixingOutput {
  public:
    // Opens the default sound device at the given rate (SDL converts when the device runs at
    // another one) and starts it. Null when there is no device; the game then stays silent.
    static std::unique_ptr<SdlAudio> Open(int rate = 44100);
    ~SdlAudio() override;

    const char* Name() const override { return "sdl"; }

  private:
    explicit SdlAudio(int rate) : MixingOutput(rate) {}
    static void Callback(void* self, uint8_t* stream, int length);

    uint32_t device_ = 0;
};

}  // namespace velmora::platform
