// Interface scripts: reading the argument texts, animating the buttons under the cursor, clicks,
// tooltips, edge scrolling and the eagles of a map's explanation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../shell/shell_fixture.h"
#include "data/byte_io.h"
#include "graphics/colour_table.h"
#include "gui/effects.h"
#include "gui/interface_sound.h"
#include "gui/script_map.h"

namespace velmora::gui {
namespace {

using velmora::testing::RecordingScreen;
using velmora::testing::ShellTest;

constexpr uint16_t kKey = 0x7C1F;

TEST(ScriptTextTest, ValuesFollowTheReadingRules) {
    struct Case {
        const char* text;
        const char* key;
        bool found;
        const char* value;
    } cases[] = {
        {"Btn Tips=New game,SentMsg=1", "Tips", true, "New game"},
        {"Btn Tips=New game,SentMsg=1", "SentMsg", true, "1"},
        {"Btn Tips=a,b", "Tips", true, "a"},                          // a comma ends the value
        {"Btn PlayWave=x.wav|SentMsg=2", "PlayWave", true, "x.wav"},  // and so does a bar
        {"Btn PlayWave=x.wav|SentMsg=2", "SentMsg", true, "2"},
        {"Btn Tips=,a|b", "Tips", true, ",a"},     // not when it is the value's first character
        {"Btn Tips=   far", "Tips", true, "far"},  // leading spaces dropped
        {"Btn Tips=", "Tips", true, ""},           // "=" at the end: an empty value
        {"Btn Tips", "Tips", false, ""},           // no "=" after the key
        {"Btn SentMsg=1", "Tips", false, ""},
        {"Btn tips=x", "Tips", false, ""},  // keys are case-sensitive
        // A key inside a longer word is found there; the first "=" after it gives the value.
        {"Btn MiniMap=x.map,SentMsg=3", "Map", true, "x.map"},
        {"Btn Tips=Map of the realm,SentMsg=3", "Map", true, "3"},
        {"Btn Tips=a,Tips=b", "Tips", true, "a"},  // the first occurrence counts
    };
    for (const Case& c : cases) {
        std::string value = "unchanged";
        EXPECT_EQ(FindScriptValue(c.text, c.key, &value), c.found) << c.text << " / " << c.key;
        if (c.found) {
            EXPECT_EQ(value, c.value) << c.text << " / " << c.key;
        }
    }
}

TEST(ScriptTextTest, NumbersStylesAndTheButtonWord) {
    EXPECT_EQ(ScriptNumber("12"), 12);
    EXPECT_EQ(ScriptNumber("7abc"), 7);
    EXPECT_EQ(ScriptNumber("abc"), 0);  // not a number: 0
    EXPECT_EQ(ScriptNumber(""), 0);
    EXPECT_EQ(ScriptNumber("-3"), -3);
    EXPECT_EQ(ScriptNumber("99999999999999999999"), 2147483647);
    EXPECT_TRUE(IsButtonScript("bTN x"));
    EXPECT_FALSE(IsButtonScript("Bt"));
    EXPECT_FALSE(IsButtonScript(" Btn"));
    EXPECT_EQ(ScriptButtonStyle("Btn Ani Tips=x"), ButtonStyle::kAni);
    EXPECT_EQ(ScriptButtonStyle("btn,aNImation"), ButtonStyle::kAni);
    EXPECT_EQ(ScriptButtonStyle("Btn LOOPANI"), ButtonStyle::kLoopAni);
    EXPECT_EQ(ScriptButtonStyle("BtnAni"), ButtonStyle::kPlain);  // the style starts at the 5th
    EXPECT_EQ(ScriptButtonStyle("Btn Tips=Ani"), ButtonStyle::kPlain);
    EXPECT_EQ(ScriptButtonStyle("Btn"), ButtonStyle::kPlain);
}

// A script widget whose tips have a fixed size, whatever fonts there are.
class SizedTipWidget : public ScriptMapWidget {
  public:
    using ScriptMapWidget::ScriptMapWidget;
    void GetTipSize(int, int* w, int* h) override {
        *w = 100;
        *h = 20;
    }
};

// A screen with one script widget over a 200 x 100 map with no file behind it.
class ScriptMapTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The lighten, darken and grey tables are there, so nothing is read from the data tree.
        std::vector<uint16_t> table(32768, 0);
        for (int slot : {50, 55, 60}) graphics::SetColourTable(slot, table.data());
        screen_ = &Make<RecordingScreen>();
        Start(screen_);
        screen_->SetRect(0, 0, 640, 480);
        widget_ = new SizedTipWidget(screen_, 0, 0, 100, 80, 60, "");
        map_ = widget_->GetMap();
        map_->width = 200;
        map_->height = 100;
        ScriptMapWidget::ResetLastShownTip();
        sounds_.clear();
        SetSoundPlayer([](const char* name, int loudness, int, int, int) {
            sounds_.push_back(std::string(name) + "@" + std::to_string(loudness));
        });
    }
    void TearDown() override {
        SetSoundPlayer(nullptr);
        ShellTest::TearDown();
    }
    // A picture of w x h in `frames` frames, frame f filled with colour f + 1; the pixel at
    // (holeX, holeY) of every frame is the colour key.
    int AddImage(int w, int h, int frames, int holeX = -1, int holeY = -1) {
        InterfaceMap::SubImage image;
        image.record.width = w;
        image.record.height = h;
        image.record.rowBytes = w * 2;
        image.record.frames = frames;
        image.record.colourKey = kKey;
        for (int f = 0; f < frames; ++f) {
            for (int row = h - 1; row >= 0; --row) {  // rows bottom-up
                for (int x = 0; x < w; ++x) {
                    bool hole = x == holeX && row == holeY;
                    image.pixels.push_back(hole ? kKey : static_cast<uint16_t>(f + 1));
                }
            }
        }
        map_->subImages.push_back(image);
        return static_cast<int>(map_->subImages.size()) - 1;
    }
    MapSubAnimation& AddButton(int image, int x, int y, const std::string& text,
                               int ticksPerFrame = 1) {
        InterfaceMap::SubAnimation a;
        a.record.image = image;
        a.record.x = a.record.hitLeft = x;
        a.record.y = a.record.hitTop = y;
        a.record.frameCount = map_->subImages[image].record.frames;
        a.record.ticksPerFrame = ticksPerFrame;
        a.record.argLength = static_cast<int>(text.size()) + 1;
        a.argument = text;
        map_->subAnimations.push_back(a);
        return map_->subAnimations.back().record;
    }
    MapSubAnimation& Record(int i) { return map_->subAnimations[i].record; }
    void Draw(int mouseX, int mouseY) {
        graphics::Canvas& canvas = *window_->GetCanvas();
        canvas.SetViewport(0, 0, 640, 480);
        canvas.ResetClip();
        widget_->Draw(canvas, mouseX, mouseY);
    }

    static inline std::vector<std::string> sounds_;
    RecordingScreen* screen_ = nullptr;
    ScriptMapWidget* widget_ = nullptr;
    MapView* map_ = nullptr;
};

TEST_F(ScriptMapTest, ButtonsAnimateByTheirStyle) {
    AddButton(AddImage(10, 10, 3), 10, 10, "Btn Ani Tips=a", 2);
    AddButton(AddImage(10, 10, 3), 30, 10, "Btn LoopAni Tips=b", 1);
    AddButton(AddImage(10, 10, 3), 50, 10, "Btn Tips=c");
    // Frames of the three buttons after each drawn frame, the cursor moving as listed.
    struct Step {
        int x, y;  // cursor
        int ani, loop, plain;
    } steps[] = {
        {15, 15, 0, 0, 0},  // Ani hovered: tick 1 of 2
        {15, 15, 1, 0, 0},
        {15, 15, 1, 0, 0},
        {15, 15, 2, 0, 0},
        {15, 15, 2, 0, 0},  // holds the last frame
        {15, 15, 2, 0, 0},
        {35, 15, 2, 1, 0},  // Ani left: rewinds every second frame; LoopAni loops
        {35, 15, 1, 2, 0},
        {35, 15, 1, 0, 0},
        {55, 15, 0, 0, 1},  // LoopAni left: back to 0 at once; the plain one shows frame 1
        {55, 15, 0, 0, 1},
        {200, 15, 0, 0, 0},  // outside the widget: nothing is hovered
    };
    for (const Step& s : steps) {
        Draw(s.x, s.y);
        EXPECT_EQ(Record(0).frame, s.ani) << s.x;
        EXPECT_EQ(Record(1).frame, s.loop) << s.x;
        EXPECT_EQ(Record(2).frame, s.plain) << s.x;
    }
    // Pressed over the plain button: frame 2.
    Send(platform::kMsgLButtonDown, 0, 55, 15);
    Draw(55, 15);
    EXPECT_EQ(Record(2).frame, 2);
    EXPECT_TRUE(widget_->Pressed());
}

TEST_F(ScriptMapTest, SingleFramePlainButtonIsLightenedWhenHoveredAndDarkenedWhenPressed) {
    AddButton(AddImage(10, 10, 1), 10, 10, "Btn Tips=x");
    // Two frames: frame 1 exists for hovering, frame 2 does not for pressing.
    AddButton(AddImage(10, 10, 2), 30, 10, "Btn");
    Draw(15, 15);
    EXPECT_EQ(Record(0).frame, 0);
    EXPECT_EQ(Record(0).buttonState, 3);
    Send(platform::kMsgLButtonDown, 0, 15, 15);
    Draw(15, 15);
    EXPECT_EQ(Record(0).buttonState, 4);
    Send(platform::kMsgLButtonUp, 0, 15, 15);
    Draw(35, 15);
    EXPECT_EQ(Record(0).buttonState, 0);
    EXPECT_EQ(Record(1).frame, 1);
    EXPECT_EQ(Record(1).buttonState, 0);
    Send(platform::kMsgLButtonDown, 0, 35, 15);
    Draw(35, 15);
    EXPECT_EQ(Record(1).frame, 0);
    EXPECT_EQ(Record(1).buttonState, 4);
}

TEST_F(ScriptMapTest, TheTopmostButtonTakesHoverAndClickAndTransparentPixelsFallThrough) {
    AddButton(AddImage(20, 20, 2), 10, 10, "Btn SentMsg=1");
    // Above it: a button with a hole at its (2, 2) and a picture without a script.
    AddButton(AddImage(10, 10, 2, 2, 2), 15, 15, "Btn SentMsg=2");
    Draw(20, 20);
    EXPECT_EQ(Record(0).frame, 0);
    EXPECT_EQ(Record(1).frame, 1);
    Click(20, 20);
    // Through the hole at map point (17, 17) to the button beneath.
    Draw(17, 17);
    EXPECT_EQ(Record(0).frame, 1);
    EXPECT_EQ(Record(1).frame, 0);
    Click(17, 17);
    Click(5, 5);  // on no button: nothing
    screen_->DispatchEvents();
    EXPECT_EQ(screen_->log, (std::vector<std::string>{"event 1 2", "event 1 1"}));
    EXPECT_EQ(sounds_, (std::vector<std::string>{"Btn.wav@150", "Btn.wav@150"}));
}

TEST_F(ScriptMapTest, ClickRunsTheCommandsWithTheWidgetAsData) {
    AddButton(AddImage(10, 10, 1), 10, 10, "Btn PlayWave=x.wav|SentMsg=2");
    AddButton(AddImage(10, 10, 1), 30, 10, "Btn PlayMid=a.mid,SentMsg=oops");
    AddButton(AddImage(10, 10, 1), 50, 10, "Not a button SentMsg=9");
    intptr_t data = 0;
    screen_->onEvent = [&](int, int, intptr_t d) { data = d; };
    Click(15, 15);
    Click(35, 15);
    Click(55, 15);
    screen_->DispatchEvents();
    EXPECT_EQ(screen_->log, (std::vector<std::string>{"event 1 2", "event 1 0"}));
    EXPECT_EQ(data, reinterpret_cast<intptr_t>(widget_));
    EXPECT_EQ(sounds_, (std::vector<std::string>{"x.wav@127", "Btn.wav@150"}));
    EXPECT_FALSE(widget_->Pressed());
}

TEST_F(ScriptMapTest, TipsShowAfterSixteenFramesAndCarryOverToTheNextButton) {
    AddButton(AddImage(10, 10, 1), 10, 10, "Btn Tips=first,SentMsg=1");
    AddButton(AddImage(10, 10, 1), 20, 10, "Btn Tips=second,SentMsg=2");
    AddButton(AddImage(10, 10, 1), 40, 10, "Btn SentMsg=3");
    for (int frame = 1; frame <= 16; ++frame) {
        widget_->UpdateHover(15, 15);
        EXPECT_EQ(widget_->hoverCount, frame);
        EXPECT_EQ(screen_->TooltipWidget(), nullptr);
    }
    widget_->UpdateHover(15, 15);
    EXPECT_EQ(screen_->TooltipWidget(), widget_);
    EXPECT_EQ(widget_->Tip(), "first");
    EXPECT_EQ(ScriptMapWidget::LastShownTip(), "Btn Tips=first,SentMsg=1");
    // Straight onto the next tipped button: the count goes on, its tip shows at once.
    widget_->UpdateHover(25, 15);
    EXPECT_EQ(widget_->hoverCount, 18);
    EXPECT_EQ(widget_->Tip(), "second");
    // A button without a tip, or no button: the count starts again.
    widget_->UpdateHover(45, 15);
    EXPECT_EQ(widget_->hoverCount, 0);
    widget_->UpdateHover(25, 15);
    widget_->UpdateHover(90, 70);
    EXPECT_EQ(widget_->hoverCount, 0);
}

TEST_F(ScriptMapTest, TheSameTipShownAgainUsesIndexOneSoTheBoxStaysPut) {
    AddButton(AddImage(10, 10, 1), 10, 10, "Btn Tips=first");
    widget_->hoverCount = 16;
    // First showing: index 0 at the cursor; then index 1, placed where the cursor is then, and
    // from there on the box stays although the cursor moves.
    graphics::Canvas& canvas = *window_->GetCanvas();
    auto frame = [&](int x, int y) {
        canvas.SetViewport(0, 0, 640, 480);
        canvas.ResetClip();
        screen_->DrawWidgets(canvas, x, y);
    };
    const graphics::Pixel box = canvas.MakeColour(248, 238, 204);
    frame(11, 11);
    frame(12, 12);
    frame(18, 18);
    frame(18, 18);
    // The box has its corner at (12, 44): not where it first showed, nor at the cursor. Outside
    // it the map's grey fill shows.
    EXPECT_EQ(*canvas.PixelAddress(13, 45), box);
    EXPECT_EQ(*canvas.PixelAddress(11, 43), canvas.MakeColour(128, 128, 128));
}

TEST_F(ScriptMapTest, EdgeScrollingMovesTheViewWhileTheCursorIsBeyondAThreshold) {
    widget_->SetEdgeScroll(5, 5, 95, 75, 4);
    int x = 0, y = 0;
    struct Step {
        int cursorX, cursorY;
        int targetX, targetY;
    } steps[] = {
        {50, 40, 0, 0},    // inside the thresholds: still
        {99, 40, 4, 0},    // right
        {99, 79, 8, 4},    // right and down
        {99, 79, 12, 8},   //
        {50, 79, 12, 12},  // down only; the map is 100 high and the window 80: clamped at 20
        {50, 79, 12, 16},  //
        {50, 79, 12, 20},  //
        {50, 79, 12, 20},  //
        {0, 0, 8, 16},     // up and left
    };
    for (const Step& s : steps) {
        platform_->SetCursorPos(s.cursorX, s.cursorY);
        widget_->Update();
        map_->GetTarget(&x, &y);
        EXPECT_EQ(x, s.targetX) << s.cursorX << "," << s.cursorY;
        EXPECT_EQ(y, s.targetY) << s.cursorX << "," << s.cursorY;
    }
    // Off: the view stays where it is told.
    auto* still = new ScriptMapWidget(screen_, 0, 0, 100, 80, 61, "");
    still->GetMap()->width = 400;
    platform_->SetCursorPos(99, 40);
    still->Update();
    still->GetMap()->GetTarget(&x, &y);
    EXPECT_EQ(x, 0);
}

TEST_F(ScriptMapTest, EveryLoadReplacesTheEaglesOfTheExplanation) {
    auto load = [&](const std::string& explanation) {
        InterfaceMap source;
        source.width = 300;
        source.height = 200;
        source.explanation = explanation;
        ByteWriter out;
        ASSERT_TRUE(source.Write(out));
        ByteReader in(out.Bytes().data(), out.Bytes().size());
        map_->LoadFrom(in);
    };
    auto eagles = [&]() {
        auto* flock = dynamic_cast<EagleFlock*>(map_->Eagles());
        return flock ? flock->list.Count() : -1;
    };
    load("AddEagle=3");
    EXPECT_EQ(eagles(), 3);
    const EffectList::EagleArea area = dynamic_cast<EagleFlock*>(map_->Eagles())->list.eagleArea;
    EXPECT_EQ(area.minX, -80);
    EXPECT_EQ(area.minY, -80);
    EXPECT_EQ(area.maxX, 380);
    EXPECT_EQ(area.maxY, 280);
    load("Title|AddEagle=2");
    EXPECT_EQ(eagles(), 2);
    load("no birds");
    EXPECT_EQ(eagles(), 0);
    load("AddEagle=99999999");  // no more than a flock holds
    EXPECT_EQ(eagles(), EffectList::kMaxEffects);
}

}  // namespace
}  // namespace velmora::gui
