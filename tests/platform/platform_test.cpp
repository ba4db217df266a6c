// The message queue and timers under the virtual clock, scripts, settings, texts and the random
// generator.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/gbk.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/script.h"
#include "platform/random.h"
#include "platform/settings_store.h"
#include "platform/window_settings.h"

namespace velmora::platform {
namespace {

HeadlessOptions Quiet() {
    HeadlessOptions o;
    o.quiet = true;
    o.quitWhenScriptEnds = false;
    return o;
}

TEST(Timers, OneMessageWhenDueNoCatchUpAndOnlyWhenTheQueueIsEmpty) {
    HeadlessPlatform p(Quiet());
    Message m;
    p.SetTimer(7, 30);
    EXPECT_FALSE(p.PeekMessage(&m) && m.kind == kMsgTimer);
    p.Sleep(100);  // three periods missed
    Message key;
    key.kind = kMsgKeyDown;
    key.param = 'A';
    p.PostMessage(key);
    p.GetMessage(&m);
    EXPECT_EQ(m.kind, kMsgKeyDown);  // queued input comes before the timer
    p.GetMessage(&m);
    EXPECT_EQ(m.kind, kMsgTimer);
    EXPECT_EQ(m.param, 7);
    // The missed periods are not made up: the next one is a full period later.
    EXPECT_FALSE(p.PeekMessage(&m) && m.kind == kMsgTimer);
    uint32_t start = p.Milliseconds();
    p.GetMessage(&m);  // waiting jumps the virtual clock to the timer
    EXPECT_EQ(m.kind, kMsgTimer);
    EXPECT_GE(p.Milliseconds() - start, 29u);
    EXPECT_LE(p.Milliseconds() - start, 31u);
    p.KillTimer(7);
    p.Sleep(100);
    EXPECT_FALSE(p.PeekMessage(&m));
}

TEST(Queue, QuitIsRememberedAndPeekDoesNotRemove) {
    HeadlessPlatform p(Quiet());
    p.PostQuit(4);
    Message m;
    ASSERT_TRUE(p.PeekMessage(&m));
    ASSERT_TRUE(p.PeekMessage(&m));
    EXPECT_EQ(m.kind, kMsgQuit);
    p.GetMessage(&m);
    EXPECT_EQ(m.param, 4);
    EXPECT_TRUE(p.QuitPosted());
    EXPECT_EQ(p.QuitCode(), 4);
}

TEST(Script, RejectsMistakesWithTheirLine) {
    struct Case {
        const char* source;
        const char* error;
    } cases[] = {
        {"frames 3\nbogus 1\n", "line 2: unknown step bogus"},
        {"key Hyper\n", "line 1: unknown key Hyper"},
        {"click 10\n", "line 1: click takes X and Y"},
        {"shot ../x.png\n", "line 1: file names stay below the pictures folder"},
        {"expect-pixel 1 2 12345\n", "line 1: expect-pixel takes X Y RRGGBB"},
        {"answer maybe\n", "line 1: answer takes yes, no, ok or cancel"},
        {"pick\n", "line 1: pick takes a path"},
        {"type a-b\n", "line 1: type takes letters, digits and spaces"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptStep> steps;
        std::string error;
        EXPECT_FALSE(ParseScript(c.source, &steps, &error)) << c.source;
        EXPECT_EQ(error, c.error);
    }
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(ParseScript("# comment\n\nkey f9  # trailing\nexpect a b c\n", &steps, &error));
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].a, 120);
    EXPECT_EQ(steps[1].text, "a b c");
}

TEST(Script, InputStepsWaitForAFrameAndFailuresSetTheExitStatus) {
    HeadlessOptions o = Quiet();
    std::string error;
    ASSERT_TRUE(ParseScript("click 5 6\nexpect nothing-like-this\n", &o.script, &error));
    HeadlessPlatform p(o);
    ASSERT_TRUE(p.OpenDisplay(kFormat555));
    Message m;
    ASSERT_TRUE(p.PeekMessage(&m));
    EXPECT_EQ(m.kind, kMsgLButtonDown);
    EXPECT_FALSE(p.Failed());  // the expectation waits for a frame
    uint16_t pixels[4] = {};
    p.Present(pixels, 2, 2, kFormat555);
    p.GetMessage(&m);
    p.GetMessage(&m);
    p.PeekMessage(&m);
    EXPECT_TRUE(p.Failed());
    EXPECT_EQ(p.ForcedExitStatus(), 1);
}

TEST(Settings, RoundTripThroughTheFileAndAtomicWrites) {
    std::string dir = ::testing::TempDir() + "/velmora-settings-" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::string path = dir + "/sub/settings.ini";
    {
        SettingsStore& s = SettingsStore::Get();
        s.SetPath(path);
        ASSERT_TRUE(s.Load());  // a missing file is an empty store
        s.SetInt("GameAgv", "GameSpeed", 4);
        s.SetString("Paths", "Path", "/data/with space\nnewline");
        ASSERT_TRUE(s.Save());
        SettingsStore::Reset();
    }
    SettingsStore& s = SettingsStore::Get();
    s.SetPath(path);
    ASSERT_TRUE(s.Load());
    int speed = 0;
    EXPECT_TRUE(s.GetInt("GameAgv", "GameSpeed", &speed));
    EXPECT_EQ(speed, 4);
    std::string text;
    EXPECT_TRUE(s.GetString("Paths", "Path", &text));
    EXPECT_EQ(text, "/data/with space newline");
    s.SetString("GameAgv", "Bad", "12x");
    EXPECT_FALSE(s.GetInt("GameAgv", "Bad", &speed));
    EXPECT_FALSE(s.GetInt("GameAgv", "Missing", &speed));
    SettingsStore::Reset();
    // Writing where no file can be made fails and leaves nothing behind.
    EXPECT_FALSE(WriteFileAtomically(dir + "/sub/settings.ini/child", "x", 1));
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(Texts, GbkRoundTripAndCachedLiterals) {
    std::string gbk = Utf8ToGbk("三国 Velmora");
    EXPECT_EQ(gbk, "\xC8\xFD\xB9\xFA Velmora");
    EXPECT_EQ(GbkToUtf8(gbk), "三国 Velmora");
    const char* a = Gbk("董卓");
    EXPECT_EQ(a, Gbk("董卓"));
    EXPECT_STREQ(a, "\xB6\xAD\xD7\xBF");
    // A broken byte does not end the conversion.
    EXPECT_EQ(GbkToUtf8("a\xFF"
                        "b"),
              "a?b");
}

TEST(Random, FollowsTheGameGenerator) {
    SeedRandom(1);
    EXPECT_EQ(Random(), 41);
    EXPECT_EQ(Random(), 18467);
    EXPECT_EQ(Random(), 6334);
    SeedRandom(1);
    EXPECT_EQ(Random(), 41);
}

}  // namespace
}  // namespace velmora::platform

namespace velmora::platform {
namespace {

// Full screen or window and the scaling: a command-line choice wins and is remembered, otherwise
// the remembered one counts, full screen and free scaling when nothing was remembered.
TEST(WindowChoice, CommandLineWinsAndIsRemembered) {
    struct Case {
        const char* settings;
        int windowed, integerScale;
        bool wantWindowed, wantInteger;
        const char* windowedAfter;  // the stored values afterwards, "-" for none
        const char* integerAfter;
    };
    const Case cases[] = {
        {"", -1, -1, false, false, "-", "-"},
        {"[Window]\nWindowed=1\nIntegerScale=1\n", -1, -1, true, true, "1", "1"},
        {"[Window]\nWindowed=1\n", 0, 1, false, true, "0", "1"},
        {"[Window]\nWindowed=junk\n", -1, 0, false, false, "junk", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        SettingsStore store;
        store.ParseText(c.settings);
        const WindowChoice choice = ResolveWindowChoice(c.windowed, c.integerScale, store);
        EXPECT_EQ(choice.windowed, c.wantWindowed);
        EXPECT_EQ(choice.integerScale, c.wantInteger);
        std::string windowed = "-", integer = "-";
        store.GetString(kWindowSection, "Windowed", &windowed);
        store.GetString(kWindowSection, "IntegerScale", &integer);
        EXPECT_EQ(windowed, c.windowedAfter);
        EXPECT_EQ(integer, c.integerAfter);
    }
    // Alt+Enter's switch is remembered for the next run.
    SettingsStore store;
    RememberWindowed(true, store);
    EXPECT_TRUE(ResolveWindowChoice(-1, -1, store).windowed);
    RememberWindowed(false, store);
    EXPECT_FALSE(ResolveWindowChoice(-1, -1, store).windowed);
}

}  // namespace
}  // namespace velmora::platform
