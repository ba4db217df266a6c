// The pictures of the world, drawn by our own code from the world data:
//
//   vtool worldart GAMEDATA.dat sgheader|SgObject|sgicon OUT.glb
//       sgheader: one portrait of 128 x 128 per portrait key of the generals (face, headgear,
//       beard, armour or robe and colours chosen from the general's id, age and abilities), the
//       town pictures IDG_TOWN1..IDG_TOWN5 (64 x 48) and one picture per soldier kind (48 x 35);
//       SgObject: one 64 x 64 picture per treasure, chosen from its name and type;
//       sgicon: the small labels of the general card and the level-up report.
//   vtool worldart --sheet GAMEDATA.dat FONT.mix OUT.png [COUNT]
//       a sheet of the first COUNT portraits (default 36) with the names under them.
//
// Everything is deterministic: the same world data gives the same bytes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <set>

#include "data/byte_io.h"
#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "picture_words.h"
#include "platform/gbk.h"
#include "platform/png_writer.h"
#include "text/canvas_text.h"
#include "text/font_library.h"
#include "text/rich_text.h"
#include "vtool.h"
#include "world/world_file.h"
#include "world_art.h"

namespace velmora::vtool {
namespace {

// Colour channels are plain ints, so intermediate values can leave 0..255; Shade clamps them, Mix
// does not, and Painting::Pixels keeps only the top five bits of each channel.
struct Rgb {
    int r = 0, g = 0, b = 0;
};

Rgb Mix(Rgb a, Rgb b, double t) {
    return {static_cast<int>(a.r + (b.r - a.r) * t), static_cast<int>(a.g + (b.g - a.g) * t),
            static_cast<int>(a.b + (b.b - a.b) * t)};
}
// Scales each channel by f and clamps it to 0..255, so an f above 1 lightens until a channel
// saturates; e.g. Shade({200, 150, 108}, 1.5) gives {255, 225, 162}.
Rgb Shade(Rgb c, double f) {
    auto ch = [f](int v) { return std::clamp(static_cast<int>(v * f), 0, 255); };
    return {ch(c.r), ch(c.g), ch(c.b)};
}

// A small deterministic generator seeded by the general.
struct Dice {
    // The whole generator state. Each Next applies the three xorshift steps, so a given seed
    // always yields the same sequence.
    uint32_t state;
    // The seed is mixed by a multiply and an add, and the first output is discarded, so Below and
    // Unit begin from the second step.
    explicit Dice(uint32_t seed) : state(seed * 2654435761u + 0x9E3779B9u) { Next(); }
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Returns 0..n-1 from the remainder. An n of 0 or less is treated as 1 and always gives 0.
    // Each call consumes one step, so the order of calls decides every later result.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(std::max(n, 1))); }
    // Uses only the low 16 bits: 0 maps to 0.0 and 0xFFFF to exactly 1.0, so both ends are
    // reachable.
    double Unit() { return (Next() & 0xFFFF) / 65535.0; }
};

// A picture drawn in layers. Every pixel remembers which shape painted it last; where two shapes
// meet the ink outline is drawn afterwards, the way a brush outlines the parts of a figure.
class Painting {
  public:
    // Both buffers are row-major and w*h long. part_ starts all 0, which stands for untouched
    // ground.
    Painting(int w, int h) : w_(w), h_(h), rgb_(static_cast<size_t>(w * h)), part_(rgb_.size()) {}
    int W() const { return w_; }
    int H() const { return h_; }

    // Fills the pixels for which inside(x, y) holds; shade gives a colour per pixel.
    void Fill(const std::function<bool(double, double)>& inside,
              const std::function<Rgb(double, double)>& colour, bool outlined = true) {
        // Outlined fills take the next part number (1, 2, 3, ...). Unoutlined fills leave part_
        // alone, so cheeks, pupils and backgrounds never create ink edges, and the outline of
        // whatever lay beneath them is kept.
        int part = outlined ? ++parts_ : 0;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                // Shapes are tested at pixel centres, so Rect(0, 38, 64, 48) covers exactly rows
                // 38..47.
                double fx = x + 0.5, fy = y + 0.5;
                if (!inside(fx, fy)) continue;
                size_t i = static_cast<size_t>(y * w_ + x);
                rgb_[i] = colour(fx, fy);
                if (outlined) part_[i] = part;
            }
    }
    // Solid-colour form of Fill; every pixel inside gets the same colour.
    void Fill(const std::function<bool(double, double)>& inside, Rgb colour, bool outlined = true) {
        Fill(
            inside, [colour](double, double) { return colour; }, outlined);
    }
    // Lit from the upper left: a shape is lighter there and darker towards its lower right.
    void FillLit(const std::function<bool(double, double)>& inside, Rgb colour, double cx,
                 double cy, double radius, bool outlined = true) {
        // The shading factor comes from the pixel's offset from (cx, cy), projected on the
        // direction (0.6, 0.8), divided by radius and clamped to ±1. The factor therefore runs
        // from 1.22 at the upper left to 0.78 at the lower right.
        Fill(
            inside,
            [=](double x, double y) {
                // E.g. a pixel 10 px right of and 10 px below a centre with radius 14 gives d = (6
                // + 8) / 14 = 1.0 and a factor of 0.78.
                double d = ((x - cx) * 0.6 + (y - cy) * 0.8) / std::max(radius, 1.0);
                return Shade(colour, 1.0 - 0.22 * std::clamp(d, -1.0, 1.0));
            },
            outlined);
    }
    // Clipped single-pixel write. It does not touch part_, so dots and strokes neither start nor
    // stop ink edges.
    void Dot(int x, int y, Rgb c) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_) rgb_[static_cast<size_t>(y * w_ + x)] = c;
    }
    // A brush stroke from a to b, width tapering from w0 to w1; not outlined.
    void Stroke(double ax, double ay, double bx, double by, double w0, double w1, Rgb c) {
        // Stamps discs about two per pixel of length, with at least three stamps counting both
        // ends. Each disc's radius is interpolated between w0/2 and w1/2.
        double len = std::hypot(bx - ax, by - ay);
        int steps = std::max(2, static_cast<int>(len * 2));
        for (int s = 0; s <= steps; ++s) {
            double t = static_cast<double>(s) / steps;
            double x = ax + (bx - ax) * t, y = ay + (by - ay) * t, r = (w0 + (w1 - w0) * t) / 2;
            // Scans each disc's bounding box one pixel wider than its radius. The 0.2 slack in the
            // distance test lets a width-1 stroke (r = 0.5) still reach pixel centres up to 0.7
            // away.
            for (int yy = static_cast<int>(y - r - 1); yy <= static_cast<int>(y + r + 1); ++yy)
                for (int xx = static_cast<int>(x - r - 1); xx <= static_cast<int>(x + r + 1); ++xx)
                    if (std::hypot(xx + 0.5 - x, yy + 0.5 - y) <= r + 0.2) Dot(xx, yy, c);
        }
    }
    // Ink where outlined parts meet each other or the ground.
    void Ink(Rgb ink) {
        // Compares each pixel only with its right and lower neighbours, and turns the pixel on the
        // upper or left side of a boundary to ink, so lines are one pixel wide.
        std::vector<Rgb> out = rgb_;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                int p = part_[static_cast<size_t>(y * w_ + x)];
                bool edge = false;
                for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
                    int nx = x + dx, ny = y + dy;
                    if (nx >= w_ || ny >= h_) continue;
                    int q = part_[static_cast<size_t>(ny * w_ + nx)];
                    // Two different parts make an edge, and so does one part against untouched
                    // ground (0); ground against ground never does. The last column and the last
                    // row compare only with neighbours inside the picture.
                    if (q != p && std::max(p, q) > 0) edge = true;
                }
                if (edge) out[static_cast<size_t>(y * w_ + x)] = ink;
            }
        rgb_ = out;
    }
    // Packs each colour into 5-5-5 by dropping the low three bits of each channel; e.g. {238, 200,
    // 160} becomes (29 << 10) | (25 << 5) | 20.
    std::vector<graphics::Pixel> Pixels() const {
        std::vector<graphics::Pixel> px(rgb_.size());
        for (size_t i = 0; i < rgb_.size(); ++i) {
            const Rgb& c = rgb_[i];
            auto p =
                static_cast<graphics::Pixel>(((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3));
            // A colour whose channels are all under 8 packs to 0. It is raised to 0x0421, the
            // 5-5-5 value with each channel at 1, so it stays visible.
            px[i] = p ? p : 0x0421;  // pure black is the colour key
        }
        return px;
    }

  private:
    int w_, h_;
    std::vector<Rgb> rgb_;
    // Per pixel, the part that last painted it with an outline, or 0 if no outlined fill has.
    std::vector<int> part_;
    // The last part number handed out. It only grows, so each outlined Fill on one Painting gets
    // its own id.
    int parts_ = 0;
};

// Lambda that tests a point against the axis-aligned ellipse centred at (cx, cy) with radii rx and
// ry; points on the boundary count as inside.
auto Ellipse(double cx, double cy, double rx, double ry) {
    return [=](double x, double y) {
        double dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    };
}
// Half-open: the left and top edges are inside, the right and bottom edges are not.
auto Rect(double l, double t, double r, double b) {
    return [=](double x, double y) { return x >= l && x < r && y >= t && y < b; };
}
// A convex or concave polygon (even-odd rule).
auto Polygon(std::vector<std::pair<double, double>> pts) {
    // Even-odd ray crossing. It needs at least one point, because j starts at size() - 1. Edges
    // whose ends are both above or both below the test row are skipped, which also keeps
    // horizontal edges out of the division.
    return [pts](double x, double y) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            auto [xi, yi] = pts[i];
            auto [xj, yj] = pts[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
        }
        return in;
    };
}

// Outline colour shared by every picture; it is also used for the portrait frame and the icon
// borders.
const Rgb kInk{28, 20, 16};
// The table sizes (6, 7 and 7) must match the Below(6) and Below(7) calls that index them.
const Rgb kSkins[] = {{238, 200, 160}, {226, 184, 140}, {214, 170, 126},
                      {200, 150, 108}, {230, 192, 158}, {188, 138, 98}};
const Rgb kArmours[] = {{120, 124, 134}, {150, 110, 60}, {150, 46, 40}, {60, 62, 70},
                        {200, 200, 206}, {176, 140, 60}, {70, 96, 80}};
const Rgb kRobes[] = {{60, 84, 140},   {50, 110, 90}, {110, 70, 120}, {130, 100, 70},
                      {220, 214, 196}, {70, 70, 80},  {140, 60, 56}};

// Everything a portrait needs beyond the subject itself, fixed by ChooseLook before any drawing
// starts.
struct Look {
    Rgb skin, hair, robe, armour, trim, ground;
    enum Head { kHelmet, kScholarCap, kCrown, kTopknot, kHeadband } head;
    enum Beard { kNone, kMoustache, kGoatee, kLong, kFull, kSideburns } beard;
    bool armoured;
    // faceW and faceH are the face's half-width and half-height in pixels. jaw is the share of the
    // half-width left at chin level. brow is how far the outer brow ends rise; a negative value
    // lowers them. eyeGap is each eye's distance from the centre line.
    double faceW, faceH, jaw, brow, eyeGap;
    bool plume;
};

// Seeded from the id alone, so a general always gets the same look. The d calls must stay in this
// order: inserting or moving one call changes every later choice.
Look ChooseLook(const PortraitSubject& s) {
    Dice d(static_cast<uint32_t>(s.id) * 7919u + 17u);
    Look l{};
    int old = s.ageAtDrawing;  // an age that suits the man in his prime of the era
    l.skin = kSkins[d.Below(6)];
    // A third of the men with attack 85 or more get skin darkened by 10%.
    if (s.attack >= 85 && d.Below(3) == 0) l.skin = Shade(l.skin, 0.9);
    Rgb black{34, 28, 26}, grey{150, 146, 140}, white{226, 224, 218}, brown{70, 46, 30};
    // Hair by age: 62 and over white, 50 to 61 grey, otherwise black, with a one-in-five chance of
    // brown. The brown roll is made only for younger men, so age also shifts all the rolls after
    // it.
    l.hair = old >= 62 ? white : old >= 50 ? grey : (d.Below(5) == 0 ? brown : black);
    l.robe = kRobes[d.Below(7)];
    l.armour = kArmours[d.Below(7)];
    l.trim = Rgb{196, 160, 70};
    // Roles W, C and A count as warriors, and so does anyone whose attack is at least 75 and not
    // below brains.
    bool warrior =
        s.role == 'W' || s.role == 'C' || s.role == 'A' || (s.attack >= 75 && s.attack >= s.brains);
    // Scholar beats warrior: only a warrior who is not a scholar wears armour. E.g. attack 70,
    // defence 90, brains 85: ReadSubjects gives W because brains is not the best score, yet brains
    // is 15 above attack, so he is drawn robed.
    bool scholar = s.role == 'S' || (s.brains >= s.attack + 15);
    l.armoured = warrior && !scholar;
    // The ruler test comes first, so the crown overrides the scholar and warrior headgear; a man
    // who is neither gets a topknot.
    if (s.role == 'R')
        l.head = Look::kCrown;
    else if (scholar)
        l.head = d.Below(4) == 0 ? Look::kTopknot : Look::kScholarCap;
    else if (warrior)
        l.head = d.Below(5) == 0 ? Look::kHeadband : Look::kHelmet;
    else
        l.head = Look::kTopknot;
    // Beard by age: under 22 mostly clean-shaven, 55 and over long or goatee, otherwise one of six
    // options with the goatee listed twice.
    if (old < 22)
        l.beard = d.Below(3) == 0 ? Look::kMoustache : Look::kNone;
    else if (old >= 55)
        l.beard = d.Below(2) ? Look::kLong : Look::kGoatee;
    else {
        const Look::Beard options[] = {Look::kMoustache, Look::kGoatee,    Look::kLong,
                                       Look::kFull,      Look::kSideburns, Look::kGoatee};
        l.beard = options[d.Below(6)];
        // Men with attack 88 or more get an even chance of being switched to a full beard after
        // the pick, and scholars are then moved from a full beard to a goatee.
        if (s.attack >= 88 && d.Below(2)) l.beard = Look::kFull;
        if (scholar && l.beard == Look::kFull) l.beard = Look::kGoatee;
    }
    // Face half-width is 24..28, plus 2 for attack 80 or more; half-height is 31..35.
    l.faceW = 24 + d.Below(5) + (s.attack >= 80 ? 2 : 0);
    l.faceH = 31 + d.Below(5);
    // jaw runs from 0.55 to 0.85, plus 0.15 for attack 85 or more, so strong fighters get broader
    // chins.
    l.jaw = 0.55 + 0.3 * d.Unit() + (s.attack >= 85 ? 0.15 : 0);
    // E.g. attack 90 and brains 30 give brow 3.6, which raises each outer brow end by 3.6 px;
    // brains above attack gives a negative value that drops the ends.
    l.brow = (s.attack - s.brains) / 100.0 * 6;  // fierce brows slant up at the ends
    l.eyeGap = 10 + d.Below(3);
    l.plume = d.Below(2) == 0;
    Rgb grounds[] = {{214, 198, 160}, {196, 186, 160}, {204, 184, 150}, {186, 190, 170}};
    l.ground = grounds[d.Below(4)];
    // A few men whose looks everybody knows.
    const std::string& n = s.nameUtf8;
    if (n == "关羽") {
        l.skin = {196, 82, 60};
        l.beard = Look::kLong;
        l.hair = black;
        l.head = Look::kHeadband;
        l.robe = {50, 120, 70};
        l.armour = {50, 120, 70};
    } else if (n == "张飞") {
        l.skin = {150, 110, 84};
        l.beard = Look::kFull;
        l.hair = black;
    } else if (n == "孙权") {
        l.hair = {120, 60, 90};
        l.beard = Look::kFull;
    } else if (n == "诸葛亮") {
        l.head = Look::kScholarCap;
        l.beard = Look::kMoustache;
        l.robe = {226, 222, 210};
    } else if (n == "吕布") {
        l.head = Look::kHelmet;
        l.plume = true;
        l.armour = {176, 140, 60};
        l.beard = Look::kNone;
    } else if (n == "祝融" || n == "黄月英") {
        l.beard = Look::kNone;
        l.head = Look::kTopknot;
        l.skin = n == "祝融" ? Rgb{200, 150, 108} : Rgb{240, 208, 176};
        l.hair = black;
        l.faceW = 23;
        l.faceH = 30;
        l.jaw = 0.5;
        l.brow = -2;
        l.armoured = n == "祝融";
    } else if (n == "赵云") {
        l.armour = {210, 212, 218};
        l.beard = Look::kNone;
    }
    return l;
}

// Paints back to front: ground, shoulders, neck, ears, face, features, beard, hair, headgear, then
// Ink and the frame. Each later fill overwrites earlier pixels, so reordering the steps changes
// what stays visible.
void DrawPortrait(Painting& p, const PortraitSubject& s) {
    const Look l = ChooseLook(s);
    // A second generator, seeded differently from ChooseLook's, used for the beard bristles and
    // the scholar-cap style.
    Dice d(static_cast<uint32_t>(s.id) * 104729u + 3u);
    // Face centre on the 128 x 128 canvas. The face parts are placed relative to it, but many body
    // coordinates are absolute.
    const double cx = 64, cy = 62;
    // Ground: paper with a soft light behind the head.
    p.Fill([](double, double) { return true; },
           [&](double x, double y) {
               // The light is centred 10 px above the face centre: the factor is 1.08 there, 0.83
               // at 90 px away and lower beyond.
               double r = std::hypot(x - cx, y - cy + 10) / 90.0;
               return Shade(l.ground, 1.08 - 0.25 * r);
           },
           false);
    // Shoulders: armour or robe.
    Rgb body = l.armoured ? l.armour : l.robe;
    // The shoulder polygon runs off the bottom edge and is lit from (64, 100) with radius 40.
    p.FillLit(Polygon({{8, 128}, {14, 104}, {40, 92}, {88, 92}, {114, 104}, {120, 128}}), body, 64,
              100, 40);
    if (l.armoured) {
        // Lamellar plates: rows of small scales.
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 12; ++col) {
                // Odd rows shift 4 px so the scales stagger. Scales whose left end would pass 108
                // are skipped; e.g. row 1, column 11 gives x = 114 and is dropped.
                double x = 22 + col * 8 + (row % 2) * 4, y = 106 + row * 6;
                if (x > 108) continue;
                // Each scale is one horizontal and one vertical stroke, not an outlined part, so
                // Ink does not trace it.
                p.Stroke(x, y, x + 6, y, 1, 1, Shade(body, 0.62));
                p.Stroke(x, y - 5, x, y, 1, 1, Shade(body, 0.75));
            }
        // Shoulder guards.
        p.FillLit(Ellipse(24, 104, 17, 10), Shade(body, 1.1), 24, 104, 16);
        p.FillLit(Ellipse(104, 104, 17, 10), Shade(body, 1.1), 104, 104, 16);
        // Neck guard with a gold rim.
        p.FillLit(Polygon({{40, 92}, {88, 92}, {82, 104}, {46, 104}}), Shade(body, 0.85), 64, 96,
                  20);
        p.Stroke(46, 104, 82, 104, 2, 2, l.trim);
    } else {
        // Robe: crossed collar, the left side over the right, white under-collar.
        p.FillLit(Polygon({{46, 92}, {82, 92}, {64, 124}}), Rgb{236, 232, 220}, 64, 100, 20);
        p.FillLit(Polygon({{46, 92}, {56, 92}, {72, 128}, {60, 128}}), Shade(body, 0.8), 60, 110,
                  20);
        p.FillLit(Polygon({{82, 92}, {72, 92}, {58, 120}, {66, 124}}), Shade(body, 0.9), 70, 106,
                  20);
    }
    // Neck.
    p.FillLit(Rect(54, 82, 74, 96), Shade(l.skin, 0.88), 64, 88, 10);
    // Ears.
    p.FillLit(Ellipse(cx - l.faceW - 1, cy + 2, 5, 8), l.skin, cx - l.faceW, cy, 6);
    p.FillLit(Ellipse(cx + l.faceW + 1, cy + 2, 5, 8), l.skin, cx + l.faceW, cy, 6);
    // Face: round above, narrowing to the jaw below.
    const double fw = l.faceW, fh = l.faceH, jaw = l.jaw;
    // Above the centre the face is an ellipse. Below it, the allowed width shrinks by (1 -
    // jaw)·dy² and the height term becomes dy⁴, giving a squarer chin. E.g. with jaw 0.55 at dy =
    // 0.8: w = 0.712·fw and dy⁴ ≈ 0.41, so the half-width there is about 0.55·fw. Beards and hair
    // reuse this test to stay inside the face.
    auto face = [=](double x, double y) {
        double dy = (y - cy) / fh;
        double w = dy < 0 ? fw : fw * (1 - (1 - jaw) * dy * dy);
        double dx = (x - cx) / w;
        return dx * dx + (dy < 0 ? dy * dy : dy * dy * dy * dy) <= 1.0;
    };
    p.FillLit(face, l.skin, cx - 6, cy - 6, 34);
    // Cheeks.
    p.Fill(Ellipse(cx - fw * 0.55, cy + 10, 6, 4), Mix(l.skin, Rgb{220, 120, 110}, 0.25), false);
    p.Fill(Ellipse(cx + fw * 0.55, cy + 10, 6, 4), Mix(l.skin, Rgb{220, 120, 110}, 0.25), false);
    // Eyes and brows.
    const double eyeY = cy - 2;
    // side -1 is the eye on the viewer's left.
    for (int side : {-1, 1}) {
        double ex = cx + side * l.eyeGap;
        p.Fill(Ellipse(ex, eyeY, 6, 2.6), Rgb{244, 240, 228}, false);
        // The pupil is shifted half a pixel outward, and the highlight Dot sits one pixel above
        // the eye centre.
        p.Fill(Ellipse(ex + side * 0.5, eyeY, 2.4, 2.4), Rgb{40, 30, 24}, false);
        p.Dot(static_cast<int>(ex), static_cast<int>(eyeY - 1), Rgb{230, 230, 230});
        p.Stroke(ex - 6.5, eyeY - 2.2, ex + 6.5, eyeY - 2.2, 1.8, 1.4, kInk);
        p.Stroke(ex + side * 6, eyeY - 2, ex + side * 8, eyeY - 3.5, 1.2, 1, kInk);
        double inner = ex - side * 6, outer = ex + side * 7;
        double lift = l.brow;
        // Brow width grows with attack past 60; e.g. attack 88 gives 4.5 px, tapering to 2.7 px at
        // the outer end.
        double bw = 2.5 + std::max(0, s.attack - 60) / 14.0;
        // White hair (red channel over 200) is drawn as grey brows instead.
        p.Stroke(inner, eyeY - 7 + lift * 0.3, outer, eyeY - 8 - lift, bw, bw * 0.6,
                 l.hair.r > 200 ? Rgb{120, 116, 110} : l.hair);
    }
    // Nose and mouth.
    p.Stroke(cx - 1, eyeY + 2, cx - 3, eyeY + 12, 1.2, 1.4, Shade(l.skin, 0.6));
    p.Stroke(cx - 4, eyeY + 13, cx + 3, eyeY + 13, 1.6, 1.6, Shade(l.skin, 0.65));
    const double mouthY = eyeY + 21;
    // The mouth sits at eyeY + 21 = 81; the beard shapes below are placed relative to it.
    p.Stroke(cx - 6, mouthY, cx + 6, mouthY, 1.6, 1.6, Rgb{130, 60, 50});
    // This uses the subject's age directly, not the Look.
    if (s.ageAtDrawing >= 45) {  // lines of age
        p.Stroke(cx - 10, eyeY + 10, cx - 8, mouthY + 2, 1, 1, Shade(l.skin, 0.75));
        p.Stroke(cx + 10, eyeY + 10, cx + 8, mouthY + 2, 1, 1, Shade(l.skin, 0.75));
    }
    // Beard.
    Rgb beard = l.hair;
    // Beards take the hair colour. The goatee and long-beard polygons are outlined parts; the
    // moustache strokes are not.
    switch (l.beard) {
        case Look::kNone:
            break;
        case Look::kMoustache:
            p.Stroke(cx - 1, mouthY - 3, cx - 9, mouthY + 1, 2.4, 1, beard);
            p.Stroke(cx + 1, mouthY - 3, cx + 9, mouthY + 1, 2.4, 1, beard);
            break;
        case Look::kGoatee:
            p.Stroke(cx - 1, mouthY - 3, cx - 9, mouthY + 1, 2.4, 1, beard);
            p.Stroke(cx + 1, mouthY - 3, cx + 9, mouthY + 1, 2.4, 1, beard);
            p.Fill(Polygon({{cx - 4, mouthY + 4}, {cx + 4, mouthY + 4}, {cx, mouthY + 20}}), beard);
            break;
        case Look::kLong:
            p.Stroke(cx - 1, mouthY - 3, cx - 11, mouthY + 3, 2.6, 1, beard);
            p.Stroke(cx + 1, mouthY - 3, cx + 11, mouthY + 3, 2.6, 1, beard);
            p.Fill(Polygon({{cx - 12, mouthY + 2},
                            {cx - 6, mouthY + 4},
                            {cx + 6, mouthY + 4},
                            {cx + 12, mouthY + 2},
                            {cx + 7, mouthY + 30},
                            {cx, mouthY + 40},
                            {cx - 7, mouthY + 30}}),
                   beard);
            for (int i = -2; i <= 2; ++i)
                p.Stroke(cx + i * 3, mouthY + 8, cx + i * 2, mouthY + 32, 1, 1, Shade(beard, 0.7));
            break;
        case Look::kFull: {
            // The full beard is the lower face from 8 px under the eyes, with the mouth ellipse
            // cut out so the lips remain, plus a wider ellipse below the chin.
            auto full = [=](double x, double y) {
                return face(x, y) && y > eyeY + 8 && !(Ellipse(cx, mouthY, 6, 2.5)(x, y));
            };
            p.Fill(full, beard);
            p.Fill(Ellipse(cx, mouthY + 10, fw * 0.8, 9), beard);
            // Bristles.
            for (int i = 0; i < 40; ++i) {
                // Forty bristles at random angles on the lower half circle. Each takes one Unit
                // from d, which shifts the scholar-cap style roll below for any full-bearded man.
                double a = d.Unit() * 3.14159, r = fw * 0.9;
                double x = cx + std::cos(a) * r, y = mouthY + std::sin(a) * 12;
                p.Stroke(x, y, x + std::cos(a) * 4, y + std::sin(a) * 4, 1, 1, Shade(beard, 0.6));
            }
            // The mouth line is painted again so it lies on top of the beard fills.
            p.Stroke(cx - 6, mouthY, cx + 6, mouthY, 1.6, 1.6, Rgb{130, 60, 50});
            break;
        }
        case Look::kSideburns:
            // Sideburns are the face pixels below the eye line that lie more than 72% of the
            // half-width from the centre.
            p.Fill([=](double x,
                       double y) { return face(x, y) && y > eyeY && std::abs(x - cx) > fw * 0.72; },
                   beard);
            p.Stroke(cx - 1, mouthY - 3, cx - 9, mouthY + 1, 2.4, 1, beard);
            p.Stroke(cx + 1, mouthY - 3, cx + 9, mouthY + 1, 2.4, 1, beard);
            break;
    }
    // Hair: the hairline above the brow, then the headgear.
    const double top = cy - fh;
    p.FillLit([=](double x, double y) { return face(x, y) && y < eyeY - 12; }, l.hair, cx - 8, top,
              30);
    switch (l.head) {
        // Cheek guards come first, then the bowl (the part of a wider ellipse above eyeY - 10),
        // then the brim band and its gold line, so the brim covers the bowl's lower edge.
        case Look::kHelmet: {
            Rgb metal = l.armour;
            // Cheek guards, bowl and brim.
            p.FillLit(Polygon({{cx - fw - 6, eyeY - 10},
                               {cx - fw + 2, eyeY - 10},
                               {cx - fw + 3, eyeY + 14},
                               {cx - fw - 5, eyeY + 10}}),
                      Shade(metal, 0.9), cx - fw, eyeY, 12);
            p.FillLit(Polygon({{cx + fw + 6, eyeY - 10},
                               {cx + fw - 2, eyeY - 10},
                               {cx + fw - 3, eyeY + 14},
                               {cx + fw + 5, eyeY + 10}}),
                      Shade(metal, 0.9), cx + fw, eyeY, 12);
            p.FillLit(
                [=](double x, double y) {
                    return Ellipse(cx, eyeY - 10, fw + 6, fh * 0.95)(x, y) && y < eyeY - 10;
                },
                metal, cx - 10, top, 30);
            p.FillLit(Rect(cx - fw - 8, eyeY - 14, cx + fw + 8, eyeY - 9), Shade(metal, 0.8), cx,
                      eyeY - 12, 30);
            p.Stroke(cx - fw - 7, eyeY - 12, cx + fw + 7, eyeY - 12, 1.5, 1.5, l.trim);
            // Ridge and crest.
            p.Stroke(cx, top - 4, cx, eyeY - 14, 2.5, 2.5, l.trim);
            if (l.plume) {
                p.Fill(Polygon({{cx - 3, top - 2},
                                {cx + 3, top - 2},
                                {cx + 9, top - 22},
                                {cx + 2, top - 14},
                                {cx - 6, top - 20}}),
                       Rgb{196, 40, 36});
                // The feather strokes end at top - 34, above the canvas for every face height, so
                // Dot clips them at the edge.
                if (s.nameUtf8 == "吕布") {  // pheasant feathers
                    p.Stroke(cx - 4, top - 6, cx - 40, top - 34, 3, 1, Rgb{120, 70, 30});
                    p.Stroke(cx + 4, top - 6, cx + 40, top - 34, 3, 1, Rgb{120, 70, 30});
                }
            } else {
                p.FillLit(Ellipse(cx, top - 6, 4, 5), l.trim, cx, top - 6, 5);
            }
            break;
        }
        case Look::kScholarCap: {
            // A black gauze cap with a flat back and ribbons.
            Rgb cap{44, 44, 52};
            // The style roll is always taken, even when the name override replaces it, so the d
            // sequence stays the same.
            int style = d.Below(3);
            if (s.nameUtf8 == "诸葛亮") {
                cap = Rgb{60, 84, 120};
                style = 1;
            }
            // The cloth wrap takes a darkened robe colour, except for the named figure whose blue
            // is set above.
            if (style == 1) {
                // A soft cloth wrap tied at the top, the ends falling behind.
                if (s.nameUtf8 != "诸葛亮") cap = Shade(l.robe, 0.7);
                p.FillLit(
                    [=](double x, double y) {
                        return Ellipse(cx, eyeY - 10, fw + 3, fh * 0.95)(x, y) && y < eyeY - 11;
                    },
                    cap, cx - 8, top, 30);
                p.FillLit(Ellipse(cx, top - 4, 10, 7), Shade(cap, 1.15), cx - 3, top - 6, 8);
                for (int i = -2; i <= 2; ++i)
                    p.Stroke(cx + i * 6, top - 2, cx + i * 7, eyeY - 13, 1, 1, Shade(cap, 0.7));
                p.Stroke(cx + fw - 2, eyeY - 14, cx + fw + 12, eyeY + 18, 3, 2, cap);
                break;
            }
            if (style == 2) {
                // A court cap whose beam leans back over the head.
                p.FillLit(Rect(cx - fw + 2, top + 2, cx + fw - 2, eyeY - 11), cap, cx, top, 30);
                p.FillLit(Polygon({{cx - 14, top + 3},
                                   {cx - 4, top - 20},
                                   {cx + 16, top - 16},
                                   {cx + 14, top + 3}}),
                          cap, cx, top - 8, 20);
                p.Stroke(cx - fw + 2, eyeY - 12, cx + fw - 2, eyeY - 12, 2, 2, l.trim);
                break;
            }
            // Style 0, the default gauze cap: a six-sided crown, a light band and two light seams,
            // and a ribbon falling past the right cheek.
            p.FillLit(Polygon({{cx - fw + 2, eyeY - 12},
                               {cx - fw + 4, top - 8},
                               {cx - 6, top - 18},
                               {cx + 6, top - 18},
                               {cx + fw - 4, top - 8},
                               {cx + fw - 2, eyeY - 12}}),
                      cap, cx - 8, top, 30);
            p.Stroke(cx - fw + 4, eyeY - 14, cx + fw - 4, eyeY - 14, 1.5, 1.5, Shade(cap, 1.6));
            p.Stroke(cx - 10, top - 14, cx - 10, top - 2, 1, 1, Shade(cap, 1.5));
            p.Stroke(cx + 10, top - 14, cx + 10, top - 2, 1, 1, Shade(cap, 1.5));
            p.Stroke(cx + fw - 4, eyeY - 12, cx + fw + 10, eyeY + 14, 3, 1.5, cap);
            break;
        }
        // A cap, a board wider than the face above it, seven bead strands hanging from the board,
        // and gold lines at the board and the brow.
        case Look::kCrown: {
            // A ruler's cap: black hat with a board on top and a gold pin.
            Rgb cap{40, 36, 40};
            p.FillLit(Polygon({{cx - fw + 2, eyeY - 12},
                               {cx - fw + 6, top - 6},
                               {cx + fw - 6, top - 6},
                               {cx + fw - 2, eyeY - 12}}),
                      cap, cx, top, 30);
            p.FillLit(Rect(cx - fw - 6, top - 12, cx + fw + 6, top - 6), cap, cx, top - 9, 30);
            for (int i = -3; i <= 3; ++i) {  // beads hanging from the board
                double x = cx + i * 8;
                p.Stroke(x, top - 6, x, top + 4, 1, 1, l.trim);
                p.Fill(Ellipse(x, top + 5, 1.6, 1.6), Rgb{220, 60, 50}, false);
            }
            p.Stroke(cx - fw - 12, top - 2, cx + fw + 12, top - 2, 2, 2, l.trim);
            p.Stroke(cx - fw + 4, eyeY - 13, cx + fw - 4, eyeY - 13, 2, 2, l.trim);
            break;
        }
        case Look::kTopknot:
            p.FillLit(
                [=](double x, double y) {
                    return Ellipse(cx, eyeY - 10, fw + 1, fh * 0.9)(x, y) && y < eyeY - 11;
                },
                l.hair, cx - 8, top, 30);
            p.FillLit(Ellipse(cx, top - 6, 9, 8), l.hair, cx - 3, top - 8, 8);
            // A band in robe colour ties the knot.
            p.FillLit(Rect(cx - 8, top - 1, cx + 8, top + 3), l.robe, cx, top, 8);
            p.Stroke(cx - 16, top - 8, cx + 16, top - 4, 2, 2, l.trim);  // hairpin
            break;
        case Look::kHeadband: {
            // The band is green for one named figure and red otherwise; its loose end trails down
            // past the right cheek.
            Rgb band = s.nameUtf8 == "关羽" ? Rgb{50, 120, 70} : Rgb{170, 46, 40};
            p.FillLit(
                [=](double x, double y) {
                    return Ellipse(cx, eyeY - 10, fw + 1, fh * 0.9)(x, y) && y < eyeY - 11;
                },
                l.hair, cx - 8, top, 30);
            p.FillLit(Ellipse(cx, top - 6, 8, 7), l.hair, cx - 3, top - 8, 8);
            p.FillLit(Rect(cx - fw - 1, eyeY - 17, cx + fw + 1, eyeY - 11), band, cx, eyeY - 14,
                      30);
            p.Stroke(cx + fw, eyeY - 14, cx + fw + 14, eyeY + 4, 3, 1.5, band);
            break;
        }
    }
    // Ink runs once, after every outlined fill, so every part drawn above is traced. The frame is
    // drawn afterwards as plain dots, so it does not depend on part boundaries.
    p.Ink(kInk);
    // A thin frame.
    for (int i = 0; i < 128; ++i) {
        p.Dot(i, 0, kInk);
        p.Dot(i, 127, kInk);
        p.Dot(0, i, kInk);
        p.Dot(127, i, kInk);
    }
}

// --- town pictures: a walled town, larger with its scale.
void DrawTown(Painting& p, int scale) {
    // Scale 1 is three huts. Scales 2 to 5 build a wall whose top rises 3 px per scale and add
    // towers: a central one from 2, flanking ones from 3, an upper tier from 4 and a banner at 5.
    p.Fill([](double, double) { return true; },
           [](double, double y) {
               return Mix(Rgb{170, 196, 220}, Rgb{226, 222, 200}, y / 30.0);
           },
           false);
    // The ground band covers rows 38..47; rows 30..37 show the sky gradient continued past its end
    // colour.
    p.Fill(Rect(0, 38, 64, 48), Rgb{120, 150, 80});
    Rgb wall{150, 140, 120}, roof{60, 64, 80}, wood{150, 60, 40};
    // The village returns after its own Ink pass and skips the wall.
    if (scale == 1) {  // a village: huts
        for (int i = 0; i < 3; ++i) {
            double x = 10 + i * 16;
            p.FillLit(Rect(x, 28, x + 12, 40), Rgb{190, 160, 110}, x, 30, 10);
            p.Fill(Polygon({{x - 3, 29}, {x + 6, 20}, {x + 15, 29}}), Rgb{160, 130, 70});
        }
        p.Ink(kInk);
        return;
    }
    // E.g. scale 2 puts the wall top at row 28 and scale 5 at row 19; the gate stays at rows
    // 34..42 at every scale.
    double wallTop = 34 - scale * 3;
    p.FillLit(Rect(4, wallTop, 60, 42), wall, 20, wallTop, 30);
    // Merlons 3 px wide every 5 px along the wall top; each is an outlined part, so each is
    // traced.
    for (double x = 5; x < 60; x += 5) p.Fill(Rect(x, wallTop - 3, x + 3, wallTop), wall);
    p.Fill(Rect(27, 34, 37, 42), Rgb{50, 36, 30});  // gate
    // Each tower body runs from y down to the wall top, and its roof triangle is 4 px wider on
    // each side.
    auto tower = [&](double x, double w, double y) {
        p.FillLit(Rect(x - w / 2, y, x + w / 2, wallTop), wood, x, y, 10);
        p.Fill(Polygon({{x - w / 2 - 4, y + 1}, {x, y - 6}, {x + w / 2 + 4, y + 1}}), roof);
    };
    tower(32, 14, wallTop - 8);
    if (scale >= 3) {
        tower(10, 8, wallTop - 5);
        tower(54, 8, wallTop - 5);
    }
    if (scale >= 4) tower(32, 10, wallTop - 16);
    if (scale >= 5) {
        p.Fill(Rect(30, 2, 31, 10), kInk);
        p.Fill(Polygon({{31, 2}, {40, 4}, {31, 7}}), Rgb{200, 40, 36});  // banner
    }
    p.Ink(kInk);
}

// --- soldier kinds: the weapon of the kind on a plain ground.
void DrawSoldierKind(Painting& p, int kind) {
    // The gradient's t stays below 1 over all 35 rows.
    p.Fill([](double, double) { return true; },
           [](double, double y) {
               return Mix(Rgb{224, 212, 180}, Rgb{190, 170, 130}, y / 35.0);
           },
           false);
    Rgb steel{200, 204, 214}, wood{130, 84, 44}, red{190, 44, 36};
    // Picks a weapon by the soldier kind's id. Ids 1 to 4 have their own drawings; any other id,
    // including 0 or a negative one, gets the crossbow cart.
    switch (kind) {
        case 1:  // sword and shield
            p.FillLit(Ellipse(16, 18, 11, 13), red, 12, 14, 12);
            p.Fill(Ellipse(16, 18, 4, 4), Rgb{210, 170, 60});
            p.Fill(Polygon({{26, 30}, {29, 27}, {44, 6}, {42, 4}}), steel);
            p.Stroke(23, 25, 31, 31, 2, 2, Rgb{210, 170, 60});
            break;
        case 2:  // spear with a tassel
            p.Stroke(6, 32, 38, 6, 2.5, 2, wood);
            p.Fill(Polygon({{36, 10}, {46, 2}, {40, 12}}), steel);
            p.Fill(Ellipse(34, 11, 4, 3), red);
            break;
        case 3:  // bow and arrow
            p.Stroke(14, 4, 8, 17, 2.5, 2.5, wood);
            p.Stroke(8, 17, 14, 31, 2.5, 2.5, wood);
            p.Stroke(14, 4, 14, 31, 1, 1, Rgb{230, 230, 220});
            p.Stroke(10, 17, 44, 17, 1.5, 1.5, wood);
            p.Fill(Polygon({{44, 14}, {48, 17}, {44, 20}}), steel);
            break;
        case 4:  // stone thrower
            p.FillLit(Rect(6, 24, 40, 29), wood, 10, 24, 20);
            p.Fill(Ellipse(12, 30, 4, 4), Rgb{90, 60, 40});
            p.Fill(Ellipse(34, 30, 4, 4), Rgb{90, 60, 40});
            p.Stroke(14, 24, 38, 4, 2.5, 2, wood);
            p.Fill(Ellipse(40, 5, 4, 4), Rgb{120, 120, 120});
            break;
        default:  // big crossbow on a cart
            p.FillLit(Rect(6, 22, 42, 27), wood, 10, 22, 20);
            p.Fill(Ellipse(12, 29, 4, 4), Rgb{90, 60, 40});
            p.Fill(Ellipse(36, 29, 4, 4), Rgb{90, 60, 40});
            p.Stroke(24, 8, 24, 22, 2, 2, wood);
            p.Stroke(12, 10, 24, 14, 2, 2, wood);
            p.Stroke(36, 10, 24, 14, 2, 2, wood);
            p.Stroke(24, 14, 44, 14, 2, 2, steel);
            break;
    }
    p.Ink(kInk);
}

// --- treasures: what the name says it is.
void DrawTreasure(Painting& p, const std::string& nameUtf8, int type, int id) {
    // Seeded by the treasure id, so each treasure's accent colour is fixed.
    Dice d(static_cast<uint32_t>(id) * 31u + 5u);
    p.Fill([](double, double) { return true; },
           [](double x, double y) {
               double r = std::hypot(x - 32, y - 32) / 45;
               return Shade(Rgb{222, 206, 168}, 1.05 - 0.3 * r);
           },
           false);
    // Substring search on the UTF-8 name. The branches are tried in order and the first match
    // wins, so a name holding both a horse word and a weapon word is drawn as a horse.
    auto has = [&](std::initializer_list<const char*> words) {
        for (const char* w : words)
            if (nameUtf8.find(w) != std::string::npos) return true;
        return false;
    };
    Rgb steel{206, 210, 220}, gold{214, 176, 64}, wood{130, 84, 44};
    Rgb accent = kRobes[d.Below(7)];
    if (has({"马", "兔", "卢", "影", "驹", "爪黄", "骓"})) {  // a horse's head
        // The coat colour is also first-match: the red word, then the white words, then the shadow
        // word, otherwise brown.
        Rgb coat = has({"赤"})           ? Rgb{170, 60, 40}
                   : has({"的卢", "白"}) ? Rgb{230, 228, 220}
                   : has({"影"})         ? Rgb{50, 44, 44}
                                         : Rgb{150, 100, 60};
        p.FillLit(
            Polygon(
                {{22, 58}, {26, 30}, {34, 14}, {42, 12}, {56, 34}, {52, 40}, {40, 32}, {40, 58}}),
            coat, 30, 20, 30);
        p.Fill(Polygon({{34, 14}, {36, 4}, {40, 13}}), coat);
        p.Stroke(28, 26, 22, 50, 4, 3, Shade(coat, 0.4));
        p.Fill(Ellipse(40, 22, 2, 2), kInk, false);
        p.Stroke(42, 30, 52, 38, 1.5, 1.5, accent);
    } else if (has({"剑"})) {
        p.Fill(Polygon({{30, 6}, {34, 6}, {35, 40}, {29, 40}}), steel);
        p.Fill(Polygon({{30, 6}, {32, 2}, {34, 6}}), steel);
        p.FillLit(Rect(22, 40, 42, 44), gold, 32, 42, 10);
        p.FillLit(Rect(30, 44, 34, 56), wood, 32, 50, 6);
        p.Fill(Ellipse(32, 58, 3, 3), gold);
        p.Stroke(34, 46, 44, 60, 2, 1, accent);
    } else if (has({"刀"})) {
        p.Fill(Polygon({{26, 56}, {30, 56}, {40, 20}, {46, 6}, {36, 16}}), steel);
        p.Stroke(24, 58, 18, 62, 4, 4, wood);
        p.FillLit(Ellipse(27, 57, 5, 3), gold, 27, 57, 5);
    } else if (has({"戟", "枪", "矛", "锤", "斧", "钺"})) {
        p.Stroke(12, 60, 46, 14, 3, 3, wood);
        p.Fill(Polygon({{44, 16}, {56, 4}, {50, 18}}), steel);
        if (has({"戟"})) p.Fill(Polygon({{44, 18}, {54, 24}, {48, 28}, {42, 22}}), steel);
        p.Fill(Ellipse(42, 20, 4, 3), Rgb{196, 40, 36});
    } else if (has({"弓", "弩", "箭"})) {
        p.Stroke(22, 6, 12, 32, 3.5, 3.5, wood);
        p.Stroke(12, 32, 22, 58, 3.5, 3.5, wood);
        p.Stroke(22, 6, 22, 58, 1, 1, Rgb{240, 236, 226});
        p.Stroke(16, 32, 56, 32, 2, 2, wood);
        p.Fill(Polygon({{54, 28}, {60, 32}, {54, 36}}), steel);
    } else if (has({"玺", "印"})) {
        p.FillLit(Rect(16, 34, 48, 56), Rgb{110, 180, 130}, 20, 36, 30);
        p.FillLit(Polygon({{22, 34}, {26, 18}, {38, 18}, {42, 34}}), Rgb{130, 200, 150}, 28, 20,
                  20);
        p.Fill(Ellipse(32, 16, 6, 5), Rgb{130, 200, 150});
        p.Fill(Rect(22, 40, 42, 50), Rgb{190, 40, 40}, false);
    } else if (has({"甲", "铠", "盾", "袍", "衣"})) {
        Rgb body = has({"藤"}) ? Rgb{170, 140, 80} : accent;
        p.FillLit(Polygon({{14, 14}, {26, 8}, {38, 8}, {50, 14}, {46, 56}, {18, 56}}), body, 24, 14,
                  30);
        for (int y = 20; y < 54; y += 6) p.Stroke(20, y, 44, y, 1, 1, Shade(body, 0.6));
        p.Fill(Polygon({{26, 8}, {32, 18}, {38, 8}}), gold);
    } else if (has({"书", "经", "法", "篇", "图", "策", "论", "记", "诀", "卷"}) || type == 3) {
        p.FillLit(Rect(10, 22, 54, 44), Rgb{226, 214, 180}, 20, 24, 30);
        p.FillLit(Ellipse(10, 33, 5, 12), wood, 10, 30, 6);
        p.FillLit(Ellipse(54, 33, 5, 12), wood, 54, 30, 6);
        for (int x = 18; x < 50; x += 6) p.Stroke(x, 26, x, 40, 1, 1, Rgb{60, 50, 40});
        p.Stroke(30, 44, 26, 58, 2, 1, accent);
    } else if (has({"酒", "药", "丹", "丸", "葫"})) {
        p.FillLit(Ellipse(32, 44, 14, 14), Rgb{190, 150, 70}, 26, 38, 14);
        p.FillLit(Ellipse(32, 24, 9, 9), Rgb{190, 150, 70}, 28, 20, 9);
        p.Fill(Rect(29, 10, 35, 16), wood);
        p.Stroke(26, 32, 38, 32, 2, 2, Rgb{196, 40, 36});
    } else {  // a jewel on a cloth
        p.FillLit(Polygon({{8, 40}, {32, 30}, {56, 40}, {32, 54}}), accent, 20, 34, 30);
        Rgb gem = Mix(accent, Rgb{240, 240, 255}, 0.5);
        p.FillLit(Polygon({{32, 12}, {44, 24}, {32, 44}, {20, 24}}), gem, 28, 18, 16);
        p.Stroke(20, 24, 44, 24, 1, 1, Shade(gem, 0.7));
    }
    p.Ink(kInk);
}

// --- small icons: a coloured seal with the first character of the label.
void DrawIcon(graphics::Canvas555& c, const std::string& labelGbk, Rgb colour) {
    // Flat fill, a one-pixel ink border, and, if the label has at least two bytes, its first two
    // bytes drawn at the top left in light text. One GBK Chinese character is two bytes, as is a
    // two-letter ASCII short form.
    c.Clear(c.MakeColour(colour.r, colour.g, colour.b));
    graphics::Pixel edge = c.MakeColour(kInk.r, kInk.g, kInk.b);
    for (int i = 0; i < c.Width(); ++i) {
        c.PutPixel(i, 0, edge);
        c.PutPixel(i, c.Height() - 1, edge);
    }
    for (int i = 0; i < c.Height(); ++i) {
        c.PutPixel(0, i, edge);
        c.PutPixel(c.Width() - 1, i, edge);
    }
    // Empty labels give blank tiles, which is how the two background pictures are made.
    if (labelGbk.size() >= 2) {
        text::SetTextColour(c, c.MakeColour(250, 246, 230), 0, 0);
        text::DrawSystemText(c, 0, 0, labelGbk.substr(0, 2).c_str());
    }
}

// The libraries' pixels: the canvas keeps rows bottom-up, GLB images want the top row first.
std::vector<graphics::Pixel> TopDown(const graphics::Canvas555& c) {
    // Reads the canvas through GetPixel row by row into a row-major vector and, like
    // Painting::Pixels, replaces 0 with 0x0421.
    std::vector<graphics::Pixel> px(static_cast<size_t>(c.Width() * c.Height()));
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            graphics::Pixel p = c.GetPixel(x, y);
            px[static_cast<size_t>(y * c.Width() + x)] = p ? p : 0x0421;
        }
    return px;
}

// The name is passed through unchanged; the callers give GBK keys.
graphics::GlbImage Image(const std::string& nameGbk, const Painting& p) {
    graphics::GlbImage img;
    img.name = nameGbk;
    img.width = p.W();
    img.height = p.H();
    img.pixels = p.Pixels();
    return img;
}

// Reads a fixed-size char field up to its first NUL, or all size bytes if there is none, so the
// read stops at the field's end.
std::string Field(const char* text, size_t size) {
    return std::string(text, strnlen(text, size));
}

// The generals of all four scenarios, one per portrait key, in id order.
bool ReadSubjects(const std::vector<uint8_t>& bytes, std::vector<PortraitSubject>* subjects,
                  WorldState* statics, std::string* error) {
    // Reads every scenario from the same bytes with a fresh reader. The first scenario to list a
    // portrait key supplies that subject; later ones only add keys not seen before, and empty keys
    // are skipped. On a read error it returns false before touching *subjects.
    std::map<std::string, PortraitSubject> byKey;
    for (int s = 0; s < kScenarioCount; ++s) {
        ByteReader r(bytes.data(), bytes.size());
        WorldState w;
        if (!ReadWorldFile(r, s, &w, error)) return false;
        const DatedEvent* first = w.datedEvents.Get(0);
        // The year of the first dated event, or 190 when the scenario has none.
        int year = first ? first->year : 190;
        for (int i = 0; i < w.generals.count; ++i) {
            const General* g = w.generals.Get(i);
            std::string key = Field(g->portraitKey, sizeof(g->portraitKey));
            if (key.empty() || byKey.count(key)) continue;
            PortraitSubject subject;
            subject.id = g->id;
            subject.keyGbk = key;
            subject.nameUtf8 = GbkToUtf8(Field(g->name, sizeof(g->name)));
            subject.attack = g->attack;
            subject.defence = g->defence;
            subject.brains = g->brains;
            // Men are drawn as they were at Red Cliffs, in 208, the middle of the era: the old
            // men of the first years at the end of their lives, the young as grown men.
            int birth = year - g->age;
            // E.g. year 190 and age 30 give birth 160 and a gap of 48 to the drawing year. That is
            // capped by lifespan and raised to at least 22, so with lifespan 40 he is drawn at 40.
            subject.ageAtDrawing = std::max(22, std::min(208 - birth, g->lifespan));
            int best = std::max({g->attack, g->defence, g->brains});
            // S when brains is the highest score and at least 15 above attack, else W for attack
            // 70 or more, else S; a serving general whose kingId is his own id then becomes R. So
            // only S, W and R come from here.
            subject.role = g->brains == best && g->brains >= g->attack + 15 ? 'S'
                           : g->attack >= 70                                ? 'W'
                                                                            : 'S';
            if (g->status == kStatusServing && g->kingId == g->id) subject.role = 'R';
            byKey.emplace(key, subject);
        }
        // Only scenario 0's world is kept; it supplies the soldier kinds and treasures drawn
        // later.
        if (s == 0) *statics = std::move(w);
    }
    // The map yields subjects in key order; they are appended to *subjects and then sorted by id.
    for (auto& [key, subject] : byKey) subjects->push_back(subject);
    std::sort(subjects->begin(), subjects->end(),
              [](const PortraitSubject& a, const PortraitSubject& b) { return a.id < b.id; });
    return true;
}

// UTF-8 labels. Each becomes an icon named IDG_ plus its GBK form.
const char* const kIconLabels[] = {"年龄", "士气",   "级别",   "经验",   "攻击", "防御", "体力",
                                   "气值", "智力",   "忠诚度", "训练度", "兵",   "状态", "刀兵",
                                   "枪兵", "弓箭兵", "投石车", "弩车",   "攻",   "防",   "智",
                                   "命",   "气",     "刀",     "枪",     "弓",   "投石", "弩",
                                   "军团", "城",     "将",     "俘虏",   "金钱", "粮"};

// Strips the English option first, so the positional counts below exclude it. It then reads the
// world once and either writes the PNG sheet or builds one GLB library. The library is serialised,
// read back through ImageLibrary and the picture words are checked, all before anything is
// written.
int RunWorldArt(const Args& given) {
    Args args = given;
    if (!TakeEnglishOption(&args)) return 1;
    const char* usage =
        "usage: vtool worldart GAMEDATA.dat sgheader|SgObject|sgicon OUT.glb [--english "
        "WORDS.txt]\n"
        "       vtool worldart --sheet GAMEDATA.dat FONT.mix OUT.png [COUNT]";
    bool sheet = !args.empty() && args[0] == "--sheet";
    // The sheet takes 4 or 5 arguments (COUNT is optional); the library form takes exactly 3: data
    // file, kind and output path.
    if (sheet ? (args.size() != 4 && args.size() != 5) : args.size() != 3) return Fail(usage);
    std::vector<uint8_t> bytes;
    const std::string& dat = args[sheet ? 1 : 0];
    if (!ReadFile(dat, &bytes)) return Fail("cannot read " + dat);
    std::vector<PortraitSubject> subjects;
    WorldState statics;
    std::string error;
    if (!ReadSubjects(bytes, &subjects, &statics, &error)) return Fail(dat + ": " + error);
    if (sheet) {
        // COUNT is parsed with atoi and clamped to 1..240, so non-numeric text gives 1.
        int count = args.size() == 5 ? std::clamp(std::atoi(args[4].c_str()), 1, 240) : 36;
        std::vector<uint8_t> font;
        if (!ReadFile(args[2], &font)) return Fail("cannot read " + args[2]);
        return WritePortraitSheet(subjects, font, count, args[3], &error) ? 0 : Fail(error);
    }
    // An unknown kind reaches the final else and prints the usage.
    const std::string& which = args[1];
    std::vector<graphics::GlbImage> images;
    if (which == "sgheader") {
        // Library order: portraits by id, then IDG_TOWN1 to IDG_TOWN5, then soldier kinds in data
        // order.
        for (const PortraitSubject& s : subjects) {
            Painting p(128, 128);
            DrawPortrait(p, s);
            images.push_back(Image(s.keyGbk, p));
        }
        for (int scale = 1; scale <= 5; ++scale) {
            Painting p(64, 48);
            DrawTown(p, scale);
            images.push_back(Image("IDG_TOWN" + std::to_string(scale), p));
        }
        for (int i = 0; i < statics.soldierKinds.count; ++i) {
            const SoldierKind* k = statics.soldierKinds.Get(i);
            Painting p(48, 35);
            DrawSoldierKind(p, k->id);
            images.push_back(Image(Field(k->imageKey, sizeof(k->imageKey)), p));
        }
    } else if (which == "SgObject") {
        for (int i = 0; i < statics.treasures.count; ++i) {
            const Treasure* t = statics.treasures.Get(i);
            Painting p(64, 64);
            DrawTreasure(p, GbkToUtf8(Field(t->name, sizeof(t->name))), t->type, t->id);
            images.push_back(Image(Field(t->imageKey, sizeof(t->imageKey)), p));
        }
    } else if (which == "sgicon") {
        // The font hooks are installed before DrawIcon draws text with DrawSystemText.
        text::InstallCanvasFontHooks();
        graphics::Canvas555 row, frame;
        // Both background tiles are created first; if either fails, the command stops.
        if (!row.Create(60, 16) || !frame.Create(100, 18)) return Fail("out of memory");
        // Dark lacquer: the general choice writes its values on it in white, yellow and red.
        DrawIcon(row, "", Rgb{74, 44, 30});
        images.push_back({});
        images.back().name = "IDG_ROWBK";
        images.back().width = 60;
        images.back().height = 16;
        images.back().pixels = TopDown(row);
        DrawIcon(frame, "", Rgb{232, 222, 196});
        images.push_back({});
        images.back().name = "IDG_TXTBK";
        images.back().width = 100;
        images.back().height = 18;
        images.back().pixels = TopDown(frame);
        std::set<std::string> done;
        for (const char* label : kIconLabels) {
            // A repeated label would produce a repeated picture name, so repeats are skipped.
            if (!done.insert(label).second) continue;
            graphics::Canvas555 c;
            if (!c.Create(16, 16)) return Fail("out of memory");
            std::string gbk = Utf8ToGbk(label);
            // The colour is seeded by the low 16 bits of std::hash of the label, so it follows the
            // label, not its position in the list.
            Dice d(static_cast<uint32_t>(std::hash<std::string>{}(label)&0xFFFF));
            // In English the seal carries the word's two-letter short form.
            DrawIcon(c, Utf8ToGbk(CurrentPictureWords()(label)), Shade(kRobes[d.Below(7)], 0.9));
            graphics::GlbImage img;
            img.name = Utf8ToGbk("IDG_") + gbk;
            img.width = 16;
            img.height = 16;
            img.pixels = TopDown(c);
            images.push_back(img);
        }
    } else {
        return Fail(usage);
    }
    std::vector<uint8_t> out;
    if (!graphics::WriteGlb(images, &out, &error)) return Fail(error);
    // The built bytes are read back under the name which + ".glb" to confirm they parse.
    graphics::ImageLibrary check(which + ".glb", out);
    if (!check.Ok()) return Fail("the built library does not read back: " + check.Error());
    // A failed word check returns 1 without a message from this function.
    if (!CheckPictureWords()) return 1;
    if (!WriteFile(args[2], out)) return Fail("cannot write " + args[2]);
    std::cout << which << ": " << images.size() << " pictures\n";
    return 0;
}

VTOOL_COMMAND(worldart, "worldart",
              "GAMEDATA.dat sgheader|SgObject|sgicon OUT.glb [--english WORDS.txt]",
              "draws the portraits, town, soldier, treasure and icon pictures of the world",
              RunWorldArt);

}  // namespace

// Always returns true. It replaces *pixels with 128 x 128 row-major 5-5-5 values from the same
// drawing the library uses.
bool DrawPortraitPixels(const PortraitSubject& s, std::vector<uint16_t>* pixels) {
    Painting p(128, 128);
    DrawPortrait(p, s);
    *pixels = p.Pixels();
    return true;
}

bool WritePortraitSheet(const std::vector<PortraitSubject>& subjects,
                        const std::vector<uint8_t>& font, int count, const std::string& path,
                        std::string* error) {
    // Each cell is a 128-pixel portrait plus an 8-pixel gap, with 22 rows under it for the name;
    // the sheet also has an 8-pixel margin.
    constexpr int kCols = 8, kCell = 136, kLabel = 22;
    count = std::min<int>(count, static_cast<int>(subjects.size()));
    // E.g. 36 portraits make 5 rows on a 1096 x 798 canvas.
    int rows = (count + kCols - 1) / kCols;
    graphics::Canvas555 c;
    if (!c.Create(kCols * kCell + 8, rows * (kCell + kLabel) + 8)) {
        *error = "the sheet would be too large";
        return false;
    }
    c.Clear(c.MakeColour(236, 228, 206));
    text::InstallCanvasFontHooks();
    constexpr int kSlot = 0;
    // The font goes into slot 0; both the load and the loaded check must succeed.
    if (!text::LoadFontFromMemory(kSlot, font.data(), font.size()) || !text::FontLoaded(kSlot)) {
        *error = "not a valid MIXCC font";
        return false;
    }
    for (int i = 0; i < count; ++i) {
        // Spread the sheet over the whole list so it shows all kinds of men.
        const PortraitSubject& s =
            subjects[static_cast<size_t>(i) * subjects.size() / static_cast<size_t>(count)];
        std::vector<uint16_t> px;
        DrawPortraitPixels(s, &px);
        int ox = 8 + (i % kCols) * kCell, oy = 8 + (i / kCols) * (kCell + kLabel);
        // Copies the portrait pixels as they are, including the 0x0421 replacements.
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                c.PutPixel(ox + x, oy + y, px[static_cast<size_t>(y * 128 + x)]);
        std::string name = Utf8ToGbk(s.nameUtf8);
        int w = 0, h = 0;
        text::MeasureText(kSlot, &w, &h, name.c_str());
        // The name is centred under the portrait by its measured width, 3 px below it.
        text::DrawText(c, kSlot, ox + (128 - w) / 2, oy + 131, name.c_str(),
                       c.MakeColour(30, 24, 20));
    }
    // The font is freed before the PNG is written in the canvas's own pixel format.
    text::FreeFont(kSlot);
    if (!platform::WritePng(path, c.Pixels(), c.Width(), c.Height(), c.Format())) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace velmora::vtool
