/*
 * Keeps the game settings in the process-wide data tree and fills them from "gameset.gda". Each
 * key is looked up in the table's key column, and column 1 is read either as a text cut to its
 * field size or as a number.
 */
#include "data/game_settings.h"

#include <cstdlib>

#include "data/data_tree.h"
#include "data/fatal.h"
#include "data/gda.h"
#include "data/text.h"

namespace velmora {

namespace {

GameSettings& Settings() {
    return TheDataTree().settings;
}

}  // namespace

const GameSettings& GetGameSettings() {
    return Settings();
}
void ResetGameSettings() {
    Settings() = GameSettings();
}

bool LoadGameSettings() {
    static const char* const kFile = "gameset.gda";
    GameSettings& s = Settings();
    // Cleared first, so a failed load leaves empty texts and zero numbers.
    s = GameSettings();
    GdaFile table;
    // Open reports its own FatalError when the file is missing or cannot be loaded.
    if (!table.Open(kFile)) return false;
    if (table.RowCount() <= 4) {
        FatalError("Load Game Data %s failed!", kFile);
        return false;
    }
    // A cell may be empty (null): it reads as an empty text.
    auto text = [&](const char* key, size_t limit) {
        const char* cell = table.Get(key, 1);
        return GbkCut(cell ? cell : "", limit);
    };
    auto number = [&](const char* key) {
        const char* cell = table.Get(key, 1);
        return cell ? std::atoi(cell) : 0;
    };
    s.mapPlaylist = text("MAP_CDTR", kPlaylistChars);
    s.menuPlaylist = text("MENU_CDTR", kPlaylistChars);
    s.logoPlaylist = text("LOGO_CDTR", kPlaylistChars);
    s.warPlaylist = text("WAR_CDTR", kPlaylistChars);
    s.smallFont = text("Font_Small", kFontNameChars);
    s.middleFont = text("Font_Middle", kFontNameChars);
    s.largeFont = text("Font_Large", kFontNameChars);
    s.hugeFont = text("Font_Huge", kFontNameChars);
    s.warMapFps = number("War_Map_Fps");
    s.warEmWaitDelay = number("WAR_EMWAITDELAY");
    s.warTopSkillWait = number("WAR_TOPSKILLWAIT");
    s.warGsWarMax = number("WAR_GSWARMAX");
    return true;
}

}  // namespace velmora
