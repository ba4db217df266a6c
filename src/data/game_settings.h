// The game settings: fixed values of the installation read once at start from "gameset.gda"
// (each key a row, its value in column 1).
#pragma once

#include <string>

namespace velmora {

inline constexpr size_t kPlaylistChars = 199;
inline constexpr size_t kFontNameChars = 99;

struct GameSettings {
    std::string mapPlaylist;   // "MAP_CDTR", comma-separated track numbers
    std::string menuPlaylist;  // "MENU_CDTR"
    std::string logoPlaylist;  // "LOGO_CDTR"
    std::string warPlaylist;   // "WAR_CDTR"
    std::string smallFont;     // "Font_Small", font slot 2
    std::string middleFont;    // "Font_Middle", slot 3
    std::string largeFont;     // "Font_Large", slot 4
    std::string hugeFont;      // "Font_Huge", slot 5
    int warMapFps = 0;         // "War_Map_Fps": frames per second of battles and duels
    int warEmWaitDelay = 0;    // "WAR_EMWAITDELAY": frames the computer waits before attacking
    int warTopSkillWait = 0;   // "WAR_TOPSKILLWAIT": frames before a side may use a top skill
    int warGsWarMax = 0;       // "WAR_GSWARMAX": duel challenges of the computer before a battle
};

// The player's game options, kept across runs in the "GameAgv" section of the settings store
// (read at start, written when the main window closes).
struct GameOptions {
    int gameSpeed = 3;  // 1 to 5
    int useLBtn = 1;
    // "Ambitious rulers": computer rulers plan against a town's strength without its walls.
    int ambitiousRulers = 0;
};

// Clears the settings and reads "gameset.gda". A missing or damaged file, or a table of 4 rows or
// fewer, is reported through FatalError and gives false. A missing key gives the text "???" (a
// number then reads 0); an empty cell gives an empty text; texts are cut to their field sizes.
bool LoadGameSettings();

// The process-wide settings.
const GameSettings& GetGameSettings();
// Clears them; for tests.
void ResetGameSettings();

}  // namespace velmora
