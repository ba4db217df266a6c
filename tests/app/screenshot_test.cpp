/*
 * Tests of TakeScreenshot, which saves a canvas as a numbered KX####.JPG in a folder, taking the
 * lowest free number, and returns the path or an empty string on failure. Each test works in its
 * own empty temporary folder made by the fixture. The tests cover the numbering, a full folder,
 * whether the saved JPEG decodes back to the canvas in both pixel formats, and whether failed
 * writes leave nothing behind.
 */
#include "app/screenshot.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/byte_io.h"
#include "data/jpeg.h"
#include "graphics/canvas.h"
#include "graphics/graphics_state.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using graphics::Canvas;
using graphics::Canvas555;
using graphics::Canvas565;

class ScreenshotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Together with the process id, the counter gives every test a folder name that no other
        // test or concurrent run shares.
        static int counter = 0;
        dir_ = fs::temp_directory_path() /
               ("velmora-shots-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        // Leftovers from an earlier run with the same process id would otherwise count as taken
        // numbers.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // A one-byte placeholder whose only job is to occupy a name.
    void Touch(const std::string& name) { std::ofstream(dir_ / name) << "x"; }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            names.push_back(entry.path().filename().string());
        }
        // directory_iterator gives no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

// A smooth picture, different at top and bottom, drawn through the canvas's own colours.
void Paint(Canvas& canvas) {
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            // Rows are stored bottom-up.
            canvas.Pixels()[(canvas.Height() - 1 - y) * canvas.Width() + x] =
                canvas.MakeColour(x * 255 / canvas.Width(), y * 255 / canvas.Height(),
                                  64 + (x + y) * 160 / (canvas.Width() + canvas.Height()));
        }
    }
}

TEST_F(ScreenshotTest, FirstFreeNumberIsUsed) {
    Canvas555 canvas;
    ASSERT_TRUE(canvas.Create(32, 24));
    Touch("KX0001.JPG");
    Touch("KX0003.JPG");
    // With 1 and 3 taken, the first call gets 2. The second finds 1, 2 and 3 taken and gets 4.
    EXPECT_EQ(TakeScreenshot(canvas, dir_.string()), (dir_ / "KX0002.JPG").string());
    EXPECT_EQ(TakeScreenshot(canvas, dir_.string()), (dir_ / "KX0004.JPG").string());
    EXPECT_EQ(Files(),
              (std::vector<std::string>{"KX0001.JPG", "KX0002.JPG", "KX0003.JPG", "KX0004.JPG"}));
}

TEST_F(ScreenshotTest, NothingIsWrittenWhenEveryNumberIsTaken) {
    Canvas555 canvas;
    ASSERT_TRUE(canvas.Create(8, 8));
    char name[16];
    // The test treats numbers 1 to 899 as all there are. With every one occupied, the call must
    // fail and add no file.
    for (int n = 1; n <= 899; ++n) {
        std::snprintf(name, sizeof(name), "KX%04d.JPG", n);
        Touch(name);
    }
    EXPECT_EQ(TakeScreenshot(canvas, dir_.string()), "");
    EXPECT_EQ(Files().size(), 899u);
}

// In both pixel formats the saved picture is the one on the screen: colours within a small
// tolerance (JPEG of quality 70 on a smooth picture) and the top row first.
TEST_F(ScreenshotTest, SavedPictureDecodesToTheScreen) {
    for (int format : {3, 4}) {
        SCOPED_TRACE(format);
        // Formats 3 and 4 go with Canvas555 and Canvas565. The state is reset before each pass so
        // the previous pass's format does not carry over.
        graphics::ResetGraphicsState();
        graphics::SetPixelFormat(format);
        std::unique_ptr<Canvas> canvas;
        if (format == 3) {
            canvas = std::make_unique<Canvas555>();
        } else {
            canvas = std::make_unique<Canvas565>();
        }
        ASSERT_TRUE(canvas->Create(640, 480));
        Paint(*canvas);
        const std::string path = TakeScreenshot(*canvas, dir_.string());
        ASSERT_FALSE(path.empty());
        std::vector<uint8_t> jpeg;
        ASSERT_TRUE(ReadWholeFile(path, &jpeg));
        std::vector<uint16_t> decoded;
        int w = 0, h = 0;
        ASSERT_TRUE(DecodeJpeg555(jpeg, &decoded, &w, &h));
        ASSERT_EQ(w, 640);
        ASSERT_EQ(h, 480);
        int worst = 0;
        for (int y = 0; y < h; y += 7) {
            for (int x = 0; x < w; x += 5) {
                // Canvas rows are stored bottom-up.
                graphics::Pixel p = canvas->Pixels()[(h - 1 - y) * w + x];
                uint16_t d = decoded[y * w + x];
                // Both sides are compared at 5 bits. Each canvas channel is shifted right by 3 and
                // set against the decoded 555 fields: red d >> 10, green (d >> 5) & 31, blue d &
                // 31.
                worst = std::max({worst, std::abs((canvas->RedOf(p) >> 3) - (d >> 10)),
                                  std::abs((canvas->GreenOf(p) >> 3) - ((d >> 5) & 31)),
                                  std::abs((canvas->BlueOf(p) >> 3) - (d & 31))});
            }
        }
        // At most 2 of 31 levels off, at every sampled point.
        EXPECT_LE(worst, 2);
    }
    // Later tests start from the default graphics state.
    graphics::ResetGraphicsState();
}

// A write that breaks off (here: the file size limit) leaves no file, partial or temporary,
// so the number stays free.
TEST_F(ScreenshotTest, FailedWriteLeavesNoFile) {
    Canvas555 canvas;
    ASSERT_TRUE(canvas.Create(640, 480));
    // The multiplicative scramble makes the picture noisy, so its JPEG cannot fit under the
    // 4096-byte limit set below.
    for (int i = 0; i < 640 * 480; ++i) canvas.Pixels()[i] = static_cast<uint16_t>(i * 2654435761u);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // With SIGXFSZ ignored, going over the size limit makes the write fail with an error instead
    // of ending the process.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string written = TakeScreenshot(canvas, dir_.string());
    // The old limit and signal handler are restored before any check, so a failing expectation
    // cannot leave them in force.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(written, "");
    EXPECT_TRUE(Files().empty());

    // A folder that cannot be made or written to: nothing either.

    Touch("file-not-folder");
    std::string error;
    // A plain file stands where the folder should be. Making the folder fails, and the error names
    // the path.
    EXPECT_EQ(TakeScreenshot(canvas, (dir_ / "file-not-folder").string(), &error), "");
    EXPECT_NE(error.find("file-not-folder cannot be created"), std::string::npos) << error;
    EXPECT_EQ(Files(), std::vector<std::string>{"file-not-folder"});

    // And with room again, the number is used.
    EXPECT_EQ(TakeScreenshot(canvas, dir_.string()), (dir_ / "KX0001.JPG").string());
}

}  // namespace
}  // namespace velmora
