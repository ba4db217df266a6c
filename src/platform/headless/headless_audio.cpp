/*
 * Runs the shared mixer against a virtual millisecond clock and keeps a log of voice events.
 * BeforeCommand reads the clock, if one was given, and AdvanceTo moves the mixer on in 10 ms
 * steps, either rendering into the capture buffer or only skipping, then logs each voice that
 * ended. The overridden commands catch up first, read the voice's state with Describe, call the
 * MixingOutput version and note the event; LogText formats the entries.
 */
#include "platform/headless/headless_audio.h"

#include <algorithm>
#include <cstdio>

namespace velmora::platform {

namespace {
// Voices are moved on in steps of this many milliseconds, so that an end is logged at most this
// late.
constexpr uint32_t kStepMs = 10;
// A long scripted run plays many sounds; beyond this many entries the older half is dropped.
constexpr size_t kMaxLog = 1 << 16;
}  // namespace

const char* AudioLogKindName(AudioLogEntry::Kind kind) {
    switch (kind) {
        case AudioLogEntry::kCreate:
            return "create";
        case AudioLogEntry::kDuplicate:
            return "duplicate";
        case AudioLogEntry::kPlay:
            return "play";
        case AudioLogEntry::kStop:
            return "stop";
        case AudioLogEntry::kEnd:
            return "end";
        case AudioLogEntry::kDestroy:
            return "destroy";
    }
    return "?";
}

HeadlessAudio::HeadlessAudio(int deviceRate, Clock clock)
    : MixingOutput(deviceRate), clock_(std::move(clock)) {}

void HeadlessAudio::BeforeCommand() {
    if (clock_ && !syncing_) AdvanceTo(clock_());
}

void HeadlessAudio::AdvanceTo(uint32_t ms) {
    uint32_t delta = ms - nowMs_;
    // The difference is unsigned, so a time earlier than nowMs_ wraps to above 2^31 and is
    // ignored, as is a jump of more than about 24 days.
    if (delta == 0 || delta > 0x80000000u) return;  // never backwards
    // Keeps BeforeCommand from starting a second advance while this one is running.
    syncing_ = true;
    const uint64_t rate = static_cast<uint64_t>(DeviceRate());
    while (delta > 0) {
        uint32_t step = std::min(delta, kStepMs);
        delta -= step;
        nowMs_ += step;
        msDone_ += step;
        // Frames come from the total milliseconds, so fractions are not lost: at 22050 Hz the
        // first 10 ms step gives 220 frames and the second 441 - 220 = 221.
        uint64_t target = msDone_ * rate / 1000;
        size_t frames = static_cast<size_t>(target - framesDone_);
        framesDone_ = target;
        if (capture_) {
            scratch_.resize(frames * 2);
            Render(scratch_.data(), frames);
            captured_.insert(captured_.end(), scratch_.begin(), scratch_.end());
        } else {
            Skip(frames);
        }
        // Ends are stamped with the time at the end of their step.
        for (VoiceId v : TakeFinished()) Note(AudioLogEntry::kEnd, v);
    }
    syncing_ = false;
}

void HeadlessAudio::Note(AudioLogEntry::Kind kind, VoiceId voice) {
    AudioLogEntry e;
    e.timeMs = nowMs_;
    e.kind = kind;
    e.voice = voice;
    VoiceInfo info;
    if (Describe(voice, &info)) {
        e.label = info.label;
        e.volume = info.volume;
        e.pan = info.pan;
        e.loop = info.loop;
    }
    // At 65,536 entries the oldest 32,768 are dropped in one go.
    if (log_.size() >= kMaxLog)
        log_.erase(log_.begin(), log_.begin() + static_cast<ptrdiff_t>(kMaxLog / 2));
    log_.push_back(std::move(e));
}

VoiceId HeadlessAudio::CreateVoice(const AudioFormat& format, const void* data, size_t bytes,
                                   const std::string& label) {
    VoiceId v = MixingOutput::CreateVoice(format, data, bytes, label);
    if (v) Note(AudioLogEntry::kCreate, v);
    return v;
}

VoiceId HeadlessAudio::CreateStreamVoice(std::unique_ptr<AudioStream> stream,
                                         const std::string& label) {
    VoiceId v = MixingOutput::CreateStreamVoice(std::move(stream), label);
    if (v) Note(AudioLogEntry::kCreate, v);
    return v;
}

VoiceId HeadlessAudio::DuplicateVoice(VoiceId voice) {
    VoiceId v = MixingOutput::DuplicateVoice(voice);
    if (v) Note(AudioLogEntry::kDuplicate, v);
    return v;
}

bool HeadlessAudio::DestroyVoice(VoiceId voice) {
    BeforeCommand();
    VoiceInfo info;
    // The voice is looked up before it goes, so the destroy entry still carries its label and
    // settings.
    if (!Describe(voice, &info)) return false;
    Note(AudioLogEntry::kDestroy, voice);
    return MixingOutput::DestroyVoice(voice);
}

bool HeadlessAudio::Play(VoiceId voice, bool loop) {
    BeforeCommand();
    VoiceInfo info;
    if (!Describe(voice, &info)) return false;
    if (!MixingOutput::Play(voice, loop)) return false;
    // Only a start from silence is logged; Play on a voice that is already playing adds no entry.
    if (!info.playing) Note(AudioLogEntry::kPlay, voice);
    return true;
}

bool HeadlessAudio::Stop(VoiceId voice) {
    BeforeCommand();
    VoiceInfo info;
    if (!Describe(voice, &info)) return false;
    if (!MixingOutput::Stop(voice)) return false;
    if (info.playing) Note(AudioLogEntry::kStop, voice);
    return true;
}

std::string HeadlessAudio::LogText() const {
    std::string out;
    char line[64];
    for (const AudioLogEntry& e : log_) {
        std::snprintf(line, sizeof line, "%u %s ", e.timeMs, AudioLogKindName(e.kind));
        out += line;
        out += e.label;
        std::snprintf(line, sizeof line, " vol=%d pan=%d%s\n", e.volume, e.pan,
                      e.loop ? " loop" : "");
        out += line;
    }
    return out;
}

}  // namespace velmora::platform
