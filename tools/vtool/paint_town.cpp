// `vtool paint-town SOURCE.txt OUT_DIR` paints the pictures of the town scene: a walled town
// square seen from above at an angle, with a building above every plate that the source places
// ("anim NAME X Y" lines), and each plate's three frames (normal, under the cursor, pressed) with
// its word from the source's "#label NAME WORD" lines. It copies the source next to them as
// town.txt, ready for `vtool map`.
#include <cairo.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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

// Cairo's premultiplied ARGB to an opaque RGBA picture.
RgbaPicture FromSurface(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    RgbaPicture p;
    p.width = cairo_image_surface_get_width(surface);
    p.height = cairo_image_surface_get_height(surface);
    p.rgba.resize(static_cast<size_t>(p.width) * p.height * 4);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const uint32_t c = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
            uint8_t* px = p.rgba.data() + (static_cast<size_t>(y) * p.width + x) * 4;
            px[0] = static_cast<uint8_t>(c >> 16);
            px[1] = static_cast<uint8_t>(c >> 8);
            px[2] = static_cast<uint8_t>(c);
            px[3] = 255;
        }
    }
    return p;
}

void Rgb(cairo_t* cr, int r, int g, int b) {
    cairo_set_source_rgb(cr, r / 255.0, g / 255.0, b / 255.0);
}

void Box(cairo_t* cr, double x, double y, double w, double h) {
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

// A house whose plate hangs at (x, y): walls, a door, two windows and a curved tiled roof; the
// roof's colour changes from building to building.
void House(cairo_t* cr, int x, int y, int index) {
    const double left = x - 44, right = x + 44, base = y - 14, eaves = y - 48;
    Rgb(cr, 70, 58, 44);  // the shadow on the ground
    Box(cr, left + 6, base - 2, right - left, 6);
    Rgb(cr, 214, 196, 160);
    Box(cr, left + 6, eaves, right - left - 12, base - eaves);
    Rgb(cr, 110, 62, 40);
    Box(cr, x - 8, base - 22, 16, 22);
    Rgb(cr, 60, 44, 36);
    Box(cr, left + 16, eaves + 10, 12, 10);
    Box(cr, right - 28, eaves + 10, 12, 10);
    static const int kRoofs[4][3] = {{60, 70, 90}, {120, 50, 40}, {50, 90, 80}, {90, 80, 60}};
    const int* roof = kRoofs[index % 4];
    Rgb(cr, roof[0], roof[1], roof[2]);
    cairo_move_to(cr, left - 6, eaves + 4);
    cairo_curve_to(cr, left + 10, eaves - 2, x - 20, eaves - 18, x, eaves - 22);
    cairo_curve_to(cr, x + 20, eaves - 18, right - 10, eaves - 2, right + 6, eaves + 4);
    cairo_close_path(cr);
    cairo_fill(cr);
    Rgb(cr, roof[0] / 2, roof[1] / 2, roof[2] / 2);
    cairo_set_line_width(cr, 1);
    for (int k = -3; k <= 3; ++k) {
        cairo_move_to(cr, x + k * 11, eaves - 20 + std::abs(k) * 3);
        cairo_line_to(cr, x + k * 15, eaves + 2);
    }
    cairo_stroke(cr);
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
    // The town wall along the top with its battlements and a gate tower.
    Rgb(cr, 120, 110, 96);
    Box(cr, 0, 0, width, 40);
    Rgb(cr, 96, 86, 74);
    for (int x = 0; x < width; x += 24) Box(cr, x, 0, 14, 10);
    Rgb(cr, 150, 60, 44);
    Box(cr, width / 2 - 40, 4, 80, 30);
    Rgb(cr, 60, 40, 30);
    Box(cr, width / 2 - 14, 14, 28, 26);
    int index = 0;
    for (const Plate& p : plates) {
        House(cr, p.x, p.y, index + index / 4);
        ++index;
    }
    cairo_destroy(cr);
    RgbaPicture picture = FromSurface(surface);
    cairo_surface_destroy(surface);
    return picture;
}

// Three frames side by side: a lacquered plate with its word in gold; brighter under the cursor,
// darker and a pixel lower when pressed. The corners are the colour key.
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
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
        cairo_select_font_face(cr, "WenQuanYi Zen Hei", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 16);
        cairo_text_extents_t e;
        cairo_text_extents(cr, label.c_str(), &e);
        Rgb(cr, 250, 220, 130);
        cairo_move_to(cr, x0 + (kPlateWidth - e.x_advance) / 2, 19 + (f == 2));
        cairo_show_text(cr, label.c_str());
    }
    cairo_destroy(cr);
    RgbaPicture picture = FromSurface(surface);
    cairo_surface_destroy(surface);
    return picture;
}

int PaintTown(const Args& args) {
    if (args.size() != 2) return Fail("usage: vtool paint-town SOURCE.txt OUT_DIR");
    std::vector<uint8_t> source;
    if (!ReadFile(args[0], &source)) return Fail("cannot read " + args[0]);
    const std::string text(source.begin(), source.end());
    const std::vector<Plate> plates = ReadPlates(text);
    if (plates.empty()) return Fail(args[0] + ": no plates");
    const std::string& out = args[1];
    bool ok = WritePngFile(out + "/town_background.png", Background(640, 380, plates));
    for (const Plate& p : plates) {
        if (p.label.empty()) return Fail(args[0] + ": no #label line for " + p.name);
        ok = ok && WritePngFile(out + "/town_" + p.name + ".png", PlateFrames(p.label));
    }
    ok = ok && WriteFile(out + "/town.txt", source);
    return ok ? 0 : Fail("cannot write the town pictures in " + out);
}

VTOOL_COMMAND(paint_town, "paint-town", "SOURCE.txt OUT_DIR",
              "paints the town scene's pictures and puts its map source next to them", PaintTown);

}  // namespace
}  // namespace velmora::vtool
