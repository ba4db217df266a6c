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
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle_kit.h"
#include "data/byte_io.h"
#include "graphics/canvas.h"
#include "graphics/colour_table.h"
#include "graphics/image_library.h"
#include "gui/map_view.h"
#include "panels/map_sprites.h"
#include "platform/gbk.h"
#include "platform/png_writer.h"
#include "vtool.h"
#include "world/records.h"
#include "world/world.h"
#include "world/world_file.h"

namespace velmora::vtool {
namespace {

using namespace kit;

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

// The positions the battle screen uses, in screen pixels.
constexpr int kStripTop = 363;
constexpr int kMiniX = 11, kMiniY = 371, kMiniW = 188, kMiniH = 98;
constexpr int kInfoL = 213, kInfoT = 379, kInfoR = 456, kInfoB = 472;
constexpr int kTimerX = 407, kTimerY = 418, kTimerW = 44, kTimerH = 48, kTimerFrames = 16;
constexpr int kPanelX = 472, kPanelY = 338, kPanelW = 168, kPanelH = 142;
constexpr int kGridX = 483, kGridY = 349, kGridCell = 32, kGridGap = 4;
constexpr int kTipX = 484, kTipY = 457;

std::vector<GlbImage> WarFrameImages() {
    std::vector<GlbImage> out;
    // The menu button: three bars on a lacquer plaque; normal, under the pointer, pressed.
    std::vector<Frame> menu;
    for (int f = 0; f < 3; ++f)
        menu.push_back(Render(30, 22, 0, 0, 0, 0, [&](cairo_t* cr) {
            const double d = f == 2 ? 1 : 0;
            cairo_rectangle(cr, 1.5, 1.5, 27, 19);
            SetC(cr, f == 1 ? Colour{204, 70, 50} : f == 2 ? kLacquerDark : kLacquer);
            cairo_fill_preserve(cr);
            SetC(cr, f == 1 ? kGoldLight : kGold);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            for (int bar = 0; bar < 3; ++bar) {
                cairo_rectangle(cr, 8 + d, 6 + bar * 4 + d, 14, 2);
                SetC(cr, {250, 236, 200});
                cairo_fill(cr);
            }
        }));
    out.push_back(Image("IDG_BTNMENU", menu, 0, 0));
    // The bottom strip: the mini-map well, the information panel and the timer's recess.
    out.push_back(Image(
        "IDG_CTRLMAPBK",
        {Opaque(640, 117,
                [](cairo_t* cr) {
                    WoodBoard(cr, 640, 117);
                    LacquerBand(cr, 0, 0, 640, 5);
                    Well(cr, kMiniX, kMiniY - kStripTop, kMiniW, kMiniH, {20, 16, 12});
                    ParchmentWell(cr, kInfoL, kInfoT - kStripTop, kInfoR - kInfoL, kInfoB - kInfoT);
                    // The timer's bronze ring inside the panel.
                    cairo_arc(cr, kTimerX + kTimerW / 2.0, kTimerY - kStripTop + kTimerH / 2.0,
                              kTimerW / 2.0 + 1, 0, 2 * kPi);
                    SetC(cr, kGoldDark);
                    cairo_fill(cr);
                })},
        0, 0));
    // The command panel: a board with a 4 x 3 grid of wells for the icons and a tooltip line.
    out.push_back(Image(
        "IDG_CTRLGBTNBK",
        {Opaque(
            kPanelW, kPanelH,
            [](cairo_t* cr) {
                WoodBoard(cr, kPanelW, kPanelH);
                cairo_rectangle(cr, 2, 2, kPanelW - 4, kPanelH - 4);
                SetC(cr, kLacquer);
                cairo_set_line_width(cr, 4);
                cairo_stroke(cr);
                cairo_rectangle(cr, 5.5, 5.5, kPanelW - 11, kPanelH - 11);
                SetC(cr, kGold);
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
                for (int row = 0; row < 3; ++row)
                    for (int col = 0; col < 4; ++col)
                        Well(cr, kGridX - kPanelX + col * (kGridCell + kGridGap),
                             kGridY - kPanelY + row * (kGridCell + kGridGap), kGridCell, kGridCell,
                             {30, 20, 14});
                Well(cr, kTipX - kPanelX - 2, kTipY - kPanelY - 2, kPanelW - 22, 18, {30, 20, 14});
            })},
        0, 0));
    // The top-skill timer: a bronze dial filling with fire; the last frame is full and glows.
    std::vector<Frame> timer;
    for (int f = 0; f < kTimerFrames; ++f)
        timer.push_back(Render(kTimerW, kTimerH, 0, 0, 0, 0, [&](cairo_t* cr) {
            const double cx = kTimerW / 2.0, cy = kTimerH / 2.0, r = kTimerW / 2.0 - 2;
            cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
            SetC(cr, {40, 26, 18});
            cairo_fill(cr);
            const double full = f / static_cast<double>(kTimerFrames - 1);
            cairo_move_to(cr, cx, cy);
            cairo_arc(cr, cx, cy, r - 3, -kPi / 2, -kPi / 2 + full * 2 * kPi + 1e-3);
            cairo_close_path(cr);
            SetC(cr, f == kTimerFrames - 1 ? Colour{250, 210, 90} : Colour{214, 110, 40});
            cairo_fill(cr);
            cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
            SetC(cr, f == kTimerFrames - 1 ? kGoldLight : kGold);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
            for (int k = 0; k < 12; ++k) {
                const double a = k * kPi / 6;
                cairo_move_to(cr, cx + std::cos(a) * (r - 1), cy + std::sin(a) * (r - 1));
                cairo_line_to(cr, cx + std::cos(a) * (r - 4), cy + std::sin(a) * (r - 4));
            }
            SetC(cr, kGoldDark);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            GoldText(cr, "气", 15, cx, cy + 6, 2 * r - 8);
        }));
    out.push_back(Image("IDG_TOPTIMER", timer, 0, 0));
    // The move marker: gold chevrons closing in on the point and fading.
    std::vector<Frame> marker;
    for (int f = 0; f < 8; ++f)
        marker.push_back(Render(40, 24, 0, 0, 0, 0, [&](cairo_t* cr) {
            const double r = 16 - f * 1.8;
            cairo_save(cr);
            cairo_translate(cr, 20, 12);
            cairo_scale(cr, 1, 0.5);
            cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
            cairo_restore(cr);
            SetC(cr, f < 4 ? kGoldLight : kGold);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            for (int k = 0; k < 4; ++k) {
                const double a = k * kPi / 2 + kPi / 4;
                const double x = 20 + std::cos(a) * (r + 2), y = 12 + std::sin(a) * (r + 2) * 0.5;
                cairo_move_to(cr, x + std::cos(a) * 4, y + std::sin(a) * 2);
                cairo_line_to(cr, x, y);
                SetC(cr, {60, 200, 60});
                cairo_stroke(cr);
            }
        }));
    out.push_back(Image("IDG_MOVEICON", marker, 20, 12));
    return out;
}

std::vector<GlbImage> ActPublicImages() {
    std::vector<GlbImage> out;
    // Group digits: gold-yellow on a keyed ground with a dark outline.
    std::vector<Frame> digits;
    for (int d = 0; d < 10; ++d)
        digits.push_back(Render(9, 11, 0, 0, 0, 0, [&](cairo_t* cr) {
            const std::string t = std::to_string(d);
            cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                                   CAIRO_FONT_WEIGHT_BOLD);
            cairo_set_font_size(cr, 11);
            cairo_text_extents_t e;
            cairo_text_extents(cr, t.c_str(), &e);
            cairo_move_to(cr, 4.5 - e.x_advance / 2, 9.5);
            SetC(cr, {255, 236, 96});
            cairo_show_text(cr, t.c_str());
        }));
    out.push_back(Image("IDG_SELECTCHAR", digits, 0, 0));
    // Selection rings round the feet: foot soldiers, engines, generals (double and brighter).
    auto ring = [&](const char* name, int w, int h, bool twice) {
        std::vector<Frame> f{Render(w, h, 0, 0, 0, 0, [&](cairo_t* cr) {
            for (int k = 0; k < (twice ? 2 : 1); ++k) {
                cairo_save(cr);
                cairo_translate(cr, w / 2.0, h / 2.0);
                cairo_scale(cr, w / 2.0 - 2 - k * 3, h / 2.0 - 2 - k * 1.5);
                cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
                cairo_restore(cr);
                SetC(cr, k == 0 ? Colour{255, 236, 96} : Colour{232, 176, 40});
                cairo_set_line_width(cr, 1.6);
                cairo_stroke(cr);
            }
        })};
        out.push_back(Image(name, f, w / 2, h / 2));
    };
    ring("IDG_MANSEL", 28, 12, false);
    ring("IDG_ROCKSEL", 52, 24, false);
    ring("IDG_GSSEL", 48, 20, true);
    return out;
}

// A 32 x 32 icon: a lacquer tile with a gold rim and a picture drawn by paint.
Frame Icon(const std::function<void(cairo_t*)>& paint) {
    return Opaque(32, 32, [&](cairo_t* cr) {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 32, 32);
        cairo_pattern_add_color_stop_rgb(g, 0, 184 / 255.0, 50 / 255.0, 36 / 255.0);
        cairo_pattern_add_color_stop_rgb(g, 1, kLacquerDark.r / 255, kLacquerDark.g / 255,
                                         kLacquerDark.b / 255);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
        cairo_rectangle(cr, 1.5, 1.5, 29, 29);
        SetC(cr, kGold);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        paint(cr);
    });
}

void GoldStroke(cairo_t* cr, double width) {
    SetC(cr, kLacquerDark);
    cairo_set_line_width(cr, width + 2);
    cairo_stroke_preserve(cr);
    SetC(cr, kGoldLight);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// An arrow from the centre towards degrees (0 east, anticlockwise).
void Arrow(cairo_t* cr, double degrees) {
    const double a = degrees * kPi / 180, dx = std::cos(a), dy = -std::sin(a);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 16 - dx * 9, 16 - dy * 9);
    cairo_line_to(cr, 16 + dx * 8, 16 + dy * 8);
    GoldStroke(cr, 3);
    cairo_move_to(cr, 16 + dx * 11, 16 + dy * 11);
    cairo_line_to(cr, 16 + dx * 3 - dy * 6, 16 + dy * 3 + dx * 6);
    cairo_line_to(cr, 16 + dx * 3 + dy * 6, 16 + dy * 3 - dx * 6);
    cairo_close_path(cr);
    SetC(cr, kLacquerDark);
    cairo_set_line_width(cr, 2);
    cairo_stroke_preserve(cr);
    SetC(cr, kGoldLight);
    cairo_fill(cr);
}

// The rows of a CSV file of content/world (comment lines and the header skipped).
std::vector<std::vector<std::string>> CsvRows(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::vector<std::vector<std::string>> rows;
    if (!ReadFile(path, &bytes)) return rows;
    std::string text(bytes.begin(), bytes.end()), line;
    bool header = true;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n') {
            if (text[i] != '\r') line += text[i];
            continue;
        }
        if (!line.empty() && line[0] != '#') {
            if (!header) {
                std::vector<std::string> cells(1);
                for (char c : line) {
                    if (c == ',')
                        cells.emplace_back();
                    else
                        cells.back() += c;
                }
                rows.push_back(cells);
            }
            header = false;
        }
        line.clear();
    }
    return rows;
}

// The formation of a lineup file's picture as dots: the general gold, the soldiers light.
void FormationDots(cairo_t* cr, const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, &bytes)) return;
    std::vector<std::string> grid;
    std::string text(bytes.begin(), bytes.end()), line;
    for (char c : text + "\n") {
        if (c != '\n') {
            if (c != '\r') line += c;
            continue;
        }
        if (!line.empty() && line[0] != '#') grid.push_back(line);
        line.clear();
    }
    size_t cols = 1;
    for (const std::string& g : grid) cols = std::max(cols, g.size());
    const double cell = std::min(24.0 / cols, 24.0 / std::max<size_t>(grid.size(), 1));
    const double x0 = 16 - cols * cell / 2, y0 = 16 - grid.size() * cell / 2;
    for (size_t r = 0; r < grid.size(); ++r)
        for (size_t c = 0; c < grid[r].size(); ++c) {
            const char k = grid[r][c];
            if (k == '.') continue;
            cairo_rectangle(cr, x0 + c * cell, y0 + r * cell, std::max(1.0, cell - 0.3),
                            std::max(1.0, cell - 0.3));
            SetC(cr, k == 'G' ? kGoldLight : k == 'B' ? Colour{200, 220, 160} : kParchment);
            cairo_fill(cr);
        }
}

std::vector<GlbImage> ActButtonImages(const std::string& content) {
    std::vector<GlbImage> out;
    auto add = [&](const std::string& name, const std::function<void(cairo_t*)>& paint) {
        out.push_back(Image(Utf8ToGbk(name), {Icon(paint)}, 0, 0));
    };
    auto glyph = [](const std::string& utf8, double size) {
        return [utf8, size](cairo_t* cr) {
            GoldText(cr, utf8.c_str(), size, 16, 16 + size * 0.38, 28);
        };
    };
    // Back (or run away): a gold arrow turning back.
    add("IDG_CANCEL", [](cairo_t* cr) {
        cairo_arc_negative(cr, 17, 17, 7, 0, -kPi * 0.95);
        cairo_arc(cr, 17, 17, 7, 0, 0);
        cairo_new_path(cr);
        cairo_move_to(cr, 10, 22);
        cairo_line_to(cr, 21, 22);
        cairo_arc_negative(cr, 21, 16, 6, kPi / 2, -kPi / 2);
        cairo_line_to(cr, 12, 10);
        GoldStroke(cr, 2.5);
        cairo_move_to(cr, 7, 10);
        cairo_line_to(cr, 13, 5);
        cairo_line_to(cr, 13, 15);
        cairo_close_path(cr);
        SetC(cr, kGoldLight);
        cairo_fill(cr);
    });
    add("IDG_ICON大招", glyph("招", 18));
    add("IDG_ICON阵法", glyph("阵", 18));
    add("IDG_ICON方向", glyph("向", 18));
    for (int k = 0; k < 8; ++k)
        add("IDG_LINEUP" + std::to_string(k), [k](cairo_t* cr) { Arrow(cr, k * 45); });
    add("IDG_DISLINEUP", [](cairo_t* cr) {
        cairo_arc(cr, 16, 16, 6, 0, 2 * kPi);
        GoldStroke(cr, 2);
        cairo_arc(cr, 16, 16, 2, 0, 2 * kPi);
        SetC(cr, kGoldLight);
        cairo_fill(cr);
    });
    // Move (the soldiers' page: back to the camp), attack (crossed swords), stop (a raised bar).
    add("IDG_MOVE", [](cairo_t* cr) {
        Arrow(cr, 180);
        cairo_move_to(cr, 24, 9);
        cairo_line_to(cr, 24, 23);
        GoldStroke(cr, 2);
    });
    add("IDG_ATTACK", [](cairo_t* cr) {
        for (int s = -1; s <= 1; s += 2) {
            cairo_move_to(cr, 16 - s * 9, 25);
            cairo_line_to(cr, 16 + s * 8, 7);
            GoldStroke(cr, 2.2);
            cairo_move_to(cr, 16 - s * 11, 20);
            cairo_line_to(cr, 16 - s * 4, 24);
            GoldStroke(cr, 1.6);
        }
    });
    add("IDG_STOP", [](cairo_t* cr) {
        cairo_rectangle(cr, 9, 9, 14, 14);
        GoldStroke(cr, 2.5);
        cairo_rectangle(cr, 13, 13, 6, 6);
        SetC(cr, kGoldLight);
        cairo_fill(cr);
    });
    // A top skill: its first character; a lineup: the dots of its formation.
    for (const auto& row : CsvRows(content + "/topskills.csv")) {
        if (row.size() < 3 || row[2].empty()) continue;
        const std::string name = row[1];
        size_t len = name.empty() ? 0 : (static_cast<unsigned char>(name[0]) >= 0xE0 ? 3 : 1);
        add(row[2], glyph(name.substr(0, len), 19));
    }
    for (const auto& row : CsvRows(content + "/lineups.csv")) {
        if (row.size() < 3 || row[2].empty()) continue;
        const int id = std::atoi(row[0].c_str());
        const std::string file = content + "/../lineups/line" + std::to_string(id + 1) + ".txt";
        add(row[2], [file](cairo_t* cr) { FormationDots(cr, file); });
    }
    return out;
}

// A battle scene as the battle screen will show it, drawn from the built data tree: the war map
// MAP with two armies of every kind facing each other (the player's recoloured, the computer's as
// drawn, one player's unit selected), the bottom strip, the command panel with the general's
// icons, the timer and the mini-map. For judging the pictures together; not the game's screen.
int Screen(const std::string& data, const std::string& mapName, const std::string& path) {
    std::vector<uint8_t> bytes;
    auto library = [&](const char* name) {
        std::vector<uint8_t> b;
        ReadFile(data + "/Graphics/" + name, &b);
        return std::make_unique<graphics::ImageLibrary>(name, std::move(b));
    };
    auto act = library("sgact.glb"), frame = library("sgWarFrame.glb"),
         marks = library("ActPublic.glb"), icons = library("SgActBtnLib.glb"),
         minis = library("sgWarMap.GLB");
    if (!act->Ok() || !frame->Ok() || !marks->Ok() || !icons->Ok() || !minis->Ok())
        return Fail("the battle libraries are not in " + data + "/Graphics");
    MapView view;
    if (!ReadFile(data + "/Graphics/" + mapName + ".map", &bytes)) return Fail("no " + mapName);
    ByteReader in(bytes.data(), bytes.size());
    if (!view.LoadFrom(in)) return Fail(mapName + " does not load");
    BuildFlagColourTables();
    graphics::Canvas555 canvas;
    if (!canvas.Create(640, 480)) return Fail("no canvas");
    view.drawMesh = false;
    view.SetWindow(0, 0, 640, 363);
    int ux = 0, uy = 0;
    view.FindPos("U1", &ux, &uy);
    view.JumpTo(ux - 120, uy - 200);
    // The sprites are collected after the background is drawn, as the battle screen does.
    view.DrawBackground(canvas);
    const char* kinds[5] = {"SWORD", "BMAN", "BOWMAN", "FIGHTROCK", "BIGBOW"};
    auto sprite = [&](const std::string& name, int x, int y, int frameNo, bool player,
                      bool selected) {
        const int index = act->IndexOf(name);
        if (player && selected) {
            const bool engine =
                name.find("ROCK") != std::string::npos || name.find("BIGBOW") != std::string::npos;
            const int ring = marks->IndexOf(name.find("GS") != std::string::npos ? "IDG_GSSEL"
                                            : engine                             ? "IDG_ROCKSEL"
                                                                                 : "IDG_MANSEL");
            view.AddSprite(1, 0, 0, x, y, marks.get(), ring, 0);
        }
        view.AddSprite(player ? 8 : 5, player && selected ? 1 : 0, 0, x, y, act.get(), index,
                       frameNo);
    };
    for (int side = 0; side < 2; ++side) {
        const bool player = side == 0;
        const int x0 = ux + (player ? 60 : 330), facing = player ? 0 : 6;
        for (int k = 0; k < 5; ++k)
            for (int j = 0; j < 4; ++j) {
                const int x = x0 + (player ? -k * 34 : k * 34),
                          y = uy - 120 + j * 44 + (k % 2) * 12;
                const bool engine = k >= 3;
                const bool fighting = j == 1 && !engine;
                std::string name = std::string("IDG_") + kinds[k];
                if (engine)
                    sprite(name + "STAND", x, y, facing * 3, player, j == 0);
                else if (fighting)
                    sprite(name + (player ? "FIGHT_01" : "FIGHT_07"), x, y, 3, player, false);
                else
                    sprite(name + (j == 2 ? (player ? "WALK_01" : "WALK_07") : "STAND"), x, y,
                           j == 2 ? 2 : facing, player, k == 0 && j == 0);
            }
        sprite(player ? "IDG_GSWALK_01" : "IDG_GSSTAND", x0 + (player ? -180 : 180), uy - 40,
               player ? 3 : 6, player, player);
    }
    view.DrawForeground(canvas);
    auto blit = [&](graphics::ImageLibrary& lib, const char* name, int x, int y, int f) {
        const int i = lib.IndexOf(Utf8ToGbk(name));
        const graphics::ImageRecord* r = lib.Record(i);
        if (!r || !lib.LoadImage(i)) return;
        canvas.BlitKeyed(x - r->hotX, y - r->hotY, lib.FramePixels(i, f), r->width, r->height,
                         r->colourKey);
    };
    blit(*frame, "IDG_CTRLMAPBK", 0, 363, 0);
    blit(*frame, "IDG_CTRLGBTNBK", 472, 338, 0);
    blit(*frame, "IDG_BTNMENU", 605, 5, 0);
    blit(*frame, "IDG_TOPTIMER", 407, 418, 10);
    blit(*minis,
         ("IDG_" + std::string(mapName == "map11" ? "MAP11" : "MAP" + mapName.substr(3)) + ".MAP")
             .c_str(),
         11, 371, 0);
    const char* page[12] = {"IDG_SKILL_TUJI",     "IDG_SKILL_HUOJI",  "IDG_SKILL_LEIJI",
                            "IDG_ICON大招",       "IDG_LINEUP_YULIN", "IDG_LINEUP_HEYI",
                            "IDG_LINEUP_FENGSHI", "IDG_ICON阵法",     "IDG_LINEUP3",
                            "IDG_LINEUP2",        "IDG_LINEUP1",      "IDG_CANCEL"};
    for (int c = 0; c < 12; ++c) blit(*icons, page[c], 483 + c % 4 * 36, 349 + c / 4 * 36, 0);
    blit(*marks, "IDG_SELECTCHAR", 483 + 27, 349 + 26, 1);
    if (!platform::WritePng(path, canvas.Pixels(), 640, 480, graphics::kFormat555))
        return Fail("cannot write " + path);
    return 0;
}

int RunBattleArt(const Args& given) {
    Args args = given;
    if (!TakeEnglishOption(&args)) return 1;
    if (args.size() == 2 && args[0] == "--sheet") return Sheet(args[1]);
    if (args.size() == 4 && args[0] == "--screen") return Screen(args[1], args[2], args[3]);
    std::vector<GlbImage> images;
    if (args.size() == 2 && args[0] == "sgact") {
        images = BattleImages();
    } else if (args.size() == 2 && args[0] == "sgWarFrame") {
        images = WarFrameImages();
    } else if (args.size() == 2 && args[0] == "ActPublic") {
        images = ActPublicImages();
    } else if (args.size() == 3 && args[0] == "SgActBtnLib") {
        images = ActButtonImages(args[1]);
        if (images.size() < 17) return Fail("cannot read the top skills and lineups in " + args[1]);
    } else {
        return Fail(
            "usage: vtool battleart sgact|sgWarFrame|ActPublic OUT.glb | SgActBtnLib "
            "CONTENT_WORLD OUT.glb [--english WORDS.txt] | --sheet OUT.png");
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!graphics::WriteGlb(images, &bytes, &error)) return Fail(error);
    if (!CheckPictureWords()) return 1;
    if (!WriteFile(args.back(), bytes)) return Fail("cannot write " + args.back());
    std::cout << args[0] << ": " << images.size() << " pictures\n";
    return 0;
}

// --- check-data: every picture the battle names, with the frames its rules count on. Frame
// counts are read from the pictures by the game; only the least each rule needs is checked.

struct Need {
    std::string library, name;
    int minFrames;
};

std::vector<Need> BattleNeeds(CheckReport& report) {
    std::vector<Need> needs;
    char suffix[8];
    for (const char* k : {"SWORD", "BMAN", "BOWMAN", "GS", "FIGHTROCK", "BIGBOW"}) {
        const std::string base = std::string("IDG_") + k;
        const bool engine = base == "IDG_FIGHTROCK" || base == "IDG_BIGBOW";
        // The standing picture's frame is the direction (three a direction for an engine).
        needs.push_back({"sgact.glb", base + "STAND", engine ? 36 : 12});
        for (int d = 1; d <= 12; ++d) {
            std::snprintf(suffix, sizeof(suffix), "_%02d", d);
            if (!engine) needs.push_back({"sgact.glb", base + "WALK" + suffix, 1});
            // The blow lands at the fight counter's 6th or 7th step, shown at half speed.
            needs.push_back({"sgact.glb", base + "FIGHT" + suffix, 4});
        }
        for (int v = 1; v <= (engine ? 4 : 8); ++v) {
            std::snprintf(suffix, sizeof(suffix), "_%02d", v);
            needs.push_back({"sgact.glb", base + "DEL" + suffix, 1});
        }
    }
    for (int v = 1; v <= 4; ++v)
        needs.push_back({"sgact.glb", "IDG_ACTBLOOD" + std::to_string(v), 1});
    needs.push_back({"sgact.glb", "IDG_ATOMBIGBOW", 36});
    needs.push_back({"sgact.glb", "IDG_ROCKFLY", 7});
    needs.push_back({"sgact.glb", "IDG_ROCKBOMB", 20});
    needs.push_back({"ActPublic.GLB", "IDG_SELECTCHAR", 10});
    for (const char* n : {"IDG_MANSEL", "IDG_ROCKSEL", "IDG_GSSEL"})
        needs.push_back({"ActPublic.GLB", n, 1});
    for (const char* n :
         {"IDG_BTNMENU", "IDG_CTRLMAPBK", "IDG_CTRLGBTNBK", "IDG_TOPTIMER", "IDG_MOVEICON"})
        needs.push_back({"sgWarFrame.glb", n, 1});
    for (const char* n : {"IDG_CANCEL", "IDG_ICON大招", "IDG_ICON阵法", "IDG_ICON方向",
                          "IDG_DISLINEUP", "IDG_MOVE", "IDG_ATTACK", "IDG_STOP"})
        needs.push_back({"SgActBtnLib.glb", n, 1});
    for (int k = 0; k < 8; ++k)
        needs.push_back({"SgActBtnLib.glb", "IDG_LINEUP" + std::to_string(k), 1});
    // The war council: its background, the four buttons (normal, under the pointer, pressed,
    // disabled) and the pictures of the end-of-war boxes.
    for (const char* n : {"IDG_单挑", "IDG_胜利", "IDG_逃跑"})
        needs.push_back({"sgWarSel.glb", n, 1});
    for (const char* n : {"IDG_单挑按钮", "IDG_放弃单挑按钮", "IDG_全军冲锋按钮", "IDG_逃跑按钮"})
        needs.push_back({"sgWarSel.glb", n, 4});
    // The duel's fighters: the blow of an attack lands at frame 5, the gallop cycles through 12
    // frames, the death shows frame counter / 4 until the fighter is gone.
    for (const char* side : {"U1", "U2", "C1", "C2"}) {
        const std::string base = std::string("IDG_") + side;
        for (const char* attack : {"F1", "F2", "F3"})
            needs.push_back({"sgGsWar.glb", base + attack, 6});
        needs.push_back({"sgGsWar.glb", base + "R", 12});
        needs.push_back({"sgGsWar.glb", base + "DEL", 6});
    }
    // The icons the world's top skills and lineups name (the world check reports a bad file).
    std::vector<uint8_t> bytes;
    const std::string world = report.Find("User/gamedata.dat");
    WorldState w;
    std::string error;
    if (!world.empty() && ReadFile(world, &bytes)) {
        ByteReader r(bytes.data(), bytes.size());
        if (ReadWorldFile(r, 0, &w, &error)) {
            for (int i = 0; i < w.topSkills.count; ++i) {
                const TopSkillInfo* t = w.topSkills.Get(i);
                const std::string icon(t->imageKey, strnlen(t->imageKey, sizeof(t->imageKey)));
                if (!icon.empty()) needs.push_back({"SgActBtnLib.glb", GbkToUtf8(icon), 1});
            }
            for (int i = 0; i < w.lineups.count; ++i) {
                const LineupInfo* l = w.lineups.Get(i);
                const std::string icon(l->text, strnlen(l->text, sizeof(l->text)));
                if (!icon.empty()) needs.push_back({"SgActBtnLib.glb", GbkToUtf8(icon), 1});
            }
        }
    }
    return needs;
}

void CheckBattlePictures(CheckReport& report) {
    graphics::ShowImageMessages(false);
    std::map<std::string, std::unique_ptr<graphics::ImageLibrary>> libraries;
    for (const Need& need : BattleNeeds(report)) {
        const std::string where = "Graphics/" + need.library;
        report.Checked();
        auto it = libraries.find(need.library);
        if (it == libraries.end()) {
            std::vector<uint8_t> bytes;
            const std::string path = report.Find(where);
            if (path.empty() || !ReadFile(path, &bytes)) {
                report.Missing(where);
                libraries[need.library] = nullptr;
            } else {
                libraries[need.library] =
                    std::make_unique<graphics::ImageLibrary>(need.library, std::move(bytes));
            }
            it = libraries.find(need.library);
        }
        if (!it->second) continue;
        graphics::ImageLibrary& library = *it->second;
        const int index = library.IndexOf(Utf8ToGbk(need.name));
        const graphics::ImageRecord* r = library.Record(index);
        if (!r) {
            report.Missing(where + " picture " + need.name);
            continue;
        }
        if (r->Frames() < need.minFrames)
            report.Problem(where + " " + need.name + " has " + std::to_string(r->Frames()) +
                           " frames, fewer than " + std::to_string(need.minFrames));
        // The program adds the direction to the first direction's index.
        const size_t at = need.name.rfind('_');
        if (at != std::string::npos && at > 4 && need.name.compare(at, 3, "_01") != 0) {
            const int first = library.IndexOf(need.name.substr(0, at) + "_01");
            const int d = std::atoi(need.name.c_str() + at + 1) - 1;
            if (first >= 0 && index != first + d)
                report.Problem(where + " " + need.name + " is not " + std::to_string(d) +
                               " pictures after " + need.name.substr(0, at) + "_01");
        }
    }
}

VTOOL_DATA_CHECK(battle_pictures, "battle pictures", CheckBattlePictures);

VTOOL_COMMAND(battleart, "battleart",
              "sgact|sgWarFrame|ActPublic OUT.glb | SgActBtnLib CONTENT_WORLD OUT.glb [--english "
              "WORDS.txt] | "
              "--sheet OUT.png | --screen DATA MAP OUT.png",
              "draws the battle's units, missiles and effects (sgact.glb), or their contact sheet",
              RunBattleArt);

}  // namespace
}  // namespace velmora::vtool
