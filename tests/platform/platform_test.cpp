// The message queue and timers under the virtual clock, scripts, settings, texts and the random
// generator.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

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
        {"type a-b\n", "line 1: type takes letters, digits and spaces"},
        {"expect-text\n", "line 1: expect-text takes a text"},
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

// expect-text looks in the texts the game says the last frame drew; a text none of them holds
// fails the run.
TEST(Script, ExpectTextLooksInTheTextsOfTheLastFrame) {
    SetShownTexts([] { return std::vector<std::string>{"Year 190, Month 1", "Luoyang"}; });
    for (const auto& [source, fails] :
         {std::pair{"expect-text Month 1\n", false}, std::pair{"expect-text Luoyang\n", false},
          std::pair{"expect-text Chenliu\n", true}}) {
        HeadlessOptions o = Quiet();
        std::string error;
        ASSERT_TRUE(ParseScript(source, &o.script, &error));
        HeadlessPlatform p(o);
        Message m;
        p.PeekMessage(&m);
        EXPECT_EQ(p.Failed(), fails) << source;
    }
    SetShownTexts(nullptr);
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

// A scratch folder of the file tests, removed at the end.
class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& name)
        : path_(std::filesystem::path(::testing::TempDir()) /
                ("velmora-" + name + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Settings reached through a symbolic link are written to the file it leads to: the link stays.
TEST(Settings, WritesGoThroughLinksToTheirTarget) {
    namespace fs = std::filesystem;
    ScratchFolder dir("links");
    fs::create_directories(dir / "real");
    std::ofstream(dir / "real/a.ini") << "[Old]\nKey = 1\n";
    std::ofstream(dir / "real/b.ini") << "[Old]\nKey = 1\n";
    const struct Case {
        const char* link;
        std::string leadsTo;
        fs::path real;
    } cases[] = {
        {"absolute", (dir / "real/a.ini").string(), dir / "real/a.ini"},
        {"relative", "real/b.ini", dir / "real/b.ini"},
        {"to a missing file", (dir / "real/c.ini").string(), dir / "real/c.ini"},
        {"to a link", "absolute", dir / "real/a.ini"},
    };
    int value = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const fs::path link = dir / c.link;
        fs::create_symlink(c.leadsTo, link);
        SettingsStore store;
        store.SetPath(link.string());
        ASSERT_TRUE(store.Load());
        store.SetInt("GameAgv", "GameSpeed", ++value);
        ASSERT_TRUE(store.Save());
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_NE(FileText(c.real).find("GameSpeed = " + std::to_string(value)), std::string::npos);
        SettingsStore again;
        again.SetPath(link.string());
        ASSERT_TRUE(again.Load());
        int speed = 0;
        EXPECT_TRUE(again.GetInt("GameAgv", "GameSpeed", &speed));
        EXPECT_EQ(speed, value);
    }
    // No temporary file was left beside the links or the files.
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir / "real")) entries += e.is_regular_file();
    EXPECT_EQ(entries, 3);
}

// A FIFO, a device, a folder or a link to one of them is neither read nor written, and an attempt
// never blocks: the reason names the file.
TEST(Settings, SpecialFilesAreRefusedWithoutBlocking) {
    namespace fs = std::filesystem;
    ScratchFolder dir("special");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directories(dir / "folder");
    fs::create_symlink("fifo", dir / "link to a fifo");
    std::vector<std::string> names = {"fifo", "folder", "link to a fifo"};
    // A device of its own (the null device's numbers) where the system allows making one.
    if (mknod((dir / "device").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0)
        names.push_back("device");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const fs::path path = dir / name;
        const fs::file_type type = fs::status(path).type();
        SettingsStore store;
        store.SetPath(path.string());
        std::string why;
        EXPECT_FALSE(store.Load(&why));
        EXPECT_NE(why.find("is not a regular file"), std::string::npos) << why;
        why.clear();
        EXPECT_FALSE(store.Save());
        EXPECT_FALSE(WriteFileAtomically(path.string(), "x", 1, &why));
        EXPECT_NE(why.find("is not a regular file"), std::string::npos) << why;
        EXPECT_EQ(fs::status(path).type(), type);
        EXPECT_EQ(fs::is_symlink(path), name == "link to a fifo");
    }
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
