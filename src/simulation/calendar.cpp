// The calendar: ticks, days, months and years, and the rules that run on each.
#include <algorithm>
#include <cmath>

#include "platform/random.h"
#include "simulation/rules_util.h"
#include "simulation/simulation.h"
#include "simulation/world_ui.h"
#include "world/tuning.h"

namespace velmora {

using namespace rules;

// The world and UI are held by reference, so both must outlive the Simulation. An empty autoSave
// option is replaced with one that saves to slot 0 and reports a failure through TellFileFailure.
// The climate is then applied from the world's current value.
Simulation::Simulation(World& world, WorldUi& ui, SimulationOptions options)
    : w_(world), ui_(ui), options_(std::move(options)) {
    if (!options_.autoSave) options_.autoSave = [](World& w) { TellFileFailure(w.SaveGame(0), w); };
    SetClimate(w_.climate);
}

// Returns a value in [0, n) taken from the shared random source. When n is zero or negative it
// returns 0 rather than dividing by zero, so callers can pass a count such as TownsCount() that
// may be 0.
int Simulation::Roll(int n) {
    int r = Random();
    return n > 0 ? r % n : 0;
}

// The message's second field is left at its default. first carries the id the message refers to:
// GeneralLeaves passes the general's id, and an empty text with kMsgReportRefresh is used
// elsewhere to post a bare refresh.
void Simulation::Report(const std::string& text, int kind, int first) {
    WorldMessage m;
    m.kind = kind;
    m.first = first;
    m.text = text;
    w_.PostMessage(m);
}

// Skips empty slots and sorts by id, so the daily and monthly passes visit generals in a fixed
// order whatever slot each occupies. For example, slots holding ids 7, 2 and 5 are walked as 2, 5,
// 7, which keeps random rolls reproducible for a given seed.
std::vector<General*> Simulation::GeneralsById() const {
    std::vector<General*> out;
    for (int i = 0; i < w_.GeneralsCount(); ++i)
        if (General* g = w_.GetGeneral(i)) out.push_back(g);
    std::sort(out.begin(), out.end(),
              [](const General* a, const General* b) { return a->id < b->id; });
    return out;
}

// Counts every general whose status is not kStatusGone, so prisoners and free generals are
// included. Monthly adds a wandering general only while this count is below 100.
int Simulation::LivingGenerals() const {
    int n = 0;
    for (int i = 0; i < w_.GeneralsCount(); ++i)
        if (const General* g = w_.GetGeneral(i); g && g->status != kStatusGone) ++n;
    return n;
}

// Months 4, 6, 9 and 11 have 30 days and every other month has 31. February uses the Gregorian
// leap rule: 1900 is divisible by 100 and 1900 % 400 is 300, so it has 28 days, while 2000 has 29.
int Simulation::DaysInMonth(int year, int month) {
    switch (month) {
        case 4:
        case 6:
        case 9:
        case 11:
            return 30;
        case 2: {
            bool leap = year % 4 == 0 && !(year % 100 == 0 && year % 400 != 0);
            return leap ? 29 : 28;
        }
        default:
            return 31;
    }
}

// The date advances on the tick that finds the counter at 0, so a new day's rules run at its first
// tick. The counter then wraps modulo kTicksPerDay and corps step on every tick. The autosave
// fires when the counter has just wrapped back to 0 on day 1, which is the last tick of each
// month's first day.
int Simulation::Tick() {
    GameClock& clock = w_.Clock();
    if (clock.tick == 0) AdvanceDate();
    clock.tick = (clock.tick + 1) % kTicksPerDay;
    // CorpsStep reads a tick of 0 as the day's end. Because the counter is incremented first,
    // corps upkeep runs on the last tick of each day, not on the tick that advanced the date.
    CorpsStep();
    if (clock.tick == 0 && w_.Day() == 1 && options_.autoSave) options_.autoSave(w_);
    return 1;
}

// Adds one day and rolls over the month and year. For example, 31 December gives day 32, which
// exceeds 31, so the date becomes 1 January of the next year with both flags set. The new date is
// stored before any rules run, so they see it. On New Year's Day the yearly rules run first, then
// the monthly, then the daily.
void Simulation::AdvanceDate() {
    int year = w_.Year(), month = w_.Month(), day = w_.Day() + 1;
    bool newMonth = false, newYear = false;
    if (day > DaysInMonth(year, month)) {
        day = 1;
        ++month;
        newMonth = true;
        if (month > 12) {
            month = 1;
            ++year;
            newYear = true;
        }
    }
    w_.SetDate(year, month, day);
    if (newYear) Yearly();
    if (newMonth) Monthly();
    Daily();
}

// Runs once per day after the date is stored. The order is dated events, then generals, then the
// town pass, then each town's growth. King totals are recomputed before the victory check so that
// check counts towns as they stand at the end of the day.
void Simulation::Daily() {
    RunDatedEvents();
    GeneralsDay();
    TownPass();
    for (int i = 0; i < w_.TownsCount(); ++i)
        if (Town* t = w_.GetTown(i)) TownGrowth(*t);
    w_.RecomputeKingTotals();
    w_.SetDate(w_.Year(), w_.Month(), w_.Day());
    // The planning rulers' realm is won by holding every town, not by outliving the others.
    if (options_.ambitious ? RealmHeldByOne() : w_.KingsCount() == 1) CheckVictory();
    UpdateWeather();
}

// Each gain is a stat total divided by a tuning divisor, with a minimum of 1 per call. For
// example, brains 40 plus a bonus of 5 with mpGainDivisor 10 gives +4 mp, capped at mpMax.
// Negative morale is first lifted to 0 and then capped at 100. Escape luck rises by 2 up to 100,
// and EscapeRoll reads and spends it.
void Simulation::RecoverInTown(General& g) {
    const Tuning& t = w_.Tune();
    g.mp = std::min(g.mp + std::max(1, (g.brains + g.brainsBonus) / t.mpGainDivisor), g.mpMax);
    g.stamina =
        std::min(g.stamina + std::max(1, (g.attack + g.attackBonus + g.defence + g.defenceBonus) /
                                             t.staminaGainDivisor),
                 g.staminaMax);
    g.morale = std::max(g.morale, 0);
    g.morale =
        std::min(g.morale + std::max(1, (g.brains + g.brainsBonus) / t.moraleGainDivisor), 100);
    w_.EscapeLuck(g.id) = std::min(w_.EscapeLuck(g.id) + 2, 100);
}

void Simulation::GeneralsDay() {
    const Tuning& t = w_.Tune();
    // Every slot is walked, in order of ids (ids run up to 255).
    for (General* g : GeneralsById()) {
        // Every recoveryDays days, any general with a town recovers, whatever his status, so
        // prisoners held in towns recover as well. Only serving generals go on to the steps below.
        if (g->townId > 0 && w_.Day() % t.recoveryDays == 0) RecoverInTown(*g);
        if (g->status != kStatusServing) continue;
        // Serving generals of a computer ruler just gain 1 stamina, mp and morale each day, up to
        // their caps. They never desert and do no assigned work.
        if (!IsPlayerKing(g->kingId)) {
            g->stamina = std::min(g->stamina + 1, g->staminaMax);
            g->mp = std::min(g->mp + 1, g->mpMax);
            g->morale = std::min(g->morale + 1, 100);
            continue;
        }
        // Every 15th day a player's general deserts when his loyalty is below a roll in [0,
        // desertionRoll). The ruler himself never deserts, and neither does a general who is not
        // stationed in a town, for example one marching in a corps.
        if (w_.Day() % 15 == 0 && g->loyalty < Roll(t.desertionRoll) && g->kingId != g->id &&
            g->townId > 0) {
            GeneralLeaves(*g);
            continue;
        }
        AdvanceWork(*g);
    }
}

// Any conscription work is cancelled while the general still belongs to his ruler. He is moved
// only if the random town id exists; otherwise he stays where he was, now free. The old town
// elects a governor with him excluded, and both towns and his former king are recomputed.
void Simulation::GeneralLeaves(General& g) {
    int oldTown = g.townId, king = g.kingId;
    if (g.work == kWorkConscript) CancelWork(g.id);
    // Picks a town id from 1 to TownsCount(). With no towns, Roll returns 0 and the target is 1,
    // which FindTown then rejects.
    int target = Roll(w_.TownsCount()) + 1;
    if (w_.FindTown(target)) g.townId = target;
    g.status = kStatusFree;
    g.kingId = 0;
    g.flagColour = 0;
    g.work = kWorkRest;
    g.daysLeft = -1;
    g.loyalty = 0;
    if (Town* t = w_.FindTown(oldTown)) ElectGovernor(*t, g.id);
    w_.RecomputeTown(oldTown);
    if (g.townId != oldTown) w_.RecomputeTown(g.townId);
    w_.RecomputeKing(king);
    Report(English() ? Sentence("REPORT_GENERAL_LEFT", Name(g)) : Name(g) + Text("IDS_STR_GOAWAY"),
           kMsgReport, g.id);
}

// An unknown town id is replaced with a random one. With no towns at all the general is marked
// gone. Only the town he ends up in is recomputed, so callers recompute the king and any town he
// left.
void Simulation::SetFree(General& g, int townId) {
    if (!w_.FindTown(townId)) townId = w_.TownsCount() > 0 ? Roll(w_.TownsCount()) + 1 : 0;
    Town* t = w_.FindTown(townId);
    g.status = kStatusFree;
    g.kingId = 0;
    g.flagColour = 0;
    g.work = kWorkRest;
    g.daysLeft = -1;
    g.townId = t ? t->id : 0;
    if (!t) g.status = kStatusGone;  // a world without towns has nowhere to keep him
    if (t) w_.RecomputeTown(t->id);
}

void Simulation::TownGrowth(Town& t) {
    const Tuning& tu = w_.Tune();
    // Clamps scale to 1..5 and turns it into an index from 0 to 4 into the tuning tables
    // populationGrowthMax and populationMax.
    int scale = Clamp(t.scale, 1, 5) - 1;
    // The two divisions are integer divisions, summed and then raised by 1. For example, water 50
    // with a divisor of 25 gives 2 and development 30 with a divisor of 30 gives 1, so the factor
    // is 4.0. With population 2000 and populationGrowthDivisor 100 that gives 80, which is doubled
    // to 160 because the population is below 3000.
    double factor = static_cast<double>(t.water / tu.waterGrowthDivisor +
                                        t.development / tu.developmentGrowthDivisor) +
                    1.0;
    auto growth =
        static_cast<int64_t>(std::trunc(factor * t.population / tu.populationGrowthDivisor));
    if (t.population < 3000) growth *= 2;
    growth = std::min<int64_t>(growth, tu.populationGrowthMax[static_cast<size_t>(scale)]);
    // An unowned town grows by exactly 1 person, or by 0 when it is empty, whatever the formula
    // gave. An owned, non-empty town always grows by at least 1.
    if (t.kingId == 0)
        growth = t.population > 0 ? 1 : 0;
    else if (growth == 0 && t.population > 0)
        growth = 1;
    t.population = static_cast<int>(
        std::min<int64_t>(t.population + growth, tu.populationMax[static_cast<size_t>(scale)]));
    // Income is population / populationPerIncome + 1. It is doubled when the treasury holds under
    // 1500 and raised by half under 3000. For example, an income of 10 becomes 20 at money 1000
    // and 15 at money 2000. An unowned town earns nothing, a negative treasury is reset to 0
    // first, and the total is capped at kMoneyCap.
    int income = t.population / tu.populationPerIncome + 1;
    if (t.money < 0) t.money = 0;
    if (t.money < 1500)
        income *= 2;
    else if (t.money < 3000)
        income += income / 2;
    if (t.kingId == 0) income = 0;
    t.money = std::min(t.money + income, kMoneyCap);
    t.reserveCapacity = t.population / tu.populationPerReservePlace;
}

// Runs the generals' and towns' monthly rules before any king is judged. A king with neither towns
// nor corps after recomputing is removed with his followers. The second loop recomputes the kings
// that remain, so their totals reflect the generals freed and towns emptied by those removals.
void Simulation::Monthly() {
    GeneralsMonth();
    TownsMonth();
    if (LivingGenerals() < 100) WanderingGeneral();
    if (options_.ambitious) RaiseBanners();
    for (int i = 0; i < kMaxKings; ++i) {
        King* k = w_.GetKing(i);
        if (!k) continue;
        w_.RecomputeKing(k->id);
        if (k->townCount == 0 && k->corpsCount == 0) RemoveKingAndFollowers(k->id);
    }
    for (int i = 0; i < kMaxKings; ++i)
        if (King* k = w_.GetKing(i)) w_.RecomputeKing(k->id);
}

void Simulation::GeneralsMonth() {
    const int month = w_.Month();
    for (General* g : GeneralsById()) {
        // A prisoner loses loyalty according to his average of brains, defence and attack. For
        // example, 70, 60 and 80 average to 70, which falls in the band above 65, so he loses 2;
        // an average above 90 loses nothing. Prisoners then fall through to the later steps, and
        // every other non-serving status is skipped.
        if (g->status == kStatusPrisoner) {
            int q = (g->brains + g->defence + g->attack) / 3;
            int drop = q > 90 ? 0 : q > 80 ? 1 : q > 65 ? 2 : q > 50 ? 3 : 4;
            g->loyalty = std::max(g->loyalty - drop, 0);
        } else if (g->status != kStatusServing) {
            continue;
        }
        if (IsPlayerKing(g->kingId)) {
            // In months divisible by 4, a player's serving general loses 10 training and his
            // loyalty moves by (84 − repute) / 7, clamped to ±5. Repute 49 gives −5 loyalty.
            // Repute 100 gives −16 / 7, which truncates to −2, so loyalty rises by 2. With no
            // player king, repute counts as 0 and the drop is the full 5.
            if (month % 4 == 0) {
                if (g->status != kStatusServing) continue;
                g->training = std::max(g->training - 10, 0);
                if (g->kingId == g->id) continue;
                const King* k = w_.PlayerKing();
                int d = Clamp((84 - (k ? k->repute : 0)) / 7, -5, 5);
                g->loyalty = Clamp(g->loyalty - d, 0, 100);
            }
        } else {
            // A computer ruler's general in a town gains 15 training. He also gains repute / 10
            // loyalty when a roll in [0, 7) is below his town's general count, so in a town of 7
            // or more generals the gain is certain.
            if (g->status != kStatusServing || g->townId <= 0) continue;
            g->training = std::min(g->training + 15, 100);
            const King* k = w_.FindKing(g->kingId);
            if (!k) continue;
            const Town* t = w_.FindTown(g->townId);
            if (Roll(7) < (t ? t->generalCount : 0))
                g->loyalty = std::min(g->loyalty + k->repute / 10, 100);
        }
        // A serving ruler is always kept at full loyalty.
        if (g->status == kStatusServing && g->kingId == g->id) g->loyalty = 100;
        // A general older than his lifespan has a 1 in 12 chance each month to die. If he dies he
        // is not recomputed.
        if (g->lifespan < g->age && Roll(12) == 0 && DieOfOldAge(*g)) continue;
        w_.RecomputeGeneral(g->id);
    }
}

void Simulation::TownsMonth() {
    const Tuning& tu = w_.Tune();
    const int month = w_.Month();
    // Harvest falls in months 4 and 9. The announcement is posted once for all towns.
    const bool harvest = month == 4 || month == 9;
    if (harvest) Report(InterfaceText("IDS_STR_FOODTIME"));
    for (int i = 0; i < w_.TownsCount(); ++i) {
        Town* t = w_.GetTown(i);
        if (!t) continue;
        TreasureComesToLight(*t);
        if (harvest) {
            // For example, population 6000 with populationPerHarvest 20 gives 300, halved to 150
            // when the climate is not 0. That doubles to 300 when the town holds under 200 food
            // and halves when it holds over 1000. Unowned towns harvest nothing, and the total is
            // capped at kMoneyCap.
            int gain = t->population / tu.populationPerHarvest;
            if (w_.climate != 0) gain /= 2;
            if (t->food < 200)
                gain *= 2;
            else if (t->food > 1000)
                gain /= 2;
            if (t->kingId == 0) gain = 0;
            if (t->food < 0) t->food = 0;
            t->food = std::min(t->food + gain, kMoneyCap);
        }
        if (t->kingId != 0 && !IsPlayerKing(t->kingId)) {
            ComputerTownMonth(*t);
        } else if (IsPlayerKing(t->kingId) && month % 5 == 0) {
            for (int32_t* v : {&t->defence, &t->water, &t->training, &t->development})
                *v = *v < 3 ? 0 : *v - 2;
        }
        w_.RecomputeTown(t->id);
    }
}

// The climate is redrawn from 0..2 each new year, and every general slot up to kMaxGenerals ages
// by one year.
void Simulation::Yearly() {
    SetClimate(Roll(3));
    for (int i = 0; i < kMaxGenerals; ++i)
        if (General* g = w_.GetGeneral(i)) ++g->age;
    LevelCatchUp();
}

// Serving followers are freed in their current town. Followers of any other status, such as
// prisoners, keep their status but lose the house and its colour. The house's towns become unowned
// and governorless. The king record is removed before the player's defeat is posted.
void Simulation::RemoveKingAndFollowers(int kingId) {
    if (!w_.FindKing(kingId)) return;
    const bool player = IsPlayerKing(kingId);
    // Nobody keeps pointing at a house that is gone.
    for (int i = 0; i < w_.GeneralsCount(); ++i) {
        General* g = w_.GetGeneral(i);
        if (!g || g->kingId != kingId) continue;
        if (g->status == kStatusServing) {
            SetFree(*g, g->townId);
        } else {
            g->kingId = 0;
            g->flagColour = 0;
        }
    }
    for (int i = 0; i < w_.TownsCount(); ++i)
        if (Town* t = w_.GetTown(i); t && t->kingId == kingId) {
            t->kingId = 0;
            t->governorId = 0;
            w_.RecomputeTown(t->id);
        }
    w_.RemoveKing(kingId);
    if (player) PostDefeat();
}

// Drains the whole queue. Only decision kinds in the range from kMsgCorpsAttacksPlayerTown to
// kMsgPlayerMeetsCpuCorps are answered and counted; every other message is dropped here. The UI is
// asked before the corps are checked, so a decision is counted even when the mover has gone
// meanwhile.
int Simulation::ResolveMessages() {
    int resolved = 0;
    while (const WorldMessage* popped = w_.PopMessage()) {
        WorldMessage m = *popped;
        if (m.kind < kMsgCorpsAttacksPlayerTown || m.kind > kMsgPlayerMeetsCpuCorps) continue;
        ++resolved;
        ++counters_.decisionsAnswered;
        DecisionAnswer answer = ui_.Decide(m);
        Corps* a = w_.FindCorps(m.first);
        if (!a) continue;
        const bool atTown = m.kind == kMsgCorpsAttacksPlayerTown || m.kind == kMsgPlayerAttacksTown;
        int enemy = 0;
        int townId = 0;
        // At a town, the fight is with the garrison, which TownSallies forms now. An unowned town,
        // the attacker's own town, a town with no garrison to send out, or a garrison that chose
        // to retreat means no battle.
        if (atTown) {
            Town* t = w_.FindTown(m.second);
            if (!t || t->kingId == 0 || t->kingId == a->kingId) continue;
            townId = t->id;
            enemy = TownSallies(t->id, a->id);
            if (enemy <= 0) continue;
            Corps* e = w_.FindCorps(enemy);
            if (!e || e->command == kCommandRetreat) continue;  // the garrison fled
        } else {
            enemy = m.second;
            if (!w_.FindCorps(enemy)) continue;
        }
        if (answer == DecisionAnswer::kAutoBattle) {
            // The enemy is passed as the first corps, so it gets the town defence multiplier in
            // AutoBattle and wins ties.
            AutoBattle(enemy, a->id, townId);
            continue;
        }
        Corps* e = w_.FindCorps(enemy);
        const bool aIsPlayer = IsPlayerKing(a->kingId);
        // One of the two corps is the player's. Putting it first makes kPlayerWon map onto the
        // first corps winning in ApplyBattleResult.
        int player = aIsPlayer ? a->id : e->id;
        int other = aIsPlayer ? e->id : a->id;
        ApplyBattleResult(player, other, answer == DecisionAnswer::kPlayerWon);
    }
    return resolved;
}

}  // namespace velmora
