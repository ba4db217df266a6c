/*
 * Keeps the background-music state. SetTracks or ReadTracks fixes how many tracks exist and how
 * long each runs, and SetPlaylist chooses which of them may play. Tick is called repeatedly and
 * starts a random playable track whenever IsTrackPlaying finds the last one has run out. Play and
 * Stop drive the mp3 library and record the start time and duration. A track the library refuses
 * is skipped for kRetryMs, and nothing plays or stops until SetTracks has set available.
 */
#include "media/music_player.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "mp3/mp3.h"
#include "platform/mp3_decoder.h"
#include "platform/multimedia.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "platform/settings_store.h"

namespace velmora::media {

namespace {
const char* const kSection = "SoundArgments";
const char* const kKeyMusicOn = "CDSound";
MusicPlayer* g_player = nullptr;
}  // namespace

// Created on first use and kept until Reset; a reference taken before Reset dangles after it.
MusicPlayer& MusicPlayer::Get() {
    if (!g_player) g_player = new MusicPlayer();
    return *g_player;
}

void MusicPlayer::Reset() {
    delete g_player;
    g_player = nullptr;
}

MusicPlayer::MusicPlayer() {
    trackLength_.fill(kDefaultLength);
}

uint32_t MusicPlayer::Now() const {
    // An injected clock wins; with no clock and no platform installed the time stays 0, so a
    // started track never reaches its end.
    if (clock_) return clock_();
    return platform::Installed() ? platform::Get().Milliseconds() : 0;
}

void MusicPlayer::LoadSettings() {
    int value = 0;
    // A missing key means on; any nonzero stored value reads as 1.
    musicOn =
        platform::SettingsStore::Get().GetInt(kSection, kKeyMusicOn, &value) ? (value != 0) : 1;
}

void MusicPlayer::SaveSettings() const {
    platform::SettingsStore::Get().SetInt(kSection, kKeyMusicOn, musicOn);
}

void MusicPlayer::SetTracks(const std::vector<int>& lengths) {
    // Lengths beyond kMaxTracks are dropped, not refused.
    trackCount = static_cast<int16_t>(std::min<size_t>(lengths.size(), kMaxTracks));
    trackLength_.fill(kDefaultLength);
    for (int i = 0; i < trackCount; ++i) {
        // Example: lengths {0, 200, 40000} become 600, 200 and 32767 seconds; the cap keeps each
        // value within int16_t.
        int s = lengths[static_cast<size_t>(i)];
        // A track of 2 s or less would never be replaced (its end would come before its start),
        // so short or unknown lengths count as the default.
        trackLength_[static_cast<size_t>(i)] =
            static_cast<int16_t>(s < kShortestLength ? kDefaultLength : std::min(s, 32767));
    }
    // A new track list forgets earlier failure marks, and setting available enables Tick, Play and
    // Stop.
    failed_.fill(false);
    available = 1;
}

void MusicPlayer::ReadTracks(const std::string& directory) {
    std::vector<int> lengths;
    for (int i = 0; i < kTrackFiles; ++i) {
        char name[32];
        // Files 00 to 09, so track t maps to file t - 1, the index Play passes to mp3play.
        std::snprintf(name, sizeof name, "/MP3/%02d.mp3", i);
        int64_t ms = platform::Mp3LengthMs(platform::ResolveGamePath(directory + name));
        // Seconds are truncated, so a 2500 ms file gives 2, which SetTracks then replaces with the
        // default.
        lengths.push_back(ms < 0 ? kDefaultLength : static_cast<int>(ms / 1000));
    }
    SetTracks(lengths);
}

int MusicPlayer::TrackLength(int track) const {
    // 0 for numbers outside 1..trackCount, and so for every track before SetTracks.
    if (track < 1 || track > trackCount) return 0;
    return trackLength_[static_cast<size_t>(track - 1)];
}

void MusicPlayer::SetPlaylist(const char* text) {
    playlist_.clear();
    // Empty text clears the list and stops the music; non-empty text with no valid number only
    // clears the list and leaves the current track playing.
    if (!text || !*text) {
        Stop();
        return;
    }
    const char* p = text;
    while (true) {
        const char* comma = std::strchr(p, ',');
        std::string piece(p, comma ? static_cast<size_t>(comma - p) : std::strlen(p));
        // atoi gives 0 for a piece that is not a number, which the range check drops: "3,x,12"
        // with ten tracks yields [3]. Duplicates are kept, so a track listed twice is drawn twice
        // as often.
        int track = std::atoi(piece.c_str());
        if (track >= 1 && track <= trackCount) playlist_.push_back(track);
        if (!comma) break;
        p = comma + 1;
    }
    // Starts a track at once when none is playing instead of waiting for the next tick.
    Tick();
}

bool MusicPlayer::CanTry(int track, uint32_t now) const {
    size_t i = static_cast<size_t>(track - 1);
    // Unsigned subtraction stays correct across clock wraparound; a track that failed at 1000 ms
    // gives 19000 at 20000 ms, below 30000, so it waits.
    return !failed_[i] || now - failedAt_[i] >= kRetryMs;
}

void MusicPlayer::Tick() {
    if (!available) return;
    if (musicOn) {
        if (playlist_.empty() || IsTrackPlaying()) return;
        // Tracks that failed a moment ago wait their turn; no draw when none can be tried.
        uint32_t now = Now();
        std::vector<int> candidates;
        for (int t : playlist_) {
            if (CanTry(t, now)) candidates.push_back(t);
        }
        if (candidates.empty()) return;
        Play(candidates[static_cast<size_t>(Random()) % candidates.size()]);
    } else if (playing) {
        Stop();
    }
}

bool MusicPlayer::IsTrackPlaying() {
    if (!playing) return false;
    elapsed = static_cast<int32_t>((Now() - startTime) / 1000);
    // Play sets duration to the length minus 1, so a 600 s track counts as over once 598 s have
    // passed; the flag is then cleared here without calling mp3stop.
    if (static_cast<uint32_t>(elapsed) < static_cast<uint32_t>(duration - 1)) return true;
    playing = 0;
    return false;
}

bool MusicPlayer::Play(int track) {
    if (!available || !musicOn || track < 1 || track > trackCount) return false;
    size_t i = static_cast<size_t>(track - 1);
    uint32_t now = Now();
    if (mp3play(track - 1) != 0) {
        // The library keeps the failed file marked and closes it on the next call; the player
        // waits before asking for this track again instead of asking at every tick.
        failed_[i] = true;
        failedAt_[i] = now;
        playing = 0;
        currentTrack = 0;
        return false;
    }
    failed_[i] = false;
    startTime = now;
    playing = 1;
    currentTrack = static_cast<int16_t>(track);
    elapsed = 0;
    duration = trackLength_[i] - 1;
    return true;
}

void MusicPlayer::Stop() {
    if (!available) return;
    mp3stop();
    playing = 0;
    startTime = 0;
    currentTrack = 0;
    elapsed = 0;
    duration = 0;
}

}  // namespace velmora::media
