/*
 * Checks how media command strings are parsed into a verb, a file name and a repeat flag, or into
 * an error code. It then checks a recording fake that keeps every command and fails those matching
 * a scripted prefix. It checks that game paths resolve against a scratch folder without regard to
 * case. Finally it checks that the file player refuses a file that exists but cannot be played,
 * and every command that needs an open file.
 */
#include "platform/multimedia.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace velmora::platform {
namespace {

// Verbs match in any case and stray spaces are dropped. Quotes keep spaces and are removed from
// the name. An unquoted name runs up to a trailing "repeat", so "a b.mp3" survives. Stop with
// repeat is a bad keyword, and an unclosed quote counts as no file name.
TEST(MediaCommand, ParsesTheFourCommands) {
    struct Case {
        const char* text;
        int error;
        MediaCommand::Verb verb;
        const char* file;
        bool repeat;
    };
    const Case cases[] = {
        {"Open .\\MP3\\00.mp3", kMediaOk, MediaCommand::kOpen, ".\\MP3\\00.mp3", false},
        {"Play .\\MP3\\00.mp3 repeat", kMediaOk, MediaCommand::kPlay, ".\\MP3\\00.mp3", true},
        {"play .\\MP3\\00.mp3", kMediaOk, MediaCommand::kPlay, ".\\MP3\\00.mp3", false},
        {"STOP  x.mp3 ", kMediaOk, MediaCommand::kStop, "x.mp3", false},
        {"Close x.mp3", kMediaOk, MediaCommand::kClose, "x.mp3", false},
        {"Play \"my music\\a b.mp3\" repeat", kMediaOk, MediaCommand::kPlay, "my music\\a b.mp3",
         true},
        {"Play a b.mp3 repeat", kMediaOk, MediaCommand::kPlay, "a b.mp3", true},
        {"Jump x.mp3", kMediaErrUnknownCommand, MediaCommand::kOpen, "", false},
        {"", kMediaErrUnknownCommand, MediaCommand::kOpen, "", false},
        {"Play", kMediaErrNoFileName, MediaCommand::kOpen, "", false},
        {"Stop \"x.mp3\" repeat", kMediaErrBadKeyword, MediaCommand::kOpen, "", false},
        {"Open \"x.mp3", kMediaErrNoFileName, MediaCommand::kOpen, "", false},
    };
    for (const Case& c : cases) {
        MediaCommand m;
        EXPECT_EQ(ParseMediaCommand(c.text, &m), c.error) << c.text;
        // Failing rows carry placeholder verb and file values that are never compared.
        if (c.error != kMediaOk) continue;
        EXPECT_EQ(m.verb, c.verb) << c.text;
        EXPECT_EQ(m.file, c.file) << c.text;
        EXPECT_EQ(m.repeat, c.repeat) << c.text;
    }
}

TEST(RecordingCommands, RecordsAndAnswersAsScripted) {
    RecordingCommands rec;
    // The match is on the start of the whole command, so the Open of 04 and the Play of 05 pass
    // while the Play of 04 fails.
    rec.FailWhen("Play .\\MP3\\04", kMediaErrFileNotFound);
    EXPECT_EQ(rec.Send("Open .\\MP3\\04.mp3"), kMediaOk);
    EXPECT_EQ(rec.Send("Play .\\MP3\\04.mp3 repeat"), kMediaErrFileNotFound);
    EXPECT_EQ(rec.Send("Play .\\MP3\\05.mp3 repeat"), kMediaOk);
    // Failed commands are recorded as well: all three sends are kept.
    EXPECT_EQ(rec.Commands().size(), 3u);
}

// Builds Data/MP3/01.mp3 under a folder named after the process id and makes that folder the
// working directory, so the relative paths in the tests resolve inside it.
class GamePathTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("velmora-paths-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "Data" / "MP3");
        std::ofstream(root_ / "Data" / "MP3" / "01.mp3") << "x";
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(root_);
    }
    void TearDown() override {
        // The old working directory is restored before the scratch folder is removed, so later
        // tests do not run inside a deleted folder.
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(root_);
    }
    std::filesystem::path root_, old_;
};

TEST_F(GamePathTest, MatchesFoldersAndNamesWithoutRegardToCase) {
    EXPECT_EQ(ResolveGamePath("Data/MP3/01.mp3"), "Data/MP3/01.mp3");
    // Backslashes become slashes, each part takes the case found on disk, and a leading "." stays
    // as "./".
    EXPECT_EQ(ResolveGamePath(".\\data\\mp3\\01.MP3"), "./Data/MP3/01.mp3");
    EXPECT_EQ(ResolveGamePath((root_ / "DATA" / "Mp3" / "01.mp3").string()),
              (root_ / "Data" / "MP3" / "01.mp3").string());
    // An empty string marks every miss: a missing file, a folder, or empty input.
    EXPECT_EQ(ResolveGamePath(".\\data\\mp3\\02.mp3"), "");
    EXPECT_EQ(ResolveGamePath(".\\data\\mp3"), "") << "a folder is not a file";
    EXPECT_EQ(ResolveGamePath(""), "");
}

TEST_F(GamePathTest, FilePlayerReportsFilesItCannotPlay) {
    FilePlayerCommands player;
    // A missing file gives not-found, while 01.mp3 exists but holds only the byte "x".
    EXPECT_EQ(player.Send("Open .\\data\\mp3\\09.mp3"), kMediaErrFileNotFound);
    // The file exists but is not MP3.
    EXPECT_EQ(player.Send("Open .\\data\\mp3\\01.mp3"), kMediaErrCannotPlay);
    // No Open succeeded, so Play, Stop and Close each report not-open and OpenCount stays 0.
    EXPECT_EQ(player.Send("Play .\\data\\mp3\\01.mp3 repeat"), kMediaErrNotOpen);
    EXPECT_EQ(player.Send("Stop .\\data\\mp3\\01.mp3"), kMediaErrNotOpen);
    EXPECT_EQ(player.Send("Close .\\data\\mp3\\01.mp3"), kMediaErrNotOpen);
    EXPECT_EQ(player.Send("Rewind .\\data\\mp3\\01.mp3"), kMediaErrUnknownCommand);
    EXPECT_EQ(player.OpenCount(), 0u);
}

}  // namespace
}  // namespace velmora::platform
