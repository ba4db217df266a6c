// The game's videos: `vtool video NAME OUT.avi` draws one of them with Cairo (text through
// FreeType from WenQuanYi Zen Hei) and writes it as an uncompressed AVI file with our own writer;
// `vtool info` describes AVI files and `vtool check-data` reads every frame of the game's videos.
//
//   kxLogo   the studio's logo at start-up: 24-bit 320 x 240 (shown line-doubled), with a chime
//   welcome  the title at start-up: 24-bit 320 x 240, with a gong and drums
//   win      the campaign won (end screen): 16-bit 640 x 480, the whole screen, no sound
//   over     the campaign lost (end screen): 16-bit 640 x 480, the whole screen, no sound
//   T_1      the flash of a top skill in battle: 16-bit 160 x 120 on black (drawn additively)
//
// Everything is computed from the frame number, so the files are the same on every build.
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <utility>

#include "media/avi_file.h"
#include "picture_words.h"
#include "vtool.h"

namespace velmora::vtool {

namespace {

using media::AviContent;
using media::AviFile;
using media::AviRowBytes;

constexpr const char* kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
constexpr double kPi = 3.14159265358979323846;
constexpr int kSoundRate = 22050;

double Clamp01(double t) {
    return std::clamp(t, 0.0, 1.0);
}
// 0 before a, 1 after b, smooth between.
double Ramp(double t, double a, double b) {
    double x = Clamp01((t - a) / (b - a));
    return x * x * (3 - 2 * x);
}

// A picture drawn with Cairo, with the CJK font at hand.
class Painter {
  public:
    // A line-doubled picture is drawn squeezed to half its height, so that it looks right when
    // the player shows every row twice: Width() x Height() are the sizes seen on the screen.
    Painter(int width, int height, bool lineDoubled) : w_(width), h_(height) {
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cr_ = cairo_create(surface_);
        if (lineDoubled) cairo_scale(cr_, 1, 0.5);
        yScale_ = lineDoubled ? 2 : 1;
        if (FT_Init_FreeType(&library_) == 0 && FT_New_Face(library_, kCjkFont, 0, &face_) == 0) {
            font_ = cairo_ft_font_face_create_for_ft_face(face_, 0);
            cairo_set_font_face(cr_, font_);
        }
    }
    ~Painter() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
        if (font_) cairo_font_face_destroy(font_);
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    bool Ok() const { return font_ && cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    cairo_t* Cr() const { return cr_; }
    int Width() const { return w_; }
    int Height() const { return h_ * yScale_; }
    // Begins a frame: no path left from the last one.
    void NewFrame() { cairo_new_path(cr_); }

    // A word centred on x with its baseline at y: in English its English form in DejaVu Sans,
    // made smaller when it is wider than four fifths of the picture.
    void Text(const std::string& utf8, double size, double x, double y, double r, double g,
              double b, double a) {
        if (!CurrentPictureWords().English()) return Draw(utf8, size, x, y, r, g, b, a);
        const std::string word = CurrentPictureWords()(utf8);
        cairo_save(cr_);
        cairo_select_font_face(cr_, PictureFont(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr_, size);
        cairo_text_extents_t e;
        cairo_text_extents(cr_, word.c_str(), &e);
        if (e.width > w_ * 0.8) size = size * w_ * 0.8 / e.width;
        Draw(word, size, x, y, r, g, b, a);
        cairo_restore(cr_);
    }
    // A text as it is, in the font set now (a seal's characters stay in any language).
    void Draw(const std::string& text, double size, double x, double y, double r, double g,
              double b, double a) {
        cairo_set_font_size(cr_, size);
        cairo_text_extents_t e;
        cairo_text_extents(cr_, text.c_str(), &e);
        cairo_set_source_rgba(cr_, r, g, b, a);
        cairo_move_to(cr_, x - e.width / 2 - e.x_bearing, y);
        cairo_show_text(cr_, text.c_str());
    }

    // The picture as a frame of the AVI file, rows bottom-up: blue-green-red rows padded to four
    // bytes, or 5-5-5 pixels.
    std::vector<uint8_t> Frame(int bits) {
        cairo_surface_flush(surface_);
        const uint8_t* data = cairo_image_surface_get_data(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        const int pitch = bits == 24 ? AviRowBytes(w_, 24) : w_ * 2;
        std::vector<uint8_t> out(static_cast<size_t>(pitch) * h_, 0);
        for (int y = 0; y < h_; ++y) {
            const uint32_t* src = reinterpret_cast<const uint32_t*>(data + y * stride);
            uint8_t* dst = out.data() + static_cast<size_t>(h_ - 1 - y) * pitch;
            for (int x = 0; x < w_; ++x) {
                const uint32_t p = src[x];
                const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                if (bits == 24) {
                    dst[x * 3] = static_cast<uint8_t>(b);
                    dst[x * 3 + 1] = static_cast<uint8_t>(g);
                    dst[x * 3 + 2] = static_cast<uint8_t>(r);
                } else {
                    const uint16_t v =
                        static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
                    dst[x * 2] = static_cast<uint8_t>(v);
                    dst[x * 2 + 1] = static_cast<uint8_t>(v >> 8);
                }
            }
        }
        return out;
    }

  private:
    int w_, h_;
    int yScale_ = 1;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    cairo_font_face_t* font_ = nullptr;
};

void Fill(cairo_t* cr, double r, double g, double b) {
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
}

// --- the scenes; t runs from 0 (first frame) to 1 (last frame)

// The studio's mark: a gold ring drawn round, a K inside, the name and "presents" below.
void DrawLogo(Painter& p, double t) {
    cairo_t* cr = p.Cr();
    Fill(cr, 0, 0, 0);
    const double fade = 1 - Ramp(t, 0.88, 1.0);
    const double cx = p.Width() / 2.0, cy = 190;
    cairo_set_line_width(cr, 7);
    cairo_set_source_rgba(cr, 0.84, 0.67, 0.28, fade);
    cairo_arc(cr, cx, cy, 70, -kPi / 2, -kPi / 2 + 2 * kPi * Ramp(t, 0.0, 0.45));
    cairo_stroke(cr);
    p.Text("K", 80, cx, cy + 29, 0.98, 0.88, 0.51, Ramp(t, 0.3, 0.5) * fade);
    p.Text("KESTRIN", 36, cx, 320, 0.84, 0.67, 0.28, Ramp(t, 0.45, 0.65) * fade);
    p.Text("presents", 18, cx, 356, 0.7, 0.7, 0.7, Ramp(t, 0.6, 0.75) * fade);
}

// The title on a hanging scroll of lacquer red: the game's name, a band of light sweeping over
// it, the seal of 三国.
void DrawWelcome(Painter& p, double t) {
    cairo_t* cr = p.Cr();
    const double w = p.Width(), h = p.Height();
    cairo_pattern_t* bg = cairo_pattern_create_radial(w / 2, h / 2, 10, w / 2, h / 2, h * 0.6);
    cairo_pattern_add_color_stop_rgb(bg, 0, 0.55, 0.10, 0.08);
    cairo_pattern_add_color_stop_rgb(bg, 1, 0.10, 0.02, 0.02);
    cairo_set_source(cr, bg);
    cairo_paint(cr);
    cairo_pattern_destroy(bg);
    // The scroll's rods, top and bottom.
    cairo_set_source_rgb(cr, 0.35, 0.22, 0.1);
    cairo_rectangle(cr, 0, 0, w, 14);
    cairo_rectangle(cr, 0, h - 14, w, 14);
    cairo_fill(cr);
    const double in = Ramp(t, 0.0, 0.3);
    p.Text("威摩拉", 56 + 16 * in, w / 2, 210, 0.98, 0.85, 0.45, in);
    p.Text("Velmora", 30, w / 2, 262, 0.94, 0.88, 0.75, Ramp(t, 0.25, 0.45));
    // The sweep: a slanted band of light crossing from left to right.
    const double sx = -80 + (w + 160) * Ramp(t, 0.35, 0.8);
    cairo_pattern_t* band = cairo_pattern_create_linear(sx - 40, 120, sx + 40, 160);
    cairo_pattern_add_color_stop_rgba(band, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(band, 0.5, 1, 0.95, 0.8, 0.35);
    cairo_pattern_add_color_stop_rgba(band, 1, 1, 1, 1, 0);
    cairo_set_source(cr, band);
    cairo_rectangle(cr, 0, 130, w, 160);
    cairo_fill(cr);
    cairo_pattern_destroy(band);
    // The seal.
    const double seal = Ramp(t, 0.6, 0.75);
    cairo_set_source_rgba(cr, 0.75, 0.08, 0.06, seal);
    cairo_rectangle(cr, w / 2 - 34, 320, 68, 68);
    cairo_fill(cr);
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgba(cr, 0.98, 0.85, 0.45, seal);
    cairo_rectangle(cr, w / 2 - 29, 325, 58, 58);
    cairo_stroke(cr);
    p.Draw("三国", 26, w / 2, 364, 1, 0.95, 0.85, seal);
}

// A layer of hills across the whole width: base line y, waves of the given height and length.
void Hills(cairo_t* cr, double w, double h, double y, double height, double length, double phase,
           double r, double g, double b) {
    cairo_move_to(cr, 0, h);
    for (double x = 0; x <= w + 8; x += 8)
        cairo_line_to(cr, x,
                      y - height * (0.6 * std::sin(x / length + phase) +
                                    0.4 * std::sin(x / (length * 0.43) + phase * 2.3)));
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_fill(cr);
}

// A town wall with a gate tower on it, as a silhouette: the wall from x0 to x1 with its top at y,
// battlements along it, the tower and its two roofs over the middle.
void TownWall(cairo_t* cr, double x0, double x1, double y, double h, double r, double g, double b) {
    cairo_set_source_rgb(cr, r, g, b);
    cairo_rectangle(cr, x0, y, x1 - x0, h - y);
    for (double x = x0; x + 10 <= x1; x += 18) cairo_rectangle(cr, x, y - 9, 10, 9);
    const double cx = (x0 + x1) / 2;
    cairo_rectangle(cr, cx - 54, y - 44, 108, 44);
    cairo_fill(cr);
    for (int level = 0; level < 2; ++level) {
        const double ry = y - 44 - level * 34, half = 82 - level * 20;
        cairo_move_to(cr, cx - half, ry);
        cairo_curve_to(cr, cx - half * 0.55, ry - 6, cx - half * 0.3, ry - 22, cx, ry - 26);
        cairo_curve_to(cr, cx + half * 0.3, ry - 22, cx + half * 0.55, ry - 6, cx + half, ry);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_rectangle(cr, cx - half * 0.55, ry - 1, half * 1.1, 12);
        cairo_fill(cr);
    }
}

// A banner on its pole at (x, y) (the foot of the pole), waving with the time; torn leaves a
// ragged end.
void Banner(cairo_t* cr, double x, double y, double t, double phase, bool torn, double lean,
            double size) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, size, size);
    // From here on the foot of the pole is the origin.
    x = 0;
    y = 0;
    const double top = y - 120;
    cairo_set_line_width(cr, 4);
    cairo_set_source_rgb(cr, 0.12, 0.08, 0.06);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + lean, top);
    cairo_stroke(cr);
    const double wave = std::sin(t * 12 + phase);
    const double length = torn ? 46 : 70;
    cairo_move_to(cr, x + lean, top + 4);
    cairo_curve_to(cr, x + lean + length * 0.35, top - 6 + 6 * wave, x + lean + length * 0.65,
                   top + 10 - 6 * wave, x + lean + length, top + 2 + 4 * wave);
    if (torn) {
        for (int i = 0; i < 4; ++i)
            cairo_line_to(cr, x + lean + length - 6 - 10 * (i % 2), top + 12 + i * 9 + 3 * wave);
    } else {
        cairo_line_to(cr, x + lean + length - 12, top + 24 + 4 * wave);
        cairo_line_to(cr, x + lean + length, top + 46 + 3 * wave);
    }
    cairo_curve_to(cr, x + lean + length * 0.6, top + 40 - 5 * wave, x + lean + length * 0.3,
                   top + 52 + 5 * wave, x + lean, top + 44);
    cairo_close_path(cr);
    if (torn) {
        cairo_set_source_rgb(cr, 0.32, 0.1, 0.07);
    } else {
        cairo_set_source_rgb(cr, 0.72, 0.1, 0.06);
    }
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgb(cr, 0.85, 0.65, 0.25);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A title with a dark rim so that it reads on any sky.
void RimmedText(Painter& p, const char* utf8, double size, double x, double y, double r, double g,
                double b, double a) {
    for (const auto& [dx, dy] : {std::pair{-2, 0}, {2, 0}, {0, -2}, {0, 2}, {2, 2}})
        p.Text(utf8, size, x + dx, y + dy, 0.08, 0.04, 0.02, a * 0.8);
    p.Text(utf8, size, x, y, r, g, b, a);
}

// Victory: the sun rises behind a town on its hill, red banners wave on the wall, "天下归一".
void DrawWin(Painter& p, double t) {
    cairo_t* cr = p.Cr();
    const double w = p.Width(), h = p.Height();
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h * 0.75);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.16 + 0.3 * t, 0.2 + 0.25 * t, 0.42 + 0.1 * t);
    cairo_pattern_add_color_stop_rgb(sky, 0.6, 0.9, 0.55 + 0.2 * t, 0.3 + 0.1 * t);
    cairo_pattern_add_color_stop_rgb(sky, 1, 1, 0.82, 0.45);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // The sun and its rays, rising behind the tower.
    const double sunY = 300 - 110 * Ramp(t, 0, 0.8);
    cairo_pattern_t* glow = cairo_pattern_create_radial(w / 2, sunY, 20, w / 2, sunY, 260);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.95, 0.7, 0.75);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.8, 0.4, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    for (int i = 0; i < 12; ++i) {
        const double a = kPi + kPi * (i + 0.5) / 12 + 0.04 * std::sin(t * 3);
        cairo_move_to(cr, w / 2, sunY);
        cairo_line_to(cr, w / 2 + 700 * std::cos(a - 0.05), sunY + 700 * std::sin(a - 0.05));
        cairo_line_to(cr, w / 2 + 700 * std::cos(a + 0.05), sunY + 700 * std::sin(a + 0.05));
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 0.95, 0.75, 0.12 * Ramp(t, 0.1, 0.6));
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 1, 0.9, 0.55);
    cairo_arc(cr, w / 2, sunY, 46, 0, 2 * kPi);
    cairo_fill(cr);
    Hills(cr, w, h, 300, 26, 90, 0.7, 0.52, 0.42, 0.4);
    Hills(cr, w, h, 340, 20, 60, 2.2, 0.33, 0.27, 0.24);
    TownWall(cr, 150, 490, 330, h, 0.16, 0.11, 0.09);
    Hills(cr, w, h, 395, 14, 110, 4.0, 0.12, 0.1, 0.07);
    // The ground in front lies dark, so that the campaign's log reads over it afterwards.
    cairo_set_source_rgb(cr, 0.07, 0.05, 0.04);
    cairo_rectangle(cr, 0, 410, w, h - 410);
    cairo_fill(cr);
    // Two banners on each side of the gate tower.
    for (int i = 0; i < 4; ++i)
        Banner(cr, (i < 2 ? 166 : 394) + (i % 2) * 56, 321, t, i * 1.3, false, 0, 0.62);
    RimmedText(p, "天下归一", 64, w / 2, 96, 0.98, 0.84, 0.4, Ramp(t, 0.2, 0.55));
    RimmedText(p, "四海升平  万民归心", 24, w / 2, 140, 0.98, 0.94, 0.82, Ramp(t, 0.45, 0.75));
}

// Defeat: dusk over a burnt-out town, a torn banner leaning on its broken wall, red leaves
// falling, "大业未成".
void DrawOver(Painter& p, double t) {
    cairo_t* cr = p.Cr();
    const double w = p.Width(), h = p.Height();
    const double dim = 1 - 0.45 * t;
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h * 0.8);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.12 * dim, 0.12 * dim, 0.2 * dim);
    cairo_pattern_add_color_stop_rgb(sky, 0.7, 0.5 * dim, 0.24 * dim, 0.18 * dim);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.62 * dim, 0.3 * dim, 0.16 * dim);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // The moon behind drifting smoke.
    cairo_set_source_rgba(cr, 0.9, 0.86, 0.74, 0.85);
    cairo_arc(cr, 500, 110, 30, 0, 2 * kPi);
    cairo_fill(cr);
    Hills(cr, w, h, 310, 30, 80, 1.4, 0.24 * dim, 0.16 * dim, 0.16 * dim);
    // The broken wall: the gate tower is gone, the wall stands in pieces.
    cairo_set_source_rgb(cr, 0.1, 0.07, 0.07);
    const double pieces[][3] = {{90, 200, 338}, {230, 320, 352}, {360, 470, 344}, {500, 600, 360}};
    for (const auto& piece : pieces) {
        cairo_move_to(cr, piece[0], h);
        cairo_line_to(cr, piece[0], piece[2]);
        for (double x = piece[0]; x < piece[1]; x += 14)
            cairo_line_to(cr, x + 7, piece[2] - 6 - 10 * std::fabs(std::sin(x * 0.37)));
        cairo_line_to(cr, piece[1], piece[2] + 12);
        cairo_line_to(cr, piece[1], h);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    // Smoke rising from the ruins: soft puffs that widen and fade as they climb.
    for (int i = 0; i < 3; ++i) {
        const double x0 = 180 + i * 150;
        for (int k = 0; k < 7; ++k) {
            const double rise = std::fmod(t * 90 + k * 28, 196);
            const double x = x0 + 22 * std::sin(rise / 34 + i), y = 340 - rise, r = 26 + rise / 4;
            cairo_pattern_t* puff = cairo_pattern_create_radial(x, y, 0, x, y, r);
            cairo_pattern_add_color_stop_rgba(puff, 0, 0.3, 0.27, 0.27, 0.3 * (1 - rise / 196));
            cairo_pattern_add_color_stop_rgba(puff, 1, 0.3, 0.27, 0.27, 0);
            cairo_set_source(cr, puff);
            cairo_arc(cr, x, y, r, 0, 2 * kPi);
            cairo_fill(cr);
            cairo_pattern_destroy(puff);
        }
    }
    cairo_set_source_rgb(cr, 0.06, 0.04, 0.04);
    cairo_rectangle(cr, 0, 395, w, h - 395);
    cairo_fill(cr);
    Banner(cr, 236, 352, t * 0.3, 0.5, true, 34, 1.2);
    // The falling leaves.
    for (int i = 0; i < 24; ++i) {
        const double x = std::fmod(i * 97.0 + 40 * std::sin(t * 5 + i) + t * 60, w);
        const double y = std::fmod(i * 53.0 + t * 420, h);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, i + t * 5);
        cairo_scale(cr, 1, 0.45);
        cairo_arc(cr, 0, 0, 8 + i % 4, 0, 2 * kPi);
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 0.72, 0.14 + 0.03 * (i % 5), 0.07);
        cairo_fill(cr);
    }
    RimmedText(p, "大业未成", 64, w / 2, 150, 0.9, 0.86, 0.76, Ramp(t, 0.15, 0.5));
    RimmedText(p, "壮志未酬  英雄遗恨", 24, w / 2, 194, 0.86, 0.62, 0.52, Ramp(t, 0.4, 0.7));
}

// The top skill's flash: a burst of light from the centre and a bright arc sweeping once round,
// on black so that it adds to whatever it is drawn over.
void DrawFlash(Painter& p, double t) {
    cairo_t* cr = p.Cr();
    const double w = p.Width(), h = p.Height(), cx = w / 2, cy = h / 2;
    Fill(cr, 0, 0, 0);
    const double grow = Ramp(t, 0, 0.4), fade = 1 - Ramp(t, 0.4, 1.0);
    cairo_pattern_t* burst = cairo_pattern_create_radial(cx, cy, 0, cx, cy, 8 + 52 * grow);
    cairo_pattern_add_color_stop_rgba(burst, 0, 1, 1, 0.9, fade);
    cairo_pattern_add_color_stop_rgba(burst, 0.4, 1, 0.7, 0.2, 0.8 * fade);
    cairo_pattern_add_color_stop_rgba(burst, 1, 0.6, 0.1, 0, 0);
    cairo_set_source(cr, burst);
    cairo_paint(cr);
    cairo_pattern_destroy(burst);
    const double a = 2 * kPi * t;
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgba(cr, 0.5, 0.8, 1, 0.3 + 0.7 * fade);
    cairo_arc(cr, cx, cy, 44, a, a + kPi * 0.6);
    cairo_stroke(cr);
}

// --- sounds

void AddTone(std::vector<double>& mix, double start, double freq, double length, double level,
             double decay) {
    const size_t from = static_cast<size_t>(start * kSoundRate);
    const size_t n = static_cast<size_t>(length * kSoundRate);
    for (size_t i = 0; i < n && from + i < mix.size(); ++i) {
        const double s = static_cast<double>(i) / kSoundRate;
        const double attack = std::min(1.0, s * 200);
        mix[from + i] += level * attack * std::exp(-s * decay) * std::sin(2 * kPi * freq * s);
    }
}

std::vector<uint8_t> ToPcm(const std::vector<double>& mix) {
    std::vector<uint8_t> pcm;
    pcm.reserve(mix.size() * 2);
    for (double v : mix) {
        const int s = static_cast<int>(std::lround(std::clamp(v, -1.0, 1.0) * 30000));
        pcm.push_back(static_cast<uint8_t>(s & 0xFF));
        pcm.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
    }
    return pcm;
}

// A rising chime of three bells.
std::vector<uint8_t> ChimeSound(double seconds) {
    std::vector<double> mix(static_cast<size_t>(seconds * kSoundRate), 0.0);
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    for (int i = 0; i < 4; ++i) {
        AddTone(mix, 0.2 + 0.35 * i, notes[i], seconds, 0.22, 2.2);
        AddTone(mix, 0.2 + 0.35 * i, notes[i] * 2.76, seconds, 0.05, 5);
    }
    return ToPcm(mix);
}

// A gong with its uneven partials, and two drum beats.
std::vector<uint8_t> GongSound(double seconds) {
    std::vector<double> mix(static_cast<size_t>(seconds * kSoundRate), 0.0);
    const double partials[][2] = {{98, 0.3}, {147.5, 0.18}, {223, 0.12}, {311, 0.08}, {467, 0.05}};
    for (const auto& pt : partials) AddTone(mix, 0.05, pt[0], seconds, pt[1], 1.1);
    for (double beat : {1.0, 1.5}) AddTone(mix, beat, 62, 0.5, 0.5, 9);
    return ToPcm(mix);
}

struct VideoRecipe {
    const char* name;
    int width, height, bits, fps, frames;
    bool lineDoubled;  // shown by the full-screen player, every row twice
    void (*draw)(Painter&, double);
    std::vector<uint8_t> (*sound)(double seconds);
};

const VideoRecipe kVideos[] = {
    {"kxLogo", 320, 240, 24, 10, 24, true, DrawLogo, ChimeSound},
    {"welcome", 320, 240, 24, 10, 30, true, DrawWelcome, GongSound},
    {"win", 640, 480, 16, 10, 20, false, DrawWin, nullptr},
    {"over", 640, 480, 16, 10, 20, false, DrawOver, nullptr},
    {"T_1", 160, 120, 16, 15, 12, false, DrawFlash, nullptr},
};

int RunVideo(const Args& given) {
    Args args = given;
    if (!TakeEnglishOption(&args)) return 1;
    if (args.size() != 2) return Fail("usage: vtool video NAME OUT.avi [--english WORDS.txt]");
    const VideoRecipe* recipe = nullptr;
    for (const VideoRecipe& r : kVideos) {
        if (args[0] == r.name) recipe = &r;
    }
    if (!recipe) return Fail("no video named " + args[0] + " (kxLogo, welcome, win, over, T_1)");
    Painter painter(recipe->width, recipe->height, recipe->lineDoubled);
    if (!painter.Ok()) return Fail(std::string("cannot draw with the font ") + kCjkFont);
    AviContent content;
    content.video.width = recipe->width;
    content.video.height = recipe->height;
    content.video.bitCount = recipe->bits;
    content.video.rate = static_cast<uint32_t>(recipe->fps);
    content.video.scale = 1;
    for (int f = 0; f < recipe->frames; ++f) {
        painter.NewFrame();
        recipe->draw(painter, recipe->frames > 1 ? f / (recipe->frames - 1.0) : 0.0);
        content.frames.push_back(painter.Frame(recipe->bits));
    }
    if (recipe->sound) {
        content.hasAudio = true;
        content.wave = {1, 1, kSoundRate, kSoundRate * 2, 2, 16};
        content.pcm = recipe->sound(static_cast<double>(recipe->frames) / recipe->fps);
    }
    if (!CheckPictureWords()) return 1;
    std::vector<uint8_t> bytes = media::EncodeAvi(content);
    if (bytes.empty() || !WriteFile(args[1], bytes)) return Fail("cannot write " + args[1]);
    return 0;
}

VTOOL_COMMAND(video, "video", "kxLogo|welcome|win|over|T_1 OUT.avi [--english WORDS.txt]",
              "draws one of the game's videos and writes it as an uncompressed AVI file", RunVideo);

// --- vtool info

bool DetectAvi(const InfoInput& input) {
    const auto& b = input.bytes;
    return b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 &&
           std::memcmp(b.data() + 8, "AVI ", 4) == 0;
}

int PrintAvi(const InfoInput& input, bool json, std::ostream& out) {
    AviFile file;
    const bool ok = file.OpenBytes(input.bytes);
    int badFrames = 0;
    std::string frameError;
    for (int f = 0; ok && f < file.FrameCount(); ++f) {
        if (!file.GetFrame(f)) {
            if (!badFrames++) frameError = file.Error();
        }
    }
    const media::AviVideoInfo& v = file.Video();
    const media::AviWaveFormat& a = file.Wave();
    if (json) {
        out << "{\"format\":\"avi\",\"ok\":" << (ok && !badFrames ? "true" : "false");
        if (!ok) out << ",\"error\":" << JsonString(file.Error());
        if (ok) {
            out << ",\"width\":" << v.width << ",\"height\":" << v.height
                << ",\"bits\":" << v.bitCount << ",\"stored\":" << JsonString(file.StoredFormat())
                << ",\"rate\":" << v.rate << ",\"scale\":" << v.scale
                << ",\"frames\":" << file.FrameCount() << ",\"badFrames\":" << badFrames;
            if (file.HasAudio()) {
                out << ",\"audio\":{\"tag\":" << a.formatTag << ",\"channels\":" << a.channels
                    << ",\"rate\":" << a.samplesPerSec << ",\"bits\":" << a.bitsPerSample
                    << ",\"bytes\":" << file.AudioBytes() << "}";
            }
        }
        out << "}\n";
    } else if (!ok) {
        out << input.path << ": damaged AVI file: " << file.Error() << "\n";
    } else {
        out << "AVI video " << v.width << " x " << v.height << ", " << file.StoredFormat() << ", "
            << file.FrameCount() << " frames at " << v.rate << "/" << v.scale << " ("
            << file.FramesPerSecond() << " frames a second)\n";
        if (file.HasAudio()) {
            out << "sound: format " << a.formatTag << ", " << a.channels << " channel(s), "
                << a.samplesPerSec << " Hz, " << a.bitsPerSample << "-bit, " << file.AudioBytes()
                << " bytes\n";
        } else {
            out << "no sound\n";
        }
        if (badFrames) out << badFrames << " frame(s) cannot be read: " << frameError << "\n";
    }
    return ok && !badFrames ? 0 : 1;
}

VTOOL_INFO_FORMAT(avi, "avi", 10, DetectAvi, PrintAvi);

// --- vtool check-data: every video the program plays reads, frame by frame.

void CheckVideos(CheckReport& report) {
    for (const VideoRecipe& r : kVideos) {
        const std::string name = std::string("Movies/") + r.name + ".avi";
        const std::string path = report.Find(name);
        if (path.empty()) {
            report.Missing(name);
            continue;
        }
        AviFile file;
        report.Checked();
        if (!file.Open(path)) {
            report.Problem(path + ": " + file.Error());
            continue;
        }
        for (int f = 0; f < file.FrameCount(); ++f) {
            if (!file.GetFrame(f)) {
                report.Problem(path + ": " + file.Error());
                break;
            }
        }
        // The battle's flash is drawn additively, which only 16-bit frames can be.
        if (r.bits == 16 && file.Video().bitCount != 16) {
            report.Problem(path + ": needs 16-bit frames");
        }
    }
}

VTOOL_DATA_CHECK(videos, "videos", CheckVideos);

}  // namespace

}  // namespace velmora::vtool
