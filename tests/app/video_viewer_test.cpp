#include "app/video_viewer_screen.h"

#include <gtest/gtest.h>

#include "../data/test_util.h"
#include "../shell/shell_fixture.h"
#include "graphics/canvas.h"
#include "media/avi_file.h"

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
        window_ = std::make_unique<testing::TestWindow>();
    }
    graphics::Pixel At(int x, int y) { return window_->GetCanvas()->GetPixel(x, y); }
    void Key(int key) { Send(platform::kMsgKeyDown, key); }

    test::TempDir dir_;
    PickingPlatform* picker_ = nullptr;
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

}  // namespace
}  // namespace velmora
