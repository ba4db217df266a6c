/*
 * Tests the mp3 library's play and stop calls by recording the text commands they send to a
 * command device. For numbered tracks, the file names under MP3 use at least two digits. A new
 * play stops and closes the track already open, stop sends its commands once, and a play's result
 * is the play command's answer. The library keeps its state for the whole process, so the fixture
 * stops playback before each test and again after it. A last test runs against the file player in
 * an empty directory.
 */
#include "mp3/mp3.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "platform/multimedia.h"

namespace velmora::mp3 {
namespace {

using platform::RecordingCommands;
using ::testing::ElementsAre;

// The library's state lives as long as the process: every test starts from "nothing playing".
class Mp3Library : public ::testing::Test {
  protected:
    void SetUp() override {
        SetCommandDevice(&rec_);
        // Stopping here closes anything an earlier test left open; the recorder is then cleared so
        // only this test's commands are seen.
        mp3stop();
        rec_.Clear();
    }
    void TearDown() override {
        mp3stop();
        SetCommandDevice(nullptr);
    }
    RecordingCommands rec_;
};

TEST_F(Mp3Library, PlaysTheNumberedFileInALoop) {
    struct Case {
        int n;
        const char* file;
    };
    // Numbers below 10 get a leading zero, and negative numbers keep their sign, as printed.
    const Case cases[] = {{0, ".\\MP3\\00.mp3"},  {7, ".\\MP3\\07.mp3"},
                          {12, ".\\MP3\\12.mp3"}, {123, ".\\MP3\\123.mp3"},
                          {-1, ".\\MP3\\-1.mp3"}, {-2147483647 - 1, ".\\MP3\\-2147483648.mp3"}};
    for (const Case& c : cases) {
        EXPECT_EQ(mp3play(c.n), 0);
        EXPECT_THAT(rec_.Commands(), ElementsAre(std::string("Open ") + c.file,
                                                 std::string("Play ") + c.file + " repeat"))
            << c.n;
        mp3stop();
        rec_.Clear();
    }
}

TEST_F(Mp3Library, ASecondPlayClosesTheFirstFileBeforeOpeningTheNext) {
    mp3play(1);
    rec_.Clear();
    mp3play(2);
    // The old track is stopped and closed before the new one is opened.
    EXPECT_THAT(rec_.Commands(), ElementsAre("Stop .\\MP3\\01.mp3", "Close .\\MP3\\01.mp3",
                                             "Open .\\MP3\\02.mp3", "Play .\\MP3\\02.mp3 repeat"));
}

TEST_F(Mp3Library, StopSendsStopAndCloseOnlyOnce) {
    mp3play(3);
    rec_.Clear();
    mp3stop();
    EXPECT_THAT(rec_.Commands(), ElementsAre("Stop .\\MP3\\03.mp3", "Close .\\MP3\\03.mp3"));
    rec_.Clear();
    mp3stop();
    // A second stop sends nothing, because the first has already closed the track.
    EXPECT_TRUE(rec_.Commands().empty());
}

TEST_F(Mp3Library, AFailedPlayIsStillStoppedAndClosed) {
    rec_.FailWhen("Play", platform::kMediaErrFileNotFound);
    EXPECT_EQ(mp3play(4), platform::kMediaErrFileNotFound);
    rec_.Clear();
    mp3stop();
    EXPECT_THAT(rec_.Commands(), ElementsAre("Stop .\\MP3\\04.mp3", "Close .\\MP3\\04.mp3"));
}

TEST_F(Mp3Library, OnlyThePlayResultCounts) {
    // A failing open does not decide the result; the play command's answer does.
    rec_.FailWhen("Open", platform::kMediaErrFileNotFound);
    // An open that fails still gives 0 here, because the play command afterwards succeeds.
    EXPECT_EQ(mp3play(5), 0);
}

TEST_F(Mp3Library, WithoutADeviceEveryPlayFails) {
    SetCommandDevice(nullptr);
    EXPECT_EQ(mp3play(1), platform::kMediaErrNoDevice);
    mp3stop();
    // With no device, play reports no device, and nothing reaches the recorder.
    EXPECT_TRUE(rec_.Commands().empty());
}

// Against the real file player: a missing file gives an error and leaves nothing open.
TEST(Mp3LibraryFiles, AMissingTrackReportsAnErrorAndLeavesNothingOpen) {
    auto dir =
        std::filesystem::temp_directory_path() / ("velmora-mp3-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    platform::FilePlayerCommands player;
    SetCommandDevice(&player);
    EXPECT_NE(mp3play(5), 0);
    EXPECT_NE(mp3play(-3), 0);
    mp3stop();
    EXPECT_EQ(player.OpenCount(), 0u);
    SetCommandDevice(nullptr);
    // The working directory is restored before the directory is removed.
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace velmora::mp3
