// `vtool bkart OUT.glb` draws sgbk.glb with Cairo: the small pictures shown at the top of message
// boxes and dialogs (disasters, town works, rewards, the governor's seal, an army marching out,
// a banquet, the grain trade). Each is a 200 x 120 painted scene, out of doors under a sky or in
// a lacquered hall, with figures in robes and armour, in a lacquer frame. The same on every run.
#include <cairo.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cairo_picture.h"
#include "graphics/image_library.h"
#include "platform/gbk.h"
#include "vtool.h"

namespace velmora::vtool {
namespace {

// Every scene draws in this 200 x 120 space, and RunBkArt makes each Picture and its Frame at this
// size; Rain, Swarm, Wall, Target and the scenes also use fixed coordinates that fit inside it.
constexpr int kWidth = 200, kHeight = 120;

// Fills the current path and outlines it in ink.
void FillInk(cairo_t* cr, int r, int g, int b) {
    Ink(cr, r, g, b);
    // fill_preserve keeps the path, so the ink outline that follows strokes the same shape; a
    // plain fill would clear the path and the stroke would draw nothing.
    cairo_fill_preserve(cr);
    Ink(cr, 28, 20, 16);
    // After any FillInk the context is left at line width 1 with the ink colour set, which later
    // steps in Figure and the scenes build on.
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// Out of doors: a sky paling towards the horizon at y, far hills in wash and the ground below.
void Outdoors(cairo_t* cr, double horizon, int gr, int gg, int gb) {
    // The sky gradient runs from y 0 to the horizon, so its warm second stop lands exactly on the
    // horizon line.
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, horizon);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.72, 0.80, 0.84);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.94, 0.90, 0.80);
    cairo_set_source(cr, sky);
    cairo_rectangle(cr, 0, 0, kWidth, horizon);
    cairo_fill(cr);
    // The pattern can be destroyed right after the fill because the drawing is already done.
    cairo_pattern_destroy(sky);
    Ink(cr, 120, 130, 120, 0.45);
    cairo_move_to(cr, 0, horizon);
    // The hill ridge is sampled every 4 pixels from x 0 to 200 and rises 10 plus two rectified
    // sines above the horizon, so 10 to 24 pixels; at x 0 it is 10 + 0 + 5 * |sin 1|, about 14.2.
    for (int x = 0; x <= kWidth; x += 4)
        cairo_line_to(
            cr, x,
            horizon - 10 - 9 * std::abs(std::sin(x / 23.0)) - 5 * std::abs(std::sin(x / 9.0 + 1)));
    // Dropping back to the horizon at the right edge lets close_path run along the horizon, so the
    // fill covers only the band between ridge and horizon.
    cairo_line_to(cr, kWidth, horizon);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_pattern_t* ground = cairo_pattern_create_linear(0, horizon, 0, kHeight);
    // The ground darkens to 75% of the given colour at the bottom edge; for example a green
    // channel of 120 ends at 90.
    cairo_pattern_add_color_stop_rgb(ground, 0, gr / 255.0, gg / 255.0, gb / 255.0);
    cairo_pattern_add_color_stop_rgb(ground, 1, gr * 0.75 / 255.0, gg * 0.75 / 255.0,
                                     gb * 0.75 / 255.0);
    cairo_set_source(cr, ground);
    cairo_rectangle(cr, 0, horizon, kWidth, kHeight - horizon);
    cairo_fill(cr);
    cairo_pattern_destroy(ground);
}

// Indoors: a red lacquered wall with columns, a hanging scroll, and a wooden floor from y.
void Indoors(cairo_t* cr, double floor) {
    Ink(cr, 150, 44, 32);
    // paint covers the whole surface, floor area included; the floor rectangle below paints over
    // that part.
    cairo_paint(cr);
    // Columns stand at x 30, 100 and 170, each 8 wide with a 2-pixel light strip on its left edge.
    for (int x = 30; x < kWidth; x += 70) {
        Ink(cr, 110, 26, 18);
        cairo_rectangle(cr, x, 0, 8, floor);
        cairo_fill(cr);
        Ink(cr, 190, 70, 50);
        cairo_rectangle(cr, x, 0, 2, floor);
        cairo_fill(cr);
    }
    Ink(cr, 214, 172, 72);
    // The gold band is drawn after the columns, so it crosses in front of them at y 12 to 15.
    cairo_rectangle(cr, 0, 12, kWidth, 3);
    cairo_fill(cr);
    Ink(cr, 120, 80, 46);
    cairo_rectangle(cr, 0, floor, kWidth, kHeight - floor);
    cairo_fill(cr);
    Ink(cr, 96, 62, 34);
    cairo_set_line_width(cr, 1);
    // Floorboard seams start 6 below the floor line and repeat every 7 pixels, all in one path
    // stroked once; with floor 82 they fall at 88, 95, 102, 109 and 116.
    for (double y = floor + 6; y < kHeight; y += 7) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, kWidth, y);
    }
    cairo_stroke(cr);
}

// A straight stroke: a tool's handle, a rope.
void Line(cairo_t* cr, double x1, double y1, double x2, double y2, double width, int r, int g,
          int b) {
    Ink(cr, r, g, b);
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_stroke(cr);
}

// A standing figure in a robe or armour of the given colour, facing right when dir > 0: legs,
// robe with a belt, sleeves, a head with a topknot or helmet; outlined in ink, lit from the left.
void Figure(cairo_t* cr, double x, double y, double scale, int r, int g, int b, double dir = 1) {
    // y is the line of the feet and every offset is in units of s upwards from it; the topknot
    // reaches about 32.6 s above y, so at scale 1.2 a figure is roughly 39 pixels tall.
    const double s = scale;
    cairo_set_line_width(cr, 1);
    // Legs and boots.
    for (double side : {-1.0, 1.0}) {
        // Each leg is centred 3 s either side of x and is 3 s wide, 9 s high.
        cairo_rectangle(cr, x + side * 3 * s - 1.5 * s, y - 9 * s, 3 * s, 9 * s);
        FillInk(cr, 50, 40, 34);
    }
    // The robe, wider at the hem.
    cairo_move_to(cr, x - 5 * s, y - 21 * s);
    cairo_line_to(cr, x + 5 * s, y - 21 * s);
    cairo_line_to(cr, x + 8 * s, y - 7 * s);
    cairo_line_to(cr, x - 8 * s, y - 7 * s);
    cairo_close_path(cr);
    FillInk(cr, r, g, b);
    // The highlight is the robe colour lightened by 50 per channel, capped at 255, and sits on the
    // left side of the robe whatever dir is; 200, 170, 60 becomes 250, 220, 110.
    Ink(cr, std::min(r + 50, 255), std::min(g + 50, 255), std::min(b + 50, 255));
    cairo_rectangle(cr, x - 4 * s, y - 20 * s, 2 * s, 12 * s);
    cairo_fill(cr);
    // The gold belt crosses the robe at 14 s above the feet, 12 s wide.
    Ink(cr, 214, 172, 72);
    cairo_rectangle(cr, x - 6 * s, y - 14 * s, 12 * s, 1.6 * s);
    cairo_fill(cr);
    // The forward arm.
    cairo_move_to(cr, x + dir * 2 * s, y - 20 * s);
    cairo_line_to(cr, x + dir * 9 * s, y - 15 * s);
    cairo_line_to(cr, x + dir * 8 * s, y - 12.5 * s);
    cairo_line_to(cr, x + dir * 1 * s, y - 16 * s);
    cairo_close_path(cr);
    FillInk(cr, std::max(r - 20, 0), std::max(g - 20, 0), std::max(b - 20, 0));
    // The hand sits at the arm's tip; the earlier stroke cleared the path, so the arc starts a
    // fresh subpath with no joining line.
    cairo_arc(cr, x + dir * 9 * s, y - 14 * s, 1.6 * s, 0, 2 * M_PI);
    FillInk(cr, 232, 196, 160);
    // Head and headgear.
    cairo_arc(cr, x, y - 25 * s, 4 * s, 0, 2 * M_PI);
    FillInk(cr, 232, 196, 160);
    // The half circle from pi to 2 pi is the upper half in cairo's downward y, a little larger and
    // higher than the head, forming the cap; it is 30 darker per channel but not below 20.
    cairo_arc(cr, x, y - 26 * s, 4.2 * s, M_PI, 2 * M_PI);
    FillInk(cr, std::max(r - 30, 20), std::max(g - 30, 20), std::max(b - 30, 20));
    // The topknot sits slightly behind the head, on the side away from dir.
    cairo_arc(cr, x - dir * 0.5 * s, y - 31 * s, 1.6 * s, 0, 2 * M_PI);
    FillInk(cr, 40, 30, 24);
    Ink(cr, 28, 20, 16);
    // The eye is on the facing side and is filled without an outline.
    cairo_arc(cr, x + dir * 1.8 * s, y - 25 * s, 0.6 * s, 0, 2 * M_PI);
    cairo_fill(cr);
}

// The shaft runs up length pixels from (x, y) and a 6-wide, 8-high head tops it; fill closes the
// open triangle.
void Spear(cairo_t* cr, double x, double y, double length) {
    Ink(cr, 70, 50, 30);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, y - length);
    cairo_stroke(cr);
    Ink(cr, 190, 190, 200);
    cairo_move_to(cr, x - 3, y - length);
    cairo_line_to(cr, x, y - length - 8);
    cairo_line_to(cr, x + 3, y - length);
    cairo_fill(cr);
}

// The flag hangs from near the pole's top, from 48 to 28 above y, with the notch at x + 18 making
// a swallowtail.
void Banner(cairo_t* cr, double x, double y, int r, int g, int b) {
    Spear(cr, x, y, 50);
    Ink(cr, r, g, b);
    cairo_move_to(cr, x, y - 48);
    cairo_line_to(cr, x + 22, y - 44);
    cairo_line_to(cr, x + 18, y - 36);
    cairo_line_to(cr, x + 22, y - 28);
    cairo_line_to(cr, x, y - 30);
    cairo_fill(cr);
}

// Rows sit 9 pixels apart, each a sine of amplitude 3 from x 10 to 190; the phase shifts by 17 per
// row so crests do not line up, and the blue lightens by 10 per row.
void Waves(cairo_t* cr, double y0, int rows) {
    cairo_set_line_width(cr, 2);
    for (int row = 0; row < rows; ++row) {
        Ink(cr, 40, 80 + row * 10, 140 + row * 10);
        const double y = y0 + row * 9;
        cairo_move_to(cr, 10, y);
        for (int x = 10; x <= kWidth - 10; x += 4)
            cairo_line_to(cr, x, y + 3 * std::sin((x + row * 17) / 9.0));
        cairo_stroke(cr);
    }
}

// Walls are w wide and 0.6 w high on the base line y; the roof overhangs 6 pixels each side with
// its apex 1.05 w above the base, so House(cr, 36, 84, 34) puts the apex near (53, 48.3).
void House(cairo_t* cr, double x, double y, double w) {
    Ink(cr, 120, 90, 60);
    cairo_rectangle(cr, x, y - w * 0.6, w, w * 0.6);
    cairo_fill(cr);
    Ink(cr, 60, 40, 30);
    cairo_move_to(cr, x - 6, y - w * 0.6);
    cairo_line_to(cr, x + w / 2, y - w * 1.05);
    cairo_line_to(cr, x + w + 6, y - w * 0.6);
    cairo_fill(cr);
}

void Wall(cairo_t* cr, double top) {
    // Rows of bricks start every 10 pixels from top while the row's top is above 106, so Wall(cr,
    // 46) lays rows at 46 to 96; odd rows shift by 9 and each row is 4 darker.
    for (int row = 0; top + row * 10 < kHeight - 14; ++row) {
        for (int col = -1; col < 12; ++col) {
            const double x = 12 + col * 18 + (row % 2) * 9, y = top + row * 10;
            Ink(cr, 150 - row * 4, 130 - row * 4, 110 - row * 4);
            // A brick starting left of x 12 begins at 12 and is narrowed by the overhang, keeping
            // its right edge; in row 1, col -1 has x 3 and is drawn from 12 to 19.
            cairo_rectangle(cr, std::max(12.0, x), y, 16 - (x < 12 ? 12 - x : 0), 8);
            cairo_fill(cr);
        }
    }
}

// The chest is 46 by 26 on the base line y, with a gold border and a lid seam 10 below its top;
// five coins sit above it at alternating heights of 30 and 34 above y.
void Chest(cairo_t* cr, double x, double y) {
    Ink(cr, 120, 60, 20);
    cairo_rectangle(cr, x, y - 26, 46, 26);
    cairo_fill(cr);
    Ink(cr, 214, 172, 72);
    cairo_set_line_width(cr, 3);
    cairo_rectangle(cr, x, y - 26, 46, 26);
    cairo_stroke(cr);
    cairo_move_to(cr, x, y - 16);
    cairo_line_to(cr, x + 46, y - 16);
    cairo_stroke(cr);
    Ink(cr, 250, 224, 130, 0.8);
    for (int i = 0; i < 5; ++i) {
        cairo_arc(cr, x + 8 + i * 8, y - 30 - (i % 2) * 4, 3, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

// Two mirrored cubic curves run from the base point up to the top 32 above and back, and the short
// stroke across the neck is the tie.
void Sack(cairo_t* cr, double x, double y) {
    Ink(cr, 190, 160, 100);
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x - 16, y - 4, x - 14, y - 30, x, y - 32);
    cairo_curve_to(cr, x + 14, y - 30, x + 16, y - 4, x, y);
    cairo_fill(cr);
    Ink(cr, 110, 80, 40);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, x - 5, y - 30);
    cairo_line_to(cr, x + 5, y - 30);
    cairo_stroke(cr);
}

// A tapering bowl from 14 to 4 above y, then a stem and a foot that reaches 2 below y.
void Cup(cairo_t* cr, double x, double y) {
    Ink(cr, 160, 40, 30);
    cairo_move_to(cr, x - 8, y - 14);
    cairo_line_to(cr, x + 8, y - 14);
    cairo_line_to(cr, x + 4, y - 4);
    cairo_line_to(cr, x - 4, y - 4);
    cairo_fill(cr);
    cairo_rectangle(cr, x - 1, y - 4, 2, 4);
    cairo_rectangle(cr, x - 5, y, 10, 2);
    cairo_fill(cr);
}

// Positions come from fixed multiples wrapped with fmod, so every run draws the same swarm: x in
// 20 to 180, y in 18 to 88, radii cycling 1.6, 2.2, 2.8; dot 1 lands at (57.7, 41.3).
void Swarm(cairo_t* cr, int count, int r, int g, int b) {
    Ink(cr, r, g, b);
    for (int i = 0; i < count; ++i) {
        const double x = 20 + std::fmod(i * 37.7, 160.0), y = 18 + std::fmod(i * 23.3, 70.0);
        cairo_arc(cr, x, y, 1.6 + (i % 3) * 0.6, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

// Seventy streaks, each 9 down and 3 to the left, placed by wrapped multiples over x 0 to 200 and
// y 0 to 110, gathered in one path and stroked once.
void Rain(cairo_t* cr) {
    Ink(cr, 90, 110, 140, 0.6);
    cairo_set_line_width(cr, 1);
    for (int i = 0; i < 70; ++i) {
        const double x = std::fmod(i * 37.3, 200.0), y = std::fmod(i * 53.7, 110.0);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x - 3, y + 9);
    }
    cairo_stroke(cr);
}

// Flames rising from (x, y), size high.
void Fire(cairo_t* cr, double x, double y, double size) {
    // Three nested flames are drawn dark to light, each narrower and shorter, so the light core
    // lies on top; at size 34 the half widths are 17, 12.58 and 8.16 and the heights 34, 25.5 and
    // 17.
    const int colours[3][3] = {{200, 50, 20}, {240, 130, 30}, {250, 220, 100}};
    for (int k = 0; k < 3; ++k) {
        const double w = size * (0.5 - k * 0.13), h = size * (1 - k * 0.25);
        Ink(cr, colours[k][0], colours[k][1], colours[k][2], 0.9);
        cairo_move_to(cr, x - w, y);
        cairo_curve_to(cr, x - w, y - h * 0.5, x - w * 0.2, y - h * 0.6, x, y - h);
        cairo_curve_to(cr, x + w * 0.3, y - h * 0.6, x + w, y - h * 0.5, x + w, y);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

// The trunk rises 0.7 size with two branches, stroked at 0.12 size; leafy trees add three crowns
// of radius 0.3 size, the middle one 0.2 size higher.
void Tree(cairo_t* cr, double x, double y, double size, bool withered) {
    Ink(cr, 90, 60, 36);
    cairo_set_line_width(cr, size * 0.12);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, y - size * 0.7);
    cairo_move_to(cr, x, y - size * 0.5);
    cairo_line_to(cr, x - size * 0.3, y - size * 0.85);
    cairo_move_to(cr, x, y - size * 0.55);
    cairo_line_to(cr, x + size * 0.35, y - size * 0.9);
    cairo_stroke(cr);
    // Width goes back to 1 before the early return, so a withered tree does not leave its thick
    // branch width on the context.
    cairo_set_line_width(cr, 1);
    if (withered) return;
    for (int k = 0; k < 3; ++k) {
        cairo_arc(cr, x + (k - 1) * size * 0.3, y - size * (0.8 + (k == 1) * 0.2), size * 0.3, 0,
                  2 * M_PI);
        FillInk(cr, 60 + k * 16, 110 + k * 12, 50 + k * 6);
    }
}

// A thatched hut on the ground at (x, y).
void Hut(cairo_t* cr, double x, double y) {
    // A 40 by 22 hut on base line y with a 10 by 14 door at its centre and a thatched roof
    // overhanging 6 pixels each side.
    cairo_rectangle(cr, x, y - 22, 40, 22);
    FillInk(cr, 200, 176, 130);
    cairo_rectangle(cr, x + 15, y - 14, 10, 14);
    FillInk(cr, 70, 50, 34);
    cairo_move_to(cr, x - 6, y - 20);
    cairo_line_to(cr, x + 20, y - 38);
    cairo_line_to(cr, x + 46, y - 20);
    cairo_close_path(cr);
    FillInk(cr, 190, 150, 70);
}

// A low table from l to r whose top is at y.
void Table(cairo_t* cr, double l, double r, double y) {
    // y is the top of the 5-pixel board, not the floor; the legs inset 4 from each end run down to
    // y + 17, so Table(cr, 40, 160, 80) stands on y 97.
    cairo_rectangle(cr, l, y, r - l, 5);
    FillInk(cr, 110, 40, 26);
    cairo_rectangle(cr, l + 4, y + 5, 4, 12);
    FillInk(cr, 80, 28, 18);
    cairo_rectangle(cr, r - 8, y + 5, 4, 12);
    FillInk(cr, 80, 28, 18);
}

// A gold ingot, a boat-shaped piece of gold, standing at (x, y).
void Ingot(cairo_t* cr, double x, double y) {
    // The ends rise to 8 above y and a curve dips between them, over a base 12 wide on y; the half
    // dome on top is the ingot's raised centre.
    cairo_move_to(cr, x - 9, y - 8);
    cairo_curve_to(cr, x - 6, y - 2, x + 6, y - 2, x + 9, y - 8);
    cairo_line_to(cr, x + 6, y);
    cairo_line_to(cr, x - 6, y);
    cairo_close_path(cr);
    FillInk(cr, 230, 186, 70);
    cairo_arc(cr, x, y - 6, 3.5, M_PI, 2 * M_PI);
    FillInk(cr, 250, 224, 130);
}

void Target(cairo_t* cr, double x, double y, double radius) {
    Ink(cr, 90, 60, 36);
    cairo_rectangle(cr, x - 1, y, 2, 104 - y);
    cairo_fill(cr);
    const int rings[3][3] = {{240, 230, 210}, {200, 40, 30}, {240, 230, 210}};
    for (int k = 0; k < 3; ++k) {
        cairo_arc(cr, x, y, radius * (1 - k * 0.33), 0, 2 * M_PI);
        FillInk(cr, rings[k][0], rings[k][1], rings[k][2]);
    }
}

// name is the key the picture is stored under and looked up by, in UTF-8; draw paints the whole
// background and content onto a fresh context.
struct Scene {
    const char* name;
    std::function<void(cairo_t*)> draw;
};

// The list is built fresh on each call and both RunBkArt and CheckBkLibrary read it, so the names
// checked are the same names written, in the same order.
std::vector<Scene> Scenes() {
    return {
        {"IDG_RAINY",
         [](cairo_t* cr) {
             Outdoors(cr, 56, 110, 120, 100);
             // A grey wash over the sky band darkens it to an overcast sky.
             Ink(cr, 90, 100, 110, 0.5);
             cairo_rectangle(cr, 0, 0, kWidth, 56);
             cairo_fill(cr);
             House(cr, 36, 84, 34);
             House(cr, 120, 88, 30);
             Tree(cr, 170, 86, 30, false);
             Waves(cr, 70, 5);
             Rain(cr);
         }},
        {"IDG_DROUGHT",
         [](cairo_t* cr) {
             Outdoors(cr, 60, 190, 150, 90);
             Sun(cr, 150, 32, 16, 230, 110, 30);
             // A pale, half-transparent halo of radius 26 around the point given to Sun.
             Ink(cr, 250, 200, 90, 0.35);
             cairo_arc(cr, 150, 32, 26, 0, 2 * M_PI);
             cairo_fill(cr);
             Tree(cr, 50, 96, 44, true);
             Ink(cr, 100, 66, 34);
             cairo_set_line_width(cr, 1.5);
             // Eight zigzag strokes, 14 apart, crack the dry ground, all in one path.
             for (int i = 0; i < 8; ++i) {
                 cairo_move_to(cr, 80 + i * 14, 70 + (i % 3) * 4);
                 cairo_line_to(cr, 86 + i * 14, 86);
                 cairo_line_to(cr, 78 + i * 14, 108);
             }
             cairo_stroke(cr);
         }},
        {"IDG_LOCUST",
         [](cairo_t* cr) {
             Outdoors(cr, 60, 150, 150, 70);
             Ink(cr, 110, 130, 40);
             cairo_set_line_width(cr, 1.5);
             // Stalks every 6 pixels; x % 4 alternates 2 and 0, so the tips alternate between y 90
             // and 84.
             for (int x = 14; x < 190; x += 6) {
                 cairo_move_to(cr, x, 110);
                 cairo_line_to(cr, x + 2, 84 + (x % 4) * 3);
             }
             cairo_stroke(cr);
             Swarm(cr, 120, 60, 60, 20);
         }},
        {"IDG_WIND",
         [](cairo_t* cr) {
             Outdoors(cr, 70, 140, 150, 90);
             Ink(cr, 90, 100, 120, 0.8);
             cairo_set_line_width(cr, 2.5);
             // Each gust is an open arc from 0.3 to 5.2 radians, stroked on its own so that no
             // line joins one arc to the next.
             for (int i = 0; i < 4; ++i) {
                 cairo_arc(cr, 40 + i * 30, 36 + (i % 2) * 12, 10 + i * 3, 0.3, 5.2);
                 cairo_stroke(cr);
             }
             House(cr, 120, 100, 34);
             Tree(cr, 44, 100, 34, false);
             // A dark scrap flying past the house.
             Ink(cr, 60, 40, 30);
             cairo_move_to(cr, 160, 44);
             cairo_line_to(cr, 178, 38);
             cairo_line_to(cr, 176, 50);
             cairo_close_path(cr);
             cairo_fill(cr);
         }},
        {"IDG_PLAGUE",
         [](cairo_t* cr) {
             Outdoors(cr, 64, 120, 120, 90);
             House(cr, 140, 90, 36);
             Ink(cr, 90, 120, 60, 0.45);
             // Seven broad, faint green circles make a haze over the sky.
             for (int i = 0; i < 7; ++i) {
                 cairo_arc(cr, 30 + i * 24, 34 + (i % 2) * 10, 18, 0, 2 * M_PI);
                 cairo_fill(cr);
             }
             Figure(cr, 60, 104, 1.3, 110, 110, 100);
             Figure(cr, 96, 104, 1.2, 100, 100, 96, -1);
         }},
        {"IDG_REBEL",
         [](cairo_t* cr) {
             Outdoors(cr, 62, 150, 130, 90);
             House(cr, 140, 84, 34);
             Fire(cr, 158, 66, 34);
             // A faint dark cloud of smoke above the fire.
             Ink(cr, 60, 50, 50, 0.4);
             cairo_arc(cr, 150, 22, 16, 0, 2 * M_PI);
             cairo_fill(cr);
             for (int i = 0; i < 4; ++i) Figure(cr, 30 + i * 24, 106, 1.2, 200, 170, 60);
             Banner(cr, 24, 104, 220, 190, 60);
         }},
        {"IDG_征兵",
         [](cairo_t* cr) {
             Outdoors(cr, 58, 180, 160, 120);
             Banner(cr, 20, 104, 170, 30, 30);
             // Each of the six figures has a spear 10 pixels to its right.
             for (int i = 0; i < 6; ++i) {
                 Figure(cr, 48 + i * 24, 106, 1.2, 70, 80, 110);
                 Spear(cr, 58 + i * 24, 106, 44);
             }
         }},
        {"IDG_搜寻宝物",
         [](cairo_t* cr) {
             Outdoors(cr, 56, 150, 120, 80);
             Ink(cr, 90, 66, 40);
             // Scaling a unit circle by 50 by 10 traces a 100 by 20 ellipse; the path keeps that
             // shape after restore, so the fill uses the normal transform.
             cairo_save(cr);
             cairo_translate(cr, 100, 100);
             cairo_scale(cr, 50, 10);
             cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
             cairo_restore(cr);
             cairo_fill(cr);
             Chest(cr, 78, 104);
             Figure(cr, 150, 106, 1.3, 100, 80, 50, -1);
             // The tool handle slants down from the figure's hand towards the ground.
             Line(cr, 140, 88, 128, 106, 2, 90, 60, 36);
         }},
        {"IDG_招降",
         [](cairo_t* cr) {
             Indoors(cr, 82);
             Figure(cr, 72, 106, 1.5, 50, 60, 120);
             Figure(cr, 132, 110, 1.2, 120, 110, 100, -1);
             // The short bar between the two figures is held out from one to the other.
             Line(cr, 124, 92, 140, 92, 1.5, 140, 110, 70);
         }},
        {"IDG_搜寻人才",
         [](cairo_t* cr) {
             Outdoors(cr, 60, 130, 150, 90);
             Hut(cr, 120, 100);
             Tree(cr, 176, 100, 34, false);
             Figure(cr, 60, 106, 1.4, 60, 80, 120);
             // A second figure in pale robes faces the first from beside the hut.
             Figure(cr, 104, 104, 1.2, 230, 226, 210, -1);
         }},
        {"IDG_筑城",
         [](cairo_t* cr) {
             Outdoors(cr, 40, 170, 150, 110);
             // The wall starts 6 below a horizon of 40 and fills most of the picture.
             Wall(cr, 46);
             Figure(cr, 40, 110, 1.2, 140, 110, 80);
             Figure(cr, 160, 110, 1.2, 120, 100, 80, -1);
         }},
        {"IDG_治水",
         [](cairo_t* cr) {
             Outdoors(cr, 36, 110, 150, 70);
             // Three rows of water at 44, 53 and 62, held back by the bank at y 70 to 80.
             Waves(cr, 44, 3);
             Ink(cr, 160, 130, 90);
             cairo_rectangle(cr, 0, 70, kWidth, 10);
             cairo_fill(cr);
             Figure(cr, 70, 108, 1.2, 110, 90, 60);
             Figure(cr, 130, 108, 1.2, 110, 90, 60, -1);
         }},
        {"IDG_开发",
         [](cairo_t* cr) {
             Outdoors(cr, 50, 150, 170, 80);
             Ink(cr, 90, 120, 40);
             cairo_set_line_width(cr, 2);
             // Nine furrows fan out from a point at (100, 50) to bottom ends spaced 30 apart from
             // x -20, the outer ones leaving the picture.
             for (int i = 0; i < 9; ++i) {
                 cairo_move_to(cr, 100, 50);
                 cairo_line_to(cr, -20 + i * 30, 112);
             }
             cairo_stroke(cr);
             Figure(cr, 150, 106, 1.4, 150, 120, 80, -1);
             Line(cr, 140, 82, 130, 108, 2, 90, 60, 36);
         }},
        {"IDG_训练",
         [](cairo_t* cr) {
             Outdoors(cr, 56, 200, 180, 130);
             Target(cr, 170, 60, 14);
             for (int i = 0; i < 4; ++i) {
                 Figure(cr, 30 + i * 30, 106, 1.2, 150, 50, 40);
                 // Spears start at 94, about hand height, rather than at the feet.
                 Spear(cr, 40 + i * 30, 94, 40);
             }
         }},
        {"IDG_赏赐",
         [](cairo_t* cr) {
             Indoors(cr, 82);
             Table(cr, 40, 160, 80);
             // Five ingots along the table top at x 58 to 142, then two more stacked on them at y
             // 72.
             for (int i = 0; i < 5; ++i) Ingot(cr, 58 + i * 21, 80);
             Ingot(cr, 80, 72);
             Ingot(cr, 120, 72);
         }},
        {"IDG_太守",
         [](cairo_t* cr) {
             Indoors(cr, 84);
             Table(cr, 40, 160, 82);
             // The red square stands on the table at 52 to 80, just above the table top at 82,
             // with the Text call drawing on it.
             Ink(cr, 170, 30, 30);
             cairo_rectangle(cr, 86, 52, 28, 28);
             cairo_fill(cr);
             Text(cr, "印", 20, 100, 73, 250, 224, 130, true);
             // A document with a red mark beside the square.
             Ink(cr, 240, 230, 200);
             cairo_rectangle(cr, 126, 66, 26, 14);
             cairo_fill(cr);
             Ink(cr, 190, 40, 30);
             cairo_rectangle(cr, 134, 69, 8, 8);
             cairo_fill(cr);
         }},
        {"IDG_出征",
         [](cairo_t* cr) {
             Outdoors(cr, 58, 170, 150, 100);
             for (int i = 0; i < 6; ++i) Figure(cr, 30 + i * 28, 106, 1.2, 70, 80, 110);
             Banner(cr, 44, 104, 170, 30, 30);
             Banner(cr, 128, 104, 170, 30, 30);
         }},
        {"IDG_宴请",
         [](cairo_t* cr) {
             Indoors(cr, 80);
             Figure(cr, 30, 104, 1.3, 60, 80, 120);
             Figure(cr, 170, 104, 1.3, 130, 40, 40, -1);
             Table(cr, 44, 156, 78);
             for (int i = 0; i < 4; ++i) Cup(cr, 58 + i * 28, 78);
             Ink(cr, 240, 230, 200);
             cairo_arc(cr, 100, 74, 6, M_PI, 2 * M_PI);
             cairo_fill(cr);
             // Two lanterns at x 60 and 140, each a circle scaled into a 12 by 16 ellipse, filled
             // after restore as in the hole above.
             for (int x : {60, 140}) {
                 cairo_save(cr);
                 cairo_translate(cr, x, 30);
                 cairo_scale(cr, 6, 8);
                 cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
                 cairo_restore(cr);
                 FillInk(cr, 214, 48, 32);
             }
         }},
        {"IDG_买卖粮食",
         [](cairo_t* cr) {
             Outdoors(cr, 56, 180, 160, 120);
             // Two stall posts and an awning trapezoid slung between them.
             for (int x : {30, 168}) {
                 cairo_rectangle(cr, x, 50, 3, 58);
                 FillInk(cr, 110, 76, 40);
             }
             cairo_move_to(cr, 20, 40);
             cairo_line_to(cr, 180, 40);
             cairo_line_to(cr, 170, 58);
             cairo_line_to(cr, 30, 58);
             cairo_close_path(cr);
             FillInk(cr, 230, 220, 200);
             // Sacks 34 apart, alternately standing at y 104 and 100.
             for (int i = 0; i < 4; ++i) Sack(cr, 50 + i * 34, 104 - (i % 2) * 4);
         }},
        {"IDG_搜寻将领",
         [](cairo_t* cr) {
             Outdoors(cr, 60, 170, 150, 110);
             Ink(cr, 110, 70, 40);
             // A notice board: a brown frame, a paper panel inset 6, and five columns of strokes
             // standing for writing.
             cairo_rectangle(cr, 60, 30, 80, 50);
             cairo_fill(cr);
             Ink(cr, 230, 210, 170);
             cairo_rectangle(cr, 66, 36, 68, 38);
             cairo_fill(cr);
             Ink(cr, 90, 50, 30);
             cairo_set_line_width(cr, 1.5);
             for (int i = 0; i < 5; ++i) {
                 cairo_move_to(cr, 74 + i * 13, 42);
                 cairo_line_to(cr, 74 + i * 13, 68);
             }
             cairo_stroke(cr);
             Figure(cr, 40, 108, 1.2, 90, 70, 50);
             Figure(cr, 160, 108, 1.2, 60, 80, 110, -1);
         }},
    };
}

int RunBkArt(const Args& args) {
    // Exactly one argument, the output path, is accepted.
    if (args.size() != 1) return Fail("usage: vtool bkart OUT.glb");
    std::vector<graphics::GlbImage> images;
    for (const Scene& scene : Scenes()) {
        // Each scene gets its own Picture, so nothing drawn or left set in one scene reaches the
        // next.
        Picture pic(kWidth, kHeight);
        cairo_t* cr = *pic;
        scene.draw(cr);
        // The frame goes on after the scene so the scene cannot paint over it.
        Frame(cr, 0, 0, kWidth, kHeight);
        // The name is stored in GBK, the same conversion CheckBkLibrary uses when looking it up.
        images.push_back(pic.Image(Utf8ToGbk(scene.name)));
    }
    std::vector<uint8_t> bytes;
    std::string error;
    // All images are packed into one buffer first; a packing error is reported with the path and
    // nothing is written.
    if (!graphics::WriteGlb(images, &bytes, &error)) return Fail(args[0] + ": " + error);
    if (!WriteFile(args[0], bytes)) return Fail(args[0] + ": cannot write");
    return 0;
}

// Every picture the message boxes and dialogs name must be there.
void CheckBkLibrary(CheckReport& report) {
    // An empty path from Find and a failed read are both reported as the library missing, and
    // checking stops.
    const std::string path = report.Find("Graphics/sgbk.glb");
    std::vector<uint8_t> bytes;
    if (path.empty() || !ReadFile(path, &bytes)) {
        report.Missing("Graphics/sgbk.glb");
        return;
    }
    // The bytes are moved into the library, so the local vector is not used afterwards.
    graphics::ImageLibrary library("sgbk.glb", std::move(bytes));
    for (const Scene& scene : Scenes()) {
        report.Checked();
        // The lookup converts the name exactly as RunBkArt did, and a negative index means no
        // picture has that name.
        if (library.IndexOf(Utf8ToGbk(scene.name)) < 0)
            report.Problem(path + ": no picture " + scene.name);
    }
}

// Registers CheckBkLibrary as a data check under the given label.
VTOOL_DATA_CHECK(bk_art, "message box pictures", CheckBkLibrary);

// Registers the bkart command with its usage text, routed to RunBkArt.
VTOOL_COMMAND(bkart, "bkart", "OUT.glb",
              "draws sgbk.glb, the pictures at the top of message boxes and dialogs", RunBkArt);

}  // namespace
}  // namespace velmora::vtool
