/*
 * Fills and draws the strategic screen's panels. These are the info bars of a town, corps or King,
 * the King header, the soldier bar, the town sheet, a general's line and card, the mini-map dots,
 * report notices and a corps' marked way. Most panels come in two steps: a function gathers the
 * record's figures into a plain value (BarContent, a fixed array or a field list), then a Draw
 * function lays that value over a background picture from the craf library, with portraits from
 * the header library. Each Draw call looks its libraries up again and skips pictures that are not
 * open, while the text is still written. CorpsWayMarks samples the path the path finder has cached
 * for the corps, and DrawCorpsWay draws those marks.
 */
#include "panels/world_panels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "data/english_format.h"
#include "data/language.h"
#include "graphics/image_library.h"
#include "gui/effects.h"
#include "panels/map_sprites.h"
#include "panels/world_views.h"
#include "platform/gbk.h"
#include "simulation/rules_util.h"
#include "text/rich_text.h"

namespace velmora::panels {

using graphics::ImageLibrary;
using graphics::Pixel;
using namespace rules;

namespace {

ImageLibrary* Craf() {
    return graphics::FindLibrary(World::kCrafLibrary);
}

int Portrait(const General* g) {
    return g ? g->portraitImage : -1;
}

void DrawPortrait(Canvas& canvas, int x, int y, int portrait) {
    ImageLibrary* header = graphics::FindLibrary(World::kHeaderLibrary);
    // A general without a portrait (-1) or a closed header library draws nothing, and the bar's
    // text still follows.
    if (header && portrait >= 0) header->DrawScaled(canvas, x, y, portrait, 0, kPortraitStep);
}

void Number(Canvas& canvas, int font, int x, int y, int value, Pixel colour) {
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%d", value);
    text::DrawText(canvas, font, x, y, buffer, colour);
}

Pixel Ink(Canvas& canvas) {
    return canvas.MakeColour(24, 16, 8);
}

}  // namespace

BarContent TownBar(const World& world, const Town& t) {
    BarContent b;
    const General* governor = world.FindGeneral(t.governorId);
    // For the player's own town the bar shows the governor's portrait; for any other town it shows
    // the owning King's, taken as the general whose id is the King's id.
    const bool players = t.kingId != 0 && t.kingId == world.PlayerKingId();
    b.portrait = Portrait(players ? governor : world.FindGeneral(t.kingId));
    b.name = Name(t);
    // The first row is text, the governor's name or "--"; DrawBar prints a row as text whenever
    // its text is non-empty, and otherwise prints its number.
    b.rows[0].text = governor ? Name(*governor) : "--";
    b.rows[1].value = t.generalCount;
    b.rows[2].value = t.money;
    b.rows[3].value = t.population;
    b.rows[4].value = t.soldierTotal;
    return b;
}

BarContent CorpsBar(const World& world, const Corps& c) {
    BarContent b;
    const General* leader = world.FindGeneral(c.id);
    b.portrait = Portrait(leader);
    b.name = leader ? Name(*leader) : "";
    b.rows[0].value = c.generalCount;
    b.rows[1].value = c.soldierTotal;
    b.rows[2].value = c.money;
    b.rows[3].value = c.food;
    b.rows[4].value = c.prisonerCount;
    return b;
}

BarContent KingBar(const World& world, const King& k) {
    BarContent b;
    b.portrait = Portrait(world.FindGeneral(k.id));
    b.name = Name(k);
    b.rows[0].value = k.townCount;
    b.rows[1].value = k.generalCount;
    b.rows[2].value = k.moneyTotal;
    b.rows[3].value = k.populationTotal;
    b.rows[4].value = k.soldierTotal;
    return b;
}

void DrawBar(Canvas& canvas, int font, int x, int y, const char* image, const BarContent& content) {
    if (ImageLibrary* craf = Craf()) craf->DrawKeyedByName(canvas, x, y, image, 0);
    DrawPortrait(canvas, x + kBarPortraitX, y + kBarPortraitY, content.portrait);
    const Pixel ink = Ink(canvas);
    // An English name wider than the bar keeps the initial of the given name.
    auto fitted = [font](const std::string& text, int room) {
        int w = 0, h = 0;
        text::MeasureText(font, &w, &h, text.c_str());
        return English() && w > room ? ShortName(text) : text;
    };
    text::DrawText(canvas, font, x + kBarNameX, y + kBarNameY,
                   fitted(content.name, kBarWidth - kBarNameX - 2).c_str(), ink);
    for (size_t i = 0; i < kBarRowY.size(); ++i) {
        const BarRow& row = content.rows[i];
        if (!row.text.empty()) {
            text::DrawText(canvas, font, x + kBarValueX, y + kBarRowY[i],
                           fitted(row.text, kBarWidth - kBarValueX - 2).c_str(), ink);
        } else {
            Number(canvas, font, x + kBarValueX, y + kBarRowY[i], row.value, ink);
        }
    }
}

void DrawTownBar(Canvas& canvas, int font, int x, int y, const World& world, const Town& town) {
    DrawBar(canvas, font, x, y, "IDG_BARTOWNINFO", TownBar(world, town));
}
void DrawCorpsBar(Canvas& canvas, int font, int x, int y, const World& world, const Corps& corps) {
    DrawBar(canvas, font, x, y, "IDG_BARCROPSINFO", CorpsBar(world, corps));
}
void DrawKingBar(Canvas& canvas, int font, int x, int y, const World& world, const King& king) {
    DrawBar(canvas, font, x, y, "IDG_BARKINGINFO", KingBar(world, king));
}

std::array<int, 8> KingHeaderValues(const World& world, const King& k) {
    const General* ruler = world.FindGeneral(k.id);
    return {ruler ? ruler->age : 0,
            k.townCount,
            k.generalCount,
            k.soldierTotal,
            k.populationTotal,
            k.moneyTotal,
            ruler ? ruler->brains : 0,
            ruler ? ruler->level : 0};
}

void DrawKingHeader(Canvas& canvas, int font, int x, int y, const World& world, const King& k) {
    if (ImageLibrary* craf = Craf()) craf->DrawKeyedByName(canvas, x, y, "IDG_BARKING", 0);
    const std::string name = Name(k);
    int w = 0, h = 0;
    text::MeasureText(font, &w, &h, name.c_str());
    // The name is centred in the header. A black copy one pixel down and right is drawn first as
    // its shadow.
    const int nameX = x + (kKingHeaderWidth - w) / 2;
    text::DrawText(canvas, font, nameX + 1, y + kKingHeaderNameY + 1, name.c_str(),
                   canvas.MakeColour(0, 0, 0));
    text::DrawText(canvas, font, nameX, y + kKingHeaderNameY, name.c_str(),
                   canvas.MakeColour(255, 240, 200));
    const std::array<int, 8> values = KingHeaderValues(world, k);
    const Pixel ink = Ink(canvas);
    // The eight values fill two columns of four rows: index i goes to column i / 4 and row i % 4.
    // For example, money (index 5) lands in column 1, row 1.
    for (size_t i = 0; i < values.size(); ++i)
        Number(canvas, font, x + kKingHeaderValueX[i / 4], y + kKingHeaderRowY[i % 4], values[i],
               ink);
}

void DrawSoldierBar(Canvas& canvas, int font, int x, int y, const World&, const SoldierKind& kind,
                    const Town& town) {
    if (ImageLibrary* craf = Craf()) craf->DrawKeyedByName(canvas, x, y, "IDG_BARSOLDIER", 0);
    ImageLibrary* header = graphics::FindLibrary(World::kHeaderLibrary);
    if (header && kind.image >= 0) header->DrawKeyed(canvas, x + 8, y + 8, kind.image, 0);
    const Pixel ink = Ink(canvas);
    text::DrawText(canvas, font, x + kSoldierBarNameX, y + 10,
                   DisplayName(Field(kind.name)).c_str(), ink);
    text::DrawText(canvas, font, x + kSoldierBarNameX, y + 28, Name(town).c_str(), ink);
    // The left column shows the town's four figures. Beside each one, the soldier kind's values
    // 1..4 are shown, and its values 5..7 fill the bottom row.
    const int left[4] = {town.soldierTotal, town.reserveTotal, town.food, town.money};
    for (int i = 0; i < 4; ++i) {
        Number(canvas, font, x + kSoldierBarValueX[0], y + kSoldierBarRowY[i], left[i], ink);
        Number(canvas, font, x + kSoldierBarValueX[1], y + kSoldierBarRowY[i], kind.values[1 + i],
               ink);
    }
    for (int i = 0; i < 3; ++i)
        Number(canvas, font, x + kSoldierBarBottomValueX[i], y + kSoldierBarBottomY,
               kind.values[5 + i], ink);
}

std::array<int, 12> TownSheetValues(const World&, const Town& t) {
    return {t.governorId, t.generalCount, t.soldierTotal, t.reserveTotal,
            t.population, t.money,        t.food,         t.prisonerCount,
            t.defence,    t.development,  t.water,        t.freeCount};
}

void DrawTownSheet(Canvas& canvas, int font, int x, int y, const World& world, const Town& t) {
    const Pixel ink = Ink(canvas);
    text::DrawText(canvas, font, x + kSheetColumnX[0], y + kSheetNameY, Name(t).c_str(), ink);
    const std::array<int, 12> values = TownSheetValues(world, t);
    // Twelve cells in three columns of four rows, placed as in the King header. Cell 0 holds the
    // governor id, and it is replaced by his name.
    for (size_t i = 0; i < values.size(); ++i) {
        const int cx = x + kSheetColumnX[i / 4] + 24, cy = y + kSheetRowY[i % 4];
        if (i == 0) {
            const General* governor = world.FindGeneral(t.governorId);
            std::string name = governor ? Name(*governor) : "--";
            // An English name wider than its column keeps the initial of the given name.
            int w = 0, h = 0;
            text::MeasureText(font, &w, &h, name.c_str());
            // The room is the column gap less 26, as the value starts 24 pixels into its column.
            if (English() && w > kSheetColumnX[1] - kSheetColumnX[0] - 26) name = ShortName(name);
            text::DrawText(canvas, font, cx, cy, name.c_str(), ink);
        } else {
            Number(canvas, font, cx, cy, values[i], ink);
        }
    }
}

std::array<int, 6> GeneralLineValues(const General& g) {
    // Brains are shown with their bonus added, while the other five figures are raw.
    return {g.experience,  g.brains + g.brainsBonus, g.stamina, g.training, g.loyalty,
            g.soldierTotal};
}

void DrawGeneralLine(Canvas& canvas, int font, int x, int y, const General& g) {
    const std::array<int, 6> values = GeneralLineValues(g);
    const Pixel ink = Ink(canvas);
    for (size_t i = 0; i < values.size(); ++i)
        Number(canvas, font, x + kGeneralLineX[i], y + kGeneralLineValueY, values[i], ink);
}

std::vector<CardField> GeneralCardFields(const World& world, const General& g) {
    auto num = [](int v) { return std::to_string(v); };
    auto pair = [](int a, int b, char sep) { return std::to_string(a) + sep + std::to_string(b); };
    std::vector<CardField> fields = {
        {"年龄", num(g.age)},
        {"士气", num(g.morale)},
        {"级别", num(g.level)},
        {"经验", num(g.experience)},
        {"攻击", pair(g.attack, g.attackBonus, '+')},
        {"防御", pair(g.defence, g.defenceBonus, '+')},
        {"体力", pair(g.stamina, g.staminaMax, '/')},
        {"气值", pair(g.mp, g.mpMax, '/')},
        {"智力", pair(g.brains, g.brainsBonus, '+')},
        {"忠诚度", num(g.loyalty)},
        {"训练度", num(g.training)},
    };
    // One soldier field per soldier kind the world defines, each shown as count/limit under the
    // same label. The card therefore grows with the number of kinds.
    for (int k = 0; k < kMaxSoldierKinds; ++k)
        if (world.GetSoldierKind(k))
            fields.push_back({"兵", pair(g.soldiers[k].count, g.soldiers[k].limit, '/')});
    return fields;
}

void DrawGeneralCard(Canvas& canvas, int font, int x, int y, const World& world, const General& g) {
    ImageLibrary* icons = graphics::FindLibrary(World::kIconLibrary);
    const std::vector<CardField> fields = GeneralCardFields(world, g);
    const Pixel ink = Ink(canvas);
    for (size_t i = 0; i < fields.size(); ++i) {
        // Fields flow left to right in rows of kCardColumns. Each field is drawn as a background
        // box, a label picture named "IDG_" plus the GBK label, and the value 22 pixels in.
        const int fx = x + static_cast<int>(i % kCardColumns) * (kCardFieldWidth + 4);
        const int fy = y + static_cast<int>(i / kCardColumns) * kCardRowStep;
        if (icons) {
            icons->DrawByName(canvas, fx, fy, "IDG_TXTBK", 0);
            icons->DrawByName(canvas, fx + 1, fy + 1,
                              std::string(Gbk("IDG_")) + Gbk(fields[i].label), 0);
        }
        text::DrawText(canvas, font, fx + 22, fy + 2, fields[i].value.c_str(), ink);
    }
}

bool TownDotShown(bool playerTown, bool selectionActive, int blinkPhase) {
    // Other Kings' towns are always shown. The player's towns blink and show only on even phases
    // unless a selection is active; phase 3 with no selection hides them.
    return !playerTown || selectionActive || blinkPhase % 2 == 0;
}

void DrawMiniMapDots(Canvas& canvas, const World& world, int scaleX, int scaleY,
                     bool selectionActive, int blinkPhase) {
    // A zero or negative scale would break the divisions below, so nothing is drawn.
    if (scaleX <= 0 || scaleY <= 0) return;
    for (int i = 0; i < kMaxTowns; ++i) {
        const Town* t = world.GetTown(i);
        if (!t) continue;
        const King* owner = world.FindKing(t->kingId);
        const bool players = owner && owner->id == world.PlayerKingId();
        if (!TownDotShown(players, selectionActive, blinkPhase)) continue;
        // An unowned town takes flag colour 0, the grey one.
        const FlagRgb c = FlagColour(owner ? owner->flagColour : 0);
        const int x = t->x / scaleX, y = t->y / scaleY;
        // Each town dot is a kTownDotWidth by kTownDotHeight rectangle centred on the scaled
        // position, while a corps below is a 2×2 dot at its corner.
        canvas.FillRect(x - kTownDotWidth / 2, y - kTownDotHeight / 2,
                        x - kTownDotWidth / 2 + kTownDotWidth - 1,
                        y - kTownDotHeight / 2 + kTownDotHeight - 1,
                        canvas.MakeColour(c.r, c.g, c.b));
    }
    for (int i = 0; i < kMaxCorps; ++i) {
        const Corps* c = world.GetCorps(i);
        if (!c) continue;
        const King* k = world.FindKing(c->kingId);
        // A corps takes its King's colour, or its own flagColour when the King is not found.
        const FlagRgb rgb = FlagColour(k ? k->flagColour : c->flagColour);
        const int x = c->x / scaleX, y = c->y / scaleY;
        canvas.FillRect(x, y, x + 1, y + 1, canvas.MakeColour(rgb.r, rgb.g, rgb.b));
    }
}

int ShowReports(World& world, WorldViews& views) {
    int made = 0;
    // Each report is offered as a notice and only accepted ones are counted, but all reports are
    // cleared afterwards, including any that AddNotice refused.
    for (const std::string& line : world.Reports())
        if (gui::AddNotice(&views.ReportList(), line)) ++made;
    world.ClearReports();
    return made;
}

bool ShowTakenMessage(WorldViews& views, const WorldMessage& message) {
    // Only report-refresh messages with text become notices; any other message is left to the
    // caller, which sees false.
    if (message.kind != kMsgReportRefresh || message.text.empty()) return false;
    return gui::AddNotice(&views.ReportList(), message.text) != nullptr;
}

// ---------------------------------------------------------------- a corps' way

std::vector<PathPoint> CorpsWayMarks(World& world, const Corps& corps, int spacing) {
    std::vector<PathPoint> marks;
    // There is nothing to mark for a bad spacing, for a corps that is not moving, or for one
    // already at its goal.
    if (spacing <= 0 || corps.habitus != kHabitusMoving ||
        (corps.goalX == corps.x && corps.goalY == corps.y))
        return marks;
    // The path the corps walks, measured as it measures it: whole pixels a segment, travelled
    // from its first point. Without one yet, the straight line from where it stands.
    std::vector<PathPoint> path;
    int64_t done = 0;
    const Howgo* finder = world.PathFinder();
    const std::vector<PathPoint>* cached = finder ? finder->CachedPath(corps.id) : nullptr;
    if (cached && cached->size() >= 2) {
        path = *cached;
        // On a cached path, marking starts one spacing past the distance the corps has already
        // travelled. A negative travelled value counts as 0.
        done = std::max(corps.travelled, 0);
    } else {
        path = {{corps.x, corps.y}, {corps.goalX, corps.goalY}};
    }
    constexpr size_t kMostMarks = 2000;
    int64_t next = done + spacing;
    int64_t walked = 0;
    for (size_t i = 0; i + 1 < path.size() && marks.size() < kMostMarks; ++i) {
        const PathPoint& a = path[i];
        const PathPoint& b = path[i + 1];
        const int64_t dx = b.x - a.x, dy = b.y - a.y;
        // Segment lengths are truncated to whole pixels, as the corps measures them. The 64-bit
        // products keep dx * dx from overflowing on long segments. Zero-length segments are
        // skipped.
        const auto d = static_cast<int64_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
        if (d <= 0) continue;
        // Example: from (0,0) to (30,40), d = 50, with spacing 12 and done 0. Marks fall at 12,
        // 24, 36 and 48 along the segment, so the first is (12*30/50, 12*40/50) = (7, 9). The next
        // mark, at 60, carries into the following segment.
        for (; next < walked + d && marks.size() < kMostMarks; next += spacing) {
            const int64_t t = next - walked;
            marks.push_back(
                {static_cast<int>(a.x + t * dx / d), static_cast<int>(a.y + t * dy / d)});
        }
        walked += d;
    }
    // The last point is marked unless the corps has already walked the whole cached path. A
    // straight line always gets it.
    if (done < walked || !cached) marks.push_back(path.back());
    return marks;
}

void DrawCorpsWay(Canvas& canvas, World& world, const Corps& corps, int scrollX, int scrollY) {
    // Marks every 12 pixels. Each one is drawn as a 4-pixel dark square with a 2-pixel bright
    // centre, shifted by the scroll so it lands where the map shows the point.
    const std::vector<PathPoint> marks = CorpsWayMarks(world, corps, 12);
    if (marks.empty()) return;
    const graphics::Pixel dark = canvas.MakeColour(40, 30, 20);
    const graphics::Pixel bright = canvas.MakeColour(255, 232, 120);
    for (const PathPoint& p : marks) {
        const int x = p.x - scrollX, y = p.y - scrollY;
        canvas.FillRect(x - 2, y - 2, x + 1, y + 1, dark);
        canvas.FillRect(x - 1, y - 1, x, y, bright);
    }
    // The goal: a bright ring inside a dark one.
    const int gx = corps.goalX - scrollX, gy = corps.goalY - scrollY;
    canvas.pen = dark;
    canvas.Circle(gx, gy, 9);
    canvas.Circle(gx, gy, 7);
    canvas.pen = bright;
    canvas.Circle(gx, gy, 8);
}

void DrawOrderMark(Canvas& canvas, int x, int y, int age) {
    if (age < 0 || age >= kOrderMarkFrames) return;
    // The ring shrinks as it ages. Age 0 gives radius 6 + kOrderMarkFrames, and the last age gives
    // 7; ages outside that range draw nothing.
    const int radius = 6 + (kOrderMarkFrames - age);
    canvas.pen = canvas.MakeColour(40, 30, 20);
    canvas.Circle(x, y, radius + 1);
    canvas.pen = canvas.MakeColour(255, 255, 255);
    canvas.Circle(x, y, radius);
}

}  // namespace velmora::panels
