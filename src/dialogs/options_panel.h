// The options panel that slides down over the strategic map, the town screen or a battle: save,
// load, mouse style, sound, music, volume, game speed and leaving the game.
#pragma once

namespace velmora::dialogs {

enum OptionsResult {
    kOptionsClosed = 0,
    kOptionsLeaveGame = 1,
    kOptionsSave = 2,
    kOptionsLoad = 3
};

// Modal; what the player chose (the caller acts on it).
int OpenOptions();

}  // namespace velmora::dialogs
