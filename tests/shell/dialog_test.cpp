// Modal and modeless dialogs, nested loops, fades and blends, and frame pacing.
#include "data/fatal.h"
#include "shell_fixture.h"

namespace velmora::testing {
namespace {

// Each update counts first and then runs onFrame, so the callback sees frames already including
// the current update: on the first call it reads 1.
class TestDialog : public Dialog {
  public:
    std::string name = "TestDialog";
    int frames = 0;
    std::function<void(TestDialog&)> onFrame;
    const char* Name() const override { return name.c_str(); }
    void OnUpdate() override {
        ++frames;
        if (onFrame) onFrame(*this);
    }
};

// Runs the frame loop on a screen whose first update calls body, then quits.
int RunWith(TestWindow& window, RecordingScreen& screen, std::function<void()> body) {
    // The flag makes body run only on the screen's first update. Any later update returns at once,
    // so modal loops that body opens are not opened again.
    bool done = false;
    screen.onUpdate = [&] {
        if (done) return;
        done = true;
        body();
        // The quit is posted only after body returns, when any modal loops it opened have ended.
        // It stops only the outer frame loop, whose status RunWith returns.
        platform::Get().PostQuit(0);
    };
    window.first = &screen;
    return RunFrameLoop(window);
}

TEST_F(ShellTest, ModelessDialogReturnsAtOnceAndLivesUntilEndModal) {
    auto& screen = Make<RecordingScreen>();
    Start(&screen);
    auto& panel = Make<TestDialog>();
    // With true the call does not wait: it answers 0 at once and leaves the panel active as the
    // screen's newest child.
    EXPECT_EQ(panel.DoModal(&screen, true), 0);
    EXPECT_TRUE(panel.Active());
    EXPECT_EQ(screen.ChildAt(screen.ChildCount() - 1), &panel);
    // A modeless dialog does not take the mouse and timer routing for itself.
    EXPECT_FALSE(window_->RouteToFocus());
    // No DoModal waits for this answer, so the 3 goes nowhere. Ending the dialog removes it from
    // the screen and gives the focus back.
    panel.EndModal(3);
    EXPECT_EQ(screen.ChildCount(), 0);
    EXPECT_FALSE(panel.Active());
    EXPECT_EQ(window_->FocusScreen(), &screen);
}

TEST_F(ShellTest, NestedModalDialogsReturnTheirResultsInTurn) {
    auto& screen = Make<RecordingScreen>();
    auto& outer = Make<TestDialog>();
    auto& inner = Make<TestDialog>();
    outer.name = "outer";
    inner.name = "inner";
    int innerResult = -1, outerResult = -1;
    bool routedDuringInner = false, routedAfterInner = false;
    // The value is rewritten on each of inner's updates, so the check below sees the value from
    // frame 2, the frame that ends it.
    inner.onFrame = [&](TestDialog& d) {
        routedDuringInner = window_->RouteToFocus() && window_->FocusScreen() == &inner;
        if (d.frames == 2) d.EndModal(5);
    };
    outer.onFrame = [&](TestDialog& d) {
        // Inner's whole loop runs inside this callback while outer's count stays at 3. Outer's
        // fourth update therefore comes only after inner has answered 5.
        if (d.frames == 3) innerResult = inner.DoModal(&outer, false);
        if (d.frames == 4) {
            // Closing the inner dialog must not hand the mouse and the timers back to the screen
            // below while the outer one is still open.
            routedAfterInner = window_->RouteToFocus() && window_->FocusScreen() == &outer;
            d.EndModal(7);
        }
    };
    // Both dialog loops nest inside the screen's first update, and RunWith posts the quit only
    // after outer returns.
    int code = RunWith(*window_, screen, [&] { outerResult = outer.DoModal(&screen, false); });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(innerResult, 5);
    EXPECT_EQ(outerResult, 7);
    EXPECT_TRUE(routedDuringInner);
    EXPECT_TRUE(routedAfterInner);
    EXPECT_EQ(screen.ChildCount(), 0);
    EXPECT_FALSE(window_->RouteToFocus());
    EXPECT_EQ(window_->FocusScreen(), &screen);
}

// A reader meets a damaged file while a dialog is open: it only records the error; the dialog's
// loop shows it once in an error box and the whole game ends with status 1.
TEST_F(ShellTest, AFatalDataErrorInsideADialogIsShownOnceAndEndsTheGame) {
    auto& screen = Make<RecordingScreen>();
    auto& dialog = Make<TestDialog>();
    dialog.onFrame = [&](TestDialog& d) {
        // Only the dialog's second update raises the error, so one frame has already passed
        // normally.
        if (d.frames == 2) FatalError("Bk %s Load err!", "scene.map");
    };
    int dialogResult = -1;
    // The flag is cleared when the screen's update runs, so the false it must end with shows the
    // dialog was opened from the frame loop.
    bool shownByTheReader = true;
    screen.onUpdate = [&] {
        // dialogResult stays -1 until DoModal returns, so updates after that do not open the
        // dialog again.
        if (dialogResult != -1) return;
        shownByTheReader = false;
        dialogResult = dialog.DoModal(&screen, false);
    };
    window_->first = &screen;
    const int code = RunFrameLoop(*window_);
    EXPECT_FALSE(shownByTheReader);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(dialogResult, 0);  // a dialog ended by the quit answers 0
    ASSERT_EQ(platform_->BoxLog().size(), 1u);
    // rfind with position 0 tests for a prefix. The box text must begin with the formatted message
    // and the fixed tail, and it may go on after that.
    EXPECT_EQ(platform_->BoxLog()[0].rfind("Bk scene.map Load err!\r\r\nGame will abrot", 0), 0u);
    // A second call to ShowFatalError must add no box, because the error is shown only once.
    ShowFatalError();
    EXPECT_EQ(platform_->BoxLog().size(), 1u);
    // Clears the recorded error so later tests in the same process start without it.
    ResetFatalError();
}

TEST_F(ShellTest, DialogOverAFullParentReturnsZeroAndChangesNothing) {
    auto& screen = Make<RecordingScreen>();
    Start(&screen);
    // kMaxChildren modeless dialogs fill every child slot of the screen, so the next dialog cannot
    // be added.
    for (int i = 0; i < Screen::kMaxChildren; ++i) Make<TestDialog>().DoModal(&screen, true);
    screen.SetFocus(true);
    auto& modal = Make<TestDialog>();
    // If this dialog's loop ran, it would answer 9. The expected 0 is the answer of a dialog that
    // was refused.
    modal.onFrame = [](TestDialog& d) { d.EndModal(9); };
    EXPECT_EQ(modal.DoModal(&screen, false), 0);
    EXPECT_FALSE(modal.Active());
    EXPECT_EQ(window_->FocusScreen(), &screen);
    EXPECT_FALSE(window_->RouteToFocus());
}

TEST_F(ShellTest, ClosingTheWindowInsideNestedDialogsEndsEveryLoop) {
    auto& screen = Make<RecordingScreen>();
    auto& outer = Make<TestDialog>();
    auto& inner = Make<TestDialog>();
    int innerResult = -1, outerResult = -1;
    inner.onFrame = [&](TestDialog& d) {
        if (d.frames == 2) {
            // A close message posted on inner's second update ends inner, then outer, then the
            // frame loop, each with 0. A fatal error ends the loop with 1.
            platform::Message m;
            m.kind = platform::kMsgClose;
            platform::Get().PostMessage(m);
        }
    };
    outer.onFrame = [&](TestDialog& d) {
        // Inner is opened on outer's first update and nests inside it.
        if (d.frames == 1) innerResult = inner.DoModal(&outer, false);
    };
    screen.onUpdate = [&] {
        if (outerResult == -1) outerResult = outer.DoModal(&screen, false);
    };
    window_->first = &screen;
    EXPECT_EQ(RunFrameLoop(*window_), 0);
    EXPECT_EQ(innerResult, 0);
    EXPECT_EQ(outerResult, 0);
    EXPECT_EQ(MainWindow::Get(), nullptr);
    // The close also tears down the window: there is no main window left and no canvas.
    EXPECT_EQ(window_->GetCanvas(), nullptr);
    // A dialog opened while the program quits returns at once.
    auto& late = Make<TestDialog>();
    EXPECT_EQ(late.DoModal(&screen, false), 0);
}

TEST_F(ShellTest, BlendedDialogFadesOutOverSevenFrames) {
    auto& screen = Make<RecordingScreen>();
    auto& dialog = Make<TestDialog>();
    dialog.SetRect(100, 100, 200, 100);
    dialog.SetBlendIn(true);
    uint64_t framesAtEnd = 0, framesAfter = 0;
    std::vector<int> progress;
    dialog.onFrame = [&](TestDialog& d) {
        // BlendProgress is recorded on every update while blending in, one entry per frame.
        progress.push_back(d.BlendProgress());
        if (d.frames == 12) {
            // The count is taken before EndModal, so the difference below covers the frame under
            // way and the fade-out frames.
            framesAtEnd = platform_->FramesPresented();
            d.EndModal(1);
        }
    };
    RunWith(*window_, screen, [&] {
        dialog.DoModal(&screen, false);
        framesAfter = platform_->FramesPresented();
    });
    EXPECT_EQ(framesAfter - framesAtEnd, 1u + 7u);  // the frame under way, then 30, 26, ..., 6
    // Blending in: the progress rises by 4 a frame up to 35 and stops there.
    ASSERT_GE(progress.size(), 10u);
    EXPECT_EQ(progress[0], 4);
    EXPECT_EQ(progress[7], 32);
    // Index 8 is the ninth frame: 9 × 4 = 36, the first step past 35. Index 9 shows the value held
    // there.
    EXPECT_EQ(progress[8], 36);
    EXPECT_EQ(progress[9], 36);
}

TEST_F(ShellTest, SwitchFadesOutInEightFramesAndFadeInBrightens) {
    auto& first = Make<RecordingScreen>();
    auto& second = Make<RecordingScreen>();
    Start(&first);
    // Drops the levels drawn while Start ran, so only the switch's frames are compared.
    first.fadeLevelsDrawn.clear();
    uint64_t before = platform_->FramesPresented();
    ASSERT_TRUE(first.SwitchTo(&second, &first));
    // SwitchTo presents its fade-out frames itself before it returns: eight frames, each two
    // levels darker, from 15 down to 1.
    EXPECT_EQ(platform_->FramesPresented() - before, 8u);
    EXPECT_EQ(first.fadeLevelsDrawn, (std::vector<int>{15, 13, 11, 9, 7, 5, 3, 1}));
    EXPECT_EQ(window_->CurrentScreen(), &second);
    // The first screen becomes the second's parent, so it stays on the way back, inactive.
    EXPECT_EQ(second.Parent(), &first);
    EXPECT_FALSE(first.Active());

    second.StartFadeIn(2);
    second.fadeLevelsDrawn.clear();
    for (int i = 0; i < 12; ++i) window_->RenderFrame();
    int darkened = 0;
    // A level under 16 means the frame was drawn darkened. The bool adds 0 or 1, and 8 of the 12
    // frames must count.
    for (int level : second.fadeLevelsDrawn) darkened += level < 16;
    EXPECT_EQ(darkened, 8);
}

TEST_F(ShellTest, FrameRatePacesFramesAndOffMeansEveryCall) {
    auto& screen = Make<RecordingScreen>();
    Start(&screen);
    struct Case {
        int fps;
        int interval;
    } cases[] = {{20, 50}, {0, -1}, {-1, -1}, {1000, 1}};
    for (const Case& c : cases) {
        window_->SetFrameRate(c.fps);
        EXPECT_EQ(window_->FrameInterval(), c.interval) << c.fps;
    }
    window_->SetFrameRate(20);
    std::vector<uint32_t> times;
    // Each pass advances the headless clock by 1 ms and then offers a frame. The clock reading is
    // kept only for passes that presented one.
    for (int i = 0; i < 400; ++i) {
        platform_->Sleep(1);
        uint64_t n = platform_->FramesPresented();
        window_->RunFrame();
        if (platform_->FramesPresented() != n) times.push_back(platform_->Milliseconds());
    }
    ASSERT_GE(times.size(), 5u);
    // Consecutive presented frames must be at least the 50 ms interval apart.
    for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 50u);

    window_->SetFrameRate(1000);  // an interval of 1 means no pacing
    uint64_t n = platform_->FramesPresented();
    for (int i = 0; i < 10; ++i) window_->RunFrame();
    // Without pacing, every one of the ten calls presents a frame.
    EXPECT_EQ(platform_->FramesPresented() - n, 10u);
}

TEST_F(ShellTest, NoFramesWhileInactive) {
    auto& screen = Make<RecordingScreen>();
    Start(&screen);
    int updates = 0;
    screen.onUpdate = [&] { ++updates; };
    // While the application is inactive, RunFrame neither updates the screen nor presents a frame.
    MainWindow::SetAppActive(false);
    uint64_t n = platform_->FramesPresented();
    for (int i = 0; i < 5; ++i) window_->RunFrame();
    EXPECT_EQ(platform_->FramesPresented(), n);
    EXPECT_EQ(updates, 0);
    MainWindow::SetAppActive(true);
    window_->RunFrame();
    // Becoming active again lets the very next call run exactly one frame.
    EXPECT_EQ(platform_->FramesPresented(), n + 1);
    EXPECT_EQ(updates, 1);
}

}  // namespace
}  // namespace velmora::testing
