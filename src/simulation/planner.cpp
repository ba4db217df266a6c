// The planning computer rulers: each realm in turn answers threats against its towns, chooses a
// campaign against the neighbour it can beat, gathers generals at the town it sets out from and
// marches when the automatic battle's own odds say it wins. They give only the orders a player
// gives (corps formed, marched and entered, rewards paid by the town) and weigh only what a
// player sees: the towns' generals and walls on the town sheets and the corps on the map.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/gbk.h"
#include "simulation/rules_util.h"
#include "simulation/simulation.h"

namespace velmora {

using namespace rules;

namespace {

// Days between two plans of the same ruler; the rulers take turns on different days.
constexpr int kPlanEvery = 10;
// Corps of gathering generals a ruler has on the roads at one time.
constexpr int kGatheringCorps = 4;
// A general below this loyalty gets a reward before he marches.
constexpr int kRewardBelowLoyalty = 60;
// The player's towns weigh this share of their strength in the choice of a target: a computer
// ruler plays to win, and the player is the rival who could take the realm from him.
constexpr double kPlayerRival = 0.4;
// Days between two reports of the same war.
constexpr int kWarReportDays = 365;
// A corps this close to a town stands at its gates.
constexpr int kAtGates = 24;
// How far around a town's place a march may aim to stand on its picture, and how many points
// are tried.
constexpr int kGoalSearch = 48;
constexpr size_t kGoalTries = 8;
// The key of the remembered point that took some march into a town.
constexpr int kAnyTown = -1;
// Free generals whose attack, defence and brains add up to this have standing enough to raise a
// banner, one month in kBannerOdds.
constexpr int kBannerStanding = 200;
constexpr int kBannerOdds = 6;

int TownSlot(const World& w, int id) {
    for (int i = 0; i < w.TownsCount(); ++i)
        if (const Town* t = w.GetTown(i); t && t->id == id) return i;
    return -1;
}

int DayNumber(const World& w) {
    return w.Year() * 372 + w.Month() * 31 + w.Day();
}

}  // namespace

RulerCharacter CharacterOf(const General& ruler) {
    if (ruler.attack >= ruler.defence && ruler.attack >= ruler.brains)
        return RulerCharacter::kAggressive;
    return ruler.brains > ruler.defence ? RulerCharacter::kBuilder : RulerCharacter::kCautious;
}

int AttackMargin(RulerCharacter c) {
    switch (c) {
        case RulerCharacter::kAggressive:
            return 125;
        case RulerCharacter::kCautious:
            return 175;
        case RulerCharacter::kBuilder:
            break;
    }
    return 150;
}

int GarrisonShare(RulerCharacter c) {
    switch (c) {
        case RulerCharacter::kAggressive:
            return 25;
        case RulerCharacter::kCautious:
            return 75;
        case RulerCharacter::kBuilder:
            break;
    }
    return 50;
}

int64_t Simulation::BattleStrength(const Town& t) const {
    // The automatic battle at the gates multiplies the garrison by (defence + 100) / 100.
    return int64_t{w_.TownStrength(t, true)} * (t.defence + 100) / 100;
}

int64_t Simulation::CorpsAgainst(const Town& t, int kingId) const {
    int64_t sum = 0;
    for (int i = 0; i < kMaxCorps; ++i) {
        const Corps* c = w_.GetCorps(i);
        if (!c || c->kingId == kingId || c->kingId == 0 || c->command == kCommandRetreat) continue;
        const bool atGates = std::abs(c->x - t.x) < kAtGates && std::abs(c->y - t.y) < kAtGates;
        if (atGates || HeadsFor(*c, t)) sum += w_.CorpsStrength(*c);
    }
    return sum;
}

bool Simulation::MarchGoal(const Town& from, const Town& to, int* x, int* y) const {
    *x = to.x;
    *y = to.y;
    Howgo* howgo = w_.PathFinder();
    if (!howgo) return true;  // no map: every neighbour is at hand
    const auto [it, fresh] = marchGoals_.insert({{from.id, to.id}, {-1, -1}});
    if (fresh) {
        // A march ends where its path ends and enters the town only standing on its picture:
        // the point that took another march in first, then the town's own place, then the
        // nearest points of its picture around it.
        auto ends = [&](PathPoint p) {
            const std::vector<PathPoint> path = howgo->FindPath(from.x, from.y, p.x, p.y);
            return !path.empty() && w_.TownAt(path.back().x, path.back().y) == to.id;
        };
        std::vector<std::pair<int, PathPoint>> points;
        const auto known = marchGoals_.find({kAnyTown, to.id});
        if (known != marchGoals_.end()) points.push_back({-1, known->second});
        points.push_back({0, {to.x, to.y}});
        for (int dy = -kGoalSearch; dy <= kGoalSearch; dy += 4)
            for (int dx = -kGoalSearch; dx <= kGoalSearch; dx += 4)
                if ((dx || dy) && w_.TownAt(to.x + dx, to.y + dy) == to.id)
                    points.push_back({dx * dx + dy * dy, {to.x + dx, to.y + dy}});
        std::stable_sort(points.begin(), points.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < points.size() && i < kGoalTries; ++i)
            if (ends(points[i].second)) {
                it->second = points[i].second;
                marchGoals_.insert({{kAnyTown, to.id}, it->second});
                break;
            }
    }
    if (it->second.x < 0) return false;
    *x = it->second.x;
    *y = it->second.y;
    return true;
}

bool Simulation::HeadsFor(const Corps& c, const Town& t) const {
    if (c.goalX == t.x && c.goalY == t.y) return true;
    return std::abs(c.goalX - t.x) <= kGoalSearch && std::abs(c.goalY - t.y) <= kGoalSearch &&
           w_.TownAt(c.goalX, c.goalY) == t.id;
}

std::vector<int> Simulation::SpareGenerals(const Town& t, int exceptNeighbour,
                                           const std::map<int, int64_t>* bareById) const {
    const int king = t.kingId;
    const General* ruler = w_.FindGeneral(king);
    if (king == 0 || !ruler) return {};
    // What the town must hold against: its strongest foreign neighbour's garrison marching out
    // (no walls on the march) and the corps already heading for it.
    auto bareOf = [&](const Town& n) -> int64_t {
        if (bareById)
            if (const auto it = bareById->find(n.id); it != bareById->end()) return it->second;
        return w_.TownStrength(n, true);
    };
    int64_t danger = CorpsAgainst(t, king);
    int64_t strongest = 0;
    for (int i = 0; i < std::min(t.neighbourCount, kMaxNeighbours); ++i) {
        const Town* n = w_.FindTown(t.neighbours[i]);
        if (!n || n->kingId == 0 || n->kingId == king || n->id == exceptNeighbour) continue;
        strongest = std::max(strongest, bareOf(*n));
    }
    danger += strongest * GarrisonShare(CharacterOf(*ruler)) / 100;
    std::vector<std::pair<int64_t, int>> generals;
    int64_t kept = 0;
    int keptCount = 0;
    for (int i = 0; i < std::min(t.generalCount, kTownGeneralSlots); ++i) {
        const General* g = w_.FindGeneral(t.generals[i]);
        if (!g || g->status != kStatusServing || g->townId != t.id) continue;
        if (g->id == king) {  // the ruler stays at home
            kept += w_.GeneralStrength(*g);
            ++keptCount;
            continue;
        }
        generals.push_back({w_.GeneralStrength(*g), g->id});
    }
    // The weakest stay as the garrison until it is enough; the rest may go, strongest first.
    std::stable_sort(generals.begin(), generals.end());
    std::vector<int> spare;
    for (const auto& [strength, id] : generals) {
        if (keptCount == 0 || kept * (t.defence + 100) / 100 < danger) {
            kept += strength;
            ++keptCount;
        } else {
            spare.push_back(id);
        }
    }
    std::reverse(spare.begin(), spare.end());
    return spare;
}

CampaignChoice Simulation::ChooseCampaign(int kingId) const {
    const General* ruler = w_.FindGeneral(kingId);
    if (!ruler || !w_.FindKing(kingId)) return {};
    const RulerCharacter character = CharacterOf(*ruler);
    // The realms' strengths as the map shows them, and who is already at war.
    std::map<int, int64_t> realm;
    std::map<int, int64_t> bare;  // each town's garrison by town id, counted once for the plan
    for (int i = 0; i < w_.TownsCount(); ++i) {
        const Town* t = w_.GetTown(i);
        if (!t) continue;
        const int64_t strength = w_.TownStrength(*t, true);
        bare[t->id] = strength;
        if (t->kingId) realm[t->kingId] += strength;
    }
    std::vector<int> atWar;
    for (int i = 0; i < kMaxCorps; ++i) {
        const Corps* c = w_.GetCorps(i);
        if (!c || c->command != kCommandOccupy) continue;
        const Town* goal = w_.FindTown(w_.TownAt(c->goalX, c->goalY));
        if (goal && goal->kingId && goal->kingId != c->kingId) atWar.push_back(c->kingId);
    }
    auto spareStrength = [&](const Town& t, int except) {
        int64_t sum = 0;
        for (int id : SpareGenerals(t, except, &bare))
            sum += w_.GeneralStrength(*w_.FindGeneral(id));
        return sum;
    };
    int64_t realmSpare = 0;
    for (int i = 0; i < w_.TownsCount(); ++i)
        if (const Town* t = w_.GetTown(i); t && t->kingId == kingId)
            realmSpare += spareStrength(*t, 0);

    CampaignChoice best;
    double bestScore = 0;
    for (int i = 0; i < w_.TownsCount(); ++i) {
        const Town* s = w_.GetTown(i);
        if (!s || s->kingId != kingId) continue;
        for (int j = 0; j < std::min(s->neighbourCount, kMaxNeighbours); ++j) {
            const Town* x = w_.FindTown(s->neighbours[j]);
            int gx = 0, gy = 0;
            if (!x || x->kingId == kingId || !MarchGoal(*s, *x, &gx, &gy)) continue;
            bool targeted = false;
            for (int c = 0; c < kMaxCorps && !targeted; ++c)
                if (const Corps* o = w_.GetCorps(c); o && o->kingId == kingId && HeadsFor(*o, *x))
                    targeted = true;
            if (targeted) continue;
            int64_t need = 1;  // an unowned town: any general marches in
            double score = 1;
            if (x->kingId != 0) {
                // Peace on a front the ruler's character does not dare: it is held instead.
                const int64_t theirs = realm[x->kingId], ours = realm[kingId];
                if (character == RulerCharacter::kCautious && theirs > ours) continue;
                if (character == RulerCharacter::kBuilder && 2 * theirs > 3 * ours) continue;
                const int64_t defended = BattleStrength(*x) + CorpsAgainst(*x, kingId);
                need = defended * AttackMargin(character) / 100 + 1;
                score = static_cast<double>(need);
                if (std::find(atWar.begin(), atWar.end(), x->kingId) != atWar.end())
                    score *= 0.75;  // its soldiers are busy elsewhere
                if (IsPlayerKing(x->kingId))
                    score *= kPlayerRival;  // the rival who could win the realm
            }
            int openings = 0;  // the towns beyond it that it opens the way to
            for (int k = 0; k < std::min(x->neighbourCount, kMaxNeighbours); ++k)
                if (const Town* b = w_.FindTown(x->neighbours[k]); b && b->kingId != kingId)
                    ++openings;
            score /= 1.0 + 0.15 * openings;
            if (const int slot = TownSlot(w_, x->id);
                slot >= 0 && slot < kMaxTowns && lostBy_[static_cast<size_t>(slot)] == kingId)
                score *= 0.6;  // his own town, lost: he comes back for it
            const int64_t available = spareStrength(*s, x->id);
            const bool ready = available >= need && available > 0;
            if (!ready && need > realmSpare) continue;  // out of reach even with every general
            const bool better = best.target == 0 || (ready && !best.ready()) ||
                                (ready == best.ready() && score < bestScore);
            if (better || (x->id == best.target && available > best.available)) {
                best = {x->id, s->id, need, available};
                bestScore = score;
            }
        }
    }
    return best;
}

int Simulation::LaunchCampaign(const CampaignChoice& choice) {
    Town* from = w_.FindTown(choice.staging);
    const Town* target = w_.FindTown(choice.target);
    if (!from || !target || from->kingId == 0) return 0;
    const int king = from->kingId;
    const std::vector<int> spare = SpareGenerals(*from, target->id);
    if (spare.empty()) return 0;
    // Loyalty of the generals who lead it: a reward from the town before they set out.
    for (int id : spare)
        if (const General* g = w_.FindGeneral(id); g && g->loyalty < kRewardBelowLoyalty)
            Reward(from->id, id, (kRewardBelowLoyalty + 10 - g->loyalty) * kRewardPerLoyalty);
    const int id = CreateCorps(from->x, from->y, 0, from->food / 2, spare.front());
    if (id <= 0) return 0;
    int64_t strength = w_.CorpsStrength(*w_.FindCorps(id));
    for (size_t i = 1; i < spare.size() && strength < choice.need; ++i)
        if (AddGeneralToCorps(id, spare[i])) strength = w_.CorpsStrength(*w_.FindCorps(id));
    if (strength < choice.need) {
        if (!EnterTown(id, from->id, true)) OrderCorps(id, kCommandStop, from->x, from->y);
        return 0;
    }
    int gx = target->x, gy = target->y;
    MarchGoal(*from, *target, &gx, &gy);
    OrderCorps(id, kCommandOccupy, gx, gy);
    if (target->kingId != 0 && !IsPlayerKing(target->kingId) && !IsPlayerKing(king))
        ReportWar(king, target->kingId, *target);
    return id;
}

int Simulation::GatherAt(int kingId, int stagingId) {
    const Town* staging = w_.FindTown(stagingId);
    if (!staging || staging->kingId != kingId) return 0;
    int onRoads = 0;
    for (int i = 0; i < kMaxCorps; ++i)
        if (const Corps* c = w_.GetCorps(i); c && c->kingId == kingId && c->command == kCommandMove)
            ++onRoads;
    // The nearest towns send first.
    std::vector<std::pair<int64_t, int>> towns;
    for (int i = 0; i < w_.TownsCount(); ++i) {
        const Town* t = w_.GetTown(i);
        if (!t || t->kingId != kingId || t->id == stagingId) continue;
        const int64_t dx = t->x - staging->x, dy = t->y - staging->y;
        towns.push_back({dx * dx + dy * dy, t->id});
    }
    std::sort(towns.begin(), towns.end());
    int sent = 0;
    for (const auto& [distance, townId] : towns) {
        if (onRoads + sent >= kGatheringCorps) break;
        const Town* t = w_.FindTown(townId);
        bool already = false;
        for (int i = 0; i < kMaxCorps && !already; ++i)
            if (const Corps* c = w_.GetCorps(i);
                c && c->kingId == kingId && c->homeTownId == townId && HeadsFor(*c, *staging))
                already = true;
        if (already) continue;
        const std::vector<int> spare = SpareGenerals(*t, 0);
        int gx = 0, gy = 0;
        if (spare.empty() || !MarchGoal(*t, *staging, &gx, &gy)) continue;
        const int id = CreateCorps(t->x, t->y, 0, 0, spare.front());
        if (id <= 0) break;
        for (size_t i = 1; i < spare.size(); ++i) AddGeneralToCorps(id, spare[i]);
        OrderCorps(id, kCommandMove, gx, gy);
        ++sent;
    }
    return sent;
}

int Simulation::ReinforceThreatened(int kingId) {
    for (int i = 0; i < w_.TownsCount(); ++i) {
        const Town* t = w_.GetTown(i);
        if (!t || t->kingId != kingId) continue;
        const int64_t threat = CorpsAgainst(*t, kingId);
        int64_t held = BattleStrength(*t);
        if (threat <= held) continue;
        bool answered = false;
        for (int c = 0; c < kMaxCorps && !answered; ++c)
            if (const Corps* o = w_.GetCorps(c); o && o->kingId == kingId && HeadsFor(*o, *t))
                answered = true;
        if (answered) continue;
        const int townId = t->id;
        int sent = 0;
        for (int j = 0; j < std::min(t->neighbourCount, kMaxNeighbours) && held <= threat; ++j) {
            t = w_.FindTown(townId);
            const Town* n = w_.FindTown(t->neighbours[j]);
            int gx = 0, gy = 0;
            if (!n || n->kingId != kingId || !MarchGoal(*n, *t, &gx, &gy)) continue;
            const std::vector<int> spare = SpareGenerals(*n, 0);
            if (spare.empty()) continue;
            const int id = CreateCorps(n->x, n->y, 0, 0, spare.front());
            if (id <= 0) break;
            held += w_.GeneralStrength(*w_.FindGeneral(spare.front())) * (t->defence + 100) / 100;
            for (size_t k = 1; k < spare.size() && held <= threat; ++k)
                if (AddGeneralToCorps(id, spare[k]))
                    held +=
                        w_.GeneralStrength(*w_.FindGeneral(spare[k])) * (t->defence + 100) / 100;
            OrderCorps(id, kCommandMove, gx, gy);
            ++sent;
        }
        if (sent > 0) return townId;
    }
    return 0;
}

void Simulation::PlanRuler(int kingId) {
    const King* k = w_.FindKing(kingId);
    if (!k || IsPlayerKing(kingId) || !w_.FindGeneral(kingId)) return;
    ReinforceThreatened(kingId);
    int campaigns = 0, towns = 0;
    for (int i = 0; i < w_.TownsCount(); ++i)
        if (const Town* t = w_.GetTown(i); t && t->kingId == kingId) ++towns;
    for (int i = 0; i < kMaxCorps; ++i) {
        const Corps* c = w_.GetCorps(i);
        if (!c || c->kingId != kingId || c->command != kCommandOccupy) continue;
        const Town* goal = w_.FindTown(w_.TownAt(c->goalX, c->goalY));
        if (goal && goal->kingId != kingId) ++campaigns;
    }
    if (campaigns >= 1 + towns / 8) return;
    const CampaignChoice choice = ChooseCampaign(kingId);
    if (choice.target == 0) return;  // nothing within reach: the realm holds what it has
    if (choice.ready())
        LaunchCampaign(choice);
    else
        GatherAt(kingId, choice.staging);
}

void Simulation::PlanRulers() {
    // What each ruler remembers of the map: who lost which town.
    for (int i = 0; i < w_.TownsCount() && i < kMaxTowns; ++i) {
        const Town* t = w_.GetTown(i);
        if (!t) continue;
        const auto slot = static_cast<size_t>(i);
        if (lastOwner_[slot] && t->kingId && t->kingId != lastOwner_[slot])
            lostBy_[slot] = lastOwner_[slot];
        if (t->kingId == lostBy_[slot]) lostBy_[slot] = 0;
        lastOwner_[slot] = t->kingId;
    }
    for (int i = 0; i < kMaxKings; ++i) {
        const King* k = w_.GetKing(i);
        if (k && (w_.Day() + i) % kPlanEvery == 0) PlanRuler(k->id);
    }
}

void Simulation::ReportWar(int attacker, int defender, const Town& target) {
    const King* a = w_.FindKing(attacker);
    const King* d = w_.FindKing(defender);
    if (!a || !d) return;
    const int today = DayNumber(w_);
    auto [it, fresh] = warReported_.insert({{attacker, defender}, today});
    if (!fresh) {
        if (today - it->second < kWarReportDays) return;
        it->second = today;
    }
    char line[256];
    std::snprintf(line, sizeof(line), ScreenText("RULER_ATTACKS", "%s伐%s，兵指%s"),
                  Name(*a).c_str(), Name(*d).c_str(), Name(target).c_str());
    Report(line);
}

void Simulation::RaiseBanners() {
    for (int i = 0; i < w_.TownsCount(); ++i) {
        Town* t = w_.GetTown(i);
        if (!t || t->kingId != 0 || t->freeCount <= 0) continue;
        General* best = nullptr;
        for (int j = 0; j < std::min(t->freeCount, kTownFreeSlots); ++j) {
            General* g = w_.FindGeneral(t->freeMen[j]);
            if (!g || g->status != kStatusFree || g->townId != t->id) continue;
            if (!best ||
                g->attack + g->defence + g->brains > best->attack + best->defence + best->brains)
                best = g;
        }
        if (!best || best->attack + best->defence + best->brains < kBannerStanding) continue;
        if (Roll(kBannerOdds) != 0) continue;
        int slot = -1;
        bool colourUsed[kFlagColours] = {};
        for (int k = 0; k < kMaxKings; ++k) {
            if (const King* king = w_.GetKing(k)) {
                if (king->flagColour >= 0 && king->flagColour < kFlagColours)
                    colourUsed[king->flagColour] = true;
            } else if (slot < 0) {
                slot = k;
            }
        }
        if (slot < 0 || w_.FindKing(best->id)) return;
        int colour = 1;
        while (colour + 1 < kFlagColours && colourUsed[colour]) ++colour;
        WorldState& s = w_.State();
        King* king = s.kings.Allocate(slot);
        ++s.kings.count;
        king->id = best->id;
        std::snprintf(king->name, sizeof(king->name), "%s", best->name);
        king->flagColour = colour;
        king->repute = 30;
        best->status = kStatusServing;
        best->kingId = best->id;
        best->flagColour = colour;
        best->loyalty = 100;
        best->work = kWorkRest;
        best->daysLeft = -1;
        t->kingId = best->id;
        t->governorId = best->id;
        w_.RecomputeTown(t->id);
        w_.RecomputeGeneral(best->id);
        w_.RecomputeKing(best->id);
        char line[256];
        std::snprintf(line, sizeof(line), ScreenText("RULER_RISES", "%s于%s举兵自立"),
                      Name(*best).c_str(), Name(*t).c_str());
        Report(line);
    }
}

bool Simulation::RealmHeldByOne() const {
    if (w_.KingsCount() != 1) return false;
    int owner = 0;
    for (int i = 0; i < w_.TownsCount(); ++i) {
        const Town* t = w_.GetTown(i);
        if (!t) continue;
        if (t->kingId == 0 || (owner && t->kingId != owner)) return false;
        owner = t->kingId;
    }
    return owner != 0;
}

}  // namespace velmora
