#include "platform/cursors.h"

namespace velmora::platform {

namespace {
// A plain pointing arrow; the screen cursor is the same shape in lacquer red and gold.
const std::vector<const char*> kArrow = {
    "X...............", "XX..............", "XoX.............", "XooX............",
    "XoooX...........", "XooooX..........", "XoooooX.........", "XooooooX........",
    "XoooooooX.......", "XooooooooX......", "XoooooXXXXX.....", "XooXooX.........",
    "XoX.XooX........", "XX..XooX........", ".....XooX.......", ".....XXX........",
};
const std::vector<const char*> kScreenArrow = {
    "X...............", "XX..............", "X+X.............", "X++X............",
    "X+ooX...........", "X+oooX..........", "X+ooooX.........", "X+oooooX........",
    "X+ooooooX.......", "X+oooooooX......", "X+ooooXXXXX.....", "X+oXooX.........",
    "X+X.XooX........", "XX..XooX........", ".....XooX.......", ".....XXX........",
};
// Four arrows out of a centre: marching orders.
const std::vector<const char*> kMove = {
    ".......X.......", "......XoX......", ".....XoooX.....", "....XXXoXXX....", "...X...o...X...",
    "..XX...o...XX..", ".XoXXXXoXXXXoX.", "Xoooooo+ooooooX", ".XoXXXXoXXXXoX.", "..XX...o...XX..",
    "...X...o...X...", "....XXXoXXX....", ".....XoooX.....", "......XoX......", ".......X.......",
};
// A crossed sword: attack.
const std::vector<const char*> kSword = {
    "............XXX.", "...........XooX.", "..........XooX..", ".........XooX...",
    "........XooX....", ".......XooX.....", "..X...XooX......", "..XX.XooX.......",
    "...XXooX........", "....XoX.........", "...XXoXX........", "..XoX.XoX.......",
    ".XoX...XX.......", "XoX.............", "XX..............", "................",
};
// A ring with a cross: choosing a target.
const std::vector<const char*> kTarget = {
    ".......X.......", ".....XXoXX.....", "...XX..o..XX...", "..X....o....X..", ".X.....o.....X.",
    ".X.....o.....X.", "X......o......X", "XoooooooooooooX", "X......o......X", ".X.....o.....X.",
    ".X.....o.....X.", "..X....o....X..", "...XX..o..XX...", ".....XXoXX.....", ".......X.......",
};
// A circle with a bar: not allowed here.
const std::vector<const char*> kForbidden = {
    ".....XXXXX.....", "...XXoooooXX...", "..XooXXXXXooX..", ".XoXX.....XooX.", ".XoX.....XoooX.",
    "XoX.....XoooXoX", "XoX....XoooX.oX", "XoX...XoooX..oX", "XoX..XoooX...oX", "XoX.XoooX....oX",
    ".XoXoooX.....X.", ".XoooX.....XoX.", "..XooXXXXXooX..", "...XXoooooXX...", ".....XXXXX.....",
};
CursorPicture Make(int id, int hx, int hy, const std::vector<const char*>& rows) {
    int w = 0;
    for (const char* r : rows) {
        int n = 0;
        while (r[n]) ++n;
        if (n > w) w = n;
    }
    return CursorPicture{id, hx, hy, w, static_cast<int>(rows.size()), rows};
}
}  // namespace

const std::vector<CursorPicture>& GameCursors() {
    static const std::vector<CursorPicture> cursors = {
        // The battle's: 119 walk there, 120 attack, 121 nothing to do, 122 scrolling at an edge,
        // 123 a top skill that reaches, 124 one's own unit, 126 a top skill out of reach.
        Make(115, 0, 0, kArrow),  Make(125, 0, 0, kScreenArrow), Make(119, 7, 7, kTarget),
        Make(120, 1, 13, kSword), Make(121, 0, 0, kArrow),       Make(122, 7, 7, kMove),
        Make(123, 7, 7, kTarget), Make(124, 7, 7, kMove),        Make(126, 7, 7, kForbidden),
        Make(127, 7, 7, kTarget), Make(128, 7, 7, kForbidden),   Make(129, 0, 0, kArrow),
    };
    return cursors;
}

const CursorPicture& FindCursor(int id) {
    for (const CursorPicture& c : GameCursors()) {
        if (c.id == id) return c;
    }
    return GameCursors().front();
}

unsigned CursorColour(char c) {
    switch (c) {
        case 'X':
            return 0xFF1A1008;  // ink black
        case 'o':
            return 0xFFB8282A;  // lacquer red
        case '+':
            return 0xFFE8C060;  // gold
        default:
            return 0;
    }
}

}  // namespace velmora::platform
