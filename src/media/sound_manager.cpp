/*
 * Plays sound effects from WAV files. PlaySound first looks for the name in a newest-first cache.
 * On a miss it reads the bytes through the injected reader or the sound directory, and a new
 * Sample turns them into voices on the installed audio output. The Sample then picks a free copy,
 * pans it by the horizontal offset from the listener and sets its volume from the level and the
 * distance. Voices are touched only while their output is still the installed one, so samples made
 * without a device, or for a replaced one, are dropped and loaded again.
 */
#include "media/sound_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "media/wav_file.h"
#include "platform/multimedia.h"
#include "platform/settings_store.h"

namespace velmora::media {

namespace {

const char* const kSection = "SoundArgments";
const char* const kKeySoundOn = "m_IfSound";
const char* const kKeyVolume = "m_Volume";

// More copies than any caller asks for would only hold voices.
constexpr int kMaxCopies = 16;

// Sound files are small; anything larger is not read.
constexpr long kMaxFileBytes = 64L << 20;

SoundManager* g_manager = nullptr;

// The size comes from seeking to the end; files over kMaxFileBytes and short reads fail, and on
// failure the vector may already have been resized.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(f) : -1;
    ok = ok && size >= 0 && size <= kMaxFileBytes && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        bytes->resize(static_cast<size_t>(size));
        ok = std::fread(bytes->data(), 1, bytes->size(), f) == bytes->size();
    }
    std::fclose(f);
    return ok;
}

}  // namespace

int Attenuation(int level, int distance) {
    // Linear in distance: level 127 at distance 0 gives 127 * 50 - 6350 = 0, and at 400 pixels
    // gives 3175 - 6350 = -3175. Level 6 at the centre gives -6050 and is not played.
    return (kMaxDistance - distance) * level * 50 / kMaxDistance - 6350;
}

// A source right of the centre sounds from the right: the left side is lowered.
int PanFor(int dx) {
    // Five pan units a pixel: dx = 100 gives 500, and large offsets are held at the platform's pan
    // limits.
    return std::clamp(5 * dx, platform::kPanLeft, platform::kPanRight);
}

// --- Sample

Sample::Sample(platform::AudioOutput* output, std::string name)
    : output_(output), name_(std::move(name)) {}

Sample::~Sample() {
    // Once the output has been replaced, the voices are not destroyed through it.
    if (!OutputAlive()) return;
    for (platform::VoiceId v : voices_) output_->DestroyVoice(v);
}

// Voices belong to the output they were made on; once another output is installed they are gone.
bool Sample::OutputAlive() const {
    return output_ && output_ == &platform::Audio();
}

bool Sample::Load(const std::vector<uint8_t>& wav, int copies) {
    WavSound sound;
    if (ReadWav(wav.data(), wav.size(), &sound) != WavError::kNone) return false;
    // Without a device the WAV has still been checked, and the empty voice list leaves the sample
    // Silent.
    if (!output_ || !output_->Available()) return true;
    copies = std::clamp(copies, 1, kMaxCopies);
    platform::VoiceId first =
        output_->CreateVoice(sound.format, sound.pcm.data(), sound.pcm.size(), name_);
    if (first == 0) return false;
    voices_.push_back(first);
    for (int i = 1; i < copies; ++i) {
        // A duplicate shares the first voice's buffer; when the output cannot duplicate, another
        // voice is created from the same PCM.
        platform::VoiceId v = output_->DuplicateVoice(first);
        if (v == 0)
            v = output_->CreateVoice(sound.format, sound.pcm.data(), sound.pcm.size(), name_);
        // Voices made so far stay in voices_ and go with the Sample, which PlaySound discards on
        // false.
        if (v == 0) return false;
        voices_.push_back(v);
    }
    return true;
}

platform::VoiceId Sample::Voice(int copy) const {
    // 0 for a copy that does not exist, the same value a failed CreateVoice gives.
    if (copy < 0 || copy >= Copies()) return 0;
    return voices_[static_cast<size_t>(copy)];
}

bool Sample::IsPlaying() const {
    if (voices_.empty() || !OutputAlive()) return false;
    return output_->IsPlaying(voices_[static_cast<size_t>(current_)]);
}

bool Sample::StopAll() {
    // For a replaced output there is nothing to stop, which counts as success only when no voice
    // was ever made.
    if (!OutputAlive()) return voices_.empty();
    bool ok = true;
    for (platform::VoiceId v : voices_) {
        // The call comes before && so every voice is stopped and rewound even after one fails.
        ok = output_->Stop(v) && ok;
        ok = output_->SetPosition(v, 0) && ok;
    }
    return ok;
}

void Sample::PlayAt(int level, int dx, int dy) {
    if (voices_.empty() || !OutputAlive()) return;
    // The current copy if it is free, otherwise the next one if that is free.
    if (output_->IsPlaying(voices_[static_cast<size_t>(current_)])) {
        if (voices_.size() == 1) return;
        // The advance persists: if both checked copies are busy the sound is skipped, and the next
        // call starts from the new copy.
        current_ = (current_ + 1) % Copies();
        if (output_->IsPlaying(voices_[static_cast<size_t>(current_)])) return;
    }
    double dist = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    // Example: dx = 480, dy = 640 gives exactly 800 and is skipped.
    if (dist >= kMaxDistance) return;
    int attenuation = Attenuation(level, static_cast<int>(dist));
    if (attenuation < kMinAudible) return;
    platform::VoiceId v = voices_[static_cast<size_t>(current_)];
    output_->SetPan(v, PanFor(dx));
    output_->SetVolume(v, attenuation);
    output_->Play(v, false);
}

// --- SoundManager

SoundManager& SoundManager::Get() {
    // Created on first use; Reset deletes it, which stops and frees every cached sample.
    if (!g_manager) g_manager = new SoundManager();
    return *g_manager;
}

void SoundManager::Reset() {
    delete g_manager;
    g_manager = nullptr;
}

SoundManager::SoundManager() = default;
SoundManager::~SoundManager() {
    FlushSounds();
}

void SoundManager::LoadSettings() {
    const platform::SettingsStore& store = platform::SettingsStore::Get();
    int value = 0;
    soundOn = store.GetInt(kSection, kKeySoundOn, &value) ? (value != 0) : 1;
    // A stored volume outside 0 to 1000 is clamped.
    volume = store.GetInt(kSection, kKeyVolume, &value) ? std::clamp(value, 0, 1000) : 1000;
}

void SoundManager::SaveSettings() const {
    platform::SettingsStore& store = platform::SettingsStore::Get();
    store.SetInt(kSection, kKeySoundOn, soundOn);
    store.SetInt(kSection, kKeyVolume, volume);
}

bool SoundManager::ReadFile(const std::string& name, std::vector<uint8_t>* bytes) const {
    // An installed reader replaces the directory lookup entirely; with neither, nothing can be
    // read.
    if (reader_) return reader_(name, bytes);
    if (directory_.empty()) return false;
    std::string path = platform::ResolveGamePath(directory_ + "/" + name);
    return !path.empty() && ReadWholeFile(path, bytes);
}

Sample* SoundManager::FindSound(const std::string& name) {
    for (const auto& sample : cache_) {
        if (sample->Name() == name) return sample.get();
    }
    return nullptr;
}

bool SoundManager::PlaySound(const std::string& name, int loudness, int x, int y, int copies) {
    // A volume of 9 or less counts as sound off.
    if (!soundOn || volume <= 9) return false;
    // A name that a cache entry cannot hold is refused rather than cut (a cut name could find
    // another sound).
    if (name.empty() || name.size() > kMaxNameLength) return false;
    // Example: volume 500 and loudness 200, held at 127, give level 63.
    int level = volume * std::clamp(loudness, 0, 127) / 1000;
    Sample* sample = FindSound(name);
    // A Silent sample is reloaded only once a device exists; until then it stays cached and PlayAt
    // returns at once.
    if (sample && sample->Silent() && platform::Audio().Available()) {
        std::erase_if(cache_, [&](const std::unique_ptr<Sample>& s) { return s.get() == sample; });
        sample = nullptr;
    }
    if (!sample) {
        std::vector<uint8_t> bytes;
        if (!ReadFile(name, &bytes)) return false;
        auto loaded = std::make_unique<Sample>(&platform::Audio(), name);
        // On failure the new Sample is destroyed and nothing is cached, so the next call tries the
        // file again.
        if (!loaded->Load(bytes, copies)) return false;
        sample = loaded.get();
        // At the front, so FindSound meets the newest sample first.
        cache_.insert(cache_.begin(), std::move(loaded));
    }
    sample->PlayAt(level, x - listenerX, y - listenerY);
    return true;
}

void SoundManager::FlushSounds() {
    // Stopped before the clear, which then destroys the voices through ~Sample.
    for (const auto& sample : cache_) sample->StopAll();
    cache_.clear();
}

}  // namespace velmora::media
