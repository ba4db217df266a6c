// The game's cursors, drawn here as small pictures so that no outside file is needed. Each has a
// resource number (115 the start cursor, 125 the screen cursor, 119-129 the order and target
// cursors of the map and the battle), a hot spot and rows of characters: '.' transparent,
// 'X' outline, 'o' fill, '+' highlight.
#pragma once

#include <vector>

namespace velmora::platform {

struct CursorPicture {
    int id;
    int hotX, hotY;
    int width, height;
    std::vector<const char*> rows;
};

// Every cursor the game knows; unknown ids fall back to the start cursor.
const std::vector<CursorPicture>& GameCursors();
const CursorPicture& FindCursor(int id);

// The colours of the characters as 0xAARRGGBB; 0 for transparent.
unsigned CursorColour(char c);

}  // namespace velmora::platform
