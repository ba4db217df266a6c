// Sound output for runs without a sound card: voices advance on a virtual clock and every voice
// that is created, started, stopped, ends or is destroyed is written to a log, so tests and
// scripted runs can check what would have been heard. The clock is either a function the output
// asks before each operation (the headless platform's Milliseconds) or set with AdvanceTo.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio_mixer.h"

namespace velmora::platform {

struct AudioLogEntry {
    enum Kind { kCreate, kDuplicate, kPlay, kStop, kEnd, kDestroy };
    uint32_t timeMs = 0;
    Kind kind = kCreate;
    VoiceId voice = 0;
    std::string label;
    int volume = 0;  // at the time of the entry
    int pan = 0;
    bool loop = false;
};

const char* AudioLogKindName(AudioLogEntry::Kind kind);

class HeadlessAudio final : public MixingOutput {
  public:
    using Clock = std::function<uint32_t()>;
    explicit HeadlessAudio(int deviceRate = 22050, Clock clock = {});

    const char* Name() const override { return "headless"; }

    VoiceId CreateVoice(const AudioFormat& format, const void* data, size_t bytes,
                        const std::string& label) override;
    VoiceId CreateStreamVoice(std::unique_ptr<AudioStream> stream,
                              const std::string& label) override;
    VoiceId DuplicateVoice(VoiceId voice) override;
    bool DestroyVoice(VoiceId voice) override;
    bool Play(VoiceId voice, bool loop) override;
    bool Stop(VoiceId voice) override;

    // Moves the virtual time on to `ms` (never back) and the voices with it.
    void AdvanceTo(uint32_t ms);
    void AdvanceBy(uint32_t ms) { AdvanceTo(nowMs_ + ms); }
    uint32_t Now() const { return nowMs_; }

    // While capturing, the mixed stereo frames are kept (for tests that listen to the output);
    // otherwise the voices are only moved on.
    void SetCapture(bool capture) { capture_ = capture; }
    const std::vector<int16_t>& Captured() const { return captured_; }
    void ClearCaptured() { captured_.clear(); }

    // The newest entries (at most 65,536).
    const std::vector<AudioLogEntry>& Log() const { return log_; }
    void ClearLog() { log_.clear(); }
    // The log as text, one entry a line: "1200 play Btn.wav vol=0 pan=0".
    std::string LogText() const;

  protected:
    void BeforeCommand() override;

  private:
    void Note(AudioLogEntry::Kind kind, VoiceId voice);
    Clock clock_;
    uint32_t nowMs_ = 0;
    uint64_t framesDone_ = 0;  // device frames since the first time point
    uint64_t msDone_ = 0;
    bool capture_ = false;
    bool syncing_ = false;
    std::vector<int16_t> captured_;
    std::vector<int16_t> scratch_;
    std::vector<AudioLogEntry> log_;
};

}  // namespace velmora::platform
