// The mark-up: where characters land, what each command does when drawing and when measuring,
// and the mark-up image library that outlives a text. Fonts here leave one dot at the origin of
// every character they draw.
#include <gtest/gtest.h>

#include <memory>

#include "text/canvas_text.h"
#include "text/rich_text.h"
#include "text_test_util.h"

namespace velmora::text::test {
namespace {

using Dots = std::vector<std::pair<int, int>>;

class MarkupTest : public TextTest {
  protected:
    void SetUp() override {
        TextTest::SetUp();
        Load(kFontSlotL, MarkerFont(16, 16));
    }
    Dots Draw(const char* text, int x = 10, int y = 20) {
        canvas_->Clear(kWhite555);
        DrawText(*canvas_, kFontSlotL, x, y, text, kInk);
        return Painted();
    }
    std::pair<int, int> Measure(const char* text, int font = kFontSlotL) {
        int w = -1, h = -1;
        MeasureText(font, &w, &h, text);
        return {w, h};
    }
};

TEST_F(MarkupTest, CharactersAndLineBreaksPlaceThePen) {
    struct Case {
        const char* text;
        Dots dots;
    };
    const Case cases[] = {
        {"AB@r\xD6\xD0", {{10, 20}, {18, 20}, {10, 36}}},
        // A line feed keeps x, a carriage return keeps y.
        {"a\nb", {{10, 20}, {18, 36}}},
        {"a\rb", {{10, 20}}},
        {"ab\r\nc", {{10, 20}, {18, 20}, {10, 36}}},
        // "@R" is no command: the "@" is dropped and R drawn.
        {"@R", {{10, 20}}},
        {"x@Ry", {{10, 20}, {18, 20}, {26, 20}}},
        // Too few commas: the colour command is consumed and ignored.
        {"@RGB(255,0)x", {{10, 20}}},
        {"@dx(-4)a@dy(+6)b", {{6, 20}, {14, 26}}},
        {"@dx(3x)a", {{13, 20}}},
        // A lead byte at the end of the text ends it.
        {"a\xD6", {{10, 20}}},
        {"@dx(5", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Draw(c.text), c.dots) << c.text;
}

TEST_F(MarkupTest, ColoursComeFromTheCallerOrTheRgbCommand) {
    // "@rgb" is a new line followed by text: only "r" is matched by case.
    EXPECT_EQ(Draw("@rgb(").size(), 3u);
    Draw("a@Rgb(255,0,0)b@RGB(0,255,0)c@RGB(1,2)d");
    EXPECT_EQ(At(10, 20), kInk);
    EXPECT_EQ(At(18, 20), canvas_->MakeColour(255, 0, 0));
    EXPECT_EQ(At(26, 20), canvas_->MakeColour(0, 255, 0));
    EXPECT_EQ(At(34, 20), canvas_->MakeColour(0, 255, 0));
}

TEST_F(MarkupTest, FormattedTextUsesTheFirstTextColourRow) {
    SetTextColour(*canvas_, canvas_->MakeColour(255, 0, 0), 0, 0);
    DrawTextF(*canvas_, kFontSlotL, 0, 0, "%d", 7);
    EXPECT_EQ(At(0, 0), canvas_->MakeColour(255, 0, 0));
    // A text longer than the buffer is cut, not overrun: 2,047 Latin characters of 8 pixels.
    const std::string longText(3000, 'a');
    int w = 0;
    MeasureText(kFontSlotL, &w, nullptr, longText.substr(0, kFormatBufferSize - 1).c_str());
    canvas_->Clear(kWhite555);
    DrawTextF(*canvas_, kFontSlotL, -(w - 8), 0, "%s", longText.c_str());
    EXPECT_EQ(Painted(), (Dots{{0, 0}}));
}

TEST_F(MarkupTest, ALongArgumentIsCutAfter78CharactersAndOneMoreIsSkipped) {
    // 100 zeros: 78 form the argument, the 79th is skipped, 21 zeros and ")" are text.
    const std::string text = "@dx(" + std::string(100, '0') + ")";
    EXPECT_EQ(Measure(text.c_str()), std::make_pair(22 * 8, 16));
    const std::string lib = "@Lib(" + std::string(100, 'a') + ")";
    EXPECT_EQ(Measure(lib.c_str()), std::make_pair(22 * 8, 16));
    const Dots dots = Draw(lib.c_str(), 0);
    ASSERT_EQ(dots.size(), 20u);  // the last two are past the canvas's right edge
    EXPECT_EQ(dots.front(), std::make_pair(0, 20));
    // Exactly 78 characters: the ")" is the character skipped.
    const std::string exact = "@dx(" + std::string(78, '0') + ")a";
    EXPECT_EQ(Measure(exact.c_str()), std::make_pair(8, 16));
}

TEST_F(MarkupTest, FontCommandNamesRolesSlotsOrNothing) {
    Load(kFontSlotS, MarkerFont(12, 12));
    // S switches to 12 x 12 (the line stays 16 high); an empty or unknown slot keeps the font.
    EXPECT_EQ(Draw("@Font(s)ab@Font(H)c@r@font(L)d@Font(99)e@Font(-1)f"),
              (Dots{{10, 20}, {16, 20}, {22, 20}, {10, 36}, {18, 36}, {26, 36}}));
    // After a line of the small font only, the next line is 12 lower.
    EXPECT_EQ(Draw("@Font(S)a@r@rb"), (Dots{{10, 20}, {10, 48}}));
    // "Z" converts to slot 0, which takes effect only when it holds a font.
    EXPECT_EQ(Measure("@Font(Z)x"), std::make_pair(8, 16));
    Load(0, MarkerFont(20, 20));
    EXPECT_EQ(Measure("@Font(Z)x"), std::make_pair(10, 20));
    // An empty slot named by a letter raises the line height to nothing.
    EXPECT_EQ(Measure("a@Font(T)@r"), std::make_pair(8, 32));
}

TEST_F(MarkupTest, MeasuringFollowsTheSameWalk) {
    struct Case {
        const char* text;
        int width, height;
    };
    const Case cases[] = {
        {"", 0, 16},        {"x@r", 8, 32},      {"AB@r\xD6\xD0", 16, 32},  {"abc\rd", 24, 16},
        {"abc\nd", 32, 32}, {"@dy(10)a", 8, 26}, {"@RGB(1,2,3)ab", 16, 16}, {"a\xD6", 8, 16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Measure(c.text), std::make_pair(c.width, c.height)) << c.text;
    }
}

TEST_F(MarkupTest, WithoutAnyFontTheTextIsQuestionMarksAndMeasuresNothing) {
    FreeFont(kFontSlotL);
    SetTextColour(*canvas_, 0, 0, 0);
    DrawText(*canvas_, kFontSlotL, 10, 20, "abc", kInk);
    const Dots dots = Painted();
    ASSERT_FALSE(dots.empty());
    EXPECT_GE(dots.front().first, 10);
    EXPECT_LT(dots.back().first, 10 + 24);
    EXPECT_EQ(Measure("abc"), std::make_pair(0, 0));
    // An empty slot falls back to slot 0.
    Load(0, MarkerFont(12, 12));
    EXPECT_EQ(Measure("abc", 9), std::make_pair(18, 12));
}

class MarkupImageTest : public MarkupTest {
  protected:
    void SetUp() override {
        MarkupTest::SetUp();
        // Index 12 is named "pic"; no image is named "12".
        FakeImageSource::Library& lib = images_->libraries["sgbk.glb"];
        for (int i = 0; i < 13; ++i) lib.images.push_back({"img" + std::to_string(i), 30, 24});
        lib.images[12].name = "pic";
        images_->libraries["other.glb"].images.push_back({"pic", 6, 9});
        SetMarkupImageSource(images_);
    }
    std::shared_ptr<FakeImageSource> images_ = std::make_shared<FakeImageSource>();
};

TEST_F(MarkupImageTest, AnIndexDrawsButMeasuresAsNothing) {
    Draw("@Lib(SGBK.GLB)@img(12)a");
    ASSERT_EQ(images_->drawn.size(), 1u);
    EXPECT_EQ(images_->drawn[0].index, 12);
    EXPECT_EQ(images_->drawn[0].factor, 1);
    EXPECT_EQ(Painted(), (Dots{{40, 20}}));
    EXPECT_EQ(Measure("@img(12)a"), std::make_pair(8, 16));
    EXPECT_EQ(Measure("@img(pic)a"), std::make_pair(38, 24));
}

TEST_F(MarkupImageTest, ImagesWidenTheLineAndReduceByThree) {
    EXPECT_EQ(Measure("@Lib(sgbk.glb)@imgscale3(pic)@r"), std::make_pair(10, 16 + 16));
    EXPECT_EQ(Measure("@img(pic)@dy(-20)"), std::make_pair(30, 24));
    EXPECT_EQ(Measure("a@img(pic)@r@dy(4)b"), std::make_pair(38, 24 + 4 + 16));
    Draw("@img(pic)@r@imgscale3(img0)x");
    ASSERT_EQ(images_->drawn.size(), 2u);
    EXPECT_EQ(images_->drawn[1].x, 10);
    EXPECT_EQ(images_->drawn[1].y, 44);
    EXPECT_EQ(images_->drawn[1].factor, 3);
    EXPECT_EQ(Painted(), (Dots{{20, 44}}));
}

TEST_F(MarkupImageTest, TheLibraryCarriesOverToLaterTextsUntilChangedOrForgotten) {
    Draw("@Lib(other.glb)");
    EXPECT_NE(CurrentMarkupLibrary(), nullptr);
    Draw("@img(pic)");
    ASSERT_EQ(images_->drawn.size(), 1u);
    EXPECT_EQ(images_->drawn[0].library, &images_->libraries["other.glb"]);
    // Measuring selects libraries too; a library that is not loaded means none.
    Measure("@Lib(missing.glb)");
    EXPECT_EQ(CurrentMarkupLibrary(), nullptr);
    Draw("@img(pic)@img(0)@img()");
    EXPECT_EQ(images_->drawn.size(), 1u);
    Draw("@Lib(sgbk.glb)");
    ForgetMarkupLibrary(&images_->libraries["other.glb"]);
    EXPECT_EQ(CurrentMarkupLibrary(), &images_->libraries["sgbk.glb"]);
    ForgetMarkupLibrary(&images_->libraries["sgbk.glb"]);
    EXPECT_EQ(CurrentMarkupLibrary(), nullptr);
}

}  // namespace
}  // namespace velmora::text::test
