#include "app/video_viewer_screen.h"

#include <gtest/gtest.h>

#include <cstring>

#include "../data/test_util.h"
#include "../media/avi_builder.h"
#include "../shell/shell_fixture.h"
#include "../text/text_test_util.h"
#include "graphics/canvas.h"
#include "media/avi_file.h"
#include "text/font_library.h"

namespace velmora {
namespace {

// A headless platform whose file dialog answers from a list (an empty answer cancels).
class PickingPlatform : public platform::HeadlessPlatform {
  public:
    using HeadlessPlatform::HeadlessPlatform;
    std::vector<std::string> answers;
    std::vector<std::string> titles;
    bool PickFile(const std::string& filter, const std::string&, const std::string& title, bool,
                  std::string* path) override {
        titles.push_back(filter + " / " + title);
        if (answers.empty() || answers.front().empty()) {
            if (!answers.empty()) answers.erase(answers.begin());
            return false;
        }
        *path = answers.front();
        answers.erase(answers.begin());
        return true;
    }
};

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
        auto picking = std::make_unique<PickingPlatform>(options);
        picker_ = picking.get();
        platform_ = picking.get();
        platform::Install(std::move(picking));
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
    }
    graphics::Pixel At(int x, int y) { return window_->GetCanvas()->GetPixel(x, y); }
    // Opens the viewer on the menu with the file dialog answering these paths in turn.
    VideoViewerScreen& OpenViewer(std::vector<std::string> answers) {
        picker_->answers = std::move(answers);
        auto& menu = Make<testing::RecordingScreen>();
        Start(&menu);
        menu.SwitchTo(&VideoViewerScreen::Instance(), &menu);
        return VideoViewerScreen::Instance();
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

    test::TempDir dir_;
    PickingPlatform* picker_ = nullptr;
    std::vector<uint8_t> font_;
};

TEST_F(VideoViewerTest, PlaysTheChosenFileAndAsksAgainOnAKey) {
    const std::string first = dir_.Write("a.avi", Clip(3));
    const std::string second = dir_.Write("b.avi", Clip(5));
    picker_->answers = {first, "", second};
    auto& menu = Make<testing::RecordingScreen>();
    Start(&menu);
    menu.SwitchTo(&VideoViewerScreen::Instance(), &menu);
    VideoViewerScreen& viewer = VideoViewerScreen::Instance();
    ASSERT_EQ(picker_->titles.size(), 1u);
    EXPECT_EQ(picker_->titles[0],
              "Avi File (*.Avi)|*.Avi|AVI (*.AVI)|*.AVI|All files (*.*)|*.*|| / Avi File to load");
    ASSERT_NE(viewer.Clip(), nullptr);
    // Each frame draws the next picture of the clip at (0, 30), round and round.
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i) {
        window_->RenderFrame();
        shown.push_back(At(0, 30) / 0x0421);
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 1}));
    EXPECT_EQ(At(0, 29), 0);
    EXPECT_EQ(At(4, 30), 0);
    // A cancelled dialog keeps the clip; a chosen file replaces it.
    Key('A');
    EXPECT_EQ(viewer.Clip()->FrameCount(), 3);
    Key(platform::kKeySpace);
    ASSERT_NE(viewer.Clip(), nullptr);
    EXPECT_EQ(viewer.Clip()->FrameCount(), 5);
    EXPECT_EQ(picker_->titles.size(), 3u);
    // Esc goes back to the screen that opened it, and the clip is let go.
    Key(platform::kKeyEscape);
    EXPECT_EQ(window_->CurrentScreen(), &menu);
    EXPECT_EQ(viewer.Clip(), nullptr);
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
        VideoViewerScreen& viewer = OpenViewer({path});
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
        {"xvid.avi", unknown, "Cannot play xvid.avi: the frames are compressed as 'XVID'", false},
        {"notes.avi",
         {'h', 'e', 'l', 'l', 'o'},
         "Cannot play notes.avi: not a RIFF AVI file",
         false},
        {"broken.avi", damaged, "In broken.avi: frame 0 is not a JPEG", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        const std::string good = dir_.Write("good.avi", Clip(2));
        VideoViewerScreen& viewer = OpenViewer({dir_.Write(k.file, k.bytes), good});
        EXPECT_EQ(viewer.Clip() != nullptr, k.playing);
        window_->RenderFrame();
        EXPECT_EQ(viewer.Message().rfind(k.message, 0), 0u) << viewer.Message();
        // Two lines of text, a dot a character: in the middle of the screen, or under the
        // picture.
        const std::string message = viewer.Message();
        const size_t split = message.find(": ");
        const int top = k.playing ? 430 : 210;
        EXPECT_EQ(LitPixels(top, top + 24), static_cast<int>(split));
        EXPECT_EQ(LitPixels(top + 24, top + 48), static_cast<int>(message.size() - split - 2));
        EXPECT_EQ(LitPixels(0, 30), 0);
        Key(platform::kKeySpace);
        window_->RenderFrame();
        EXPECT_EQ(viewer.Message(), "");
        EXPECT_EQ(LitPixels(top, top + 48), 0);
        Key(platform::kKeyEscape);
    }
}

}  // namespace
}  // namespace velmora
