// Scripted history, weather, disasters, newcomers, old age, victory and defeat.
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

// Shortest and longest spell lengths, in days, for rain or snow being on (wet) and off (dry);
// SpellChanges reads one row, chosen by the clamped climate.
struct Spell {
    int longestWet, shortestWet, longestDry, shortestDry;
};
// The row index is the climate after Clamp(…, 0, 2), so exactly three rows are needed. A row whose
// longest equals its shortest never changes by chance, only by passing the longest.
constexpr Spell kSpells[3] = {{15, 3, 30, 10}, {45, 15, 5, 0}, {5, 0, 60, 30}};

// Packs a date into one sortable number. Year 1, month 12, day 31 gives 11231 and year 2, month 1,
// day 1 gives 20101, so a plain greater-than orders dates as long as month and day stay below 100.
int64_t DateKey(int year, int month, int day) {
    return int64_t{year} * 10000 + int64_t{month} * 100 + day;
}

// One weather flag: whether it changes today.
bool SpellChanges(Simulation& sim, bool on, int days, bool inSeason, const Spell& s) {
    // A running spell ends at once out of season or when past its longest. Otherwise, once past
    // its shortest, it ends with chance one in (longest - shortest). With row {15,3,...}, rain
    // that has been on for 10 days in season ends with chance 1 in 12.
    if (on) {
        if (!inSeason || days > s.longestWet) return true;
        return days > s.shortestWet && s.longestWet != s.shortestWet &&
               sim.Roll(s.longestWet - s.shortestWet) == 0;
    }
    // An off spell only starts in season. Past the longest dry length it starts for certain; past
    // the shortest it starts with chance one in (longestDry - shortestDry). Row {45,15,5,0} starts
    // rain on any in-season day with chance 1 in 5.
    if (!inSeason) return false;
    if (days > s.longestDry) return true;
    return days > s.shortestDry && s.longestDry != s.shortestDry &&
           sim.Roll(s.longestDry - s.shortestDry) == 0;
}

}  // namespace

// Handles the dated events whose date has come, in table order from clock.nextEvent, counting each
// one that reaches the end of the switch and moving the cursor past it. The loop stops at the
// first event still in the future, so a later-listed event that is already due waits behind it.
void Simulation::RunDatedEvents() {
    GameClock& clock = w_.Clock();
    const int64_t today = DateKey(w_.Year(), w_.Month(), w_.Day());
    while (clock.nextEvent >= 0 && clock.nextEvent < w_.DatedEventsCount()) {
        const DatedEvent* e = w_.GetDatedEvent(clock.nextEvent);
        if (!e) break;
        // Whole dates are compared, so an event at a month's end does not block later ones.
        if (DateKey(e->year, e->month, e->day) > today) break;
        switch (e->type) {
            // Type 1 only reports its text.
            case 1:
                Report(DisplayName(Field(e->text)));
                break;
            // Type 2 sends the subject general to the target town as a free man with no King, flag
            // or work. A serving ruler is passed over and stays where he is.
            case 2: {
                General* g = w_.FindGeneral(e->subject);
                Town* t = w_.FindTown(e->target);
                if (!g || !t || g->status == kStatusPrisoner) return;
                const int oldTown = g->townId, oldKing = g->kingId;
                if (g->status == kStatusServing && g->kingId == g->id) break;  // rulers stay
                g->status = kStatusFree;
                g->kingId = 0;
                g->flagColour = 0;
                g->work = kWorkRest;
                g->daysLeft = -1;
                g->townId = t->id;
                // The town he left gets its governor chosen again and is recomputed. This is
                // skipped when that town is the target, which is recomputed just below anyway.
                if (Town* o = w_.FindTown(oldTown); o && o != t) {
                    ElectGovernor(*o, g->id);
                    w_.RecomputeTown(o->id);
                }
                w_.RecomputeTown(t->id);
                w_.RecomputeKing(oldKing);
                break;
            }
            // Type 3 hides the subject treasure in the target town. When all kTownTreasureSlots
            // are taken the treasure is not placed, yet the event still counts as fired.
            case 3: {
                Town* t = w_.FindTown(e->target);
                if (!w_.FindTreasure(e->subject) || !t) return;
                if (t->hiddenCount < kTownTreasureSlots)
                    t->hiddenTreasures[t->hiddenCount++] = e->subject;
                break;
            }
            // Type 5 sends the subject general after the target general. He joins the target's
            // King only when that King differs from his own and holds the target's town with fewer
            // than 75 generals there; otherwise he is set free.
            case 5: {
                General* g = w_.FindGeneral(e->subject);
                General* to = w_.FindGeneral(e->target);
                if (!g || !to || g->status == kStatusPrisoner) return;
                // Neither a ruler nor a general marching in a corps moves, but the event still
                // counts.
                if (g->work == kWorkInCorps || (g->status == kStatusServing && g->kingId == g->id))
                    break;  // a ruler or a general on the march stays where he is
                const int oldTown = g->townId, oldKing = g->kingId;
                Town* target = w_.FindTown(to->townId);
                if (to->status == kStatusServing && to->kingId != g->kingId && target &&
                    target->kingId == to->kingId && target->generalCount < 75) {
                    g->status = kStatusServing;
                    g->kingId = to->kingId;
                    g->work = kWorkRest;
                    g->daysLeft = -1;
                    g->townId = target->id;
                    if (Town* o = w_.FindTown(oldTown); o && o != target) {
                        ElectGovernor(*o, g->id);
                        w_.RecomputeTown(o->id);
                    }
                    w_.RecomputeTown(target->id);
                    w_.RecomputeKing(oldKing);
                    w_.RecomputeKing(to->kingId);
                    Report(DisplayName(Field(e->text)));
                } else {
                    // When the target has no town, a ruling target's first town is used, so the
                    // freed general lands in that King's realm. townId stays 0 if that King has no
                    // towns.
                    int townId = target ? target->id : 0;
                    if (!townId && to->kingId == to->id)
                        if (const King* k = w_.FindKing(to->id); k && k->townCount > 0)
                            townId = k->towns[0];
                    // The town he left has its governor chosen again before SetFree moves him;
                    // that town and his old King are recomputed afterwards.
                    if (Town* o = w_.FindTown(oldTown)) ElectGovernor(*o, g->id);
                    SetFree(*g, townId);
                    w_.RecomputeTown(oldTown);
                    w_.RecomputeKing(oldKing);
                }
                break;
            }
            default:
                break;
        }
        ++counters_.eventsFired;
        ++clock.nextEvent;
    }
}

// Keeps the climate within the three kSpells rows.
void Simulation::SetClimate(int climate) {
    w_.climate = Clamp(climate, 0, 2);
}

// Rain and snow each advance one day and flip when SpellChanges says so. A flip resets that
// spell's own day count and posts a message whose first field carries the new state (1 on, 0 off).
// Rain's season is months 6 to 9; snow's is months 11 to 3, across the turn of the year.
void Simulation::UpdateWeather() {
    GameClock& clock = w_.Clock();
    // Clamped here as well, so any stored climate picks a valid row.
    const Spell& s = kSpells[Clamp(w_.climate, 0, 2)];
    const int month = w_.Month();
    ++w_.daysSinceWeather;
    if (SpellChanges(*this, clock.rain != 0, w_.daysSinceWeather, month >= 6 && month <= 9, s)) {
        clock.rain = clock.rain ? 0 : 1;
        w_.daysSinceWeather = 0;
        WorldMessage m;
        m.kind = kMsgRain;
        m.first = clock.rain;
        m.text = InterfaceText(clock.rain ? "IDS_STR_BEGINRAIN" : "IDS_STR_ENDRAIN");
        w_.PostMessage(m);
    }
    ++daysSinceSnow_;
    const bool winter = month >= 11 || month <= 3;
    if (SpellChanges(*this, clock.snow != 0, daysSinceSnow_, winter, s)) {
        clock.snow = clock.snow ? 0 : 1;
        daysSinceSnow_ = 0;
        WorldMessage m;
        m.kind = kMsgSnow;
        m.first = clock.snow;
        m.text = InterfaceText(clock.snow ? "IDS_STR_BEGINSNOW" : "IDS_STR_ENDSNOW");
        w_.PostMessage(m);
    }
}

// Decides whether a town suffers a disaster today and which one. It makes one base roll, gives a
// second chance to crowded or rich towns, spares any town under 2000 people, then chooses a kind
// by season and tests it against the town's matching defence.
void Simulation::DisasterRoll(Town& t) {
    const Tuning& tu = w_.Tune();
    const bool computerTown = t.kingId != 0 && !IsPlayerKing(t.kingId);
    // With disasterOdds 100, a player's or unowned town is struck with chance 1 in 100, and a
    // computer King's town with chance 1 in 200.
    int d = Roll(computerTown ? 2 * tu.disasterOdds : tu.disasterOdds) == 0 ? 1 : 0;
    // The scale, clamped to 1..5, picks populationMax entry 0..4; more than a quarter of that
    // entry marks a crowded town.
    const int ceiling = tu.populationMax[static_cast<size_t>(Clamp(t.scale, 1, 5) - 1)];
    if (t.population > ceiling / 4 || t.money > 50000 || t.food > 10000)
        if (Roll(tu.disasterOdds / 2) == 0) d = 1;
    // Small towns are spared, whatever the rolls gave.
    if (t.population < 2000) d = 0;
    if (!d) return;
    const King* k = w_.FindKing(t.kingId);
    const int repute = k ? k->repute : 0;
    const int month = w_.Month();
    // Months 6 to 10 draw one of four kinds, the rest of the year one of three. Each kind goes
    // ahead with chance (100 - defence)%, using water for flood and drought, development for
    // locust, wind and plague, and the King's repute for rebellion. A town with development 80
    // escapes a drawn plague 80% of the time.
    if (month >= 6 && month <= 10) {
        switch (Roll(4)) {
            case 0:
                // Floods happen only in climate 1 and droughts only in climate 2; in other
                // climates these draws pass with no disaster.
                if (w_.climate == 1 && Roll(100) >= t.water) DisasterStrikes(t, kFlood);
                break;
            case 1:
                if (w_.climate == 2 && Roll(100) >= t.water) DisasterStrikes(t, kDrought);
                break;
            case 2:
                if (Roll(100) >= t.development) DisasterStrikes(t, kLocust);
                break;
            default:
                // Unowned towns cannot rebel.
                if (t.kingId != 0 && Roll(100) >= repute) DisasterStrikes(t, kRebel);
                break;
        }
    } else {
        switch (Roll(3)) {
            case 0:
                if (Roll(100) >= t.development) DisasterStrikes(t, kWind);
                break;
            case 1:
                if (Roll(100) >= t.development) DisasterStrikes(t, kPlague);
                break;
            default:
                if (t.kingId != 0 && Roll(100) >= repute) DisasterStrikes(t, kRebel);
                break;
        }
    }
}

// p is the protection from the town or its King, clamped to 0..100. With chance p% the blow is
// turned aside and the King gains repute. Otherwise the town loses (100 - p)/200 of its
// population, money and food, its serving generals lose loyalty and training, and its water,
// development and defence each fall by 20.
void Simulation::DisasterStrikes(Town& t, int kind) {
    King* k = w_.FindKing(t.kingId);
    const char* textKey = nullptr;
    const char* imageKey = nullptr;
    int p = 0;
    switch (kind) {
        case kFlood:
            textKey = "IDS_STR_RAINY", imageKey = "IDG_RAINY", p = t.water;
            break;
        case kDrought:
            textKey = "IDS_STR_DROUGHT", imageKey = "IDG_DROUGHT", p = t.water;
            break;
        case kLocust:
            textKey = "IDS_STR_LOCUST", imageKey = "IDG_LOCUST", p = t.development;
            break;
        case kWind:
            textKey = "IDS_STR_WIND", imageKey = "IDG_WIND", p = t.development;
            break;
        case kPlague:
            textKey = "IDS_STR_PLAGUE", imageKey = "IDG_PLAGUE", p = t.development;
            break;
        case kRebel:
            // A rebellion needs a King; this also keeps k non-null for the repute changes below.
            if (!k) return;
            textKey = "IDS_STR_REBEL", imageKey = "IDG_REBEL", p = k->repute;
            break;
        default:
            return;
    }
    p = Clamp(p, 0, 100);
    // A natural disaster that is warded off adds p/20 repute, capped at 100. p of 60 gives +3, and
    // any p under 20 gives nothing.
    if (kind != kRebel && Roll(100) < p) {
        if (k) k->repute = std::min(k->repute + p / 20, 100);
        return;
    }
    // A rebellion that is put down adds a flat 5.
    if (kind == kRebel && Roll(100) < p) {
        k->repute = std::min(k->repute + 5, 100);
        return;
    }
    // The products are taken in 64 bits so that a large stock times a factor of up to 100 cannot
    // overflow an int. With p 60 and population 10000 the loss is 40 * 10000 / 200 = 2000; with p
    // 0, half the stock goes. Negative money or food counts as 0.
    const int lostPopulation = static_cast<int>(int64_t{100 - p} * t.population / 200);
    const int lostMoney = static_cast<int>(int64_t{100 - p} * std::max(t.money, 0) / 200);
    const int lostFood = static_cast<int>(int64_t{100 - p} * std::max(t.food, 0) / 200);
    t.population -= lostPopulation;
    t.money -= lostMoney;
    t.food -= lostFood;
    // Loyalty falls by (disasterLoyaltyBase - p)/10, never by less than 0. A ruler's loyalty is
    // set back to 100 after the cut.
    const int loyaltyLoss = std::max(0, (w_.Tune().disasterLoyaltyBase - p) / 10);
    // The count is capped at the slot array's size so the loop stays inside it.
    for (int i = 0; i < std::min(t.generalCount, kTownGeneralSlots); ++i) {
        General* g = w_.FindGeneral(t.generals[i]);
        if (!g || g->status != kStatusServing) continue;
        g->loyalty = std::max(g->loyalty - loyaltyLoss, 0);
        if (g->kingId == g->id) g->loyalty = 100;
        g->training = std::max(g->training - 10, 0);
    }
    // Repute falls by 5 for a rebellion and by p/20 otherwise, with a floor of 0.
    if (k) k->repute = std::max(k->repute - (kind == kRebel ? 5 : p / 20), 0);
    t.water = std::max(t.water - 20, 0);
    t.development = std::max(t.development - 20, 0);
    t.defence = std::max(t.defence - 20, 0);
    ++counters_.disasters;
    const bool english = English();
    const std::string head =
        english ? Sentence("DISASTER_STRIKES", Name(t), InterfaceText(textKey))
                : Name(t) + Text("IDS_STR_HAPPEN") + Text(textKey) + Text("IDS_STR_ASSAULT");
    // The player's King gets a box with the disaster picture and the three losses; other towns
    // only appear as a report.
    if (IsPlayerKing(t.kingId)) {
        const std::string losses =
            english
                ? Sentence("DISASTER_LOSSES", FormatNumber(lostPopulation), FormatNumber(lostMoney),
                           FormatNumber(lostFood))
                : Text("IDS_STR_POPULATION") + Text("IDS_STR_SUBTRACT") +
                      std::to_string(lostPopulation) + "@r" + Text("IDS_STR_MONEY") +
                      Text("IDS_STR_SUBTRACT") + std::to_string(lostMoney) + "@r" +
                      Text("IDS_STR_FOOD") + Text("IDS_STR_SUBTRACT") + std::to_string(lostFood);
        ui_.ShowBox("@Lib(sgbk.glb)@img(" + std::string(imageKey) + ")@r" + head + "@r" + losses);
    } else {
        Report(head);
    }
}

// Towns of larger scale find treasure more often. With treasureFindOdds 20 the chance is 1 in 100
// at scale 1 and 1 in 20 at scale 5. Towns holding more than 20 hidden treasures find none.
void Simulation::TreasureComesToLight(Town& t) {
    const Tuning& tu = w_.Tune();
    if (t.hiddenCount > 20) return;
    int b = tu.treasureFindOdds * 5 / Clamp(t.scale, 1, 5);
    if (Roll(b) != 0) return;
    const int count = w_.TreasuresCount();
    // One draw in four looks above neverFoundTreasures, the others above rarelyFoundTreasures. The
    // id is drawn from base+1 to count, so with 50 treasures and a base of 30 it lies in 31..50.
    int base = Roll(4) == 0 ? tu.neverFoundTreasures : tu.rarelyFoundTreasures;
    // With no more treasures than the base there is nothing to draw.
    if (count - base <= 0) return;
    int id = base + Roll(count - base) + 1;
    // An id that does not resolve, or a full hidden list, loses the find.
    if (w_.FindTreasure(id) && t.hiddenCount < kTownTreasureSlots)
        t.hiddenTreasures[t.hiddenCount++] = id;
}

std::string WandererName(int surname, int givenName) {
    static const char* const kSurnames[8] = {"赵", "钱", "孙", "李", "周", "吴", "郑", "王"};
    static const char* const kGiven[8] = {"壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌"};
    // (x % 8 + 8) % 8 keeps negative inputs in 0..7, so -3 gives 5.
    return Utf8ToGbk(std::string(kSurnames[(surname % 8 + 8) % 8]) +
                     kGiven[(givenName % 8 + 8) % 8]);
}

// Two draws in one call's arguments would come in whatever order the compiler picks; named
// steps fix the order, so a seed names the wanderer alike on every build.
std::string DrawWandererName() {
    const int surname = Random() % 8;
    const int givenName = Random() % 8;
    return WandererName(surname, givenName);
}

// Adds a free general in a random town. He is copied from a randomly drawn general but gets a
// drawn name, a fresh age and lifespan, full stamina and mp, and no King.
void Simulation::WanderingGeneral() {
    const int n = w_.GeneralsCount();
    if (n <= 0 || w_.TownsCount() <= 0) return;
    const General* model = w_.GetGeneral(Roll(n));
    // A model over 75 in attack, defence or brains is drawn once more, and the second draw is kept
    // whatever it is.
    if (!model || model->attack > 75 || model->defence > 75 || model->brains > 75)
        model = w_.GetGeneral(Roll(n));
    // The planning rulers' realm does not empty: once the table is full a newcomer takes the
    // record of a general long gone.
    if (!model || (n >= 239 && !options_.ambitious)) return;
    Town* t = w_.GetTown(Roll(w_.TownsCount()));
    // A town that already has 20 or more free men gets no newcomer.
    if (!t || t->freeCount >= 20) return;
    // The model is copied before a record is chosen, because GoneGeneralRecord may return the
    // model's own record. The assignment then reads from the copy, and the record's id is put back
    // afterwards.
    const General copy = *model;
    General* g = n < 239 ? w_.NewGeneral() : nullptr;
    if (!g && options_.ambitious) g = GoneGeneralRecord();
    if (!g) return;
    const int id = g->id;
    *g = copy;
    g->id = id;
    const std::string name = DrawWandererName();
    // snprintf cuts the name to fit the field and always ends it with a terminator.
    std::snprintf(g->name, sizeof(g->name), "%s", name.c_str());
    g->flagColour = 0;
    // Age is 20..39 and lifespan is 70..79.
    g->age = Roll(20) + 20;
    g->lifespan = Roll(10) + 70;
    g->status = kStatusFree;
    g->work = kWorkRest;
    g->workParam = g->workParam2 = 0;
    g->daysLeft = -1;
    g->kingId = 0;
    g->townId = t->id;
    g->x = t->x;
    g->y = t->y;
    g->stamina = g->staminaMax;
    g->mp = g->mpMax;
    w_.EscapeLuck(id) = 100;
    w_.RecomputeGeneral(id);
    w_.RecomputeTown(t->id);
    ++counters_.wanderers;
}

// Returns the first gone general whose id is not in use elsewhere: not a King's, not a corps' (a
// corps carries its leader's id), and not the house being held while an heir is chosen.
General* Simulation::GoneGeneralRecord() {
    for (int i = 0; i < w_.GeneralsCount(); ++i) {
        General* g = w_.GetGeneral(i);
        // Not a King's id (a house keeps its dead ruler's id while the heir is chosen).
        if (g && g->status == kStatusGone && !w_.FindKing(g->id) && !w_.FindCorps(g->id) &&
            g->id != heldSuccession_.kingId)
            return g;
    }
    return nullptr;
}

// Takes a general out of play when he dies in a town. It returns false, changing nothing, when he
// has no town.
bool Simulation::DieOfOldAge(General& g) {
    Town* t = w_.FindTown(g.townId);
    if (!t) return false;  // a general on the march does not die
    // The report is built while he still has his name and town.
    const std::string report = English() ? Sentence("REPORT_DIED", Name(g), Name(*t))
                                         : Name(g) + Text("IDS_STR_DEADAT") + Name(*t);
    const int king = g.kingId;
    // A serving general gives up any conscription and the governorship is chosen again with his id
    // passed. His soldiers of all 8 kinds go to the town's reserve, where negative counts add
    // nothing.
    if (g.status == kStatusServing) {
        if (g.work == kWorkConscript) CancelWork(g.id);
        ElectGovernor(*t, g.id);
        for (int k = 0; k < 8; ++k) {
            t->reserve[k] += std::max(g.soldiers[k].count, 0);
            g.soldiers[k].count = 0;
        }
        g.townId = 0;
        g.status = kStatusGone;
        g.work = kWorkRest;
        g.daysLeft = -1;
        w_.RecomputeTown(t->id);
        if (king == g.id) {
            // While the heir is chosen (the player is asked through a dialog, behind which the
            // game goes on drawing) the house is between rulers: its dead ruler still names it.
            const int between = heldSuccession_.kingId;
            // The previously held King is saved and put back, so a death during another house's
            // succession does not lose that house.
            heldSuccession_.kingId = king;
            int heir = ChooseSuccessor(g.id);
            heldSuccession_.kingId = between;
            if (heir) {
                const General* h = w_.FindGeneral(heir);
                Report(SuccessionText(*h));
            }
        }
        g.kingId = 0;
        g.flagColour = 0;
        w_.RecomputeTown(t->id);
        if (w_.FindKing(king)) w_.RecomputeKing(king);
        for (int i = 0; i < kMaxKings; ++i)
            if (King* k = w_.GetKing(i)) w_.RecomputeKing(k->id);
    } else {
        g.townId = 0;
        g.status = kStatusGone;
        g.kingId = 0;
        w_.RecomputeTown(t->id);
    }
    // Status is set to gone on both paths before the report and the death count.
    g.status = kStatusGone;
    Report(report);
    ++counters_.deaths;
    return true;
}

// Posts the victory only once per Simulation, guarded by victoryPosted_. It adds a message, a
// title and blank line at the head of the event log, and a line at its end with the years taken.
void Simulation::CheckVictory() {
    if (victoryPosted_) return;
    victoryPosted_ = true;
    WorldMessage m;
    m.kind = kMsgRealmWon;
    m.text = InterfaceText("IDS_STR_WIN");
    w_.PostMessage(m);
    auto& log = w_.EventLog();
    log.insert(log.begin(), {"@RGB(250,250,10) " + InterfaceText("IDS_STR_EVENTTITLE"), ""});
    // Years are counted inclusively: a reference year of 190 and a current year of 192 give 3.
    const int taken = w_.Year() - ScenarioReferenceYear(w_.Scenario()) + 1;
    log.push_back("");
    if (English()) {
        log.push_back(
            "@RGB(250,250,10) " +
            Sentence(taken == 1 ? "REALM_UNITED_IN_YEAR" : "REALM_UNITED_IN_YEARS", taken));
        return;
    }
    // The format comes from the data file: its one number is put in as a plain string.
    std::string years = ChineseNumber(taken);
    std::string format = Text("IDS_STR_COSTTIME");
    std::string cost;
    // The first '%' and the character after it are replaced by the year count, so "a%db" gives "a"
    // + years + "b". With no '%', or a '%' at the very end, the count is appended.
    size_t at = format.find('%');
    if (at != std::string::npos && at + 1 < format.size()) {
        cost = format.substr(0, at) + years + format.substr(at + 2);
    } else {
        cost = format + years;
    }
    log.push_back("@RGB(250,250,10) " + cost + Text("IDS_STR_WIN"));
}

// Like CheckVictory, this posts only once, guarded by defeatPosted_.
void Simulation::PostDefeat() {
    if (defeatPosted_) return;
    defeatPosted_ = true;
    WorldMessage m;
    m.kind = kMsgDynastyEnded;
    m.text = InterfaceText("IDS_STR_LOST");
    w_.PostMessage(m);
    auto& log = w_.EventLog();
    log.insert(log.begin(), {"@RGB(250,250,10) " + InterfaceText("IDS_STR_EVENTTITLE"), ""});
    log.push_back("");
    log.push_back("@RGB(250,250,10) " + InterfaceText("IDS_STR_LOST"));
}

}  // namespace velmora
