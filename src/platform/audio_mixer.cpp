/*
 * Mixes any number of voices into interleaved stereo 16-bit frames at one device rate. Each voice
 * reads either a Buffer, converted to 16-bit once at creation and shared by its duplicates, or a
 * stream pulled in chunks. Both are resampled by linear interpolation, using a 32.32 fixed-point
 * position advanced by a per-voice step. Mix sums every playing voice into a float accumulator and
 * clamps the result; Advance moves positions without producing sound. Voices that reach their end
 * without looping are queued for TakeFinished. MixingOutput puts every mixer call under one mutex,
 * so the sound thread's Render and game-side commands never run at the same time.
 */
#include "platform/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace velmora::platform {

namespace {

constexpr int kFracBits = 32;
constexpr uint64_t kOne = uint64_t{1} << kFracBits;
// The high 32 bits count source frames and the low 32 bits are the fraction; kFracScale turns that
// fraction into 0..1.
constexpr float kFracScale = 1.0f / static_cast<float>(kOne);
// Frames a stream is asked for at a time.
constexpr size_t kStreamChunk = 2048;

// Rounded, so that a buffer whose length divides evenly lasts exactly the expected frames.
uint64_t StepFor(int sourceRate, int deviceRate) {
    uint64_t device = static_cast<uint64_t>(deviceRate);
    // The step is source frames per output frame in 32.32, rounded to nearest. For example, 11025
    // into 22050 gives exactly 0x80000000 (half a frame), and 44100 into 22050 gives 2 << 32.
    return ((static_cast<uint64_t>(sourceRate) << kFracBits) + device / 2) / device;
}

}  // namespace

// Samples converted once to 16-bit signed, channels as in the source.
struct AudioMixer::Buffer {
    int channels = 1;
    int rate = 22050;
    size_t frames = 0;
    // Holds frames * channels interleaved values.
    std::vector<int16_t> samples;
};

struct AudioMixer::Voice {
    VoiceId id = 0;
    // Exactly one of buffer and stream is set: CreateVoice and DuplicateVoice set buffer,
    // CreateStreamVoice sets stream.
    std::shared_ptr<const Buffer> buffer;
    std::unique_ptr<AudioStream> stream;
    int channels = 1;
    uint64_t step = kOne;
    // Position in source frames, 32.32 fixed point. For a stream it counts from the first frame
    // of `chunk`.
    uint64_t pos = 0;
    // Decoded stream frames; frame 0 repeats the last frame of the previous chunk so that the
    // interpolation runs smoothly across chunks.
    std::vector<int16_t> chunk;
    size_t chunkFrames = 0;
    size_t streamBase = 0;  // stream frames before chunk[0]
    bool streamEnded = false;
    int volume = kVolumeFull;
    int pan = kPanCenter;
    // Derived from volume and pan by UpdateGains; they must be recomputed whenever either one
    // changes.
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    bool playing = false;
    bool loop = false;
    std::string label;

    void UpdateGains() {
        float g = DecibelsToGain(volume);
        // Pan lowers only the opposite side: pan 600 keeps the right side at the volume gain and
        // halves the left; pan -10000 silences the right.
        gainLeft = g * (pan > 0 ? DecibelsToGain(-pan) : 1.0f);
        gainRight = g * (pan < 0 ? DecibelsToGain(pan) : 1.0f);
    }
};

// Clamped to the same range AudioFormat::Valid accepts for sources.
AudioMixer::AudioMixer(int deviceRate) : deviceRate_(std::clamp(deviceRate, 1000, 192000)) {}
AudioMixer::~AudioMixer() = default;

AudioMixer::Voice* AudioMixer::Find(VoiceId voice) {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : it->second.get();
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : it->second.get();
}

VoiceId AudioMixer::Add(std::unique_ptr<Voice> voice) {
    // Gains are computed once here, because creation never calls SetVolume or SetPan.
    voice->UpdateGains();
    VoiceId id = nextId_++;
    voice->id = id;
    voices_.emplace(id, std::move(voice));
    return id;
}

VoiceId AudioMixer::CreateVoice(const AudioFormat& format, const void* data, size_t bytes,
                                const std::string& label) {
    // Null data with zero bytes passes this check but fails at the zero-frame check below.
    if (!format.Valid() || (!data && bytes)) return 0;
    // A trailing partial frame is dropped: 5 bytes of 16-bit stereo (4 bytes per frame) give 1
    // frame.
    size_t frames = bytes / static_cast<size_t>(format.BytesPerFrame());
    if (frames == 0) return 0;
    auto buffer = std::make_shared<Buffer>();
    buffer->channels = format.channels;
    buffer->rate = format.sampleRate;
    buffer->frames = frames;
    size_t count = frames * static_cast<size_t>(format.channels);
    buffer->samples.resize(count);
    const auto* src = static_cast<const uint8_t*>(data);
    if (format.bitsPerSample == 8) {
        for (size_t i = 0; i < count; ++i)
            buffer->samples[i] = static_cast<int16_t>((static_cast<int>(src[i]) - 128) * 256);
    } else {
        for (size_t i = 0; i < count; ++i)
            buffer->samples[i] = static_cast<int16_t>(
                static_cast<uint16_t>(src[2 * i] | (static_cast<uint16_t>(src[2 * i + 1]) << 8)));
    }
    auto voice = std::make_unique<Voice>();
    voice->channels = format.channels;
    voice->step = StepFor(format.sampleRate, deviceRate_);
    voice->buffer = std::move(buffer);
    voice->label = label;
    return Add(std::move(voice));
}

VoiceId AudioMixer::CreateStreamVoice(std::unique_ptr<AudioStream> stream,
                                      const std::string& label) {
    if (!stream) return 0;
    AudioFormat format = stream->Format();
    // Streams always deliver 16-bit samples, so only channels and rate can make the format
    // invalid.
    format.bitsPerSample = 16;
    if (!format.Valid()) return 0;
    auto voice = std::make_unique<Voice>();
    voice->channels = format.channels;
    voice->step = StepFor(format.sampleRate, deviceRate_);
    // Room for a full chunk plus the one frame carried over from the previous chunk.
    voice->chunk.resize((kStreamChunk + 1) * static_cast<size_t>(format.channels));
    voice->stream = std::move(stream);
    voice->label = label;
    return Add(std::move(voice));
}

VoiceId AudioMixer::DuplicateVoice(VoiceId id) {
    const Voice* original = Find(id);
    if (!original || !original->buffer) return 0;
    auto voice = std::make_unique<Voice>();
    // Only the shared samples and the resampling step are copied; volume, pan, position and loop
    // start at their defaults.
    voice->buffer = original->buffer;
    voice->channels = original->channels;
    voice->step = original->step;
    voice->label = original->label;
    return Add(std::move(voice));
}

bool AudioMixer::DestroyVoice(VoiceId voice) {
    // Removes any pending finished notice, so TakeFinished never reports a destroyed id.
    std::erase(finished_, voice);
    return voices_.erase(voice) > 0;
}

bool AudioMixer::SetVolume(VoiceId id, int hundredthsDb) {
    Voice* v = Find(id);
    if (!v) return false;
    v->volume = std::clamp(hundredthsDb, kVolumeSilent, kVolumeFull);
    v->UpdateGains();
    return true;
}

bool AudioMixer::SetPan(VoiceId id, int pan) {
    Voice* v = Find(id);
    if (!v) return false;
    v->pan = std::clamp(pan, kPanLeft, kPanRight);
    v->UpdateGains();
    return true;
}

bool AudioMixer::Play(VoiceId id, bool loop) {
    Voice* v = Find(id);
    if (!v) return false;
    // The position is left untouched, so a stopped voice resumes where it stopped, and a voice
    // already playing only changes its loop flag.
    v->playing = true;
    v->loop = loop;
    return true;
}

bool AudioMixer::Stop(VoiceId id) {
    Voice* v = Find(id);
    if (!v) return false;
    v->playing = false;
    return true;
}

bool AudioMixer::IsPlaying(VoiceId id) const {
    const Voice* v = Find(id);
    return v && v->playing;
}

bool AudioMixer::GetPosition(VoiceId id, size_t* frame) const {
    const Voice* v = Find(id);
    if (!v || !frame) return false;
    *frame = (v->stream ? v->streamBase : 0) + static_cast<size_t>(v->pos >> kFracBits);
    return true;
}

bool AudioMixer::SetPosition(VoiceId id, size_t frame) {
    Voice* v = Find(id);
    if (!v) return false;
    if (v->stream) {
        if (frame != 0) return false;
        RestartStream(*v);
        return true;
    }
    // A buffer position must lie inside the buffer; a position at or past the end fails.
    if (frame >= v->buffer->frames) return false;
    v->pos = static_cast<uint64_t>(frame) << kFracBits;
    return true;
}

bool AudioMixer::Describe(VoiceId id, VoiceInfo* info) const {
    const Voice* v = Find(id);
    if (!v || !info) return false;
    info->label = v->label;
    info->volume = v->volume;
    info->pan = v->pan;
    info->playing = v->playing;
    info->loop = v->loop;
    info->stream = v->stream != nullptr;
    info->frames = v->buffer ? v->buffer->frames : 0;
    info->buffer = v->buffer.get();
    // Counts the voices sharing this buffer, the original and its duplicates.
    info->bufferUsers = v->buffer ? v->buffer.use_count() : 0;
    return true;
}

std::vector<VoiceId> AudioMixer::TakeFinished() {
    std::vector<VoiceId> out;
    // The swap hands the list over and leaves the pending list empty.
    out.swap(finished_);
    return out;
}

void AudioMixer::Finish(Voice& voice) {
    voice.playing = false;
    // Rewinding on finish lets the next Play start from the beginning.
    voice.pos = 0;
    finished_.push_back(voice.id);
}

void AudioMixer::Mix(int16_t* out, size_t frames) {
    // Two floats per output frame (left, right) whatever the voices' channel counts; out must hold
    // frames * 2 samples.
    acc_.assign(frames * 2, 0.0f);
    for (auto& [id, voice] : voices_) {
        if (voice->playing) Render(*voice, acc_.data(), frames);
    }
    for (size_t i = 0; i < frames * 2; ++i) {
        // Clamping before rounding makes several loud voices saturate instead of wrapping around.
        float s = std::clamp(acc_[i], -32768.0f, 32767.0f);
        out[i] = static_cast<int16_t>(std::lrint(s));
    }
}

void AudioMixer::Advance(size_t frames) {
    for (auto& [id, voice] : voices_) {
        // With a null accumulator, positions advance and ends are reported, but nothing is summed.
        if (voice->playing) Render(*voice, nullptr, frames);
    }
}

void AudioMixer::Render(Voice& voice, float* acc, size_t frames) {
    if (voice.stream)
        RenderStream(voice, acc, frames);
    else
        RenderBuffer(voice, acc, frames);
}

void AudioMixer::RenderBuffer(Voice& voice, float* acc, size_t frames) {
    const Buffer& b = *voice.buffer;
    const uint64_t end = static_cast<uint64_t>(b.frames) << kFracBits;
    if (!acc) {
        // Without sound to make, the position moves by arithmetic alone.
        uint64_t pos = voice.pos + voice.step * frames;
        if (pos < end) {
            voice.pos = pos;
        } else if (voice.loop) {
            voice.pos = pos % end;
        } else {
            Finish(voice);
        }
        return;
    }
    const int16_t* s = b.samples.data();
    const float gl = voice.gainLeft;
    const float gr = voice.gainRight;
    // Keeps the first index read inside the buffer.
    if (voice.pos >= end) voice.pos %= end;
    for (size_t i = 0; i < frames; ++i) {
        size_t idx = static_cast<size_t>(voice.pos >> kFracBits);
        float frac = static_cast<float>(voice.pos & (kOne - 1)) * kFracScale;
        // The sample to interpolate toward: the last frame blends into frame 0 when looping and
        // into itself otherwise.
        size_t next = idx + 1 < b.frames ? idx + 1 : (voice.loop ? 0 : idx);
        if (b.channels == 1) {
            float a = s[idx];
            float v = a + (static_cast<float>(s[next]) - a) * frac;
            acc[2 * i] += v * gl;
            acc[2 * i + 1] += v * gr;
        } else {
            float l = s[2 * idx];
            float r = s[2 * idx + 1];
            acc[2 * i] += (l + (static_cast<float>(s[2 * next]) - l) * frac) * gl;
            acc[2 * i + 1] += (r + (static_cast<float>(s[2 * next + 1]) - r) * frac) * gr;
        }
        voice.pos += voice.step;
        if (voice.pos >= end) {
            if (!voice.loop) {
                // The rest of this call's output frames get nothing from this voice.
                Finish(voice);
                return;
            }
            // The modulo keeps the fractional part across the wrap.
            voice.pos %= end;
        }
    }
}

void AudioMixer::RestartStream(Voice& voice) {
    voice.stream->Rewind();
    // Emptying the chunk makes the next render refill from the rewound stream.
    voice.chunkFrames = 0;
    voice.streamBase = 0;
    voice.streamEnded = false;
    voice.pos = 0;
}

// Keeps the last frame of the chunk as its new first frame and reads more after it. At the end of
// a looping stream the stream starts again, so the loop joins without a gap. False at the end;
// the chunk then holds only the last frame.
bool AudioMixer::RefillStream(Voice& voice) {
    const size_t ch = static_cast<size_t>(voice.channels);
    size_t keep = 0;
    if (voice.chunkFrames > 0) {
        std::copy_n(voice.chunk.begin() + static_cast<ptrdiff_t>((voice.chunkFrames - 1) * ch), ch,
                    voice.chunk.begin());
        keep = 1;
        // Shifts pos back so it points at the same sound in the renumbered chunk. For example,
        // with chunkFrames 2049 and pos 2048.3, pos becomes 0.3 and old frame 2048 becomes frame
        // 0, while streamBase grows by 2048.
        voice.pos -= static_cast<uint64_t>(voice.chunkFrames - 1) << kFracBits;
        voice.streamBase += voice.chunkFrames - 1;
    }
    size_t got = voice.stream->Read(voice.chunk.data() + keep * ch, kStreamChunk);
    // At the end of a looping stream it rewinds and reads again at once, and streamBase restarts
    // so positions count from the start.
    if (got == 0 && voice.loop && voice.stream->Rewind()) {
        voice.streamBase = 0;
        got = voice.stream->Read(voice.chunk.data() + keep * ch, kStreamChunk);
    }
    // The min caps a Read that reports more frames than were asked for.
    voice.chunkFrames = keep + std::min(got, kStreamChunk);
    return got > 0;
}

void AudioMixer::RenderStream(Voice& voice, float* acc, size_t frames) {
    const size_t ch = static_cast<size_t>(voice.channels);
    const float gl = voice.gainLeft;
    const float gr = voice.gainRight;
    for (size_t i = 0; i < frames; ++i) {
        size_t idx = static_cast<size_t>(voice.pos >> kFracBits);
        // Refills until both idx and idx + 1 are in the chunk, or the stream has ended; a short
        // Read can require more than one refill.
        while (idx + 1 >= voice.chunkFrames && !voice.streamEnded) {
            if (!RefillStream(voice)) voice.streamEnded = true;
            idx = static_cast<size_t>(voice.pos >> kFracBits);
        }
        // Past the last frame after the end: the stream is rewound and the voice finishes. A
        // looping stream gets here only if Rewind failed or nothing could be read.
        if (idx >= voice.chunkFrames) {
            RestartStream(voice);
            Finish(voice);
            return;
        }
        // Advance passes no accumulator, but the stream is still read chunk by chunk so decoding
        // keeps pace with the position.
        if (acc) {
            const int16_t* s = voice.chunk.data();
            // At the last available frame, interpolation holds that frame.
            size_t next = idx + 1 < voice.chunkFrames ? idx + 1 : idx;
            float frac = static_cast<float>(voice.pos & (kOne - 1)) * kFracScale;
            if (ch == 1) {
                float a = s[idx];
                float v = a + (static_cast<float>(s[next]) - a) * frac;
                acc[2 * i] += v * gl;
                acc[2 * i + 1] += v * gr;
            } else {
                float l = s[2 * idx];
                float r = s[2 * idx + 1];
                acc[2 * i] += (l + (static_cast<float>(s[2 * next]) - l) * frac) * gl;
                acc[2 * i + 1] += (r + (static_cast<float>(s[2 * next + 1]) - r) * frac) * gr;
            }
        }
        voice.pos += voice.step;
    }
}

// --- MixingOutput

MixingOutput::MixingOutput(int deviceRate) : mixer_(deviceRate) {}

VoiceId MixingOutput::CreateVoice(const AudioFormat& format, const void* data, size_t bytes,
                                  const std::string& label) {
    // Every command calls BeforeCommand before taking the lock, so BeforeCommand runs outside it.
    BeforeCommand();
    std::lock_guard lock(mutex_);
    return mixer_.CreateVoice(format, data, bytes, label);
}

VoiceId MixingOutput::CreateStreamVoice(std::unique_ptr<AudioStream> stream,
                                        const std::string& label) {
    BeforeCommand();
    std::lock_guard lock(mutex_);
    return mixer_.CreateStreamVoice(std::move(stream), label);
}

VoiceId MixingOutput::DuplicateVoice(VoiceId voice) {
    BeforeCommand();
    std::lock_guard lock(mutex_);
    return mixer_.DuplicateVoice(voice);
}

bool MixingOutput::DestroyVoice(VoiceId voice) {
    BeforeCommand();
    std::lock_guard lock(mutex_);
    return mixer_.DestroyVoice(voice);
}

bool MixingOutput::SetVolume(VoiceId voice, int hundredthsDb) {
    BeforeCommand();
    std::lock_guard lock(mutex_);
    return mixer_.SetVolume(voice, hundredthsDb);
}

bool MixingOutput::SetPan(VoiceId voice, int pan) {
    BeforeCommand();
    std::lock_guard lock(mutex_);
    return mixer_.SetPan(voice, pan);
}

bool MixingOutput::Play(VoiceId voice, bool loop) {
    BeforeCommand();
    std::lock_guard lock(mutex_);
    return mixer_.Play(voice, loop);
}

bool MixingOutput::Stop(VoiceId voice) {
    BeforeCommand();
    std::lock_guard lock(mutex_);
    return mixer_.Stop(voice);
}

bool MixingOutput::IsPlaying(VoiceId voice) {
    BeforeCommand();
    std::lock_guard lock(mutex_);
    return mixer_.IsPlaying(voice);
}

bool MixingOutput::GetPosition(VoiceId voice, size_t* frame) {
    BeforeCommand();
    std::lock_guard lock(mutex_);
    return mixer_.GetPosition(voice, frame);
}

bool MixingOutput::SetPosition(VoiceId voice, size_t frame) {
    BeforeCommand();
    std::lock_guard lock(mutex_);
    return mixer_.SetPosition(voice, frame);
}

// Unlike the commands, Describe, VoiceCount, Render, Skip and TakeFinished go straight to the lock
// without BeforeCommand.
bool MixingOutput::Describe(VoiceId voice, VoiceInfo* info) {
    std::lock_guard lock(mutex_);
    return mixer_.Describe(voice, info);
}

size_t MixingOutput::VoiceCount() {
    std::lock_guard lock(mutex_);
    return mixer_.VoiceCount();
}

void MixingOutput::Render(int16_t* out, size_t frames) {
    std::lock_guard lock(mutex_);
    // Streams are read inside Mix while the lock is held, which is why AudioStream::Read must not
    // call back into the output.
    mixer_.Mix(out, frames);
}

void MixingOutput::Skip(size_t frames) {
    std::lock_guard lock(mutex_);
    // Moves voices on by time alone, as Advance does, for an output that makes no sound.
    mixer_.Advance(frames);
}

std::vector<VoiceId> MixingOutput::TakeFinished() {
    std::lock_guard lock(mutex_);
    // Hands over the ids of the voices that ended since the last call and empties the list.
    return mixer_.TakeFinished();
}

}  // namespace velmora::platform
