// The dialogs and buttons of the strategic screens in "sgcraf.glb", drawn with the painting kit of
// the shared interface pictures (art_kit.h) so they look like the rest:
//
//   backgrounds   a lacquered dark wood board in a red lacquer band with a gold line and gold
//                 corner knots; the dialogs write light text on it. Sunken wells where a dialog
//                 shows a list or the realm map.
//   amounts       IDG_NUM*: the board of the amount control with a groove for its slider, wells
//                 for the value and the maximum and a small picture of what is counted; the
//                 slider's arrows IDG_NUMHEAD (up, down, left, right, each normal and pressed)
//                 and its thumb IDG_NUMTHUMB.
//   buttons       lacquer plaques with a gold caption in four frames: normal, under the pointer,
//                 pressed, disabled (the button code takes them in that order).
//   IDG_MAPM      the mini-map enlarged to the ruler choice's realm map.
#include "craf_dialog_art.h"

#include <cmath>

#include "art_kit.h"
#include "panels/world_panels.h"

namespace velmora::vtool {
namespace {

using namespace paint;

constexpr Rgb kWood{78, 44, 30};
constexpr Rgb kWoodDark{46, 26, 18};

// Dark lacquered wood: long grain running across, a little noise, lighter towards the top left
// where the light comes from.
Rgb WoodAt(int x, int y, int w, int h) {
    const double grain = std::sin((y + 7 * Noise(x / 37, y / 9, 21)) * 0.8) * 0.5 + 0.5;
    Rgb c = Shade(kWood, static_cast<int>((grain - 0.5) * 14 + (Noise(x, y, 22) - 0.5) * 6));
    const double light = 1.0 - (static_cast<double>(x) / w + static_cast<double>(y) / h) / 2;
    return Shade(c, static_cast<int>((light - 0.5) * 18));
}

// A gold knot in each corner of the band.
void CornerKnots(Canvas24& c, int inset) {
    for (int cy : {inset, c.h - 1 - inset})
        for (int cx : {inset, c.w - 1 - inset})
            for (int y = -7; y <= 7; ++y)
                for (int x = -7; x <= 7; ++x) {
                    const double r = std::hypot(x, y);
                    if (r < 5.5) c.Set(cx + x, cy + y, Mix(kGoldLight, kGoldDark, (r + y) / 11));
                    if (r >= 5.5 && r < 6.5) c.Set(cx + x, cy + y, kInk);
                }
}

// The board: ink edge, red lacquer band (width band), gold line, dark wood inside.
Canvas24 Board(int w, int h, int band) {
    Canvas24 c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int d = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
            Rgb p = WoodAt(x, y, w, h);
            if (d < 2) {
                p = kInk;
            } else if (d < band) {
                const double t = (d - 2.0) / std::max(1, band - 2);
                p = Shade(Mix(kLacquerLight, kLacquerDark, std::abs(t - 0.3)),
                          static_cast<int>((Noise(x, y, 7) - 0.5) * 10));
            } else if (d == band) {
                p = kGoldLight;
            } else if (d == band + 1) {
                p = kGoldDark;
            } else if (d == band + 2) {
                p = Mix(kInk, p, 0.5);
            }
            c.Set(x, y, p);
        }
    if (band >= 6) CornerKnots(c, band / 2 + 1);
    return c;
}

// A sunken well: darker wood, shadowed at the top and left, a gold glint at the bottom and right.
void Well(Canvas24& c, int l, int t, int r, int b) {
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x) {
            Rgb p = Shade(Mix(WoodAt(x, y, c.w, c.h), kWoodDark, 0.6), 0);
            if (x == l || y == t) p = kInk;
            if (x == r || y == b) p = kGoldDark;
            if ((x == l + 1 || y == t + 1) && x != r && y != b) p = Mix(kInk, p, 0.5);
            c.Set(x, y, p);
        }
}

GlbImage BoardImage(const char* name, int w, int h) {
    return MakeImage(name, w, h, {Board(w, h, 9)});
}

// --- small pictures of what an amount counts, drawn around (cx, cy)

void Coin(Canvas24& c, double cx, double cy, double r) {
    for (int y = static_cast<int>(cy - r - 1); y <= cy + r + 1; ++y)
        for (int x = static_cast<int>(cx - r - 1); x <= cx + r + 1; ++x) {
            const double u = x + 0.5 - cx, v = y + 0.5 - cy, d = std::hypot(u, v);
            if (d > r) continue;
            Rgb p = Mix(kGoldLight, kGoldDark, (u + v) / (2 * r) + 0.5);
            if (d > r - 1.2) p = kInk;
            // The square hole of a cash coin.
            if (std::abs(u) < r * 0.28 && std::abs(v) < r * 0.28) p = kWoodDark;
            if (std::abs(std::abs(u) - r * 0.28) < 0.6 && std::abs(v) < r * 0.3) p = kInk;
            c.Set(x, y, p);
        }
}

void Sack(Canvas24& c, double cx, double cy, double r) {
    const Rgb cloth{196, 160, 104}, clothDark{120, 88, 50};
    // A round body and a tied neck above it; grown by a pixel for the outline.
    auto inside = [&](int x, int y, double grow) {
        const double u = (x + 0.5 - cx) / (r + grow), v = (y + 0.5 - cy) / (r + grow);
        const bool body = u * u + (v - 0.1) * (v - 0.1) * 1.3 < 0.9 && v > -0.6;
        const bool neck = std::abs(u) < 0.25 + (v + 1.3) * 0.4 && v >= -1.3 && v <= -0.5;
        return body || neck;
    };
    for (int y = static_cast<int>(cy - r * 1.5); y <= cy + r * 1.2; ++y)
        for (int x = static_cast<int>(cx - r * 1.2); x <= cx + r * 1.2; ++x) {
            if (inside(x, y, 0)) {
                const double u = (x + 0.5 - cx) / r, v = (y + 0.5 - cy) / r;
                Rgb p = Mix(cloth, clothDark, (u + v) / 2 + 0.5);
                if (std::abs(v + 0.62) < 0.09 && std::abs(u) < 0.45) p = kLacquerDark;  // the cord
                c.Set(x, y, p);
            } else if (inside(x, y, 1.2)) {
                c.Set(x, y, kInk);
            }
        }
}

void Soldier(Canvas24& c, double cx, double cy, double r) {
    for (int y = static_cast<int>(cy - r * 1.2); y <= cy + r; ++y)
        for (int x = static_cast<int>(cx - r); x <= cx + r; ++x) {
            const double u = (x + 0.5 - cx) / r, v = (y + 0.5 - cy) / r;
            Rgb p;
            bool in = true;
            if (u * u + (v + 0.75) * (v + 0.75) < 0.07) {
                p = Rgb{232, 190, 140};  // the face
            } else if (u * u * 3 + (v + 0.98) * (v + 0.98) * 6 < 0.3 && v < -0.85) {
                p = Rgb{180, 184, 190};  // the helmet
            } else if (std::abs(u) < 0.32 - v * 0.1 && v > -0.5 && v < 0.45) {
                p = Mix(kLacquerLight, kLacquerDark, u + 0.5);  // the coat
            } else if (std::abs(u + 0.12) < 0.1 && v >= 0.45 && v < 1.0) {
                p = Rgb{70, 56, 44};
            } else if (std::abs(u - 0.12) < 0.1 && v >= 0.45 && v < 1.0) {
                p = Rgb{70, 56, 44};  // the legs
            } else if (std::abs(u - 0.55) < 0.05 && v > -1.2 && v < 1.0) {
                p = Rgb{150, 104, 60};  // the spear shaft
            } else if (std::abs(u - 0.55) < 0.12 - (v + 1.2) * 0.4 && v <= -1.0 && v > -1.3) {
                p = Rgb{210, 214, 220};  // its head
            } else {
                in = false;
            }
            if (in) c.Set(x, y, p);
        }
}

// The amount control's board: groove for the slider at (66, 7) 120 x 21, wells for the value at
// (84, 37) and the maximum at (84, 55), the counted thing at the left, a word above it.
GlbImage AmountBoard(Fonts& fonts, const char* name, int w, int h,
                     void (*thing)(Canvas24&, double, double, double), const char* word) {
    Canvas24 c = Board(w, h, 3);
    Well(c, 63, 5, 189, 30);
    Well(c, 80, 34, 140, 51);
    Well(c, 80, 52, 140, 69);
    // Price and total sit at the left and right edges of the wide board; the picture between.
    const bool wide = w >= 240;
    const double cx = wide ? 38 : 34, cy = wide ? 42 : 44;
    if (thing) thing(c, cx, cy, wide ? 14 : 16);
    if (word) {
        int mw = 0, mh = 0;
        std::vector<uint8_t> mask = fonts.Render(word, 13, &mw, &mh);
        DrawLabel(c, mask, mw, mh, static_cast<int>(cx) + 10, static_cast<int>(cy) - 4, kGoldLight,
                  kGold, kInk, false);
    }
    return MakeImage(name, w, h, {c});
}

void CoinAndSack(Canvas24& c, double cx, double cy, double r) {
    Sack(c, cx - 2, cy, r);
    Coin(c, cx + r * 0.7, cy + r * 0.6, r * 0.5);
}

// --- buttons

GlbImage Plaque(Fonts& fonts, const char* name, int w, int h, const char* caption, int size,
                int arrow = 0) {
    return MakeImage(name, w, h, ButtonFrames(fonts, w, h, caption, size, arrow));
}

// A governor's hall on a plaque: stone base, red pillars, a dark roof with upturned eaves.
void Hall(Canvas24& c, int look) {
    const int s = look == 2 ? 1 : 0;
    const double w = c.w, h = c.h;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const double u = (x + 0.5 - s) / w, v = (y + 0.5 - s) / h;
            Rgb p;
            bool in = true;
            const double eave = 0.08 * std::pow(std::abs(u - 0.5) / 0.4, 3);
            if (v > 0.22 - eave && v < 0.42 - eave * 0.5 && std::abs(u - 0.5) < 0.42 - (0.42 - v)) {
                p = Mix(Rgb{90, 96, 104}, Rgb{40, 44, 52}, v * 2);  // the roof
            } else if (v >= 0.42 && v < 0.47 && std::abs(u - 0.5) < 0.34) {
                p = kGold;  // the beam
            } else if (v >= 0.47 && v < 0.75 && std::abs(u - 0.5) < 0.3) {
                const bool pillar = std::fmod(std::abs(u - 0.5) + 0.05, 0.2) < 0.07;
                p = pillar ? kLacquerLight : (std::abs(u - 0.5) < 0.08 ? kInk : kWoodDark);
            } else if (v >= 0.75 && v < 0.84 && std::abs(u - 0.5) < 0.38) {
                p = Rgb{184, 176, 160};  // the stone base
            } else {
                in = false;
            }
            if (in) c.Set(x, y, look == 3 ? Mix(p, Rgb{150, 150, 150}, 0.7) : p);
        }
}

// The mark of a busy general in the corner of his cell: a red seal with the word 忙.
GlbImage BusyMark(Fonts& fonts) {
    Canvas24 c(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool edge = x == 0 || y == 0 || x == 15 || y == 15;
            c.Set(x, y, edge ? kInk : Shade(kLacquer, static_cast<int>(Noise(x, y, 5) * 20) - 10));
        }
    int mw = 0, mh = 0;
    std::vector<uint8_t> mask = fonts.Render("忙", 12, &mw, &mh);
    DrawLabel(c, mask, mw, mh, (16 - mw) / 2, (16 - mh) / 2, kGoldLight, kGold, kLacquerDark,
              false);
    return MakeImage("IDG_BTNWORKING", 16, 16, {c});
}

// The slider's arrows: up, down, left and right, each normal then pressed; hot spot in the middle.
GlbImage SliderArrows(Fonts& fonts) {
    constexpr int kSide = 21;
    std::vector<Canvas24> frames;
    for (int arrow : {3, 4, 1, 2}) {
        std::vector<Canvas24> looks = ButtonFrames(fonts, kSide, kSide, "", 0, arrow);
        frames.push_back(looks[0]);
        frames.push_back(looks[2]);
    }
    return MakeImage("IDG_NUMHEAD", kSide, kSide, frames, kSide / 2, kSide / 2);
}

GlbImage SliderThumb(Fonts& fonts) {
    constexpr int kW = 12, kH = 19;
    Canvas24 c = ButtonFrames(fonts, kW, kH, "", 0, 0)[0];
    for (int y : {7, 9, 11})
        for (int x = 4; x < kW - 4; ++x) c.Set(x, y, kGoldLight);
    return MakeImage("IDG_NUMTHUMB", kW, kH, {c}, kW / 2, kH / 2);
}

// The mini-map enlarged (bilinear) to the ruler choice's realm map, in an ink and gold frame.
GlbImage RealmMap(const GlbImage& mini) {
    const int w = panels::kRealmPictureWidth, h = panels::kRealmPictureHeight;
    Canvas24 c(w, h);
    auto at = [&](int x, int y) {
        x = std::clamp(x, 0, mini.width - 1);
        y = std::clamp(y, 0, mini.height - 1);
        const Pixel p = mini.pixels[static_cast<size_t>(y * mini.width + x)];
        return Rgb{((p >> 10) & 31) * 255 / 31, ((p >> 5) & 31) * 255 / 31, (p & 31) * 255 / 31};
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double sx = (x + 0.5) * mini.width / w - 0.5,
                         sy = (y + 0.5) * mini.height / h - 0.5;
            const int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
            const double fx = sx - ix, fy = sy - iy;
            Rgb p = Mix(Mix(at(ix, iy), at(ix + 1, iy), fx),
                        Mix(at(ix, iy + 1), at(ix + 1, iy + 1), fx), fy);
            const int d = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
            if (d == 0) p = kInk;
            if (d == 1) p = kGold;
            c.Set(x, y, p);
        }
    return MakeImage("IDG_MAPM", w, h, {c});
}

}  // namespace

bool DialogPictures(const GlbImage& miniMapIn, std::vector<GlbImage>* images) {
    // A copy: the mini-map may live in the vector that grows below.
    const GlbImage miniMap = miniMapIn;
    Fonts fonts;
    if (!fonts.Ok() || miniMap.width <= 0 || miniMap.height <= 0) return false;
    auto& out = *images;
    // Dialog boards, in the sizes their dialogs were laid out for.
    out.push_back(BoardImage("IDG_GSSEL", 600, 460));
    {
        Canvas24 c = Board(620, 460, 9);
        Well(c, 201, 98, 203 + panels::kRealmPictureWidth, 100 + panels::kRealmPictureHeight);
        out.push_back(MakeImage("IDG_KINGSEL", 620, 460, {c}));
    }
    out.push_back(RealmMap(miniMap));
    out.push_back(BoardImage("IDG_BKCRACROP", 520, 460));
    out.push_back(BoardImage("IDG_CONSCRIPT", 360, 420));
    out.push_back(BoardImage("IDG_EAT", 400, 360));
    out.push_back(BoardImage("IDG_DATEBK", 345, 400));
    out.push_back(BoardImage("IDG_TOWNBK", 440, 270));
    {
        // The save screen's rows: 8 of 20 pixels, 355 wide, at (30, 100).
        Canvas24 c = Board(435, 420, 9);
        Well(c, 27, 97, 387, 262);
        out.push_back(MakeImage("IDG_SAVE", 435, 420, {c}));
    }
    // The amount control: 240 x 89 with price and total, 202 x 75 without.
    out.push_back(AmountBoard(fonts, "IDG_NUMSOLDIER", 240, 89, Soldier, nullptr));
    out.push_back(AmountBoard(fonts, "IDG_NUMFOODBUY", 240, 89, CoinAndSack, "买"));
    out.push_back(AmountBoard(fonts, "IDG_NUMFOODSELL", 240, 89, CoinAndSack, "卖"));
    out.push_back(AmountBoard(fonts, "IDG_NUMMONEY", 202, 75, Coin, nullptr));
    out.push_back(AmountBoard(fonts, "IDG_NUMFOOD", 202, 75, Sack, nullptr));
    out.push_back(SliderArrows(fonts));
    out.push_back(SliderThumb(fonts));
    // Buttons.
    out.push_back(Plaque(fonts, "IDG_BTNMAX", 50, 18, "最大", 12));
    out.push_back(Plaque(fonts, "IDG_BTNMONEY", 64, 32, "赏赐", 16));
    out.push_back(Plaque(fonts, "IDG_BTNMASTER", 64, 32, "太守", 16));
    out.push_back(Plaque(fonts, "IDG_BTNEATS", 64, 40, "小宴", 16));
    out.push_back(Plaque(fonts, "IDG_BTNEATM", 64, 40, "中宴", 16));
    out.push_back(Plaque(fonts, "IDG_BTNEATL", 64, 40, "大宴", 16));
    out.push_back(Plaque(fonts, "IDG_BTNFOODBUY", 72, 36, "买粮", 16));
    out.push_back(Plaque(fonts, "IDG_BTNFOODSELL", 72, 36, "卖粮", 16));
    out.push_back(Plaque(fonts, "IDG_BTNCANCELWORK", 64, 28, "取消工作", 13));
    out.push_back(Plaque(fonts, "IDG_BTNEXIT", 44, 26, "离开", 14));
    out.push_back(Plaque(fonts, "IDG_BTNLEFTTOWN", 24, 18, "", 0, 1));
    out.push_back(Plaque(fonts, "IDG_BTNRIGHTTOWN", 24, 18, "", 0, 2));
    {
        std::vector<Canvas24> looks = ButtonFrames(fonts, 44, 44, "", 0, 0);
        for (size_t look = 0; look < looks.size(); ++look)
            Hall(looks[look], static_cast<int>(look));
        out.push_back(MakeImage("IDG_BTNTOWN", 44, 44, looks));
    }
    out.push_back(BusyMark(fonts));
    return true;
}

}  // namespace velmora::vtool
