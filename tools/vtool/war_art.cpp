// The war council's and the duel's pictures, drawn with the battle's kit (battle_kit.h):
//
//   vtool warart sgWarSel OUT.glb       the council: its background, its four buttons and the
//                                       pictures of the end-of-war boxes
//   vtool warart sgGsWar OUT.glb        the duel's twenty fighter pictures
//   vtool warart --arena OUT_DIR        the duel's arena: OUT_DIR/gswar1.txt (a map source) and
//                                       its pictures, built into gswar1.map by `vtool map`
//   vtool warart --sheet OUT.png        a contact sheet of the fighters
//   vtool warart --council DATA OUT.png the council screen composed from the built data tree
//   vtool warart --duel DATA OUT.png    a duel composed from the built data tree
//   vtool warart --boxes DATA OUT.png   the council's buttons in their four looks and the
//                                       end-of-war pictures in a message box
//
// A fighter is a general on horseback seen from the side at the duel's close range: one model,
// turned east for the player's side (U) and mirrored for the computer's (C), in four looks (armour,
// cape, horse and weapon: a glaive, a spear, a halberd and a long axe). Each look has three
// attacks of 8 frames whose blow lands at frame 5 (an overhead chop, a thrust and a sweep; the
// thrust's frame 0 is the standing pose), a gallop of 12 frames and a death of 12 frames in which
// the rider is thrown back and the horse goes down, the last frame lying still. The feet (between
// the hooves) are the hot spot; the figure stands on a shadow of (128, 0, 128) like the battle's
// units, so the screen draws it with the shading mode.
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle_kit.h"
#include "data/byte_io.h"
#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "ground_shadow.h"
#include "gui/map_source.h"
#include "gui/map_view.h"
#include "noise.h"
#include "platform/gbk.h"
#include "vtool.h"
#include "world/records.h"
#include "world/world.h"
#include "world/world_file.h"

namespace velmora::vtool {
namespace {

using namespace kit;

// --- the fighters

constexpr double kScale = 2.7;  // model units to pixels: the rider's plume about 120 px up
constexpr int kFighterW = 240, kFighterH = 170, kFighterHotX = 120, kFighterHotY = 158;
constexpr int kAttackFrames = 8, kBlowFrame = 5, kRunFrames = 12, kDeathFrames = 12;

struct Look {
    const char* name;
    Colour armour, armourLight, cape, saddle, helmet, plume, horse, horseDark, mane;
    int weapon;  // 0 glaive, 1 spear, 2 halberd, 3 long axe
    bool beard;
};

const Look kLooks[4] = {
    {"U1",
     {160, 40, 30},
     {214, 84, 60},
     {40, 110, 60},
     {150, 30, 24},
     kGold,
     {220, 50, 40},
     {150, 84, 44},
     {104, 56, 30},
     {50, 30, 20},
     0,
     true},
    {"U2",
     {168, 176, 190},
     {226, 230, 240},
     {228, 224, 212},
     {70, 96, 156},
     {196, 200, 210},
     {244, 244, 240},
     {222, 218, 210},
     {170, 164, 156},
     {196, 192, 186},
     1,
     false},
    {"C1",
     {64, 60, 70},
     {116, 110, 124},
     {120, 40, 116},
     {96, 30, 92},
     {100, 100, 110},
     {60, 36, 30},
     {70, 58, 54},
     {44, 36, 34},
     {24, 18, 18},
     2,
     true},
    {"C2",
     {112, 78, 44},
     {170, 126, 70},
     {206, 160, 40},
     {130, 80, 30},
     {176, 128, 60},
     {232, 204, 70},
     {124, 82, 50},
     {84, 54, 34},
     {34, 22, 16},
     3,
     false},
};

enum class Action { kStand, kRun, kChop, kThrust, kSweep, kDie };

// Where the weapon hand is (from the chest) and where the weapon points: elevation from the
// forward horizontal and azimuth towards the viewer, in degrees.
struct Grip {
    double a, b, z, elevation, azimuth;
};

// The three attacks, frame by frame; the blow lands at frame 5.
constexpr Grip kChop[kAttackFrames] = {{3, 5, -2, 80, 5},   {1, 5, 3, 110, 5}, {-1, 5, 7, 140, 5},
                                       {-2, 5, 9, 160, 5},  {0, 5, 9, 130, 5}, {10, 5, 3, -5, 5},
                                       {10, 5, -1, -25, 5}, {6, 5, -1, 20, 5}};
constexpr Grip kThrust[kAttackFrames] = {{4, 5, -3, 75, 0}, {2, 5, -2, 35, 0}, {-2, 5, -1, 10, 0},
                                         {-5, 5, 0, 5, 0},  {-6, 5, 0, 5, 0},  {13, 4, 1, -2, 0},
                                         {11, 4, 0, 0, 0},  {6, 5, -2, 40, 0}};
constexpr Grip kSweep[kAttackFrames] = {
    {3, 5, -1, 60, 0},   {1, 6, 0, 30, 60}, {-2, 6, 1, 15, 120}, {-4, 5, 2, 10, 160},
    {-3, 6, 2, 10, 150}, {10, 3, 0, 0, -5}, {8, -2, 0, 5, -50},  {5, 4, -1, 30, 10}};

V3 Direction(double elevation, double azimuth) {
    const double e = elevation * kPi / 180, a = azimuth * kPi / 180;
    return {std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e)};
}

// Turns the points of the parts from index first on about a pivot in the forward-up plane
// (positive angle: the top goes backwards), discs' axes with them.
void TipBack(Figure& f, size_t first, V3 pivot, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    auto turn = [&](V3 v) { return V3{v.a * c - v.z * s, v.b, v.a * s + v.z * c}; };
    for (size_t i = first; i < f.parts.size(); ++i) {
        Part& p = f.parts[i];
        for (size_t k = 0; k < p.points.size(); ++k) {
            const bool axis = p.kind == Part::kDisc && k > 0;
            p.points[k] = axis ? turn(p.points[k]) : turn(p.points[k] + pivot * -1) + pivot;
        }
    }
}

// The weapon: a shaft through the hand and the head of the look's kind at the tip.
void Weapon(Figure& f, const Look& look, V3 hand, V3 dir) {
    const V3 butt = hand + dir * -9, tip = hand + dir * 21;
    f.Limb(butt, tip, 1.5, kDarkWood, -0.6);
    f.Ball(butt, 0.9, kGold, -0.6);
    // The edge side: perpendicular to the shaft in the forward-up plane.
    const double n = std::max(0.2, std::hypot(dir.a, dir.z));
    const V3 edge{-dir.z / n, 0, dir.a / n};
    switch (look.weapon) {
        case 0:  // the glaive: a broad curved blade with a red tassel at its foot
            f.Poly({tip + dir * -1, tip + dir * 8, tip + dir * 6 + edge * 2.6,
                    tip + dir * 1 + edge * 3.2, tip + dir * -1 + edge * 1.5},
                   kSteel, -0.7);
            f.Limb(tip + dir * 1 + edge * 2.8, tip + dir * 7 + edge * 2.2, 0.6, {240, 244, 250},
                   -0.71);
            f.Ball(tip + dir * -1.5, 1.4, kRed, -0.72);
            break;
        case 1:  // the spear: a long leaf point and a red tassel
            f.Poly({tip, tip + dir * 3 + edge * 1.1, tip + dir * 8, tip + dir * 3 + edge * -1.1},
                   kSteel, -0.7);
            f.Ball(tip + dir * -0.5, 1.6, kRed, -0.72);
            f.Limb(tip + dir * -0.5, tip + dir * -3 + edge * -1.5, 1.2, kRed, -0.72);
            break;
        case 2:  // the halberd: a point and a crescent blade to the side
            f.Poly(
                {tip, tip + dir * 2.5 + edge * 0.9, tip + dir * 7, tip + dir * 2.5 + edge * -0.9},
                kSteel, -0.7);
            f.Poly({tip + dir * 0.5, tip + dir * 2 + edge * -3.5, tip + dir * 0.5 + edge * -4.5,
                    tip + dir * -1.5 + edge * -3.5, tip + dir * -0.5},
                   kSteel, -0.71);
            f.Ball(tip + dir * -1.8, 1.2, {230, 200, 60}, -0.72);
            break;
        default:  // the long axe: a great half-moon head
            f.Poly({tip + dir * -2, tip + dir * 2, tip + dir * 4.5 + edge * 3.5,
                    tip + dir * 1 + edge * 5, tip + dir * -3.5 + edge * 3.5},
                   kSteel, -0.7);
            f.Limb(tip + dir * 4.2 + edge * 3.3, tip + dir * -3.2 + edge * 3.3, 0.6,
                   {240, 244, 250}, -0.71);
            f.Limb(tip, tip + dir * 2.5, 1.6, kDarkSteel, -0.7);
            break;
    }
}

struct FighterPose {
    Action action = Action::kStand;
    int frame = 0;
};

// The horse: a gallop whose legs reach and gather in turn, or standing square. Legs, a deep body
// with a rounded chest and rump, an arched neck, the head with its bridle, mane and tail.
void Horse(Figure& f, const Look& look, double gallop, bool running, double body) {
    const double legA[4] = {9.5, 9.5, -10.5, -10.5}, legB[4] = {-3.2, 3.2, -3.2, 3.2};
    const double offset[4] = {0.5, 0.6, 0.0, 0.1};
    for (int k = 0; k < 4; ++k) {
        const bool front = k < 2;
        double reach = 0, lift = 0;
        if (running) {
            const double ph = 2 * kPi * (gallop + offset[k]);
            reach = std::sin(ph) * 7;
            lift = std::max(0.0, std::cos(ph)) * 5;
        }
        const Colour c = legB[k] > 0 ? look.horse : look.horseDark;
        const V3 top{legA[k] + (front ? 0 : -0.5), legB[k], body - 2};
        // The knee bends forward in front, the hock backwards behind.
        const V3 knee{legA[k] + reach * 0.45 + (front ? 1 + lift * 0.7 : -2 - lift * 0.4), legB[k],
                      7.5 + lift * 0.8};
        const V3 hoof{legA[k] + reach + (front ? 0 : -0.5), legB[k], 1.0 + lift};
        f.Limb(top, knee, front ? 4.4 : 5.2, c);
        f.Limb(knee, hoof, 2.6, c);
        f.Limb(hoof + V3{0, 0, 0.3}, hoof + V3{0.9, 0, -0.2}, 2.4, {46, 36, 30});
    }
    const Colour coat = look.horse;
    f.Limb({-12.5, 0, body + 0.5}, {10.5, 0, body + 1.5}, 12, coat);
    f.Ball({10.5, 0, body + 0.8}, 6.4, coat, -0.1);
    f.Ball({-12, 0, body + 1.2}, 6.7, coat, 0.1);
    // Neck and head stretched out at the gallop, arched when standing.
    const double stretch = running ? 1.5 : 0;
    const V3 poll{17.5 + stretch * 1.5, 0, body + 13 - stretch * 1.5};
    const V3 muzzle = poll + V3{6, 0, -5 + stretch * 0.8};
    f.Limb({9.5, 0, body + 1}, {14, 0, body + 8}, 8.5, coat, -0.15);
    f.Limb({11.5, 0, body + 4}, poll, 6.8, coat, -0.2);
    f.Limb(poll, muzzle, 5.0, coat, -0.3);
    f.Ball(muzzle, 2.5, Lit(coat, 0.85), -0.31);
    f.Ball(muzzle + V3{0.8, 2.0, -0.3}, 0.6, {30, 22, 20}, -0.36);            // the nostril
    f.Limb(poll + V3{-0.6, 1, 1.2}, poll + V3{0.3, 1, 4}, 1.6, coat, -0.32);  // the ear
    f.Ball(poll + V3{1.8, 2.2, -0.8}, 0.8, {20, 16, 14}, -0.35);              // the eye
    // The bridle and the reins, red leather with gold studs.
    f.Limb(poll + V3{0.4, 2.3, 0}, muzzle + V3{-0.8, 2.2, 0.4}, 0.8, {170, 36, 28}, -0.36);
    f.Ball(poll + V3{0.4, 2.4, 0}, 0.7, kGold, -0.37);
    f.Limb(muzzle + V3{-1, 2.2, 0.6}, {3.5, 2.8, body + 10}, 0.6, {120, 30, 24}, -0.37);
    // The mane along the neck and the tail, streaming at the gallop.
    f.Limb({8, 0, body + 7.5}, poll + V3{-1.5, 0, 1.5}, 3.0, look.mane, 0.25);
    f.Limb(poll + V3{0.2, 0, 1.8}, poll + V3{1.8, 0, 0.6}, 1.6, look.mane, -0.33);  // forelock
    if (running) {
        const double flick = std::sin(gallop * 2 * kPi) * 1.5;
        f.Limb({-14, 0, body + 3}, {-19, 0, body + 3 + flick}, 3.2, look.mane, 0.1);
        f.Limb({-19, 0, body + 3 + flick}, {-24, 0, body + 1 + flick * 1.5}, 2.2, look.mane, 0.1);
    } else {
        f.Limb({-14, 0, body + 3}, {-17, 0, body - 3}, 3.2, look.mane, 0.1);
        f.Limb({-17, 0, body - 3}, {-17, 0, body - 9}, 2.4, look.mane, 0.1);
    }
    // The saddle cloth under the rider, its lower edge cut in points with a gold hem.
    for (int side = -1; side <= 1; side += 2) {
        const double b = side * 6.3;
        std::vector<V3> cloth{{-7, b, body + 5.5}, {4, b, body + 5.5}};
        for (int k = 0; k <= 4; ++k)
            cloth.push_back({4.5 - k * 2.9, b, body - (k % 2 ? 2.6 : 1.2)});
        f.Poly(cloth, side > 0 ? look.saddle : Lit(look.saddle, 0.75), -side * 0.3);
        for (int k = 0; k < 4; ++k)
            f.Limb({4.5 - k * 2.9, b * 1.01, body - (k % 2 ? 2.6 : 1.2)},
                   {1.6 - k * 2.9, b * 1.01, body - (k % 2 ? 1.2 : 2.6)}, 0.9, kGold, -side * 0.31);
    }
}

// The rider from the saddle up: legs, armoured body, cape, arms, head and the weapon.
void Rider(Figure& f, const Look& look, const FighterPose& pose, double body, double bob) {
    const bool running = pose.action == Action::kRun;
    Grip grip = kThrust[0];
    if (pose.action == Action::kChop) grip = kChop[pose.frame];
    if (pose.action == Action::kThrust) grip = kThrust[pose.frame];
    if (pose.action == Action::kSweep) grip = kSweep[pose.frame];
    if (running) grip = {6, 5, -2, 12, 0};
    // Leaning into the blow and back at the wind-up.
    const double lean = running ? 2.0 : std::clamp(grip.a * 0.18, -1.2, 2.2);
    const V3 seat{-1.5, 0, body + 5.5 + bob};
    for (int side = -1; side <= 1; side += 2) {
        const V3 knee = seat + V3{4.5, side * 7.0, -4.5}, foot = seat + V3{3, side * 7.0, -10.5};
        const Colour leg = side > 0 ? look.armour : Lit(look.armour, 0.75);
        f.Limb(seat + V3{1, side * 3.5, 0}, knee, 3.8, leg, -side * 1.5);
        f.Limb(knee, foot, 3.0, {60, 48, 40}, -side * 1.5);
        f.Limb(foot, foot + V3{1.6, 0, -0.3}, 2.0, {60, 48, 40}, -side * 1.51);
    }
    const V3 chest = seat + V3{0.8 + lean, 0, 11};
    // The cape behind, blowing back at the gallop.
    const double flow = running ? 6 + std::sin(pose.frame * kPi / 3) * 1.2 : 2;
    f.Poly({chest + V3{-1.5, -4.5, 0.5}, chest + V3{-1.5, 4.5, 0.5},
            seat + V3{-3 - flow, 5.5, 1 + flow * 0.4}, seat + V3{-3 - flow, -5.5, 1 + flow * 0.4}},
           look.cape, 0.8);
    // Lamellar armour over the body, a gold belt and shoulder guards.
    f.Limb(seat, chest, 8.6, look.armour);
    f.Limb(seat + V3{1.5, 0, 2}, chest + V3{1.5, 0, -1.5}, 5.2, look.armourLight, -0.3);
    for (int row = 0; row < 3; ++row)
        f.Limb(seat + V3{2.2 + lean * row * 0.2, 2.6, 3.5 + row * 2.3},
               seat + V3{2.2 + lean * row * 0.2, -2.6, 3.5 + row * 2.3}, 0.6, Lit(look.armour, 0.6),
               -0.35);
    f.Limb(seat + V3{0.5, -4.6, 2}, seat + V3{0.5, 4.6, 2}, 1.6, kGold, -0.36);
    const V3 shoulderR = chest + V3{0, 4.6, 0}, shoulderL = chest + V3{0, -4.6, 0};
    // The far arm holds the reins, or the shaft with both hands in the thrust.
    const V3 dir = Direction(grip.elevation, grip.azimuth);
    const V3 hand = chest + V3{grip.a, grip.b, grip.z};
    const bool twoHanded = pose.action == Action::kThrust || pose.action == Action::kRun;
    const V3 leftHand = twoHanded ? hand + dir * -6 + V3{0, -2, 0} : seat + V3{6, -2, 3};
    f.Limb(shoulderL, shoulderL * 0.5 + leftHand * 0.5 + V3{-1, -1.5, -1.5}, 3.2,
           Lit(look.armour, 0.8), 0.3);
    f.Limb(shoulderL * 0.5 + leftHand * 0.5 + V3{-1, -1.5, -1.5}, leftHand, 2.8,
           Lit(look.armour, 0.8), 0.3);
    f.Ball(leftHand, 1.5, kSkin, 0.2);
    f.Ball(shoulderL, 2.8, look.armourLight, 0.25);
    // The head: face, beard, a helmet with a brim and a plume.
    const V3 head = chest + V3{0.8, 0, 5.8};
    f.Ball(head, 3.4, kSkin, -0.1);
    if (look.beard)
        f.Limb(head + V3{1.4, 0.8, -2.4}, head + V3{1.0, 0.8, -6}, 1.7, {36, 26, 20}, -0.15);
    f.Ball(head + V3{2.4, 1.6, 0.3}, 0.6, {20, 16, 14}, -0.2);  // the eye
    f.Ball(head + V3{-0.6, 0, 1.6}, 3.6, look.helmet, -0.22);
    f.Disc(head + V3{0, 0, 0.9}, {1, 0, 0}, {0, 1, 0}, 4.6, Lit(look.helmet, 0.8), -0.21);
    f.Limb(head + V3{-0.5, 0, 4.6}, head + V3{-0.8, 0, 6.2}, 1.2, kGold, -0.23);
    const V3 plumeTip = running ? head + V3{-9, 0, 7.5} : head + V3{-6, 0, 10};
    f.Limb(head + V3{-0.8, 0, 6.2}, plumeTip, 2.4, look.plume, -0.24);
    f.Limb(plumeTip, plumeTip + V3{-2.5, 0, -2}, 1.6, look.plume, -0.24);
    // The weapon arm in front of the body.
    const V3 elbow = shoulderR * 0.5 + hand * 0.5 + V3{-1.5, 1.5, -1.5};
    f.Limb(shoulderR, elbow, 3.4, look.armour, -0.4);
    f.Limb(elbow, hand, 3.0, look.armour, -0.45);
    f.Ball(shoulderR, 3.0, look.armourLight, -0.41);
    f.Ball(hand, 1.7, kSkin, -0.5);
    if (pose.action != Action::kDie) Weapon(f, look, hand, dir);
}

Figure Fighter(const Look& look, const FighterPose& pose) {
    Figure f;
    const bool running = pose.action == Action::kRun;
    const double gallop = running ? pose.frame / static_cast<double>(kRunFrames) : 0;
    const double bob = running ? std::abs(std::sin(gallop * 2 * kPi)) * 1.6 : 0;
    const double body = 17 + bob;
    Horse(f, look, gallop, running, body);
    const size_t riderFirst = f.parts.size();
    Rider(f, look, pose, body, bob * 0.5);
    if (pose.action == Action::kDie) {
        // Thrown back out of the saddle over the first frames.
        const double t = std::min(1.0, pose.frame / 5.0);
        TipBack(f, riderFirst, {-1, 0, body + 5}, t * 1.2);
        for (size_t i = riderFirst; i < f.parts.size(); ++i)
            for (size_t k = 0; k < f.parts[i].points.size(); ++k)
                if (!(f.parts[i].kind == Part::kDisc && k > 0))
                    f.parts[i].points[k] = f.parts[i].points[k] + V3{-t * 8, 0, -t * 6};
    }
    for (Part& p : f.parts) {
        for (size_t k = 0; k < p.points.size(); ++k)
            if (!(p.kind == Part::kDisc && k > 0)) p.points[k] = p.points[k] * kScale;
        p.width *= kScale;
        p.depthBias *= kScale;
    }
    return f;
}

// The path of the weapon's tip between two grips, for the blow's streak.
std::vector<V3> Streak(const Grip& from, const Grip& to) {
    std::vector<V3> path;
    for (int k = 0; k <= 8; ++k) {
        const double t = k / 8.0;
        const Grip g{from.a + (to.a - from.a) * t, from.b + (to.b - from.b) * t,
                     from.z + (to.z - from.z) * t,
                     from.elevation + (to.elevation - from.elevation) * t,
                     from.azimuth + (to.azimuth - from.azimuth) * t};
        const V3 chest{0.8, 0, 17 + 5 + 11};
        path.push_back((chest + V3{g.a, g.b, g.z} + Direction(g.elevation, g.azimuth) * 26) *
                       kScale);
    }
    return path;
}

Frame FighterFrame(const Look& look, const FighterPose& pose, bool mirrored) {
    const Figure figure = Fighter(look, pose);
    View view;
    view.facing = 0;
    view.x0 = kFighterHotX;
    view.y0 = kFighterHotY;
    double fall = 0;
    if (pose.action == Action::kDie && pose.frame >= 3)
        fall = std::min(1.45, (pose.frame - 2) * 0.26);
    view.fallSide = -fall;
    const double shrink = std::max(0.0, 1 - fall);
    return Render(kFighterW, kFighterH, 44 * shrink, 7 * shrink, kFighterHotX + (mirrored ? -2 : 2),
                  kFighterHotY - 1, [&](cairo_t* cr) {
                      if (mirrored) {
                          cairo_translate(cr, kFighterW, 0);
                          cairo_scale(cr, -1, 1);
                          view.x0 = kFighterW - kFighterHotX;
                      }
                      if (pose.action == Action::kDie && pose.frame >= 7) {
                          // The blood spreading on the ground as they lie still.
                          cairo_save(cr);
                          cairo_translate(cr, view.x0 + 4, kFighterHotY - 3);
                          cairo_scale(cr, 12 + (pose.frame - 7) * 4, 3 + (pose.frame - 7) * 0.8);
                          cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
                          cairo_restore(cr);
                          Fill(cr, kBlood);
                          cairo_fill(cr);
                      }
                      if (pose.action == Action::kRun) {
                          // Dust kicked up behind the hooves.
                          for (int k = 0; k < 3; ++k) {
                              const double age = std::fmod(pose.frame / 4.0 + k / 3.0, 1.0);
                              cairo_arc(cr, view.x0 - 50 - age * 34, kFighterHotY - 4 - age * 10,
                                        4 + age * 7, 0, 2 * kPi);
                              cairo_set_source_rgba(cr, 0.72, 0.64, 0.5, 0.9 - age * 0.6);
                              cairo_fill(cr);
                          }
                      }
                      DrawFigure(cr, figure, view);
                      if (pose.frame == kBlowFrame &&
                          (pose.action == Action::kChop || pose.action == Action::kSweep ||
                           pose.action == Action::kThrust)) {
                          // A pale streak where the blade passed.
                          const Grip* g = pose.action == Action::kChop    ? kChop
                                          : pose.action == Action::kSweep ? kSweep
                                                                          : kThrust;
                          const std::vector<V3> path = Streak(g[kBlowFrame - 1], g[kBlowFrame]);
                          for (size_t k = 3; k < path.size(); ++k) {
                              double x1, y1, x2, y2;
                              view.Screen(path[k - 1], &x1, &y1);
                              view.Screen(path[k], &x2, &y2);
                              cairo_set_line_width(cr, 1 + k * 0.6);
                              cairo_set_source_rgba(cr, 1, 0.97, 0.86, 0.5 + k * 0.05);
                              cairo_move_to(cr, x1, y1);
                              cairo_line_to(cr, x2, y2);
                              cairo_stroke(cr);
                          }
                      }
                  });
}

std::vector<GlbImage> FighterImages() {
    std::vector<GlbImage> out;
    for (const Look& look : kLooks) {
        const bool mirrored = look.name[0] == 'C';
        const std::string base = std::string("IDG_") + look.name;
        const std::pair<const char*, Action> attacks[3] = {
            {"F1", Action::kChop}, {"F2", Action::kThrust}, {"F3", Action::kSweep}};
        for (const auto& [suffix, action] : attacks) {
            std::vector<Frame> frames;
            for (int i = 0; i < kAttackFrames; ++i)
                frames.push_back(FighterFrame(look, {action, i}, mirrored));
            out.push_back(Image(base + suffix, frames, kFighterHotX, kFighterHotY));
        }
        std::vector<Frame> run, death;
        for (int i = 0; i < kRunFrames; ++i)
            run.push_back(FighterFrame(look, {Action::kRun, i}, mirrored));
        out.push_back(Image(base + "R", run, kFighterHotX, kFighterHotY));
        for (int i = 0; i < kDeathFrames; ++i)
            death.push_back(FighterFrame(look, {Action::kDie, i}, mirrored));
        out.push_back(Image(base + "DEL", death, kFighterHotX, kFighterHotY));
    }
    return out;
}

// A fighter picture's frame drawn small into a Cairo picture (key left out, shadow as a shade).
void PutFighter(cairo_t* cr, const GlbImage& img, int frame, double x, double y, double scale,
                bool mirrored = false) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width, img.height);
    cairo_surface_flush(s);
    uint8_t* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const Pixel* px = img.pixels.data() + static_cast<size_t>(frame) * img.width * img.height;
    for (int yy = 0; yy < img.height; ++yy)
        for (int xx = 0; xx < img.width; ++xx) {
            const Pixel p = px[static_cast<size_t>(yy) * img.width + xx];
            uint32_t v = 0;
            if (p == kShadow555)
                v = 0x50000000u;
            else if (p != kKey555)
                v = 0xFF000000u | ((p >> 10) & 31) << 19 | ((p >> 5) & 31) << 11 | (p & 31) << 3;
            reinterpret_cast<uint32_t*>(data + yy * stride)[xx] = v;
        }
    cairo_surface_mark_dirty(s);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, mirrored ? -scale : scale, scale);
    cairo_set_source_surface(cr, s, -img.hotX, -img.hotY);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

const GlbImage* Named(const std::vector<GlbImage>& images, const std::string& name) {
    for (const GlbImage& i : images)
        if (i.name == name) return &i;
    return nullptr;
}

// --- the council

constexpr int kListX[2] = {20, 550}, kListY = 20, kCell = 64, kListRows = 5;
constexpr int kPanelL[2] = {100, 320}, kPanelR[2] = {320, 540}, kPanelT = 330, kPanelB = 400;
constexpr int kStatusX = 220, kStatusY = 300;
constexpr int kButtonY = 440, kButtonW = 84, kButtonH = 30;
constexpr int kButtonX[4] = {140, 230, 320, 410};
const char* const kButtonNames[4] = {"IDG_单挑按钮", "IDG_放弃单挑按钮", "IDG_全军冲锋按钮",
                                     "IDG_逃跑按钮"};
const char* const kButtonCaptions[4] = {"单挑", "拒绝单挑", "全军冲锋", "撤退"};

void Gradient(cairo_t* cr, double y0, double y1,
              std::initializer_list<std::pair<double, Colour>> stops) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    for (const auto& [at, c] : stops)
        cairo_pattern_add_color_stop_rgb(g, at, c.r / 255, c.g / 255, c.b / 255);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

// A line of hills from x0 to x1 whose top wanders about y with the given height.
void Hills(cairo_t* cr, double x0, double x1, double y, double height, double bottom, int seed,
           Colour c, double alpha = 1) {
    cairo_move_to(cr, x0, bottom);
    for (double x = x0; x <= x1 + 4; x += 4)
        cairo_line_to(cr, x, y - height * Fbm(x / 90.0, 0.5, 3, seed));
    cairo_line_to(cr, x1, bottom);
    cairo_close_path(cr);
    SetC(cr, c, alpha);
    cairo_fill(cr);
}

// A city wall along the horizon with crenels and a gate tower, dark against the evening sky.
void CityWall(cairo_t* cr, double x0, double x1, double top, double base, double gateX, Colour c) {
    cairo_rectangle(cr, x0, top, x1 - x0, base - top);
    for (double x = x0; x < x1; x += 9) cairo_rectangle(cr, x, top - 4, 5, 4);
    // The gate tower: a base, two roofs with upturned eaves.
    cairo_rectangle(cr, gateX - 30, top - 14, 60, 14);
    for (int k = 0; k < 2; ++k) {
        const double y = top - 14 - k * 16, w = 46 - k * 12;
        cairo_move_to(cr, gateX - w, y + 2);
        cairo_curve_to(cr, gateX - w * 0.7, y - 2, gateX - w * 0.4, y - 7, gateX - w * 0.3, y - 8);
        cairo_line_to(cr, gateX + w * 0.3, y - 8);
        cairo_curve_to(cr, gateX + w * 0.4, y - 7, gateX + w * 0.7, y - 2, gateX + w, y + 2);
        cairo_close_path(cr);
        cairo_rectangle(cr, gateX - w * 0.55, y - 8, w * 1.1, 10);
    }
    SetC(cr, c);
    cairo_fill(cr);
    // Courses of stone on the wall's face.
    cairo_set_line_width(cr, 0.8);
    for (double y = top + 4; y < base - 1; y += 5) {
        cairo_move_to(cr, x0, y + 0.5);
        cairo_line_to(cr, x1, y + 0.5);
        const int row = static_cast<int>((y - top) / 5);
        for (double x = x0 + (row % 2) * 6; x < x1; x += 12) {
            cairo_move_to(cr, x + 0.5, y - 4.5);
            cairo_line_to(cr, x + 0.5, y + 0.5);
        }
    }
    SetC(cr, Lit(c, 0.7), 0.8);
    cairo_stroke(cr);
    // The gate's lit opening.
    cairo_move_to(cr, gateX - 8, base);
    cairo_line_to(cr, gateX - 8, base - 10);
    cairo_arc(cr, gateX, base - 10, 8, kPi, 2 * kPi);
    cairo_line_to(cr, gateX + 8, base);
    SetC(cr, {200, 120, 60}, 0.6);
    cairo_fill(cr);
}

// A war banner on a tall pole: a long pennant of the colour, a character on it.
void Pennant(cairo_t* cr, double x, double y, double h, Colour cloth, const char* glyph,
             bool east) {
    const double s = east ? 1 : -1;
    cairo_set_line_width(cr, 2);
    SetC(cr, {50, 34, 24});
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, y - h);
    cairo_stroke(cr);
    cairo_move_to(cr, x, y - h + 2);
    cairo_curve_to(cr, x + s * 10, y - h, x + s * 18, y - h + 6, x + s * 26, y - h + 3);
    cairo_line_to(cr, x + s * 22, y - h + 14);
    cairo_curve_to(cr, x + s * 16, y - h + 30, x + s * 8, y - h + 28, x, y - h + 34);
    cairo_close_path(cr);
    SetC(cr, cloth);
    cairo_fill_preserve(cr);
    SetC(cr, kGold);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_select_font_face(cr, "WenQuanYi Zen Hei", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 12);
    cairo_move_to(cr, x + (east ? 3 : -15), y - h + 19);
    SetC(cr, kGoldLight);
    cairo_show_text(cr, glyph);
}

// The evening field before the walls: sky, far hills, the city, the two camps and the ground.
void DuskField(cairo_t* cr, double w, double h, double horizon) {
    Gradient(
        cr, 0, horizon,
        {{0, {40, 36, 70}}, {0.45, {120, 70, 90}}, {0.8, {226, 128, 70}}, {1, {246, 196, 120}}});
    // The sun going down behind the walls, and bands of cloud.
    cairo_arc(cr, w * 0.5, horizon - 24, 30, 0, 2 * kPi);
    SetC(cr, {255, 226, 150});
    cairo_fill(cr);
    for (int k = 0; k < 5; ++k) {
        const double y = horizon * (0.25 + k * 0.12);
        cairo_save(cr);
        cairo_translate(cr, w * (0.15 + 0.19 * k), y);
        cairo_scale(cr, 80 + 20 * (k % 2), 4 + k % 3);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        SetC(cr, {92.0 + k * 26, 60.0 + k * 12, 84.0 - k * 4}, 0.55);
        cairo_fill(cr);
    }
    Hills(cr, 0, w, horizon - 16, 40, horizon + 2, 3, {118, 82, 100});
    CityWall(cr, w * 0.3, w * 0.7, horizon - 14, horizon + 2, w * 0.5, {64, 40, 52});
    Hills(cr, 0, w, horizon + 4, 14, horizon + 20, 5, {84, 64, 60});
    // The ground: trampled earth with patches of grass, seen at a slant (the noise is squeezed
    // vertically towards the horizon), warm near the light and darkening towards the front.
    cairo_surface_t* target = cairo_get_target(cr);
    cairo_surface_flush(target);
    uint8_t* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    const int top = static_cast<int>(horizon) + 6;
    for (int y = top; y < static_cast<int>(h); ++y) {
        const double depth = (y - horizon) / (h - horizon);  // 0 far .. 1 near
        const double sy = 40 + std::pow(depth, 0.7) * 260;
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < static_cast<int>(w); ++x) {
            const double grass = Fbm(x / 70.0, sy / 12.0, 3, 31);
            const double grain = Fbm(x / 6.0, sy / 1.5, 2, 37) - 0.5;
            const double t = std::clamp((grass - 0.45) * 4, 0.0, 1.0);
            double r = 160 + (104 - 160) * t, g = 122 + (118 - 122) * t, b = 82 + (58 - 82) * t;
            const double light = (1.05 - depth * 0.55) * (1 + grain * 0.22);
            // The low sun warms the far ground.
            const double warm = std::max(0.0, 0.25 - depth) * 1.2;
            r = (r + warm * 80) * light;
            g = (g + warm * 30) * light;
            b = b * light;
            auto ch = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0)); };
            row[x] = 0xFF000000u | ch(r) << 16 | ch(g) << 8 | ch(b);
        }
    }
    cairo_surface_mark_dirty(target);
    // Tufts of grass, larger towards the front.
    const int tufts = static_cast<int>(w * 0.6);
    for (int k = 0; k < tufts; ++k) {
        const double x = Lattice(k, 1, 71) * w;
        const double y = horizon + 10 + std::pow(Lattice(k, 2, 71), 1.4) * (h - horizon - 10);
        const double len = 2 + (y - horizon) * 0.035;
        const Colour c = Lattice(k, 3, 71) < 0.5 ? Colour{84, 96, 40} : Colour{176, 150, 92};
        for (int blade = -1; blade <= 1; ++blade) {
            cairo_move_to(cr, x + blade * len * 0.2, y);
            cairo_line_to(cr, x + blade * len * 0.5 + len * 0.15,
                          y - len * (1 - std::abs(blade) * 0.3));
        }
        SetC(cr, c, 0.8);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
}

// A soldiers' tent of pale canvas: a lit and a shaded face, the door open, a pole at the top.
void Tent(cairo_t* cr, double x, double y, double size) {
    cairo_move_to(cr, x - size, y);
    cairo_line_to(cr, x - size * 0.15, y - size * 1.1);
    cairo_line_to(cr, x + size * 0.15, y - size * 1.1);
    cairo_line_to(cr, x + size, y);
    cairo_close_path(cr);
    SetC(cr, {214, 192, 156});
    cairo_fill_preserve(cr);
    SetC(cr, {54, 38, 30});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_move_to(cr, x + size * 0.15, y - size * 1.1);
    cairo_line_to(cr, x + size, y);
    cairo_line_to(cr, x + size * 0.2, y);
    cairo_close_path(cr);
    SetC(cr, {150, 126, 100});
    cairo_fill(cr);
    cairo_move_to(cr, x - size * 0.35, y);
    cairo_line_to(cr, x - size * 0.05, y - size * 0.6);
    cairo_line_to(cr, x + size * 0.15, y);
    cairo_close_path(cr);
    SetC(cr, {60, 42, 30});
    cairo_fill(cr);
    cairo_move_to(cr, x, y - size * 1.1);
    cairo_line_to(cr, x, y - size * 1.45);
    SetC(cr, {70, 50, 36});
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_rectangle(cr, x, y - size * 1.45, size * 0.35, size * 0.18);
    SetC(cr, {190, 44, 32});
    cairo_fill(cr);
}

// The background: the field at dusk with the two generals facing each other, and over it the
// council's wood and lacquer: the two list columns, the two panels, the status plate and the
// button bar.
void PaintCouncil(cairo_t* cr, const std::vector<GlbImage>& fighters) {
    DuskField(cr, 640, 480, 190);
    // Tents and banners of the two camps on the field.
    for (int side = 0; side < 2; ++side) {
        const double s = side == 0 ? 1 : -1, x0 = side == 0 ? 120 : 520;
        for (int k = 0; k < 3; ++k) Tent(cr, x0 + s * k * 34, 212 + k * 6, 16);
        for (int k = 0; k < 4; ++k)
            Pennant(cr, x0 + s * (20 + k * 26), 250 + (k % 2) * 10, 70,
                    side == 0 ? Colour{170, 36, 28} : Colour{50, 50, 60}, side == 0 ? "战" : "敌",
                    side == 0);
    }
    // The two champions, small, facing each other in the middle of the field.
    if (const GlbImage* u = Named(fighters, "IDG_U1F2")) PutFighter(cr, *u, 0, 262, 292, 0.62);
    if (const GlbImage* c = Named(fighters, "IDG_C1F2")) PutFighter(cr, *c, 0, 378, 292, 0.62);
    // The list columns: a lacquered frame round the five cells and the two scroll buttons below.
    for (int side = 0; side < 2; ++side) {
        const double x = kListX[side], y = kListY;
        cairo_save(cr);
        cairo_rectangle(cr, x - 10, y - 10, kCell + 20, kCell * kListRows + 46);
        cairo_clip(cr);
        cairo_translate(cr, x - 10, y - 10);
        WoodBoard(cr, kCell + 20, kCell * kListRows + 46);
        cairo_restore(cr);
        cairo_rectangle(cr, x - 8, y - 8, kCell + 16, kCell * kListRows + 42);
        SetC(cr, kLacquer);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_rectangle(cr, x - 5.5, y - 5.5, kCell + 11, kCell * kListRows + 36);
        SetC(cr, kGold);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        Well(cr, x, y, kCell, kCell * kListRows, {26, 18, 14});
    }
    // The general panels side by side and the status plate above them.
    for (int side = 0; side < 2; ++side) {
        const double l = kPanelL[side], r = kPanelR[side];
        cairo_save(cr);
        cairo_rectangle(cr, l - 4, kPanelT - 4, r - l + 8, kPanelB - kPanelT + 8);
        cairo_clip(cr);
        cairo_translate(cr, l - 4, kPanelT - 4);
        WoodBoard(cr, r - l + 8, kPanelB - kPanelT + 8);
        cairo_restore(cr);
        ParchmentWell(cr, l + 2, kPanelT + 2, r - l - 4, kPanelB - kPanelT - 4);
        LacquerBand(cr, l - 4, kPanelT - 8, r - l + 8, 5);
    }
    cairo_save(cr);
    cairo_rectangle(cr, kStatusX - 26, kStatusY - 8, 252, 26);
    cairo_clip(cr);
    cairo_translate(cr, kStatusX - 26, kStatusY - 8);
    WoodBoard(cr, 252, 26);
    cairo_restore(cr);
    Well(cr, kStatusX - 20, kStatusY - 4, 240, 18, {30, 20, 14});
    // The button bar along the bottom.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 426, 640, 54);
    cairo_clip(cr);
    cairo_translate(cr, 0, 426);
    WoodBoard(cr, 640, 54);
    cairo_restore(cr);
    LacquerBand(cr, 0, 426, 640, 5);
    for (int k = 0; k < 4; ++k)
        Well(cr, kButtonX[k] - 2, kButtonY - 2, kButtonW + 4, kButtonH + 4, {20, 12, 8});
    GoldText(cr, "两军阵前", 18, 72, 466, 132);
    GoldText(cr, "决一死战", 18, 568, 466, 132);
}

// A council button: a lacquer plaque with a gold rim and caption on the bar behind it; normal,
// under the pointer, pressed, disabled.
Frame CouncilButton(cairo_surface_t* background, int x, const char* caption, int look) {
    return Opaque(kButtonW, kButtonH, [&](cairo_t* cr) {
        cairo_set_source_surface(cr, background, -x, -kButtonY);
        cairo_paint(cr);
        const double d = look == 2 ? 1 : 0;
        auto plaque = [&](double inset) {
            const double r = 5, l = inset, t = inset, w = kButtonW - 2 * inset,
                         h = kButtonH - 2 * inset;
            cairo_new_sub_path(cr);
            cairo_arc(cr, l + w - r, t + r, r, -kPi / 2, 0);
            cairo_arc(cr, l + w - r, t + h - r, r, 0, kPi / 2);
            cairo_arc(cr, l + r, t + h - r, r, kPi / 2, kPi);
            cairo_arc(cr, l + r, t + r, r, kPi, 1.5 * kPi);
            cairo_close_path(cr);
        };
        plaque(0.5);
        Colour top{190, 52, 38}, bottom = kLacquerDark;
        if (look == 1) top = {226, 86, 60}, bottom = {140, 30, 22};
        if (look == 2) top = kLacquerDark, bottom = {130, 26, 20};
        if (look == 3) top = {120, 104, 96}, bottom = {70, 60, 56};
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kButtonH);
        cairo_pattern_add_color_stop_rgb(g, 0, top.r / 255, top.g / 255, top.b / 255);
        cairo_pattern_add_color_stop_rgb(g, 1, bottom.r / 255, bottom.g / 255, bottom.b / 255);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        SetC(cr, {28, 14, 10});
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        plaque(2.5);
        SetC(cr, look == 3 ? Colour{170, 160, 150} : look == 1 ? kGoldLight : kGold);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        const double room = kButtonW - 10;
        if (look == 3) {
            const std::string word = CurrentPictureWords()(caption);
            cairo_select_font_face(cr, PictureFont(), CAIRO_FONT_SLANT_NORMAL,
                                   CAIRO_FONT_WEIGHT_BOLD);
            cairo_set_font_size(cr, 15);
            cairo_text_extents_t e;
            cairo_text_extents(cr, word.c_str(), &e);
            if (e.x_advance > room) {
                cairo_set_font_size(cr, 15 * room / e.x_advance);
                cairo_text_extents(cr, word.c_str(), &e);
            }
            cairo_move_to(cr, kButtonW / 2.0 - e.x_advance / 2, 20.5);
            SetC(cr, {190, 180, 170});
            cairo_show_text(cr, word.c_str());
            return;
        }
        GoldText(cr, caption, 15, kButtonW / 2.0 + d, 20.5 + d, room);
    });
}

// The end-of-war pictures, 200 x 120 like the message-box pictures: banners raised over the
// taken walls, or riders fleeing down a dusty road.
constexpr int kBoxW = 200, kBoxH = 120;

void BoxFrame(cairo_t* cr) {
    cairo_set_line_width(cr, 6);
    SetC(cr, {140, 28, 22});
    cairo_rectangle(cr, 3, 3, kBoxW - 6, kBoxH - 6);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1);
    SetC(cr, {226, 186, 96});
    cairo_rectangle(cr, 7.5, 7.5, kBoxW - 15, kBoxH - 15);
    cairo_stroke(cr);
}

Frame VictoryPicture(const std::vector<GlbImage>& fighters) {
    return Opaque(kBoxW, kBoxH, [&](cairo_t* cr) {
        Gradient(cr, 0, 80, {{0, {92, 120, 170}}, {0.7, {230, 180, 120}}, {1, {250, 214, 150}}});
        Hills(cr, 0, kBoxW, 76, 16, 84, 8, {130, 110, 110});
        cairo_rectangle(cr, 0, 80, kBoxW, 40);
        SetC(cr, {150, 124, 84});
        cairo_fill(cr);
        // The taken wall with the victors' banners raised along it.
        CityWall(cr, 10, 190, 58, 88, 100, {110, 92, 84});
        for (int k = 0; k < 6; ++k)
            Pennant(cr, 24 + k * 30, 60, 40 + (k % 2) * 8, {180, 36, 28}, "胜", true);
        // The general raising his glaive in front of the gate.
        if (const GlbImage* f = Named(fighters, "IDG_U1F1")) PutFighter(cr, *f, 3, 100, 114, 0.42);
        BoxFrame(cr);
    });
}

Frame FlightPicture(const std::vector<GlbImage>& fighters) {
    return Opaque(kBoxW, kBoxH, [&](cairo_t* cr) {
        Gradient(cr, 0, 70, {{0, {70, 70, 84}}, {1, {170, 150, 130}}});
        Hills(cr, 0, kBoxW, 64, 18, 72, 12, {100, 96, 100});
        cairo_rectangle(cr, 0, 68, kBoxW, 52);
        SetC(cr, {140, 118, 86});
        cairo_fill(cr);
        // The road running off to the west, a torn banner left lying and the dust of the riders.
        cairo_move_to(cr, 200, 120);
        cairo_curve_to(cr, 140, 96, 60, 90, 0, 84);
        cairo_line_to(cr, 0, 92);
        cairo_curve_to(cr, 60, 100, 120, 110, 160, 120);
        cairo_close_path(cr);
        SetC(cr, {188, 164, 120});
        cairo_fill(cr);
        cairo_move_to(cr, 150, 108);
        cairo_line_to(cr, 186, 96);
        SetC(cr, {60, 40, 30});
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_move_to(cr, 186, 96);
        cairo_line_to(cr, 176, 90);
        cairo_line_to(cr, 170, 101);
        cairo_close_path(cr);
        SetC(cr, {150, 40, 30});
        cairo_fill(cr);
        for (int k = 0; k < 7; ++k) {
            cairo_arc(cr, 120 + k * 12, 96 - k * 1.5, 7 + k * 2, 0, 2 * kPi);
            SetC(cr, {200, 184, 150}, 0.55);
            cairo_fill(cr);
        }
        // Our riders galloping away to the west.
        if (const GlbImage* f = Named(fighters, "IDG_U2R"))
            PutFighter(cr, *f, 2, 64, 98, 0.34, true);
        if (const GlbImage* f = Named(fighters, "IDG_U1R"))
            PutFighter(cr, *f, 7, 104, 108, 0.4, true);
        BoxFrame(cr);
    });
}

std::vector<GlbImage> CouncilImages() {
    const std::vector<GlbImage> fighters = FighterImages();
    std::vector<GlbImage> out;
    cairo_surface_t* background = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 480);
    cairo_t* cr = cairo_create(background);
    PaintCouncil(cr, fighters);
    cairo_destroy(cr);
    out.push_back(Image(Utf8ToGbk("IDG_单挑"),
                        {Opaque(640, 480,
                                [&](cairo_t* c) {
                                    cairo_set_source_surface(c, background, 0, 0);
                                    cairo_paint(c);
                                })},
                        0, 0));
    for (int k = 0; k < 4; ++k) {
        std::vector<Frame> looks;
        for (int look = 0; look < 4; ++look)
            looks.push_back(CouncilButton(background, kButtonX[k], kButtonCaptions[k], look));
        out.push_back(Image(Utf8ToGbk(kButtonNames[k]), looks, 0, 0));
    }
    cairo_surface_destroy(background);
    out.push_back(Image(Utf8ToGbk("IDG_胜利"), {VictoryPicture(fighters)}, 0, 0));
    out.push_back(Image(Utf8ToGbk("IDG_逃跑"), {FlightPicture(fighters)}, 0, 0));
    return out;
}

// --- the arena: the same evening field, wider, with the two armies drawn up behind the champions

constexpr int kArenaW = 1280, kArenaH = 480, kArenaHorizon = 196;

// A picture for the map source: painted on a transparent ground, shadows in (128, 0, 128).
bool WritePicture(const std::string& path, int w, int h, int frames,
                  const std::function<void(cairo_t*, int)>& paint) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w * frames, h);
    cairo_t* cr = cairo_create(s);
    for (int f = 0; f < frames; ++f) {
        cairo_save(cr);
        cairo_rectangle(cr, f * w, 0, w, h);
        cairo_clip(cr);
        cairo_translate(cr, f * w, 0);
        paint(cr, f);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

// A rank of foot soldiers with spears and round shields, the side's colour on the shields.
void Rank(cairo_t* cr, Colour coat, Colour shield, bool east) {
    for (int k = 0; k < 9; ++k) {
        const double x = 10 + k * 17 + (k % 2) * 3, y = 52 - (k % 3);
        cairo_rectangle(cr, x - 3, y - 14, 6, 14);
        SetC(cr, coat);
        cairo_fill(cr);
        cairo_arc(cr, x, y - 17, 3.2, 0, 2 * kPi);
        SetC(cr, {200, 160, 120});
        cairo_fill(cr);
        cairo_arc(cr, x, y - 19, 3.4, kPi, 2 * kPi);
        SetC(cr, {110, 110, 120});
        cairo_fill(cr);
        cairo_move_to(cr, x + (east ? 3 : -3), y);
        cairo_line_to(cr, x + (east ? 5 : -5), y - 40);
        SetC(cr, {80, 56, 36});
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        cairo_move_to(cr, x + (east ? 5 : -5), y - 40);
        cairo_line_to(cr, x + (east ? 5.6 : -5.6), y - 46);
        SetC(cr, {210, 214, 220});
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
        cairo_arc(cr, x + (east ? 3 : -3), y - 8, 4.5, 0, 2 * kPi);
        SetC(cr, shield);
        cairo_fill_preserve(cr);
        SetC(cr, kGold);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
    }
}

int PaintArena(const std::string& dir) {
    bool ok =
        WritePicture(dir + "/gswar1_background.png", kArenaW, kArenaH, 1,
                     [](cairo_t* cr, int) { DuskField(cr, kArenaW, kArenaH, kArenaHorizon); });
    struct Piece {
        const char* name;
        int w, h, frames, hotX, hotY;
        std::function<void(cairo_t*, int)> paint;
    };
    const Piece pieces[] = {
        {"rank_w", 170, 56, 1, 85, 52,
         [](cairo_t* cr, int) {
             GroundShadow(cr, 85, 53, 84, 3);
             Rank(cr, {150, 40, 30}, {190, 50, 36}, true);
         }},
        {"rank_e", 170, 56, 1, 85, 52,
         [](cairo_t* cr, int) {
             GroundShadow(cr, 85, 53, 84, 3);
             Rank(cr, {60, 58, 70}, {80, 76, 96}, false);
         }},
        {"banner_w", 40, 100, 4, 6, 96,
         [](cairo_t* cr, int f) {
             GroundShadow(cr, 12, 96, 9, 2);
             cairo_translate(cr, 0, std::sin(f * kPi / 2) * 0.8);
             Pennant(cr, 6, 96, 90, {176, 36, 28}, "战", true);
         }},
        {"banner_e", 40, 100, 4, 33, 96,
         [](cairo_t* cr, int f) {
             GroundShadow(cr, 28, 96, 9, 2);
             cairo_translate(cr, 0, std::sin(f * kPi / 2 + 1) * 0.8);
             Pennant(cr, 33, 96, 90, {56, 52, 66}, "敌", false);
         }},
        {"tent", 44, 30, 1, 22, 26, [](cairo_t* cr, int) { Tent(cr, 22, 26, 18); }},
        {"stone", 40, 24, 1, 20, 20,
         [](cairo_t* cr, int) {
             GroundShadow(cr, 23, 20, 16, 3);
             cairo_move_to(cr, 5, 20);
             cairo_curve_to(cr, 4, 10, 12, 4, 20, 5);
             cairo_curve_to(cr, 29, 5, 35, 12, 34, 20);
             cairo_close_path(cr);
             SetC(cr, {120, 108, 96});
             cairo_fill_preserve(cr);
             SetC(cr, {40, 30, 24});
             cairo_set_line_width(cr, 1);
             cairo_stroke(cr);
             cairo_arc(cr, 15, 10, 4, 0, 2 * kPi);
             SetC(cr, {180, 168, 150});
             cairo_fill(cr);
         }},
        {"willow", 70, 110, 1, 35, 104,
         [](cairo_t* cr, int) {
             GroundShadow(cr, 42, 104, 26, 4);
             cairo_move_to(cr, 33, 104);
             cairo_curve_to(cr, 34, 80, 30, 60, 36, 40);
             cairo_line_to(cr, 40, 40);
             cairo_curve_to(cr, 36, 60, 40, 80, 40, 104);
             cairo_close_path(cr);
             SetC(cr, {70, 50, 36});
             cairo_fill(cr);
             for (int k = 0; k < 22; ++k) {
                 const double x = 8 + Lattice(k, 0, 5) * 56, y = 12 + Lattice(k, 1, 5) * 40;
                 cairo_move_to(cr, x, y);
                 cairo_curve_to(cr, x - 2, y + 20, x + 2, y + 34, x,
                                y + 40 + Lattice(k, 2, 5) * 16);
                 SetC(cr, k % 3 ? Colour{70, 96, 50} : Colour{110, 130, 64});
                 cairo_set_line_width(cr, 3);
                 cairo_stroke(cr);
             }
             for (int k = 0; k < 5; ++k) {
                 cairo_arc(cr, 20 + k * 8, 16 + (k % 2) * 6, 12, 0, 2 * kPi);
                 SetC(cr, {76, 100, 54});
                 cairo_fill(cr);
             }
         }},
    };
    std::ostringstream src;
    src << "# gswar1: the duel arena, painted by `vtool warart --arena`.\n"
        << "map " << kArenaW << " " << kArenaH << "\nstorage lzw\nfill 120 100 80\n"
        << "background gswar1_background.png\n";
    for (const Piece& p : pieces) {
        ok = ok && WritePicture(dir + "/gswar1_" + p.name + ".png", p.w, p.h, p.frames, p.paint);
        src << "image " << p.name << " gswar1_" << p.name << ".png frames=" << p.frames
            << " hot=" << p.hotX << "," << p.hotY << " key=255,0,255\n";
    }
    // Far to near: the two armies drawn up on either side, their banners, willows at the edges,
    // a few stones in the foreground below the champions' path.
    struct Placed {
        const char* image;
        int x, y;
    };
    std::vector<Placed> placed;
    // The champions meet about x 400: the player's army stands west of it, the enemy's east.
    for (int k = 0; k < 2; ++k) placed.push_back({"rank_w", 90 + k * 160, 222 + (k % 2) * 8});
    for (int k = 0; k < 5; ++k) placed.push_back({"rank_e", 560 + k * 160, 222 + (k % 2) * 8});
    for (int k = 0; k < 3; ++k) placed.push_back({"banner_w", 40 + k * 130, 236 + (k % 2) * 4});
    for (int k = 0; k < 6; ++k) placed.push_back({"banner_e", 520 + k * 140, 236 + (k % 2) * 4});
    for (int k = 0; k < 3; ++k) placed.push_back({"tent", 30 + k * 150, 206});
    for (int k = 0; k < 5; ++k) placed.push_back({"tent", 600 + k * 150, 206});
    placed.push_back({"willow", 24, 214});
    placed.push_back({"willow", kArenaW - 30, 218});
    for (int k = 0; k < 7; ++k)
        placed.push_back({"stone", 70 + k * 180 + static_cast<int>(Lattice(k, 0, 9) * 60),
                          420 + static_cast<int>(Lattice(k, 1, 9) * 50)});
    std::sort(placed.begin(), placed.end(),
              [](const Placed& a, const Placed& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    for (const Placed& p : placed) {
        src << "anim " << p.image << " " << p.x << " " << p.y << " mode=5";
        if (std::strncmp(p.image, "banner", 6) == 0)
            src << " animated=1 ticks=5 frame=" << (p.x / 40) % 4;
        src << "\n";
    }
    const std::string text = src.str();
    ok = ok && WriteFile(dir + "/gswar1.txt", std::vector<uint8_t>(text.begin(), text.end()));
    return ok ? 0 : Fail("cannot write the arena's pictures in " + dir);
}

// --- looking at the pictures together

// A picture of a library as top-down pixels (the library holds loaded frames bottom-up).
GlbImage FromLibrary(graphics::ImageLibrary& library, const std::string& name, int frame) {
    GlbImage out;
    const int index = library.IndexOf(name);
    const graphics::ImageRecord* r = library.Record(index);
    if (!r || !library.LoadImage(index)) return out;
    out.name = name;
    out.width = r->width;
    out.height = r->height;
    out.hotX = r->hotX;
    out.hotY = r->hotY;
    out.colourKey = r->colourKey;
    const Pixel* px = library.FramePixels(index, std::clamp(frame, 0, r->Frames() - 1));
    for (int y = r->height - 1; y >= 0; --y)
        out.pixels.insert(out.pixels.end(), px + static_cast<size_t>(y) * r->width,
                          px + static_cast<size_t>(y + 1) * r->width);
    return out;
}

std::unique_ptr<graphics::ImageLibrary> OpenLibrary(const std::string& data, const char* name) {
    std::vector<uint8_t> bytes;
    ReadFile(data + "/Graphics/" + name, &bytes);
    return std::make_unique<graphics::ImageLibrary>(name, std::move(bytes));
}

void Caption(cairo_t* cr, const std::string& utf8, double size, double x, double baseline, Colour c,
             bool centred = false) {
    cairo_select_font_face(cr, "WenQuanYi Zen Hei", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    if (centred) x -= e.x_advance / 2;
    cairo_move_to(cr, x + 1, baseline + 1);
    SetC(cr, {0, 0, 0}, 0.8);
    cairo_show_text(cr, utf8.c_str());
    cairo_move_to(cr, x, baseline);
    SetC(cr, c);
    cairo_show_text(cr, utf8.c_str());
}

struct Side {
    std::vector<const General*> generals;
};

// The first generals of the first two kings of the world, for the pictures.
bool TwoSides(const std::string& data, WorldState* w, Side sides[2]) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadFile(data + "/User/gamedata.dat", &bytes)) return false;
    ByteReader r(bytes.data(), bytes.size());
    if (!ReadWorldFile(r, 0, w, &error)) return false;
    std::vector<int> kings;
    for (int i = 0; i < w->generals.count; ++i) {
        const General* g = w->generals.Get(i);
        if (g->kingId < 0) continue;
        auto at = std::find(kings.begin(), kings.end(), g->kingId);
        if (at == kings.end()) {
            if (kings.size() == 2) continue;
            kings.push_back(g->kingId);
            at = kings.end() - 1;
        }
        Side& s = sides[at - kings.begin()];
        if (s.generals.size() < 6) s.generals.push_back(g);
    }
    return kings.size() == 2;
}

std::string NameOf(const General& g) {
    return GbkToUtf8(std::string(g.name, strnlen(g.name, sizeof(g.name))));
}

int CouncilMockup(const std::string& data, const std::string& path) {
    auto sel = OpenLibrary(data, "sgWarSel.glb"), shared = OpenLibrary(data, "NNel2Public.GLB"),
         heads = OpenLibrary(data, "sgheader.glb");
    if (!sel->Ok() || !shared->Ok() || !heads->Ok())
        return Fail("the council's libraries are not in " + data);
    WorldState world;
    Side sides[2];
    if (!TwoSides(data, &world, sides)) return Fail("no two kings in the world data of " + data);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 480);
    cairo_t* cr = cairo_create(s);
    PutFighter(cr, FromLibrary(*sel, Utf8ToGbk("IDG_单挑"), 0), 0, 0, 0, 1);
    // The cells as the item list draws them: the portrait from the corner, the name in the
    // caption band at the bottom; the standard scroll buttons 2 pixels below each list.
    for (int side = 0; side < 2; ++side) {
        for (size_t k = 0; k < sides[side].generals.size() && k < kListRows; ++k) {
            const General& g = *sides[side].generals[k];
            const double x = kListX[side], y = kListY + k * kCell;
            const graphics::ImageRecord* head = heads->Record(g.portraitImage);
            cairo_save(cr);
            cairo_rectangle(cr, x, y, kCell, kCell);
            cairo_clip(cr);
            if (head) PutFighter(cr, FromLibrary(*heads, head->name, 0), 0, x + 2, y + 2, 0.47);
            cairo_rectangle(cr, x, y + kCell - 16, kCell, 16);
            SetC(cr, {20, 12, 8}, 0.7);
            cairo_fill(cr);
            cairo_restore(cr);
            Caption(cr, NameOf(g), 12, x + 32, y + kCell - 3, {250, 236, 200}, true);
            if (side == 0 && k == 1) {
                cairo_rectangle(cr, x + 1, y + 1, kCell - 2, kCell - 2);
                SetC(cr, kGoldLight);
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
            }
        }
        for (int b = 0; b < 2; ++b)
            PutFighter(cr, FromLibrary(*shared, b ? "IDG_BTNDOWN" : "IDG_BTNUP", 0), 0,
                       kListX[side] + b * 32, kListY + kCell * kListRows + 2, 1);
    }
    for (int side = 0; side < 2; ++side) {
        const General& g = *sides[side].generals[side == 0 ? 1 : 0];
        char line[120];
        std::snprintf(line, sizeof(line), "攻击 %d+%d  防御 %d+%d", g.attack, g.attackBonus,
                      g.defence, g.defenceBonus);
        Caption(cr, NameOf(g), 16, kPanelL[side] + 10, kPanelT + 24, {60, 20, 14});
        Caption(cr, line, 12, kPanelL[side] + 10, kPanelT + 44, {40, 28, 20});
        std::snprintf(line, sizeof(line), "体力 %d/%d  士气 %d", g.stamina, g.staminaMax, g.morale);
        Caption(cr, line, 12, kPanelL[side] + 10, kPanelT + 60, {40, 28, 20});
    }
    Caption(cr, "第1战  第1次单挑  我方出招", 12, kStatusX, kStatusY + 11, {250, 236, 200});
    for (int k = 0; k < 4; ++k)
        PutFighter(cr,
                   FromLibrary(*sel, Utf8ToGbk(kButtonNames[k]),
                               k == 1   ? 1
                               : k == 2 ? 3
                                        : 0),
                   0, kButtonX[k], kButtonY, 1);
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok ? 0 : Fail("cannot write " + path);
}

int DuelMockup(const std::string& data, const std::string& path) {
    auto gs = OpenLibrary(data, "sgGsWar.glb"), heads = OpenLibrary(data, "sgheader.glb");
    if (!gs->Ok() || !heads->Ok()) return Fail("the duel's libraries are not in " + data);
    WorldState world;
    Side sides[2];
    if (!TwoSides(data, &world, sides)) return Fail("no two kings in the world data of " + data);
    std::vector<uint8_t> bytes;
    if (!ReadFile(data + "/Graphics/gswar1.map", &bytes)) return Fail("no gswar1.map in " + data);
    MapView view;
    ByteReader in(bytes.data(), bytes.size());
    if (!view.LoadFrom(in)) return Fail("gswar1.map does not load");
    graphics::Canvas555 canvas;
    if (!canvas.Create(640, 480)) return Fail("no canvas");
    view.drawMesh = false;
    view.SetWindow(0, 0, 640, 480);
    view.JumpTo(100, 0);
    view.DrawBackground(canvas);
    // The two champions closing in: the player's at the blow of the chop, the enemy's at the
    // thrust's wind-up.
    const int x0 = 340, x1 = 530, y = 280;
    view.AddSprite(5, 0, 0, x0, y, gs.get(), gs->IndexOf("IDG_U1F1"), kBlowFrame);
    view.AddSprite(5, 0, 0, x1, y, gs.get(), gs->IndexOf("IDG_C2F2"), 3);
    view.DrawForeground(canvas);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 480);
    cairo_surface_flush(s);
    uint8_t* pixels = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int yy = 0; yy < 480; ++yy)
        for (int xx = 0; xx < 640; ++xx) {
            const Pixel p = canvas.GetPixel(xx, yy);
            reinterpret_cast<uint32_t*>(pixels + yy * stride)[xx] =
                ((p >> 10) & 31) << 19 | ((p >> 5) & 31) << 11 | (p & 31) << 3;
        }
    cairo_surface_mark_dirty(s);
    cairo_t* cr = cairo_create(s);
    const General* g[2] = {sides[0].generals[0], sides[1].generals[0]};
    const double life[2] = {0.8, 0.45};
    for (int side = 0; side < 2; ++side) {
        const graphics::ImageRecord* head = heads->Record(g[side]->portraitImage);
        const double px = side == 0 ? 20 : 556;
        cairo_rectangle(cr, px - 2, 18, 68, 68);
        SetC(cr, kLacquer);
        cairo_fill(cr);
        if (head) PutFighter(cr, FromLibrary(*heads, head->name, 0), 0, px, 20, 0.5);
        const double l = side == 0 ? 90 : 330, r = side == 0 ? 310 : 550;
        cairo_rectangle(cr, l, 26, r - l, 18);
        SetC(cr, {20, 12, 8});
        cairo_fill(cr);
        const double w = (r - l - 2) * life[side];
        cairo_pattern_t* bar = cairo_pattern_create_linear(0, 27, 0, 43);
        cairo_pattern_add_color_stop_rgb(bar, 0, 0.95, 0.5, 0.4);
        cairo_pattern_add_color_stop_rgb(bar, 0.5, 0.8, 0.12, 0.08);
        cairo_pattern_add_color_stop_rgb(bar, 1, 0.45, 0.05, 0.04);
        cairo_set_source(cr, bar);
        cairo_rectangle(cr, side == 0 ? l + 1 : r - 1 - w, 27, w, 16);
        cairo_fill(cr);
        cairo_pattern_destroy(bar);
        const int fx = (side == 0 ? x0 : x1) - 100;
        Caption(cr, NameOf(*g[side]), 14, side == 0 ? fx - 60 : fx + 30, y + 5 + 14,
                {255, 240, 200});
    }
    // A speech box centred on (320, 340), as the duel shows a taunt.
    const std::string says = NameOf(*g[1]) + "：" + "来将通名！我刀下不斩无名之鬼。";
    cairo_rectangle(cr, 110, 310, 420, 60);
    SetC(cr, kParchment, 0.95);
    cairo_fill_preserve(cr);
    SetC(cr, kLacquer);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    const graphics::ImageRecord* head = heads->Record(g[1]->portraitImage);
    if (head)
        PutFighter(cr, FromLibrary(*heads, head->name, 0), 0, 120 + head->hotX / 3.0,
                   314 + head->hotY / 3.0, 1 / 3.0);
    cairo_select_font_face(cr, "WenQuanYi Zen Hei", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 14);
    cairo_move_to(cr, 172, 346);
    SetC(cr, {28, 20, 16});
    cairo_show_text(cr, says.c_str());
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok ? 0 : Fail("cannot write " + path);
}

// The council's buttons in their four looks and the two end-of-war pictures in a message box,
// with the texts the box shows under them.
int BoxesMockup(const std::string& data, const std::string& path) {
    auto sel = OpenLibrary(data, "sgWarSel.glb");
    if (!sel->Ok()) return Fail("no sgWarSel.glb in " + data);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 300);
    cairo_t* cr = cairo_create(s);
    WoodBoard(cr, 640, 300);
    const char* looks[4] = {"平时", "指向", "按下", "不可用"};
    for (int k = 0; k < 4; ++k) {
        Caption(cr, looks[k], 12, 20 + k * 100, 22, {250, 236, 200});
        for (int b = 0; b < 4; ++b)
            PutFighter(cr, FromLibrary(*sel, Utf8ToGbk(kButtonNames[b]), k), 0, 20 + k * 100,
                       30 + b * 36, 1);
    }
    const char* texts[2] = {"敌军溃散，我军大获全胜！", "我军败走，只得弃城而逃……"};
    const char* names[2] = {"IDG_胜利", "IDG_逃跑"};
    for (int k = 0; k < 2; ++k) {
        const double bx = 420, by = 10 + k * 145;
        cairo_rectangle(cr, bx - 8, by, 216, 140);
        SetC(cr, kParchment);
        cairo_fill_preserve(cr);
        SetC(cr, kLacquer);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        PutFighter(cr, FromLibrary(*sel, Utf8ToGbk(names[k]), 0), 0, bx, by + 4, 1);
        cairo_select_font_face(cr, "WenQuanYi Zen Hei", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 12);
        cairo_move_to(cr, bx + 14, by + 136);
        SetC(cr, {28, 20, 16});
        cairo_show_text(cr, texts[k]);
    }
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok ? 0 : Fail("cannot write " + path);
}

// Every fighter picture: attacks at the wind-up and the blow, the gallop, the death.
int FighterSheet(const std::string& path) {
    const std::vector<GlbImage> fighters = FighterImages();
    const std::pair<const char*, int> shots[] = {{"F2", 0}, {"F1", 3}, {"F1", 5},  {"F2", 4},
                                                 {"F2", 5}, {"F3", 3}, {"F3", 5},  {"R", 0},
                                                 {"R", 4},  {"R", 8},  {"DEL", 3}, {"DEL", 11}};
    const int cellW = 200, cellH = 190, columns = 12;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cellW * columns, cellH * 4);
    cairo_t* cr = cairo_create(s);
    SetC(cr, {150, 130, 96});
    cairo_paint(cr);
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < columns; ++c) {
            const std::string name = std::string("IDG_") + kLooks[row].name + shots[c].first;
            const GlbImage* img = Named(fighters, name);
            if (!img) return Fail("the sheet names a missing picture " + name);
            PutFighter(cr, *img, shots[c].second, c * cellW + cellW / 2.0, row * cellH + 176, 1);
            Caption(cr, name.substr(4) + " " + std::to_string(shots[c].second), 11, c * cellW + 4,
                    row * cellH + 14, {255, 255, 255});
        }
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok ? 0 : Fail("cannot write " + path);
}

int RunWarArt(const Args& given) {
    Args args = given;
    if (!TakeEnglishOption(&args)) return 1;
    if (args.size() == 2 && args[0] == "--arena") return PaintArena(args[1]);
    if (args.size() == 2 && args[0] == "--sheet") return FighterSheet(args[1]);
    if (args.size() == 3 && args[0] == "--council") return CouncilMockup(args[1], args[2]);
    if (args.size() == 3 && args[0] == "--duel") return DuelMockup(args[1], args[2]);
    if (args.size() == 3 && args[0] == "--boxes") return BoxesMockup(args[1], args[2]);
    std::vector<GlbImage> images;
    if (args.size() == 2 && args[0] == "sgWarSel") {
        images = CouncilImages();
    } else if (args.size() == 2 && args[0] == "sgGsWar") {
        images = FighterImages();
    } else {
        return Fail(
            "usage: vtool warart sgWarSel|sgGsWar OUT.glb | --arena OUT_DIR | --sheet OUT.png | "
            "--council|--duel|--boxes DATA OUT.png");
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!graphics::WriteGlb(images, &bytes, &error)) return Fail(error);
    if (!CheckPictureWords()) return 1;
    if (!WriteFile(args.back(), bytes)) return Fail("cannot write " + args.back());
    std::cout << args[0] << ": " << images.size() << " pictures\n";
    return 0;
}

VTOOL_COMMAND(
    warart, "warart",
    "sgWarSel|sgGsWar OUT.glb [--english WORDS.txt] | --arena OUT_DIR | --sheet OUT.png | "
    "--council|--duel|--boxes DATA OUT.png",
    "draws the war council's and the duel's pictures, the duel's arena, or looks at them",
    RunWarArt);

}  // namespace
}  // namespace velmora::vtool
