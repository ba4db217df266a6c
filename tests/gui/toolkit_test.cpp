// Widgets, controls, lists, grids, scroll bars, the message box and the effects, on a headless
// main window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../shell/shell_fixture.h"
#include "graphics/colour_table.h"
#include "graphics/image_library.h"
#include "gui/controls.h"
#include "gui/effects.h"
#include "gui/item_list.h"
#include "gui/message_box.h"
#include "gui/scroll_bar.h"
#include "gui/shared_parts.h"
#include "platform/random.h"

namespace velmora::gui {
namespace {

using velmora::testing::RecordingScreen;
using velmora::testing::ShellTest;

// Each test gets a RecordingScreen made current by Start and covering the whole 640 x 480 window,
// so widgets created on screen_ receive clicks and their posted events show up in screen_->log as
// lines such as "event 1 2" once DispatchEvents runs.
class ToolkitTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        screen_ = &Make<RecordingScreen>();
        Start(screen_);
        screen_->SetRect(0, 0, 640, 480);
    }
    RecordingScreen* screen_ = nullptr;
};

// A widget whose tip has a fixed size, to follow the screen's tooltip pass.
class TipWidget : public Button {
  public:
    // A fixed 100 x 20 tip makes the box's place in the tooltip test depend only on the cursor and
    // the screen edges, not on any font; the first argument is ignored.
    void GetTipSize(int, int* w, int* h) override {
        *w = 100;
        *h = 20;
    }
};

TEST_F(ToolkitTest, StandardButtonsWithoutTheirPicturesBecomeTextButtons) {
    // No data tree here, so no shared pictures: OK, Cancel and close must still be there, with
    // the values their dialogs wait for.
    struct Case {
        int kind, value;
    } cases[] = {{0, 1}, {1, 2}, {2, 1}, {3, 2}, {9, 4}};
    for (const Case& c : cases) {
        // Each kind must still give a button, never a PixelButton since no pictures can be read,
        // and its text must give it a positive width; kind 9 answers 4, the others 1 or 2.
        Button* button = CreateStandardButton(screen_, 10, 10, c.kind);
        ASSERT_NE(button, nullptr) << c.kind;
        EXPECT_EQ(button->id, c.value) << c.kind;
        EXPECT_EQ(dynamic_cast<PixelButton*>(button), nullptr) << c.kind;
        EXPECT_GT(button->right - button->left, 0) << c.kind;
    }
    // kStandardButtonKinds itself is out of range and yields no button at all.
    EXPECT_EQ(CreateStandardButton(screen_, 10, 10, kStandardButtonKinds), nullptr);
}

TEST_F(ToolkitTest, EdgesAreOutsideAndTheLaterOfTwoWidgetsGetsTheClick) {
    auto* below = new Button();
    below->CreateText(screen_, 10, 10, 100, 40, 1, "a", "");
    auto* above = new Button();
    above->CreateText(screen_, 50, 10, 100, 40, 2, "b", "");
    // A button at (10, 10) of 100 x 40 does not hit on its left edge x = 10 or its top edge y =
    // 10; (11, 11) is the first point inside.
    EXPECT_FALSE(below->HitTest(10, 20));
    EXPECT_FALSE(below->HitTest(50, 10));
    EXPECT_TRUE(below->HitTest(11, 11));

    // (60, 20) lies in both buttons; the one created later is above, so the click posts its id 2.
    Click(60, 20);
    screen_->DispatchEvents();
    ASSERT_EQ(screen_->log.size(), 1u);
    EXPECT_EQ(screen_->log.back(), "event 1 2");
    // Hiding or disabling the upper button each pass the same click down to the one below, id 1;
    // both flags are cleared after each pass so the next case starts from a visible, enabled
    // button.
    for (bool hide : {true, false}) {
        (hide ? above->hidden : above->disabled) = true;
        Click(60, 20);
        screen_->DispatchEvents();
        EXPECT_EQ(screen_->log.back(), "event 1 1");
        above->hidden = above->disabled = false;
    }
    // Released outside: nothing.
    size_t before = screen_->log.size();
    // A press inside and a release at (300, 300), outside both buttons, post nothing, so the log
    // keeps its length.
    Send(platform::kMsgLButtonDown, 0, 60, 20);
    Send(platform::kMsgLButtonUp, 0, 300, 300);
    screen_->DispatchEvents();
    EXPECT_EQ(screen_->log.size(), before);
}

TEST_F(ToolkitTest, TooltipGrowsInFromFrameSeventeenAndFlipsNearTheCorner) {
    auto* w = new TipWidget();
    w->CreateText(screen_, 560, 440, 70, 30, 1, "x", "tip");
    graphics::Canvas& canvas = *window_->GetCanvas();
    // The cursor at (600, 450) stays inside the widget at (560, 440) of 70 x 30; hoverCount rises
    // by one per drawn frame and the screen takes the tip on from frame 17, after 16 frames of
    // hovering.
    for (int frame = 1; frame <= 20; ++frame) {
        canvas.SetViewport(0, 0, 640, 480);
        canvas.ResetClip();
        screen_->DrawWidgets(canvas, 600, 450);
        EXPECT_EQ(w->hoverCount, frame);
        EXPECT_EQ(screen_->TooltipWidget() == w, frame >= 17) << frame;
    }
    // Pushed left to end 5 pixels before the right edge and placed above the cursor.
    canvas.SetViewport(0, 0, 640, 480);
    canvas.ResetClip();
    canvas.Clear(canvas.MakeColour(0, 0, 255));
    screen_->DrawWidgets(canvas, 600, 450);
    const graphics::Pixel box = canvas.MakeColour(248, 238, 204);
    // The 100-wide tip ends at 635, so x = 585 is its middle column; being 20 high and above the
    // cursor at y 450, row 440 falls inside it and row 420 above it.
    EXPECT_EQ(*canvas.PixelAddress(640 - 5 - 50, 440), box);
    EXPECT_NE(*canvas.PixelAddress(640 - 5 - 50, 420), box);  // ends at the cursor
    // Moving inside the widget does not move the box.
    screen_->DrawWidgets(canvas, 590, 445);
    EXPECT_EQ(*canvas.PixelAddress(640 - 5 - 50, 440), box);
}

TEST_F(ToolkitTest, CopiedTextsAreCutAtACharacterBoundary) {
    Button b;
    std::string chinese;
    for (int i = 0; i < 100; ++i) chinese += "\xD5\xC5";  // 200 bytes of two-byte characters
    b.SetCaption("x" + chinese);
    // The caption comes back as 119 bytes, "x" and 59 whole characters, with no half character
    // left at the end.
    EXPECT_EQ(b.Caption().size(), 119u);  // "x" and 59 characters
    ItemList list;
    list.Create(nullptr, 0, 0, 2, 2, 10, 10, false, 0);
    list.AddItem(nullptr, -1, 0, 4, ("a" + chinese).c_str());
    // Plain text is cut to 20 bytes below, but "a" plus two-byte characters can only reach 1 + 2 *
    // 9 = 19 without splitting the tenth character, hence 19.
    EXPECT_EQ(list.GetItem(0)->text.size(), 19u);
    list.AddItem(nullptr, -1, 0, 4, "abcdefghijklmnopqrstuvwxyz0123");
    EXPECT_EQ(list.GetItem(1)->text, "abcdefghijklmnopqrst");
}

// --- message box

TEST_F(ToolkitTest, MessageBoxUnrollsAnswersKeysAndRollsUpInSixFrames) {
    struct Case {
        int key;
        int result;
    } cases[] = {{platform::kKeyReturn, 1}, {'Y', 1}, {platform::kKeyEscape, 0}, {'N', 0}};
    for (const Case& c : cases) {
        MessageBox box(2, "OK?");
        box.DoModal(screen_, true);
        EXPECT_EQ(box.Width(), 180);
        std::vector<int> unrolls;
        // The box opens over six updates to 25, each step about half the one before: 13, 6, 3, 2,
        // 1.
        for (int i = 0; i < 6; ++i) {
            box.Update();
            unrolls.push_back(box.Unroll());
        }
        EXPECT_EQ(unrolls, (std::vector<int>{0, 13, 19, 22, 24, 25}));
        // Return and 'Y' answer 1, Escape and 'N' answer 0; once answered the box rolls up, so
        // Unroll is no longer positive.
        box.OnKeyPress(c.key, 0, 0);
        EXPECT_EQ(box.Result(), c.result) << c.key;
        EXPECT_LE(box.Unroll(), 0);
    }
}

TEST_F(ToolkitTest, MessageBoxWithoutButtonsClosesAfter180Frames) {
    MessageBox box(0, "hello");
    box.DoModal(screen_, true);
    int frames = 0;
    // The loop ends when the box has left the screen's children, capped at 500 frames so a box
    // that never closes fails the count instead of running forever.
    while (screen_->ChildCount() > 0 && frames < 500) {
        box.Update();
        ++frames;
    }
    EXPECT_EQ(frames, 180);
    EXPECT_EQ(box.Result(), 1);
}

// --- lists and grids

TEST(ItemListTest, ThirteenItemsInTwelveCellsPageAndDisableTheScrollButtons) {
    ItemList list;
    // Four items to a column in three columns make twelve cells a page, so the thirteenth item
    // needs a second page; the scroll buttons are set before the items so their states follow each
    // addition.
    list.Create(nullptr, 0, 0, 3, 4, 20, 20, false, 0);
    Button up, down, lineUp, lineDown;
    list.SetScrollButtons(&up, &down, &lineUp, &lineDown);
    for (int i = 0; i < 13; ++i) list.AddItem(nullptr, -1, i, 0, nullptr);
    EXPECT_TRUE(up.disabled);
    EXPECT_FALSE(down.disabled);
    // The notification with value 6 moves the first shown item to 12, the start of the last
    // column, after which the down and line-down buttons are disabled.
    list.OnNotify(kEventButton, 6, 0);
    EXPECT_EQ(list.First(), 12);
    EXPECT_TRUE(down.disabled);
    EXPECT_TRUE(lineDown.disabled);
    list.PageUp();
    EXPECT_EQ(list.First(), 0);
    EXPECT_TRUE(list.Select(12));
    EXPECT_EQ(list.First(), 1);  // column of item 12 starts at 12, limited to 13 - 12
}

TEST(ItemListTest, SelectScrollsToTheColumnButNeverPastTheEnd) {
    ItemList list;
    list.Create(nullptr, 0, 0, 2, 4, 20, 20, false, 0);
    for (int i = 0; i < 40; ++i) list.AddItem(nullptr, -1, i, 0, nullptr);
    // With four items to a column and eight cells a page, selecting 21 scrolls to its column's
    // start 20; selecting 39 would give 36 but is limited to 40 - 8 = 32 so the page stays full.
    EXPECT_TRUE(list.Select(21));
    EXPECT_EQ(list.First(), 20);
    EXPECT_TRUE(list.Select(39));
    EXPECT_EQ(list.First(), 32);
    // Index 40 is past the 40 items: the select fails and afterwards no item is selected, not even
    // 39.
    EXPECT_FALSE(list.Select(40));
    EXPECT_EQ(list.SelectedCount(), 0);
}

TEST(ItemListTest, MultipleSelectionKeepsItsLimitAndAClearedListSelectsAgain) {
    ItemList list;
    list.Create(nullptr, 0, 0, 2, 2, 20, 20, true, 0);
    // maxSelected caps the multiple selection at three: a fourth Select fails, and selecting an
    // item already chosen removes it, which frees a place for item 3.
    list.maxSelected = 3;
    for (int i = 0; i < 6; ++i) list.AddItem(nullptr, -1, i, 0, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(list.Select(i));
    EXPECT_FALSE(list.Select(3));
    EXPECT_TRUE(list.Select(1));  // deselects
    EXPECT_TRUE(list.Select(3));
    list.PageDown();
    // ClearItems also resets the selection count and the scroll position, so a refilled list
    // accepts selections afresh.
    list.ClearItems();
    EXPECT_EQ(list.SelectedCount(), 0);
    EXPECT_EQ(list.First(), 0);
    for (int i = 0; i < 3; ++i) list.AddItem(nullptr, -1, i, 0, nullptr);
    EXPECT_TRUE(list.Select(0));
}

TEST_F(ToolkitTest, DoubleClickInMultipleSelectionFlipsTheItemBack) {
    auto* list = new ItemList();
    list->Create(screen_, 0, 0, 2, 2, 20, 20, true, 0);
    list->AddItem(nullptr, -1, 7, 0, nullptr);
    // Press and release on the first cell select item 0; the double click then turns it off again,
    // and the two events posted are 16 and 5, each with value 0 rather than the item's 7.
    list->OnLButtonDown(0, 5, 5);
    list->OnLButtonUp(0, 5, 5);
    EXPECT_EQ(list->GetItem(0)->selected, 1);
    list->OnLButtonDblClk(0, 5, 5);
    EXPECT_EQ(list->GetItem(0)->selected, 0);
    screen_->DispatchEvents();
    EXPECT_EQ(screen_->log, (std::vector<std::string>{"event 16 0", "event 5 0"}));
    // A disabled item neither selects nor posts.
    list->SetItemEnabled(0, false);
    list->OnLButtonDown(0, 5, 5);
    list->OnLButtonUp(0, 5, 5);
    screen_->DispatchEvents();
    EXPECT_EQ(screen_->log.size(), 2u);
}

TEST_F(ToolkitTest, GridActsOnlyWhenPressAndReleaseAreOnTheSameCell) {
    auto* grid = new ItemGrid();
    // Three cells of 20 x 20 in one row: x 5 falls in cell 0 and x 30 in cell 1.
    grid->Create(screen_, 0, 0, 3, 1, 20, 20);
    ASSERT_TRUE(grid->AddPage(1, "a", 0));
    ASSERT_TRUE(grid->AddPage(2, "b", 0));
    grid->SetCell(1, 0, 0, nullptr, -1, 1, 42);
    grid->SetCell(1, 1, 0, nullptr, -1, 3, 2);
    // An unknown page key 9 or a cell index 10 beyond the three cells is refused.
    EXPECT_FALSE(grid->SetCell(9, 0, 0, nullptr, -1, 1, 0));
    EXPECT_FALSE(grid->SetCell(1, 10, 0, nullptr, -1, 1, 0));
    grid->SelectPage(1);
    // Pressed in cell 0 and released in cell 1 gives no event; released at (6, 6), still in cell
    // 0, it posts that cell's value 42.
    grid->OnLButtonDown(0, 5, 5);
    grid->OnLButtonUp(0, 30, 5);
    screen_->DispatchEvents();
    EXPECT_TRUE(screen_->log.empty());
    grid->OnLButtonDown(0, 5, 5);
    grid->OnLButtonUp(0, 6, 6);
    screen_->DispatchEvents();
    EXPECT_EQ(screen_->log, (std::vector<std::string>{"event 4 42"}));
    // Cell 1 was given 3 and 2, and clicking it makes the page with key 2 current.
    grid->OnLButtonDown(0, 30, 5);
    grid->OnLButtonUp(0, 30, 5);
    EXPECT_EQ(grid->CurrentPage()->key, 2);
}

TEST(ItemPoolGridTest, SingleSelectionKeepsTheSelectedCellAndMinusOneClears) {
    ItemPoolGrid pool;
    // Two cells in one row, so selecting index 2 scrolls first to 2.
    pool.Create(nullptr, 0, 0, 2, 1, 10, 10, false);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(pool.AddToPool(nullptr, -1, 0, i));
    pool.SelectIndex(2);
    EXPECT_EQ(pool.first, 2);
    // The selected pool item is marked with code 1; selecting it again keeps the mark and
    // selecting -1 clears it back to 0.
    EXPECT_EQ(pool.PoolItem(2).code, 1);
    pool.SelectIndex(2);
    EXPECT_EQ(pool.PoolItem(2).code, 1);
    pool.SelectIndex(-1);
    EXPECT_EQ(pool.PoolItem(2).code, 0);
    for (int i = 3; i < ItemPoolGrid::kMaxPool; ++i) pool.AddToPool(nullptr, -1, 0, i);
    // After filling the pool to kMaxPool entries, any further AddToPool fails.
    EXPECT_FALSE(pool.AddToPool(nullptr, -1, 0, 999));
}

// --- scroll bar

class ScrollTarget : public Button {
  public:
    ScrollBar* bar = nullptr;
    std::vector<std::pair<int, int>> records;
    // Every notification is checked against the bar's last record, so the value sent as data and
    // the record's value must agree; the code and value are kept for the tests.
    void OnNotify(EventType type, int, intptr_t data) override {
        ASSERT_EQ(type, kEventScroll);
        ASSERT_EQ(bar->LastRecord().value, static_cast<int>(data));
        records.push_back({bar->LastRecord().code, static_cast<int>(data)});
    }
};

TEST(ScrollBarTest, ThumbLayoutStepsAndDrag) {
    ScrollBar bar;
    ScrollTarget target;
    bar.Create(nullptr, 1, 0, 100, 124, 1);
    bar.notifyTarget = &target;
    target.bar = &bar;
    // Range 200 with 50 in view and steps of 10: the thumb is 98 * 50 / 200 = 24.5, cut to 24, and
    // the highest position is 200 - 50 = 150.
    bar.SetRange(200, 50, 10);
    EXPECT_EQ(bar.trackLength, 98);
    bar.SetPosition(150);
    bar.Update();
    // At position 150 the thumb starts at 100 + 87, where 87 = 13 + (98 - 24), the 13 being the
    // back arrow's half of the 124 - 98 pixels outside the track.
    EXPECT_EQ(bar.thumbStart, 100 + 87);
    EXPECT_EQ(bar.thumbEnd - bar.thumbStart, 24);
    // SetPosition clamps 1000 to 150 and notifies nobody.
    bar.SetPosition(1000);
    EXPECT_EQ(bar.Position(), 150);
    EXPECT_TRUE(target.records.empty());

    struct Step {
        int y, code, value;
    } steps[] = {{105, 0, 140}, {220, 1, 150}, {120, 2, 100}};
    // y 105 hits the back arrow: one step of 10 from 150 to 140, code 0; y 220 the forward arrow,
    // code 1, back to the limit 150; y 120 lies in the track above the thumb, a page of 50 back to
    // 100, code 2.
    for (const Step& s : steps) {
        bar.OnLButtonDown(0, 5, s.y);
        bar.OnLButtonUp(0, 5, s.y);
        bar.Update();
        ASSERT_FALSE(target.records.empty());
        EXPECT_EQ(target.records.back(), std::make_pair(s.code, s.value)) << s.y;
    }
}

TEST(ScrollBarTest, NoRangeOrNoRoomMeansNoThumbAndNoDivision) {
    ScrollBar bar;
    ScrollTarget target;
    bar.Create(nullptr, 0, 0, 0, 20, 1);
    bar.notifyTarget = &target;
    target.bar = &bar;
    for (auto [total, view] : {std::pair{50, 50}, {0, 0}, {10, -10}, {200, 50}}) {
        // A range no larger than its view, an empty or negative one, and 200 over 50 on this short
        // bar each leave thumbStart at -1, and the clicks that follow must not divide by an empty
        // track.
        bar.SetRange(total, view, 5);
        EXPECT_EQ(bar.thumbStart, -1);
        bar.OnLButtonDown(0, 10, 5);
        bar.OnLButtonUp(0, 10, 5);
    }
}

TEST(ScrollBarTest, HeldArrowRepeatsAtFrameThirtyThenEveryThird) {
    ScrollBar bar;
    ScrollTarget target;
    bar.Create(nullptr, 1, 0, 0, 124, 1);
    bar.notifyTarget = &target;
    target.bar = &bar;
    bar.SetRange(1000, 50, 1);
    // The back arrow held; without a main window the cursor reads (0, 0), on that arrow.
    bar.OnLButtonDown(0, 5, 5);
    // Moved to 500 after the press so the held back arrow has room to step without reaching 0.
    bar.SetPosition(500);
    std::vector<int> stepFrames;
    for (int frame = 1; frame <= 40; ++frame) {
        size_t before = target.records.size();
        bar.Update();
        if (target.records.size() > before) stepFrames.push_back(frame);
    }
    // The first repeat comes on the 31st update, then one every third update: 31, 34, 37, 40.
    EXPECT_EQ(stepFrames, (std::vector<int>{31, 34, 37, 40}));
}

// --- spinner

TEST_F(ToolkitTest, SpinnerRepeatsEveryThirdFrameAfterTheFifteenthAndStopsAtItsMaximum) {
    auto* spinner = new NumberSpinner();
    // The spinner starts at 1 with 5 as its top; (130, 103) lies on its upper arrow.
    spinner->Create(screen_, 100, 100, 1, 5, 3);
    graphics::Canvas& canvas = *window_->GetCanvas();
    const int ax = 130, ay = 103;  // upper arrow
    spinner->OnLButtonDown(0, ax, ay);
    std::vector<int> values;
    for (int frame = 1; frame <= 30; ++frame) {
        // Each Draw counts one held frame: the value first rises on frame 18 and then every third
        // frame, 21, 24, 27, reaching 5 and staying there.
        spinner->Draw(canvas, ax, ay);
        values.push_back(spinner->Value());
    }
    EXPECT_EQ(values[16], 1);
    EXPECT_EQ(values[17], 2);  // frame 18
    EXPECT_EQ(values[20], 3);  // frame 21
    EXPECT_EQ(values.back(), 5);
    spinner->OnLButtonUp(0, ax, ay);
    EXPECT_EQ(spinner->Value(), 5);
    // A quick click steps once.
    spinner->OnLButtonDown(0, ax, 110);
    spinner->Draw(canvas, ax, 110);
    spinner->OnLButtonUp(0, ax, 110);
    EXPECT_EQ(spinner->Value(), 4);
}

// --- effects

TEST(EffectsTest, LoadingBarLengthIsClamped) {
    // Half the total gives 149 on a 300 bar, more than the total is held at the full 300, and a
    // zero total gives 0.
    EXPECT_EQ(LoadingBarLength(1000000, 2000000, 300), 149);
    EXPECT_EQ(LoadingBarLength(5000000, 2000000, 300), 300);
    EXPECT_EQ(LoadingBarLength(0, 0, 300), 0);
}

TEST(EffectsTest, EagleInAnEmptyAreaStartsAtTheMinimumAndTurnsBack) {
    EffectList list;
    // An area whose minimum and maximum coincide leaves one possible place, so the eagle starts
    // exactly at (100, 50).
    list.eagleArea = {100, 50, 100, 50};
    Eagle* eagle = SpawnEagle(&list);
    ASSERT_NE(eagle, nullptr);
    EXPECT_EQ(eagle->x, 100);
    EXPECT_EQ(eagle->y, 50);
    list.eagleArea = {0, 0, 100, 100};
    // Placed just past the right edge of the new area, flying at heading 0 with no turn under way,
    // one Update turns it round to 180.
    eagle->x = 101;
    eagle->y = 50;
    eagle->turnRate = 0;
    eagle->turnTimer = 100;
    eagle->heading = 0;
    eagle->Update();
    EXPECT_EQ(eagle->heading, 180);
}

TEST(EffectsTest, DecorationNeverMovesTheGamesRandomDraws) {
    // The same seed gives the same draws to the rules whether eagles flew in between or not.
    auto draws = [](bool eagles) {
        // Reseeding before each run makes the five Random draws comparable; spawning and updating
        // eagles between them must not consume any.
        SeedRandom(77);
        EffectList list;
        std::vector<int> out;
        for (int i = 0; i < 5; ++i) {
            if (eagles) {
                SpawnEagle(&list);
                list.UpdateAll();
            }
            out.push_back(Random());
        }
        return out;
    };
    EXPECT_EQ(draws(true), draws(false));
}

TEST(EffectsTest, AnAnimationShowsItsLastFrameForItsDelayBeforeItEnds) {
    struct Case {
        int mode;
        int deadAfter;  // updates: three frames of delay 2 take 3 updates each, the last as well
        int modeAtEnd;
    } cases[] = {{3, 9, 3}, {0, -1, 0}, {1, -1, 0}};
    for (const Case& c : cases) {
        EffectList list;
        // An effect with no picture and delay 2 in the case's mode; lastFrame 2 gives it frames 0,
        // 1 and 2.
        auto* effect = new AnimEffect(&list, 0, 0, nullptr, -1, 2, c.mode, 0);
        effect->lastFrame = 2;
        int updates = 0;
        std::vector<int> frames;
        for (; updates < 20 && !effect->dead; ++updates) {
            frames.push_back(effect->frame);
            effect->Update();
        }
        // Mode 3 shows each frame for three updates and is dead after 9; modes 0 and 1 live
        // through all 20, holding frame 2 from the seventh update on, 14 times, and mode 1 has
        // become 0 by then.
        EXPECT_EQ(updates, c.deadAfter < 0 ? 20 : c.deadAfter) << c.mode;
        EXPECT_EQ(std::count(frames.begin(), frames.end(), 2), c.deadAfter < 0 ? 14 : 3) << c.mode;
        EXPECT_EQ(effect->mode, c.modeAtEnd);
    }
}

TEST(EffectsTest, AFullListDeletesTheNewEffect) {
    EffectList list;
    list.eagleArea = {0, 0, 10, 10};
    for (int i = 0; i < EffectList::kMaxEffects; ++i) ASSERT_NE(SpawnEagle(&list), nullptr);
    // Once kMaxEffects eagles fill the list, the next spawn returns null.
    EXPECT_EQ(SpawnEagle(&list), nullptr);
    EXPECT_EQ(list.Count(), EffectList::kMaxEffects);
    EXPECT_EQ(AddNotice(&list, "x"), nullptr);
    // The refused notice is not counted either: the living notice count stays 0.
    EXPECT_EQ(list.livingNotices, 0);
}

// Notices that come at one place in one frame (several reports at once, or tall English ones
// filling the column) fall one after the other, the oldest first, and none waits forever.
TEST(EffectsTest, NoticesComingAtOnePlaceAllFallAndStack) {
    EffectList list;
    // With these bounds the oldest notice comes to rest at y 300.
    list.noticeArea = {0, 40, 0, 300};
    std::vector<Notice*> notices;
    for (const char* text : {"a", "b", "c"}) {
        Notice* n = AddNotice(&list, text);
        ASSERT_NE(n, nullptr);
        // Each notice is sized 100 x 50 by hand, so the stacking checks below have known heights.
        n->width = 100;
        n->height = 50;
        notices.push_back(n);
    }
    for (int frame = 0; frame < 60; ++frame)
        for (Notice* n : notices) n->Update();
    // The oldest lies on the floor, each later one on the one before, none overlapping.
    EXPECT_EQ(notices[0]->y, 300);
    // Each later y lies strictly above the previous notice's y minus its height, by fewer than 10
    // pixels: no overlap and no wide gap.
    for (size_t i = 1; i < notices.size(); ++i) {
        EXPECT_LT(notices[i]->y, notices[i - 1]->y - notices[i - 1]->height) << i;
        EXPECT_GT(notices[i]->y, notices[i - 1]->y - notices[i - 1]->height - 10) << i;
    }
}

// --- the colour tables of the built library, against a direct computation

TEST(InterfaceArtTest, ColourTablesAreExact) {
    const std::filesystem::path path =
        std::filesystem::path(VELMORA_BINARY_DIR) / "data/Graphics/NNel2Public.GLB";
    std::ifstream in(path, std::ios::binary);
    // The library file comes from the build tree; when it is absent the test is skipped, not
    // failed.
    if (!in) GTEST_SKIP() << "the data tree is not built";
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    graphics::ImageLibrary library("NNel2Public.GLB", std::move(bytes));
    ASSERT_TRUE(library.Ok());
    struct Table {
        const char* name;
        // Each table maps a 15-bit colour channel by channel; f receives the channel c and also
        // the whole colour's r, g and b, which only the grey table uses.
        int (*f)(int c, int r, int g, int b);
    } tables[] = {
        {"IDG_COLORTABLIGHT", [](int c, int, int, int) { return c + (31 - c) / 3; }},
        {"IDG_COLORTABDRAK", [](int c, int, int, int) { return c * 2 / 3; }},
        {"IDG_COLORTABGRAY",
         [](int, int r, int g, int b) { return (r * 30 + g * 59 + b * 11) / 100; }},
    };
    for (const Table& t : tables) {
        const int index = library.IndexOf(t.name);
        ASSERT_GE(index, 0) << t.name;
        const graphics::ImageRecord* record = library.Record(index);
        // A table picture holds one pixel per 15-bit colour, 32768 in all, entry k at column k %
        // width of row k / width.
        ASSERT_EQ(record->width * record->height, 32768);
        for (int k = 0; k < 32768; k += 7) {
            const int r = (k >> 10) & 31, g = (k >> 5) & 31, b = k & 31;
            const int x = k % record->width, y = k / record->width;
            // GetImagePixel takes coordinates relative to the hot spot, so the record's hot spot
            // is subtracted from the entry's position.
            const graphics::Pixel p =
                library.GetImagePixel(index, 0, x - record->hotX, y - record->hotY);
            // Example: entry 0x7FFF has r = g = b = 31; lighten leaves 31, darken gives 31 * 2 / 3
            // = 20, grey gives 31 * 100 / 100 = 31.
            const int want = (t.f(r, r, g, b) << 10) | (t.f(g, r, g, b) << 5) | t.f(b, r, g, b);
            // Only the low 15 bits are compared, so the pixel's top bit does not affect the
            // result.
            ASSERT_EQ(p & 0x7FFF, want) << t.name << " entry " << k;
        }
    }
}

}  // namespace
}  // namespace velmora::gui
