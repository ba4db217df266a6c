// Input routing, widget capture, the event ring and key words of screens.
#include <algorithm>

#include "shell_fixture.h"

namespace velmora::testing {
namespace {

TEST_F(ShellTest, ClickOnEmptySpaceFocusesTheScreenAndIsNotTaken) {
    auto& screen = Make<RecordingScreen>();
    auto& panel = Make<RecordingScreen>();
    Start(&screen);
    ASSERT_TRUE(screen.AddChild(&panel));
    panel.SetRect(300, 300, 50, 50);
    ASSERT_EQ(window_->FocusScreen(), &panel);
    EXPECT_FALSE(screen.OnLButtonDown(0, 100, 100));
    EXPECT_TRUE(screen.Focused());
    EXPECT_EQ(window_->FocusScreen(), &screen);
    EXPECT_EQ(Screen::CapturedWidget(), nullptr);
}

TEST_F(ShellTest, TopmostUsableWidgetTakesTheClick) {
    auto& screen = Make<RecordingScreen>();
    Start(&screen);
    std::vector<std::string> log;
    AddWidget(&screen, "below", 10, 10, 100, 100, &log);
    RecordingWidget* above = AddWidget(&screen, "above", 50, 50, 100, 100, &log);

    // Later widgets lie on top.
    Click(60, 60);
    // A hidden or disabled widget lets the click through to the one below.
    above->hidden = true;
    Click(61, 61);
    above->hidden = false;
    above->disabled = true;
    Click(62, 62);
    // Edges are outside: (10, 10) is on the lower widget's corner.
    Click(10, 10);
    EXPECT_EQ(log,
              (std::vector<std::string>{"above down 60,60", "above up 60,60", "below down 61,61",
                                        "below up 61,61", "below down 62,62", "below up 62,62"}));
}

TEST_F(ShellTest, ButtonUpGoesToTheCapturedWidgetWherever) {
    auto& screen = Make<RecordingScreen>();
    Start(&screen);
    screen.SetRect(100, 50, 300, 200);
    std::vector<std::string> log;
    AddWidget(&screen, "a", 10, 10, 50, 50, &log);
    AddWidget(&screen, "b", 100, 10, 50, 50, &log);
    Send(platform::kMsgLButtonDown, 0, 120, 70);
    EXPECT_NE(Screen::CapturedWidget(), nullptr);
    Send(platform::kMsgLButtonUp, 0, 220, 70);  // over "b"
    EXPECT_EQ(Screen::CapturedWidget(), nullptr);
    // Right button: delivered, captured after, and the button-up is not "taken".
    Send(platform::kMsgRButtonDown, 0, 220, 70);
    EXPECT_FALSE(screen.OnRButtonUp(0, 0, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"a down 20,20", "a up 120,20", "b rdown 120,20",
                                             "b rup -100,-50"}));
}

TEST_F(ShellTest, DeletedWidgetReleasesTheCapture) {
    auto& screen = Make<RecordingScreen>();
    Start(&screen);
    std::vector<std::string> log;
    RecordingWidget* w = AddWidget(&screen, "w", 0, 0, 50, 50, &log);
    Send(platform::kMsgLButtonDown, 0, 5, 5);
    ASSERT_EQ(Screen::CapturedWidget(), w);
    delete w;
    EXPECT_EQ(Screen::CapturedWidget(), nullptr);
    EXPECT_EQ(screen.WidgetCount(), 0);
    Send(platform::kMsgLButtonUp, 0, 5, 5);  // nothing to deliver to
}

// Widgets made through Add belong to their screen from the start: one never placed is still
// deleted with the screen's widgets, placing it on its own screen lists it once, and placing it on
// another screen moves it there.
TEST_F(ShellTest, AddedWidgetsAreOwnedOnceAndMoveWithCreate) {
    auto& first = Make<RecordingScreen>();
    auto& second = Make<RecordingScreen>();
    RecordingWidget& unplaced = first.Add<RecordingWidget>();
    EXPECT_EQ(unplaced.owner, &first);
    RecordingWidget& placed = first.Add<RecordingWidget>();
    placed.Create(&first, 0, 0, 10, 10, kEventButton, 7);
    EXPECT_EQ(first.WidgetCount(), 2);
    RecordingWidget& moved = first.Add<RecordingWidget>();
    moved.Create(&second, 0, 0, 10, 10, kEventButton, 8);
    EXPECT_EQ(first.WidgetCount(), 2);
    ASSERT_EQ(second.WidgetCount(), 1);
    EXPECT_EQ(second.WidgetAt(0), &moved);
    EXPECT_EQ(moved.owner, &second);
    // The screens delete them when they go (the sanitizer build reports a leak or a second
    // delete).
}

TEST_F(ShellTest, ChildrenAreOfferedClicksFirstAndComeToTheFront) {
    auto& screen = Make<RecordingScreen>();
    Start(&screen);
    auto& a = Make<RecordingScreen>();
    auto& b = Make<RecordingScreen>();
    a.name = "a";
    b.name = "b";
    ASSERT_TRUE(screen.AddChild(&a));
    ASSERT_TRUE(screen.AddChild(&b));
    a.SetRect(0, 0, 100, 100);
    b.SetRect(200, 200, 100, 100);
    std::vector<std::string> log;
    AddWidget(&a, "wa", 10, 10, 50, 50, &log);
    a.SetFocus(true);
    EXPECT_TRUE(screen.OnLButtonDown(0, 20, 20));
    EXPECT_EQ(screen.ChildAt(1), &a);
    EXPECT_EQ(window_->FocusScreen(), &a);
    // Only ten children fit.
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(screen.AddChild(&Make<RecordingScreen>()));
    auto& extra = Make<RecordingScreen>();
    EXPECT_FALSE(screen.AddChild(&extra));
    EXPECT_FALSE(extra.Active());
}

TEST_F(ShellTest, InactiveScreenSwallowsInput) {
    auto& screen = Make<RecordingScreen>();
    EXPECT_TRUE(screen.OnLButtonDown(0, 1, 1));
    EXPECT_TRUE(screen.OnLButtonUp(0, 1, 1));
    EXPECT_TRUE(screen.OnRButtonUp(0, 1, 1));
}

TEST_F(ShellTest, EventRingKeepsOrderAcrossTheWrapAndDropsWhenFull) {
    auto& screen = Make<RecordingScreen>();
    Start(&screen);
    // Move the ring's start near its end so that the queue wraps.
    for (int i = 0; i < 140; ++i) {
        ASSERT_TRUE(screen.PostEvent(kEventButton, i, 0));
        ASSERT_TRUE(screen.PopEvent());
    }
    for (int i = 0; i < Screen::kMaxEvents; ++i)
        ASSERT_TRUE(screen.PostEvent(static_cast<EventType>(2), i, 0));
    EXPECT_FALSE(screen.PostEvent(static_cast<EventType>(2), 999, 0));
    EXPECT_EQ(screen.EventCount(), 150);
    EXPECT_EQ(screen.PeekEvent(0)->value, 0);
    EXPECT_EQ(screen.PeekEvent(149)->value, 149);
    EXPECT_EQ(screen.PeekEvent(150), nullptr);
    screen.DispatchEvents();
    ASSERT_EQ(screen.log.size(), 150u);
    EXPECT_EQ(screen.log[10], "event 2 10");
    EXPECT_FALSE(screen.PopEvent());
}

TEST_F(ShellTest, DispatchStopsWhenAnEventClosesTheScreen) {
    auto& screen = Make<RecordingScreen>();
    Start(&screen);
    screen.onEvent = [&](int, int value, intptr_t) {
        if (value == 1) screen.Deactivate();
    };
    screen.PostEvent(kEventButton, 0, 0);
    screen.PostEvent(kEventButton, 1, 0);
    screen.PostEvent(kEventButton, 2, 0);
    screen.DispatchEvents();
    EXPECT_EQ(screen.log, (std::vector<std::string>{"event 1 0", "event 1 1"}));
}

TEST_F(ShellTest, KeyWordsMatchTheNewestKeys) {
    auto& screen = Make<RecordingScreen>();
    Start(&screen);
    ASSERT_TRUE(screen.AddKeyWord("mild", 444));
    ASSERT_TRUE(screen.AddKeyWord("a b", 7));
    EXPECT_FALSE(screen.AddKeyWord("twenty characters!!!", 1));  // 20 is too long
    for (int i = 0; i < 8; ++i) screen.AddKeyWord("x" + std::to_string(i), i);
    EXPECT_FALSE(screen.AddKeyWord("eleventh", 11));

    auto type = [&](const std::string& keys) {
        for (char c : keys) Send(platform::kMsgKeyUp, c);
    };
    type("QZMILD");  // other letters before the word
    type("MILD");    // typed again: matches again
    type("A B");     // space is key 32
    type("MIL");
    screen.DispatchEvents();
    std::vector<std::string> events;
    for (const std::string& line : screen.log) {
        if (line.rfind("event", 0) == 0) events.push_back(line);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"event 18 444", "event 18 444", "event 18 7"}));
    // Keys that matched nothing reached OnKeyRelease, the completing ones did not.
    EXPECT_EQ(std::count(screen.log.begin(), screen.log.end(), "release 68"), 0);  // 'D'
    EXPECT_EQ(std::count(screen.log.begin(), screen.log.end(), "release 81"), 1);  // 'Q'
}

TEST_F(ShellTest, HotKeyConsumesF9BeforeTheScreen) {
    auto& screen = Make<RecordingScreen>();
    Start(&screen);
    Send(platform::kMsgKeyDown, platform::kKeyF9);
    Send(platform::kMsgKeyDown, 'A');
    EXPECT_EQ(window_->hotKeys, (std::vector<int>{platform::kKeyF9, 'A'}));
    EXPECT_EQ(screen.log, (std::vector<std::string>{"press 65"}));
}

TEST_F(ShellTest, TimersGoToTheTargetScreenOnlyWhileActive) {
    auto& screen = Make<RecordingScreen>();
    auto& dialog = Make<RecordingScreen>();
    dialog.name = "dialog";
    Start(&screen);
    screen.AddChild(&dialog);
    Send(platform::kMsgTimer, 5);
    window_->SetRouteToFocus(true);
    Send(platform::kMsgTimer, 6);
    MainWindow::SetAppActive(false);
    Send(platform::kMsgTimer, 7);
    EXPECT_EQ(screen.log, (std::vector<std::string>{"timer 5"}));
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"timer 6"}));
}

TEST_F(ShellTest, WidgetTipIsCutAtACharacterBoundary) {
    RecordingWidget w;
    std::string text(278, 'a');
    text += "\xB0\xA1\xB0\xA1";  // two two-byte characters that do not both fit
    EXPECT_EQ(w.SetTip(text), 279);
    EXPECT_EQ(w.Tip().size(), 278u);  // the first character would leave no room for the zero
    EXPECT_EQ(CutGbk("\xB0\xA1x", 1), "");
}

}  // namespace
}  // namespace velmora::testing
