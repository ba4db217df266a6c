/*
 * Drives MusicPlayer against a recording command device and a fake clock that the test advances in
 * 100 ms ticks. The tests cover how playlist text becomes track numbers, how a random track is
 * chosen and sent as Open/Play commands to the mp3 library, and when a track is replaced before
 * its end. They also cover the music switch, retries of failing files, track lengths read from
 * disk, and the setting that stores the switch. SetTracks or ReadTracks must run before anything
 * plays.
 */
#include "media/music_player.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "mp3/mp3.h"
#include "platform/multimedia.h"
#include "platform/random.h"
#include "platform/settings_store.h"

namespace velmora::media {
namespace {

using ::testing::ElementsAre;

// A music player on a fake clock whose library commands are recorded.
class MusicTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fixed seed makes the random track choices repeat from run to run. The device is
        // installed before mp3stop so the stop reaches the recorder, then the record is cleared.
        SeedRandom(1);
        mp3::SetCommandDevice(&rec_);
        mp3stop();
        rec_.Clear();
        player_.SetClock([this] { return now_; });
        // Ten tracks of 60 s each.
        player_.SetTracks(std::vector<int>(10, 60));
    }
    void TearDown() override {
        mp3stop();
        mp3::SetCommandDevice(nullptr);
        platform::SettingsStore::Reset();
    }
    // Runs the 100 ms timer for the given time.
    void RunFor(uint32_t ms) {
        // Rounds up to whole ticks: RunFor(57900) is 579 ticks, and RunFor(50) would still run
        // one.
        for (uint32_t t = 0; t < ms; t += 100) {
            now_ += 100;
            player_.Tick();
        }
    }
    std::vector<std::string> PlayedFiles() const {
        std::vector<std::string> out;
        for (const std::string& c : rec_.Commands())
            if (c.rfind("Play ", 0) == 0) out.push_back(c);
        return out;
    }

    platform::RecordingCommands rec_;
    MusicPlayer player_;
    uint32_t now_ = 5000;
};

TEST_F(MusicTest, PlaylistsKeepOnlyKnownTrackNumbers) {
    struct Case {
        const char* text;
        std::vector<int> tracks;
    };
    // Valid numbers are 1 to 10. "0,11,x,3" keeps only 3; "7x" yields 7 from its leading digits,
    // and -1 is dropped. Empty items are skipped, duplicates are kept, and leading spaces are
    // allowed.
    const Case cases[] = {{"0,11,x,3", {3}}, {"2,3", {2, 3}},     {"10", {10}}, {" 4, 5", {4, 5}},
                          {"3,,3,", {3, 3}}, {"7x,-1,8", {7, 8}}, {"", {}},     {"x", {}}};
    for (const Case& c : cases) {
        player_.SetPlaylist(c.text);
        EXPECT_EQ(player_.Playlist(), c.tracks) << c.text;
    }
    player_.SetPlaylist(nullptr);
    EXPECT_TRUE(player_.Playlist().empty());
}

TEST_F(MusicTest, ARandomTrackOfThePlaylistStartsAtOnce) {
    player_.SetPlaylist("2,3");
    ASSERT_EQ(PlayedFiles().size(), 1u);
    std::string file = PlayedFiles()[0];
    // Files are numbered one lower than tracks: track 2 is 01.mp3, and track 3 is 02.mp3.
    EXPECT_TRUE(file == "Play .\\MP3\\01.mp3 repeat" || file == "Play .\\MP3\\02.mp3 repeat")
        << file;
    EXPECT_TRUE(player_.currentTrack == 2 || player_.currentTrack == 3);
    // A 60 s track gives a duration of 59.
    EXPECT_EQ(player_.duration, 59);
}

TEST_F(MusicTest, ATrackIsReplacedTwoSecondsBeforeItsEnd) {
    player_.SetPlaylist("5");
    // 57.9 s is not yet the change; at 58.1 s, 2 s before the 60 s end, the only track is stopped,
    // closed and opened again.
    RunFor(57900);
    EXPECT_EQ(PlayedFiles().size(), 1u);
    EXPECT_TRUE(player_.IsTrackPlaying());
    RunFor(200);
    EXPECT_EQ(PlayedFiles().size(), 2u);
    EXPECT_THAT(rec_.Commands(), ElementsAre("Open .\\MP3\\04.mp3", "Play .\\MP3\\04.mp3 repeat",
                                             "Stop .\\MP3\\04.mp3", "Close .\\MP3\\04.mp3",
                                             "Open .\\MP3\\04.mp3", "Play .\\MP3\\04.mp3 repeat"));
}

TEST_F(MusicTest, AnEmptyPlaylistStopsTheMusicAtOnce) {
    player_.SetPlaylist("4");
    rec_.Clear();
    // No tick is run, so the stop happens inside SetPlaylist itself.
    player_.SetPlaylist("");
    EXPECT_THAT(rec_.Commands(), ElementsAre("Stop .\\MP3\\03.mp3", "Close .\\MP3\\03.mp3"));
    EXPECT_EQ(player_.playing, 0);
    EXPECT_EQ(player_.currentTrack, 0);
}

TEST_F(MusicTest, SwitchingMusicOffAndOnTakesOneTick) {
    player_.SetPlaylist("6,7");
    player_.musicOn = 0;
    rec_.Clear();
    RunFor(100);
    // Exactly a Stop and a Close on the first tick after switching off.
    EXPECT_EQ(rec_.Commands().size(), 2u);
    EXPECT_EQ(rec_.Commands()[0].rfind("Stop ", 0), 0u);
    EXPECT_EQ(player_.playing, 0);
    RunFor(1000);
    EXPECT_EQ(rec_.Commands().size(), 2u) << "nothing more while off";
    player_.musicOn = 1;
    RunFor(100);
    EXPECT_EQ(PlayedFiles().size(), 1u);
    EXPECT_EQ(player_.playing, 1);
}

TEST_F(MusicTest, VeryShortTracksCountAsTenMinutes) {
    // Lengths of 2, 0 and -5 are replaced by the default; 3 is kept. Four entries give four
    // tracks.
    player_.SetTracks({2, 0, -5, 3});
    EXPECT_EQ(player_.TrackLength(1), MusicPlayer::kDefaultLength);
    EXPECT_EQ(player_.TrackLength(2), MusicPlayer::kDefaultLength);
    EXPECT_EQ(player_.TrackLength(3), MusicPlayer::kDefaultLength);
    EXPECT_EQ(player_.TrackLength(4), 3);
    EXPECT_EQ(player_.trackCount, 4);
    // A 3-second track still changes (one second after it starts).
    player_.SetPlaylist("4");
    // A 3 s track changes at 1 s: no change at 0.9 s, one at 1.1 s.
    RunFor(900);
    EXPECT_EQ(PlayedFiles().size(), 1u);
    RunFor(200);
    EXPECT_EQ(PlayedFiles().size(), 2u);
}

TEST_F(MusicTest, ATrackThatFailsIsTriedAgainOnlyRarely) {
    // Track 9 is 08.mp3, and its Play always fails.
    rec_.FailWhen("Play .\\MP3\\08.mp3", platform::kMediaErrFileNotFound);
    player_.SetPlaylist("9");
    // Ten seconds bring no second attempt, and nothing is playing.
    RunFor(10000);
    EXPECT_EQ(PlayedFiles().size(), 1u);
    EXPECT_EQ(player_.playing, 0);
    RunFor(MusicPlayer::kRetryMs);
    EXPECT_EQ(PlayedFiles().size(), 2u);
}

TEST_F(MusicTest, AFailingTrackDoesNotHoldUpTheOthers) {
    rec_.FailWhen("Play .\\MP3\\08.mp3", platform::kMediaErrFileNotFound);
    // With a second track available, the failing one is passed over within 1 s.
    player_.SetPlaylist("9,10");
    RunFor(1000);
    EXPECT_EQ(player_.currentTrack, 10);
    EXPECT_EQ(player_.playing, 1);
}

TEST_F(MusicTest, NothingHappensBeforeTheTracksAreKnown) {
    // No tracks were set, so every call must be a no-op. rec_ is still the installed device, so an
    // empty record proves nothing reached the library.
    MusicPlayer fresh;
    fresh.SetClock([this] { return now_; });
    fresh.SetPlaylist("1,2");
    fresh.Tick();
    fresh.Stop();
    EXPECT_FALSE(fresh.Play(1));
    EXPECT_TRUE(rec_.Commands().empty());
}

TEST_F(MusicTest, TheMusicSwitchIsASetting) {
    auto& store = platform::SettingsStore::Get();
    player_.LoadSettings();
    EXPECT_EQ(player_.musicOn, 1);
    // Section "SoundArgments", key "CDSound"; unset, it reads as on.
    store.SetInt("SoundArgments", "CDSound", 0);
    player_.LoadSettings();
    EXPECT_EQ(player_.musicOn, 0);
    player_.musicOn = 1;
    player_.SaveSettings();
    int v = 0;
    EXPECT_TRUE(store.GetInt("SoundArgments", "CDSound", &v));
    EXPECT_EQ(v, 1);
}

TEST(MusicTracks, LengthsComeFromTheFilesOrTheDefault) {
    MusicPlayer player;
    // The data directory's ten MP3 files give lengths within the 60–120 s range checked above; a
    // directory that does not exist leaves the default.
    player.ReadTracks(VELMORA_BINARY_DIR "/data");
    EXPECT_EQ(player.trackCount, 10);
    for (int t = 1; t <= 10; ++t) {
        EXPECT_GE(player.TrackLength(t), 60) << t;
        EXPECT_LE(player.TrackLength(t), 120) << t;
    }
    MusicPlayer none;
    none.ReadTracks("/nonexistent");
    EXPECT_EQ(none.TrackLength(1), MusicPlayer::kDefaultLength);
}

}  // namespace
}  // namespace velmora::media
