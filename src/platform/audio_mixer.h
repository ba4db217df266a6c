// The mixing behind every sound back end: voices over shared PCM buffers or streams, resampled by
// linear interpolation to the device rate, scaled by volume and pan, summed into 16-bit stereo.
// AudioMixer itself is not locked; MixingOutput wraps it with a lock as an AudioOutput that a back
// end drives by asking for mixed frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace velmora::platform {

// What a voice is doing, for logs and tests.
struct VoiceInfo {
    std::string label;
    int volume = 0;
    int pan = 0;
    bool playing = false;
    bool loop = false;
    bool stream = false;
    size_t frames = 0;             // frames of the buffer (0 for a stream)
    const void* buffer = nullptr;  // the shared buffer; duplicates give the same address
    long bufferUsers = 0;          // voices sharing that buffer
};

class AudioMixer {
  public:
    explicit AudioMixer(int deviceRate);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    int DeviceRate() const { return deviceRate_; }

    VoiceId CreateVoice(const AudioFormat& format, const void* data, size_t bytes,
                        const std::string& label);
    VoiceId CreateStreamVoice(std::unique_ptr<AudioStream> stream, const std::string& label);
    VoiceId DuplicateVoice(VoiceId voice);
    bool DestroyVoice(VoiceId voice);
    bool SetVolume(VoiceId voice, int hundredthsDb);
    bool SetPan(VoiceId voice, int pan);
    bool Play(VoiceId voice, bool loop);
    bool Stop(VoiceId voice);
    bool IsPlaying(VoiceId voice) const;
    bool GetPosition(VoiceId voice, size_t* frame) const;
    bool SetPosition(VoiceId voice, size_t frame);
    bool Describe(VoiceId voice, VoiceInfo* info) const;
    size_t VoiceCount() const { return voices_.size(); }

    // Writes `frames` stereo frames (left, right interleaved) to out; playing voices move on.
    void Mix(int16_t* out, size_t frames);
    // Moves playing voices on by `frames` device frames without making sound (streams are still
    // read, so that they end when they would have ended).
    void Advance(size_t frames);
    // Voices that have played to their end since the last call, in the order they ended.
    std::vector<VoiceId> TakeFinished();

  private:
    struct Buffer;
    struct Voice;
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    VoiceId Add(std::unique_ptr<Voice> voice);
    void Render(Voice& voice, float* acc, size_t frames);
    void RenderBuffer(Voice& voice, float* acc, size_t frames);
    void RenderStream(Voice& voice, float* acc, size_t frames);
    bool RefillStream(Voice& voice);
    void RestartStream(Voice& voice);
    void Finish(Voice& voice);

    int deviceRate_;
    VoiceId nextId_ = 1;
    std::map<VoiceId, std::unique_ptr<Voice>> voices_;
    std::vector<VoiceId> finished_;
    std::vector<float> acc_;
};

// An AudioOutput over an AudioMixer with a lock, for back ends that mix on another thread.
class MixingOutput : public AudioOutput {
  public:
    explicit MixingOutput(int deviceRate);

    bool Available() const override { return true; }
    int DeviceRate() const override { return mixer_.DeviceRate(); }
    VoiceId CreateVoice(const AudioFormat& format, const void* data, size_t bytes,
                        const std::string& label) override;
    VoiceId CreateStreamVoice(std::unique_ptr<AudioStream> stream,
                              const std::string& label) override;
    VoiceId DuplicateVoice(VoiceId voice) override;
    bool DestroyVoice(VoiceId voice) override;
    bool SetVolume(VoiceId voice, int hundredthsDb) override;
    bool SetPan(VoiceId voice, int pan) override;
    bool Play(VoiceId voice, bool loop) override;
    bool Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) override;
    bool GetPosition(VoiceId voice, size_t* frame) override;
    bool SetPosition(VoiceId voice, size_t frame) override;

    bool Describe(VoiceId voice, VoiceInfo* info);
    size_t VoiceCount();

  protected:
    // Called before every operation, without the lock held (the headless back end catches up with
    // its clock here).
    virtual void BeforeCommand() {}
    // Mixes under the lock.
    void Render(int16_t* out, size_t frames);
    void Skip(size_t frames);
    std::vector<VoiceId> TakeFinished();

  private:
    std::mutex mutex_;
    AudioMixer mixer_;
};

}  // namespace velmora::platform
