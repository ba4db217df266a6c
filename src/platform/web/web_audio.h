// Sound output in the browser: the page asks the mixer for 16-bit stereo frames a little ahead of
// time and hands them to its AudioWorklet (or, without one, from its ScriptProcessor's callback),
// as SDL's device callback asks on the desktop. Browsers start the sound only after the player's
// first click or key; until then the mixer is not asked.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio_mixer.h"

namespace velmora::platform {

class WebAudio final : public MixingOutput {
  public:
    // Opens the page's audio context at its own rate. Null when the browser has no Web Audio;
    // the game then stays silent.
    static std::unique_ptr<WebAudio> Open();
    ~WebAudio() override;

    const char* Name() const override { return "web"; }

    // The next frames of the mix, 16-bit stereo, in a buffer the page reads at once.
    const int16_t* Mix(size_t frames);

  private:
    explicit WebAudio(int rate) : MixingOutput(rate) {}

    std::vector<int16_t> buffer_;
};

}  // namespace velmora::platform
