// Random play: what the monkey reads off the game's state, the faults it stops on, the boxes it
// refuses, its replayable log, and how a headless run ends with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/headless/headless_platform.h"
#include "platform/headless/monkey.h"
#include "platform/headless/script.h"

namespace velmora::platform {
namespace {

TEST(MonkeyState, ReadsScreensNestingBoxesAndInvariants) {
    struct Case {
        const char* description;
        const char* current;
        int depth;
        bool box;
        const char* invariants;
        size_t names;
        const char* repeated;
    };
    // Names counts every screen, including current and repeats. "[A[B[C]],D]" gives 5 names
    // (StrategicMap, A, B, C, D) and depth 3. Invariants keeps only the first word, so "general 5
    // in two corps" reads as "general". A child named Box does not set messageBox, and
    // "window=closed" leaves every field empty.
    const Case cases[] = {
        {"current=MainMenu focus=MainMenu route=0 children=[] dialog-result=0", "MainMenu", 0,
         false, "", 1, ""},
        {"current=StrategicMap focus=MessageBox route=1 children=[ExpeditionDialog[MessageBox]] "
         "message-box=1 unroll=0 box-text=没选择将 date=190-1-29 invariants=ok",
         "StrategicMap", 2, true, "ok", 3, ""},
        {"current=StrategicMap children=[A[B[C]],D] invariants=general 5 in two corps",
         "StrategicMap", 3, false, "general", 5, ""},
        // A dialog inside another of its kind, however deep; siblings of one kind are fine.
        {"current=S children=[E[G[Box]],E,Box[E[E]]] invariants=ok", "S", 3, false, "ok", 8, "E"},
        {"current=S children=[Box,Box[Panel]]", "S", 2, false, "", 4, ""},
        {"window=closed", "", 0, false, "", 0, ""},
    };
    for (const Case& c : cases) {
        // Puts the state line into every failure of this case.
        SCOPED_TRACE(c.description);
        MonkeyState s = ReadMonkeyState(c.description);
        EXPECT_EQ(s.current, c.current);
        EXPECT_EQ(s.depth, c.depth);
        EXPECT_EQ(s.messageBox, c.box);
        EXPECT_EQ(s.invariants, c.invariants);
        EXPECT_EQ(s.names.size(), c.names);
        EXPECT_EQ(s.repeated, c.repeated);
    }
}

TEST(Monkey, StopsOnABrokenInvariantADialogInsideItsKindAndDialogsNestedTooDeep) {
    MonkeyOptions options;
    // With a limit of 2, "[A[B]]" (depth 2) still gets actions and "[A[B[C]]]" (depth 3) does not.
    options.maxDepth = 2;
    Monkey monkey(options);
    std::string fault;
    EXPECT_FALSE(monkey.Next("current=S children=[A[B]] invariants=ok", &fault).empty());
    EXPECT_EQ(fault, "");
    // A faulting state gets an empty action list, and the fault text says why.
    EXPECT_TRUE(monkey.Next("current=S children=[A[B[C]]] invariants=ok", &fault).empty());
    EXPECT_NE(fault.find("nested 3 deep"), std::string::npos) << fault;
    // Cleared between checks so that each search sees only the newest fault.
    fault.clear();
    EXPECT_TRUE(
        monkey.Next("current=S children=[] invariants=general 3 in two corps", &fault).empty());
    EXPECT_NE(fault.find("general 3 in two corps"), std::string::npos) << fault;
    fault.clear();
    EXPECT_TRUE(
        monkey.Next("current=S children=[ExpeditionDialog[ExpeditionDialog]]", &fault).empty());
    EXPECT_NE(fault.find("ExpeditionDialog opened inside another"), std::string::npos) << fault;
    // Screens and depth are still counted on faulting calls: the depth-3 state set the maximum of
    // 3 and added C.
    EXPECT_EQ(monkey.DeepestNesting(), 3);
    EXPECT_EQ(monkey.ScreensSeen().count("C"), 1u);
}

TEST(Monkey, NeverAnswersTheMenusBoxesOrRefusedTextsButEscape) {
    MonkeyOptions options;
    // The second state matches although its box text goes on past the refused text, so matching is
    // not an exact compare. The MainMenu box is refused without any entry here.
    options.refuse = {"确定退出游戏么"};
    Monkey monkey(options);
    std::string fault;
    const char* refused[] = {
        "current=MainMenu children=[MessageBox] message-box=2 box-text=确定退出?",
        "current=StrategicMap children=[OptionsPanel[MessageBox]] message-box=2 "
        "box-text=确定退出游戏么？ invariants=ok",
    };
    for (const char* state : refused) {
        // 300 tries each must all answer Escape and nothing else.
        for (int i = 0; i < 300; ++i) {
            ASSERT_EQ(monkey.Next(state, &fault), std::vector<std::string>{"key Escape"}) << state;
        }
    }
    // Any other box gets everything a player might do.
    std::set<std::string> kinds;
    // The first word of each action is gathered over 300 draws; every one of the seven kinds must
    // show up.
    for (int i = 0; i < 300; ++i) {
        for (const std::string& line : monkey.Next(
                 "current=StrategicMap children=[MessageBox] message-box=1 box-text=x", &fault)) {
            kinds.insert(line.substr(0, line.find(' ')));
        }
    }
    for (const char* kind : {"click", "rclick", "dclick", "press", "release", "key", "wait"}) {
        EXPECT_EQ(kinds.count(kind), 1u) << kind;
    }
}

TEST(Monkey, TheSameSeedPlaysTheSameScript) {
    // Plays 500 steps on a fixed state and returns the log, so two logs differ only through the
    // seed.
    auto play = [](uint32_t seed) {
        MonkeyOptions options;
        options.seed = seed;
        Monkey monkey(options);
        std::string fault;
        for (int i = 0; i < 500; ++i) monkey.Next("current=TownScreen children=[]", &fault);
        return monkey.Log();
    };
    const std::vector<std::string> first = play(5);
    EXPECT_EQ(play(5), first);
    EXPECT_NE(play(6), first);
    // Every line is a script step.
    std::ostringstream text;
    for (const std::string& line : first) text << line << '\n';
    std::vector<ScriptStep> steps;
    std::string error;
    // The log joined with newlines must parse as a script, giving at least one step per line.
    EXPECT_TRUE(ParseScript(text.str(), &steps, &error)) << error;
    EXPECT_GE(steps.size(), first.size());
}

class MonkeyRun : public ::testing::Test {
  protected:
    void SetUp() override {
        // The name joins gtest's random seed and the test name, so each test gets its own folder.
        folder_ =
            std::filesystem::temp_directory_path() /
            ("velmora-monkey-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        // Drops the dumper, whose lambda captures a counter local to the test, before the folder
        // goes.
        SetStateDumper({});
        std::filesystem::remove_all(folder_);
    }
    HeadlessOptions Options() {
        HeadlessOptions o;
        o.quiet = true;
        o.monkey = MonkeyOptions{};
        // The 600-second budget is far longer than any run here, so runs end by fault, goal or
        // action limit.
        o.monkey->seconds = 600;
        o.monkeyLogPath = (folder_ / "monkey-1.vscript").string();
        // These arguments head the log as "# args: ..." for replaying.
        o.monkeyReplayArgs = "--campaign 0 0 --seed 1";
        return o;
    }
    // Draws frames and reads input as a game would, until the run ends or the frames run out.
    static void Play(HeadlessPlatform& p, int frames) {
        // A 2x2 frame of 16-bit pixels, only there so that a frame is presented.
        uint16_t pixels[4] = {};
        Message m;
        // Stops early once quit is posted.
        for (int i = 0; i < frames && !p.QuitPosted(); ++i) {
            p.Present(pixels, 2, 2, kFormat555);
            while (p.PeekMessage(&m)) p.GetMessage(&m);
        }
    }
    std::filesystem::path folder_;
};

TEST_F(MonkeyRun, AFaultEndsTheRunAndLeavesAScriptThatReplaysIt) {
    int calls = 0;
    // Calls 1 to 39 report ok and call 40 onward reports the broken invariant, so at least 38
    // steps come before the fault.
    SetStateDumper([&calls] {
        return std::string("current=StrategicMap children=[] invariants=") +
               (++calls < 40 ? "ok" : "general 9 in two places");
    });
    {
        HeadlessPlatform p(Options());
        ASSERT_TRUE(p.OpenDisplay(kFormat555));
        Play(p, 5000);
        EXPECT_TRUE(p.Failed());
        EXPECT_NE(p.FailReason().find("general 9 in two places"), std::string::npos);
        // A fault forces exit status 1.
        EXPECT_EQ(p.ForcedExitStatus(), 1);
    }
    std::ifstream in(folder_ / "monkey-1.vscript");
    std::stringstream text;
    text << in.rdbuf();
    // rfind from position 0 returns 0 only when the text starts with the header.
    EXPECT_EQ(text.str().rfind("# args: --campaign 0 0 --seed 1\n", 0), 0u) << text.str();
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(ParseScript(text.str(), &steps, &error)) << error;
    EXPECT_GE(steps.size(), 38u);
}

TEST_F(MonkeyRun, EndsWellWhenTheAwaitedStateComesAndFailsWhenTheGameEndsFirst) {
    int calls = 0;
    SetStateDumper([&calls] {
        return std::string("current=StrategicMap children=[] date=") +
               (++calls < 30 ? "191-5-1" : "192-1-1") + " invariants=ok";
    });
    HeadlessOptions o = Options();
    // The state switches to a 192 date from call 30, which satisfies the awaited text.
    o.monkey->untilText = "date=192-";
    {
        HeadlessPlatform p(o);
        ASSERT_TRUE(p.OpenDisplay(kFormat555));
        Play(p, 5000);
        EXPECT_TRUE(p.QuitPosted());
        EXPECT_FALSE(p.Failed());
        // No forced status (-1), as in a run that ends well.
        EXPECT_EQ(p.ForcedExitStatus(), -1);
    }
    // Bounded by actions, it ends well after the last one.
    SetStateDumper([] { return std::string("current=StrategicMap children=[] invariants=ok"); });
    HeadlessOptions bounded = Options();
    // With a constant ok state only the limit of 25 actions can end this run.
    bounded.monkey->maxActions = 25;
    {
        HeadlessPlatform p(bounded);
        ASSERT_TRUE(p.OpenDisplay(kFormat555));
        Play(p, 5000);
        EXPECT_TRUE(p.QuitPosted());
        EXPECT_FALSE(p.Failed());
        EXPECT_EQ(p.ForcedExitStatus(), -1);
    }
    // A game that quits while the monkey still plays left the game: that is a failure.
    HeadlessPlatform p(Options());
    ASSERT_TRUE(p.OpenDisplay(kFormat555));
    // After 10 frames of a 600-second budget no quit is posted, yet status 4 is already reported
    // for a game that leaves first.
    Play(p, 10);
    EXPECT_FALSE(p.QuitPosted());
    EXPECT_EQ(p.ForcedExitStatus(), 4);
}

}  // namespace
}  // namespace velmora::platform
