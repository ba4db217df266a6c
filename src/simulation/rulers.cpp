// The computer rulers: a rotating pass over the towns in which each town buys soldiers and decides
// on attacks, the monthly growth of computer towns and the yearly level catch-up.
#include <algorithm>

#include "platform/random.h"
#include "simulation/rules_util.h"
#include "simulation/simulation.h"
#include "world/tuning.h"

namespace velmora {

using namespace rules;

// Sums and counts the neighbours held by anyone other than the town's King, unowned towns
// included, and keeps the weakest of them; the neighbour list is read only up to kMaxNeighbours
// even when neighbourCount claims more. The bare flag is passed straight to TownStrength for each
// neighbour.
ForeignNeighbours SurveyForeignNeighbours(const World& world, const Town& town, bool bare) {
    ForeignNeighbours out;
    for (int i = 0; i < std::min(town.neighbourCount, kMaxNeighbours); ++i) {
        const Town* n = world.FindTown(town.neighbours[i]);
        if (!n || n->kingId == town.kingId) continue;
        ++out.count;
        const int64_t s = world.TownStrength(*n, bare);
        out.total += s;
        // Strictly smaller: of two equally weak neighbours the first in the list stays the
        // weakest.
        if (s < out.weakest) {
            out.weakest = s;
            out.weakestTown = n->id;
        }
    }
    return out;
}

// aiRotation steps through 0..9 and each pass takes only the town slots congruent to it mod 10, so
// every town gets one turn in ten passes; e.g. rotation 9 becomes 0 and slots 0, 10, 20… play.
void Simulation::TownPass() {
    w_.aiRotation = (w_.aiRotation + 1) % 10;
    for (int i = w_.aiRotation; i < w_.TownsCount(); i += 10) {
        Town* t = w_.GetTown(i);
        if (!t) continue;
        TownTurn(*t);
        // The town is read again from its slot because its turn can create corps, change owners or
        // recompute the town; an empty slot gets no disaster roll.
        if ((t = w_.GetTown(i))) DisasterRoll(*t);
    }
    // In ambitious mode the realm-level planning follows the town turns on every pass, and
    // PlanRulers itself spreads the rulers over different days.
    if (options_.ambitious) PlanRulers();
}

// Unowned towns do nothing. In ambitious mode a town only buys soldiers, and only for a computer
// King. Otherwise a player's town only risks being attacked, and a computer town buys soldiers,
// surveys its neighbours, then either feeds generals forward or weighs an attack.
void Simulation::TownTurn(Town& t) {
    if (t.kingId == 0) return;
    if (options_.ambitious) {
        // The planning rulers decide their attacks realm by realm (PlanRulers).
        if (!IsPlayerKing(t.kingId)) ComputerBuysSoldiers(t);
        return;
    }
    // Clamped to at least 1 so every Roll(odds) below gets a positive range even when the option
    // is zero or negative.
    const int odds = std::max(options_.aiAttackOdds, 1);
    if (IsPlayerKing(t.kingId)) {
        NeighbourMayAttack(t, odds);
        return;
    }
    ComputerBuysSoldiers(t);
    const TownSurvey survey = SurveyTown(t);
    if (survey.foreign == 0) {
        SendGeneralsForward(t, survey, odds);
        return;
    }
    // A corps standing on the town ends the turn.
    for (int i = 0; i < kMaxCorps; ++i)
        if (const Corps* c = w_.GetCorps(i); c && c->x == t.x && c->y == t.y) return;
    // Reached only with at least one foreign neighbour and no corps standing on exactly the town's
    // own point.
    DecideTownAttack(t, survey, odds);
}

// A town of the player's: a computer neighbour four times as strong may attack it.
void Simulation::NeighbourMayAttack(const Town& t, int odds) {
    // Each computer neighbour rolls in turn, so a town with more strong neighbours is attacked
    // more often. The product is taken in 64 bits: with mine 100 a neighbour of 400 qualifies. At
    // most one attack is launched, with required 0 so LaunchAttack weighs the target itself.
    const int mine = w_.TownStrength(t, true);
    for (int i = 0; i < std::min(t.neighbourCount, kMaxNeighbours); ++i) {
        const Town* n = w_.FindTown(t.neighbours[i]);
        if (!n || n->kingId == 0 || IsPlayerKing(n->kingId)) continue;
        if (w_.TownStrength(*n, true) >= 4 * int64_t{mine} && Roll(odds) == 0) {
            LaunchAttack(n->id, t.id, 0);
            return;
        }
    }
}

// The divisor for a target's value in SurveyTown and the two-town test before a joint attack.
int Simulation::OwnNeighbours(const Town& n, int king) const {
    int c = 0;
    for (int j = 0; j < std::min(n.neighbourCount, kMaxNeighbours); ++j)
        if (const Town* m = w_.FindTown(n.neighbours[j]); m && m->kingId == king) ++c;
    return c;
}

// Own neighbours are sorted into frontier towns, which touch any non-own town, and interior ones.
// fewest starts at INT32_MAX so the first frontier town is always taken, and among equals the
// earlier stays. A later interior town replaces an earlier one. Foreign neighbours are ranked by
// planned strength per own town around them: 300 against 3 own towns (100) beats 150 against one
// (150).
Simulation::TownSurvey Simulation::SurveyTown(const Town& t) const {
    TownSurvey s;
    const int king = t.kingId;
    const ForeignNeighbours around = SurveyForeignNeighbours(w_, t);
    s.foreign = around.count;
    s.total = around.total;
    s.weakest = around.weakest;
    s.weakestTown = around.weakestTown;
    int fewest = INT32_MAX;
    for (int i = 0; i < std::min(t.neighbourCount, kMaxNeighbours); ++i) {
        const Town* n = w_.FindTown(t.neighbours[i]);
        if (!n) continue;
        if (n->kingId == king) {
            bool frontier = false;
            for (int j = 0; j < std::min(n->neighbourCount, kMaxNeighbours); ++j)
                if (const Town* m = w_.FindTown(n->neighbours[j]); m && m->kingId != king)
                    frontier = true;
            if (frontier) {
                if (n->generalCount < fewest) {
                    fewest = n->generalCount;
                    s.frontierFewest = n->id;
                }
            } else {
                s.interior = n->id;
            }
            continue;
        }
        // The best target: the least strength for each of this King's towns around it.
        const int ours = OwnNeighbours(*n, king);
        // A foreign neighbour with no town of this King around it is never chosen as the best
        // target.
        if (ours > 0) {
            const double v = static_cast<double>(PlannedStrength(*n)) / ours;
            if (!s.best || v < s.bestValue) {
                s.best = n->id;
                s.bestValue = v;
            }
        }
    }
    return s;
}

// No foreign neighbour: a town with generals and reserves to spare sends a corps to the frontier
// town with the fewest generals, or else to an interior one.
void Simulation::SendGeneralsForward(Town& t, const TownSurvey& s, int odds) {
    // Needs at least two generals and three in reserve; the corps is led by the first general in
    // the slots and takes all of the town's food.
    if (t.generalCount < 2 || t.reserveTotal < 3) return;
    const int target = s.frontierFewest ? s.frontierFewest : s.interior;
    const Town* tt = w_.FindTown(target);
    if (tt && Roll(odds) == 0) {
        int id = CreateCorps(t.x, t.y, 0, t.food, t.generals[0]);
        if (id > 0) OrderCorps(id, kCommandOccupy, tt->x, tt->y);
    }
}

// The attack decisions by the number of foreign neighbours: alone against the weakest when the
// town outweighs them, jointly with the King's other towns against the best target, or against an
// unowned town with four generals or more.
void Simulation::DecideTownAttack(Town& t, const TownSurvey& s, int odds) {
    // TownTurn calls this only with at least one foreign neighbour, so the last branch handles
    // four or more. With no best target, adjusted is 1e18 so every joint test fails.
    const int king = t.kingId;
    const int64_t S = w_.TownStrength(t, true);
    const int g = t.generalCount;
    const double adjusted = s.best ? s.bestValue : 1e18;
    bool joint = false;
    if (s.foreign == 1 || s.foreign == 2) {
        // The weakest is counted twice: against 100 and 50 the total is 150, the sum 200, so a
        // town of 250 with two generals may attack the 50 alone.
        if (s.total + s.weakest < S && g > 1) {
            if (Roll(odds) == 0) LaunchAttack(t.id, s.weakestTown, 0);
            return;
        }
        // One foreign neighbour: joint when one and a half times the best value is still below
        // this town's strength; two: when the best value plus the stronger neighbour's strength is
        // below it.
        if (s.foreign == 1)
            joint = adjusted * 1.5 < static_cast<double>(S);
        else
            joint = adjusted + static_cast<double>(s.total - s.weakest) < static_cast<double>(S) &&
                    g >= 2;
        if (!joint) return;
    } else if (s.foreign == 3) {
        // Against three, the town attacks alone when it outweighs all of them together; otherwise
        // a joint attack needs the best value plus a third of the total below its strength.
        if (s.total < S && g >= 2) {
            if (Roll(odds) == 0) LaunchAttack(t.id, s.weakestTown, 0);
            return;
        }
        if (s.best && adjusted + static_cast<double>(s.total) / 3 < static_cast<double>(S) &&
            g >= 2 && Roll(odds) == 0) {
            if (const Town* G = w_.FindTown(s.best); G && OwnNeighbours(*G, king) >= 2)
                JointAttack(king, s.best);
        }
        return;
    } else {
        const Town* W = w_.FindTown(s.weakestTown);
        // Four or more foreign neighbours: only an unowned weakest neighbour is attacked, and only
        // from a town of four generals or more.
        if (g >= 4 && W && W->kingId == 0 && Roll(odds) == 0) LaunchAttack(t.id, s.weakestTown, 0);
        return;
    }
    if (joint && s.best && Roll(odds) == 0) {
        if (const Town* G = w_.FindTown(s.best); G && OwnNeighbours(*G, king) > 1)
            JointAttack(king, s.best);
    }
}

// The chance of two more reserve grows with the generals (one in seven per general), then the
// reserve is held to three per general and to capacity. Each general buys at most one soldier of
// each kind with room under its limit, paying that kind's price (zero if the kind is missing);
// running short ends only that general's buying, the next may still afford a cheaper kind. Soldier
// totals move with each purchase.
void Simulation::ComputerBuysSoldiers(Town& t) {
    if (Roll(7) < t.generalCount) t.reserveTotal += 2;
    t.reserveTotal = std::min({t.reserveTotal, 3 * t.generalCount, t.reserveCapacity});
    t.reserveTotal = std::max(t.reserveTotal, 0);
    for (int i = 0; i < std::min(t.generalCount, kTownGeneralSlots) && t.reserveTotal > 0; ++i) {
        General* g = w_.FindGeneral(t.generals[i]);
        if (!g) continue;
        bool broke = false;
        for (int k = 0; k < 8 && t.reserveTotal > 0 && !broke; ++k) {
            if (g->soldiers[k].limit == 0 || g->soldiers[k].limit <= g->soldiers[k].count) continue;
            const SoldierKind* kind = w_.FindSoldierKind(k + 1);
            int price = kind ? kind->values[kSoldierPrice] : 0;
            if (t.money < price) {
                broke = true;
                break;
            }
            t.money -= price;
            ++g->soldiers[k].count;
            ++g->soldierTotal;
            ++t.soldierTotal;
            --t.reserveTotal;
        }
    }
    // Whatever reserve is left is all put in the first kind.
    std::fill(std::begin(t.reserve), std::end(t.reserve), 0);
    t.reserve[0] = t.reserveTotal;
}

// c is the given share or the target's planned strength. The town needs twice c in full strength,
// the corps takes generals strongest first until it exceeds 2c, and marches if it holds at least
// 1.5c; for c = 100 the town needs 200 and the corps 150. The ruler counts as zero, so he leaves
// only after every other general.
void Simulation::LaunchAttack(int fromId, int targetId, int required) {
    Town* from = w_.FindTown(fromId);
    Town* target = w_.FindTown(targetId);
    if (!from || !target || from->kingId == 0 || from->generalCount == 0) return;
    const int64_t c = required > 0 ? required : PlannedStrength(*target);
    if (w_.TownStrength(*from, false) < 2 * c) return;
    const int king = from->kingId;
    // Generals by strength, strongest first; the ruler counts as nothing and goes last.
    std::vector<std::pair<int64_t, int>> order;
    for (int i = 0; i < std::min(from->generalCount, kTownGeneralSlots); ++i)
        if (const General* g = w_.FindGeneral(from->generals[i]))
            order.push_back({g->id == g->kingId ? 0 : w_.GeneralStrength(*g), g->id});
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    if (order.empty()) return;
    const int food = from->food;
    int id = CreateCorps(from->x, from->y, 0, food, order[0].second);
    if (id <= 0) return;
    int64_t d = w_.CorpsStrength(*w_.FindCorps(id));
    for (size_t i = 1; i < order.size() && d <= 2 * c; ++i)
        if (AddGeneralToCorps(id, order[i].second)) d = w_.CorpsStrength(*w_.FindCorps(id));
    // Re-read because forming the corps and adding generals change the town.
    from = w_.FindTown(fromId);
    bool go = d >= c + c / 2;
    if (go) {
        // A town left with no general is abandoned: its prisoners and money go with the corps
        // (money up to kMoneyCap) and it becomes unowned.
        if (from->generalCount == 0) {
            std::vector<int> prisoners(
                from->prisoners,
                from->prisoners + std::min(from->prisonerCount, kTownPrisonerSlots));
            for (int p : prisoners) AddPrisonerToCorps(id, p);
            Corps* cc = w_.FindCorps(id);
            cc->money = std::min(cc->money + std::max(from->money, 0), kMoneyCap);
            from->money = 0;
            from->kingId = 0;
            from->governorId = 0;
            w_.RecomputeTown(fromId);
        }
        // Attacking alone also yields to a corps of the same King already heading there and to the
        // target's planned strength plus every foreign corps heading there; a joint share skips
        // these checks.
        if (required <= 0) {
            int64_t f = PlannedStrength(*target);
            bool ownHeading = false;
            for (int i = 0; i < kMaxCorps; ++i) {
                const Corps* o = w_.GetCorps(i);
                if (!o || o->id == id) continue;
                const bool headsThere = w_.TownAt(o->goalX, o->goalY) == targetId ||
                                        (o->goalX == target->x && o->goalY == target->y);
                if (!headsThere) continue;
                if (o->kingId == king)
                    ownHeading = true;
                else
                    f += w_.CorpsStrength(*o);
            }
            if (ownHeading || d < f) go = false;
        }
    }
    if (go) {
        OrderCorps(id, kCommandOccupy, target->x, target->y);
        return;
    }
    // Called off: the corps goes back into its town (which may have to be taken again).
    Town* home = w_.FindTown(fromId);
    // A town emptied by this corps is given back to the King before the corps tries to enter it.
    if (home->kingId == 0) {
        home->kingId = king;
    }
    if (!EnterTown(id, fromId)) OrderCorps(id, kCommandStop, home->x, home->y);
}

// Each of the King's towns around an owned target offers its bare strength less the average bare
// strength of its other non-own neighbours, floored at zero; a town of one general offers nothing.
// One offer above twice the target's planned strength calls it off, since that town attacks alone.
// With full 100 and offers 120 and 90, the sum 210 passes and the towns attack with shares 60 and
// 45.
void Simulation::JointAttack(int king, int targetId) {
    const Town* G = w_.FindTown(targetId);
    if (!G || G->kingId == 0) return;
    std::vector<int> towns;
    for (int i = 0; i < std::min(G->neighbourCount, kMaxNeighbours); ++i)
        if (const Town* n = w_.FindTown(G->neighbours[i]); n && n->kingId == king)
            towns.push_back(n->id);
    if (towns.size() < 2) return;
    const int64_t full = PlannedStrength(*G);
    std::vector<int64_t> offers;
    int64_t sum = 0;
    for (int id : towns) {
        const Town* t = w_.FindTown(id);
        int64_t offer = 0;
        if (t->generalCount > 1) {
            int64_t bare = w_.TownStrength(*t, true);
            int64_t others = 0;
            int count = 0;
            for (int j = 0; j < std::min(t->neighbourCount, kMaxNeighbours); ++j) {
                const Town* n = w_.FindTown(t->neighbours[j]);
                if (!n || n->id == targetId || n->kingId == king) continue;
                others += w_.TownStrength(*n, true);
                ++count;
            }
            offer = count ? bare - others / count : bare;
            offer = std::max<int64_t>(offer, 0);
        }
        if (offer > 2 * full) return;  // that town attacks alone
        offers.push_back(offer);
        sum += offer;
    }
    if (sum < 2 * full) return;
    for (size_t i = 0; i < towns.size(); ++i) {
        if (offers[i] / 2 <= 0) continue;
        int before[kMaxCorps];
        // The corps ids per slot are noted so that any slot holding a new occupying corps after
        // the launch is marked as part of the joint attack.
        for (int s = 0; s < kMaxCorps; ++s) before[s] = w_.GetCorps(s) ? w_.GetCorps(s)->id : 0;
        LaunchAttack(towns[i], targetId,
                     static_cast<int>(std::min<int64_t>(offers[i] / 2, INT32_MAX)));
        for (int s = 0; s < kMaxCorps; ++s) {
            const Corps* c = w_.GetCorps(s);
            if (c && c->id != before[s] && c->command == kCommandOccupy)
                w_.jointAttack[static_cast<size_t>(s)] = true;
        }
    }
}

void Simulation::ComputerTownMonth(Town& t) {
    auto chance = [&] { return Roll(7) < t.generalCount; };
    // Defence and training rise for nothing; water and development cost half their work's money
    // and need more than that in hand. Each of the four has its own chance of generals in seven.
    if (chance() && t.defence < 90) t.defence = std::min(t.defence + 30, 100);
    if (chance() && t.water < 90 && t.money > kWorkMoney[kWorkWater] / 2) {
        t.water = std::min(t.water + 30, 100);
        t.money -= kWorkMoney[kWorkWater] / 2;
    }
    if (chance() && t.training < 90) t.training = std::min(t.training + 30, 100);
    if (chance() && t.development < 90 && t.money > kWorkMoney[kWorkDevelop] / 2) {
        t.development = std::min(t.development + 30, 100);
        t.money -= kWorkMoney[kWorkDevelop] / 2;
    }
    const General* gov = w_.FindGeneral(t.governorId);
    const int king = gov && gov->kingId == t.kingId ? gov->kingId : t.kingId;
    if (chance()) {
        // A prisoner is taken before a free man; the new general serves the King, the town is
        // recomputed, and so are the old King's totals if he still reigns.
        int recruit = t.prisonerCount > 0 ? t.prisoners[0] : t.freeCount > 0 ? t.freeMen[0] : 0;
        if (recruit && t.generalCount < 75) {
            if (General* g = w_.FindGeneral(recruit)) {
                const int oldKing = g->kingId;
                g->status = kStatusServing;
                g->work = kWorkRest;
                g->daysLeft = -1;
                g->kingId = king;
                if (const King* k = w_.FindKing(king)) g->flagColour = k->flagColour;
                g->loyalty = 80;
                g->morale = 50;
                g->training = 50;
                w_.RecomputeTown(t.id);
                if (oldKing && oldKing != king && w_.FindKing(oldKing)) w_.RecomputeKing(oldKing);
                w_.RecomputeKing(king);
            }
        } else if (!recruit && t.hiddenCount > 0 && t.treasureCount < kTownTreasureSlots) {
            t.treasures[t.treasureCount++] = t.hiddenTreasures[t.hiddenCount - 1];
            t.hiddenTreasures[--t.hiddenCount] = 0;
        }
    }
    // Treasures go to random generals; what a general cannot take is lost.
    if (t.generalCount > 0) {
        // Each treasure goes to a general drawn at random; afterwards the whole list is emptied,
        // whether or not it took effect.
        for (int i = 0; i < std::min(t.treasureCount, kTownTreasureSlots); ++i) {
            const Treasure* tr = w_.FindTreasure(t.treasures[i]);
            General* g = w_.FindGeneral(t.generals[Roll(t.generalCount)]);
            if (tr && g) ApplyTreasureEffect(*g, *tr, nullptr);
        }
        std::fill(std::begin(t.treasures), std::end(t.treasures), 0);
        t.treasureCount = 0;
    }
    // Wraps rather than caps: 1000 money becomes 200, while exactly 800 stays.
    if (t.money > 800) t.money %= 800;
    if (t.food > 400) t.food %= 400;
}

// a is the highest level among the player's serving generals; with none, nothing changes. Each
// other serving general draws a level near a: with a = 20, Roll(5) gives 17 to 21. One below it
// gets that level's experience plus up to 99 more and is raised by CatchUpLevel.
void Simulation::LevelCatchUp() {
    int a = 0;
    bool any = false;
    for (int i = 0; i < w_.GeneralsCount(); ++i)
        if (const General* g = w_.GetGeneral(i);
            g && g->status == kStatusServing && IsPlayerKing(g->kingId)) {
            a = std::max(a, g->level);
            any = true;
        }
    if (!any) return;
    for (int i = 0; i < w_.GeneralsCount(); ++i) {
        General* g = w_.GetGeneral(i);
        if (!g || g->status != kStatusServing || IsPlayerKing(g->kingId)) continue;
        int b = Clamp(Roll(5) + a - 3, 1, 100);
        if (g->level < b) {
            g->experience = ExperienceForLevel(w_.Tune(), b) + Roll(100);
            CatchUpLevel(*g);
        }
    }
}

}  // namespace velmora
