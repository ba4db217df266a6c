// The war maps and their mini-maps:
//
//   vtool paint-war NAME OUT_DIR     paints the battlefield NAME (map5, map6, map8 or map11) and
//                                    writes its map source OUT_DIR/NAME.txt with its pictures and
//                                    the mini-map OUT_DIR/NAME_minimap.png
//   vtool warmaps DIR OUT.glb        the mini-map library sgWarMap.GLB from those mini-maps
//
// Each battlefield is the ground of the era seen from above at a slant, like the strategic map:
// map5 an open plain, map6 a river with three fords, map8 hills and woods, map11 a mountain pass.
// The ground is described by fields (water, rock, wood, road, relief) computed from fixed noise;
// the same fields give the painting and the mesh of 32 x 32 pixel cells (water, cliffs and dense
// woods blocked), so what looks blocked is blocked. The player's side camps in the west (POS:U1 ..
// U5), the computer's in the east (POS:C1 .. C5), with wide open ground between them; the run-away
// points POS:URUN and POS:CRUN lie at the west and east edges. Trees, rocks, tents and banners are
// placed pictures (mode 5, their shadows darken the ground) so that the units pass behind and in
// front of them.
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cairo_picture.h"
#include "graphics/image_library.h"
#include "ground_shadow.h"
#include "gui/map_source.h"
#include "noise.h"
#include "platform/gbk.h"
#include "vtool.h"

namespace velmora::vtool {

// The size of every war map and of its mini-map picture (the map is 12 times larger).
inline constexpr int kWarMiniWidth = 176, kWarMiniHeight = 96, kWarMiniScale = 12;
inline constexpr int kWarWidth = kWarMiniWidth * kWarMiniScale;    // 2112
inline constexpr int kWarHeight = kWarMiniHeight * kWarMiniScale;  // 1152
inline constexpr int kWarCell = 32;
inline constexpr int kWarColumns = kWarWidth / kWarCell, kWarRows = kWarHeight / kWarCell;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The camps: the generals' columns and rows (cells), the same on every map.
constexpr int kWestColumn = 10, kEastColumn = kWarColumns - 11;
constexpr int kCampRows[5] = {17, 11, 23, 5, 29};

// What lies on the ground at a point, each 0..1.
struct Ground {
    double water = 0;   // deep water (blocked)
    double ford = 0;    // shallow crossing over water (passable)
    double rock = 0;    // cliffs and mountains (blocked)
    double wood = 0;    // dense wood (blocked)
    double road = 0;    // a beaten track
    double relief = 0;  // height for the light, 0..1
};

struct Rgbf {
    double r = 0, g = 0, b = 0;
};
Rgbf MixC(Rgbf a, Rgbf b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgbf Scale(Rgbf a, double k) {
    return {a.r * k, a.g * k, a.b * k};
}

double Smooth(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Distance in cells from the camps' open ground: 0 inside a camp, growing towards the middle.
double OutsideCamps(double cx) {
    return std::max(0.0, std::min(cx - (kWestColumn + 7.0), (kEastColumn - 7.0) - cx));
}

// --- the four battlefields, as ground at a point in cells (cx, cy).

Ground Plain(double cx, double cy) {
    Ground g;
    g.relief = Fbm(cx / 9, cy / 9, 4, 501) * 0.5;
    // A few copses and a pond out in the open, away from the camps.
    const double copse = Fbm(cx / 3.5, cy / 3.5, 3, 503);
    if (OutsideCamps(cx) > 1) g.wood = Smooth(0.70, 0.74, copse);
    const double pond = std::hypot((cx - 33) / 2.6, (cy - 32.5) / 1.6);
    g.water = Smooth(1.0, 0.85, pond + (Fbm(cx, cy, 2, 505) - 0.5) * 0.3);
    // The old road from camp to camp, and a track to the north.
    const double roadY = 17 + 2.5 * std::sin(cx / 7.0) + (Fbm(cx / 5, 0, 2, 507) - 0.5) * 2;
    g.road = std::max(Smooth(0.9, 0.4, std::abs(cy - roadY)),
                      Smooth(0.7, 0.3, std::abs(cx - 30 - 3 * std::sin(cy / 5.0))) * (cy < roadY));
    return g;
}

Ground River(double cx, double cy) {
    Ground g;
    g.relief = Fbm(cx / 8, cy / 8, 4, 601) * 0.45;
    const double centre = 33 + 3.2 * std::sin(cy / 6.0) + 1.5 * std::sin(cy / 2.7 + 1);
    const double half = 2.0 + 0.4 * std::sin(cy / 4.0);
    const double d = std::abs(cx - centre);
    const double water = Smooth(half + 0.3, half - 0.3, d);
    // The fords: bands across the river where it runs shallow over gravel.
    double ford = 0;
    for (double row : {6.0, 17.0, 29.0})
        ford = std::max(ford, Smooth(2.0, 1.2, std::abs(cy - row)));
    g.water = water * (1 - ford);
    g.ford = water * ford;
    // Tracks down to the fords.
    for (double row : {6.0, 17.0, 29.0}) {
        const double track = row + 1.2 * std::sin(cx / 4.0 + row);
        g.road = std::max(g.road, Smooth(0.75, 0.35, std::abs(cy - track)) * Smooth(12, 16, cx) *
                                      Smooth(54, 50, cx));
    }
    // Willows in clumps along the banks.
    const double bank = Smooth(half + 2.5, half + 0.6, d) * Smooth(half - 0.2, half + 0.6, d);
    if (ford < 0.1) g.wood = Smooth(0.55, 0.6, bank * Fbm(cx / 2, cy / 2, 2, 603) * 1.6);
    return g;
}

Ground Woods(double cx, double cy) {
    Ground g;
    // Rolling hills everywhere.
    g.relief = Fbm(cx / 6, cy / 6, 5, 801);
    // Dense woods in the middle band, cut by three clearings that wind from camp to camp.
    double clear = 10;
    for (double row : {6.0, 17.5, 29.0}) {
        const double line = row + 3 * std::sin(cx / 5.0 + row) + 1.5 * std::sin(cx / 2.3);
        clear = std::min(clear, std::abs(cy - line) / 2.6);
    }
    const double n = Fbm(cx / 4.5, cy / 4.5, 4, 803);
    const double band = Smooth(0, 2, OutsideCamps(cx));
    g.wood = Smooth(0.47, 0.52, n) * band * Smooth(0.8, 1.2, clear);
    // Small woods in the camps' back country.
    if (cx < kWestColumn - 4 || cx > kEastColumn + 4)
        g.wood = std::max(g.wood, Smooth(0.66, 0.7, n) * 1.0);
    g.road = Smooth(0.35, 0.15, clear) * band;
    // A rocky knoll or two among the hills.
    g.rock = Smooth(0.80, 0.84, g.relief) * band * Smooth(0.8, 1.2, clear);
    return g;
}

Ground Pass(double cx, double cy) {
    Ground g;
    // The pass: a valley that opens into the two camps and narrows between them.
    const double middle = 17.5 + 2.5 * std::sin(cx / 6.0);
    const double outside = OutsideCamps(cx);
    const double half = 22 - 12 * Smooth(0, 7, outside);  // 22 rows in the camps, 10 in the pass
    const double d = std::abs(cy - middle) - half + (Fbm(cx / 3, cy / 3, 3, 1101) - 0.5) * 3;
    g.rock = Smooth(-0.3, 0.3, d);
    g.relief = std::clamp(0.25 + d * 0.12, 0.0, 1.0) * 0.7 + Fbm(cx / 3, cy / 3, 4, 1103) * 0.3;
    // A stream down the valley floor, crossed by the road wherever it meets it.
    const double road = middle + 1.5 * std::sin(cx / 3.5);
    g.road = Smooth(0.7, 0.3, std::abs(cy - road));
    const double stream = middle - 3 + 1.2 * std::sin(cx / 2.5 + 2);
    if (outside > 0) g.ford = Smooth(0.45, 0.2, std::abs(cy - stream)) * (1 - g.rock);
    // Pines on the lower slopes.
    const double slope = Smooth(-1.8, -0.6, d) * Smooth(0.2, -0.2, d);
    g.wood = Smooth(0.5, 0.55, slope * Fbm(cx / 2, cy / 2, 2, 1105) * 1.8) * (outside > 2);
    return g;
}

struct Battlefield {
    const char* name;
    Ground (*ground)(double cx, double cy);
    int seed;
    Rgbf grass;  // the ground colour of the season
};

const Battlefield kBattlefields[] = {
    {"map5", Plain, 5, {156, 162, 92}},
    {"map6", River, 6, {138, 156, 90}},
    {"map8", Woods, 8, {128, 148, 82}},
    {"map11", Pass, 11, {158, 150, 104}},
};

// The ground sampled every other pixel, bilinear in between.
class GroundField {
  public:
    GroundField(const Battlefield& field) : w_(kWarWidth / 2 + 2), h_(kWarHeight / 2 + 2) {
        samples_.resize(static_cast<size_t>(w_) * h_);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                samples_[static_cast<size_t>(y) * w_ + x] =
                    field.ground(x * 2.0 / kWarCell, y * 2.0 / kWarCell);
    }
    Ground At(double px, double py) const {
        const double fx = std::clamp(px / 2, 0.0, w_ - 1.001),
                     fy = std::clamp(py / 2, 0.0, h_ - 1.001);
        const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
        const double tx = fx - ix, ty = fy - iy;
        auto s = [&](int x, int y) -> const Ground& {
            return samples_[static_cast<size_t>(y) * w_ + x];
        };
        auto lerp = [&](double Ground::*m) {
            const double a = s(ix, iy).*m + (s(ix + 1, iy).*m - s(ix, iy).*m) * tx;
            const double b = s(ix, iy + 1).*m + (s(ix + 1, iy + 1).*m - s(ix, iy + 1).*m) * tx;
            return a + (b - a) * ty;
        };
        Ground g;
        g.water = lerp(&Ground::water);
        g.ford = lerp(&Ground::ford);
        g.rock = lerp(&Ground::rock);
        g.wood = lerp(&Ground::wood);
        g.road = lerp(&Ground::road);
        g.relief = lerp(&Ground::relief);
        return g;
    }
    bool Blocked(double px, double py) const {
        const Ground g = At(px, py);
        return g.water > 0.5 || g.rock > 0.5 || g.wood > 0.5;
    }

  private:
    int w_, h_;
    std::vector<Ground> samples_;
};

// The mesh: a cell is passable when at most a quarter of it is blocked ground. The last row is
// left blocked (the battle does not walk on it).
std::vector<uint8_t> Mesh(const GroundField& field) {
    std::vector<uint8_t> mesh(static_cast<size_t>(kWarColumns) * kWarRows, 0);
    for (int cy = 0; cy + 1 < kWarRows; ++cy)
        for (int cx = 0; cx < kWarColumns; ++cx) {
            int blocked = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    blocked +=
                        field.Blocked(cx * kWarCell + 4 + sx * 8, cy * kWarCell + 4 + sy * 8);
            mesh[static_cast<size_t>(cy) * kWarColumns + cx] = blocked <= 4;
        }
    return mesh;
}

// --- the painting

void SetRgb(cairo_t* cr, Rgbf c, double alpha = 1) {
    cairo_set_source_rgba(cr, c.r / 255, c.g / 255, c.b / 255, alpha);
}

constexpr Rgbf kInkC{28, 20, 16};

// A tree seen from above at a slant: its shadow to the lower right, a trunk, a canopy of a few
// round clumps lit from the top left.
void PaintTree(cairo_t* cr, double x, double y, double size, bool pine, Rgbf leaf, bool shadow) {
    if (shadow) {
        cairo_save(cr);
        cairo_translate(cr, x + size * 0.5, y);
        cairo_scale(cr, size * 0.9, size * 0.35);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        cairo_set_source_rgba(cr, 0.16, 0.14, 0.08, 0.35);
        cairo_fill(cr);
    }
    SetRgb(cr, {96, 66, 40});
    cairo_rectangle(cr, x - size * 0.08, y - size * 0.8, size * 0.16, size * 0.8);
    cairo_fill(cr);
    if (pine) {
        for (int k = 0; k < 3; ++k) {
            const double base = y - size * (0.35 + k * 0.45), w = size * (0.75 - k * 0.18);
            cairo_move_to(cr, x - w, base);
            cairo_line_to(cr, x, base - size * 0.75);
            cairo_line_to(cr, x + w, base);
            cairo_close_path(cr);
            SetRgb(cr, Scale(leaf, 0.8 + k * 0.08));
            cairo_fill_preserve(cr);
            SetRgb(cr, kInkC, 0.6);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            cairo_move_to(cr, x - w * 0.85, base - 1);
            cairo_line_to(cr, x, base - size * 0.7);
            cairo_line_to(cr, x - w * 0.1, base - 1);
            cairo_close_path(cr);
            SetRgb(cr, MixC(leaf, {220, 230, 150}, 0.25));
            cairo_fill(cr);
        }
        return;
    }
    const double cx[4] = {-0.35, 0.35, 0.0, -0.05}, cy[4] = {-0.95, -0.95, -1.35, -1.05};
    for (int k = 0; k < 4; ++k) {
        cairo_arc(cr, x + cx[k] * size, y + cy[k] * size, size * 0.52, 0, 2 * kPi);
        SetRgb(cr, Scale(leaf, 0.82 + k * 0.05));
        cairo_fill_preserve(cr);
        SetRgb(cr, kInkC, 0.55);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    for (int k = 0; k < 3; ++k) {
        cairo_arc(cr, x + cx[k] * size - size * 0.15, y + cy[k] * size - size * 0.18, size * 0.22,
                  0, 2 * kPi);
        SetRgb(cr, MixC(leaf, {230, 236, 160}, 0.3), 0.8);
        cairo_fill(cr);
    }
}

// A mountain peak: a lit western face and a shaded eastern face, ink lines down the slopes.
void PaintPeak(cairo_t* cr, double x, double y, double h, double w, Rgbf rock) {
    cairo_move_to(cr, x - w, y);
    cairo_line_to(cr, x - w * 0.1, y - h);
    cairo_line_to(cr, x + w * 0.05, y - h * 0.95);
    cairo_line_to(cr, x + w, y);
    cairo_close_path(cr);
    SetRgb(cr, Scale(rock, 0.72));
    cairo_fill(cr);
    cairo_move_to(cr, x - w, y);
    cairo_line_to(cr, x - w * 0.1, y - h);
    cairo_line_to(cr, x + w * 0.15, y);
    cairo_close_path(cr);
    SetRgb(cr, MixC(rock, {250, 236, 200}, 0.35));
    cairo_fill(cr);
    SetRgb(cr, kInkC, 0.7);
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, x - w, y);
    cairo_line_to(cr, x - w * 0.1, y - h);
    cairo_line_to(cr, x + w * 0.05, y - h * 0.95);
    cairo_line_to(cr, x + w, y);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 0.8);
    for (int k = 1; k <= 3; ++k) {
        cairo_move_to(cr, x - w * 0.05, y - h * (1 - k * 0.22));
        cairo_line_to(cr, x + w * (0.15 + k * 0.18), y - 1);
    }
    cairo_stroke(cr);
}

RgbaPicture PaintGround(const Battlefield& bf, const GroundField& field) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWarWidth, kWarHeight);
    uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const Rgbf water{64, 104, 132}, waterLight{120, 160, 176}, gravel{176, 168, 140};
    const Rgbf road{188, 164, 116}, rock{150, 128, 100}, wood{64, 98, 52}, bare{170, 150, 104};
    cairo_surface_flush(surface);
    for (int y = 0; y < kWarHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < kWarWidth; ++x) {
            const Ground g = field.At(x, y);
            // Light from the top left on the relief.
            const Ground up = field.At(x - 3, y - 3);
            const double lit = std::clamp((g.relief - up.relief) * -9.0, -0.25, 0.25) +
                               std::clamp((g.rock - up.rock) * -0.9, -0.3, 0.3);
            const double grain = Fbm(x / 7.0, y / 7.0, 2, bf.seed * 7) - 0.5;
            const double patch = Fbm(x / 90.0, y / 90.0, 3, bf.seed * 7 + 1);
            Rgbf c = MixC(bf.grass, bare, patch * 0.6 - 0.1);
            c = MixC(c, Scale(bf.grass, 0.8), Smooth(0.55, 0.8, Fbm(x / 40.0, y / 40.0, 3, 9)));
            // Trampled earth round the camps.
            const double cx = x / static_cast<double>(kWarCell);
            const double camp = std::max(Smooth(4, 0, std::abs(cx - kWestColumn + 2)),
                                         Smooth(4, 0, std::abs(cx - kEastColumn - 2)));
            c = MixC(c, bare, camp * 0.35);
            c = MixC(c, road, g.road * (0.75 + grain));
            c = MixC(c, MixC(rock, {120, 104, 86}, grain + 0.5), g.rock);
            c = MixC(c, Scale(wood, 0.9 + grain), Smooth(0.3, 0.7, g.wood));
            const double wave = Fbm(x / 26.0, y / 6.0, 3, 13);
            c = MixC(c, MixC(water, waterLight, Smooth(0.55, 0.75, wave)),
                     Smooth(0.35, 0.6, g.water));
            c = MixC(c, MixC(gravel, waterLight, wave * 0.8), Smooth(0.3, 0.6, g.ford));
            c = Scale(c, 1 + lit + grain * 0.08);
            // A dark bank line where water meets land.
            const double wet = g.water + g.ford;
            const double bank = Smooth(0.25, 0.45, wet) * Smooth(0.75, 0.55, wet);
            c = MixC(c, {70, 62, 44}, bank * 0.6);
            auto ch = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0)); };
            row[x] = 0xFF000000u | ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b);
        }
    }
    cairo_surface_mark_dirty(surface);
    cairo_t* cr = cairo_create(surface);
    // Canopies over the woods and peaks over the rock, one candidate per 14-pixel cell, moved
    // about so that they do not stand in rows; drawn top to bottom so that nearer ones overlap.
    for (int gy = 0; gy < kWarHeight / 14 + 2; ++gy) {
        for (int gx = 0; gx < kWarWidth / 14 + 1; ++gx) {
            const double x = gx * 14 + Lattice(gx, gy, bf.seed * 11) * 12;
            const double y = gy * 14 + Lattice(gx, gy, bf.seed * 11 + 1) * 12;
            const Ground g = field.At(x, y);
            if (g.wood > 0.6 && Lattice(gx, gy, bf.seed * 11 + 2) < 0.75) {
                const bool pine = bf.seed == 11 || Lattice(gx, gy, 3) < 0.2;
                const double size = 9 + 5 * Lattice(gx, gy, bf.seed * 11 + 4);
                PaintTree(cr, x, y + size, size, pine,
                          MixC({52, 92, 44}, {96, 124, 56}, Lattice(gx, gy, 5)), true);
            } else if (g.rock > 0.75 && gx % 2 == gy % 2 &&
                       Lattice(gx, gy, bf.seed * 11 + 6) < 0.8) {
                const double h = 16 + 22 * g.relief * (0.6 + 0.6 * Lattice(gx, gy, 7));
                PaintPeak(cr, x, y + h * 0.4, h, h * (0.9 + 0.4 * Lattice(gx, gy, 8)),
                          MixC(rock, {176, 150, 116}, Lattice(gx, gy, 9)));
            }
        }
    }
    cairo_destroy(cr);
    RgbaPicture picture = SurfaceToRgba(surface, true);
    cairo_surface_destroy(surface);
    return picture;
}

// --- the placed pictures

struct Scenery {
    const char* name;
    int width, height, frames, hotX, hotY;
    std::function<void(cairo_t*, int frame)> paint;
};

// A war banner on a pole, blowing east, its cloth red with a gold border.
void PaintBanner(cairo_t* cr, int frame) {
    GroundShadow(cr, 14, 58, 9, 3);
    SetRgb(cr, {96, 66, 40});
    cairo_rectangle(cr, 5, 4, 2.5, 54);
    cairo_fill(cr);
    cairo_arc(cr, 6.2, 4, 2.2, 0, 2 * kPi);
    SetRgb(cr, {214, 172, 72});
    cairo_fill(cr);
    const double t = frame / 4.0 * 2 * kPi;
    cairo_move_to(cr, 7.5, 7);
    for (int u = 0; u <= 20; ++u)
        cairo_line_to(cr, 7.5 + u, 7 + 1.8 * std::sin(u / 5.0 - t) * u / 20);
    for (int u = 20; u >= 0; --u)
        cairo_line_to(cr, 7.5 + u, 30 - u * 0.15 + 1.8 * std::sin(u / 5.0 - t) * u / 20);
    cairo_close_path(cr);
    SetRgb(cr, {178, 40, 30});
    cairo_fill_preserve(cr);
    SetRgb(cr, {214, 172, 72});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 13);
    SetRgb(cr, {250, 224, 130});
    cairo_move_to(cr, 11, 24 + 1.2 * std::sin(0.8 - t));
    cairo_show_text(cr, "战");
}

// A soldiers' tent: a ridge tent of pale canvas with its door open towards the viewer.
void PaintTent(cairo_t* cr, int) {
    GroundShadow(cr, 34, 38, 30, 6);
    cairo_move_to(cr, 4, 38);
    cairo_line_to(cr, 16, 10);
    cairo_line_to(cr, 52, 10);
    cairo_line_to(cr, 64, 38);
    cairo_close_path(cr);
    SetRgb(cr, {214, 200, 168});
    cairo_fill_preserve(cr);
    SetRgb(cr, kInkC);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_move_to(cr, 34, 10);
    cairo_line_to(cr, 52, 10);
    cairo_line_to(cr, 64, 38);
    cairo_line_to(cr, 44, 38);
    cairo_close_path(cr);
    SetRgb(cr, {170, 154, 124});
    cairo_fill(cr);
    cairo_move_to(cr, 20, 38);
    cairo_line_to(cr, 27, 20);
    cairo_line_to(cr, 34, 38);
    cairo_close_path(cr);
    SetRgb(cr, {60, 44, 30});
    cairo_fill(cr);
    SetRgb(cr, {178, 40, 30});
    cairo_rectangle(cr, 15, 8, 38, 3);
    cairo_fill(cr);
}

void PaintRock(cairo_t* cr, int) {
    GroundShadow(cr, 18, 22, 15, 4);
    cairo_move_to(cr, 4, 22);
    cairo_curve_to(cr, 2, 12, 10, 4, 18, 5);
    cairo_curve_to(cr, 26, 4, 32, 12, 31, 22);
    cairo_close_path(cr);
    SetRgb(cr, {132, 120, 104});
    cairo_fill_preserve(cr);
    SetRgb(cr, kInkC);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_move_to(cr, 7, 16);
    cairo_curve_to(cr, 7, 10, 12, 7, 18, 7);
    cairo_curve_to(cr, 14, 10, 12, 14, 11, 20);
    cairo_close_path(cr);
    SetRgb(cr, {196, 184, 160});
    cairo_fill(cr);
}

const std::vector<Scenery>& SceneryPictures() {
    static const std::vector<Scenery> pictures = {
        {"tree", 40, 50, 1, 20, 46,
         [](cairo_t* cr, int) {
             GroundShadow(cr, 26, 46, 16, 4);
             PaintTree(cr, 20, 46, 15, false, {70, 110, 52}, false);
         }},
        {"pine", 36, 58, 1, 18, 54,
         [](cairo_t* cr, int) {
             GroundShadow(cr, 22, 54, 13, 4);
             PaintTree(cr, 18, 54, 14, true, {48, 90, 56}, false);
         }},
        {"rock", 36, 26, 1, 18, 22, PaintRock},
        {"banner", 32, 62, 4, 6, 58, PaintBanner},
        {"tent", 68, 44, 1, 34, 38, PaintTent},
    };
    return pictures;
}

RgbaPicture PaintScenery(const Scenery& s) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s.width * s.frames, s.height);
    cairo_t* cr = cairo_create(surface);
    for (int f = 0; f < s.frames; ++f) {
        cairo_save(cr);
        cairo_rectangle(cr, f * s.width, 0, s.width, s.height);
        cairo_clip(cr);
        cairo_translate(cr, f * s.width, 0);
        s.paint(cr, f);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    RgbaPicture p = SurfaceToRgba(surface, false);
    cairo_surface_destroy(surface);
    return p;
}

struct Placed {
    std::string image;
    int x, y;
};

// Where the placed pictures stand: tents and banners behind each camp, trees along the edges of
// the woods, rocks by the cliffs and a few lone ones out in the open. Lone trees and rocks block
// their cell.
std::vector<Placed> PlaceScenery(const Battlefield& bf, const GroundField& field,
                                 std::vector<uint8_t>* mesh) {
    std::vector<Placed> placed;
    for (int side = 0; side < 2; ++side) {
        const int column = side == 0 ? kWestColumn - 6 : kEastColumn + 6;
        for (int k = 0; k < 4; ++k) {
            const int row = 4 + k * 8 + (side + k) % 2 * 2;
            const int x = column * kWarCell + 16, y = row * kWarCell + 24;
            if (field.Blocked(x, y)) continue;
            placed.push_back({"tent", x, y});
        }
        for (int row : {8, 14, 20, 26}) {
            const int x = (side == 0 ? kWestColumn - 3 : kEastColumn + 3) * kWarCell + 16;
            if (!field.Blocked(x, row * kWarCell + 28))
                placed.push_back({"banner", x, row * kWarCell + 28});
        }
    }
    const bool pines = bf.seed == 11;
    for (int cy = 1; cy + 2 < kWarRows; ++cy) {
        for (int cx = 1; cx + 1 < kWarColumns; ++cx) {
            const double r = Lattice(cx, cy, bf.seed * 31);
            const int x =
                cx * kWarCell + 8 + static_cast<int>(Lattice(cx, cy, bf.seed * 31 + 1) * 16);
            const int y =
                cy * kWarCell + 8 + static_cast<int>(Lattice(cx, cy, bf.seed * 31 + 2) * 16);
            const bool open = (*mesh)[static_cast<size_t>(cy) * kWarColumns + cx] != 0;
            const Ground g = field.At(x, y);
            const bool edgeOfWood = !open && g.wood > 0.5 && !field.Blocked(x, y + kWarCell);
            if (edgeOfWood && r < 0.5) {
                placed.push_back({pines || r < 0.1 ? "pine" : "tree", x, y});
            } else if (!open && g.rock > 0.5 && !field.Blocked(x, y + kWarCell) && r < 0.15) {
                placed.push_back({"rock", x, y});
            } else if (open && OutsideCamps(cx) > 3 && g.road < 0.2 && g.ford < 0.2 && r < 0.012) {
                placed.push_back({r < 0.005 ? "rock" : (pines ? "pine" : "tree"), x, y});
                (*mesh)[static_cast<size_t>(cy) * kWarColumns + cx] = 0;
            }
        }
    }
    std::sort(placed.begin(), placed.end(),
              [](const Placed& a, const Placed& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return placed;
}

// The open cell nearest to a cell (itself when open).
void NearestOpen(const std::vector<uint8_t>& mesh, int* cx, int* cy) {
    for (int r = 0; r < 20; ++r)
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const int x = *cx + dx, y = *cy + dy;
                if (std::max(std::abs(dx), std::abs(dy)) != r || x < 0 || y < 0 ||
                    x >= kWarColumns || y + 1 >= kWarRows)
                    continue;
                if (mesh[static_cast<size_t>(y) * kWarColumns + x]) {
                    *cx = x;
                    *cy = y;
                    return;
                }
            }
}

// The mini-map: the painting scaled down by averaging, with the placed pictures as dots.
RgbaPicture MiniMap(const RgbaPicture& ground) {
    RgbaPicture mini;
    mini.width = kWarMiniWidth;
    mini.height = kWarMiniHeight;
    mini.rgba.assign(static_cast<size_t>(mini.width) * mini.height * 4, 255);
    for (int y = 0; y < mini.height; ++y)
        for (int x = 0; x < mini.width; ++x) {
            int sum[3] = {0, 0, 0};
            for (int sy = 0; sy < kWarMiniScale; ++sy)
                for (int sx = 0; sx < kWarMiniScale; ++sx) {
                    const uint8_t* p = ground.At(x * kWarMiniScale + sx, y * kWarMiniScale + sy);
                    for (int c = 0; c < 3; ++c) sum[c] += p[c];
                }
            uint8_t* q = mini.rgba.data() + (static_cast<size_t>(y) * mini.width + x) * 4;
            for (int c = 0; c < 3; ++c) {
                // A little more contrast than the plain average, so that rivers and woods read.
                const double v = sum[c] / double(kWarMiniScale * kWarMiniScale);
                q[c] = static_cast<uint8_t>(std::clamp((v - 128) * 1.15 + 128, 0.0, 255.0));
            }
        }
    return mini;
}

int PaintWar(const Args& args) {
    if (args.size() != 2) return Fail("usage: vtool paint-war map5|map6|map8|map11 OUT_DIR");
    const Battlefield* bf = nullptr;
    for (const Battlefield& b : kBattlefields)
        if (args[0] == b.name) bf = &b;
    if (!bf) return Fail("no battlefield called " + args[0]);
    const std::string name = bf->name, dir = args[1];
    const GroundField field(*bf);
    std::vector<uint8_t> mesh = Mesh(field);
    const std::vector<Placed> placed = PlaceScenery(*bf, field, &mesh);
    const RgbaPicture ground = PaintGround(*bf, field);
    bool ok = WritePngFile(dir + "/" + name + "_background.png", ground) &&
              WritePngFile(dir + "/" + name + "_minimap.png", MiniMap(ground));

    std::ostringstream src;
    src << "# " << name << ": a war map painted by `vtool paint-war " << name << "`.\n"
        << "map " << kWarWidth << " " << kWarHeight << "\nstorage lzw\nfill 120 130 80\n"
        << "explanation UserForword=0,CpuForword=180\n"
        << "background " << name << "_background.png\n";
    for (const Scenery& s : SceneryPictures()) {
        ok = ok && WritePngFile(dir + "/" + name + "_" + s.name + ".png", PaintScenery(s));
        src << "image " << s.name << " " << name << "_" << s.name << ".png frames=" << s.frames
            << " hot=" << s.hotX << "," << s.hotY << " key=255,0,255\n";
    }
    for (const Placed& p : placed) {
        src << "anim " << p.image << " " << p.x << " " << p.y << " mode=5";
        if (p.image == "banner") src << " animated=1 ticks=4 frame=" << (p.x / 7 + p.y) % 4;
        src << "\n";
    }
    // The generals' start points in the middle of open cells, and the run-away points at the
    // edges on the camps' middle row.
    auto position = [&](const std::string& what, int cx, int cy) {
        NearestOpen(mesh, &cx, &cy);
        src << "pos " << what << " " << cx * kWarCell + kWarCell / 2 << " "
            << cy * kWarCell + kWarCell / 2 << "\n";
    };
    for (int i = 0; i < 5; ++i) {
        position("U" + std::to_string(i + 1), kWestColumn, kCampRows[i]);
        position("C" + std::to_string(i + 1), kEastColumn, kCampRows[i]);
    }
    position("URUN", 1, kCampRows[0]);
    position("CRUN", kWarColumns - 2, kCampRows[0]);
    src << "mesh " << kWarCell << " " << kWarCell << " " << kWarColumns << " " << kWarRows
        << " grid\n";
    for (int cy = 0; cy < kWarRows; ++cy) {
        for (int cx = 0; cx < kWarColumns; ++cx)
            src << (mesh[static_cast<size_t>(cy) * kWarColumns + cx] ? '.' : '#');
        src << "\n";
    }
    const std::string text = src.str();
    ok = ok && WriteFile(dir + "/" + name + ".txt", std::vector<uint8_t>(text.begin(), text.end()));
    return ok ? 0 : Fail("cannot write the pictures of " + name + " in " + dir);
}

VTOOL_COMMAND(paint_war, "paint-war", "map5|map6|map8|map11 OUT_DIR",
              "paints a war map and writes its map source and mini-map next to it", PaintWar);

// sgWarMap.GLB: index 0 the fallback (the open plain), then IDG_<NAME>.MAP of every war map.
int WarMaps(const Args& args) {
    if (args.size() != 2) return Fail("usage: vtool warmaps DIR OUT.glb");
    std::vector<graphics::GlbImage> images;
    auto add = [&](const std::string& file, const std::string& imageName) {
        graphics::GlbImage image;
        std::string error;
        if (!ReadPng(args[0] + "/" + file, 0x7C1F, &image.pixels, &image.width, &image.height,
                     &error)) {
            std::cerr << "vtool: " << error << "\n";
            return false;
        }
        image.name = imageName;
        image.colourKey = 0x7C1F;
        images.push_back(std::move(image));
        return true;
    };
    if (!add("map5_minimap.png", "IDG_WARMAP")) return 1;
    for (const Battlefield& b : kBattlefields) {
        std::string upper = b.name;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (!add(std::string(b.name) + "_minimap.png", "IDG_" + upper + ".MAP")) return 1;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!graphics::WriteGlb(images, &bytes, &error)) return Fail(error);
    if (!WriteFile(args[1], bytes)) return Fail("cannot write " + args[1]);
    return 0;
}

VTOOL_COMMAND(warmaps, "warmaps", "DIR OUT.glb",
              "builds the war maps' mini-map library sgWarMap.GLB from DIR/NAME_minimap.png",
              WarMaps);

}  // namespace
}  // namespace velmora::vtool
