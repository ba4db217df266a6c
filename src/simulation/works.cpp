// Works of generals in towns, banquets, treasures and level-ups.
#include <algorithm>
#include <cstdio>

#include "data/english_format.h"
#include "platform/gbk.h"
#include "platform/random.h"
#include "simulation/rules_util.h"
#include "simulation/simulation.h"
#include "world/tuning.h"

namespace velmora {

using namespace rules;

namespace {

// Decimal text of a number, used in the Chinese report sentences.
std::string Num(int v) {
    return std::to_string(v);
}

// The English sentences of a work begun and, for the improvements, finished.
struct WorkSentences {
    // The work code that this row describes.
    int work;
    const char* begun;
    // The sentence key for a finished improvement; null for works that send their own reports when
    // they end.
    const char* done;
};
constexpr WorkSentences kWorkSentences[] = {
    {kWorkDevelop, "WORK_BEGUN_FARMING", "WORK_DONE_FARMING"},
    {kWorkWater, "WORK_BEGUN_FLOODS", "WORK_DONE_FLOODS"},
    {kWorkWalls, "WORK_BEGUN_WALLS", "WORK_DONE_WALLS"},
    {kWorkTraining, "WORK_BEGUN_TRAINING", "WORK_DONE_TRAINING"},
    {kWorkFindMan, "WORK_BEGUN_TALENT", nullptr},
    {kWorkFindTreasure, "WORK_BEGUN_TREASURE", nullptr},
    {kWorkConscript, "WORK_BEGUN_CONSCRIPTION", nullptr},
    {kWorkPersuade, "WORK_BEGUN_PERSUASION", nullptr},
};

// Linear search. Unlisted work codes give null, and callers then fall back to a generic key.
const WorkSentences* SentencesOf(int work) {
    for (const WorkSentences& w : kWorkSentences)
        if (w.work == work) return &w;
    return nullptr;
}

// "<general> begins <work>", for the orders of the town screen.
std::string WorkBegun(const General& g, int work) {
    if (English()) {
        const WorkSentences* w = SentencesOf(work);
        // The English text uses the work's own key, or the generic WORK_BEGUN key when the work is
        // not in the table.
        return Sentence(w ? w->begun : "WORK_BEGUN", Name(g));
    }
    // The Chinese text is the general's name, the "begins" word and the work's label, joined in
    // that order.
    return Name(g) + Text("IDS_STR_BEGIN") + Text(WorkLabel(work));
}

std::string FoundNothing(const General& g, const Town& t) {
    return English() ? Sentence("REPORT_FOUND_NOTHING", Name(t), Name(g))
                     : Name(t) + Name(g) + Text("IDS_STR_FINDNOTHING");
}

// The refusals that name a general or a town.
std::string Busy(const General& g) {
    return English() ? Sentence("REFUSED_BUSY", Name(g)) : Name(g) + Text("IDS_STR_DOING");
}
std::string NoGold(const Town& t) {
    return English() ? Sentence("REFUSED_NO_GOLD", Name(t)) : Name(t) + Text("IDS_STR_NOMONEY");
}

// The experience for a work that ended well or badly; conscription gives a per-kind amount
// instead.
constexpr int kFinishedExperience = 150;
constexpr int kFailedExperience = 75;

}  // namespace

int Simulation::WorkAttribute(const General& g, int work) const {
    // Walls use defence and training uses attack; every other work uses brains. Each adds the
    // matching bonus.
    switch (work) {
        case kWorkWalls:
            return g.defence + g.defenceBonus;
        case kWorkTraining:
            return g.attack + g.attackBonus;
        default:
            return g.brains + g.brainsBonus;
    }
}

int Simulation::WorkDays(int attribute) {
    // The base days of development, less half the surplus over 75, with a floor of 1 day. If the
    // base is 30, attribute 95 gives 20 days, and attribute 55 gives 30 - (-10) = 40 days.
    return std::max(kWorkDays[kWorkDevelop] - (attribute - 75) / 2, 1);
}

CommandResult Simulation::StartTimedWork(int id, int work) {
    General* g = w_.FindGeneral(id);
    if (!g) return CommandRefused(InterfaceText("IDS_STR_NOGS"));
    // A countdown above zero means the general is still busy with an earlier work.
    if (g->daysLeft > 0) return CommandRefused(Busy(*g));
    Town* t = w_.FindTown(g->townId);
    if (!t) return CommandRefused(InterfaceText("IDS_STR_NOTN"));
    // Only the two search works need the general to serve an existing King.
    if ((work == kWorkFindMan || work == kWorkFindTreasure) && !w_.FindKing(g->kingId))
        return CommandRefused(InterfaceText("IDS_STR_NOKG"));
    if (t->money < kWorkMoney[work]) return CommandRefused(NoGold(*t));
    // The cost is paid in advance through ChangeStores, so the King's money total falls at once;
    // CancelWork gives it back.
    ChangeStores(*t, -kWorkMoney[work], 0);
    g->work = work;
    g->daysLeft = WorkDays(WorkAttribute(*g, work));
    g->workParam = g->workParam2 = 0;
    return CommandDone(WorkBegun(*g, work));
}

CommandResult Simulation::StartConscription(int id, int kind, int count) {
    General* g = w_.FindGeneral(id);
    if (!g) return CommandRefused(InterfaceText("IDS_STR_NOGS"));
    if (g->daysLeft > 0) return CommandRefused(Busy(*g));
    const SoldierKind* k = w_.FindSoldierKind(kind);
    // The kind must exist and also lie in 1..8, because it indexes the 8-entry reserve, pending
    // and days tables.
    if (!k || kind < 1 || kind > 8) return CommandRefused(InterfaceText("IDS_STR_NOSR"));
    Town* t = w_.FindTown(g->townId);
    if (!t) return CommandRefused(InterfaceText("IDS_STR_NOTN"));
    if (!w_.FindKing(g->kingId)) return CommandRefused(InterfaceText("IDS_STR_NOKG"));
    if (count <= 0) return CommandRefused(InterfaceText("IDS_STR_NULITY"));
    // The cost is worked out in 64 bits, so a large count times the price cannot overflow before
    // the comparison.
    int64_t cost = int64_t{count} * k->values[kSoldierPrice];
    if (t->money < cost) return CommandRefused(NoGold(*t));
    int reserve = 0;
    // The reserve is summed from its slots here. It must have room for the whole request; soldiers
    // promised to other conscriptions are not counted.
    for (int r : t->reserve) reserve += r;
    if (t->reserveCapacity < reserve + count)
        return CommandRefused(English() ? Sentence("REFUSED_RESERVE_FULL", Name(*t))
                                        : Name(*t) + Text("IDS_STR_NORESERVE"));
    ChangeStores(*t, -static_cast<int>(cost), 0);
    g->work = kWorkConscript;
    g->workParam = kind;
    g->workParam2 = count;
    // This is the wait for the first soldier. ConscriptOne brings one soldier per finished
    // countdown and starts the next one.
    g->daysLeft = std::max(kConscriptDays[kind - 1], 1);
    // Pending holds the soldiers promised but not yet arrived; ConscriptOne and CancelWork lower
    // it.
    t->pending[kind - 1] += count;
    return CommandDone(WorkBegun(*g, kWorkConscript));
}

CommandResult Simulation::StartPersuasion(int id, int prisonerId) {
    General* g = w_.FindGeneral(id);
    General* p = w_.FindGeneral(prisonerId);
    if (!p) return CommandRefused(InterfaceText("IDS_STR_NOPR"));
    if (!g) return CommandRefused(InterfaceText("IDS_STR_NOGS"));
    if (g->daysLeft > 0) return CommandRefused(Busy(*g));
    // A general needs at least 5 stamina to start.
    if (g->stamina < 5)
        return CommandRefused(English() ? Sentence("REFUSED_TIRED", Name(*g))
                                        : Name(*g) + Text("IDS_STR_NOPOWER"));
    Town* t = w_.FindTown(g->townId);
    if (!t) return CommandRefused(InterfaceText("IDS_STR_NOTN"));
    // Each prisoner may have only one persuader in the town; another general already persuading
    // him blocks the order.
    for (int i = 0; i < std::min(t->generalCount, kTownGeneralSlots); ++i) {
        const General* o = w_.FindGeneral(t->generals[i]);
        if (o && o->id != g->id && o->work == kWorkPersuade && o->workParam == prisonerId)
            return CommandRefused(English()
                                      ? Sentence("REFUSED_ALREADY_PERSUADING", Name(*o), Name(*p))
                                      : Name(*o) + Text("IDS_STR_PRTALK") + Name(*p));
    }
    // Unlike StartTimedWork, money is checked here before the King.
    if (t->money < kWorkMoney[kWorkPersuade]) return CommandRefused(NoGold(*t));
    if (!w_.FindKing(g->kingId)) return CommandRefused(InterfaceText("IDS_STR_NOKG"));
    ChangeStores(*t, -kWorkMoney[kWorkPersuade], 0);
    g->work = kWorkPersuade;
    g->workParam = prisonerId;
    g->workParam2 = 0;
    g->daysLeft = WorkDays(WorkAttribute(*g, kWorkPersuade));
    return CommandDone(WorkBegun(*g, kWorkPersuade));
}

void Simulation::AdvanceWork(General& g) {
    // Resting, corps duty and waiting have no countdown, so the countdown is simply cleared.
    if (g.work == kWorkRest || g.work == kWorkInCorps || g.work == kWorkWait) {
        g.daysLeft = -1;
        return;
    }
    if (!w_.FindTown(g.townId)) return;
    // The daily stamina cost comes from the table; unknown work codes cost 5.
    const int s = g.work >= 0 && g.work < kWorkCodeCount ? kWorkStamina[g.work] : 5;
    if (g.daysLeft >= 1) {
        // A general whose stamina is not above the cost loses that day: with cost 5 and stamina 5,
        // neither stamina nor the countdown changes.
        if (g.stamina > s) {
            g.stamina -= s;
            --g.daysLeft;
        }
        return;
    }
    // The work completes on the call after the countdown reaches 0: from daysLeft 2, the calls
    // give 1, then 0, then completion. A negative countdown does nothing.
    if (g.daysLeft == 0) CompleteWork(g);
}

namespace {

// A free man found or a prisoner persuaded enters the service of the recruiter's King, resting,
// untrained, with the loyalty and morale of the way he came.
void EnterService(General& m, const General& recruiter, int loyalty, int morale) {
    // Only status, allegiance, work and mood change; the town and King lists are recounted by the
    // callers.
    m.status = kStatusServing;
    m.work = kWorkRest;
    m.daysLeft = -1;
    m.kingId = recruiter.kingId;
    m.flagColour = recruiter.flagColour;
    m.loyalty = loyalty;
    m.morale = morale;
    m.training = 0;
}

}  // namespace

// Dispatches on the finished work. Only conscription can return not-done, when more soldiers are
// due; its work stays and ConscriptOne has already reset the countdown. Any experience earned is
// added and the levels then catch up.
void Simulation::CompleteWork(General& g) {
    Town* t = w_.FindTown(g.townId);
    if (!t) return;
    const int a = WorkAttribute(g, g.work);
    int experience = 0;
    bool done = true;
    switch (g.work) {
        case kWorkDevelop:
        case kWorkWater:
        case kWorkWalls:
        case kWorkTraining:
            experience = FinishImprovement(g, *t, a);
            break;
        case kWorkFindMan:
            experience = FinishFindTalent(g, *t, a);
            break;
        case kWorkFindTreasure:
            experience = FinishFindTreasure(g, *t, a);
            break;
        case kWorkConscript:
            done = ConscriptOne(g, *t, &experience);
            break;
        case kWorkPersuade:
            experience = FinishPersuasion(g, *t, a);
            break;
        default:
            break;
    }
    if (done) {
        g.daysLeft = -1;
        g.work = kWorkRest;
        g.workParam = g.workParam2 = 0;
    }
    if (experience > 0) {
        g.experience += experience;
        CatchUpLevel(g);
    }
}

// Development, water control, walls or training rise by the attribute's share, up to 100.
int Simulation::FinishImprovement(General& g, Town& t, int attribute) {
    // For example, attribute 120 with a divisor of 10 gains 12. A town at development 95 ends at
    // 100, but the report still says 12. Training raises the general's own training, not a town
    // value.
    const int gain = attribute / w_.Tune().workGainDivisor;
    int32_t* v = g.work == kWorkDevelop ? &t.development
                 : g.work == kWorkWater ? &t.water
                 : g.work == kWorkWalls ? &t.defence
                                        : &g.training;
    *v = std::min(*v + gain, 100);
    if (English()) {
        const WorkSentences* w = SentencesOf(g.work);
        // A work missing from the table falls back to the training sentence.
        Report(Sentence(w && w->done ? w->done : "WORK_DONE_TRAINING", Name(t), Name(g), gain));
    } else {
        std::string label = Text(WorkLabel(g.work));
        Report(Name(t) + Name(g) + label + Text("IDS_STR_FINISH") + "," + label +
               Text("IDS_STR_DEGREE") + Text("IDS_STR_UP") + Num(gain));
    }
    return kFinishedExperience;
}

// A free man of the town may join the general's King.
int Simulation::FinishFindTalent(General& g, Town& t, int attribute) {
    // A find succeeds only on a roll of 20 or more, so an attribute of 20 or less never finds
    // anyone, while attribute 100 passes on 80 of 100 rolls. The town also needs a free man and at
    // most 75 listed generals.
    int r = Roll(attribute);
    bool found = false;
    if (t.freeCount > 0 && r >= 20 && t.generalCount <= 75) {
        General* m = w_.FindGeneral(t.freeMen[Roll(t.freeCount)]);
        // A chosen man who is no longer free counts as nothing found.
        if (m && m->status == kStatusFree) {
            EnterService(*m, g, 50, 50);
            w_.RecomputeTown(t.id);
            w_.RecomputeKing(g.kingId);
            Report(English() ? Sentence("REPORT_FOUND_TALENT", Name(t), Name(g), Name(*m))
                             : Name(t) + Name(g) + Text("IDS_STR_FIND") + Name(*m));
            found = true;
        }
    }
    if (!found) Report(FoundNothing(g, t));
    return found ? kFinishedExperience : kFailedExperience;
}

// A treasure hidden in the town may come to light and join the town's treasures.
int Simulation::FinishFindTreasure(General& g, Town& t, int attribute) {
    int r = Roll(attribute);
    bool found = false;
    // The same roll rule applies here, and the town must list at most 15 treasures.
    if (t.hiddenCount > 0 && r >= 20 && t.treasureCount <= 15) {
        int i = Roll(t.hiddenCount);
        int id = t.hiddenTreasures[i];
        // The chosen treasure leaves the hidden list before it takes the next town slot.
        t.hiddenCount = RemoveAt(t.hiddenTreasures, t.hiddenCount, i);
        if (t.treasureCount < kTownTreasureSlots) t.treasures[t.treasureCount++] = id;
        const Treasure* tr = w_.FindTreasure(id);
        // An id with no treasure record is reported with an empty name.
        const std::string what = tr ? Name(*tr) : "";
        Report(English() ? Sentence("REPORT_FOUND_TREASURE", Name(t), Name(g), what)
                         : Name(t) + Name(g) + Text("IDS_STR_FIND") + what);
        found = true;
    }
    if (!found) Report(FoundNothing(g, t));
    return found ? kFinishedExperience : kFailedExperience;
}

// One soldier of the conscription reaches the town's reserve; the work goes on while more are
// asked for (false). *experience gets the soldier's worth.
bool Simulation::ConscriptOne(General& g, Town& t, int* experience) {
    const int kind = g.workParam;
    // A bad kind, or no soldiers left, ends the work at once with no experience.
    if (kind < 1 || kind > 8 || g.workParam2 <= 0) return true;
    ++t.reserve[kind - 1];
    ++t.reserveTotal;
    // Pending is lowered by one, but never below zero.
    t.pending[kind - 1] = std::max(t.pending[kind - 1] - 1, 0);
    --g.workParam2;
    *experience = kConscriptExperience[kind - 1];
    if (g.workParam2 <= 0) {
        Report(English() ? Sentence("REPORT_CONSCRIPTION_DONE", Name(t), Name(g))
                         : Name(t) + Name(g) + Text("IDS_STR_CONSCRIPT") + Text("IDS_STR_FINISH"));
        return true;
    }
    // More soldiers are due, so a new countdown starts for the next one.
    g.daysLeft = std::max(kConscriptDays[kind - 1], 1);
    return false;
}

// The prisoner's loyalty falls by the attribute and the King's repute; at none, or by a roll
// below 40, he joins the general's King.
int Simulation::FinishPersuasion(General& g, Town& t, int attribute) {
    General* p = w_.FindGeneral(g.workParam);
    King* k = w_.FindKing(g.kingId);
    // When the prisoner has gone, is no longer a prisoner here, or the King is missing, the work
    // fails without a report.
    if (!p || t.prisonerCount == 0 || p->status != kStatusPrisoner || p->townId != t.id || !k)
        return kFailedExperience;
    // The fall is attribute × repute / 500: brains 100 with repute 50 takes off 10, so loyalty 45
    // becomes 35.
    p->loyalty = std::max(p->loyalty - attribute * k->repute / 500, 0);
    // He joins at loyalty 0, or below 40 when Roll(loyalty) is under 10. At loyalty 35, 10 of 35
    // rolls succeed; at loyalty 10 or less, every roll does.
    bool gives = p->loyalty == 0 || (p->loyalty < 40 && Roll(p->loyalty) < 10);
    // Even a yielding prisoner stays when the town lists more than 75 generals, and the report
    // then says he was not persuaded.
    if (gives && t.generalCount <= 75) {
        int oldKing = p->kingId;
        // A persuaded prisoner joins with loyalty 70 and morale 0.
        EnterService(*p, g, 70, 0);
        w_.RecomputeTown(t.id);
        // His former King is recounted only when he differs from the new one.
        if (oldKing != g.kingId) w_.RecomputeKing(oldKing);
        w_.RecomputeKing(g.kingId);
        Report(English() ? Sentence("REPORT_PERSUADED", Name(t), Name(g), Name(*p))
                         : Name(t) + Name(g) + Text("IDS_STR_REPORT") + "\r\n" + Name(*p) +
                               Text("IDS_STR_YESADMISSION"));
        return kFinishedExperience;
    }
    Report(English() ? Sentence("REPORT_NOT_PERSUADED", Name(g), Name(*p))
                     : Name(g) + Text("IDS_STR_REPORT") + "\r\n" + Name(*p) +
                           Text("IDS_STR_NOADMISSION"));
    return kFailedExperience;
}

std::string BanquetUselessText(const General& general) {
    // The general's name followed by the screen text for a banquet that would do nothing.
    return Name(general) + ScreenText("BANQUET_NOT_NEEDED", "体力已满，无须宴请");
}

std::string RewardUselessText(const General& general) {
    // The general's name followed by the screen text for a reward that would do nothing.
    return Name(general) + ScreenText("REWARD_NOT_NEEDED", "忠诚度已满，无须赏赐");
}

CommandResult Simulation::Banquet(int id, int level) {
    General* g = w_.FindGeneral(id);
    if (!g) return CommandRefused(InterfaceText("IDS_STR_NOGS"));
    Town* t = w_.FindTown(g->townId);
    if (!t) return CommandRefused(InterfaceText("IDS_STR_NOTN"));
    // A general at full stamina would gain nothing: the town keeps its money and food.
    if (g->stamina >= g->staminaMax) return CommandRefused(BanquetUselessText(*g));
    // The level is clamped to 1..3 to index the cost tables: 0 uses the first row and 7 uses the
    // third.
    int i = Clamp(level, 1, 3) - 1;
    if (t->money < kBanquetMoney[i]) return CommandRefused(NoGold(*t));
    if (t->food < kBanquetFood[i])
        return CommandRefused(English() ? Sentence("REFUSED_NO_FOOD", Name(*t))
                                        : Name(*t) + Text("IDS_STR_NOFOOD"));
    // Money and food are taken through ChangeStores, so the King's money total moves with them.
    ChangeStores(*t, -kBanquetMoney[i], -kBanquetFood[i]);
    const int before = g->stamina;
    g->stamina = std::min(g->stamina + kBanquetStamina[i], g->staminaMax);
    // The rise told is the one that happened, less than the banquet's near the top.
    const int rise = g->stamina - before;
    return CommandDone(English()
                           ? Sentence("BANQUET_DONE", Name(*g), rise)
                           : Name(*g) + Text("IDS_STR_POWER") + Text("IDS_STR_UP") + Num(rise));
}

// The loyalty a treasure is worth, by type, with Roll(n) giving 0..n-1. An attack-type treasure of
// value 3 gives 16..20, a repute treasure gives 100, and unlisted types give 0.
int Simulation::TreasureLoyalty(const Treasure& t) {
    const int v = t.value, type = t.type;
    auto in = [type](int first, int last) { return type >= first && type <= last; };
    if (in(kTreasureAttack, kTreasureSpeed) || type == kTreasureStaminaMax ||
        type == kTreasureMpMax)
        return Roll(5) + 2 * v + 10;
    if (type == kTreasureStamina || type == kTreasureMp || type == kTreasureMorale ||
        type == kTreasureTraining)
        return Roll(5) + 1;
    if (type == kTreasureTopSkill || type == kTreasureLineup ||
        in(kTreasureCappedSoldierLimit, kTreasureCappedSoldierLimit + 4))
        return Roll(5) + 20;
    if (type == kTreasureLifespan) return Roll(10) + 2 * v;
    if (type == kTreasureLoyalty) return v;
    if (in(kTreasureSoldierLimit, kTreasureSoldierLimit + 4)) return Roll(5) + 2 * v;
    if (type == kTreasureRepute) return 100;
    if (in(kTreasureDailyStamina, kTreasureDailyFood)) return Roll(10) + 40;
    if (type == kTreasurePersuasion || type == kTreasureEscape) return Roll(10) + 20;
    return 0;
}

bool Simulation::ApplyTreasureEffect(General& g, const Treasure& t, std::string* refusal) {
    const int v = t.value, type = t.type;
    // A kept treasure needs a free slot, checked before any effect; every other type is used up
    // when given.
    const bool kept = IsKeptTreasureType(type);
    if (kept && g.treasureCount >= kGeneralTreasureSlots) {
        if (refusal) *refusal = InterfaceText("IDS_STR_OBJECTOVER");
        return false;
    }
    // The top skill and lineup lists hold as many as each other.
    static_assert(kGeneralTopSkillSlots == kGeneralLineupSlots);
    // The search for an already-known value covers every slot, not only the first count entries.
    auto learn = [&](int32_t* list, int32_t* count, const char* full, const char* known) {
        for (int i = 0; i < kGeneralTopSkillSlots; ++i)
            if (list[i] == v) {
                if (refusal) *refusal = InterfaceText(known);
                return false;
            }
        if (*count >= kGeneralTopSkillSlots) {
            if (refusal) *refusal = InterfaceText(full);
            return false;
        }
        list[(*count)++] = v;
        return true;
    };
    switch (type) {
        case kTreasureStamina:
            g.stamina = std::min(g.stamina + v, g.staminaMax);
            break;
        case kTreasureMp:
            g.mp = std::min(g.mp + v, g.mpMax);
            break;
        case kTreasureTopSkill:
            if (!learn(g.topSkills, &g.topSkillCount, "IDS_STR_NOMORETOPSKILL",
                       "IDS_STR_KNOWTOPSKILL"))
                return false;
            break;
        case kTreasureLineup:
            // A ninth formation is refused like a ninth top skill.
            if (!learn(g.lineups, &g.lineupCount, "IDS_STR_NOMORETOPSKILL", "IDS_STR_KNOWLINEUP"))
                return false;
            break;
        case kTreasureLifespan:
            g.lifespan += v;
            break;
        case kTreasureLoyalty:
            g.loyalty = std::min(g.loyalty + v, 100);
            break;
        case kTreasureMorale:
            g.morale = std::min(g.morale + v, 100);
            break;
        case kTreasureTraining:
            g.training = std::min(g.training + v, 100);
            break;
        case kTreasureStaminaMax:
            g.staminaMax += v;
            break;
        case kTreasureMpMax:
            g.mpMax += v;
            break;
        default:
            // The plain soldier-limit treasures raise the limit of kinds 1 to 5 with no ceiling.
            if (type >= kTreasureSoldierLimit && type < kTreasureSoldierLimit + 5) {
                g.soldiers[type - kTreasureSoldierLimit].limit += v;
            } else if (type >= kTreasureCappedSoldierLimit &&
                       type < kTreasureCappedSoldierLimit + 5) {
                int k = type - kTreasureCappedSoldierLimit;
                // The capped kind stops at the kind's cap, or at the current limit when that is
                // already higher. With limit 28, cap 30 and value 5, the result is 30; with limit
                // 35 and cap 30, it stays 35.
                g.soldiers[k].limit = std::min(g.soldiers[k].limit + v,
                                               std::max(g.soldiers[k].limit, kSoldierLimitCap[k]));
            } else if (type == kTreasureRepute && g.kingId == g.id) {
                if (King* k = w_.FindKing(g.kingId)) k->repute = std::min(k->repute + v, 100);
            }
            break;
    }
    // The kept treasure is recorded only after its effect succeeded.
    if (kept) g.treasures[g.treasureCount++] = t.id;
    w_.RecomputeGeneral(g.id);
    return true;
}

CommandResult Simulation::GiveTreasure(int id, int treasureId, int index) {
    General* g = w_.FindGeneral(id);
    const Treasure* tr = w_.FindTreasure(treasureId);
    Town* t = g ? w_.FindTown(g->townId) : nullptr;
    // The index must fall within the town's list, which is itself bounded by the slot count.
    if (!g || g->status != kStatusServing || !t || !w_.FindKing(g->kingId) || !tr || index < 0 ||
        index >= std::min(t->treasureCount, kTownTreasureSlots))
        return CommandRefused(InterfaceText("IDS_STR_NULITY"));
    std::string refusal;
    // On a refusal the treasure stays in the town and the refusal text is shown.
    if (!ApplyTreasureEffect(*g, *tr, &refusal)) return CommandRefused(refusal);
    t->treasureCount = RemoveAt(t->treasures, t->treasureCount, index);
    int up = TreasureLoyalty(*tr);
    // A King's own general stays at loyalty 100, and the rise shown is 0.
    if (g->kingId == g->id) {
        g->loyalty = 100;
        up = 0;
    } else {
        g->loyalty = std::min(g->loyalty + up, 100);
    }
    return CommandDone(English() ? Sentence("TREASURE_GIVEN", Name(*g), up)
                                 : Text("IDS_STR_LOYALTY") + Text("IDS_STR_UP") + Num(up));
}

CommandResult Simulation::TakeTreasure(int id, int treasureId, int index) {
    General* g = w_.FindGeneral(id);
    Town* t = g ? w_.FindTown(g->townId) : nullptr;
    if (!g || g->status != kStatusServing || !t || !w_.FindKing(g->kingId) || index < 0 ||
        index >= std::min(g->treasureCount, 8) || g->treasures[index] != treasureId)
        return CommandRefused(InterfaceText("IDS_STR_NULITY"));
    // A full town refuses, and the treasure stays with the general.
    if (t->treasureCount >= kTownTreasureSlots)
        return CommandRefused(InterfaceText("IDS_STR_NULITY"));
    const Treasure* tr = w_.FindTreasure(treasureId);
    g->treasureCount = RemoveAt(g->treasures, g->treasureCount, index);
    t->treasures[t->treasureCount++] = treasureId;
    int down = 0;
    if (tr) {
        // Taking a repute treasure from a King lowers his repute by its value, but not below 0.
        if (tr->type == kTreasureRepute && g->kingId == g->id)
            if (King* k = w_.FindKing(g->kingId)) k->repute = std::max(k->repute - tr->value, 0);
        // The loss uses the same rolls as a gift, drawn again, so it can differ from the rise he
        // got.
        down = TreasureLoyalty(*tr);
    }
    w_.RecomputeGeneral(g->id);
    if (g->kingId == g->id) {
        g->loyalty = 100;
        down = 0;
    } else {
        g->loyalty = std::max(g->loyalty - down, 0);
    }
    return CommandDone(English() ? Sentence("TREASURE_TAKEN", Name(*g), down)
                                 : Text("IDS_STR_LOYALTY") + Text("IDS_STR_DOWN") + Num(down));
}

void Simulation::CancelWork(int id) {
    General* g = w_.FindGeneral(id);
    if (!g || g->status != kStatusServing) return;
    Town* t = w_.FindTown(g->townId);
    // Refunds are made only while a work is running; the work is cleared either way.
    if (t && g->daysLeft >= 0) {
        if (g->work == kWorkConscript) {
            int kind = g->workParam;
            const SoldierKind* k = w_.FindSoldierKind(kind);
            if (k && kind >= 1 && kind <= 8 && g->workParam2 > 0) {
                // A conscription refunds only the soldiers still to come: 10 ordered at 20 each
                // with 4 arrived gives 120 back. Pending falls by the same count.
                t->money = std::min(t->money + g->workParam2 * k->values[kSoldierPrice], kMoneyCap);
                t->pending[kind - 1] = std::max(t->pending[kind - 1] - g->workParam2, 0);
            }
        } else if (g->work >= 0 && g->work < kWorkCodeCount) {
            // Every other work refunds its whole cost, however many days have passed.
            t->money = std::min(t->money + kWorkMoney[g->work], kMoneyCap);
        }
    }
    g->work = kWorkRest;
    g->workParam = g->workParam2 = 0;
    g->daysLeft = -1;
}

int Simulation::RemainingDays(int id) const {
    const General* g = w_.FindGeneral(id);
    if (!g) return 0;
    if (g->work == kWorkConscript) {
        int kind = g->workParam;
        int per = kind >= 1 && kind <= 8 ? kConscriptDays[kind - 1] : 0;
        // The current countdown plus a full period for each soldier after the current one: at 3
        // days per soldier, with 4 to come and 2 days left, this gives 3 × 3 + 2 = 11.
        return std::max(per * (g->workParam2 - 1) + g->daysLeft, 0);
    }
    switch (g->work) {
        case kWorkDevelop:
        case kWorkFindMan:
        case kWorkFindTreasure:
        case kWorkWater:
        case kWorkWalls:
        case kWorkTraining:
        case kWorkPersuade:
            return std::max(g->daysLeft, 0);
        default:
            return 0;
    }
}

// raised[0..4] attack, defence, brains, staminaMax, mpMax; raised[5..9] soldier limits of 1..5.
void Simulation::LevelUp(General& g, int raised[10]) {
    // The last digit of the level before the increase picks the gain; for example, level 11 has
    // digit 1 and raises attack.
    const int d = g.level % 10;
    ++g.level;
    auto limit = [&](int kind, int hi) {
        SoldierSlot& s = g.soldiers[kind - 1];
        // A limit rises only from 1..hi, so kind 2 goes no higher than 25; a limit of 0 stays
        // closed.
        if (s.limit >= 1 && s.limit <= hi) {
            ++s.limit;
            // raised[5..9] record kinds 1..5.
            ++raised[4 + kind];
            return true;
        }
        return false;
    };
    bool done = true;
    switch (d) {
        case 1:
            ++g.attack;
            ++raised[0];
            break;
        case 3:
            ++g.defence;
            ++raised[1];
            break;
        case 5:
            ++g.brains;
            ++raised[2];
            break;
        case 7:
            ++g.staminaMax;
            ++raised[3];
            break;
        case 9:
            ++g.mpMax;
            ++raised[4];
            break;
        case 2:
            done = limit(2, 24);
            break;
        case 4:
            done = limit(3, 34);
            break;
        case 6:
            done = limit(4, 4);
            break;
        case 8:
            done = limit(5, 4);
            break;
        default:
            done = limit(1, 29);
            break;
    }
    // When the digit's limit could not rise, a weighted roll chooses among the kinds whose limit
    // is between 1 and one below its cap.
    if (done) return;
    int total = 0;
    for (int k = 0; k < 5; ++k)
        if (g.soldiers[k].limit > 0 && g.soldiers[k].limit < kSoldierLimitCap[k])
            total += kLevelUpWeight[k];
    if (total > 0) {
        // With weights 3 and 2, the roll is 0..4: values 0..2 choose the first kind and 3..4 the
        // second.
        int r = Roll(total);
        for (int k = 0; k < 5; ++k) {
            if (!(g.soldiers[k].limit > 0 && g.soldiers[k].limit < kSoldierLimitCap[k])) continue;
            if (r < kLevelUpWeight[k]) {
                ++g.soldiers[k].limit;
                ++raised[5 + k];
                return;
            }
            r -= kLevelUpWeight[k];
        }
        return;
    }
    // With no kind able to grow, one of the five attributes rises at random.
    int32_t* attributes[5] = {&g.attack, &g.defence, &g.brains, &g.staminaMax, &g.mpMax};
    int which = Roll(5);
    ++*attributes[which];
    ++raised[which];
}

void Simulation::CatchUpLevel(General& g) {
    int raised[10] = {};
    // The loop levels up until the experience target or level 100 is reached; the counts of what
    // rose are not used.
    const int target = LevelFromExperience(w_.Tune(), g.experience);
    while (g.level < target && g.level < 100) LevelUp(g, raised);
}

std::string Simulation::GainExperience(int id, int amount) {
    General* g = w_.FindGeneral(id);
    if (!g) return {};
    g->experience += amount;
    const int before = g->level;
    int raised[10] = {};
    const int target = LevelFromExperience(w_.Tune(), g->experience);
    while (g->level < target && g->level < 100) LevelUp(*g, raised);
    const bool english = English();
    // The result is marked-up text. A header shows the portrait, and each line ends in @r.
    std::string out =
        "@Lib(sgheader.glb)@dx(20)@img(" + Field(g->portraitKey) + ")@Lib(sgicon.glb)@r" +
        (english ? Sentence("EXPERIENCE_GAINED", Name(*g), FormatNumber(amount))
                 : Name(*g) + Text("IDS_STR_GET") + Num(amount) + Text("IDS_STR_EXPERIENCE")) +
        "@r";
    // The level line appears only when at least one level was gained.
    if (g->level > before)
        out += (english ? Sentence("LEVEL_REACHED", g->level)
                        : Text("IDS_STR_LEVEL") + Text("IDS_STR_UPTO") + Num(g->level)) +
               "@r";
    static const char* const kLabels[5] = {"IDS_STR_ATTACKPOWER", "IDS_STR_DEFENCEPOWER",
                                           "IDS_STR_BRAINS", "IDS_STR_POWER", "IDS_STR_MP"};
    static const char* const kIcons[5] = {"@img(IDG_攻)", "@img(IDG_防)", "@img(IDG_智)",
                                          "@img(IDG_命)", "@img(IDG_气)"};
    static const char* const kKindIcons[5] = {"@img(IDG_刀)", "@img(IDG_枪)", "@img(IDG_弓)",
                                              "@img(IDG_投石)", "@img(IDG_弩)"};
    for (int i = 0; i < 5; ++i) {
        if (!raised[i]) continue;
        std::string label = InterfaceText(kLabels[i]) + Utf8ToGbk(kIcons[i]);
        if (english) {
            // Entries 3 and 4 are maxima, so they are told as raised limits.
            out += Sentence(i >= 3 ? "LIMIT_RAISED" : "ATTRIBUTE_RAISED", label, raised[i]) + "@r";
            continue;
        }
        if (i >= 3) label += Text("IDS_STR_UPLIMIT");
        out += label + "+" + Num(raised[i]) + "@r";
    }
    for (int k = 0; k < 5; ++k) {
        if (!raised[5 + k]) continue;
        const SoldierKind* kind = w_.FindSoldierKind(k + 1);
        // A kind with no record is shown by its icon alone.
        const std::string label =
            (kind ? DisplayName(Field(kind->name)) : "") + Utf8ToGbk(kKindIcons[k]);
        out += (english ? Sentence("LIMIT_RAISED", label, raised[5 + k])
                        : label + Text("IDS_STR_UPLIMIT") + "+" + Num(raised[5 + k])) +
               "@r";
    }
    // The general is recounted once, after all the level gains.
    w_.RecomputeGeneral(g->id);
    return out;
}

}  // namespace velmora
