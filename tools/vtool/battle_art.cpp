// The battle's units, missiles and effects, "sgact.glb", drawn with Cairo from one small model of
// each figure:
//
//   vtool battleart OUT.glb                 the library
//   vtool battleart --sheet OUT.png         a contact sheet: every kind in a few directions,
//                                           standing, walking, fighting and dying, as the player's
//                                           side (recoloured through the grey and red flag
//                                           tables) and as the computer's (as drawn)
//
// A figure is a list of parts (limbs, bodies, discs, lines) placed in the figure's own frame:
// forward, to its right and up, in pixels. The frame is turned to each of the 12 directions
// (direction d faces 30 d degrees anticlockwise from east) and projected as the war map is seen,
// from the south and above at a slant; parts are drawn far to near. The animations move the
// parts: the walk swings legs and arms, the fight swings the weapon (the blow lands at the
// middle frame), the death tips the figure over and ends in a corpse.
//
// Uniforms, shields, the general's banner and the engines' pennants are painted in shades of the
// flag key blue (red and green at most 64): the game recolours exactly those pixels for the
// player's side. Skin, wood, steel and outlines keep red or green above 64 so they stay as drawn.
// Each figure stands on a shadow of (128, 0, 128), which the drawing modes turn into a darkening
// of the ground; everything else around it is the colour key.
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "graphics/canvas.h"
#include "graphics/colour_table.h"
#include "graphics/image_library.h"
#include "panels/map_sprites.h"
#include "platform/gbk.h"
#include "platform/png_writer.h"
#include "vtool.h"

namespace velmora::vtool {
namespace {

using graphics::GlbImage;
using graphics::Pixel;

constexpr double kPi = 3.14159265358979323846;
constexpr Pixel kKey555 = 0x7C1F;
constexpr Pixel kShadow555 = (16 << 10) | 16;  // (128, 0, 128)

struct Colour {
    double r = 0, g = 0, b = 0;
};

// The uniform: the flag key's blue at a brightness 0..1 (red and green stay below 64).
Colour Cloth(double light) {
    const double l = std::clamp(light, 0.3, 1.0);
    return {20 * l, 28 * l, 250 * l};
}
constexpr Colour kSkin{232, 190, 146};
constexpr Colour kSteel{196, 200, 210};
constexpr Colour kDarkSteel{130, 134, 146};
constexpr Colour kWood{150, 104, 60};
constexpr Colour kDarkWood{108, 74, 44};
constexpr Colour kLeather{132, 92, 56};
constexpr Colour kTrousers{104, 86, 68};
constexpr Colour kBoots{84, 70, 60};
constexpr Colour kRed{196, 44, 32};
constexpr Colour kGold{214, 172, 72};
constexpr Colour kHorse{150, 100, 62};
constexpr Colour kHorseDark{110, 72, 46};
constexpr Colour kBlood{150, 20, 16};
constexpr Colour kOutline{76, 66, 56};  // red and green above the key's tolerance

struct V3 {
    double a = 0, b = 0, z = 0;  // forward, right, up (the figure's frame)
};
V3 operator+(V3 p, V3 q) {
    return {p.a + q.a, p.b + q.b, p.z + q.z};
}
V3 operator*(V3 p, double k) {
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

void Fill(cairo_t* cr, Colour c) {
    cairo_set_source_rgb(cr, c.r / 255, c.g / 255, c.b / 255);
}

Colour Lit(Colour c, double k) {
    auto ch = [](double v) { return std::clamp(v, 0.0, 255.0); };
    return {ch(c.r * k), ch(c.g * k), ch(c.b * k)};
}

// Is the colour the uniform's blue? Then its light is changed along the blue only.
bool IsCloth(Colour c) {
    return c.r <= 64 && c.g <= 64 && c.b > 80;
}

Colour Shade(Colour c, double k) {
    if (IsCloth(c)) return Cloth(c.b / 250 * k);
    return Lit(c, k);
}

void DrawFigure(cairo_t* cr, const Figure& figure, const View& view) {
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

// --- the models

enum class Anim { kStand, kWalk, kFight, kDie };

struct Pose {
    Anim anim = Anim::kStand;
    int frame = 0, frames = 1;
    double Phase() const { return frames > 0 ? static_cast<double>(frame) / frames : 0; }
    // The fight's swing: 0 ready, up to 1 at the wind-up, -1 at the blow (the middle frame),
    // back to 0.
    double Swing() const {
        if (anim != Anim::kFight) return 0;
        static const double kSwing[6] = {0, 0.6, 1.0, -1.0, -0.6, -0.2};
        return kSwing[std::clamp(frame * 6 / std::max(frames, 1), 0, 5)];
    }
};

// A man on foot: legs, body, arms and head; hands returned for the weapons.
struct Body {
    V3 leftHand, rightHand, shoulderL, shoulderR, head, hip;
};

Body FootSoldier(Figure& f, const Pose& pose, V3 leftHand, V3 rightHand, bool armour) {
    double swing = 0, bob = 0;
    if (pose.anim == Anim::kWalk) {
        swing = std::sin(pose.Phase() * 2 * kPi);
        bob = std::abs(std::cos(pose.Phase() * 2 * kPi)) * 1.2;
    }
    const double lean = pose.anim == Anim::kFight ? -pose.Swing() * 1.5 : 0;
    const V3 hip{lean * 0.3, 0, 13 + bob};
    for (int side = -1; side <= 1; side += 2) {
        const double k = side < 0 ? swing : -swing;
        const double stance = pose.anim == Anim::kFight ? side * -2.0 : 0;
        const V3 foot{k * 5 + stance, side * 2.6, 1.2 + std::max(0.0, k) * 1.5};
        const V3 knee{k * 3 + 1 + stance * 0.5, side * 2.4, 7 + bob};
        f.Limb(hip + V3{0, side * 2.2, 0}, knee, 3.6, kTrousers);
        f.Limb(knee, foot, 3.2, kBoots);
    }
    const V3 chest{lean, 0, 23 + bob};
    // The coat: a tunic in the uniform colour, a skirt below the belt.
    f.Limb(hip + V3{0, 0, 1}, chest, 8.5, Cloth(0.85));
    f.Poly({hip + V3{-2, -4.5, 2}, hip + V3{-2, 4.5, 2}, hip + V3{-1.5, 4.2, -5},
            hip + V3{-1.5, -4.2, -5}},
           Cloth(0.7), 0.6);
    f.Poly({hip + V3{2.5, -4.5, 2}, hip + V3{2.5, 4.5, 2}, hip + V3{2.5, 4.2, -5},
            hip + V3{2.5, -4.2, -5}},
           Cloth(0.9), -0.6);
    if (armour) {
        // Lamellar over the chest.
        f.Limb(hip + V3{1.2, 0, 4}, chest + V3{1.2, 0, -1}, 6.5, kDarkSteel, -0.5);
        f.Limb(hip + V3{1.5, 0, 4.5}, chest + V3{1.5, 0, -1.5}, 4.5, kSteel, -0.6);
    }
    f.Limb(hip + V3{0.5, 0, 2}, hip + V3{0.5, 0, 2.2}, 8.8, kLeather, -0.2);  // the belt
    Body body;
    body.hip = hip;
    body.shoulderL = chest + V3{0, -4.2, 0};
    body.shoulderR = chest + V3{0, 4.2, 0};
    body.leftHand = leftHand + V3{0, 0, bob};
    body.rightHand = rightHand + V3{0, 0, bob};
    if (pose.anim == Anim::kWalk) {
        body.leftHand = body.leftHand + V3{-swing * 2.5, 0, 0};
        body.rightHand = body.rightHand + V3{swing * 2.5, 0, 0};
    }
    for (int side = -1; side <= 1; side += 2) {
        const V3 shoulder = side < 0 ? body.shoulderL : body.shoulderR;
        const V3 hand = side < 0 ? body.leftHand : body.rightHand;
        const V3 elbow = shoulder * 0.5 + hand * 0.5 + V3{-1, side * 1.5, -1.5};
        f.Limb(shoulder, elbow, 3.0, Cloth(0.8));
        f.Limb(elbow, hand, 2.6, Cloth(0.75));
        f.Ball(hand, 1.5, kSkin);
    }
    body.head = chest + V3{0.3, 0, 5.5};
    f.Ball(body.head, 3.6, kSkin, -0.1);
    // The helmet: a steel cap with a red tassel.
    f.Disc(body.head + V3{0, 0, 1.8}, {1, 0, 0}, {0, 1, 0}, 4.4, kDarkSteel, -0.2);
    f.Ball(body.head + V3{-0.4, 0, 2.6}, 3.0, kSteel, -0.3);
    f.Limb(body.head + V3{-0.6, 0, 5.6}, body.head + V3{-1.8, 0, 7.8}, 1.8, kRed, -0.4);
    // A dark band of hair behind, so that the back of the head reads.
    f.Ball(body.head + V3{-1.8, 0, -0.4}, 2.6, {70, 56, 44}, 0.3);
    return body;
}

void SwordMan(Figure& f, const Pose& pose) {
    const double s = pose.Swing();
    // The sword arm: raised behind at the wind-up, down across the front at the blow.
    const V3 right =
        s > 0 ? V3{-1 + s * -2, 5.5, 22 + s * 9} : V3{4 - s * 5, 4.5 + s * 2, 18 + s * 4};
    const V3 left{5, -5.5, 17};
    Body b = FootSoldier(f, pose, left, right, true);
    // The blade: from the fist, pointing up and forward, or forward and down at the blow.
    const V3 tip = s > 0 ? b.rightHand + V3{-4 - s * 2, 1, 11}
                         : b.rightHand + V3{8 - s * 3, -2 + s * 2, 5 + s * 8};
    f.Limb(b.rightHand, tip, 2.0, kSteel, -0.05);
    f.Limb(b.rightHand + V3{0.5, -1.5, 0}, b.rightHand + V3{0.5, 1.5, 0}, 1.4, kGold, -0.06);
    // The round shield on the left arm, facing forward.
    f.Disc(b.leftHand + V3{1.8, -0.5, 1}, {0, 1, 0}, {0, 0, 1}, 6.5, kWood, -0.4);
    f.Disc(b.leftHand + V3{2.1, -0.5, 1}, {0, 1, 0}, {0, 0, 1}, 5.2, Cloth(0.9), -0.5);
    f.Disc(b.leftHand + V3{2.3, -0.5, 1}, {0, 1, 0}, {0, 0, 1}, 1.6, kGold, -0.6);
}

void SpearMan(Figure& f, const Pose& pose) {
    const double s = pose.Swing();
    // Both hands on the shaft: upright when standing, levelled and thrust at the fight.
    const bool levelled = pose.anim == Anim::kFight;
    const double thrust = levelled ? (s < 0 ? -s * 7 : -s * 3) : 0;
    const V3 right = levelled ? V3{2 + thrust, 4, 15} : V3{2, 5, 14};
    const V3 left = levelled ? V3{9 + thrust, -1, 17} : V3{3, 4.5, 22};
    Body b = FootSoldier(f, pose, left, right, false);
    V3 butt, point;
    if (levelled) {
        butt = b.rightHand + V3{-12, 1, -3};
        point = b.leftHand + V3{22, -1, 3};
    } else {
        butt = b.rightHand + V3{0.5, 0, -13};
        point = b.rightHand + V3{3, 0, 38};
    }
    f.Limb(butt, point, 1.7, kWood, -0.2);
    const V3 dir = (point + butt * -1) *
                   (1 / std::max(1.0, std::hypot(point.a - butt.a,
                                                 std::hypot(point.b - butt.b, point.z - butt.z))));
    f.Limb(point, point + dir * 6, 2.4, kSteel, -0.25);
    f.Limb(point + dir * -1, point + dir * -2.5, 2.8, kRed, -0.24);  // the red tassel
}

void Archer(Figure& f, const Pose& pose) {
    const bool shooting = pose.anim == Anim::kFight;
    // Draw: the string hand pulls back to the cheek, then lets go at the middle frame.
    double draw = 0;
    if (shooting) {
        static const double kDraw[6] = {0.2, 0.6, 1.0, 0.0, 0.0, 0.1};
        draw = kDraw[std::clamp(pose.frame * 6 / std::max(pose.frames, 1), 0, 5)];
    }
    const V3 left = shooting ? V3{10, -1.5, 24} : V3{4, -5, 16};
    const V3 right = shooting ? V3{8 - draw * 8, 1.5, 24} : V3{1, 5, 15};
    Body b = FootSoldier(f, pose, left, right, false);
    // The quiver on the back.
    f.Limb(b.hip + V3{-3.5, 2, 10}, b.hip + V3{-4.5, 3, 20}, 3.2, kLeather, 0.4);
    f.Limb(b.hip + V3{-4.5, 3, 20}, b.hip + V3{-5, 3.3, 22.5}, 2.8, {230, 220, 190}, 0.41);
    // The bow: a curved stave through the left hand, upright when shooting, low when not.
    const V3 grip = b.leftHand;
    const V3 up = shooting ? V3{-1.5, 0, 1} : V3{0.4, 0, 1};
    const double len = 11;
    std::vector<V3> stave;
    for (int k = -4; k <= 4; ++k) {
        const double t = k / 4.0;
        stave.push_back(grip + up * (t * len) + V3{2.8 * (1 - t * t), 0, 0});
    }
    for (size_t i = 0; i + 1 < stave.size(); ++i)
        f.Limb(stave[i], stave[i + 1], 1.8, kDarkWood, -0.3);
    const V3 nock = shooting ? b.rightHand : grip + V3{-0.5, 0, 0};
    f.Limb(stave.front(), nock, 0.8, {236, 230, 210}, -0.31);
    f.Limb(nock, stave.back(), 0.8, {236, 230, 210}, -0.31);
    if (shooting && draw > 0.05)
        f.Limb(b.rightHand, grip + V3{5, 0, 0}, 1.0, {220, 200, 150}, -0.32);
}

// The general on horseback: a horse with a saddle cloth in the uniform colour, an armoured rider
// with a red plume, a glaive and a small banner on his back.
void General(Figure& f, const Pose& pose) {
    const double p = pose.Phase() * 2 * kPi;
    const bool moving = pose.anim == Anim::kWalk;
    const double bob = moving ? std::abs(std::sin(p)) * 1.5 : 0;
    const double body = 17 + bob;
    // Legs: a trot, diagonal pairs together.
    const double legA[4] = {9, 9, -9, -9}, legB[4] = {-3, 3, -3, 3};
    for (int k = 0; k < 4; ++k) {
        const double phase = moving ? std::sin(p + (k == 0 || k == 3 ? 0 : kPi)) : 0;
        const V3 top{legA[k], legB[k], body - 2};
        const V3 knee{legA[k] + phase * 3, legB[k], 8 + std::max(0.0, phase) * 2};
        const V3 hoof{legA[k] + phase * 4.5, legB[k], 0.5 + std::max(0.0, phase) * 3};
        f.Limb(top, knee, 3.0, k < 2 ? kHorse : kHorseDark);
        f.Limb(knee, hoof, 2.2, kHorseDark);
    }
    f.Limb({-10, 0, body}, {10, 0, body + 1}, 10, kHorse);
    // Neck, head and mane.
    const double nod = moving ? std::sin(p) * 1.2 : 0;
    f.Limb({10, 0, body + 2}, {15, 0, body + 10 + nod}, 5.5, kHorse, -0.2);
    f.Limb({15, 0, body + 10 + nod}, {20, 0, body + 7 + nod}, 4.2, kHorse, -0.3);
    f.Limb({9, 0, body + 6}, {14, 0, body + 13 + nod}, 2.4, {60, 44, 34}, 0.2);
    f.Limb({-10, 0, body + 2}, {-14, 0, body - 8}, 2.4, {60, 44, 34}, 0.1);  // the tail
    // The saddle cloth.
    f.Poly({{-5, -5.5, body + 4}, {5, -5.5, body + 4}, {5, -5.6, body - 3}, {-5, -5.6, body - 3}},
           Cloth(0.8), -0.3);
    f.Poly({{-5, 5.5, body + 4}, {5, 5.5, body + 4}, {5, 5.6, body - 3}, {-5, 5.6, body - 3}},
           Cloth(0.7), 0.3);
    // The rider.
    const double s = pose.Swing();
    const V3 seat{-1, 0, body + 5};
    for (int side = -1; side <= 1; side += 2) {
        f.Limb(seat + V3{1, side * 3.5, 0}, seat + V3{4, side * 5.5, -5}, 3.4, Cloth(0.7));
        f.Limb(seat + V3{4, side * 5.5, -5}, seat + V3{3, side * 5.5, -10}, 3.0, kBoots);
    }
    const V3 chest = seat + V3{0.5 + -s, 0, 11};
    f.Limb(seat, chest, 9, kDarkSteel);
    f.Limb(seat + V3{1.5, 0, 1}, chest + V3{1.5, 0, -1}, 6, kSteel, -0.3);
    // The cape over the shoulders.
    f.Poly({chest + V3{-2, -4.5, 0}, chest + V3{-2, 4.5, 0}, seat + V3{-4, 5, 0},
            seat + V3{-4, -5, 0}},
           Cloth(0.75), 0.8);
    const V3 head = chest + V3{0.5, 0, 5.5};
    f.Ball(head, 3.6, kSkin);
    f.Ball(head + V3{-0.5, 0, 2}, 3.3, kGold, -0.2);
    f.Limb(head + V3{-0.5, 0, 5}, head + V3{-4, 0, 10}, 2.6, kRed, -0.3);  // the plume
    // The glaive: a long shaft with a broad curved blade, swung overhead at the fight.
    const V3 hand = s > 0 ? chest + V3{-2, 5, 6 + s * 4} : chest + V3{5 - s * 2, 5, -1 + s * 3};
    const V3 shoulderR = chest + V3{0, 4.5, 0}, shoulderL = chest + V3{0, -4.5, 0};
    f.Limb(shoulderR, hand, 3, kDarkSteel);
    f.Limb(shoulderL, chest + V3{5, -3, -3}, 3, kDarkSteel);
    V3 butt, blade;
    if (pose.anim == Anim::kFight) {
        butt = hand + V3{-8 + s * 4, 0, -4 - s * 6};
        blade = hand + V3{14 - s * 8, 0, 6 + s * 12};
    } else {
        butt = hand + V3{2, 0, -14};
        blade = hand + V3{-1, 0, 20};
    }
    f.Limb(butt, blade, 1.8, kDarkWood, -0.4);
    const V3 d = (blade + butt * -1) * (1.0 / 28);
    f.Poly({blade, blade + d * 7 + V3{0, 0, 0}, blade + d * 7 + V3{d.z * 3, 0, -d.a * 3},
            blade + V3{d.z * 3.5, 0, -d.a * 3.5}},
           kSteel, -0.45);
    // The banner on his back.
    const V3 pole = chest + V3{-3, 0, -3};
    f.Limb(pole, pole + V3{-1, 0, 20}, 1.3, kWood, 0.5);
    const double wave = moving ? std::sin(p * 2) * 1.2 : 0;
    f.Poly({pole + V3{-1, 0, 19.5}, pole + V3{-9, wave, 18.5}, pole + V3{-9, wave, 11},
            pole + V3{-1, 0, 11.5}},
           Cloth(0.9), 0.5);
}

// The stone thrower: a traction trebuchet, a beam on an A-frame on a timber base, pulled by its
// crew; a blue pennant on the frame. swing 0 rests (long arm down behind), 1 released (long arm up
// in front).
void StoneThrower(Figure& f, double swing, double wheel) {
    const Colour wood = kWood, dark = kDarkWood;
    // The base: two long rails and cross timbers.
    for (int side = -1; side <= 1; side += 2)
        f.Limb({-16, side * 8.0, 2}, {16, side * 8.0, 2}, 3, dark);
    for (double a : {-13.0, 0.0, 13.0}) f.Limb({a, -8, 2.5}, {a, 8, 2.5}, 2.6, dark);
    // Four small wheels.
    for (int side = -1; side <= 1; side += 2)
        for (double a : {-12.0, 12.0}) {
            f.Disc({a, side * 9.5, 3.5}, {1, 0, 0}, {0, 0, 1}, 3.5, {90, 64, 40});
            const double t = wheel;
            f.Limb({a + 3 * std::cos(t), side * 9.7, 3.5 + 3 * std::sin(t)},
                   {a - 3 * std::cos(t), side * 9.7, 3.5 - 3 * std::sin(t)}, 0.8, {60, 44, 30});
        }
    // The A-frame on each side.
    const V3 axle{0, 0, 24};
    for (int side = -1; side <= 1; side += 2) {
        f.Limb({-9, side * 7.0, 3}, {0, side * 5.0, 24}, 2.6, wood);
        f.Limb({9, side * 7.0, 3}, {0, side * 5.0, 24}, 2.6, wood);
        f.Limb({-5, side * 6.3, 13}, {5, side * 6.3, 13}, 1.8, dark);
    }
    f.Limb({0, -5.5, 24}, {0, 5.5, 24}, 2.2, dark);
    // The beam: the long arm with its sling, the short arm with the ropes.
    const double angle = (-155 + swing * 130) * kPi / 180;  // from forward, in the a-z plane
    const V3 dir{std::cos(angle), 0, std::sin(angle)};
    const V3 longEnd = axle + dir * 24, shortEnd = axle + dir * -9;
    f.Limb(shortEnd, longEnd, 2.6, {170, 124, 76}, -0.1);
    const V3 pouch = swing < 0.6 ? longEnd + V3{0, 0, -5} : longEnd + dir * 4;
    f.Limb(longEnd, pouch, 0.8, {80, 60, 40}, -0.12);
    if (swing < 0.7) f.Ball(pouch, 2.4, {150, 146, 136}, -0.13);
    for (int side = -1; side <= 1; side += 2)
        f.Limb(shortEnd, {14, side * 4.0, 4}, 0.8, {120, 96, 60}, -0.2);
    // The pennant on the frame.
    f.Limb({-2, -6, 24}, {-2, -6, 36}, 1.2, dark, 0.2);
    f.Poly({{-2, -6, 36}, {-10, -6, 34}, {-2, -6, 31}}, Cloth(0.9), 0.2);
}

// The big crossbow on a two-wheeled cart: a box with shafts, the bow across the front, a bolt
// along the stock; a blue cloth over the box. draw 0 spanned, 1 loosed.
void BigCrossbow(Figure& f, double loosed, double wheel) {
    const Colour wood = kWood, dark = kDarkWood;
    for (int side = -1; side <= 1; side += 2) {
        f.Disc({-2, side * 9.0, 7}, {1, 0, 0}, {0, 0, 1}, 7, {100, 70, 42});
        f.Disc({-2, side * 9.3, 7}, {1, 0, 0}, {0, 0, 1}, 2, kGold);
        for (int k = 0; k < 3; ++k) {
            const double t = wheel + k * kPi / 3;
            f.Limb({-2 + 6.5 * std::cos(t), side * 9.2, 7 + 6.5 * std::sin(t)},
                   {-2 - 6.5 * std::cos(t), side * 9.2, 7 - 6.5 * std::sin(t)}, 1, {70, 50, 32});
        }
        f.Limb({-16, side * 5.0, 4}, {-6, side * 5.0, 9}, 1.8, dark);  // the shafts
    }
    // The cart box with its cloth.
    f.Poly({{-8, -8, 10}, {10, -8, 10}, {10, 8, 10}, {-8, 8, 10}}, wood);
    f.Poly({{-8, -8.1, 10}, {10, -8.1, 10}, {10, -8.1, 6}, {-8, -8.1, 6}}, Cloth(0.75), -0.2);
    f.Poly({{-8, 8.1, 10}, {10, 8.1, 10}, {10, 8.1, 6}, {-8, 8.1, 6}}, Cloth(0.65), 0.2);
    // The stock and the bow.
    f.Limb({-6, 0, 13}, {16, 0, 15}, 3, dark, -0.3);
    const double bend = 4 - loosed * 3.5;
    for (int side = -1; side <= 1; side += 2) {
        f.Limb({14, 0, 15}, {14 - bend, side * 10.0, 15}, 2.4, {120, 84, 50}, -0.4);
        f.Limb({14 - bend, side * 10.0, 15}, {5 + loosed * 7, 0, 15}, 0.7, {236, 230, 210}, -0.41);
    }
    if (loosed < 0.5) f.Limb({5, 0, 15.8}, {20, 0, 16.2}, 1.4, {200, 200, 210}, -0.45);
    f.Disc({-4, 0, 18}, {0, 1, 0}, {0, 0, 1}, 2.2, kGold, -0.3);  // the winch
}

// --- pictures

struct Frame {
    int w = 0, h = 0;
    std::vector<Pixel> px;
};

// Renders with Cairo and turns the picture into a keyed frame: covered pixels keep their colour
// (never the key or the shadow by accident), a 1-pixel outline goes round the figure, and the
// shadow ellipse fills what is left under the feet.
Frame Render(int w, int h, double shadowRx, double shadowRy, double shadowX, double shadowY,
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

GlbImage Image(const std::string& name, const std::vector<Frame>& frames, int hotX, int hotY) {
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

struct Kind {
    const char* name;
    int w, h, hotX, hotY;
    double shadowRx, shadowRy;
    int walkFrames, fightFrames;
    void (*model)(Figure&, const Pose&);
    bool sideways;  // falls to its side (the horse) instead of backwards
};

void ModelSword(Figure& f, const Pose& p) {
    SwordMan(f, p);
}
void ModelSpear(Figure& f, const Pose& p) {
    SpearMan(f, p);
}
void ModelBow(Figure& f, const Pose& p) {
    Archer(f, p);
}
void ModelGeneral(Figure& f, const Pose& p) {
    General(f, p);
}

const Kind kFootKinds[] = {
    {"SWORD", 44, 48, 22, 40, 8, 3, 8, 6, ModelSword, false},
    {"BMAN", 64, 70, 32, 56, 8, 3, 8, 6, ModelSpear, false},
    {"BOWMAN", 44, 48, 22, 40, 8, 3, 8, 6, ModelBow, false},
    {"GS", 88, 76, 44, 60, 15, 5, 8, 6, ModelGeneral, true},
};

Frame FootFrame(const Kind& k, double facing, const Pose& pose, double fall, bool blood) {
    Figure fig;
    k.model(fig, pose);
    View view;
    view.facing = facing;
    view.x0 = k.hotX;
    view.y0 = k.hotY;
    if (k.sideways)
        view.fallSide = fall;
    else
        view.fallBack = fall;
    const double shrink = fall > 0.5 ? 0.0 : 1.0;
    return Render(k.w, k.h, k.shadowRx * shrink, k.shadowRy * shrink, k.hotX + 2, k.hotY - 0.5,
                  [&](cairo_t* cr) {
                      if (blood) {
                          // A pool spreading under the fallen.
                          double X, Y, Z;
                          view.World({-6, 0, 0}, &X, &Y, &Z);
                          cairo_save(cr);
                          cairo_translate(cr, k.hotX + X, k.hotY - Y * 0.5 + 1);
                          cairo_scale(cr, 7, 3);
                          cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
                          cairo_restore(cr);
                          Fill(cr, kBlood);
                          cairo_fill(cr);
                      }
                      DrawFigure(cr, fig, view);
                  });
}

void AddFootKind(const Kind& k, std::vector<GlbImage>* out) {
    const std::string base = std::string("IDG_") + k.name;
    std::vector<Frame> stand;
    for (int d = 0; d < 12; ++d)
        stand.push_back(FootFrame(k, d * 30, {Anim::kStand, 0, 1}, 0, false));
    out->push_back(Image(base + "STAND", stand, k.hotX, k.hotY));
    char suffix[8];
    for (int d = 0; d < 12; ++d) {
        std::vector<Frame> walk;
        for (int i = 0; i < k.walkFrames; ++i)
            walk.push_back(FootFrame(k, d * 30, {Anim::kWalk, i, k.walkFrames}, 0, false));
        std::snprintf(suffix, sizeof(suffix), "_%02d", d + 1);
        out->push_back(Image(base + "WALK" + suffix, walk, k.hotX, k.hotY));
    }
    for (int d = 0; d < 12; ++d) {
        std::vector<Frame> fight;
        for (int i = 0; i < k.fightFrames; ++i)
            fight.push_back(FootFrame(k, d * 30, {Anim::kFight, i, k.fightFrames}, 0, false));
        std::snprintf(suffix, sizeof(suffix), "_%02d", d + 1);
        out->push_back(Image(base + "FIGHT" + suffix, fight, k.hotX, k.hotY));
    }
    // Eight deaths, each facing another way: the figure tips over, the last frame is the corpse.
    for (int v = 0; v < 8; ++v) {
        std::vector<Frame> die;
        static const double kFall[6] = {0.15, 0.45, 0.85, 1.25, 1.5, 1.55};
        for (int i = 0; i < 6; ++i)
            die.push_back(FootFrame(k, v * 45 + 15, {Anim::kStand, 0, 1}, kFall[i], i >= 4));
        std::snprintf(suffix, sizeof(suffix), "_%02d", v + 1);
        out->push_back(Image(base + "DEL" + suffix, die, k.hotX, k.hotY));
    }
}

// --- engines

struct Engine {
    const char* name;
    void (*model)(Figure&, double action, double wheel);
};
const Engine kEngines[] = {{"FIGHTROCK", StoneThrower}, {"BIGBOW", BigCrossbow}};
constexpr int kEngineW = 76, kEngineH = 72, kEngineHotX = 38, kEngineHotY = 50;

// One crewman beside the engine, pulling (the stone thrower's ropes) or winding.
void Crew(Figure& f, double action, bool rock) {
    Figure man;
    Pose pose{Anim::kStand, 0, 1};
    FootSoldier(man, pose, rock ? V3{6, -4, 18 + action * 4} : V3{4, -4, 17},
                rock ? V3{6, 4, 18 + action * 4} : V3{4, 4, 17}, false);
    // Stand him behind the engine on its right.
    for (Part& p : man.parts) {
        const size_t count = p.kind == Part::kDisc ? 1 : p.points.size();
        for (size_t i = 0; i < count; ++i)
            p.points[i] = p.points[i] * 0.85 + V3{rock ? 18.0 - action * 3 : -16.0, 9, 0};
        if (p.kind != Part::kDisc) {
            p.width *= 0.9;
        } else {
            p.width *= 0.85;
        }
        f.parts.push_back(p);
    }
}

Frame EngineFrame(const Engine& e, double facing, double action, double wheel, double wreck,
                  bool crew) {
    Figure fig;
    e.model(fig, action, wheel);
    const bool rock = e.model == StoneThrower;
    if (crew) Crew(fig, action, rock);
    View view;
    view.facing = facing;
    view.x0 = kEngineHotX;
    view.y0 = kEngineHotY;
    if (wreck > 0) {
        // A wreck: it sags and tips, charred darker as the frames go.
        view.fallSide = wreck * 0.5;
        view.sink = wreck * 4;
        for (Part& p : fig.parts) {
            if (IsCloth(p.colour)) continue;
            p.colour = Lit(p.colour, 1 - wreck * 0.45);
        }
    }
    return Render(kEngineW, kEngineH, 22 * (1 - wreck * 0.4), 8, kEngineHotX + 3, kEngineHotY - 1,
                  [&](cairo_t* cr) {
                      DrawFigure(cr, fig, view);
                      if (wreck > 0 && wreck < 1) {
                          // Smoke rising from the burning timbers.
                          for (int k = 0; k < 3; ++k) {
                              cairo_arc(cr, kEngineHotX - 6 + k * 6,
                                        kEngineHotY - 24 - wreck * 16 - k * 5, 4 + wreck * 4 + k, 0,
                                        2 * kPi);
                              cairo_set_source_rgba(cr, 0.45, 0.42, 0.4, 0.85);
                              cairo_fill(cr);
                          }
                      }
                  });
}

void AddEngines(std::vector<GlbImage>* out) {
    char suffix[8];
    for (const Engine& e : kEngines) {
        const std::string base = std::string("IDG_") + e.name;
        // At rest and rolling: three frames a direction, the wheels turning.
        std::vector<Frame> stand;
        for (int d = 0; d < 12; ++d)
            for (int k = 0; k < 3; ++k)
                stand.push_back(EngineFrame(e, d * 30, 0, k * kPi / 4.5, 0, true));
        out->push_back(Image(base + "STAND", stand, kEngineHotX, kEngineHotY));
        static const double kAction[6] = {0, 0.15, 0.45, 1.0, 0.7, 0.3};
        for (int d = 0; d < 12; ++d) {
            std::vector<Frame> fight;
            for (int i = 0; i < 6; ++i)
                fight.push_back(EngineFrame(e, d * 30, kAction[i], 0, 0, true));
            std::snprintf(suffix, sizeof(suffix), "_%02d", d + 1);
            out->push_back(Image(base + "FIGHT" + suffix, fight, kEngineHotX, kEngineHotY));
        }
        for (int d = 0; d < 4; ++d) {
            std::vector<Frame> wreck;
            for (int i = 0; i < 6; ++i)
                wreck.push_back(EngineFrame(e, d * 90, 0.2, 0, (i + 1) / 6.0, false));
            std::snprintf(suffix, sizeof(suffix), "_%02d", d + 1);
            out->push_back(Image(base + "DEL" + suffix, wreck, kEngineHotX, kEngineHotY));
        }
    }
}

// --- missiles and effects

void AddEffects(std::vector<GlbImage>* out) {
    // Blood: drops thrown up and out, falling, fading to a few specks.
    for (int v = 0; v < 4; ++v) {
        std::vector<Frame> frames;
        for (int i = 0; i < 8; ++i)
            frames.push_back(Render(24, 24, 0, 0, 0, 0, [&](cairo_t* cr) {
                for (int k = 0; k < 6 + v; ++k) {
                    const double a = (k * 67 + v * 41) % 360 * kPi / 180;
                    const double speed = 1.3 + ((k * 13 + v * 7) % 5) * 0.3;
                    const double t = i * 0.8;
                    const double x = 12 + std::cos(a) * speed * t,
                                 y = 12 - std::abs(std::sin(a)) * speed * t + 0.12 * t * t * 3;
                    cairo_arc(cr, x, y, std::max(0.7, 1.8 - i * 0.15), 0, 2 * kPi);
                    Fill(cr, k % 2 ? kBlood : Colour{196, 30, 24});
                    cairo_fill(cr);
                }
            }));
        out->push_back(Image("IDG_ACTBLOOD" + std::to_string(v + 1), frames, 12, 12));
    }
    // The big crossbow's bolt: frame k points 10 k + 10 degrees anticlockwise from east.
    std::vector<Frame> bolt;
    for (int k = 0; k < 36; ++k)
        bolt.push_back(Render(36, 36, 0, 0, 0, 0, [&](cairo_t* cr) {
            const double a = (k * 10 + 10) * kPi / 180, dx = std::cos(a), dy = -std::sin(a);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_width(cr, 2.2);
            Fill(cr, kWood);
            cairo_move_to(cr, 18 - dx * 13, 18 - dy * 13);
            cairo_line_to(cr, 18 + dx * 10, 18 + dy * 10);
            cairo_stroke(cr);
            cairo_move_to(cr, 18 + dx * 15, 18 + dy * 15);
            cairo_line_to(cr, 18 + dx * 9 - dy * 3, 18 + dy * 9 + dx * 3);
            cairo_line_to(cr, 18 + dx * 9 + dy * 3, 18 + dy * 9 - dx * 3);
            cairo_close_path(cr);
            Fill(cr, kSteel);
            cairo_fill(cr);
            for (int s = -1; s <= 1; s += 2) {
                cairo_move_to(cr, 18 - dx * 13, 18 - dy * 13);
                cairo_line_to(cr, 18 - dx * 9 + s * dy * 3.5, 18 - dy * 9 - s * dx * 3.5);
                cairo_line_to(cr, 18 - dx * 7, 18 - dy * 7);
                cairo_close_path(cr);
                Fill(cr, {230, 226, 210});
                cairo_fill(cr);
            }
        }));
    out->push_back(Image("IDG_ATOMBIGBOW", bolt, 18, 18));
    // The flying stone, tumbling.
    std::vector<Frame> stone;
    for (int k = 0; k < 7; ++k)
        stone.push_back(Render(18, 18, 0, 0, 0, 0, [&](cairo_t* cr) {
            cairo_translate(cr, 9, 9);
            cairo_rotate(cr, k * 2 * kPi / 7);
            cairo_move_to(cr, -6, -1);
            cairo_line_to(cr, -3, -6);
            cairo_line_to(cr, 4, -5);
            cairo_line_to(cr, 6, 1);
            cairo_line_to(cr, 2, 6);
            cairo_line_to(cr, -4, 5);
            cairo_close_path(cr);
            Fill(cr, {140, 132, 120});
            cairo_fill(cr);
            cairo_arc(cr, -1.5, -2, 2.5, 0, 2 * kPi);
            Fill(cr, {196, 188, 170});
            cairo_fill(cr);
        }));
    out->push_back(Image("IDG_ROCKFLY", stone, 9, 9));
    // The stone's impact: a burst of dust and fragments that spreads and settles.
    std::vector<Frame> bomb;
    for (int i = 0; i < 20; ++i)
        bomb.push_back(Render(72, 56, 0, 0, 0, 0, [&](cairo_t* cr) {
            const double t = i / 19.0;
            const double fade = 1 - t;
            for (int k = 0; k < 9; ++k) {
                const double a = k * 2 * kPi / 9 + 0.3;
                const double r = 6 + t * 24;
                const double x = 36 + std::cos(a) * r,
                             y = 40 + std::sin(a) * r * 0.45 - (1 - t) * 4;
                cairo_arc(cr, x, y, (5 + 6 * t) * (0.6 + 0.4 * fade), 0, 2 * kPi);
                cairo_set_source_rgba(cr, (176 - 40 * t) / 255, (156 - 40 * t) / 255,
                                      (120 - 30 * t) / 255, 0.95 * fade + 0.05);
                cairo_fill(cr);
            }
            if (i < 6) {
                cairo_arc(cr, 36, 38, 5 + i * 3, 0, 2 * kPi);
                cairo_set_source_rgba(cr, 1, 0.86, 0.5, 1);
                cairo_fill(cr);
            }
            for (int k = 0; k < 7; ++k) {
                const double a = (k * 53 % 180 + 180) * kPi / 180;
                const double s = 20 * t + 3;
                const double x = 36 + std::cos(a) * s * 1.2,
                             y = 40 + std::sin(a) * s - 60 * t * (1 - t) + 30 * t * t;
                cairo_rectangle(cr, x - 1.5, y - 1.5, 3, 3);
                Fill(cr, {110, 100, 90});
                cairo_fill(cr);
            }
        }));
    out->push_back(Image("IDG_ROCKBOMB", bomb, 36, 40));
}

std::vector<GlbImage> BattleImages() {
    std::vector<GlbImage> images;
    for (const Kind& k : kFootKinds) AddFootKind(k, &images);
    AddEngines(&images);
    AddEffects(&images);
    return images;
}

// --- the contact sheet

int Sheet(const std::string& path) {
    const std::vector<GlbImage> images = BattleImages();
    auto find = [&](const std::string& name) -> const GlbImage* {
        for (const GlbImage& i : images)
            if (i.name == name) return &i;
        return nullptr;
    };
    // Rows: each kind standing in 4 directions, walking, fighting and dying; the player's side
    // (grey, red when selected) and the computer's.
    BuildFlagColourTables();
    const int cellW = 80, cellH = 84;
    struct Shot {
        std::string image;
        int frame;
    };
    std::vector<std::vector<Shot>> rows;
    for (const char* k : {"SWORD", "BMAN", "BOWMAN", "GS", "FIGHTROCK", "BIGBOW"}) {
        const std::string b = std::string("IDG_") + k;
        const bool engine = std::string(k) == "FIGHTROCK" || std::string(k) == "BIGBOW";
        std::vector<Shot> row;
        for (int d : {0, 2, 4, 9}) row.push_back({b + "STAND", engine ? d * 3 : d});
        if (!engine) {
            row.push_back({b + "WALK_10", 1});
            row.push_back({b + "WALK_10", 5});
        }
        for (int f : {0, 2, 3}) row.push_back({b + "FIGHT_01", f});
        row.push_back({b + "FIGHT_05", 3});
        row.push_back({b + "DEL_01", 1});
        row.push_back({b + "DEL_02", 5});
        rows.push_back(row);
    }
    const int columns = 12;
    graphics::Canvas555 canvas;
    const int sheetW = columns * cellW, sheetH = static_cast<int>(rows.size()) * cellH * 3;
    if (!canvas.Create(sheetW, sheetH)) return Fail("cannot make the sheet");
    for (int y = 0; y < sheetH; ++y)
        for (int x = 0; x < sheetW; ++x)
            canvas.PutPixel(x, y, canvas.MakeColour(150 + (x / 8 + y / 8) % 2 * 6, 160, 96));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const GlbImage* img = find(rows[r][c].image);
            if (!img) return Fail("the sheet names a missing picture " + rows[r][c].image);
            // The canvas blits rows bottom-up, as the library holds them once loaded.
            const Pixel* top = img->pixels.data() +
                               static_cast<size_t>(rows[r][c].frame) * img->width * img->height;
            std::vector<Pixel> flipped;
            for (int y = img->height - 1; y >= 0; --y)
                flipped.insert(flipped.end(), top + static_cast<size_t>(y) * img->width,
                               top + static_cast<size_t>(y + 1) * img->width);
            const Pixel* px = flipped.data();
            for (int side = 0; side < 3; ++side) {
                const int x = static_cast<int>(c) * cellW + cellW / 2 - img->hotX;
                const int y = (static_cast<int>(r) * 3 + side) * cellH + cellH - 12 - img->hotY;
                if (side < 2)
                    canvas.BlitRemapped(side, x, y, px, img->width, img->height, kKey555,
                                        kShadow555);
                else
                    canvas.BlitKeyedShade(x, y, px, img->width, img->height, kKey555, kShadow555);
            }
        }
    // Twice the size, so that the small figures can be judged.
    graphics::Canvas555 big;
    if (!big.Create(sheetW * 2, sheetH * 2)) return Fail("cannot make the sheet");
    for (int y = 0; y < sheetH * 2; ++y)
        for (int x = 0; x < sheetW * 2; ++x) big.PutPixel(x, y, canvas.GetPixel(x / 2, y / 2));
    if (!platform::WritePng(path, big.Pixels(), sheetW * 2, sheetH * 2, graphics::kFormat555))
        return Fail("cannot write " + path);
    return 0;
}

int RunBattleArt(const Args& args) {
    if (args.size() == 2 && args[0] == "--sheet") return Sheet(args[1]);
    if (args.size() != 1) return Fail("usage: vtool battleart OUT.glb | --sheet OUT.png");
    std::vector<uint8_t> bytes;
    std::string error;
    const std::vector<GlbImage> images = BattleImages();
    if (!graphics::WriteGlb(images, &bytes, &error)) return Fail(error);
    if (!WriteFile(args[0], bytes)) return Fail("cannot write " + args[0]);
    std::cout << "sgact: " << images.size() << " pictures\n";
    return 0;
}

VTOOL_COMMAND(battleart, "battleart", "OUT.glb | --sheet OUT.png",
              "draws the battle's units, missiles and effects (sgact.glb), or their contact sheet",
              RunBattleArt);

}  // namespace
}  // namespace velmora::vtool
