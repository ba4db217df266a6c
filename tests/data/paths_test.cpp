#include "data/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "data/language.h"
#include "data/registry.h"
#include "test_util.h"

namespace velmora {
namespace {

class Paths : public test::DataState {};

TEST_F(Paths, GameNamesWithBackslashesAndAnyCaseFindTheFile) {
    test::TempDir dir;
    dir.Write("User/GameSet.gda", "x");
    dir.Write("Graphics/Sub/MainFace.MAP", "m");
    SetupPaths("Velmora", dir.Path());
    const std::pair<int, const char*> cases[] = {
        {kDataUser, "gameset.gda"},
        {kDataUser, "GAMESET.GDA"},
        {kDataGraphics, "sub\\mainface.map"},
        {kDataMap, "\\SUB\\mainface.map"},
    };
    for (const auto& [kind, name] : cases) {
        EXPECT_FALSE(FindDataFile(kind, name).empty()) << name;
    }
    EXPECT_EQ(FindDataFile(kDataUser, "gameset.gda"), dir / "User/GameSet.gda");
    // The folder belongs to the kind.
    EXPECT_TRUE(FindDataFile(kDataFont, "gameset.gda").empty());
    // A direct path works whatever the kind, with backslashes and another case.
    std::string direct = dir.Path() + "\\user\\GAMESET.gda";
    EXPECT_EQ(FindDataFile(kDataFont, direct), dir / "User/GameSet.gda");
}

TEST_F(Paths, RootsAreTriedInOrder) {
    test::TempDir a, b;
    a.Write("User/only_a.gda", "a");
    b.Write("User/only_b.gda", "b");
    b.Write("User/both.gda", "b");
    a.Write("User/both.gda", "a");
    SetupPaths("Velmora", a.Path() + ";x;" + b.Path());  // "x" is too short to be a root
    ASSERT_EQ(DataRoots().size(), 2u);
    EXPECT_EQ(FindDataFile(kDataUser, "only_b.gda"), b / "User/only_b.gda");
    EXPECT_EQ(FindDataFile(kDataUser, "both.gda"), a / "User/both.gda");
    DataFile f;
    ASSERT_TRUE(OpenDataFile(kDataUser, "only_a.gda", &f, OpenMode::kRead));
    EXPECT_EQ(f.Path(), a / "User/only_a.gda");
}

TEST_F(Paths, DriveNamesAreOnlyTriedDirectly) {
    test::TempDir dir;
    dir.Write("User/c:x.gda", "x");
    SetupPaths("Velmora", dir.Path());
    EXPECT_TRUE(FindDataFile(kDataUser, "c:x.gda").empty());
}

TEST_F(Paths, FirstLookupSetsThePathsUp) {
    EXPECT_FALSE(PathsSetUp());
    FindDataFile(kDataUser, "no-such-file.gda");
    EXPECT_TRUE(PathsSetUp());
    EXPECT_EQ(RegistryAppName(), "Velmora");
    // SetupPaths runs once only.
    SetupPaths("Other", "/tmp");
    EXPECT_EQ(RegistryAppName(), "Velmora");
}

TEST_F(Paths, CdPathAndEarlierRootsFollowTheWorkingDirectory) {
    test::TempDir work, cd, extra;
    WriteRegString("", "CdPath", cd.Path());  // written before the application name is set...
    SetRegistryAppName("Velmora");
    WriteRegString("", "CdPath", cd.Path());  // ...so only this one counts
    AddDataRoots(extra.Path());               // as --data does before the paths are set up
    SetupPaths("Velmora", work.Path());
    ASSERT_EQ(DataRoots().size(), 3u);
    EXPECT_EQ(DataRoots()[0], work.Path());
    EXPECT_EQ(DataRoots()[1], extra.Path());
    EXPECT_EQ(DataRoots()[2], cd.Path());
    std::string path;
    ReadRegString("", "Path", &path, "");
    EXPECT_EQ(path, work.Path());
}

// Sets an environment variable for the life of the object and puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        had_ = std::getenv(name) != nullptr;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (had_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST_F(Paths, UserDirectoryIsThePlayersFolderUnlessUserPathIsSet) {
    test::TempDir work, home, xdg;
    work.Write("User/x", "");  // the data tree's User folder is never where the game writes
    SetupPaths("Velmora", work.Path());
    {
        ScopedEnv data("XDG_DATA_HOME", xdg.Path().c_str());
        EXPECT_EQ(UserDirectory(), xdg / "velmora/");
    }
    {
        // Without XDG_DATA_HOME, or with a relative one (not allowed), the folder is in HOME.
        for (const char* value : {static_cast<const char*>(nullptr), "relative/data"}) {
            ScopedEnv data("XDG_DATA_HOME", value);
            ScopedEnv h("HOME", home.Path().c_str());
            EXPECT_EQ(UserDirectory(), home / ".local/share/velmora/");
        }
    }
    ScopedEnv data("XDG_DATA_HOME", xdg.Path().c_str());
    // "UserPath" replaces it when longer than 5 characters.
    WriteRegString("", "UserPath", "/abcd");  // exactly 5: ignored
    EXPECT_EQ(UserDirectory(), xdg / "velmora/");
    WriteRegString("", "UserPath", "/abcde");
    EXPECT_EQ(UserDirectory(), "/abcde/");
}

TEST_F(Paths, UserFilesAreLookedUpInThePlayersFolderFirst) {
    test::TempDir work, xdg;
    ScopedEnv data("XDG_DATA_HOME", xdg.Path().c_str());
    work.Write("User/both.gda", "tree");
    work.Write("User/tree.gda", "tree");
    xdg.Write("velmora/BOTH.gda", "player");
    xdg.Write("velmora/Font.mix", "player");
    SetupPaths("Velmora", work.Path());
    EXPECT_EQ(FindDataFile(kDataUser, "both.gda"), xdg / "velmora/BOTH.gda");
    EXPECT_EQ(FindDataFile(kDataUser, "tree.gda"), work / "User/tree.gda");
    // Only the user kinds: fonts, pictures, sounds and videos come from the data tree.
    EXPECT_TRUE(FindDataFile(kDataFont, "font.mix").empty());
}

TEST_F(Paths, MakeUserDirectoryCreatesTheFolderOrSaysWhyNot) {
    test::TempDir xdg;
    {
        ScopedEnv data("XDG_DATA_HOME", (xdg / "a/b").c_str());
        std::string error;
        ASSERT_TRUE(MakeUserDirectory(&error)) << error;
        EXPECT_TRUE(std::filesystem::is_directory(xdg / "a/b/velmora"));
    }
    // A file where the folder should be: a message naming the folder (even for root).
    xdg.Write("file", "x");
    ScopedEnv data("XDG_DATA_HOME", (xdg / "file").c_str());
    std::string error;
    EXPECT_FALSE(MakeUserDirectory(&error));
    EXPECT_NE(error.find(xdg / "file/velmora/"), std::string::npos) << error;
    EXPECT_NE(error.find("cannot be created"), std::string::npos) << error;
}

TEST(PathNames, CaseIsIgnoredOnlyForAsciiLetters) {
    EXPECT_TRUE(SameNameIgnoringCase("SgMsgBK.GLB", "sgmsgbk.glb"));
    EXPECT_FALSE(SameNameIgnoringCase("a.glb", "a.glbx"));
    // The second byte of a two-byte character is never folded: these are different characters.
    EXPECT_FALSE(SameNameIgnoringCase("\xB0\x41", "\xB0\x61"));
    EXPECT_TRUE(SameNameIgnoringCase("\xB0\x41x", "\xB0\x41X"));
}

class Registry : public test::DataState {};

TEST_F(Registry, ValuesDefaultsAndTheEightyByteLimit) {
    SetRegistryAppName("Velmora");
    std::string text;
    int number;
    EXPECT_FALSE(ReadRegString("GameAgv", "Missing", &text, "dflt"));
    EXPECT_EQ(text, "dflt");
    EXPECT_FALSE(ReadRegInt("GameAgv", "GameSpeed", &number, 3));
    EXPECT_EQ(number, 3);

    ASSERT_TRUE(WriteRegInt("GameAgv", "GameSpeed", 5));
    EXPECT_TRUE(ReadRegInt("GameAgv", "GameSpeed", &number, 3));
    EXPECT_EQ(number, 5);
    WriteRegString("GameAgv", "UseLBtn", "12abc");  // atoi rules
    EXPECT_TRUE(ReadRegInt("GameAgv", "UseLBtn", &number, 1));
    EXPECT_EQ(number, 12);

    WriteRegString("", "Long", std::string(79, 'x'));
    EXPECT_TRUE(ReadRegString("", "Long", &text, ""));
    WriteRegString("", "Long", std::string(80, 'x'));  // no room for the terminating zero
    EXPECT_FALSE(ReadRegString("", "Long", &text, "d"));
    EXPECT_EQ(text, "d");
}

TEST_F(Registry, WritesAreKeptInTheSettingsFileUnderTheApplicationKey) {
    test::TempDir dir;
    std::string file = dir / "settings.ini";
    platform::SettingsStore::Get().SetPath(file);
    SetRegistryAppName("Velmora");
    ASSERT_TRUE(WriteRegInt("GameAgv", "GameSpeed", 4));
    ASSERT_TRUE(WriteRegString("", "Path", "/games/velmora"));

    platform::SettingsStore::Reset();
    platform::SettingsStore::Get().SetPath(file);
    ASSERT_TRUE(platform::SettingsStore::Get().Load());
    int number;
    EXPECT_TRUE(ReadRegInt("GameAgv", "GameSpeed", &number, 3));
    EXPECT_EQ(number, 4);
    std::string value;
    EXPECT_TRUE(platform::SettingsStore::Get().GetString("Velmora\\GameAgv", "GameSpeed", &value));
    EXPECT_TRUE(platform::SettingsStore::Get().GetString("Velmora", "Path", &value));
    // Another application name is another key.
    SetRegistryAppName("UnKnow");
    EXPECT_FALSE(ReadRegInt("GameAgv", "GameSpeed", &number, 3));
}

// A picture file with words on its pictures has an English copy in Graphics/en/: English reads it,
// Chinese never does, and a file without a copy is the same in both.
TEST_F(Paths, EnglishReadsTheEnglishCopyOfAPictureFileAndChineseTheFileItself) {
    test::TempDir dir;
    dir.Write("Graphics/Titles.glb", "zh");
    dir.Write("Graphics/en/Titles.glb", "en");
    dir.Write("Graphics/Plain.glb", "plain");
    SetupPaths("Velmora", dir.Path());
    struct Case {
        Language language;
        const char* name;
        const char* content;
        const char* opened;
    } cases[] = {
        {Language::kChinese, "Titles.glb", "zh", "Titles.glb"},
        {Language::kEnglish, "Titles.glb", "en", "en/Titles.glb"},
        {Language::kEnglish, "TITLES.GLB", "en", "en/TITLES.GLB"},  // any letter case
        {Language::kChinese, "Plain.glb", "plain", "Plain.glb"},
        {Language::kEnglish, "Plain.glb", "plain", "Plain.glb"},   // no copy: the file itself
        {Language::kEnglish, "sub/Titles.glb", nullptr, nullptr},  // a name with a folder as given
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.language == Language::kEnglish ? " en" : " zh"));
        SetLanguage(c.language);
        DataFile file;
        std::string opened;
        const bool ok = OpenPictureFile(c.name, &file, &opened);
        ASSERT_EQ(ok, c.content != nullptr);
        if (!ok) continue;
        std::string content(static_cast<size_t>(file.Size()), '\0');
        ASSERT_EQ(file.Read(content.data(), content.size()), content.size());
        EXPECT_EQ(content, c.content);
        EXPECT_EQ(opened, c.opened);
    }
    SetLanguage(Language::kChinese);
}

}  // namespace
}  // namespace velmora
