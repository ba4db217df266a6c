// The small status panels of the strategic screens (a town's, a corps', a King's key numbers, the
// soldier bar, the town sheet, the general line and card), the mini-map dots of towns and corps,
// and the report list that turns the World's report lines into falling notices.
//
// The bars are pictures of "sgcraf.glb" with their labels painted in; the panels write only the
// values, at the positions below (the painter of the pictures uses the same numbers). Portraits
// come from "sgheader.glb", card labels from "sgicon.glb". A library that is not open leaves its
// pictures out.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "graphics/canvas.h"
#include "world/howgo.h"
#include "world/world.h"

namespace velmora {
class WorldViews;
}

namespace velmora::panels {

using graphics::Canvas;

// --- the realm map of the ruler choice: the whole strategic map (its size in pixels) shrunk to
// the picture IDG_MAPM, with the towns as dots at the same scale
inline constexpr int kRealmMapWidth = 2160;
inline constexpr int kRealmMapHeight = 1250;
inline constexpr int kRealmPictureWidth = 370;
inline constexpr int kRealmPictureHeight = 213;

// --- the 72 x 125 bars: portrait on top, a name, five rows
inline constexpr int kBarWidth = 72;
inline constexpr int kBarHeight = 125;
inline constexpr int kBarNameX = 6;
inline constexpr int kBarNameY = 37;
inline constexpr int kBarValueX = 18;
inline constexpr std::array<int, 5> kBarRowY = {52, 67, 82, 97, 112};
inline constexpr int kBarPortraitX = 20;  // a quarter-size portrait, 32 x 32
inline constexpr int kBarPortraitY = 3;
inline constexpr int kPortraitStep = 4;

// The five values of a bar; a row may hold a text instead of a number.
struct BarRow {
    int value = 0;
    std::string text;  // GBK; drawn instead of the value when not empty
};
struct BarContent {
    int portrait = -1;  // image index in "sgheader.glb", -1 for none
    std::string name;   // GBK
    std::array<BarRow, 5> rows;
};

// Town bar: the portrait of the governor for a town of the player, of the owner's ruler for
// another; town name; governor or "--", generals, money, population, soldiers.
BarContent TownBar(const World& world, const Town& town);
// Corps bar: leader's portrait and name; generals, soldiers, money, food, prisoners.
BarContent CorpsBar(const World& world, const Corps& corps);
// King bar: ruler's portrait and name; towns, generals, money, population, soldiers.
BarContent KingBar(const World& world, const King& king);
// Draws a bar picture ("IDG_BARTOWNINFO", "IDG_BARCROPSINFO", "IDG_BARKINGINFO") at (x, y) and
// the content over it.
void DrawBar(Canvas& canvas, int font, int x, int y, const char* image, const BarContent& content);
void DrawTownBar(Canvas& canvas, int font, int x, int y, const World& world, const Town& town);
void DrawCorpsBar(Canvas& canvas, int font, int x, int y, const World& world, const Corps& corps);
void DrawKingBar(Canvas& canvas, int font, int x, int y, const World& world, const King& king);

// --- the King header ("IDG_BARKING", 228 x 128): the name centred with a shadow, then two
// columns of four values: age, towns, generals, soldiers | population, money, brains, level.
inline constexpr int kKingHeaderWidth = 228;
inline constexpr int kKingHeaderHeight = 128;
inline constexpr int kKingHeaderNameY = 10;
inline constexpr std::array<int, 2> kKingHeaderLabelX = {10, 118};
inline constexpr std::array<int, 2> kKingHeaderValueX = {56, 164};
inline constexpr std::array<int, 4> kKingHeaderRowY = {40, 60, 80, 100};
std::array<int, 8> KingHeaderValues(const World& world, const King& king);
void DrawKingHeader(Canvas& canvas, int font, int x, int y, const World& world, const King& king);

// --- the soldier bar ("IDG_BARSOLDIER", 240 x 132): the kind's picture, its name, the town's
// name; left column the town's soldiers, reserve, food and money; right column the kind's hit
// points, attack, defence and speed; along the bottom its sight, range and price.
inline constexpr int kSoldierBarWidth = 240;
inline constexpr int kSoldierBarHeight = 132;
inline constexpr int kSoldierBarNameX = 64;
inline constexpr std::array<int, 2> kSoldierBarLabelX = {8, 124};
inline constexpr std::array<int, 2> kSoldierBarValueX = {52, 168};
inline constexpr std::array<int, 4> kSoldierBarRowY = {50, 66, 82, 98};
inline constexpr int kSoldierBarBottomY = 114;
inline constexpr std::array<int, 3> kSoldierBarBottomLabelX = {8, 88, 164};
inline constexpr std::array<int, 3> kSoldierBarBottomValueX = {40, 120, 196};
void DrawSoldierBar(Canvas& canvas, int font, int x, int y, const World& world,
                    const SoldierKind& kind, const Town& town);

// --- the town sheet and the general line, written over "IDG_BARTOWN" (their labels are painted
// there): three columns of four rows, and one row of six values.
inline constexpr std::array<int, 3> kSheetColumnX = {22, 100, 178};
inline constexpr std::array<int, 4> kSheetRowY = {19, 36, 53, 70};
inline constexpr int kSheetNameY = 2;
// Where the town bar (IDG_BARTOWN) holds the general line with its labels.
inline constexpr int kTownBarLineX = 12;
inline constexpr int kTownBarLineY = 90;
inline constexpr std::array<int, 6> kGeneralLineX = {18, 56, 94, 132, 170, 208};
inline constexpr int kGeneralLineLabelY = 3;
inline constexpr int kGeneralLineValueY = 20;
// Governor, generals, soldiers, reserve | population, money, food, prisoners | defence,
// development, water, free men; column by column.
std::array<int, 12> TownSheetValues(const World& world, const Town& town);
void DrawTownSheet(Canvas& canvas, int font, int x, int y, const World& world, const Town& town);
// Experience, brains, stamina, training, loyalty, soldiers.
std::array<int, 6> GeneralLineValues(const General& general);
void DrawGeneralLine(Canvas& canvas, int font, int x, int y, const General& general);

// --- the general card: rows of "IDG_TXTBK" fields, each with its label picture of "sgicon.glb"
inline constexpr int kCardFieldWidth = 100;
inline constexpr int kCardFieldHeight = 18;
inline constexpr int kCardRowStep = 20;
inline constexpr int kCardColumns = 2;
struct CardField {
    const char* label;  // UTF-8 name of the label picture after "IDG_"
    std::string value;  // the value as written
};
std::vector<CardField> GeneralCardFields(const World& world, const General& general);
void DrawGeneralCard(Canvas& canvas, int font, int x, int y, const World& world,
                     const General& general);

// --- mini-map dots
inline constexpr int kTownDotWidth = 4;
inline constexpr int kTownDotHeight = 3;
// The player's towns blink (are left out every other phase) while nothing is selected.
bool TownDotShown(bool playerTown, bool selectionActive, int blinkPhase);

// --- the way of a marching corps on the strategic map: points every `spacing` pixels from where
// it stands along the rest of its path (the path finder's, else the straight line) to the way's
// end, which comes last. Empty when the corps is not on the march.
std::vector<PathPoint> CorpsWayMarks(World& world, const Corps& corps, int spacing);
// Draws them as small bright marks ringed in dark, and a ring at the corps' goal, for a view whose
// top-left map point is (scrollX, scrollY).
void DrawCorpsWay(Canvas& canvas, World& world, const Corps& corps, int scrollX, int scrollY);
// The ring that confirms an order at its goal: it shrinks over `age` 0..kOrderMarkFrames.
inline constexpr int kOrderMarkFrames = 24;
void DrawOrderMark(Canvas& canvas, int x, int y, int age);
// Towns as small rectangles at (x / scaleX, y / scaleY), corps as 2 x 2 dots, in their Kings'
// colours (grey for towns without owner), relative to the canvas origin.
void DrawMiniMapDots(Canvas& canvas, const World& world, int scaleX, int scaleY,
                     bool selectionActive, int blinkPhase);

// --- the report list
// Every report line the World has collected becomes a notice of the views' report list
// (views.ReportList(), each announced by "MsgDown.wav"); the lines are then forgotten.
// Returns the number of notices made.
int ShowReports(World& world, WorldViews& views);
// A message taken from the World's queue: one of kind 1 with a text becomes a notice too.
bool ShowTakenMessage(WorldViews& views, const WorldMessage& message);

}  // namespace velmora::panels
