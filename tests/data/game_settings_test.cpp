#include "data/game_settings.h"

#include <gtest/gtest.h>

#include "data/gda.h"
#include "test_util.h"

namespace velmora {
namespace {

class GameSettingsLoad : public test::DataState {
  protected:
    // Writes gameset.gda with these rows into a fresh data root.
    void WriteTable(const std::vector<std::vector<std::string>>& rows) {
        GdaTable table;
        table.columns = {"Key", "Value"};
        table.rows = rows;
        ByteWriter out;
        ASSERT_TRUE(WriteGda(out, table));
        dir.Write("User/gameset.gda", out.Bytes());
        // The paths are set after the file is written, so this directory is the data root that
        // LoadGameSettings searches.
        SetupPaths("Velmora", dir.Path());
    }
    test::TempDir dir;
};

TEST_F(GameSettingsLoad, ReadsEveryKey) {
    WriteTable({{"MENU_CDTR", "2"},
                {"MAP_CDTR", "3,4,5,6"},
                {"WAR_CDTR", "7,8,9"},
                {"LOGO_CDTR", "10"},
                {"Font_Small", "S12.mix"},
                {"Font_Middle", "S14.mix"},
                {"Font_Large", "S16.mix"},
                {"Font_Huge", "S20.mix"},
                {"War_Map_Fps", "20"},
                {"WAR_EMWAITDELAY", "60"},
                {"WAR_TOPSKILLWAIT", "300"},
                {"WAR_GSWARMAX", "2"}});
    ASSERT_TRUE(LoadGameSettings());
    const GameSettings& s = GetGameSettings();
    EXPECT_EQ(s.menuPlaylist, "2");
    EXPECT_EQ(s.mapPlaylist, "3,4,5,6");
    EXPECT_EQ(s.warPlaylist, "7,8,9");
    EXPECT_EQ(s.logoPlaylist, "10");
    EXPECT_EQ(s.smallFont, "S12.mix");
    EXPECT_EQ(s.hugeFont, "S20.mix");
    EXPECT_EQ(s.warMapFps, 20);
    EXPECT_EQ(s.warEmWaitDelay, 60);
    EXPECT_EQ(s.warTopSkillWait, 300);
    EXPECT_EQ(s.warGsWarMax, 2);
    EXPECT_TRUE(Reported().empty());
}

// The 250-byte playlist comes back as 199 bytes, the empty cell stays empty, and "abc" reads as 0.
// Rows x and y are unknown keys; they only lift the row count above four.
TEST_F(GameSettingsLoad, MissingKeysEmptyCellsAndOverlongTexts) {
    WriteTable({{"MENU_CDTR", std::string(250, '1')},
                {"Font_Small", ""},
                {"War_Map_Fps", "abc"},
                {"x", "1"},
                {"y", "2"}});
    ASSERT_TRUE(LoadGameSettings());
    const GameSettings& s = GetGameSettings();
    EXPECT_EQ(s.menuPlaylist, std::string(199, '1'));
    EXPECT_EQ(s.smallFont, "");
    EXPECT_EQ(s.hugeFont, "???");  // the font library then reports the missing font
    EXPECT_EQ(s.warMapFps, 0);
    EXPECT_EQ(s.warGsWarMax, 0);
}

// All four keys are known, yet four rows still fail the load, and the abort flag is set.
TEST_F(GameSettingsLoad, FourRowsOrFewerAreReported) {
    WriteTable({{"MENU_CDTR", "2"}, {"MAP_CDTR", "3"}, {"WAR_CDTR", "7"}, {"LOGO_CDTR", "10"}});
    EXPECT_FALSE(LoadGameSettings());
    ASSERT_EQ(Reported().size(), 1u);
    EXPECT_EQ(Reported()[0].rfind("Load Game Data gameset.gda failed!", 0), 0u);
    EXPECT_TRUE(FatalAborted());
}

// No table is written, so the lookup in the temporary root finds nothing.
TEST_F(GameSettingsLoad, MissingFileIsReported) {
    SetupPaths("Velmora", dir.Path());
    EXPECT_FALSE(LoadGameSettings());
    ASSERT_EQ(Reported().size(), 1u);
    EXPECT_EQ(Reported()[0].rfind("FGDat gameset.gda Not find!", 0), 0u);
    // The message says where the data was looked for.
    EXPECT_NE(
        Reported()[0].find("Data folders searched: " + dir.Path() + " (the working directory)"),
        std::string::npos)
        << Reported()[0];
}

}  // namespace
}  // namespace velmora
