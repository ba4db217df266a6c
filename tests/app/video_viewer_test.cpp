#include "app/video_viewer_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../data/test_util.h"
#include "../media/avi_builder.h"
#include "../shell/shell_fixture.h"
#include "../text/text_test_util.h"
#include "data/paths.h"
#include "data/registry.h"
#include "graphics/canvas.h"
#include "media/avi_file.h"
#include "text/font_library.h"

namespace velmora {
namespace {

// A 16-bit 4 x 2 video with frame f filled with grey level f + 1.
std::vector<uint8_t> Clip(int frames) {
    media::AviContent c;
    c.video = {15, 1, 0, 4, 2, 16};
    for (int f = 0; f < frames; ++f) {
        const uint16_t p = static_cast<uint16_t>((f + 1) * 0x0421);
        std::vector<uint8_t> frame;
        for (int i = 0; i < 8; ++i) frame.insert(frame.end(), {uint8_t(p), uint8_t(p >> 8)});
        c.frames.push_back(frame);
    }
    return media::EncodeAvi(c);
}

class VideoViewerTest : public testing::ShellTest {
  protected:
    void SetUp() override {
        testing::ShellTest::SetUp();
        window_.reset();
        platform::HeadlessOptions options;
        options.quitWhenScriptEnds = false;
        options.quiet = true;
        auto headless = std::make_unique<platform::HeadlessPlatform>(options);
        platform_ = headless.get();
        platform::Install(std::move(headless));
        // The scratch folder is the one data root; the player's folder is its User folder.
        ResetPaths();
        SetupPaths("VelmoraViewerTest", dir_.Path());
        WriteRegString("", "UserPath", dir_ / "User");
        // A font that leaves one dot a character, so that a message can be counted on screen.
        text::InstallCanvasFontHooks();
        font_ = text::test::MarkerFont(8, 16);
        ASSERT_TRUE(
            text::LoadFontFromMemory(text::GetDefaultFonts().large, font_.data(), font_.size()));
        window_ = std::make_unique<testing::TestWindow>();
    }
    void TearDown() override {
        testing::ShellTest::TearDown();
        text::ResetFontLibrary();
        ResetPaths();
    }
    graphics::Pixel At(int x, int y) { return window_->GetCanvas()->GetPixel(x, y); }
    // Opens the viewer on the menu: it shows its list.
    VideoViewerScreen& OpenViewer() {
        auto& menu = Make<testing::RecordingScreen>();
        Start(&menu);
        return window_->Enter<VideoViewerScreen>(&menu);
    }
    // Opens the viewer and plays a file.
    VideoViewerScreen& OpenViewer(const std::string& path) {
        VideoViewerScreen& viewer = OpenViewer();
        viewer.Play(path);
        return viewer;
    }
    // Pixels that are not black in rows [top, bottom).
    int LitPixels(int top, int bottom) {
        int lit = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < 640; ++x) lit += At(x, y) != 0;
        }
        return lit;
    }
    void Key(int key) { Send(platform::kMsgKeyDown, key); }
    // Types a path on the viewer's path line as a player would, Shift for capitals and '_'.
    void TypePath(const std::string& path) {
        for (char c : path) {
            const bool shift = (c >= 'A' && c <= 'Z') || c == '_';
            int key = 0;
            if (c >= 'a' && c <= 'z') key = c - 'a' + 'A';
            if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) key = c;
            if (c == '-' || c == '_') key = 189;
            if (c == '.') key = 190;
            if (c == '/') key = 191;
            ASSERT_NE(key, 0) << "cannot type " << c;
            if (shift) Key(platform::kKeyShift);
            Key(key);
            if (shift) Send(platform::kMsgKeyUp, platform::kKeyShift);
        }
    }

    test::TempDir dir_;
    std::vector<uint8_t> font_;
};

// The list: the AVI files of each folder by name, the first of a name only, other files and
// missing folders left out.
TEST(VideoList, FindsTheAviFilesOfEachFolderOnce) {
    test::TempDir dir;
    dir.Write("game/b.avi", std::vector<uint8_t>{1});
    dir.Write("game/a.AVI", std::vector<uint8_t>{1});
    dir.Write("game/notes.txt", std::vector<uint8_t>{1});
    dir.Write("game/sub.avi/inner.avi", std::vector<uint8_t>{1});
    dir.Write("player/A.avi", std::vector<uint8_t>{1});
    dir.Write("player/d.avi", std::vector<uint8_t>{1});
    const std::vector<VideoEntry> found =
        FindVideos({dir / "game", dir / "missing", dir / "player"}, 2);
    std::vector<std::string> seen;
    for (const VideoEntry& e : found)
        seen.push_back(e.name + (e.players ? " player " : " game ") +
                       std::filesystem::path(e.path).parent_path().filename().string());
    EXPECT_EQ(seen, (std::vector<std::string>{"a.AVI game game", "b.avi game game",
                                              "d.avi player player"}));
}

// The viewer opens on its own list without any outside dialog: the game's videos, then the
// player's; Down and Enter play one, Esc goes back to the list, Esc again to the menu.
TEST_F(VideoViewerTest, ChoosesFromItsListAndPlaysTheChoice) {
    dir_.Write("Movies/a.avi", Clip(3));
    dir_.Write("Movies/b.avi", Clip(5));
    dir_.Write("User/mine.avi", Clip(2));
    auto& menu = Make<testing::RecordingScreen>();
    Start(&menu);
    VideoViewerScreen& viewer = window_->Enter<VideoViewerScreen>(&menu);
    ASSERT_TRUE(viewer.Choosing());
    ASSERT_EQ(viewer.Entries().size(), 3u);
    EXPECT_EQ(viewer.Entries()[0].name, "a.avi");
    EXPECT_EQ(viewer.Entries()[2].name, "mine.avi");
    EXPECT_TRUE(viewer.Entries()[2].players);
    window_->RenderFrame();
    EXPECT_GT(LitPixels(0, 480), 0);  // the list is drawn
    Key(platform::kKeyDown);
    EXPECT_EQ(viewer.Selected(), 1);
    Key(platform::kKeyReturn);
    ASSERT_NE(viewer.Clip(), nullptr);
    EXPECT_EQ(viewer.Clip()->FrameCount(), 5);
    // Each frame draws the next picture of the clip at (0, 30), round and round.
    std::vector<int> shown;
    for (int i = 0; i < 6; ++i) {
        window_->RenderFrame();
        shown.push_back(At(0, 30) / 0x0421);
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 1}));
    EXPECT_EQ(At(0, 29), 0);
    EXPECT_EQ(At(4, 30), 0);
    // Esc ends the film and shows the list again; a click on the third row plays it.
    Key(platform::kKeyEscape);
    EXPECT_TRUE(viewer.Choosing());
    EXPECT_EQ(window_->CurrentScreen(), &viewer);
    viewer.OnLButtonDown(0, VideoViewerScreen::kListX + 10,
                         VideoViewerScreen::kListY + 2 * VideoViewerScreen::kRowHeight + 5);
    ASSERT_NE(viewer.Clip(), nullptr);
    EXPECT_EQ(viewer.Clip()->FrameCount(), 2);
    Key(platform::kKeyEscape);
    // Esc on the list goes back to the screen that opened it, and the clip is let go.
    Key(platform::kKeyEscape);
    EXPECT_EQ(window_->CurrentScreen(), &menu);
    EXPECT_EQ(viewer.Clip(), nullptr);
}

// A path typed on the path line plays that file; Back takes a character away; a name alone is
// looked for in the Movies folders.
TEST_F(VideoViewerTest, PlaysAPathTypedIn) {
    const std::string elsewhere = dir_.Write("Other_Place/Clip-2.avi", Clip(4));
    dir_.Write("Movies/t.avi", Clip(2));
    VideoViewerScreen& viewer = OpenViewer();
    TypePath(elsewhere + "x");
    Key(platform::kKeyBack);
    EXPECT_EQ(viewer.Typed(), elsewhere);
    Key(platform::kKeyReturn);
    ASSERT_NE(viewer.Clip(), nullptr) << viewer.Message();
    EXPECT_EQ(viewer.Clip()->FrameCount(), 4);
    Key(platform::kKeyEscape);
    for (size_t i = 0; i < elsewhere.size(); ++i) Key(platform::kKeyBack);
    TypePath("t.avi");
    Key(platform::kKeyReturn);
    ASSERT_NE(viewer.Clip(), nullptr) << viewer.Message();
    EXPECT_EQ(viewer.Clip()->FrameCount(), 2);
}

// With no video anywhere the list says so in a clear line, and Enter plays nothing.
TEST_F(VideoViewerTest, SaysWhenThereIsNothingToPlay) {
    VideoViewerScreen& viewer = OpenViewer();
    EXPECT_TRUE(viewer.Entries().empty());
    Key(platform::kKeyReturn);
    EXPECT_TRUE(viewer.Choosing());
    EXPECT_EQ(viewer.Message(), "");
    window_->RenderFrame();
    // The line in the large font, a dot a character, under the title.
    EXPECT_GT(LitPixels(VideoViewerScreen::kListY + 10, VideoViewerScreen::kListY + 26), 0);
}

// Files as common tools write them play with their colours in place: the first frame at (0, 30),
// then the next.
TEST_F(VideoViewerTest, ShowsTheFramesOfFilesFromCommonTools) {
    using test::AviIndex;
    using test::AviPixels;
    struct Case {
        const char* name;
        AviPixels pixels;
        AviIndex index;
    };
    const Case cases[] = {
        {"24-bit top-down, '00dc', JUNK, vprp and INFO", AviPixels::k24, AviIndex::kIdx1},
        {"32-bit top-down over AVIX with OpenDML", AviPixels::k32, AviIndex::kOpenDmlAvix},
        {"5-6-5 top-down without index", AviPixels::k565, AviIndex::kNone},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        test::AviRecipe recipe;
        recipe.pixels = k.pixels;
        recipe.index = k.index;
        recipe.topDown = true;
        recipe.extras = true;
        // Even, as the 5-5-5 canvas draws 24-bit pictures in pairs of columns.
        recipe.width = 6;
        recipe.height = 5;
        const std::string path = dir_.Write("clip.avi", test::BuildAvi(recipe));
        VideoViewerScreen& viewer = OpenViewer(path);
        ASSERT_NE(viewer.Clip(), nullptr) << viewer.Message();
        graphics::Canvas& canvas = *window_->GetCanvas();
        for (int f = 0; f < 2; ++f) {
            window_->RenderFrame();
            EXPECT_EQ(viewer.Message(), "");
            for (int y = 0; y < recipe.height; ++y) {
                for (int x = 0; x < recipe.width; ++x) {
                    const test::AviRgb c = test::AviTestColour(recipe, x, y, f);
                    ASSERT_EQ(At(x, 30 + y), canvas.MakeColour(c.r, c.g, c.b))
                        << "frame " << f << " at " << x << "," << y;
                }
            }
        }
        Key(platform::kKeyEscape);
    }
}

// A file that cannot be played leaves a black screen that says which file and why; a frame that
// cannot be shown is told under the picture; a good file chosen next takes the message away.
TEST_F(VideoViewerTest, TellsWhyAFileCannotBePlayed) {
    test::AviRecipe recipe;
    std::vector<uint8_t> unknown = test::BuildAvi(recipe);
    size_t strf = 0;
    while (std::memcmp(unknown.data() + strf, "strf", 4) != 0) ++strf;
    std::memcpy(unknown.data() + strf + 8 + 16, "XVID", 4);
    test::AviRecipe jpeg;
    jpeg.pixels = test::AviPixels::kJpeg;
    jpeg.width = jpeg.height = 16;
    std::vector<uint8_t> damaged = test::BuildAvi(jpeg);
    size_t frame = 0;
    while (std::memcmp(damaged.data() + frame, "00dc", 4) != 0) ++frame;
    std::memset(damaged.data() + frame + 8, 0, 16);

    struct Case {
        const char* file;
        std::vector<uint8_t> bytes;
        const char* message;
        bool playing;
    };
    const Case cases[] = {
        {"xvid.avi", unknown, "无法播放 xvid.avi: the frames are compressed as 'XVID'", false},
        {"notes.avi", {'h', 'e', 'l', 'l', 'o'}, "无法播放 notes.avi: not a RIFF AVI file", false},
        {"broken.avi", damaged, "影片 broken.avi 出错: frame 0 is not a JPEG", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        const std::string good = dir_.Write("good.avi", Clip(2));
        VideoViewerScreen& viewer = OpenViewer(dir_.Write(k.file, k.bytes));
        EXPECT_EQ(viewer.Clip() != nullptr, k.playing);
        EXPECT_EQ(viewer.Choosing(), !k.playing);
        window_->RenderFrame();
        EXPECT_EQ(viewer.Message().rfind(k.message, 0), 0u) << viewer.Message();
        if (k.playing) {
            // Under the picture, in two lines: the reason's line a dot a character.
            const std::string message = viewer.Message();
            const size_t split = message.find(": ");
            EXPECT_GT(LitPixels(410, 434), 0);
            EXPECT_EQ(LitPixels(434, 458), static_cast<int>(message.size() - split - 2));
            EXPECT_EQ(LitPixels(0, 30), 0);
            // Back to the list: the film's fault goes with it.
            Key(platform::kKeyEscape);
            EXPECT_TRUE(viewer.Choosing());
            EXPECT_EQ(viewer.Message(), "");
        }
        // A good file chosen next takes the message away.
        viewer.Play(good);
        window_->RenderFrame();
        EXPECT_EQ(viewer.Message(), "");
        EXPECT_EQ(LitPixels(410, 458), 0);
        Key(platform::kKeyEscape);
        Key(platform::kKeyEscape);
    }
}

}  // namespace
}  // namespace velmora
