// Sound effects. One process-wide SoundManager holds the player's sound settings and a cache of
// loaded Samples by file name; a Sample owns several voices of the same sound so that it can
// overlap itself. A sound is played at a point of the 640 x 480 screen: it gets quieter with the
// distance from the centre (320, 240) and is panned toward the side it comes from.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace velmora::media {

class Sample {
  public:
    Sample(platform::AudioOutput* output, std::string name);
    ~Sample();
    Sample(const Sample&) = delete;
    Sample& operator=(const Sample&) = delete;

    // Reads the WAV bytes and makes `copies` voices of it (duplicates sharing one buffer). With no
    // sound device the file is still checked but no voice is made. False on any failure.
    bool Load(const std::vector<uint8_t>& wav, int copies);

    // The current copy is playing.
    bool IsPlaying() const;
    // Stops every copy and rewinds it; true when every call succeeded.
    bool StopAll();
    // Plays the next free copy at `level` (0 to 127) for a point (dx, dy) away from the centre.
    void PlayAt(int level, int dx, int dy);

    const std::string& Name() const { return name_; }
    int Copies() const { return static_cast<int>(voices_.size()); }
    int CurrentCopy() const { return current_; }
    platform::VoiceId Voice(int copy) const;
    // Loaded without a sound device, or for an output that has been replaced: it can never be
    // heard and is loaded again once a device is there.
    bool Silent() const { return voices_.empty() || !OutputAlive(); }

  private:
    bool OutputAlive() const;
    platform::AudioOutput* output_;
    std::string name_;
    int current_ = 0;
    std::vector<platform::VoiceId> voices_;
};

// Attenuation in hundredths of a decibel of a sound at `level` whose source lies `distance`
// pixels from the screen centre; below kMinAudible it is not played.
int Attenuation(int level, int distance);
// Pan toward the source for a horizontal offset dx from the centre (negative = left).
int PanFor(int dx);
inline constexpr int kMaxDistance = 800;
inline constexpr int kMinAudible = -6000;

class SoundManager {
  public:
    // Reads WAV file bytes by name; false when there is no such file.
    using FileReader = std::function<bool(const std::string& name, std::vector<uint8_t>* bytes)>;

    static SoundManager& Get();
    // Drops the process-wide manager and its cache (tests).
    static void Reset();

    SoundManager();
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // "m_IfSound" and "m_Volume" of the settings section "SoundArgments"; defaults 1 and 1000.
    void LoadSettings();
    void SaveSettings() const;

    // Where sound files are read from until a reader is set: a directory whose files are matched
    // by name without regard to case.
    void SetAudioDirectory(const std::string& directory) { directory_ = directory; }
    // Replaces the directory lookup (the game's data-file lookup plugs in here).
    void SetFileReader(FileReader reader) { reader_ = std::move(reader); }

    // Plays the named sound at screen point (x, y) with loudness 0 to 127 (more counts as 127),
    // loading it with `copies` voices the first time. False when sound is off or the file cannot
    // be loaded; true otherwise, also when the sound was skipped as too far, too quiet or busy.
    bool PlaySound(const std::string& name, int loudness, int x, int y, int copies);
    // The cached sample of that exact name, or null; never loads.
    Sample* FindSound(const std::string& name);
    // Stops and forgets every cached sample.
    void FlushSounds();
    size_t CachedCount() const { return cache_.size(); }

    // The player's settings and the fixed values that go with them.
    int soundOn = 1;         // "m_IfSound"
    int midiOn = 1;          // gates the MIDI script command, which has no player
    int volume = 1000;       // "m_Volume", 0 to 1000
    int musicVolume = 1000;  // kept, not used
    int reserved = 8;
    int listenerX = 320;
    int listenerY = 240;

    // Longest file name a cache entry holds.
    static constexpr size_t kMaxNameLength = 83;

  private:
    bool ReadFile(const std::string& name, std::vector<uint8_t>* bytes) const;

    std::string directory_;
    FileReader reader_;
    // Newest first.
    std::vector<std::unique_ptr<Sample>> cache_;
};

}  // namespace velmora::media
