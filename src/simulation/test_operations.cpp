// Test operations of the debug panel: filling and emptying generals, towns and corps, freeing
// prisoners, money and food, treasures, a level's worth of experience and new generals.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/gbk.h"
#include "simulation/rules_util.h"
#include "simulation/simulation.h"
#include "world/tuning.h"

namespace velmora {

using namespace rules;

namespace {

// EnrichTown adds these amounts to a town's money and food.
constexpr int kTestMoney = 10000;
constexpr int kTestFood = 10000;
// CreateModelGeneral refuses a town that already lists this many generals, and a world that
// already holds 239 or more generals.
constexpr int kModelTownGeneralLimit = 40;
constexpr int kModelWorldGeneralLimit = 239;
constexpr int kModelTopLevel = 100;
// GrantOneLevel does nothing for a general at this level or above.
constexpr int kGrantLevelLimit = 99;

// The model general's names; the name at index i has attribute i (attack, defence, brains,
// staminaMax, mpMax) at kModelPeak.
constexpr const char* kModelNames[5] = {"武天雄", "石长城", "文若海", "岳千钧", "云凌霄"};
constexpr int kModelPeak = 250;
constexpr int kModelBase = 100;
constexpr int kModelTopSkills[8] = {7, 9, 10, 11, 12, 14, 15, 16};
// Soldier slots for kinds 1 to 5, each with the same two values, so the model general starts with
// full troops; kinds 6 to 8 are left empty.
constexpr SoldierSlot kModelSoldiers[5] = {{30, 30}, {25, 25}, {35, 35}, {5, 5}, {5, 5}};

// The ids of a list, copied so that changes to the owner cannot disturb the walk.
std::vector<int> Ids(const int32_t* list, int count, int slots) {
    // The count is clamped to 0..slots, so a negative or oversized count never reads past the
    // array; for example, count 12 with 10 slots copies 10 ids.
    return std::vector<int>(list, list + std::clamp(count, 0, slots));
}

}  // namespace

bool Simulation::FillGeneral(int id) {
    General* g = w_.FindGeneral(id);
    if (!g) return false;
    const int before = g->soldierTotal;
    // A negative limit is treated as zero soldiers.
    for (SoldierSlot& s : g->soldiers) s.count = std::max(s.limit, 0);
    g->stamina = g->staminaMax;
    g->mp = g->mpMax;
    g->loyalty = g->training = g->morale = 100;
    w_.RecomputeGeneral(id);
    // The change in soldierTotal across the recompute is passed on, so the town, King and corps
    // totals move by the same amount.
    AddSoldierChange(*g, g->soldierTotal - before);
    return true;
}

bool Simulation::EmptyGeneral(int id) {
    General* g = w_.FindGeneral(id);
    if (!g) return false;
    const int before = g->soldierTotal;
    for (SoldierSlot& s : g->soldiers) s.count = 0;
    g->stamina = g->mp = g->training = g->morale = 0;
    w_.RecomputeGeneral(id);
    AddSoldierChange(*g, g->soldierTotal - before);
    return true;
}

bool Simulation::FillTown(int id) {
    Town* t = w_.FindTown(id);
    if (!t) return false;
    for (int g : Ids(t->generals, t->generalCount, kTownGeneralSlots)) FillGeneral(g);
    // The town's own values are raised only after every listed general has been filled.
    t->water = t->development = t->defence = 100;
    return true;
}

bool Simulation::EmptyTown(int id) {
    Town* t = w_.FindTown(id);
    if (!t) return false;
    for (int g : Ids(t->generals, t->generalCount, kTownGeneralSlots)) EmptyGeneral(g);
    return true;
}

bool Simulation::FillCorps(int id) {
    Corps* c = w_.FindCorps(id);
    if (!c) return false;
    for (int g : Ids(c->generals, c->generalCount, kCorpsGeneralSlots)) FillGeneral(g);
    return true;
}

bool Simulation::EmptyCorps(int id) {
    Corps* c = w_.FindCorps(id);
    if (!c) return false;
    for (int g : Ids(c->generals, c->generalCount, kCorpsGeneralSlots)) EmptyGeneral(g);
    return true;
}

int Simulation::FreeTownPrisoners(int id) {
    Town* t = w_.FindTown(id);
    // Only towns held by a player King are served; any other town frees nobody and returns 0.
    if (!t || !IsPlayerKing(t->kingId)) return 0;
    const King* king = w_.FindKing(t->kingId);
    if (!king) return 0;
    int freed = 0;
    std::vector<int> oldKings;
    for (int p : Ids(t->prisoners, t->prisonerCount, kTownPrisonerSlots)) {
        General* g = w_.FindGeneral(p);
        // The town lists at most kTownGeneralSlots generals; the rest stay prisoners.
        if (!g || t->generalCount + freed >= kTownGeneralSlots) continue;
        // Each former King is noted, once per prisoner, so that his totals can be recounted after
        // the walk.
        if (g->kingId != 0 && g->kingId != king->id) oldKings.push_back(g->kingId);
        g->status = kStatusServing;
        g->kingId = king->id;
        g->flagColour = king->flagColour;
        g->work = kWorkRest;
        g->workParam = g->workParam2 = 0;
        // daysLeft -1 marks a general with no work in progress.
        g->daysLeft = -1;
        g->loyalty = 70;  // as after a successful persuasion
        w_.RecomputeGeneral(p);
        ++freed;
    }
    // When nobody is freed, no town or King is recounted.
    if (freed == 0) return 0;
    w_.RecomputeTown(id);
    w_.RecomputeKing(king->id);
    for (int k : oldKings) w_.RecomputeKing(k);
    return freed;
}

bool Simulation::EnrichTown(int id) {
    Town* t = w_.FindTown(id);
    if (!t) return false;
    t->money = AddCapped(t->money, kTestMoney, kTestStoreCap);
    t->food = AddCapped(t->food, kTestFood, kTestStoreCap);
    // The King is recounted so that his totals include the town's new stores.
    w_.RecomputeKing(t->kingId);
    return true;
}

bool Simulation::PutTreasureInTown(int town, int treasure) {
    Town* t = w_.FindTown(town);
    if (!t || !w_.FindTreasure(treasure)) return false;
    // A negative or full count is refused; otherwise the treasure takes the next slot, and a
    // treasure already listed is not looked for.
    if (t->treasureCount < 0 || t->treasureCount >= kTownTreasureSlots) return false;
    t->treasures[t->treasureCount++] = treasure;
    return true;
}

std::string Simulation::GrantOneLevel(int id) {
    const General* g = w_.FindGeneral(id);
    if (!g || g->level >= kGrantLevelLimit) return {};
    // A level below 1 counts as 1. The grant is the experience gap to the next level: if level 5
    // needs 300 and level 6 needs 450, the general gets 150.
    const int level = std::max(g->level, 1);
    return GainExperience(
        id, ExperienceForLevel(w_.Tune(), level + 1) - ExperienceForLevel(w_.Tune(), level));
}

bool Simulation::CreateWanderer() {
    // Success is measured by the wanderer counter rising across the call.
    const int before = counters_.wanderers;
    WanderingGeneral();
    return counters_.wanderers > before;
}

int Simulation::CreateModelGeneral(int townId) {
    const int n = w_.GeneralsCount();
    if (n <= 0 || n >= kModelWorldGeneralLimit) return 0;
    Town* t = w_.FindTown(townId);
    // Without a valid town, a random town whose kingId names an existing King is chosen; Roll(n)
    // serves as an index here, so it gives 0..n-1.
    if (!t) {
        std::vector<Town*> ruled;
        for (int i = 0; i < w_.TownsCount(); ++i)
            if (Town* c = w_.GetTown(i); c && w_.FindKing(c->kingId)) ruled.push_back(c);
        if (ruled.empty()) return 0;
        t = ruled[static_cast<size_t>(Roll(static_cast<int>(ruled.size())))];
    }
    const King* king = w_.FindKing(t->kingId);
    if (!king || t->generalCount >= kModelTownGeneralLimit) return 0;
    const General* model = w_.GetGeneral(Roll(n));
    if (!model) return 0;
    // The template general is copied out before NewGeneral is called; the new general then takes
    // the copy but keeps his own id.
    const General copy = *model;
    General* g = w_.NewGeneral();
    if (!g) return 0;
    const int id = g->id;
    *g = copy;
    g->id = id;
    // The same roll picks both the name and the peaked attribute: roll 2 gives the third name,
    // with brains 250 and the other four at 100.
    const int which = Roll(5);
    const std::string name = Utf8ToGbk(kModelNames[which]);
    std::snprintf(g->name, sizeof(g->name), "%s", name.c_str());
    int32_t* peaks[5] = {&g->attack, &g->defence, &g->brains, &g->staminaMax, &g->mpMax};
    for (int i = 0; i < 5; ++i) *peaks[i] = i == which ? kModelPeak : kModelBase;
    g->stamina = g->staminaMax;
    g->mp = g->mpMax;
    g->loyalty = g->training = g->morale = 100;
    for (int i = 0; i < 8; ++i) {
        // Lineups 1 to 7 fill the first seven slots and the eighth is empty.
        g->lineups[i] = i < 7 ? i + 1 : 0;
        g->topSkills[i] = kModelTopSkills[i];
        g->treasures[i] = 0;  // the copied general keeps his own treasures
        g->soldiers[i] = i < 5 ? kModelSoldiers[i] : SoldierSlot{0, 0};
    }
    // The experience is set to what level 100 needs, so that it matches the level given on the
    // next line.
    g->experience = ExperienceForLevel(w_.Tune(), kModelTopLevel);
    g->level = kModelTopLevel;
    // Age is 20..39 and lifespan 70..79.
    g->age = Roll(20) + 20;
    g->lifespan = Roll(10) + 70;
    g->status = kStatusServing;
    g->kingId = king->id;
    g->flagColour = king->flagColour;
    g->townId = t->id;
    g->x = t->x;
    g->y = t->y;
    g->work = kWorkRest;
    g->workParam = g->workParam2 = 0;
    g->daysLeft = -1;
    w_.EscapeLuck(id) = 100;
    // The general is recounted first, then his town, then his King, so each total is built on the
    // one before.
    w_.RecomputeGeneral(id);
    w_.RecomputeTown(t->id);
    w_.RecomputeKing(king->id);
    return id;
}

}  // namespace velmora
