// Wrapping mark-up text into a box: English at spaces, Chinese between characters with its
// punctuation rules, mixed texts, mark-up inside a line, and telling when a text does not fit.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gbk.h"
#include "text/rich_text.h"
#include "text_test_util.h"

namespace velmora::text {
namespace {

// Slot S: Chinese characters 8 wide, Latin letters 4 wide, lines 4 high; slot L twice as large.
class Wrap : public test::TextTest {
  protected:
    void SetUp() override {
        test::TextTest::SetUp();
        Load(kFontSlotS, test::MarkerFont(8, 4));
        Load(kFontSlotL, test::MarkerFont(16, 8));
    }
};

TEST_F(Wrap, BreaksAtTheRightPlacesForEachKindOfText) {
    struct Case {
        int width;
        const char* text;  // UTF-8
        const char* want;  // UTF-8
        bool tooWide;
    };
    const Case cases[] = {
        // English: at spaces, which go; a line may be filled exactly.
        {40, "the quick brown fox", "the quick@rbrown fox", false},
        {16, "aaaa bbbb", "aaaa@rbbbb", false},
        {20, "ab cd", "ab cd", false},
        {100, "ab ", "ab ", false},
        {16, "a  b", "a  b", false},
        {8, "a  b", "a@rb", false},
        // A word wider than the line, and only then, breaks inside: a line of letters at a time.
        {16, "abcdefghij", "abcd@refgh@rij", true},
        {16, "a abcdefghij", "a@rabcd@refgh@rij", true},
        // Chinese: between any two characters.
        {24, "一二三四五六七", "一二三@r四五六@r七", false},
        // ... but closing punctuation never starts a line and opening never ends one.
        {16, "一二，三四", "一@r二，@r三四", false},
        {24, "一二（三）", "一二@r（三）", false},
        {24, "一二……三", "一@r二……@r三", false},
        // Mixed: a Latin word may leave the Chinese beside it, a Latin mark may not.
        {40, "曹操 leads 500 men", "曹操 leads@r500 men", false},
        {16, "共500人", "共@r500@r人", false},
        {16, "曹操,刘备", "曹@r操,@r刘备", false},
        // Mark-up: commands stay inside their word and are measured as drawn.
        {28, "@RGB(250,0,0)red@RGB(0,0,0) and blue", "@RGB(250,0,0)red@RGB(0,0,0) and@rblue",
         false},
        {24, "ab @Font(L)cd", "ab@r@Font(L)cd", false},
        {28, "ab @Font(L)cd", "ab @Font(L)cd", false},
        // Breaks written in the text are kept, and start the line measure again.
        {100, "abcd@refgh", "abcd@refgh", false},
        {16, "abc@rdef gh", "abc@rdef@rgh", false},
        {16, "ab\r\ncd ef", "ab\r\ncd@ref", false},
        // A character wider than the whole line stands alone and overflows.
        {6, "一二", "一@r二", true},
        {100, "", "", false},
    };
    for (const Case& c : cases) {
        const TextLayout layout = WrapText(kFontSlotS, c.width, Utf8ToGbk(c.text).c_str());
        EXPECT_EQ(GbkToUtf8(layout.text), c.want) << c.text << " in " << c.width;
        EXPECT_EQ(layout.tooWide, c.tooWide) << c.text << " in " << c.width;
        EXPECT_FALSE(layout.tooTall) << c.text;
        int width = 0, height = 0;
        MeasureText(kFontSlotS, &width, &height, layout.text.c_str());
        EXPECT_EQ(layout.width, width) << c.text;
        EXPECT_EQ(layout.height, height) << c.text;
    }
}

TEST_F(Wrap, TellsWhenATextDoesNotFitItsBox) {
    const char* text = "one two three";  // 13 letters: 52 pixels
    EXPECT_TRUE(WrapText(kFontSlotS, 52, text, 4).Fits());
    // Two lines in a box one line high: cut.
    const TextLayout cut = WrapText(kFontSlotS, 32, text, 4);
    EXPECT_EQ(cut.text, "one two@rthree");
    EXPECT_TRUE(cut.tooTall);
    EXPECT_FALSE(cut.tooWide);
    EXPECT_FALSE(cut.Fits());
    EXPECT_TRUE(WrapText(kFontSlotS, 32, text, 8).Fits());
    // A word wider than the box does not fit however high the box is, though it is broken.
    const TextLayout broken = WrapText(kFontSlotS, 12, "four", 100);
    EXPECT_EQ(broken.text, "fou@rr");
    EXPECT_FALSE(broken.Fits());
    // ... also on a line the text begins itself; a pen move by @dx counts as well.
    EXPECT_TRUE(WrapText(kFontSlotS, 8, "a\rbbbbbb").tooWide);
    EXPECT_TRUE(WrapText(kFontSlotS, 8, "a @dx(9)").tooWide);
    // Without a height, only the width counts.
    EXPECT_TRUE(WrapText(kFontSlotS, 32, text).Fits());
}

TEST_F(Wrap, ProportionalLettersAreMeasuredWithTheEnglishFont) {
    // An English font of height 4 whose letters are all 2 wide and its space 1.
    LatinFontFile font;
    font.height = 4;
    font.first = ' ';
    for (int c = ' '; c < 0x7F; ++c) font.glyphs.push_back({uint8_t(c == ' ' ? 1 : 2), 0, 0, 0});
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteLatinFont(font, &bytes, nullptr));
    ASSERT_TRUE(LoadLatinFontFromMemory(kFontSlotS, bytes.data(), bytes.size()));
    // "the quick" is 9 letters and a space: 17 pixels.
    EXPECT_EQ(WrapText(kFontSlotS, 17, "the quick brown").text, "the quick@rbrown");
    EXPECT_EQ(WrapText(kFontSlotS, 16, "the quick brown").text, "the@rquick@rbrown");
}

TEST_F(Wrap, WithoutAnyFontTheTextIsLeftAsItIs) {
    ResetFontLibrary();
    const TextLayout layout = WrapText(kFontSlotS, 4, "a b c");
    EXPECT_EQ(layout.text, "a b c");
    EXPECT_EQ(WrapText(kFontSlotS, 4, nullptr).text, "");
}

// The watch on cut texts: a text that runs past the clip's right or bottom edge, or begins left of
// it (a centred text wider than its box), is cut, one drawn whole is not; one that does not reach
// into the clip, begins below its top, or is drawn during a pause is not told.
TEST_F(Wrap, TheCutTextWatchTellsWhichTextsTheirBoxCuts) {
    std::vector<CutText> seen;
    SetCutTextWatch([&](const CutText& c) { seen.push_back(c); });
    canvas_->SetClip(10, 10, 50, 30);                       // origin at (10, 10), 40 x 20
    DrawText(*canvas_, kFontSlotS, 0, 0, "abcdefghij", 0);  // 40 wide: fits exactly
    DrawText(*canvas_, kFontSlotS, 4, 0, "abcdefghij", 0);  // past the right edge
    DrawText(*canvas_, kFontSlotS, 0, 18, "ab", 0);         // past the bottom edge
    DrawText(*canvas_, kFontSlotS, -8, 0, "abcd", 0);       // begins left of the clip
    DrawText(*canvas_, kFontSlotS, -20, 0, "abcd", 0);      // wholly left: not told
    DrawText(*canvas_, kFontSlotS, 0, -2, "abcd", 0);       // begins above: not told
    {
        CutTextWatchPause scrolling;
        DrawText(*canvas_, kFontSlotS, 30, 0, "abcdefghij", 0);
    }
    SetCutTextWatch(nullptr);
    DrawText(*canvas_, kFontSlotS, 30, 0, "abcdefghij", 0);  // no watch
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FALSE(seen[0].cut);
    EXPECT_TRUE(seen[1].cut);
    EXPECT_EQ(seen[1].x, 14);
    EXPECT_EQ(seen[1].width, 40);
    EXPECT_EQ(seen[1].clipRight, 50);
    EXPECT_TRUE(seen[2].cut);
    EXPECT_EQ(seen[2].text, "ab");
    EXPECT_TRUE(seen[3].cut);
    EXPECT_EQ(seen[3].x, 2);
}

// Who drew a text: the layer and widget scopes mark the texts drawn inside them, tell the
// widget's box on the canvas (the viewport's origin added) and come back to what was before.
TEST_F(Wrap, TheWatchKnowsTheLayerAndWidgetOfEveryText) {
    struct Watch : LayoutWatch {
        void FrameStarts() override { ++frames; }
        void Widget(const WidgetBoxSeen& w) override { widgets.push_back(w); }
        void Shown(const char* text) override { shown += text; }
        int frames = 0;
        std::vector<WidgetBoxSeen> widgets;
        std::string shown;
    } watch;
    std::vector<CutText> seen;
    SetCutTextWatch([&](const CutText& c) { seen.push_back(c); });
    SetLayoutWatch(&watch);
    TextFrameStarts();
    const int screen = 0, dialog = 0;
    canvas_->SetClip(10, 10, 60, 60);
    {
        TextLayerScope layer(&screen);
        DrawText(*canvas_, kFontSlotS, 0, 0, "a", 0);
        {
            TextWidgetScope button(*canvas_, 2, 4, 30, 12);
            DrawText(*canvas_, kFontSlotS, 3, 5, "b", 0);
            TextLayerScope over(&dialog);
            DrawText(*canvas_, kFontSlotS, 0, 20, "c", 0);
        }
        DrawText(*canvas_, kFontSlotS, 0, 30, "d", 0);
        CutTextWatchPause moving;
        DrawText(*canvas_, kFontSlotS, 0, 30, "e", 0);
    }
    SetLayoutWatch(nullptr);
    SetCutTextWatch(nullptr);
    EXPECT_EQ(watch.frames, 1);
    EXPECT_EQ(watch.shown, "abcde");  // shown: the paused one too
    ASSERT_EQ(watch.widgets.size(), 1u);
    EXPECT_EQ(watch.widgets[0].layer, &screen);
    EXPECT_EQ(watch.widgets[0].box.left, 12);
    EXPECT_EQ(watch.widgets[0].box.bottom, 22);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].layer, &screen);
    EXPECT_FALSE(seen[0].byWidget);
    EXPECT_TRUE(seen[1].byWidget);
    EXPECT_EQ(seen[1].widget.right, 40);
    EXPECT_EQ(seen[2].layer, &dialog);
    EXPECT_FALSE(seen[2].byWidget);
    EXPECT_EQ(seen[3].layer, &screen);
    EXPECT_FALSE(seen[3].byWidget);
}

}  // namespace
}  // namespace velmora::text
