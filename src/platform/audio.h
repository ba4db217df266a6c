// Sound output: a mixer of voices. A voice plays one PCM buffer (8-bit unsigned or 16-bit signed,
// mono or stereo, any rate; resampled to the device rate) or a stream decoded while it plays (the
// music). Volume is in hundredths of a decibel (0 = full, -10000 = silent) and pan in the same
// units (-10000 = left only, 10000 = right only; a positive pan lowers the left side). Duplicates
// of a voice share its buffer and play on their own. A stopped voice keeps its position; a voice
// that plays to its end without looping stops and goes back to the start.
//
// Back ends: the SDL one (platform/sdl/sdl_audio.h) plays on the sound card, the headless one
// (platform/headless/headless_audio.h) advances voices on a virtual clock and logs what was
// played. Until one is installed, Audio() is a silent output on which every voice fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace velmora::platform {

struct AudioFormat {
    int channels = 1;        // 1 or 2
    int sampleRate = 22050;  // frames per second, 1000 to 192000
    int bitsPerSample = 16;  // 8 (unsigned) or 16 (signed, little-endian)

    int BytesPerFrame() const { return channels * bitsPerSample / 8; }
    bool Valid() const;
};

// Voices are named by numbers; 0 is never a voice.
using VoiceId = int;

inline constexpr int kVolumeFull = 0;
inline constexpr int kVolumeSilent = -10000;
inline constexpr int kPanLeft = -10000;
inline constexpr int kPanCenter = 0;
inline constexpr int kPanRight = 10000;

// Sound made while it plays. Read is called from the sound card's thread while the output holds
// its lock, so it must not call back into the output.
class AudioStream {
  public:
    virtual ~AudioStream() = default;
    // Channels and rate of what Read gives; samples are always 16-bit.
    virtual AudioFormat Format() const = 0;
    // Fills out with up to `frames` interleaved frames; the number written, 0 at the end.
    virtual size_t Read(int16_t* out, size_t frames) = 0;
    // Back to the first frame; false when that is not possible.
    virtual bool Rewind() = 0;
};

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    virtual const char* Name() const = 0;
    // False for the silent stand-in used when there is no sound device.
    virtual bool Available() const = 0;
    // Frames per second of the mixed output.
    virtual int DeviceRate() const = 0;

    // A voice over a copy of `bytes` bytes of PCM in the given format. A trailing partial frame is
    // dropped. Returns 0 when the format is not supported or the buffer holds no frame. The label
    // names the voice in logs (the file name of a sound).
    virtual VoiceId CreateVoice(const AudioFormat& format, const void* data, size_t bytes,
                                const std::string& label) = 0;
    // A voice that plays a stream, which it owns. 0 when the stream's format is not supported.
    virtual VoiceId CreateStreamVoice(std::unique_ptr<AudioStream> stream,
                                      const std::string& label) = 0;
    // A new voice sharing the buffer of another, stopped at the start, full volume and centred.
    // Streams cannot be duplicated (0).
    virtual VoiceId DuplicateVoice(VoiceId voice) = 0;
    virtual bool DestroyVoice(VoiceId voice) = 0;

    // Values outside the ranges are clamped.
    virtual bool SetVolume(VoiceId voice, int hundredthsDb) = 0;
    virtual bool SetPan(VoiceId voice, int pan) = 0;
    // Starts playing from the current position; on a voice that already plays it only changes the
    // loop flag.
    virtual bool Play(VoiceId voice, bool loop) = 0;
    virtual bool Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) = 0;
    // Position in frames of the voice's own buffer or stream.
    virtual bool GetPosition(VoiceId voice, size_t* frame) = 0;
    // Moves a buffer voice; streams can only go back to 0.
    virtual bool SetPosition(VoiceId voice, size_t frame) = 0;
};

// The process-wide sound output; a silent one until a back end is installed.
AudioOutput& Audio();
bool AudioInstalled();
void InstallAudio(std::unique_ptr<AudioOutput> output);
void UninstallAudio();

// Hundredths of a decibel as a linear factor: 0 -> 1, -600 -> about 0.5, -10000 -> 0.
float DecibelsToGain(int hundredthsDb);

}  // namespace velmora::platform
