// `vtool paint-town SOURCE.txt OUT_DIR` paints the pictures of the town scene: a walled town
// square seen from above at an angle, with a building above every plate that the source places
// ("anim NAME X Y" lines), each showing its command (barracks with their kind's weapon, the
// gate, the governor's hall, the market, the jail, the academy, the treasury, the banquet house,
// the wall works, the water works, the fields and the drill ground), and each plate's three frames
// (normal, under the cursor, pressed) with its word from the source's "#label NAME WORD" lines. It
// copies the source next to them as town.txt, ready for `vtool map`.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cairo_picture.h"
#include "gui/map_source.h"
#include "vtool.h"

namespace velmora::vtool {
namespace {

constexpr int kPlateWidth = 96, kPlateHeight = 26;

struct Plate {
    std::string name;
    int x = 0, y = 0;
    std::string label;
};

// The plates of the source with their places and words.
std::vector<Plate> ReadPlates(const std::string& text) {
    std::vector<Plate> plates;
    std::map<std::string, std::string> labels;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word, name;
        words >> word >> name;
        if (word == "#label") {
            std::string label;
            words >> label;
            labels[name] = label;
        } else if (word == "anim") {
            Plate p;
            p.name = name;
            if (words >> p.x >> p.y) plates.push_back(p);
        }
    }
    for (Plate& p : plates) p.label = labels[p.name];
    return plates;
}

void Rgb(cairo_t* cr, int r, int g, int b) {
    cairo_set_source_rgb(cr, r / 255.0, g / 255.0, b / 255.0);
}

void Box(cairo_t* cr, double x, double y, double w, double h) {
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

// --- the buildings. Each stands on the ground line a little above its plate (which hides the
// middle of its foot) and fits the 150 x 50 pixels between its plate and the plate above, so
// the rows do not cover each other. Outlines are 1 px ink; light comes from the top left.

constexpr int kInkR = 28, kInkG = 20, kInkB = 16;

struct Colour {
    int r, g, b;
};

Colour Darker(Colour c, int by) {
    return {std::max(c.r - by, 0), std::max(c.g - by, 0), std::max(c.b - by, 0)};
}

// Fills the current path and draws its outline in ink.
void FillInk(cairo_t* cr, Colour c) {
    Rgb(cr, c.r, c.g, c.b);
    cairo_fill_preserve(cr);
    Rgb(cr, kInkR, kInkG, kInkB);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void Block(cairo_t* cr, double l, double t, double r, double b, Colour c) {
    cairo_rectangle(cr, l + 0.5, t + 0.5, r - l, b - t);
    FillInk(cr, c);
}

// A tiled roof whose eaves run along y from x - half to x + half and curl up at the ends; the
// ridge is height above the eaves. Tiles are darker lines down the slope.
void Roof(cairo_t* cr, double x, double eaves, double half, double height, Colour c) {
    const double ridge = eaves - height, inner = half * 0.62;
    cairo_move_to(cr, x - half - 5, eaves - 5);
    cairo_curve_to(cr, x - half + 4, eaves - 1, x - inner - 4, ridge + 4, x - inner, ridge);
    cairo_line_to(cr, x + inner, ridge);
    cairo_curve_to(cr, x + inner + 4, ridge + 4, x + half - 4, eaves - 1, x + half + 5, eaves - 5);
    cairo_line_to(cr, x + half, eaves + 2);
    cairo_line_to(cr, x - half, eaves + 2);
    cairo_close_path(cr);
    FillInk(cr, c);
    Colour line = Darker(c, 36);
    Rgb(cr, line.r, line.g, line.b);
    cairo_set_line_width(cr, 1);
    for (double k = -half + 6; k < half - 3; k += 6) {
        const double top = std::abs(k) < inner ? ridge + 2 : ridge + 2 + (std::abs(k) - inner);
        cairo_move_to(cr, x + k * 0.9, top);
        cairo_line_to(cr, x + k, eaves + 1);
    }
    cairo_stroke(cr);
    // The ridge beam, lit on top.
    Block(cr, x - inner - 2, ridge - 3, x + inner + 2, ridge, Darker(c, 50));
    Rgb(cr, std::min(c.r + 60, 255), std::min(c.g + 60, 255), std::min(c.b + 60, 255));
    cairo_move_to(cr, x - inner, ridge - 2.5);
    cairo_line_to(cr, x + inner, ridge - 2.5);
    cairo_stroke(cr);
}

// A lattice window.
void Window(cairo_t* cr, double l, double t, double w, double h) {
    Block(cr, l, t, l + w, t + h, {70, 44, 30});
    Rgb(cr, 200, 170, 110);
    cairo_set_line_width(cr, 1);
    for (double x = l + 3; x < l + w; x += 3) {
        cairo_move_to(cr, x + 0.5, t + 1);
        cairo_line_to(cr, x + 0.5, t + h);
    }
    cairo_move_to(cr, l + 1, t + h / 2 + 0.5);
    cairo_line_to(cr, l + w, t + h / 2 + 0.5);
    cairo_stroke(cr);
}

void Pole(cairo_t* cr, double x, double foot, double height) {
    Block(cr, x - 1, foot - height, x + 1, foot, {90, 60, 36});
}

// A flag on a pole, blowing to the right.
void Flag(cairo_t* cr, double x, double foot, double height, Colour c) {
    Pole(cr, x, foot, height);
    cairo_move_to(cr, x + 1.5, foot - height + 1);
    cairo_curve_to(cr, x + 8, foot - height - 2, x + 12, foot - height + 4, x + 18,
                   foot - height + 2);
    cairo_line_to(cr, x + 17, foot - height + 12);
    cairo_curve_to(cr, x + 12, foot - height + 14, x + 8, foot - height + 8, x + 1.5,
                   foot - height + 11);
    cairo_close_path(cr);
    FillInk(cr, c);
}

void Lantern(cairo_t* cr, double x, double y) {
    cairo_move_to(cr, x + 0.5, y - 3);
    cairo_line_to(cr, x + 0.5, y);
    Rgb(cr, kInkR, kInkG, kInkB);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, x + 0.5, y + 4);
    cairo_scale(cr, 3.5, 4.5);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    FillInk(cr, {214, 48, 32});
    Rgb(cr, 250, 224, 130);
    cairo_rectangle(cr, x - 1, y + 3, 3, 2);
    cairo_fill(cr);
}

void Tree(cairo_t* cr, double x, double foot, double size) {
    Block(cr, x - 1.5, foot - size * 0.7, x + 1.5, foot, {96, 64, 40});
    for (int k = 0; k < 3; ++k) {
        cairo_arc(cr, x + (k - 1) * size * 0.35, foot - size * (0.8 + (k == 1) * 0.3), size * 0.42,
                  0, 2 * M_PI);
        FillInk(cr, {60 + k * 14, 104 + k * 12, 52 + k * 6});
    }
}

void Sack(cairo_t* cr, double x, double foot, Colour c) {
    cairo_move_to(cr, x - 5, foot);
    cairo_curve_to(cr, x - 7, foot - 6, x - 4, foot - 10, x, foot - 10);
    cairo_curve_to(cr, x + 4, foot - 10, x + 7, foot - 6, x + 5, foot);
    cairo_close_path(cr);
    FillInk(cr, c);
}

// The weapon of a soldier kind, upright, its foot at (x, foot): 0 a broadsword, 1 a spear, 2 a
// bow, 3 a catapult, 4 a crossbow.
void Weapon(cairo_t* cr, int kind, double x, double foot) {
    const Colour steel{200, 204, 214}, wood{120, 76, 40};
    switch (kind) {
        case 0:
            Block(cr, x - 1, foot - 8, x + 1, foot, wood);
            Block(cr, x - 4, foot - 10, x + 4, foot - 8, {214, 172, 72});
            cairo_move_to(cr, x - 2, foot - 10);
            cairo_line_to(cr, x - 3, foot - 30);
            cairo_curve_to(cr, x + 2, foot - 28, x + 4, foot - 20, x + 2, foot - 10);
            cairo_close_path(cr);
            FillInk(cr, steel);
            break;
        case 1:
            Block(cr, x - 1, foot - 34, x + 1, foot, wood);
            cairo_move_to(cr, x - 3, foot - 34);
            cairo_line_to(cr, x + 0.5, foot - 44);
            cairo_line_to(cr, x + 4, foot - 34);
            cairo_close_path(cr);
            FillInk(cr, steel);
            Block(cr, x - 2, foot - 34, x + 3, foot - 31, {200, 40, 30});
            break;
        case 2:
            cairo_move_to(cr, x - 2, foot - 2);
            cairo_curve_to(cr, x + 12, foot - 12, x + 12, foot - 28, x - 2, foot - 38);
            Rgb(cr, kInkR, kInkG, kInkB);
            cairo_set_line_width(cr, 3);
            cairo_stroke_preserve(cr);
            Rgb(cr, wood.r + 40, wood.g + 30, wood.b + 10);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            cairo_set_line_width(cr, 1);
            cairo_move_to(cr, x - 1.5, foot - 2);
            cairo_line_to(cr, x - 1.5, foot - 38);
            Rgb(cr, 240, 230, 200);
            cairo_stroke(cr);
            break;
        case 3:
            Block(cr, x - 10, foot - 6, x + 10, foot - 3, wood);
            cairo_arc(cr, x - 7, foot - 2, 3, 0, 2 * M_PI);
            FillInk(cr, {90, 60, 36});
            cairo_arc(cr, x + 7, foot - 2, 3, 0, 2 * M_PI);
            FillInk(cr, {90, 60, 36});
            cairo_move_to(cr, x - 4, foot - 6);
            cairo_line_to(cr, x + 8, foot - 30);
            Rgb(cr, kInkR, kInkG, kInkB);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            cairo_set_line_width(cr, 1);
            cairo_arc(cr, x + 9, foot - 32, 3.5, 0, 2 * M_PI);
            FillInk(cr, {130, 124, 110});
            break;
        default:
            Block(cr, x - 1, foot - 30, x + 2, foot, wood);
            cairo_move_to(cr, x - 6, foot - 20);
            cairo_curve_to(cr, x - 3, foot - 26, x + 4, foot - 26, x + 7, foot - 20);
            Rgb(cr, kInkR, kInkG, kInkB);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
            cairo_set_line_width(cr, 1);
            cairo_move_to(cr, x - 6, foot - 20);
            cairo_line_to(cr, x + 7, foot - 20);
            Rgb(cr, 240, 230, 200);
            cairo_stroke(cr);
            break;
    }
}

// The barracks of one soldier kind: a long hall with slate tiles, its kind's weapon on a rack
// and a flag of the kind's colour.
void Barracks(cairo_t* cr, double x, double g, int kind) {
    static const Colour kFlags[5] = {
        {200, 40, 30}, {40, 90, 170}, {40, 130, 60}, {200, 140, 30}, {110, 50, 140}};
    Flag(cr, x - 66, g, 44, kFlags[kind]);
    Block(cr, x - 52, g - 22, x + 52, g, {214, 196, 160});
    Block(cr, x - 52, g - 4, x + 52, g, {150, 130, 104});
    Window(cr, x - 40, g - 17, 14, 9);
    Window(cr, x + 26, g - 17, 14, 9);
    Roof(cr, x, g - 22, 58, 16, {74, 84, 102});
    Block(cr, x + 56, g - 26, x + 74, g - 23, {120, 76, 40});
    Weapon(cr, kind, x + (kind < 3 ? 63 : 67), g);
    if (kind < 3) Weapon(cr, kind, x + 70, g);
}

// The gate where armies march out: a stone gatehouse with an arched gate, a pavilion on top and
// red banners at both ends.
void Gatehouse(cairo_t* cr, double x, double g) {
    Flag(cr, x - 66, g, 48, {200, 40, 30});
    Flag(cr, x + 56, g, 48, {200, 40, 30});
    Block(cr, x - 56, g - 24, x + 52, g, {150, 140, 124});
    Rgb(cr, 120, 110, 96);
    for (double y = g - 18; y < g; y += 6) {
        cairo_move_to(cr, x - 55, y + 0.5);
        cairo_line_to(cr, x + 51, y + 0.5);
    }
    cairo_stroke(cr);
    for (double c = x - 56; c < x + 52; c += 12)
        Block(cr, c, g - 28, c + 7, g - 24, {150, 140, 124});
    Block(cr, x - 34, g - 40, x + 30, g - 28, {178, 52, 36});
    for (double c = x - 30; c < x + 30; c += 12) Block(cr, c, g - 40, c + 2, g - 28, {110, 30, 20});
    Roof(cr, x - 2, g - 40, 40, 12, {96, 60, 50});
}

// The governor's hall: a stone terrace, red columns and a double roof of golden tiles.
void GovernorHall(cairo_t* cr, double x, double g) {
    Block(cr, x - 64, g - 6, x + 64, g, {178, 170, 156});
    Block(cr, x - 50, g - 24, x + 50, g - 6, {232, 214, 176});
    for (double c = x - 46; c <= x + 44; c += 18) Block(cr, c, g - 24, c + 3, g - 6, {178, 40, 30});
    Window(cr, x - 36, g - 20, 12, 10);
    Window(cr, x + 24, g - 20, 12, 10);
    Block(cr, x - 8, g - 20, x + 8, g - 6, {120, 40, 28});
    Roof(cr, x, g - 24, 62, 10, {196, 146, 52});
    Block(cr, x - 34, g - 40, x + 34, g - 32, {178, 52, 36});
    Roof(cr, x, g - 40, 42, 12, {196, 146, 52});
    Lantern(cr, x - 54, g - 21);
    Lantern(cr, x + 54, g - 21);
}

// The market: three stalls under striped awnings with sacks and baskets of goods.
void Market(cairo_t* cr, double x, double g) {
    for (int i = 0; i < 3; ++i) {
        const double l = x - 68 + i * 46, r = l + 40;
        Pole(cr, l + 2, g, 26);
        Pole(cr, r - 2, g, 26);
        Block(cr, l + 2, g - 10, r - 2, g - 6, {150, 100, 56});
        cairo_move_to(cr, l - 2, g - 24);
        cairo_line_to(cr, (l + r) / 2, g - 36);
        cairo_line_to(cr, r + 2, g - 24);
        cairo_close_path(cr);
        FillInk(cr, {236, 226, 200});
        Rgb(cr, i == 1 ? 40 : 200, i == 1 ? 110 : 50, i == 1 ? 160 : 40);
        for (int k = 0; k < 4; ++k) {
            const double a = l - 2 + k * 11;
            cairo_move_to(cr, (l + r) / 2, g - 35);
            cairo_line_to(cr, a + 2, g - 24.5);
            cairo_line_to(cr, a + 7, g - 24.5);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
        static const Colour kGoods[3] = {{230, 150, 40}, {120, 170, 60}, {200, 60, 40}};
        for (int k = 0; k < 4; ++k) {
            cairo_arc(cr, l + 8 + k * 8, g - 12, 2.5, 0, 2 * M_PI);
            FillInk(cr, kGoods[(i + k) % 3]);
        }
        Sack(cr, l + 6, g + 2, {200, 176, 120});
    }
}

// The jail: a stone house with barred windows and a dark roof, a guard's spear at the door.
void Jail(cairo_t* cr, double x, double g) {
    Block(cr, x - 52, g - 24, x + 52, g, {132, 128, 120});
    Rgb(cr, 104, 100, 94);
    for (int row = 0; row < 4; ++row) {
        const double y = g - 24 + row * 6;
        cairo_move_to(cr, x - 51, y + 0.5);
        cairo_line_to(cr, x + 51, y + 0.5);
        for (double c = x - 48 + (row % 2) * 6; c < x + 50; c += 12) {
            cairo_move_to(cr, c + 0.5, y);
            cairo_line_to(cr, c + 0.5, y + 6);
        }
    }
    cairo_stroke(cr);
    for (double c : {x - 40, x + 26}) {
        Block(cr, c, g - 19, c + 14, g - 9, {24, 20, 20});
        Rgb(cr, 180, 180, 190);
        for (double b = c + 3; b < c + 14; b += 3.5) {
            cairo_move_to(cr, b, g - 18);
            cairo_line_to(cr, b, g - 10);
        }
        cairo_stroke(cr);
    }
    Block(cr, x - 7, g - 18, x + 7, g, {60, 50, 44});
    Roof(cr, x, g - 24, 58, 12, {62, 62, 68});
    Weapon(cr, 1, x + 64, g);
}

// The academy where talent is sought: white walls with a round moon gate, green tiles, bamboo
// and a hanging scroll.
void Academy(cairo_t* cr, double x, double g) {
    for (int k = 0; k < 5; ++k) {
        const double b = x - 70 + k * 3;
        Block(cr, b, g - 30 - (k % 2) * 8, b + 1.5, g, {70, 130, 60});
        Block(cr, b - 2, g - 22 - k * 2, b + 3, g - 20 - k * 2, {110, 170, 80});
    }
    Block(cr, x - 50, g - 24, x + 50, g, {238, 232, 218});
    cairo_arc(cr, x, g - 9, 9, M_PI, 0);
    cairo_line_to(cr, x + 9, g);
    cairo_line_to(cr, x - 9, g);
    cairo_close_path(cr);
    FillInk(cr, {70, 56, 44});
    Window(cr, x - 38, g - 18, 12, 10);
    Window(cr, x + 26, g - 18, 12, 10);
    Roof(cr, x, g - 24, 56, 14, {52, 104, 96});
    Pole(cr, x + 62, g, 30);
    Block(cr, x + 58, g - 30, x + 72, g - 28, {120, 76, 40});
    Block(cr, x + 60, g - 28, x + 70, g - 8, {240, 230, 200});
    Rgb(cr, kInkR, kInkG, kInkB);
    for (double y = g - 25; y < g - 10; y += 4) {
        cairo_move_to(cr, x + 63, y + 0.5);
        cairo_line_to(cr, x + 67, y + 0.5);
    }
    cairo_stroke(cr);
}

// The treasury: a heavy storehouse with a gold-studded door and an open chest of gold before it.
void Treasury(cairo_t* cr, double x, double g) {
    Block(cr, x - 50, g - 26, x + 50, g, {120, 70, 44});
    Block(cr, x - 12, g - 20, x + 12, g, {150, 40, 28});
    Rgb(cr, 250, 224, 130);
    for (double yy = g - 17; yy < g - 2; yy += 5)
        for (double xx = x - 9; xx < x + 10; xx += 6) {
            cairo_arc(cr, xx, yy, 1.1, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    Block(cr, x - 0.5, g - 20, x + 0.5, g, {92, 14, 12});
    Roof(cr, x, g - 26, 56, 14, {104, 44, 36});
    Block(cr, x + 58, g - 9, x + 74, g, {120, 60, 20});
    Block(cr, x + 58, g - 14, x + 74, g - 9, {140, 76, 30});
    for (int k = 0; k < 4; ++k) {
        cairo_arc(cr, x + 61 + k * 4, g - 15 - (k % 2), 2.2, 0, 2 * M_PI);
        FillInk(cr, {250, 210, 90});
    }
}

// The banquet house: two storeys, a balcony, red lanterns along the eaves and a wine flag.
void BanquetHouse(cairo_t* cr, double x, double g) {
    Block(cr, x - 48, g - 18, x + 48, g, {214, 190, 150});
    Block(cr, x - 10, g - 14, x + 10, g, {140, 50, 30});
    Window(cr, x - 38, g - 14, 14, 9);
    Window(cr, x + 24, g - 14, 14, 9);
    Roof(cr, x, g - 18, 54, 7, {150, 52, 40});
    Block(cr, x - 36, g - 34, x + 36, g - 22, {214, 190, 150});
    Window(cr, x - 28, g - 32, 56, 8);
    Roof(cr, x, g - 34, 42, 10, {150, 52, 40});
    for (double c = x - 44; c <= x + 44; c += 22) Lantern(cr, c, g - 17);
    Pole(cr, x + 66, g, 44);
    cairo_rectangle(cr, x + 53.5, g - 42.5, 12, 22);
    FillInk(cr, {240, 228, 196});
    cairo_select_font_face(cr, "WenQuanYi Zen Hei", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 11);
    Rgb(cr, 160, 30, 24);
    cairo_move_to(cr, x + 54, g - 27);
    cairo_show_text(cr, "酒");
}

// The walls being raised: a brick wall with battlements, unfinished at the right under a bamboo
// scaffold, a pile of bricks at its foot.
void WallWorks(cairo_t* cr, double x, double g) {
    Block(cr, x - 70, g - 30, x + 20, g, {150, 122, 96});
    Rgb(cr, 120, 94, 72);
    for (int row = 0; row < 5; ++row) {
        const double y = g - 30 + row * 6;
        cairo_move_to(cr, x - 69, y + 0.5);
        cairo_line_to(cr, x + 19, y + 0.5);
        for (double c = x - 66 + (row % 2) * 5; c < x + 20; c += 10) {
            cairo_move_to(cr, c + 0.5, y);
            cairo_line_to(cr, c + 0.5, y + 6);
        }
    }
    cairo_stroke(cr);
    for (double c = x - 70; c < x + 16; c += 12)
        Block(cr, c, g - 36, c + 7, g - 30, {150, 122, 96});
    for (int step = 0; step < 4; ++step)
        Block(cr, x + 20 + step * 8, g - 22 + step * 6, x + 28 + step * 8, g, {150, 122, 96});
    Rgb(cr, 190, 160, 80);
    cairo_set_line_width(cr, 1.5);
    for (double c = x + 24; c <= x + 60; c += 12) {
        cairo_move_to(cr, c, g);
        cairo_line_to(cr, c, g - 40);
    }
    for (double y = g - 36; y < g; y += 12) {
        cairo_move_to(cr, x + 20, y);
        cairo_line_to(cr, x + 64, y);
    }
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1);
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j <= k; ++j)
            Block(cr, x + 50 + j * 7 - k * 3.5 + 7, g - 12 + k * 4, x + 56 + j * 7 - k * 3.5 + 7,
                  g - 9 + k * 4, {170, 90, 60});
}

// Water works: a canal between stone banks with an arched bridge and a water wheel.
void WaterWorks(cairo_t* cr, double x, double g) {
    Block(cr, x - 72, g - 30, x + 72, g - 4, {70, 120, 170});
    Rgb(cr, 150, 190, 220);
    for (int row = 0; row < 3; ++row)
        for (double c = x - 68 + row * 7; c < x + 66; c += 18) {
            cairo_move_to(cr, c, g - 24 + row * 7);
            cairo_curve_to(cr, c + 3, g - 27 + row * 7, c + 6, g - 27 + row * 7, c + 9,
                           g - 24 + row * 7);
        }
    cairo_stroke(cr);
    Block(cr, x - 72, g - 34, x + 72, g - 30, {160, 150, 130});
    Block(cr, x - 72, g - 4, x + 72, g, {160, 150, 130});
    cairo_move_to(cr, x - 40, g - 2);
    cairo_curve_to(cr, x - 30, g - 42, x + 10, g - 42, x + 20, g - 2);
    cairo_line_to(cr, x + 12, g - 2);
    cairo_curve_to(cr, x + 4, g - 30, x - 24, g - 30, x - 32, g - 2);
    cairo_close_path(cr);
    FillInk(cr, {176, 164, 140});
    cairo_arc(cr, x + 52, g - 18, 14, 0, 2 * M_PI);
    FillInk(cr, {130, 90, 50});
    cairo_arc(cr, x + 52, g - 18, 9, 0, 2 * M_PI);
    FillInk(cr, {70, 120, 170});
    Rgb(cr, kInkR, kInkG, kInkB);
    for (int k = 0; k < 8; ++k) {
        const double a = k * M_PI / 4;
        cairo_move_to(cr, x + 52, g - 18);
        cairo_line_to(cr, x + 52 + 14 * std::cos(a), g - 18 + 14 * std::sin(a));
    }
    cairo_stroke(cr);
}

// New land: fields in strips of green and ripening gold, a round granary with a thatched roof
// and a tree.
void Fields(cairo_t* cr, double x, double g) {
    static const Colour kStrips[4] = {
        {120, 160, 60}, {190, 170, 70}, {100, 146, 56}, {170, 150, 60}};
    for (int k = 0; k < 4; ++k) {
        const double l = x - 40 + k * 28;
        cairo_move_to(cr, l, g);
        cairo_line_to(cr, l + 8, g - 34);
        cairo_line_to(cr, l + 36, g - 34);
        cairo_line_to(cr, l + 28, g);
        cairo_close_path(cr);
        FillInk(cr, kStrips[k]);
        Colour furrow = Darker(kStrips[k], 30);
        Rgb(cr, furrow.r, furrow.g, furrow.b);
        for (double y = g - 30; y < g; y += 5) {
            const double t = (g - y) / 34.0;
            cairo_move_to(cr, l + 8 * t + 2, y);
            cairo_line_to(cr, l + 28 + 8 * t - 2, y);
        }
        cairo_stroke(cr);
    }
    Block(cr, x - 68, g - 20, x - 46, g, {200, 180, 140});
    cairo_move_to(cr, x - 73, g - 18);
    cairo_line_to(cr, x - 57, g - 38);
    cairo_line_to(cr, x - 41, g - 18);
    cairo_close_path(cr);
    FillInk(cr, {200, 160, 80});
    Block(cr, x - 60, g - 10, x - 54, g, {90, 60, 40});
    Tree(cr, x + 66, g, 14);
}

// The drill ground: sand, two archery targets, a rack of spears and a straw man.
void DrillGround(cairo_t* cr, double x, double g) {
    cairo_move_to(cr, x - 66, g);
    cairo_line_to(cr, x - 56, g - 30);
    cairo_line_to(cr, x + 56, g - 30);
    cairo_line_to(cr, x + 66, g);
    cairo_close_path(cr);
    FillInk(cr, {214, 196, 150});
    for (double c : {x - 36, x + 36}) {
        Pole(cr, c - 6, g - 6, 18);
        Pole(cr, c + 6, g - 6, 18);
        const Colour rings[3] = {{240, 230, 210}, {200, 40, 30}, {240, 230, 210}};
        for (int k = 0; k < 3; ++k) {
            cairo_arc(cr, c, g - 24, 10 - k * 3.5, 0, 2 * M_PI);
            FillInk(cr, rings[k]);
        }
        cairo_arc(cr, c, g - 24, 1.5, 0, 2 * M_PI);
        FillInk(cr, {200, 40, 30});
    }
    Block(cr, x - 8, g - 22, x + 8, g - 19, {120, 76, 40});
    for (double c = x - 5; c <= x + 5; c += 5) Weapon(cr, 1, c, g - 4);
    Pole(cr, x + 62, g - 2, 26);
    cairo_arc(cr, x + 62, g - 30, 4, 0, 2 * M_PI);
    FillInk(cr, {200, 170, 90});
    Block(cr, x + 55, g - 24, x + 69, g - 21, {200, 170, 90});
    Flag(cr, x - 70, g, 44, {200, 40, 30});
}

// The building of the command a plate orders (its name is "b" and the command's value).
void Building(cairo_t* cr, const Plate& p) {
    const int command = std::atoi(p.name.c_str() + 1);
    const double x = p.x, g = p.y - 10;
    cairo_set_line_width(cr, 1);
    // A soft shadow under every building.
    Rgb(cr, 96, 80, 56);
    cairo_save(cr);
    cairo_translate(cr, x + 4, g + 1);
    cairo_scale(cr, 76, 5);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_fill(cr);
    if (command >= 1000 && command <= 1004) {
        Barracks(cr, x, g, command - 1000);
        return;
    }
    switch (command) {
        case 1005:
            Gatehouse(cr, x, g);
            break;
        case 1006:
            Treasury(cr, x, g);
            break;
        case 1007:
            GovernorHall(cr, x, g);
            break;
        case 1008:
            Market(cr, x, g);
            break;
        case 1009:
            Jail(cr, x, g);
            break;
        case 1010:
            Academy(cr, x, g);
            break;
        case 1011:
            WallWorks(cr, x, g);
            break;
        case 1012:
            WaterWorks(cr, x, g);
            break;
        case 1013:
            Fields(cr, x, g);
            break;
        case 1014:
            DrillGround(cr, x, g);
            break;
        default:
            BanquetHouse(cr, x, g);
            break;
    }
}

RgbaPicture Background(int width, int height, const std::vector<Plate>& plates) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    // Beaten earth, lighter towards the middle of the square.
    cairo_pattern_t* ground = cairo_pattern_create_radial(width / 2.0, height / 2.0, 40,
                                                          width / 2.0, height / 2.0, width * 0.7);
    cairo_pattern_add_color_stop_rgb(ground, 0, 196 / 255.0, 170 / 255.0, 120 / 255.0);
    cairo_pattern_add_color_stop_rgb(ground, 1, 120 / 255.0, 100 / 255.0, 66 / 255.0);
    cairo_set_source(cr, ground);
    cairo_paint(cr);
    cairo_pattern_destroy(ground);
    // Paved streets between the rows of houses.
    Rgb(cr, 170, 160, 140);
    for (int y = 120; y < height; y += 75) Box(cr, 0, y, width, 12);
    for (int x = 160; x < width; x += 160) Box(cr, x - 6, 24, 12, height - 24);
    // The town wall along the top (the screen shows it from row 24): battlements, courses of
    // stone, and the north gate at the end of the middle street with its red doors open.
    Rgb(cr, 96, 86, 74);
    Box(cr, 0, 0, width, 30);
    Block(cr, -1, 30, width, 48, {136, 126, 110});
    Rgb(cr, 116, 106, 92);
    cairo_set_line_width(cr, 1);
    for (int y = 36; y < 48; y += 6) {
        cairo_move_to(cr, 0, y + 0.5);
        cairo_line_to(cr, width, y + 0.5);
        for (int x = (y / 6 % 2) * 8; x < width; x += 16) {
            cairo_move_to(cr, x + 0.5, y);
            cairo_line_to(cr, x + 0.5, y + 6);
        }
    }
    cairo_stroke(cr);
    for (int x = 2; x < width; x += 16) Block(cr, x, 24, x + 9, 30, {136, 126, 110});
    const double gate = width / 2.0;
    Block(cr, gate - 30, 22, gate + 30, 48, {150, 140, 124});
    cairo_move_to(cr, gate - 12, 48.5);
    cairo_line_to(cr, gate - 12, 38);
    cairo_arc(cr, gate, 38, 12, M_PI, 2 * M_PI);
    cairo_line_to(cr, gate + 12, 48.5);
    cairo_close_path(cr);
    FillInk(cr, {40, 30, 24});
    Block(cr, gate - 18, 34, gate - 12, 48, {178, 52, 36});
    Block(cr, gate + 12, 34, gate + 18, 48, {178, 52, 36});
    Flag(cr, gate - 27, 46, 20, {200, 40, 30});
    Flag(cr, gate + 25, 46, 20, {200, 40, 30});
    for (const Plate& p : plates) Building(cr, p);
    cairo_destroy(cr);
    RgbaPicture picture = SurfaceToRgba(surface, true);
    cairo_surface_destroy(surface);
    return picture;
}

// Three frames side by side: a lacquered plate with a gold line round it and its word in gold;
// brighter under the cursor, darker and a pixel lower when pressed. The corners are the colour key.
RgbaPicture PlateFrames(const std::string& label) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPlateWidth * 3, kPlateHeight);
    cairo_t* cr = cairo_create(surface);
    Rgb(cr, 255, 0, 255);
    cairo_paint(cr);
    static const int kBase[3] = {120, 160, 90};
    for (int f = 0; f < 3; ++f) {
        const double x0 = f * kPlateWidth;
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        Rgb(cr, 50, 30, 20);
        Box(cr, x0 + 2, 0, kPlateWidth - 4, kPlateHeight);
        Box(cr, x0, 2, kPlateWidth, kPlateHeight - 4);
        Rgb(cr, kBase[f] + 30, kBase[f] / 3, kBase[f] / 4);
        Box(cr, x0 + 3, 2, kPlateWidth - 6, kPlateHeight - 4);
        // A gold line inside the lacquer, brighter under the cursor.
        if (f == 1) {
            Rgb(cr, 250, 224, 130);
        } else {
            Rgb(cr, 214, 172, 72);
        }
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, x0 + 5.5, 4.5, kPlateWidth - 11, kPlateHeight - 9);
        cairo_stroke(cr);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
        cairo_select_font_face(cr, PictureFont(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 16);
        cairo_text_extents_t e;
        cairo_text_extents(cr, label.c_str(), &e);
        // An English word too long for the plate is made smaller to fit inside its gold line.
        if (e.x_advance > kPlateWidth - 16) {
            cairo_set_font_size(cr, 16.0 * (kPlateWidth - 16) / e.x_advance);
            cairo_text_extents(cr, label.c_str(), &e);
        }
        Rgb(cr, 250, 220, 130);
        cairo_move_to(cr, x0 + (kPlateWidth - e.x_advance) / 2, 19 + (f == 2));
        cairo_show_text(cr, label.c_str());
    }
    cairo_destroy(cr);
    RgbaPicture picture = SurfaceToRgba(surface, true);
    cairo_surface_destroy(surface);
    return picture;
}

int PaintTown(const Args& given) {
    Args args = given;
    if (!TakeEnglishOption(&args)) return 1;
    if (args.size() != 2)
        return Fail("usage: vtool paint-town SOURCE.txt OUT_DIR [--english WORDS.txt]");
    std::vector<uint8_t> source;
    if (!ReadFile(args[0], &source)) return Fail("cannot read " + args[0]);
    const std::string text(source.begin(), source.end());
    const std::vector<Plate> plates = ReadPlates(text);
    if (plates.empty()) return Fail(args[0] + ": no plates");
    const std::string& out = args[1];
    bool ok = WritePngFile(out + "/town_background.png", Background(640, 380, plates));
    for (const Plate& p : plates) {
        if (p.label.empty()) return Fail(args[0] + ": no #label line for " + p.name);
        ok = ok && WritePngFile(out + "/town_" + p.name + ".png",
                                PlateFrames(CurrentPictureWords()(p.label)));
    }
    if (std::string why; !PictureWordsInTips(&source, &why)) return Fail(args[0] + ": " + why);
    if (!CheckPictureWords()) return 1;
    ok = ok && WriteFile(out + "/town.txt", source);
    return ok ? 0 : Fail("cannot write the town pictures in " + out);
}

VTOOL_COMMAND(paint_town, "paint-town", "SOURCE.txt OUT_DIR [--english WORDS.txt]",
              "paints the town scene's pictures and puts its map source next to them", PaintTown);

}  // namespace
}  // namespace velmora::vtool
