/*
 * Tests video playback: frame timing, how much of a video's sound is queued, the full-screen
 * player's results, skipping, input handling and layout, and the VideoClip that draws single
 * frames onto a canvas. The first two suites call the pure helpers PlanVideoFrame and
 * TakeVideoSound on encoded AVI bytes. VideoTest writes AVI files into a temporary data root and
 * installs a headless audio device, then plays them on a headless window. It reads back
 * presented-frame counts, the clock, the audio log and display pixels. Script must run before
 * Start when a test needs scripted input or a slower frame time, because it replaces the platform
 * and the window.
 */
#include "media/video.h"

#include <gtest/gtest.h>

#include <cstring>

#include "../data/test_util.h"
#include "../shell/shell_fixture.h"
#include "data/language.h"
#include "data/paths.h"
#include "graphics/canvas.h"
#include "graphics/graphics_state.h"
#include "platform/headless/headless_audio.h"
#include "platform/headless/script.h"

namespace velmora::media {
namespace {

// A 16-bit 5-5-5 video whose frame f is filled with the colour Frame16(f).
graphics::Pixel Frame16(int f) {
    // 0x0421 sets the lowest bit of each 5-bit channel, so frame 0 is 0x0421, frame 2 is 0x0C63,
    // and dividing a pixel by 0x0421 recovers f + 1.
    return static_cast<graphics::Pixel>((f + 1) * 0x0421);  // grey levels 1, 2, 3, ...
}
AviContent Video16(int frames, int width, int height, int fps = 15) {
    AviContent c;
    c.video = {static_cast<uint32_t>(fps), 1, 0, width, height, 16};
    for (int f = 0; f < frames; ++f) {
        // Two bytes a pixel with no row padding, stored low byte first.
        std::vector<uint8_t> frame(static_cast<size_t>(width) * height * 2);
        for (size_t i = 0; i < frame.size(); i += 2) {
            frame[i] = static_cast<uint8_t>(Frame16(f));
            frame[i + 1] = static_cast<uint8_t>(Frame16(f) >> 8);
        }
        c.frames.push_back(frame);
    }
    return c;
}
// A 24-bit video, every pixel of every frame the colour (r, g, b).
AviContent Video24(int frames, int width, int height, int r, int g, int b) {
    AviContent c;
    c.video = {15, 1, 0, width, height, 24};
    // Rows may be padded beyond width * 3 bytes; the zero fill leaves any padding bytes at 0.
    const int pitch = AviRowBytes(width, 24);
    for (int f = 0; f < frames; ++f) {
        std::vector<uint8_t> frame(static_cast<size_t>(pitch) * height, 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                uint8_t* p = frame.data() + y * pitch + x * 3;
                // Bytes go in blue, green, red order within each pixel.
                p[0] = static_cast<uint8_t>(b), p[1] = static_cast<uint8_t>(g);
                p[2] = static_cast<uint8_t>(r);
            }
        }
        c.frames.push_back(frame);
    }
    return c;
}

TEST(VideoTiming, FramesAreDrawnSkippedOrWaitedFor) {
    struct Case {
        int frame, fps;
        int64_t elapsed;
        bool draw;
        uint32_t sleep;
    };
    // Frame 30 at 15 fps is due at 2000 ms, so 2031 is 31 ms late and 1969 is 31 ms early; a frame
    // is only waited for when it is more than 30 ms ahead.
    const Case cases[] = {
        {30, 15, 2031, false, 0},  // more than 30 ms late: skipped
        {30, 15, 2030, true, 0},   // 30 ms late: drawn at once
        {30, 15, 1970, true, 0},   // 30 ms early: drawn at once
        {30, 15, 1969, true, 31},  // earlier: sleeps until it is due
        {0, 15, 0, true, 0},
        {7, 15, 0, true, 466},             // 7 * 1000 / 15, whole milliseconds
        {1 << 20, 15, 0, true, 69905066},  // no overflow for long videos
    };
    for (const Case& k : cases) {
        FramePlan plan = PlanVideoFrame(k.frame, k.fps, k.elapsed);
        EXPECT_EQ(plan.draw, k.draw) << k.frame << " at " << k.elapsed;
        EXPECT_EQ(plan.sleepMs, k.sleep) << k.frame << " at " << k.elapsed;
    }
}

TEST(VideoSound, OnlyThirtyTwoBuffersAreQueued) {
    struct Case {
        const char* name;
        uint16_t blockAlign;
        size_t bytes;
        size_t queued;
    };
    // The expected sizes show 32 buffers of at most 32768 bytes each, rounded down to whole
    // samples: 32 * 32768 is 1 MB, and 32768 / 3 gives 10,922 three-byte samples.
    const Case cases[] = {
        {"2 MB of 16-bit stereo: the first megabyte", 4, 2 << 20, 1 << 20},
        // Three-byte samples: 10,922 whole samples a buffer.
        {"odd sample size", 3, 3 << 20, 32 * 10922 * 3},
        {"short sound: all of it", 4, 40000, 40000},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        AviContent c = Video16(2, 2, 2);
        c.hasAudio = true;
        c.wave = {1, 2, 22050, 88200, k.blockAlign, 16};
        c.pcm.resize(k.bytes);
        // Counting modulo 251 gives a pattern that does not line up with the power-of-two buffer
        // sizes, so a dropped or repeated byte would show in the comparison below.
        for (size_t i = 0; i < c.pcm.size(); ++i) c.pcm[i] = static_cast<uint8_t>(i % 251);
        AviFile file;
        ASSERT_TRUE(file.OpenBytes(EncodeAvi(c))) << file.Error();
        platform::AudioFormat format;
        std::vector<uint8_t> pcm;
        ASSERT_TRUE(TakeVideoSound(file, &format, &pcm));
        EXPECT_EQ(format.channels, 2);
        EXPECT_EQ(format.sampleRate, 22050);
        ASSERT_EQ(pcm.size(), k.queued);
        // The queued sound must be an exact prefix of the stored PCM.
        EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), c.pcm.begin()));
    }
    // A sound the output cannot play leaves the video silent.
    AviContent c = Video16(2, 2, 2);
    c.hasAudio = true;
    c.wave = {2, 1, 22050, 22050, 1, 4};  // compressed
    c.pcm.assign(100, 0);
    AviFile file;
    ASSERT_TRUE(file.OpenBytes(EncodeAvi(c)));
    platform::AudioFormat format;
    std::vector<uint8_t> pcm;
    // When the sound is refused, TakeVideoSound returns false and the video still opens.
    EXPECT_FALSE(TakeVideoSound(file, &format, &pcm));
}

// The full-screen player and the clip on a headless window with a display, with videos in the
// Movies folder of a data root of their own.
class VideoTest : public testing::ShellTest {
  protected:
    // The Movies folder is looked up under dir_ alone, because paths are reset before the
    // temporary root is added.
    void SetUp() override {
        testing::ShellTest::SetUp();
        ResetPaths();
        AddDataRoots(dir_.Path());
        auto audio = std::make_unique<platform::HeadlessAudio>(22050);
        // The raw pointer stays valid after ownership moves into InstallAudio, until TearDown
        // uninstalls the device.
        audio_ = audio.get();
        platform::InstallAudio(std::move(audio));
    }
    void TearDown() override {
        // The audio device is removed before paths are reset and before the shell fixture is torn
        // down.
        platform::UninstallAudio();
        ResetPaths();
        testing::ShellTest::TearDown();
    }
    void Save(const std::string& name, const AviContent& c) {
        dir_.Write("Movies/" + name, EncodeAvi(c));
    }
    // Runs these script steps while the video plays.
    void Script(const std::string& text) {
        std::vector<platform::ScriptStep> steps;
        std::string error;
        ASSERT_TRUE(platform::ParseScript(text, &steps, &error)) << error;
        platform::HeadlessOptions options;
        options.script = steps;
        // The platform keeps running after the last step, so playback runs to its own end.
        options.quitWhenScriptEnds = false;
        options.quiet = true;
        options.frameMs = frameMs_;
        // The old window is dropped before the new platform is installed, and a fresh window is
        // then made on it.
        window_.reset();
        auto headless = std::make_unique<platform::HeadlessPlatform>(options);
        platform_ = headless.get();
        platform::Install(std::move(headless));
        window_ = std::make_unique<testing::TestWindow>();
    }
    // The 5-5-5 pixel at (x, y) of the display.
    graphics::Pixel At(int x, int y) { return window_->GetCanvas()->GetPixel(x, y); }

    test::TempDir dir_;
    platform::HeadlessAudio* audio_ = nullptr;
    // The frame time each presented frame costs on the headless clock; Script must be called for a
    // changed value to take effect.
    uint32_t frameMs_ = 10;
};

TEST_F(VideoTest, PlayVideoResults) {
    Start(nullptr);
    dir_.Write("Movies/notavideo.avi", std::string("RIFF\4\0\0\0WAVE"));
    // A file that is missing or has no name gives -1; a file that exists but does not parse gives
    // 1 and shows nothing.
    EXPECT_EQ(PlayVideo(*window_, "missing.avi"), -1);
    EXPECT_EQ(PlayVideo(*window_, ""), -1);
    EXPECT_EQ(PlayVideo(*window_, "notavideo.avi"), 1);
    EXPECT_EQ(platform_->FramesPresented(), 0u);
    Save("clip.avi", Video16(30, 8, 6));
    const uint32_t start = platform_->Milliseconds();
    // The name is matched without regard to case.
    EXPECT_EQ(PlayVideo(*window_, "CLIP.AVI"), 0);
    // Every frame shown in its time: 30 frames at 15 a second take two seconds.
    EXPECT_EQ(platform_->FramesPresented(), 30u);
    // The last of 30 frames is due at 29 * 1000 / 15 = 1933 ms, and presenting it costs one more
    // 10 ms frame.
    EXPECT_GE(platform_->Milliseconds() - start, 1933u + 10u);
    EXPECT_LT(platform_->Milliseconds() - start, 2100u);
}

// A video with words has an English copy in Movies/en/: English opens it, Chinese never does,
// and a video without a copy is the same in both.
TEST_F(VideoTest, EnglishOpensTheEnglishCopyOfAVideoAndChineseTheVideoItself) {
    Save("words.avi", Video16(3, 8, 6));
    Save("en/words.avi", Video16(5, 8, 6));
    Save("plain.avi", Video16(2, 8, 6));
    struct Case {
        Language language;
        const char* name;
        int frames;
    } cases[] = {{Language::kChinese, "words.avi", 3},
                 {Language::kEnglish, "words.avi", 5},
                 {Language::kEnglish, "plain.avi", 2},
                 {Language::kChinese, "plain.avi", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.language == Language::kEnglish ? " en" : " zh"));
        // The language is switched per case and set back to Chinese at the end of the test, so
        // later tests see Chinese.
        SetLanguage(c.language);
        VideoClip clip;
        ASSERT_TRUE(clip.Open(c.name)) << clip.Error();
        EXPECT_EQ(clip.FrameCount(), c.frames);
    }
    SetLanguage(Language::kChinese);
}

TEST_F(VideoTest, LateFramesAreSkipped) {
    // Each frame takes 100 ms to show: a 15 fps video can only keep time by skipping.
    frameMs_ = 100;
    // An empty script is enough to install a platform with the 100 ms frame time.
    Script("");
    Start(nullptr);
    Save("clip.avi", Video16(30, 8, 6));
    EXPECT_EQ(PlayVideo(*window_, "clip.avi"), 0);
    // Two seconds at 100 ms a presented frame allows about 20 frames; the bounds leave room for
    // frames drawn at once while within 30 ms of their time.
    EXPECT_GE(platform_->FramesPresented(), 15u);
    EXPECT_LE(platform_->FramesPresented(), 22u);
    EXPECT_LT(platform_->Milliseconds(), 2300u);
}

TEST_F(VideoTest, SpaceEscAndClicksEndPlayback) {
    struct Case {
        const char* input;
        bool leftQueued;  // a close stays for the loops below
    };
    const Case cases[] = {{"key Space", false},
                          {"key Esc", false},
                          {"click 5 5", false},
                          {"rclick 5 5", false},
                          {"close", true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.input);
        // The input arrives after three frames, and one more frame is presented before playback
        // ends, giving four.
        Script(std::string("frames 3\n") + k.input + "\n");
        Start(nullptr);
        Save("clip.avi", Video16(30, 8, 6));
        EXPECT_EQ(PlayVideo(*window_, "clip.avi"), 0);
        // Closing the window also ends playback, but unlike the keys and clicks its message stays
        // in the queue.
        EXPECT_EQ(platform_->FramesPresented(), 4u);
        platform::Message m;
        bool closeWaiting = platform_->PeekMessage(&m) && m.kind == platform::kMsgClose;
        EXPECT_EQ(closeWaiting, k.leftQueued);
    }
    // Other keys do not stop it.
    Script("frames 3\nkey A\n");
    // The last loop case left clip.avi saved in dir_, so it is played here without being saved
    // again.
    Start(nullptr);
    EXPECT_EQ(PlayVideo(*window_, "clip.avi"), 0);
    EXPECT_EQ(platform_->FramesPresented(), 30u);
}

TEST_F(VideoTest, FullScreen24BitIsLineDoubledAndCentred) {
    Start(nullptr);
    Save("wide.avi", Video24(2, 320, 240, 255, 0, 0));
    EXPECT_EQ(PlayVideo(*window_, "wide.avi"), 0);
    // 0x7C00 is the full red channel of a 5-5-5 pixel.
    const graphics::Pixel red = 0x7C00;
    for (int y = 0; y < 480; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(At(159, y), 0);
        // A 320-wide video on the 640-wide display starts at column 160; each source row fills
        // only even display rows, leaving odd rows black.
        EXPECT_EQ(At(160, y), y % 2 == 0 ? red : 0);
        EXPECT_EQ(At(479, y), y % 2 == 0 ? red : 0);
        EXPECT_EQ(At(480, y), 0);
    }
}

TEST_F(VideoTest, FullScreen16BitIsCentred) {
    Start(nullptr);
    Save("small.avi", Video16(1, 40, 20));
    EXPECT_EQ(PlayVideo(*window_, "small.avi"), 0);
    // A 40 by 20 frame is centred at ((640 - 40) / 2, (480 - 20) / 2) = (300, 230), covering
    // columns 300 to 339 and rows 230 to 249.
    EXPECT_EQ(At(300, 230), Frame16(0));
    EXPECT_EQ(At(339, 249), Frame16(0));
    EXPECT_EQ(At(299, 230), 0);
    EXPECT_EQ(At(300, 229), 0);
    EXPECT_EQ(At(340, 249), 0);
    EXPECT_EQ(At(339, 250), 0);
}

TEST_F(VideoTest, SoundPlaysWithThePictureAndStopsWithIt) {
    Script("frames 3\nkey Space\n");
    Start(nullptr);
    AviContent c = Video16(30, 4, 4);
    c.hasAudio = true;
    c.wave = {1, 1, 22050, 44100, 2, 16};
    // 88,200 bytes at 44,100 bytes a second is two seconds of sound, which the Space key cuts
    // short.
    c.pcm.assign(88200, 1);
    Save("loud.avi", c);
    EXPECT_EQ(PlayVideo(*window_, "loud.avi"), 0);
    std::string log = audio_->LogText();
    // The audio log must show the sound both started and destroyed under the video's name.
    EXPECT_NE(log.find("play loud.avi"), std::string::npos) << log;
    EXPECT_NE(log.find("destroy loud.avi"), std::string::npos) << log;
}

TEST_F(VideoTest, ClipDrawNextStepsAround) {
    Start(nullptr);
    Save("ten.avi", Video16(10, 2, 2));
    VideoClip clip;
    ASSERT_TRUE(clip.Open("ten.avi"));
    // A step of 2 draws every second frame and wraps past the end: 0, 2, 4, 6, 8, then 0 again.
    clip.SetMode(VideoClip::kNormal, 2);
    graphics::Canvas555 canvas;
    ASSERT_TRUE(canvas.Create(4, 4));
    std::vector<int> shown;
    for (int i = 0; i < 7; ++i) {
        clip.DrawNext(canvas, 1, 1);
        // A pixel value divided by 0x0421, minus one, gives the frame number it came from.
        shown.push_back(canvas.GetPixel(1, 1) / 0x0421 - 1);
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 2, 4, 6, 8, 0, 2}));
    // The 2 by 2 frame drawn at (1, 1) leaves the canvas corners untouched.
    EXPECT_EQ(canvas.GetPixel(0, 0), 0);
    EXPECT_EQ(canvas.GetPixel(3, 3), 0);
    EXPECT_FALSE(clip.Open("none.avi"));
    // A failed Open leaves the clip closed.
    EXPECT_FALSE(clip.IsOpen());
}

TEST_F(VideoTest, ClipModes) {
    Start(nullptr);
    Save("rgb.avi", Video24(1, 4, 3, 0, 255, 0));
    Save("flash.avi", Video16(1, 4, 3));
    // 0x03E0 is full green in 5-5-5, and 0x0842 + 0x0421 = 0x0C63.
    const graphics::Pixel green = 0x03E0, base = 0x0842, sum = 0x0C63;  // base + Frame16(0)
    struct Case {
        const char* file;
        int mode;
        int width, height;
        graphics::Pixel row0, row1;  // at column 0 after drawing at (0, 0) on the base colour
    };
    const Case cases[] = {
        {"rgb.avi", VideoClip::kNormal, 4, 3, green, green},
        {"rgb.avi", VideoClip::kLineDoubled, 4, 6, green, base},
        {"rgb.avi", VideoClip::kAdditive, 4, 3, base, base},  // 24-bit: nothing drawn
        {"flash.avi", VideoClip::kNormal, 4, 3, Frame16(0), Frame16(0)},
        {"flash.avi", VideoClip::kLineDoubled, 4, 6, Frame16(0), Frame16(0)},
        {"flash.avi", VideoClip::kAdditive, 4, 3, sum, sum},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.file) + " mode " + std::to_string(k.mode));
        VideoClip clip;
        ASSERT_TRUE(clip.Open(k.file));
        clip.SetMode(k.mode, 1);
        int w = 0, h = 0;
        clip.GetSize(&w, &h);
        EXPECT_EQ(w, k.width);
        EXPECT_EQ(h, k.height);
        graphics::Canvas555 canvas;
        ASSERT_TRUE(canvas.Create(8, 8));
        canvas.Clear(base);
        // Drawing at (0, 0) on an 8 by 8 canvas leaves column 4 as base, because the frames are
        // only 4 wide.
        clip.DrawFrame(canvas, 0, 0, 0);
        EXPECT_EQ(canvas.GetPixel(0, 0), k.row0);
        EXPECT_EQ(canvas.GetPixel(0, 1), k.row1);
        EXPECT_EQ(canvas.GetPixel(4, 0), base);
        // The frame buffer goes back to the registry's care only while drawn.
        EXPECT_EQ(graphics::RegisteredPixelBufferCount(), 0u);
    }
}

}  // namespace
}  // namespace velmora::media
