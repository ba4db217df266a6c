// Background music: numbered tracks, each screen with its playlist of track numbers (a text such
// as "3,4,5,6" from the game settings). The player starts a random track of the current playlist
// and, when the track has run its length, picks the next one at random. Track t is played by the
// music library from the file ".\MP3\%02d.mp3" with t - 1.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velmora::media {

class MusicPlayer {
  public:
    using Clock = std::function<uint32_t()>;
    static constexpr int kMaxTracks = 100;
    static constexpr int kTrackFiles = 10;
    // Length assumed for a track whose file cannot be measured, and for very short ones.
    static constexpr int kDefaultLength = 600;
    static constexpr int kShortestLength = 3;
    // A track that failed to start is tried again only after this long.
    static constexpr uint32_t kRetryMs = 30000;

    static MusicPlayer& Get();
    static void Reset();

    MusicPlayer();

    // "CDSound" in the settings section "SoundArgments"; default 1.
    void LoadSettings();
    void SaveSettings() const;
    // Milliseconds for track timing; by default the platform's clock.
    void SetClock(Clock clock) { clock_ = std::move(clock); }

    // Ten tracks whose lengths come from the MP3 files below `directory` (the current directory
    // by default); a file that cannot be measured counts as kDefaultLength seconds.
    void ReadTracks(const std::string& directory = ".");
    // Sets the known tracks and their lengths in seconds directly.
    void SetTracks(const std::vector<int>& lengths);

    // Replaces the playlist from its text: comma-separated track numbers; pieces that are not a
    // track number are ignored. Empty or absent text stops the music.
    void SetPlaylist(const char* text);
    // Every 100 ms: starts a random track of the playlist when none is playing; stops the music
    // when it has been switched off.
    void Tick();
    // Starts a track; false when it is not known, music is off or the library failed to play it.
    bool Play(int track);
    void Stop();
    bool IsTrackPlaying();

    const std::vector<int>& Playlist() const { return playlist_; }
    int TrackLength(int track) const;

    int available = 0;
    int playing = 0;
    int musicOn = 1;  // "CDSound"
    int16_t currentTrack = 0;
    int32_t elapsed = 0;
    uint32_t startTime = 0;
    int32_t duration = 0;
    int16_t trackCount = 0;

  private:
    uint32_t Now() const;
    bool CanTry(int track, uint32_t now) const;

    Clock clock_;
    std::array<int16_t, kMaxTracks> trackLength_{};
    std::array<uint32_t, kMaxTracks> failedAt_{};
    std::array<bool, kMaxTracks> failed_{};
    std::vector<int> playlist_;
};

}  // namespace velmora::media
