// The game's icon for the desktop: a round seal of red lacquer with a gold rim, three peaks for the
// three realms and a river below them, drawn with Cairo at any size on a transparent ground.
#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "cairo_picture.h"
#include "vtool.h"

namespace velmora::vtool {
namespace {

// The outline of the three peaks, the middle one highest.
constexpr double kPeaks[][2] = {{48, 170},  {88, 104},  {108, 130}, {128, 64},
                                {148, 130}, {168, 104}, {208, 170}};

// The emblem in a 256 x 256 square; the caller scales it.
void DrawEmblem(cairo_t* cr) {
    const double c = 128, pi = std::acos(-1.0);
    // The disc: dark red at the rim, lighter in the middle.
    cairo_pattern_t* lacquer = cairo_pattern_create_radial(c - 30, c - 40, 10, c, c, 120);
    cairo_pattern_add_color_stop_rgb(lacquer, 0, 0.80, 0.16, 0.12);
    cairo_pattern_add_color_stop_rgb(lacquer, 1, 0.45, 0.05, 0.05);
    cairo_arc(cr, c, c, 120, 0, 2 * pi);
    cairo_set_source(cr, lacquer);
    cairo_fill(cr);
    cairo_pattern_destroy(lacquer);
    // Gold rim, outer and inner ring.
    Ink(cr, 222, 178, 72);
    cairo_set_line_width(cr, 10);
    cairo_arc(cr, c, c, 115, 0, 2 * pi);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 3);
    cairo_arc(cr, c, c, 100, 0, 2 * pi);
    cairo_stroke(cr);
    for (const auto& [x, y] : kPeaks) cairo_line_to(cr, x, y);
    cairo_close_path(cr);
    Ink(cr, 240, 200, 96);
    cairo_fill_preserve(cr);
    Ink(cr, 120, 70, 20);
    cairo_set_line_width(cr, 4);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // The river: two waves under the peaks.
    Ink(cr, 240, 200, 96);
    cairo_set_line_width(cr, 7);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int row = 0; row < 2; ++row) {
        const double y = 188 + row * 18, left = 70 + row * 14, right = 186 - row * 14;
        cairo_move_to(cr, left, y);
        const double step = (right - left) / 4;
        for (int k = 0; k < 4; ++k) {
            const double x = left + k * step;
            cairo_curve_to(cr, x + step / 3, y - 8, x + 2 * step / 3, y + 8, x + step, y);
        }
        cairo_stroke(cr);
    }
}

int Icon(const Args& args) {
    if (args.size() != 2) return Fail("usage: vtool icon SIZE OUT.png");
    const int size = std::atoi(args[0].c_str());
    if (size < 16 || size > 1024) return Fail("the size is 16 to 1024 pixels");
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, size / 256.0, size / 256.0);
    DrawEmblem(cr);
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(surface, args[1].c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok ? 0 : Fail("cannot write " + args[1]);
}

VTOOL_COMMAND(icon, "icon", "SIZE OUT.png", "draws the game's desktop icon, SIZE x SIZE pixels",
              Icon);

}  // namespace
}  // namespace velmora::vtool
