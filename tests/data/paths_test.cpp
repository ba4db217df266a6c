#include "data/paths.h"

#include <gtest/gtest.h>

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

TEST_F(Paths, UserDirectory) {
    test::TempDir work, data;
    data.Write("USER/x", "");
    AddDataRoots(data.Path());
    SetupPaths("Velmora", work.Path());
    // The working directory has no User folder; the data root has one (in another case).
    EXPECT_EQ(UserDirectory(), data / "USER/");
    // "UserPath" replaces it when longer than 5 characters.
    WriteRegString("", "UserPath", "/a/b");
    EXPECT_EQ(UserDirectory(), data / "USER/");
    WriteRegString("", "UserPath", "/abcd");  // exactly 5: ignored
    EXPECT_EQ(UserDirectory(), data / "USER/");
    WriteRegString("", "UserPath", "/abcde");
    EXPECT_EQ(UserDirectory(), "/abcde/");
}

TEST_F(Paths, UserDirectoryWithoutAnyUserFolderIsBelowTheFirstRoot) {
    test::TempDir work;
    SetupPaths("Velmora", work.Path());
    EXPECT_EQ(UserDirectory(), work / "User/");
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

}  // namespace
}  // namespace velmora
