// The information texts of the screens' info windows: what a treasure does, a town's figures, a
// general's (or his corps') figures, a King's totals. Each is a title in a colour and lines of
// mark-up text (GBK) built from the interface texts of "djset.gda" and the records' values.
#pragma once

#include <string>
#include <vector>

#include "graphics/canvas.h"
#include "panels/map_sprites.h"
#include "world/world.h"

namespace velmora {

struct InfoText {
    std::string title;  // GBK
    FlagRgb titleColour{255, 255, 255};
    std::vector<std::string> lines;  // GBK mark-up, one line each
};

// One line on the effect of a treasure of this type and value; "type error" for a type no rule
// knows.
std::string TreasureEffectText(const World& world, int type, int value);
std::string TreasureText(const World& world, const Treasure& treasure);
// That a general is busy with a work, told before he is asked to leave it ("G1搜寻宝物中").
std::string BusyText(const General& general, int work);
InfoText TownText(const World& world, const Town& town);
// The corps lines when the general is in a corps, his own lines otherwise.
InfoText GeneralText(const World& world, const General& general);
InfoText KingText(const World& world, const King& king);
// The corps a general is in, or null.
const Corps* CorpsOfGeneral(const World& world, int generalId);

// The info window: a framed, darkened box at (x, y) of this width, the title on top and the lines
// 14 pixels apart from y + 36. Returns the box's height.
inline constexpr int kInfoFirstLine = 36;
inline constexpr int kInfoLineStep = 14;
int InfoWindowHeight(const InfoText& info);
void DrawInfoWindow(graphics::Canvas& canvas, int font, int x, int y, int width,
                    const InfoText& info);

}  // namespace velmora
