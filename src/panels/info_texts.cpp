/*
 * Builds the text of the information boxes for towns, generals and Kings, and draws such a box.
 * Each of these functions returns an InfoText whose title takes the owning King's flag colour and
 * whose lines are joined from interface texts by the small formatting helpers. InfoWindowHeight
 * sizes the box from its line count, and DrawInfoWindow paints the frame, title and lines.
 * TreasureEffectText and BusyText give single lines for other screens.
 */
#include "panels/info_texts.h"

#include <cstdarg>
#include <cstdio>

#include "data/english_format.h"
#include "data/language.h"
#include "data/language_texts.h"
#include "platform/gbk.h"
#include "simulation/rules_util.h"
#include "text/rich_text.h"
#include "world/tuning.h"

namespace velmora {

using namespace rules;

namespace {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats into a fixed 512-byte buffer; longer text is cut there and still terminated.
std::string Format(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return buffer;
}

// "label  value"
std::string Line(const char* key, int value) {
    return Format("%s  %d", Text(key).c_str(), value);
}
std::string Line(const char* key, const std::string& value) {
    return Format("%s  %s", Text(key).c_str(), value.c_str());
}
// "label  a／b"
std::string Pair(const std::string& label, int a, int b) {
    // The pattern comes from ScreenText with this key and default; whatever it returns must take
    // one string and two ints, matching the arguments.
    return Format(ScreenText("INFO_PAIR", "%s  %d／%d"), label.c_str(), a, b);
}
// "label  value＋bonus"
std::string WithBonus(const char* key, int value, int bonus) {
    return Format(ScreenText("INFO_BONUS", "%s  %d＋%d"), Text(key).c_str(), value, bonus);
}

// The add label goes straight before what, with no space between them, and then the number follows
// after a space.
std::string Add(const std::string& what, int value) {
    return Format("%s%s %d", Text("IDS_STR_ADD").c_str(), what.c_str(), value);
}

// The order matters: the soldier-limit treasure types index this table by their offset from the
// first type of their range.
const char* const kKindKeys[5] = {"IDS_STR_SWORD", "IDS_STR_SPEAR", "IDS_STR_BOW", "IDS_STR_STONE",
                                  "IDS_STR_ARROW"};

std::string KingName(const World& world, int kingId) {
    const King* k = world.FindKing(kingId);
    // A missing King or town reads as the null text.
    return k ? Name(*k) : Text("IDS_STR_NULL");
}
std::string TownName(const World& world, int townId) {
    const Town* t = world.FindTown(townId);
    return t ? Name(*t) : Text("IDS_STR_NULL");
}

// The label of a general's work; a prisoner whom someone persuades is being admitted.
std::string WorkText(const World& world, const General& g) {
    // A resting prisoner shows as being admitted when any general slot holds someone persuading
    // that prisoner's id; the search stops at the first one.
    if (g.status == kStatusPrisoner && g.work == kWorkRest) {
        for (int i = 0; i < kMaxGenerals; ++i) {
            const General* o = world.GetGeneral(i);
            if (o && o->work == kWorkPersuade && o->workParam == g.id)
                return Text("IDS_STR_ADMISSION");
        }
    }
    return Text(WorkLabel(g.work));
}

}  // namespace

// v is an amount for the stat types and a top skill or lineup id for the learn types; an id that
// is not found shows as the bare number.
std::string TreasureEffectText(const World& world, int type, int v) {
    switch (type) {
        case kTreasureAttack:
            return Add(Text("IDS_STR_ATTACKPOWER"), v);
        case kTreasureDefence:
            return Add(Text("IDS_STR_DEFENCEPOWER"), v);
        case kTreasureBrains:
            return Add(Text("IDS_STR_BRAINS"), v);
        case kTreasureSpeed:
            return Add(Text("IDS_STR_SPEED"), v);
        case kTreasureStamina:
            return Add(Text("IDS_STR_POWER"), v);
        case kTreasureMp:
            return Add(Text("IDS_STR_MP"), v);
        case kTreasureTopSkill: {
            const TopSkillInfo* s = world.FindTopSkill(v);
            return Format("%s%s%s", Text("IDS_STR_LEARN").c_str(), Text("IDS_STR_TOPSKILL").c_str(),
                          s ? DisplayName(Field(s->name)).c_str() : std::to_string(v).c_str());
        }
        case kTreasureLineup: {
            const LineupInfo* l = world.FindLineup(v);
            return Format("%s%s%s", Text("IDS_STR_LEARN").c_str(), Text("IDS_STR_LINEUP").c_str(),
                          l ? DisplayName(Field(l->name)).c_str() : std::to_string(v).c_str());
        }
        case kTreasureLifespan:
            return Add(Text("IDS_STR_LIFE"), v);
        case kTreasureLoyalty:
            return Add(Text("IDS_STR_LOYALTY"), v);
        case kTreasureMorale:
            return Add(Text("IDS_STR_MORALE"), v);
        case kTreasureTraining:
            return Add(Text("IDS_STR_TRAINING"), v);
        case kTreasureStaminaMax:
            return Add(Text("IDS_STR_MAX") + Text("IDS_STR_POWER"), v);
        case kTreasureMpMax:
            return Add(Text("IDS_STR_MAX") + Text("IDS_STR_MP"), v);
        case kTreasureRepute:
            return Add(Text("IDS_STR_KING") + Text("IDS_STR_REPUTE"), v);
        // The daily and chance types show only their fixed text; v is not shown.
        case kTreasureDailyStamina:
            return ScreenText("TREASURE_DAILY_STAMINA", "每天恢复体力");
        case kTreasureDailyMp:
            return ScreenText("TREASURE_DAILY_SPIRIT", "每天恢复气值");
        case kTreasureDailyMoney:
            return ScreenText("TREASURE_DAILY_GOLD", "每天增加金钱");
        case kTreasureDailyFood:
            return ScreenText("TREASURE_DAILY_FOOD", "每天增加粮草");
        case kTreasurePersuasion:
            return ScreenText("TREASURE_PERSUADE", "增加招降成功率");
        case kTreasureEscape:
            return ScreenText("TREASURE_ESCAPE", "增加逃跑成功率");
        default:
            break;
    }
    // Two ranges of five types follow the named ones: kTreasureSoldierLimit + 2 picks the third
    // kind key, and the capped range adds the lead text before the limit text.
    if (type >= kTreasureSoldierLimit && type < kTreasureSoldierLimit + 5)
        return Add(Text(kKindKeys[type - kTreasureSoldierLimit]) + Text("IDS_STR_UPLIMIT"), v);
    if (type >= kTreasureCappedSoldierLimit && type < kTreasureCappedSoldierLimit + 5)
        return Add(Text(kKindKeys[type - kTreasureCappedSoldierLimit]) + Text("IDS_STR_LEAD") +
                       Text("IDS_STR_UPLIMIT"),
                   v);
    // Any other type gives this fixed text.
    return "type error";
}

std::string BusyText(const General& general, int work) {
    // Formatted into 160 bytes; a longer name and work label are cut.
    char buffer[160];
    std::snprintf(buffer, sizeof(buffer), ScreenText("GENERAL_BUSY", "%s%s中"),
                  rules::Name(general).c_str(), rules::Text(rules::WorkLabel(work)).c_str());
    return buffer;
}

std::string TreasureText(const World& world, const Treasure& t) {
    return TreasureEffectText(world, t.type, t.value);
}

const Corps* CorpsOfGeneral(const World& world, int generalId) {
    for (int i = 0; i < kMaxCorps; ++i) {
        const Corps* c = world.GetCorps(i);
        if (!c) continue;
        // The count is capped at the slot count so a larger stored count cannot read past the
        // array; the first corps listing the general wins.
        for (int j = 0; j < std::min(c->generalCount, kCorpsGeneralSlots); ++j)
            if (c->generals[j] == generalId) return c;
    }
    return nullptr;
}

InfoText TownText(const World& world, const Town& t) {
    InfoText info;
    info.title = Name(t);
    const King* owner = world.FindKing(t.kingId);
    // A town whose King is not found takes flag colour 0.
    info.titleColour = owner ? FlagColour(owner->flagColour) : FlagColour(0);
    const General* governor = world.FindGeneral(t.governorId);
    info.lines.push_back(Format("%s %s", Text("IDS_STR_TOWNMASTER").c_str(),
                                governor ? Name(*governor).c_str() : Text("IDS_STR_NULL").c_str()));
    info.lines.push_back(Line("IDS_STR_SCALE", t.scale));
    info.lines.push_back(Line("IDS_STR_POPULATION", t.population));
    info.lines.push_back(Line("IDS_STR_MONEY", t.money));
    info.lines.push_back(Line("IDS_STR_FOOD", t.food));
    info.lines.push_back(Pair(Text("IDS_STR_OBJECT"), t.treasureCount, t.hiddenCount));
    info.lines.push_back(Line("IDS_STR_GENERALS", t.generalCount));
    info.lines.push_back(Line("IDS_STR_PRISONER", t.prisonerCount));
    info.lines.push_back(Line("IDS_STR_FREEMAN", t.freeCount));
    info.lines.push_back(Line("IDS_STR_DEVELOPER", t.development));
    info.lines.push_back(Line("IDS_STR_WATER", t.water));
    info.lines.push_back(Line("IDS_STR_TOWNDEFENCE", t.defence));
    info.lines.push_back(Line("IDS_STR_TRAINING", t.training));
    // One reserve/pending pair per defined soldier kind; undefined slots add no line, so the line
    // count depends on the World.
    for (int k = 0; k < kMaxSoldierKinds; ++k) {
        const SoldierKind* kind = world.GetSoldierKind(k);
        if (kind)
            info.lines.push_back(Pair(DisplayName(Field(kind->name)), t.reserve[k], t.pending[k]));
    }
    info.lines.push_back(Pair(Text("IDS_STR_RESERVE"), t.reserveTotal, t.reserveCapacity));
    info.lines.push_back(Line("IDS_STR_SOLDIER", t.soldierTotal));
    info.lines.push_back(Line("IDS_STR_FIGHTPOWER", world.TownStrength(t, false)));
    return info;
}

InfoText GeneralText(const World& world, const General& g) {
    InfoText info;
    info.title = Name(g);
    const King* king = world.FindKing(g.kingId);
    if (king) info.titleColour = FlagColour(king->flagColour);
    // A general in a corps is shown through the corps. Its King, home town, start, position, goal,
    // orders and totals replace the general's own lines, and the function returns here.
    if (const Corps* c = CorpsOfGeneral(world, g.id)) {
        static const char* const kHabitus[3] = {"IDS_STR_STOP", "IDS_STR_FIGHT", "IDS_STR_MOVE"};
        static const char* const kCommands[5] = {"IDS_STR_MOVE", "IDS_STR_STOP", "IDS_STR_FIGHT",
                                                 "IDS_STR_OCCUPATION", "IDS_STR_RETREAT"};
        info.lines.push_back(Line("IDS_STR_KING", KingName(world, c->kingId)));
        info.lines.push_back(Format("%s  %s(%d,%d)", Text("IDS_STR_MAKECROPS").c_str(),
                                    TownName(world, c->homeTownId).c_str(), c->startX, c->startY));
        info.lines.push_back(Format("%s  (%d,%d)", Text("IDS_STR_POSITION").c_str(), c->x, c->y));
        // The goal's town name is added only when TownAt gives an id above 0; otherwise the
        // coordinates stand alone.
        const int goalTown = world.TownAt(c->goalX, c->goalY);
        info.lines.push_back(Format("%s  (%d,%d)%s", Text("IDS_STR_GOAL").c_str(), c->goalX,
                                    c->goalY,
                                    goalTown > 0 ? TownName(world, goalTown).c_str() : ""));
        info.lines.push_back(Line("IDS_STR_SPEED", c->speed));
        // Values outside the tables' ranges show the null text instead of reading past them.
        info.lines.push_back(Line("IDS_STR_HABITUS", c->habitus >= 0 && c->habitus < 3
                                                         ? Text(kHabitus[c->habitus])
                                                         : Text("IDS_STR_NULL")));
        info.lines.push_back(Line("IDS_STR_COMMAND", c->command >= 0 && c->command < 5
                                                         ? Text(kCommands[c->command])
                                                         : Text("IDS_STR_NULL")));
        info.lines.push_back(Line("IDS_STR_MONEY", c->money));
        info.lines.push_back(Line("IDS_STR_FOOD", c->food));
        info.lines.push_back(Line("IDS_STR_GENERALS", c->generalCount));
        info.lines.push_back(Line("IDS_STR_PRISONER", c->prisonerCount));
        info.lines.push_back(Line("IDS_STR_SOLDIER", c->soldierTotal));
        info.lines.push_back(Line("IDS_STR_FIGHTPOWER", world.CorpsStrength(*c)));
        return info;
    }
    static const char* const kModes[4] = {"IDS_STR_NULITY", "IDS_STR_FREE", "IDS_STR_PRISONER",
                                          "IDS_STR_SERVE"};
    info.lines.push_back(Line("IDS_STR_KING", KingName(world, g.kingId)));
    info.lines.push_back(Line("IDS_STR_TOWN", TownName(world, g.townId)));
    info.lines.push_back(Pair(Text("IDS_STR_AGE"), g.age, g.lifespan));
    // A status outside 0 to 3 shows the same text as status 0.
    info.lines.push_back(Line("IDS_STR_MODE", g.status >= 0 && g.status < 4
                                                  ? Text(kModes[g.status])
                                                  : Text("IDS_STR_NULITY")));
    info.lines.push_back(Line("IDS_STR_WORK", WorkText(world, g)));
    // Negative days left show as 0.
    info.lines.push_back(Line("IDS_STR_TURNS", std::max(g.daysLeft, 0)));
    info.lines.push_back(Line("IDS_STR_LOYALTY", g.loyalty));
    info.lines.push_back(Pair(Text("IDS_STR_POWER"), g.stamina, g.staminaMax));
    info.lines.push_back(Pair(Text("IDS_STR_MP"), g.mp, g.mpMax));
    info.lines.push_back(Line("IDS_STR_OBJECT", g.treasureCount));
    info.lines.push_back(WithBonus("IDS_STR_ATTACK", g.attack, g.attackBonus));
    info.lines.push_back(WithBonus("IDS_STR_DEFENCE", g.defence, g.defenceBonus));
    info.lines.push_back(WithBonus("IDS_STR_BRAINS", g.brains, g.brainsBonus));
    info.lines.push_back(WithBonus("IDS_STR_SPEED", g.speed, g.speedBonus));
    info.lines.push_back(Line("IDS_STR_TRAINING", g.training));
    info.lines.push_back(Line("IDS_STR_MORALE", g.morale));
    // The level line also shows the general's escape luck in brackets.
    info.lines.push_back(Format(ScreenText("INFO_LEVEL_LUCK", "%s  %d（%d）"),
                                Text("IDS_STR_LEVEL").c_str(), g.level, world.EscapeLuck(g.id)));
    info.lines.push_back(Line("IDS_STR_EXPERIENCE", g.experience));
    for (int k = 0; k < kMaxSoldierKinds; ++k) {
        const SoldierKind* kind = world.GetSoldierKind(k);
        if (kind)
            info.lines.push_back(
                Pair(DisplayName(Field(kind->name)), g.soldiers[k].count, g.soldiers[k].limit));
    }
    info.lines.push_back(Line("IDS_STR_SOLDIER", g.soldierTotal));
    info.lines.push_back(Line("IDS_STR_FIGHTPOWER", world.GeneralStrength(g)));
    return info;
}

// Uses only the King's own totals; the World is not read.
InfoText KingText(const World&, const King& k) {
    InfoText info;
    info.title = Name(k);
    info.titleColour = FlagColour(k.flagColour);
    info.lines.push_back(Line("IDS_STR_REPUTE", k.repute));
    info.lines.push_back(Line("IDS_STR_POPULATION", k.populationTotal));
    info.lines.push_back(Line("IDS_STR_MONEY", k.moneyTotal));
    info.lines.push_back(Line("IDS_STR_SOLDIERNUM", k.soldierTotal));
    info.lines.push_back(Line("IDS_STR_GENERALS", k.generalCount));
    info.lines.push_back(Line("IDS_STR_TOWN", k.townCount));
    info.lines.push_back(Line("IDS_STR_CROPS", k.corpsCount));
    return info;
}

int InfoWindowHeight(const InfoText& info) {
    // Each line adds kInfoLineStep below the title area, plus an 8-pixel bottom margin; an empty
    // line list still gives a box with its title.
    return kInfoFirstLine + kInfoLineStep * static_cast<int>(info.lines.size()) + 8;
}

void DrawInfoWindow(graphics::Canvas& canvas, int font, int x, int y, int width,
                    const InfoText& info) {
    const int height = InfoWindowHeight(info);
    const int right = x + width - 1, bottom = y + height - 1;
    // right and bottom are inclusive: a width of 200 at x 10 ends at column 209.
    canvas.DarkenRect(x, y, right, bottom, 12);
    const graphics::Pixel edge = canvas.MakeColour(214, 190, 140);
    canvas.HLine(x, right, y, edge);
    canvas.HLine(x, right, bottom, edge);
    canvas.VLine(y, bottom, x, edge);
    canvas.VLine(y, bottom, right, edge);
    // The rule under the title sits 6 pixels above the first line.
    canvas.HLine(x + 6, right - 6, y + kInfoFirstLine - 6, edge);
    // The title in its colour on a pale band, with a dark shadow, so dark and light Kings' colours
    // both read.
    canvas.FillRect(x + 6, y + 6, right - 6, y + kInfoFirstLine - 10,
                    canvas.MakeColour(226, 212, 178));
    int w = 0, h = 0;
    text::MeasureText(font, &w, &h, info.title.c_str());
    // Centred on the box; (width - w) / 2 goes negative for a title wider than the box.
    const int titleX = x + (width - w) / 2, titleY = y + 10;
    // The shadow goes first, one pixel down and right, so the coloured title is drawn over it.
    text::DrawText(canvas, font, titleX + 1, titleY + 1, info.title.c_str(),
                   canvas.MakeColour(40, 30, 20));
    text::DrawText(canvas, font, titleX, titleY, info.title.c_str(),
                   canvas.MakeColour(info.titleColour.r, info.titleColour.g, info.titleColour.b));
    const graphics::Pixel white = canvas.MakeColour(255, 255, 255);
    for (size_t i = 0; i < info.lines.size(); ++i) {
        // English lines joined from the interface texts' pieces lose their doubled spaces.
        const std::string line = English() ? TidySpaces(info.lines[i]) : info.lines[i];
        // Each line sits kInfoLineStep below the previous one, starting kInfoFirstLine below the
        // top and 10 pixels in from the left.
        text::DrawText(canvas, font, x + 10,
                       y + kInfoFirstLine + kInfoLineStep * static_cast<int>(i), line.c_str(),
                       white);
    }
}

}  // namespace velmora
