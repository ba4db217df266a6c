#include "platform/audio.h"

#include <cmath>

namespace velmora::platform {

namespace {

// Stands in for a missing sound device: nothing can be created, so every later call fails.
class SilentOutput final : public AudioOutput {
  public:
    const char* Name() const override { return "none"; }
    bool Available() const override { return false; }
    // Reports a plausible rate even though nothing is ever played.
    int DeviceRate() const override { return 22050; }
    VoiceId CreateVoice(const AudioFormat&, const void*, size_t, const std::string&) override {
        return 0;
    }
    VoiceId CreateStreamVoice(std::unique_ptr<AudioStream>, const std::string&) override {
        return 0;
    }
    VoiceId DuplicateVoice(VoiceId) override { return 0; }
    bool DestroyVoice(VoiceId) override { return false; }
    bool SetVolume(VoiceId, int) override { return false; }
    bool SetPan(VoiceId, int) override { return false; }
    bool Play(VoiceId, bool) override { return false; }
    bool Stop(VoiceId) override { return false; }
    bool IsPlaying(VoiceId) override { return false; }
    bool GetPosition(VoiceId, size_t*) override { return false; }
    bool SetPosition(VoiceId, size_t) override { return false; }
};

// The sound output the program installed, and the silent one used when there is none.
struct {
    std::unique_ptr<AudioOutput> installed;
    SilentOutput silent;
} g_audio;

}  // namespace

bool AudioFormat::Valid() const {
    return (channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16) &&
           sampleRate >= 1000 && sampleRate <= 192000;
}

AudioOutput& Audio() {
    // The returned reference stays valid only until the next InstallAudio or UninstallAudio.
    return g_audio.installed ? *g_audio.installed : g_audio.silent;
}
bool AudioInstalled() {
    return g_audio.installed != nullptr;
}
void InstallAudio(std::unique_ptr<AudioOutput> output) {
    g_audio.installed = std::move(output);
}
void UninstallAudio() {
    g_audio.installed.reset();
}

float DecibelsToGain(int hundredthsDb) {
    if (hundredthsDb <= kVolumeSilent) return 0.0f;
    if (hundredthsDb >= 0) return 1.0f;
    // The gain is 10^(dB/20) with dB = hundredths/100, hence the division by 2000. So -600 gives
    // 10^-0.3 ≈ 0.501 and -2000 gives 0.1. At or below kVolumeSilent the result is exactly 0
    // rather than 10^-5.
    return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

}  // namespace velmora::platform
