// The strategic map's library "sgcraf.glb", drawn by our own code:
//
//   vtool crafart MINIMAP.png FONT.mix OUT.glb   (the labels of the bars are written in FONT)
//
//   IDG_MAP            the mini-map picture (painted with the map, read from MINIMAP.png)
//   IDG_CROPSANI       a marching soldier with a banner, 12 steps x 12 directions (frame = step +
//                      12 x direction, direction k heading 30k degrees anticlockwise from east);
//                      32 x 40, the hot spot at his feet
//   (next index)       the ring drawn under a selected corps
//   IDG_FLAG0          a waving flag on a pole, 21 frames, hot spot at the foot of the pole
//   IDG_BARTOWNINFO, IDG_BARCROPSINFO, IDG_BARKINGINFO   72 x 125 bars with their row labels
//   IDG_BARKING        the King header (228 x 128), IDG_BARSOLDIER the soldier bar (240 x 132)
//   IDG_BARTOWN        the town screen's bottom bar (640 x 140) with the labels of the town sheet
//                      and the general line
//   IDG_BARCRAF        the strategic map's bottom bar (640 x 150): wells for the mini-map, the
//                      town and corps lists and the information panel
//   IDG_BTNLEFTCRAF, IDG_BTNRIGHTCRAF   the lists' scroll arrows, IDG_BTNMENU the menu button
//                      (normal, hover and pressed frames)
//
// The cloth of the banner, the flag and the soldier's coat are painted in shades of the flag key
// blue (red and green low): the game recolours exactly those pixels through the colour table of
// the King's flag colour and keeps their brightness. Skin, wood and metal keep red or green above
// the key's tolerance so they stay as painted. Shadows use (128, 0, 128), which the remapping
// blit turns into a darkening of the ground.
#include <algorithm>
#include <cmath>
#include <iostream>

#include "cairo_picture.h"
#include "craf_dialog_art.h"
#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "panels/world_panels.h"
#include "platform/gbk.h"
#include "text/canvas_text.h"
#include "text/font_library.h"
#include "text/rich_text.h"
#include "vtool.h"

namespace velmora::vtool {
namespace {

using graphics::GlbImage;
using graphics::Pixel;

constexpr double kPi = 3.14159265358979323846;

struct Colour {
    int r = 0, g = 0, b = 0;
};

Pixel To555(Colour c) {
    auto ch = [](int v) { return std::clamp(v, 0, 255) >> 3; };
    Pixel p = static_cast<Pixel>(ch(c.r) << 10 | ch(c.g) << 5 | ch(c.b));
    return p ? p : 0x0421;  // 0 is the colour key
}

// Cloth in the flag key's blue at a brightness 0..1.
Colour Cloth(double light) {
    const double l = std::clamp(light, 0.25, 1.0);
    return {static_cast<int>(24 * l), static_cast<int>(24 * l), static_cast<int>(248 * l)};
}

constexpr Colour kShadow{128, 0, 128};
constexpr Colour kSkin{236, 196, 150};
constexpr Colour kWood{150, 104, 60};
constexpr Colour kInk{72, 64, 56};  // outlines: red and green above the key's tolerance
constexpr Colour kSteel{200, 204, 212};
constexpr Colour kTrousers{96, 80, 64};

// A picture with a transparent ground (pixel 0).
class Sprite {
  public:
    Sprite(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w * h), 0) {}
    void Dot(int x, int y, Colour c) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[static_cast<size_t>(y * w_ + x)] = To555(c);
    }
    void Ellipse(double cx, double cy, double rx, double ry, Colour c) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
                if (dx * dx + dy * dy <= 1.0) Dot(x, y, c);
            }
    }
    // A round-ended stroke of width w.
    void Line(double ax, double ay, double bx, double by, double w, Colour c) {
        const double len = std::hypot(bx - ax, by - ay);
        const int steps = std::max(2, static_cast<int>(len * 3));
        for (int s = 0; s <= steps; ++s) {
            double t = static_cast<double>(s) / steps;
            double x = ax + (bx - ax) * t, y = ay + (by - ay) * t, r = w / 2;
            for (int yy = static_cast<int>(y - r - 1); yy <= static_cast<int>(y + r + 1); ++yy)
                for (int xx = static_cast<int>(x - r - 1); xx <= static_cast<int>(x + r + 1); ++xx)
                    if (std::hypot(xx + 0.5 - x, yy + 0.5 - y) <= r + 0.25) Dot(xx, yy, c);
        }
    }
    // A dark edge around everything painted.
    void Outline(Colour ink) {
        std::vector<Pixel> out = px_;
        const Pixel shadow = To555(kShadow);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                if (px_[static_cast<size_t>(y * w_ + x)] != 0) continue;
                bool near = false;
                for (auto [dx, dy] :
                     {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w_ || ny >= h_) continue;
                    Pixel q = px_[static_cast<size_t>(ny * w_ + nx)];
                    if (q != 0 && q != shadow) near = true;
                }
                if (near) out[static_cast<size_t>(y * w_ + x)] = To555(ink);
            }
        px_ = out;
    }
    const std::vector<Pixel>& Pixels() const { return px_; }

  private:
    int w_, h_;
    std::vector<Pixel> px_;
};

// --- the marching soldier

constexpr int kCorpsW = 32, kCorpsH = 40, kFeetX = 16, kFeetY = 34;

void DrawSoldier(Sprite& s, int step, int direction) {
    const double heading = direction * 30.0 * kPi / 180.0;
    const double hx = std::cos(heading), hy = -std::sin(heading);  // screen direction of travel
    const bool away = hy < -0.3;                                   // seen from behind
    const double phase = 2 * kPi * step / 12.0;
    const double swing = std::sin(phase);
    const double bob = std::fabs(std::cos(phase)) * 1.0;
    const double fx = kFeetX, fy = kFeetY;
    s.Ellipse(fx, fy, 8, 3, kShadow);
    // Legs: the feet move along the direction of travel, half as far in depth.
    const double hip = fy - 9 - bob;
    for (int leg = 0; leg < 2; ++leg) {
        const double k = leg == 0 ? swing : -swing;
        const double footX = fx + (leg == 0 ? -1.5 : 1.5) + hx * 3.5 * k;
        const double footY = fy - 1 + hy * 1.5 * k;
        s.Line(fx + (leg == 0 ? -1.5 : 1.5), hip, footX, footY, 2.6, kTrousers);
    }
    // The banner pole behind him, the cloth trailing away from where he goes.
    const double side = hx >= 0 ? -1 : 1;
    const double poleX = fx + side * 5, poleTop = fy - 31 - bob, poleFoot = fy - 6 - bob;
    auto banner = [&] {
        s.Line(poleX, poleFoot, poleX, poleTop, 1.6, kWood);
        const double trail = hx >= 0 ? -1 : 1;
        const double len = 9 + 3 * std::fabs(hx);
        for (int u = 0; u <= static_cast<int>(len); ++u) {
            const double wave = 1.2 * std::sin(2 * kPi * (u / 8.0 - step / 12.0));
            const double x = poleX + trail * (u + 1);
            const double top = poleTop + 1 + wave + u * 0.15, bottom = top + 7;
            const double light = 0.75 + 0.25 * std::cos(2 * kPi * (u / 8.0 - step / 12.0));
            for (int y = static_cast<int>(top); y < static_cast<int>(bottom); ++y)
                s.Dot(static_cast<int>(x), y, Cloth(light - (y - top) * 0.03));
        }
    };
    if (!away) banner();
    // Body: the coat in the King's colour, a belt.
    const double chest = hip - 9;
    for (int y = static_cast<int>(chest); y <= static_cast<int>(hip); ++y) {
        const double half = 3.5 + (y - chest) * 0.12;
        for (int x = static_cast<int>(fx - half); x <= static_cast<int>(fx + half); ++x) {
            const double across = (x - (fx - half)) / (2 * half);
            const double light = 0.95 - 0.3 * (hx >= 0 ? across : 1 - across);
            s.Dot(x, y, Cloth(light));
        }
    }
    s.Line(fx - 4, hip - 2, fx + 4, hip - 2, 1.2, kWood);
    // Arms swing against the legs; the spear hand is on the side he faces.
    for (int arm = 0; arm < 2; ++arm) {
        const double k = arm == 0 ? -swing : swing;
        const double shoulderX = fx + (arm == 0 ? -3.5 : 3.5);
        s.Line(shoulderX, chest + 1, shoulderX + hx * 2.5 * k, chest + 6 + hy * k, 2.0, Cloth(0.7));
        s.Dot(static_cast<int>(shoulderX + hx * 2.5 * k), static_cast<int>(chest + 7 + hy * k),
              kSkin);
    }
    // Head and helmet.
    const double headY = chest - 3.5;
    s.Ellipse(fx, headY, 3.2, 3.4, away ? Colour{90, 72, 56} : kSkin);
    s.Ellipse(fx, headY - 2.2, 3.6, 1.8, kSteel);
    s.Line(fx, headY - 4, fx, headY - 6, 1.0, Colour{200, 40, 36});  // plume
    if (!away) {
        const double eyeX = fx + hx * 1.6;
        s.Dot(static_cast<int>(eyeX), static_cast<int>(headY), Colour{72, 64, 56});
    }
    if (away) banner();
    s.Outline(kInk);
}

// --- the selection ring

constexpr int kMarkerW = 30, kMarkerH = 14;

void DrawMarker(Sprite& s) {
    for (int y = 0; y < kMarkerH; ++y)
        for (int x = 0; x < kMarkerW; ++x) {
            const double dx = (x + 0.5 - kMarkerW / 2.0) / (kMarkerW / 2.0 - 0.5);
            const double dy = (y + 0.5 - kMarkerH / 2.0) / (kMarkerH / 2.0 - 0.5);
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r <= 1.0 && r >= 0.72)
                s.Dot(x, y, r > 0.86 ? Colour{255, 236, 96} : Colour{232, 176, 40});
        }
}

// --- the town flag

constexpr int kFlagW = 26, kFlagH = 34, kPoleX = 3;

void DrawFlag(Sprite& s, int frame) {
    s.Ellipse(kPoleX + 1, kFlagH - 2, 4, 1.6, kShadow);
    s.Line(kPoleX, kFlagH - 2, kPoleX, 2, 1.8, kWood);
    s.Ellipse(kPoleX, 2, 1.6, 1.6, Colour{220, 180, 60});
    const double t = frame / 21.0;
    for (int u = 0; u < 20; ++u) {
        const double amp = 0.4 + u * 0.12;
        const double a = 2 * kPi * (u / 14.0 - t);
        const double wave = amp * std::sin(a);
        const double top = 4 + wave, bottom = 16 + wave * 0.8 - u * 0.08;
        const double light = 0.72 + 0.28 * std::cos(a);
        for (int y = static_cast<int>(std::floor(top)); y < static_cast<int>(std::ceil(bottom));
             ++y)
            s.Dot(kPoleX + 2 + u, y, Cloth(light - (y - top) * 0.02));
    }
    s.Outline(kInk);
}

// --- bars: parchment, a frame, labels written with the system font

Colour ParchmentAt(int x, int y) {
    const int n = ((x * 7 + y * 13) ^ (x * y)) % 9;
    return {220 + n - 4, 204 + n - 4, 164 + n - 4};
}

void Parchment(graphics::Canvas555& c) {
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            Colour p = ParchmentAt(x, y);
            c.PutPixel(x, y, c.MakeColour(p.r, p.g, p.b));
        }
    const Pixel dark = c.MakeColour(110, 74, 40), light = c.MakeColour(250, 236, 200);
    const int r = c.Width() - 1, b = c.Height() - 1;
    c.HLine(0, r, 0, dark);
    c.HLine(0, r, b, dark);
    c.VLine(0, b, 0, dark);
    c.VLine(0, b, r, dark);
    c.HLine(1, r - 1, 1, light);
    c.VLine(1, b - 1, 1, light);
}

// Labels are written in the game's small font, loaded into this slot.
constexpr int kLabelSlot = 0;

void Label(graphics::Canvas555& c, int x, int y, const char* utf8) {
    text::DrawText(c, kLabelSlot, x, y, Utf8ToGbk(CurrentPictureWords()(utf8)).c_str(),
                   c.MakeColour(130, 36, 26));
}

std::vector<Pixel> TopDown(const graphics::Canvas555& c) {
    std::vector<Pixel> px(static_cast<size_t>(c.Width() * c.Height()));
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            Pixel p = c.GetPixel(x, y);
            px[static_cast<size_t>(y * c.Width() + x)] = p ? p : 0x0421;
        }
    return px;
}

GlbImage CanvasImage(const char* name, const graphics::Canvas555& c) {
    GlbImage img;
    img.name = name;
    img.width = c.Width();
    img.height = c.Height();
    img.pixels = TopDown(c);
    return img;
}

bool SmallBar(const char* name, const std::array<const char*, 5>& labels,
              std::vector<GlbImage>* images) {
    graphics::Canvas555 c;
    if (!c.Create(panels::kBarWidth, panels::kBarHeight)) return false;
    Parchment(c);
    // The portrait's frame.
    const int l = panels::kBarPortraitX - 2, t = panels::kBarPortraitY - 1;
    const Pixel frame = c.MakeColour(110, 74, 40);
    c.FillRect(l, t, l + 35, t + 33, c.MakeColour(60, 44, 30));
    c.HLine(l - 1, l + 36, t - 1 < 0 ? 0 : t - 1, frame);
    c.HLine(l - 1, l + 36, t + 34, frame);
    c.HLine(4, panels::kBarWidth - 5, panels::kBarNameY + 13, frame);
    for (size_t i = 0; i < labels.size(); ++i) Label(c, 3, panels::kBarRowY[i], labels[i]);
    images->push_back(CanvasImage(name, c));
    return true;
}

bool KingHeader(std::vector<GlbImage>* images) {
    graphics::Canvas555 c;
    if (!c.Create(panels::kKingHeaderWidth, panels::kKingHeaderHeight)) return false;
    Parchment(c);
    c.FillRect(8, 6, panels::kKingHeaderWidth - 9, 28, c.MakeColour(140, 40, 32));
    const char* labels[8] = {"年龄", "城市", "武将", "兵力", "人口", "资金", "智力", "等级"};
    for (int i = 0; i < 8; ++i)
        Label(c, panels::kKingHeaderLabelX[static_cast<size_t>(i / 4)],
              panels::kKingHeaderRowY[static_cast<size_t>(i % 4)], labels[i]);
    images->push_back(CanvasImage("IDG_BARKING", c));
    return true;
}

bool SoldierBar(std::vector<GlbImage>* images) {
    graphics::Canvas555 c;
    if (!c.Create(panels::kSoldierBarWidth, panels::kSoldierBarHeight)) return false;
    Parchment(c);
    c.FillRect(6, 6, 57, 44, c.MakeColour(60, 44, 30));
    const char* left[4] = {"士兵", "预备", "粮草", "资金"};
    const char* right[4] = {"生命", "攻击", "防御", "速度"};
    for (size_t i = 0; i < 4; ++i) {
        Label(c, panels::kSoldierBarLabelX[0], panels::kSoldierBarRowY[i], left[i]);
        Label(c, panels::kSoldierBarLabelX[1], panels::kSoldierBarRowY[i], right[i]);
    }
    const char* bottom[3] = {"视", "射", "价"};
    for (size_t i = 0; i < 3; ++i)
        Label(c, panels::kSoldierBarBottomLabelX[i], panels::kSoldierBarBottomY, bottom[i]);
    images->push_back(CanvasImage("IDG_BARSOLDIER", c));
    return true;
}

// The town screen's bottom bar: the sheet's labels at (12, 0) and the general line's at (12, 90),
// the places the town screen writes the values to.
constexpr int kTownBarW = 640, kTownBarH = 140, kSheetLeft = panels::kTownBarLineX,
              kLineTop = panels::kTownBarLineY;

bool TownBar(std::vector<GlbImage>* images) {
    graphics::Canvas555 c;
    if (!c.Create(kTownBarW, kTownBarH)) return false;
    Parchment(c);
    const Pixel frame = c.MakeColour(110, 74, 40);
    c.HLine(kSheetLeft, kSheetLeft + 240, kLineTop - 3, frame);
    c.VLine(2, kTownBarH - 3, kSheetLeft + 244, frame);
    const char* sheet[12] = {"守", "将", "兵", "备", "民", "金",
                             "粮", "俘", "防", "开", "水", "野"};
    for (size_t i = 0; i < 12; ++i)
        Label(c, kSheetLeft + panels::kSheetColumnX[i / 4], panels::kSheetRowY[i % 4], sheet[i]);
    const char* line[6] = {"经", "智", "体", "训", "忠", "兵"};
    for (size_t i = 0; i < 6; ++i)
        Label(c, kSheetLeft + panels::kGeneralLineX[i], kLineTop + panels::kGeneralLineLabelY,
              line[i]);
    images->push_back(CanvasImage("IDG_BARTOWN", c));
    return true;
}

// The strategic map's bar below the map: sunken wells where the screen puts its mini-map, lists
// and information panel.
constexpr int kMapBarW = 640, kMapBarH = 150;

void Well(graphics::Canvas555& c, int l, int t, int r, int b) {
    c.FillRect(l, t, r, b, c.MakeColour(74, 54, 36));
    c.HLine(l - 1, r + 1, t - 1, c.MakeColour(110, 74, 40));
    c.VLine(t - 1, b + 1, l - 1, c.MakeColour(110, 74, 40));
    c.HLine(l - 1, r + 1, b + 1, c.MakeColour(250, 236, 200));
    c.VLine(t - 1, b + 1, r + 1, c.MakeColour(250, 236, 200));
}

bool MapBar(std::vector<GlbImage>* images) {
    graphics::Canvas555 c;
    if (!c.Create(kMapBarW, kMapBarH)) return false;
    Parchment(c);
    Well(c, 8, 10, 227, 138);    // the mini-map, 216 x 125 at (10, 12)
    Well(c, 242, 7, 519, 76);    // the town list, four cells of 64 x 48 with their names
    Well(c, 242, 76, 519, 143);  // the corps list, six cells of 43 x 43
    Well(c, 546, 9, 621, 137);   // the information panel, 72 x 125 at (548, 11)
    images->push_back(CanvasImage("IDG_BARCRAF", c));
    return true;
}

// Three frames (normal, hover, pressed) of a small button: raised, lit, sunken.
void ButtonFace(Sprite& s, int frame, int w, int h) {
    const Colour face = frame == 1 ? Colour{196, 120, 70} : Colour{150, 84, 48};
    const Colour light{236, 200, 150}, dark{70, 40, 24};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool edgeLight = x == 0 || y == 0, edgeDark = x == w - 1 || y == h - 1;
            Colour p = face;
            if (edgeLight) p = frame == 2 ? dark : light;
            if (edgeDark) p = frame == 2 ? light : dark;
            s.Dot(x, y, p);
        }
}

constexpr int kArrowW = 11, kArrowH = 56;

void DrawArrow(Sprite& s, int frame, bool left) {
    ButtonFace(s, frame, kArrowW, kArrowH);
    const int shift = frame == 2 ? 1 : 0;
    for (int i = 0; i < 5; ++i) {
        const int x = (left ? 3 + i : kArrowW - 4 - i) + shift;
        for (int y = kArrowH / 2 - i; y <= kArrowH / 2 + i; ++y)
            s.Dot(x, y + shift, Colour{250, 236, 200});
    }
}

constexpr int kMenuW = 30, kMenuH = 22;

// A picture of frames drawn one by one on transparent ground, stacked top to bottom.
GlbImage SpriteImage(const char* name, int w, int h, int frames, int hotX, int hotY,
                     void (*draw)(Sprite&, int)) {
    GlbImage image;
    image.name = name;
    image.width = w;
    image.height = h;
    image.framesFirst = frames;
    image.hotX = hotX;
    image.hotY = hotY;
    for (int f = 0; f < frames; ++f) {
        Sprite s(w, h);
        draw(s, f);
        image.pixels.insert(image.pixels.end(), s.Pixels().begin(), s.Pixels().end());
    }
    return image;
}

// The four eras of the start-era dialog, one after the other (IDG_DATE1 .. IDG_DATE4): a banner
// with the year on an ink landscape, each in its own light.
void EraPictures(std::vector<GlbImage>* images) {
    struct Era {
        const char* year;
        int sky[3], ground[3], banner[3];
    } eras[] = {{"公元190年", {226, 200, 170}, {120, 80, 60}, {150, 20, 20}},
                {"公元197年", {214, 220, 200}, {90, 110, 70}, {40, 60, 140}},
                {"公元208年", {236, 170, 120}, {60, 70, 110}, {200, 90, 20}},
                {"公元221年", {210, 214, 226}, {100, 100, 90}, {40, 120, 60}}};
    int n = 1;
    for (const Era& e : eras) {
        Picture pic(120, 90);
        cairo_t* cr = *pic;
        Ink(cr, e.sky[0], e.sky[1], e.sky[2]);
        cairo_paint(cr);
        Ink(cr, e.ground[0], e.ground[1], e.ground[2]);
        cairo_move_to(cr, 0, 90);
        for (int x = 0; x <= 120; x += 4)
            cairo_line_to(cr, x, 58 - 14 * std::sin(x / 17.0 + n) - 6 * std::sin(x / 7.0));
        cairo_line_to(cr, 120, 90);
        cairo_fill(cr);
        Ink(cr, 60, 40, 30);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, 24, 78);
        cairo_line_to(cr, 24, 16);
        cairo_stroke(cr);
        Ink(cr, e.banner[0], e.banner[1], e.banner[2]);
        cairo_move_to(cr, 25, 16);
        cairo_line_to(cr, 62, 20);
        cairo_line_to(cr, 56, 30);
        cairo_line_to(cr, 62, 40);
        cairo_line_to(cr, 25, 38);
        cairo_fill(cr);
        // The year on a dark strip, so it reads over the light skies as well.
        Ink(cr, 28, 20, 16, 0.55);
        cairo_rectangle(cr, 36, 67, 72, 17);
        cairo_fill(cr);
        Text(cr, e.year, 13, 72, 80, 250, 224, 130, true);
        Frame(cr, 0, 0, 120, 90);
        images->push_back(pic.Image("IDG_DATE" + std::to_string(n++)));
    }
}

int RunCrafArt(const Args& given) {
    Args args = given;
    if (!TakeEnglishOption(&args)) return 1;
    if (args.size() != 3)
        return Fail("usage: vtool crafart MINIMAP.png FONT.mix OUT.glb [--english WORDS.txt]");
    std::vector<uint8_t> font;
    if (!ReadFile(args[1], &font)) return Fail("cannot read " + args[1]);
    std::vector<GlbImage> images;
    GlbImage map;
    map.name = "IDG_MAP";
    std::string error;
    if (!ReadPng(args[0], 0, &map.pixels, &map.width, &map.height, &error)) return Fail(error);
    images.push_back(std::move(map));

    // Frame f of the soldier is step f % 12 of direction f / 12.
    images.push_back(SpriteImage("IDG_CROPSANI", kCorpsW, kCorpsH, 144, kFeetX, kFeetY,
                                 [](Sprite& s, int f) { DrawSoldier(s, f % 12, f / 12); }));
    images.back().framesFirst = 12;
    images.back().framesSecond = 12;
    images.push_back(SpriteImage("IDG_CROPSSEL", kMarkerW, kMarkerH, 1, kMarkerW / 2, kMarkerH / 2,
                                 [](Sprite& s, int) { DrawMarker(s); }));
    images.push_back(SpriteImage("IDG_FLAG0", kFlagW, kFlagH, 21, kPoleX, kFlagH - 2, DrawFlag));

    text::InstallCanvasFontHooks();
    // Fonts live while some canvas does: this one keeps the label font for every bar.
    graphics::Canvas555 keeper;
    if (!keeper.Create(1, 1)) return Fail("out of memory");
    if (!text::LoadFontFromMemory(kLabelSlot, font.data(), font.size()) ||
        !text::FontLoaded(kLabelSlot))
        return Fail(args[1] + ": not a valid MIXCC font");
    if (!SmallBar("IDG_BARTOWNINFO", {"守", "将", "金", "民", "兵"}, &images) ||
        !SmallBar("IDG_BARCROPSINFO", {"将", "兵", "金", "粮", "俘"}, &images) ||
        !SmallBar("IDG_BARKINGINFO", {"城", "将", "金", "民", "兵"}, &images) ||
        !KingHeader(&images) || !SoldierBar(&images) || !TownBar(&images) || !MapBar(&images))
        return Fail("out of memory");
    images.push_back(SpriteImage("IDG_BTNLEFTCRAF", kArrowW, kArrowH, 3, 0, 0,
                                 [](Sprite& s, int f) { DrawArrow(s, f, true); }));
    images.push_back(SpriteImage("IDG_BTNRIGHTCRAF", kArrowW, kArrowH, 3, 0, 0,
                                 [](Sprite& s, int f) { DrawArrow(s, f, false); }));
    {
        // The menu button: three bars on the button face.
        GlbImage menu = SpriteImage("IDG_BTNMENU", kMenuW, kMenuH, 3, 0, 0, [](Sprite& s, int f) {
            ButtonFace(s, f, kMenuW, kMenuH);
            for (int bar = 0; bar < 3; ++bar)
                for (int x = 8; x < kMenuW - 8; ++x)
                    s.Dot(x + (f == 2), 6 + bar * 4 + (f == 2), Colour{250, 236, 200});
        });
        images.push_back(std::move(menu));
    }
    EraPictures(&images);
    if (!DialogPictures(images.front(), &images)) return Fail("cannot draw the dialog pictures");

    std::vector<uint8_t> out;
    if (!graphics::WriteGlb(images, &out, &error)) return Fail(error);
    graphics::ImageLibrary check("sgcraf.glb", out);
    if (!check.Ok()) return Fail("the built library does not read back: " + check.Error());
    text::FreeFont(kLabelSlot);
    if (!CheckPictureWords()) return 1;
    if (!WriteFile(args[2], out)) return Fail("cannot write " + args[2]);
    std::cout << "sgcraf: " << images.size() << " pictures\n";
    return 0;
}

// Every picture the strategic screens, their panels and dialogs name: library, name, frames and
// size (0: any). A missing one is an error of check-data: the screen would fall back to a plain
// frame or a text button.
struct NamedPicture {
    const char* library;
    const char* nameUtf8;
    int frames, width, height;
};
const NamedPicture kNamedPictures[] = {
    {"sgcraf.glb", "IDG_MAP", 1, 0, 0},
    {"sgcraf.glb", "IDG_CROPSANI", 144, 0, 0},
    {"sgcraf.glb", "IDG_FLAG0", 21, 0, 0},
    {"sgcraf.glb", "IDG_BARTOWNINFO", 1, panels::kBarWidth, panels::kBarHeight},
    {"sgcraf.glb", "IDG_BARCROPSINFO", 1, panels::kBarWidth, panels::kBarHeight},
    {"sgcraf.glb", "IDG_BARKINGINFO", 1, panels::kBarWidth, panels::kBarHeight},
    {"sgcraf.glb", "IDG_BARKING", 1, 0, 0},
    {"sgcraf.glb", "IDG_BARSOLDIER", 1, 0, 0},
    {"sgcraf.glb", "IDG_BARTOWN", 1, 0, 0},
    {"sgcraf.glb", "IDG_BARCRAF", 1, kMapBarW, kMapBarH},
    {"sgcraf.glb", "IDG_BTNLEFTCRAF", 3, 0, 0},
    {"sgcraf.glb", "IDG_BTNRIGHTCRAF", 3, 0, 0},
    {"sgcraf.glb", "IDG_BTNMENU", 3, 0, 0},
    // The eras of the start-era dialog, consecutive.
    {"sgcraf.glb", "IDG_DATE1", 1, 0, 0},
    {"sgcraf.glb", "IDG_DATE2", 1, 0, 0},
    {"sgcraf.glb", "IDG_DATE3", 1, 0, 0},
    {"sgcraf.glb", "IDG_DATE4", 1, 0, 0},
    // The dialogs' backgrounds (their size is the dialog's size).
    {"sgcraf.glb", "IDG_GSSEL", 1, 0, 0},
    {"sgcraf.glb", "IDG_KINGSEL", 1, 0, 0},
    {"sgcraf.glb", "IDG_MAPM", 1, panels::kRealmPictureWidth, panels::kRealmPictureHeight},
    {"sgcraf.glb", "IDG_BKCRACROP", 1, 0, 0},
    {"sgcraf.glb", "IDG_CONSCRIPT", 1, 0, 0},
    {"sgcraf.glb", "IDG_EAT", 1, 0, 0},
    {"sgcraf.glb", "IDG_DATEBK", 1, 0, 0},
    {"sgcraf.glb", "IDG_TOWNBK", 1, 0, 0},
    {"sgcraf.glb", "IDG_SAVE", 1, 0, 0},
    // The amount control: boards the size of the control, the slider's arrows and thumb.
    {"sgcraf.glb", "IDG_NUMSOLDIER", 1, 240, 89},
    {"sgcraf.glb", "IDG_NUMFOODBUY", 1, 240, 89},
    {"sgcraf.glb", "IDG_NUMFOODSELL", 1, 240, 89},
    {"sgcraf.glb", "IDG_NUMMONEY", 1, 202, 75},
    {"sgcraf.glb", "IDG_NUMFOOD", 1, 202, 75},
    {"sgcraf.glb", "IDG_NUMHEAD", 8, 21, 21},
    {"sgcraf.glb", "IDG_NUMTHUMB", 1, 0, 0},
    // Buttons: normal, under the pointer, pressed, disabled.
    {"sgcraf.glb", "IDG_BTNMAX", 4, 0, 0},
    {"sgcraf.glb", "IDG_BTNMONEY", 4, 0, 0},
    {"sgcraf.glb", "IDG_BTNMASTER", 4, 0, 0},
    {"sgcraf.glb", "IDG_BTNTOWN", 4, 0, 0},
    {"sgcraf.glb", "IDG_BTNEATS", 4, 0, 0},
    {"sgcraf.glb", "IDG_BTNEATM", 4, 0, 0},
    {"sgcraf.glb", "IDG_BTNEATL", 4, 0, 0},
    {"sgcraf.glb", "IDG_BTNFOODBUY", 4, 0, 0},
    {"sgcraf.glb", "IDG_BTNFOODSELL", 4, 0, 0},
    {"sgcraf.glb", "IDG_BTNCANCELWORK", 4, 0, 0},
    {"sgcraf.glb", "IDG_BTNEXIT", 4, 0, 0},
    {"sgcraf.glb", "IDG_BTNLEFTTOWN", 4, 0, 0},
    {"sgcraf.glb", "IDG_BTNRIGHTTOWN", 4, 0, 0},
    {"sgcraf.glb", "IDG_BTNWORKING", 1, 0, 0},
    // The list cells and the titles of the strategic dialogs.
    {"SgMsgBK.GLB", "IDG_TABLE64BK", 3, 0, 0},
    {"SgMsgBK.GLB", "IDG_TABLE64BKGS", 3, 0, 0},
    {"SgMsgBK.GLB", "IDG_TABLECROPSBK", 3, 0, 0},
    {"SgMsgBK.GLB", "IDG_TABLEDATEBK", 3, 0, 0},
    {"SgMsgBK.GLB", "IDG_TABLETOWNBK", 3, 0, 0},
    {"SgMsgBK.GLB", "IDG_TITEL_选择君主", 1, 0, 0},
    {"SgMsgBK.GLB", "IDG_TITEL_选择出征将领", 1, 0, 0},
    {"SgMsgBK.GLB", "IDG_TITEL_选择军团主将", 1, 0, 0},
    {"SgMsgBK.GLB", "IDG_TITEL_选择太守", 1, 0, 0},
    {"SgMsgBK.GLB", "IDG_TITEL_招降俘虏", 1, 0, 0},
    {"SgMsgBK.GLB", "IDG_TITEL_选择工作将领", 1, 0, 0},
    {"SgMsgBK.GLB", "IDG_TITEL_选择当前将领", 1, 0, 0},
    {"SgMsgBK.GLB", "IDG_TITEL_选择逃跑城市", 1, 0, 0},
    {"SgMsgBK.GLB", "IDG_TITEL_起始年代", 1, 0, 0},
    {"SgMsgBK.GLB", "IDG_TITEL_存储进度", 1, 0, 0},
    {"SgMsgBK.GLB", "IDG_TITEL_调入进度", 1, 0, 0},
    {"SgMsgBK.GLB", "IDG_TITEL_徵兵", 1, 0, 0},
    {"SgMsgBK.GLB", "IDG_TITEL_宴请", 1, 0, 0},
    {"SgMsgBK.GLB", "IDG_TITEL_贸易", 1, 0, 0},
    {"SgMsgBK.GLB", "IDG_TITEL_买粮", 1, 0, 0},
    {"SgMsgBK.GLB", "IDG_TITEL_卖粮", 1, 0, 0},
    {"SgMsgBK.GLB", "IDG_TITEL_太守府", 1, 0, 0},
    {"sgicon.glb", "IDG_TXTBK", 1, 0, 0},
    {"sgicon.glb", "IDG_年龄", 1, 0, 0},
    {"sgicon.glb", "IDG_士气", 1, 0, 0},
    {"sgicon.glb", "IDG_级别", 1, 0, 0},
    {"sgicon.glb", "IDG_经验", 1, 0, 0},
    {"sgicon.glb", "IDG_攻击", 1, 0, 0},
    {"sgicon.glb", "IDG_防御", 1, 0, 0},
    {"sgicon.glb", "IDG_体力", 1, 0, 0},
    {"sgicon.glb", "IDG_气值", 1, 0, 0},
    {"sgicon.glb", "IDG_智力", 1, 0, 0},
    {"sgicon.glb", "IDG_忠诚度", 1, 0, 0},
    {"sgicon.glb", "IDG_训练度", 1, 0, 0},
    {"sgicon.glb", "IDG_兵", 1, 0, 0},
};

void CheckNamedPictures(CheckReport& report) {
    graphics::ShowImageMessages(false);
    for (const NamedPicture& need : kNamedPictures) {
        const std::string where = std::string("Graphics/") + need.library;
        const std::string path = report.Find(where);
        report.Checked();
        std::vector<uint8_t> bytes;
        if (path.empty() || !ReadFile(path, &bytes)) {
            report.Missing(where + " (for " + need.nameUtf8 + ")");
            continue;
        }
        graphics::ImageLibrary library(need.library, std::move(bytes));
        const int index = library.IndexOf(Utf8ToGbk(need.nameUtf8));
        const graphics::ImageRecord* r = library.Record(index);
        if (!r) {
            report.Missing(where + " picture " + need.nameUtf8);
            continue;
        }
        if (r->Frames() != need.frames)
            report.Problem(where + " " + need.nameUtf8 + " has " + std::to_string(r->Frames()) +
                           " frames, not " + std::to_string(need.frames));
        if (need.width && (r->width != need.width || r->height != need.height))
            report.Problem(where + " " + need.nameUtf8 + " is not " + std::to_string(need.width) +
                           " x " + std::to_string(need.height));
        // The selection marker is the picture after the corps.
        if (std::string(need.nameUtf8) == "IDG_CROPSANI" && !library.Record(index + 1))
            report.Missing(where + " selection marker after IDG_CROPSANI");
    }
}

VTOOL_DATA_CHECK(craf_pictures, "map sprite and panel pictures", CheckNamedPictures);

VTOOL_COMMAND(crafart, "crafart", "MINIMAP.png FONT.mix OUT.glb [--english WORDS.txt]",
              "draws the strategic map's library: mini-map, corps, flags and status bars",
              RunCrafArt);

}  // namespace
}  // namespace velmora::vtool
