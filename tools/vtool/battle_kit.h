// The battle's drawing kit: the figure model (parts in a figure's own frame, turned, projected
// and drawn far to near), the keyed frames it renders into, and the lacquer-and-gold painting of
// the battle's panels. battle_art.cpp draws the battle's units and panels with it and war_art.cpp
// the war council and the duel, so both keep one hand.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/image_library.h"
#include "picture_words.h"

namespace velmora::vtool::kit {

using graphics::GlbImage;
using graphics::Pixel;

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr Pixel kKey555 = 0x7C1F;
inline constexpr Pixel kShadow555 = (16 << 10) | 16;  // (128, 0, 128)

struct Colour {
    double r = 0, g = 0, b = 0;
};

// The uniform: the flag key's blue at a brightness 0..1 (red and green stay below 64).
inline Colour Cloth(double light) {
    const double l = std::clamp(light, 0.3, 1.0);
    return {20 * l, 28 * l, 250 * l};
}
inline constexpr Colour kSkin{232, 190, 146};
inline constexpr Colour kSteel{196, 200, 210};
inline constexpr Colour kDarkSteel{130, 134, 146};
inline constexpr Colour kWood{150, 104, 60};
inline constexpr Colour kDarkWood{108, 74, 44};
inline constexpr Colour kLeather{132, 92, 56};
inline constexpr Colour kTrousers{104, 86, 68};
inline constexpr Colour kBoots{84, 70, 60};
inline constexpr Colour kRed{196, 44, 32};
inline constexpr Colour kGold{214, 172, 72};
inline constexpr Colour kHorse{150, 100, 62};
inline constexpr Colour kHorseDark{110, 72, 46};
inline constexpr Colour kBlood{150, 20, 16};
inline constexpr Colour kOutline{76, 66, 56};  // red and green above the key's tolerance

struct V3 {
    double a = 0, b = 0, z = 0;  // forward, right, up (the figure's frame)
};
inline V3 operator+(V3 p, V3 q) {
    return {p.a + q.a, p.b + q.b, p.z + q.z};
}
inline V3 operator*(V3 p, double k) {
    return {p.a * k, p.b * k, p.z * k};
}

// --- a figure: parts in the figure's frame, drawn far to near.

struct Part {
    enum Kind { kLimb, kBall, kDisc, kPoly } kind = kLimb;
    std::vector<V3> points;  // limb: two ends; ball: centre; disc: centre, axis 1, axis 2; poly
    double width = 1;        // limb width, ball radius, disc radius
    Colour colour;
    bool lit = true;  // shaded by its facing (discs and polygons)
    double depthBias = 0;
};

struct Figure {
    std::vector<Part> parts;
    void Limb(V3 p, V3 q, double w, Colour c, double bias = 0) {
        parts.push_back({Part::kLimb, {p, q}, w, c, true, bias});
    }
    void Ball(V3 p, double r, Colour c, double bias = 0) {
        parts.push_back({Part::kBall, {p}, r, c, true, bias});
    }
    // A flat disc of radius r in the plane of the two unit axes.
    void Disc(V3 centre, V3 u, V3 v, double r, Colour c, double bias = 0) {
        parts.push_back({Part::kDisc, {centre, u, v}, r, c, true, bias});
    }
    void Poly(std::vector<V3> pts, Colour c, double bias = 0) {
        parts.push_back({Part::kPoly, std::move(pts), 0, c, true, bias});
    }
};

// How a figure is seen: turned to its facing, a fall (tipping backwards or to its right about the
// feet), then projected.
struct View {
    double facing = 0;                  // degrees, 0 east, anticlockwise
    double fallBack = 0, fallSide = 0;  // radians
    double sink = 0;                    // pixels the whole figure sinks (a wreck settling)
    double x0 = 0, y0 = 0;              // the feet in the picture

    V3 Fall(V3 p) const {
        // Backwards: the head goes towards -forward.
        double a = p.a * std::cos(fallBack) - p.z * std::sin(fallBack);
        double z = p.a * std::sin(fallBack) + p.z * std::cos(fallBack);
        // Sideways: the head goes towards +right.
        double b = p.b * std::cos(fallSide) + z * std::sin(fallSide);
        z = -p.b * std::sin(fallSide) + z * std::cos(fallSide);
        return {a, b, z - sink};
    }
    // World: X east, Y north.
    void World(V3 p, double* X, double* Y, double* Z) const {
        p = Fall(p);
        const double t = facing * kPi / 180;
        const double fx = std::cos(t), fy = std::sin(t);
        const double rx = std::sin(t), ry = -std::cos(t);
        *X = p.a * fx + p.b * rx;
        *Y = p.a * fy + p.b * ry;
        *Z = p.z;
    }
    void Screen(V3 p, double* sx, double* sy, double* depth = nullptr) const {
        double X, Y, Z;
        World(p, &X, &Y, &Z);
        *sx = x0 + X;
        *sy = y0 - Y * 0.5 - Z * 0.92;
        if (depth) *depth = Y - Z * 0.02;
    }
};

inline void Fill(cairo_t* cr, Colour c) {
    cairo_set_source_rgb(cr, c.r / 255, c.g / 255, c.b / 255);
}

inline Colour Lit(Colour c, double k) {
    auto ch = [](double v) { return std::clamp(v, 0.0, 255.0); };
    return {ch(c.r * k), ch(c.g * k), ch(c.b * k)};
}

// Is the colour the uniform's blue? Then its light is changed along the blue only.
inline bool IsCloth(Colour c) {
    return c.r <= 64 && c.g <= 64 && c.b > 80;
}

inline Colour Shade(Colour c, double k) {
    if (IsCloth(c)) return Cloth(c.b / 250 * k);
    return Lit(c, k);
}

inline void DrawFigure(cairo_t* cr, const Figure& figure, const View& view) {
    struct Item {
        double depth;
        const Part* part;
    };
    std::vector<Item> items;
    for (const Part& p : figure.parts) {
        double depth = 0;
        int n = 0;
        const size_t count = p.kind == Part::kDisc ? 1 : p.points.size();
        for (size_t i = 0; i < count; ++i) {
            double sx, sy, d;
            view.Screen(p.points[i], &sx, &sy, &d);
            depth += d;
            ++n;
        }
        items.push_back({depth / std::max(n, 1) + p.depthBias, &p});
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.depth > b.depth; });
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const Item& item : items) {
        const Part& p = *item.part;
        double x1, y1, x2, y2;
        switch (p.kind) {
            case Part::kLimb: {
                view.Screen(p.points[0], &x1, &y1);
                view.Screen(p.points[1], &x2, &y2);
                cairo_set_line_width(cr, p.width);
                Fill(cr, p.colour);
                cairo_move_to(cr, x1, y1);
                cairo_line_to(cr, x2 + 0.01, y2);
                cairo_stroke(cr);
                // A lit stripe along the upper left.
                if (p.width >= 2.5) {
                    cairo_set_line_width(cr, p.width * 0.35);
                    Fill(cr, Shade(p.colour, 1.25));
                    cairo_move_to(cr, x1 - p.width * 0.2, y1 - p.width * 0.2);
                    cairo_line_to(cr, x2 - p.width * 0.2 + 0.01, y2 - p.width * 0.2);
                    cairo_stroke(cr);
                }
                break;
            }
            case Part::kBall: {
                view.Screen(p.points[0], &x1, &y1);
                cairo_arc(cr, x1, y1, p.width, 0, 2 * kPi);
                Fill(cr, p.colour);
                cairo_fill(cr);
                cairo_arc(cr, x1 - p.width * 0.3, y1 - p.width * 0.3, p.width * 0.45, 0, 2 * kPi);
                Fill(cr, Shade(p.colour, 1.2));
                cairo_fill(cr);
                break;
            }
            case Part::kDisc: {
                // Shaded by how much the disc faces the viewer and the light (south-west, up).
                const V3 c = p.points[0], u = p.points[1], v = p.points[2];
                double ox, oy, oz, ux, uy, uz, vx, vy, vz;
                view.World(c, &ox, &oy, &oz);
                view.World(c + u, &ux, &uy, &uz);
                view.World(c + v, &vx, &vy, &vz);
                ux -= ox, uy -= oy, uz -= oz, vx -= ox, vy -= oy, vz -= oz;
                const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
                const double light = std::abs(-0.4 * nx - 0.5 * ny + 0.75 * nz);
                for (int k = 0; k <= 20; ++k) {
                    const double t = k * 2 * kPi / 20;
                    view.Screen(c + u * (std::cos(t) * p.width) + v * (std::sin(t) * p.width), &x1,
                                &y1);
                    if (k == 0)
                        cairo_move_to(cr, x1, y1);
                    else
                        cairo_line_to(cr, x1, y1);
                }
                cairo_close_path(cr);
                Fill(cr, p.lit ? Shade(p.colour, 0.75 + 0.4 * light) : p.colour);
                cairo_fill(cr);
                break;
            }
            case Part::kPoly: {
                for (size_t i = 0; i < p.points.size(); ++i) {
                    view.Screen(p.points[i], &x1, &y1);
                    if (i == 0)
                        cairo_move_to(cr, x1, y1);
                    else
                        cairo_line_to(cr, x1, y1);
                }
                cairo_close_path(cr);
                Fill(cr, p.colour);
                cairo_fill(cr);
                break;
            }
        }
    }
}

struct Frame {
    int w = 0, h = 0;
    std::vector<Pixel> px;
};

// Renders with Cairo and turns the picture into a keyed frame: covered pixels keep their colour
// (never the key or the shadow by accident), a 1-pixel outline goes round the figure, and the
// shadow ellipse fills what is left under the feet.
inline Frame Render(int w, int h, double shadowRx, double shadowRy, double shadowX, double shadowY,
                    const std::function<void(cairo_t*)>& paint) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    Frame f{w, h, std::vector<Pixel>(static_cast<size_t>(w) * h, kKey555)};
    std::vector<uint8_t> solid(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
            const int a = static_cast<int>(c >> 24);
            if (a < 110) continue;
            auto ch = [&](int v) { return std::min(255, v * 255 / a) >> 3; };
            Pixel p = static_cast<Pixel>(ch((c >> 16) & 255) << 10 | ch((c >> 8) & 255) << 5 |
                                         ch(c & 255));
            if (p == kKey555 || p == kShadow555) p ^= 0x0400;
            if (p == 0) p = 0x0421;
            f.px[static_cast<size_t>(y) * w + x] = p;
            solid[static_cast<size_t>(y) * w + x] = 1;
        }
    cairo_surface_destroy(surface);
    const Pixel outline = static_cast<Pixel>((static_cast<int>(kOutline.r) >> 3) << 10 |
                                             (static_cast<int>(kOutline.g) >> 3) << 5 |
                                             (static_cast<int>(kOutline.b) >> 3));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (solid[static_cast<size_t>(y) * w + x]) continue;
            bool near = false;
            for (auto [dx, dy] :
                 {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < w && ny < h &&
                    solid[static_cast<size_t>(ny) * w + nx])
                    near = true;
            }
            Pixel& p = f.px[static_cast<size_t>(y) * w + x];
            if (near) {
                p = outline;
            } else if (shadowRx > 0) {
                const double dx = (x + 0.5 - shadowX) / shadowRx,
                             dy = (y + 0.5 - shadowY) / shadowRy;
                if (dx * dx + dy * dy <= 1) p = kShadow555;
            }
        }
    return f;
}

inline GlbImage Image(const std::string& name, const std::vector<Frame>& frames, int hotX,
                      int hotY) {
    GlbImage image;
    image.name = name;
    image.width = frames.front().w;
    image.height = frames.front().h;
    image.framesFirst = static_cast<int>(frames.size());
    image.hotX = hotX;
    image.hotY = hotY;
    image.colourKey = kKey555;
    for (const Frame& f : frames) image.pixels.insert(image.pixels.end(), f.px.begin(), f.px.end());
    return image;
}

// --- the battle screen's panels, marks and icons, in the look of the interface pictures:
// dark lacquered wood, red lacquer bands with a gold line, gold rims and lettering, parchment
// wells for the writing.

inline constexpr Colour kWoodMid{78, 44, 30}, kWoodDark{46, 26, 18}, kLacquer{158, 30, 24},
    kLacquerDark{92, 14, 12}, kGoldLight{250, 224, 130}, kGoldDark{140, 100, 36},
    kParchment{239, 217, 192}, kParchmentDark{206, 176, 140};

inline void SetC(cairo_t* cr, Colour c, double a = 1) {
    cairo_set_source_rgba(cr, c.r / 255, c.g / 255, c.b / 255, a);
}

// Dark wood with a grain running across, lighter towards the top left.
inline void WoodBoard(cairo_t* cr, double w, double h) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w * 0.3, h);
    cairo_pattern_add_color_stop_rgb(g, 0, kWoodMid.r / 255, kWoodMid.g / 255, kWoodMid.b / 255);
    cairo_pattern_add_color_stop_rgb(g, 1, kWoodDark.r / 255, kWoodDark.g / 255, kWoodDark.b / 255);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 1);
    for (int y = 1; y < h; y += 3) {
        const double wobble = std::sin(y * 0.7) * 2;
        cairo_move_to(cr, 0, y + 0.5);
        for (int x = 0; x <= w; x += 16)
            cairo_line_to(cr, x, y + 0.5 + wobble * std::sin(x * 0.05 + y));
        SetC(cr, y % 2 ? Colour{34, 18, 12} : Colour{96, 58, 40}, 0.25);
        cairo_stroke(cr);
    }
}

// A sunken well: shadowed at the top and left, a gold glint at the bottom and right.
inline void Well(cairo_t* cr, double x, double y, double w, double h, Colour fill) {
    SetC(cr, fill);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_set_line_width(cr, 2);
    SetC(cr, {20, 12, 8});
    cairo_move_to(cr, x - 1, y + h);
    cairo_line_to(cr, x - 1, y - 1);
    cairo_line_to(cr, x + w, y - 1);
    cairo_stroke(cr);
    SetC(cr, kGold);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, x + w + 0.5, y - 1);
    cairo_line_to(cr, x + w + 0.5, y + h + 0.5);
    cairo_line_to(cr, x - 1, y + h + 0.5);
    cairo_stroke(cr);
}

inline void ParchmentWell(cairo_t* cr, double x, double y, double w, double h) {
    Well(cr, x, y, w, h, kParchment);
    cairo_set_line_width(cr, 1);
    for (int k = 0; k < h; k += 2) {
        SetC(cr, kParchmentDark, 0.08 + 0.06 * std::sin(k * 1.7));
        cairo_move_to(cr, x, y + k + 0.5);
        cairo_line_to(cr, x + w, y + k + 0.5);
        cairo_stroke(cr);
    }
}

// A red lacquer band with a gold line inside it.
inline void LacquerBand(cairo_t* cr, double x, double y, double w, double h) {
    SetC(cr, kLacquer);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    SetC(cr, kLacquerDark);
    cairo_rectangle(cr, x, y + h - 1, w, 1);
    cairo_fill(cr);
    SetC(cr, kGold);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, x, y + h / 2 + 0.5);
    cairo_line_to(cr, x + w, y + h / 2 + 0.5);
    cairo_stroke(cr);
}

// In English the word's English form, made smaller until it is at most maxWidth wide when that is
// given.
inline void GoldText(cairo_t* cr, const char* chinese, double size, double cx, double baseline,
                     double maxWidth = 0) {
    const std::string word = CurrentPictureWords()(chinese);
    const char* utf8 = word.c_str();
    cairo_select_font_face(cr, PictureFont(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8, &e);
    if (CurrentPictureWords().English() && maxWidth > 0 && e.x_advance > maxWidth) {
        cairo_set_font_size(cr, size * maxWidth / e.x_advance);
        cairo_text_extents(cr, utf8, &e);
    }
    const double x = cx - e.x_advance / 2;
    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, utf8);
    SetC(cr, kLacquerDark);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, baseline - size, 0, baseline);
    cairo_pattern_add_color_stop_rgb(g, 0, kGoldLight.r / 255, kGoldLight.g / 255,
                                     kGoldLight.b / 255);
    cairo_pattern_add_color_stop_rgb(g, 1, kGold.r / 255, kGold.g / 255, kGold.b / 255);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// An opaque picture (no key, no outline).
inline Frame Opaque(int w, int h, const std::function<void(cairo_t*)>& paint) {
    return Render(w, h, 0, 0, 0, 0, [&](cairo_t* cr) {
        SetC(cr, {0, 0, 0});
        cairo_paint(cr);
        paint(cr);
    });
}

}  // namespace velmora::vtool::kit
