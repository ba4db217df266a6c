// `vtool paint-menu SOURCE.txt OUT_DIR` paints the pictures of the main menu map (a parchment
// scene with a red seal band over an ink landscape, one button per menu entry with its caption
// and its own emblem: a six-frame rising
// sun, two three-frame plates and a four-frame pulsing gate; and three small single-frame plates
// for the developers' corner) and copies the map source next to them, ready for `vtool map`.
#include <cairo.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "gui/map_source.h"
#include "picture_words.h"
#include "vtool.h"

namespace velmora::vtool {
namespace {

RgbaPicture Blank(int w, int h) {
    RgbaPicture p;
    p.width = w;
    p.height = h;
    p.rgba.assign(static_cast<size_t>(w) * h * 4, 255);
    return p;
}

void Put(RgbaPicture* p, int x, int y, int r, int g, int b) {
    if (x < 0 || y < 0 || x >= p->width || y >= p->height) return;
    uint8_t* px = p->rgba.data() + (static_cast<size_t>(y) * p->width + x) * 4;
    px[0] = static_cast<uint8_t>(std::clamp(r, 0, 255));
    px[1] = static_cast<uint8_t>(std::clamp(g, 0, 255));
    px[2] = static_cast<uint8_t>(std::clamp(b, 0, 255));
    px[3] = 255;
}

uint32_t Mix32(uint32_t h) {
    h = (h ^ (h >> 15)) * 2246822519u;
    return h ^ (h >> 13);
}

// Draws with Cairo into the w x h rectangle at (left, top) of a picture: what draw paints on a
// transparent surface is laid over the picture.
void Overlay(RgbaPicture* p, int left, int top, int w, int h,
             const std::function<void(cairo_t*)>& draw) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Premultiplied: colour + (1 - alpha) * what is there.
            uint32_t c = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
            int a = static_cast<int>(c >> 24);
            uint8_t* px =
                p->rgba.data() + ((static_cast<size_t>(top + y) * p->width) + left + x) * 4;
            for (int k = 0; k < 3; ++k) {
                int src = static_cast<int>((c >> (16 - 8 * k)) & 255);
                px[k] = static_cast<uint8_t>(src + px[k] * (255 - a) / 255);
            }
        }
    }
    cairo_surface_destroy(surface);
}

void Colour(cairo_t* cr, int r, int g, int b, double a = 1) {
    cairo_set_source_rgba(cr, r / 255.0, g / 255.0, b / 255.0, a);
}

// Text centred on x with its baseline at y, in the given size, bold; in English the word's English
// form, made smaller until it is at most maxWidth wide when that is given.
void Centred(cairo_t* cr, const char* utf8, double size, double x, double baseline,
             double maxWidth = 0, const char* family = nullptr) {
    const std::string word = CurrentPictureWords()(utf8);
    cairo_select_font_face(cr, family ? family : PictureFont(), CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, word.c_str(), &e);
    if (CurrentPictureWords().English() && maxWidth > 0 && e.x_advance > maxWidth) {
        cairo_set_font_size(cr, size * maxWidth / e.x_advance);
        cairo_text_extents(cr, word.c_str(), &e);
    }
    cairo_move_to(cr, x - e.x_advance / 2, baseline);
    cairo_text_path(cr, word.c_str());
}

// The game's name in gold on the seal band, written with Cairo and laid over the picture.
void DrawTitle(RgbaPicture* p) {
    Overlay(p, 174, 64, 292, 82, [](cairo_t* cr) {
        Colour(cr, 250, 224, 130);
        Centred(cr, "三 国", 40, 146, 44, 276);
        cairo_fill(cr);
        Colour(cr, 226, 186, 96);
        Centred(cr, "V E L M O R A", 16, 146, 70);
        cairo_fill(cr);
    });
}

// A ridge of mountains from x 14 to 626: its height at x is base minus peaks that rise and fall
// with the given waves; filled down to the bottom of the frame.
void Ridge(cairo_t* cr, double base, double height, double wave, double phase) {
    cairo_move_to(cr, 14, 466);
    for (int x = 14; x <= 626; x += 2) {
        const double t = x / wave + phase;
        const double peak =
            std::pow(std::abs(std::sin(t)), 1.6) * 0.7 + 0.3 * std::abs(std::sin(t * 2.3 + 1.1));
        cairo_line_to(cr, x, base - height * peak);
    }
    cairo_line_to(cr, 626, 466);
    cairo_close_path(cr);
}

// A pine: a trunk and three tiers of needles.
void Pine(cairo_t* cr, double x, double foot, double size) {
    cairo_rectangle(cr, x - size * 0.06, foot - size * 0.3, size * 0.12, size * 0.3);
    for (int k = 0; k < 3; ++k) {
        const double y = foot - size * (0.25 + k * 0.25), w = size * (0.45 - k * 0.1);
        cairo_move_to(cr, x - w, y);
        cairo_line_to(cr, x, y - size * 0.35);
        cairo_line_to(cr, x + w, y);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
}

// An ink landscape on the parchment below the title: a red sun, ranges of mountains fading into
// mist, a river and pines on the near hills. Faint behind the buttons so they stay the first thing
// the eye finds.
void DrawLandscape(RgbaPicture* p) {
    Overlay(p, 0, 0, 640, 480, [](cairo_t* cr) {
        cairo_rectangle(cr, 14, 14, 612, 452);
        cairo_clip(cr);
        Colour(cr, 196, 64, 44, 0.85);
        cairo_arc(cr, 520, 210, 26, 0, 2 * M_PI);
        cairo_fill(cr);
        Colour(cr, 150, 136, 112, 0.35);
        Ridge(cr, 330, 90, 58, 0.4);
        cairo_fill(cr);
        // Mist between the ranges.
        cairo_pattern_t* mist = cairo_pattern_create_linear(0, 296, 0, 392);
        cairo_pattern_add_color_stop_rgba(mist, 0, 225 / 255.0, 204 / 255.0, 158 / 255.0, 0);
        cairo_pattern_add_color_stop_rgba(mist, 0.6, 225 / 255.0, 204 / 255.0, 158 / 255.0, 0.7);
        cairo_pattern_add_color_stop_rgba(mist, 1, 225 / 255.0, 204 / 255.0, 158 / 255.0, 0);
        cairo_set_source(cr, mist);
        cairo_rectangle(cr, 14, 296, 612, 96);
        cairo_fill(cr);
        cairo_pattern_destroy(mist);
        Colour(cr, 112, 100, 84, 0.5);
        Ridge(cr, 392, 70, 41, 2.0);
        cairo_fill(cr);
        Colour(cr, 66, 56, 44, 0.75);
        Ridge(cr, 440, 34, 70, 0.9);
        cairo_fill(cr);
        // The river winding out of the hills.
        Colour(cr, 170, 180, 176, 0.8);
        cairo_move_to(cr, 260, 466);
        cairo_curve_to(cr, 300, 440, 250, 428, 330, 412);
        cairo_curve_to(cr, 380, 404, 420, 410, 470, 402);
        cairo_curve_to(cr, 430, 416, 380, 420, 360, 430);
        cairo_curve_to(cr, 320, 446, 360, 456, 340, 466);
        cairo_close_path(cr);
        cairo_fill(cr);
        Colour(cr, 44, 36, 28, 0.85);
        for (int k = 0; k < 6; ++k) {
            Pine(cr, 40 + k * 22 + (k % 2) * 6, 462 - (k % 3) * 4, 30 + (k % 3) * 6);
            Pine(cr, 600 - k * 20 - (k % 2) * 7, 462 - (k % 2) * 5, 28 + (k % 3) * 7);
        }
    });
}

RgbaPicture Background() {
    RgbaPicture p = Blank(640, 480);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            double dx = (x - 320) / 320.0, dy = (y - 240) / 240.0;
            double v = 1 - 0.35 * (dx * dx + dy * dy);
            int grain = static_cast<int>(Mix32(static_cast<uint32_t>(y * 640 + x)) % 9) - 4;
            Put(&p, x, y, static_cast<int>(225 * v) + grain, static_cast<int>(204 * v) + grain,
                static_cast<int>(158 * v) + grain);
            // A red band for the title seal at the top, framed in dark ink.
            if (y >= 60 && y < 150 && x >= 170 && x < 470) {
                bool edge = y < 64 || y >= 146 || x < 174 || x >= 466;
                Put(&p, x, y, edge ? 80 : 168 + grain, edge ? 30 : 38, edge ? 24 : 30);
            }
            if (x < 6 || y < 6 || x >= 634 || y >= 474 || (x >= 12 && x < 14) ||
                (y >= 12 && y < 14) || (x >= 626 && x < 628) || (y >= 466 && y < 468)) {
                Put(&p, x, y, 70, 48, 32);
            }
        }
    }
    DrawLandscape(&p);
    DrawTitle(&p);
    return p;
}

// How one frame of a menu button looks: the plate's brightness, whether it is pressed (shaded
// the other way, emblem one pixel lower) and how far the emblem's rays reach.
struct ButtonFrame {
    int base;
    bool pressed;
    int reach;
};

// The three frames of a plain button: normal, under the cursor, pressed.
const std::vector<ButtonFrame> kPlainFrames = {{120, false, 14}, {150, false, 14}, {95, true, 14}};
// An animated button brightens over six frames while its sun's rays grow.
const std::vector<ButtonFrame> kRisingFrames = {{120, false, 14}, {126, false, 14},
                                                {132, false, 15}, {138, false, 15},
                                                {144, false, 16}, {150, false, 17}};
// A looping button pulses.
const std::vector<ButtonFrame> kPulseFrames = {
    {120, false, 14}, {135, false, 14}, {150, false, 14}, {135, false, 14}};

// One button of 180 x 44 a frame, the frames side by side: at the left its emblem (0 a sun, 1 a
// scroll, 2 three figures, 3 a gate), to the right its caption in gold with a dark outline.
RgbaPicture Button(int emblem, const char* caption, const std::vector<ButtonFrame>& frames) {
    const int count = static_cast<int>(frames.size());
    RgbaPicture p = Blank(180 * count, 44);
    for (int f = 0; f < count; ++f) {
        const ButtonFrame& look = frames[static_cast<size_t>(f)];
        for (int y = 0; y < 44; ++y) {
            for (int x = 0; x < 180; ++x) {
                int X = f * 180 + x;
                // Rounded plate; the corners are the colour key.
                double cx = std::max(0, std::max(8 - x, x - 171)),
                       cy = std::max(0, std::max(8 - y, y - 35));
                if (cx * cx + cy * cy > 64) {
                    Put(&p, X, y, 255, 0, 255);
                    continue;
                }
                bool rim = cx * cx + cy * cy > 30 || x < 2 || y < 2 || x > 177 || y > 41;
                int shade = look.base + (look.pressed ? y / 3 : -y / 3);
                if (rim)
                    Put(&p, X, y, 60, 36, 24);
                else
                    Put(&p, X, y, shade + 40, shade / 2 + 10, shade / 3);
            }
        }
        auto dot = [&](int x, int y, int r) {
            for (int yy = -r; yy <= r; ++yy)
                for (int xx = -r; xx <= r; ++xx)
                    if (xx * xx + yy * yy <= r * r)
                        Put(&p, f * 180 + x + xx, y + yy + look.pressed, 240, 214, 150);
        };
        // The emblem at the left, the caption in gold to its right.
        constexpr int ex = 34;
        switch (emblem) {
            case 0:
                dot(ex, 22, 7);
                for (int k = 0; k < 8; ++k)
                    dot(ex + static_cast<int>((look.reach - 3) * std::cos(k * 0.785)),
                        22 + static_cast<int>((look.reach - 3) * std::sin(k * 0.785)), 1);
                break;
            case 1:
                for (int x = ex - 12; x <= ex + 12; ++x) dot(x, 22, 4);
                dot(ex - 14, 22, 6);
                dot(ex + 14, 22, 6);
                break;
            case 2:
                for (int k = -1; k <= 1; ++k) {
                    dot(ex + k * 10, 15, 3);
                    for (int y = 20; y <= 32; ++y) dot(ex + k * 10, y, 2);
                }
                break;
            default:
                for (int y = 11; y <= 33; ++y) {
                    dot(ex - 11, y, 2);
                    dot(ex + 11, y, 2);
                }
                for (int x = ex - 16; x <= ex + 16; ++x) dot(x, 11, 2);
                break;
        }
        Overlay(&p, f * 180, 0, 180, 44, [&](cairo_t* cr) {
            // English words are longer: a little smaller and narrower, in the room right of the
            // emblem, all four alike.
            if (CurrentPictureWords().English())
                Centred(cr, caption, 15, 115, 28 + look.pressed, 112, "DejaVu Sans Condensed");
            else
                Centred(cr, caption, 19, 108, 30 + look.pressed);
            Colour(cr, 60, 20, 12);
            cairo_set_line_width(cr, 3);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(cr);
            cairo_pattern_t* gold = cairo_pattern_create_linear(0, 12, 0, 32);
            const double lift = look.base > 140 ? 0.06 : 0;
            cairo_pattern_add_color_stop_rgb(gold, 0, 250 / 255.0, 224 / 255.0 + lift,
                                             130 / 255.0 + lift);
            cairo_pattern_add_color_stop_rgb(gold, 1, 214 / 255.0, 172 / 255.0, 72 / 255.0);
            cairo_set_source(cr, gold);
            cairo_fill(cr);
            cairo_pattern_destroy(gold);
        });
    }
    return p;
}

// A small single-frame plate of 56 x 20 for the developers' corner (the game lightens it under
// the cursor and darkens it while pressed); emblem 0 crossed swords, 1 a wheel, 2 a film strip.
RgbaPicture SmallButton(int emblem) {
    RgbaPicture p = Blank(56, 20);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 56; ++x) {
            bool rim = x == 0 || y == 0 || x == 55 || y == 19;
            int shade = 70 - y;
            if (rim)
                Put(&p, x, y, 140, 110, 60);
            else
                Put(&p, x, y, shade, shade * 3 / 4, shade / 2);
        }
    }
    auto gold = [&](int x, int y) { Put(&p, x, y, 226, 186, 96); };
    switch (emblem) {
        case 0:
            for (int i = 0; i < 13; ++i) {
                gold(22 + i, 4 + i);
                gold(34 - i, 4 + i);
            }
            break;
        case 1:
            for (int k = 0; k < 24; ++k) {
                gold(28 + static_cast<int>(std::lround(6 * std::cos(k * 0.2618))),
                     10 + static_cast<int>(std::lround(6 * std::sin(k * 0.2618))));
            }
            for (int i = -3; i <= 3; ++i) {
                gold(28 + i, 10);
                gold(28, 10 + i);
            }
            break;
        default:
            for (int x = 18; x <= 38; ++x) {
                gold(x, 4);
                gold(x, 15);
                if (x % 4 == 0) {
                    gold(x, 6);
                    gold(x, 13);
                }
            }
            break;
    }
    return p;
}

int PaintMenu(const Args& given) {
    Args args = given;
    if (!TakeEnglishOption(&args)) return 1;
    if (args.size() != 2)
        return Fail("usage: vtool paint-menu SOURCE.txt OUT_DIR [--english WORDS.txt]");
    std::vector<uint8_t> source;
    if (!ReadFile(args[0], &source)) return Fail("cannot read " + args[0]);
    if (std::string why; !PictureWordsInTips(&source, &why)) return Fail(args[0] + ": " + why);
    const std::string& out = args[1];
    bool ok = WritePngFile(out + "/menu_background.png", Background()) &&
              WritePngFile(out + "/menu_new.png", Button(0, "新的征程", kRisingFrames)) &&
              WritePngFile(out + "/menu_load.png", Button(1, "读取进度", kPlainFrames)) &&
              WritePngFile(out + "/menu_staff.png", Button(2, "制作人员", kPlainFrames)) &&
              WritePngFile(out + "/menu_exit.png", Button(3, "离开游戏", kPulseFrames));
    const char* small[3] = {"war", "compile", "video"};
    for (int i = 0; i < 3; ++i) {
        ok = ok && WritePngFile(out + "/menu_" + small[i] + ".png", SmallButton(i));
    }
    if (!CheckPictureWords()) return 1;
    ok = ok && WriteFile(out + "/mainface.txt", source);
    return ok ? 0 : Fail("cannot write the menu pictures in " + out);
}

VTOOL_COMMAND(paint_menu, "paint-menu", "SOURCE.txt OUT_DIR [--english WORDS.txt]",
              "paints the main menu pictures and puts its map source next to them", PaintMenu);

}  // namespace
}  // namespace velmora::vtool
