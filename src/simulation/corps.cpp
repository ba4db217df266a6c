// Corps on the march: forming, orders, marching, meetings, battles decided by strength, battle
// results, capture, escape, succession and retreat.
#include <algorithm>
#include <cstdlib>

#include "platform/random.h"
#include "simulation/rules_util.h"
#include "simulation/simulation.h"
#include "world/tuning.h"

namespace velmora {

using namespace rules;

namespace {

// Finds a corps' slot index by comparing pointers across the table and returns −1 when the corps
// is not there. Meet uses the index to read jointAttack.
int CorpsSlotOf(const World& w, const Corps* c) {
    for (int i = 0; i < kMaxCorps; ++i)
        if (w.GetCorps(i) == c) return i;
    return -1;
}

}  // namespace

// A new governor is chosen only when the post is empty or held by the leaving general. The choice
// is the serving general in the town with the highest (brains + bonus) × loyalty × experience; for
// example, 60 × 80 × 10 gives 48000. On a tie the earlier slot wins. When nobody qualifies the
// post becomes 0. Passing −1 excludes nobody.
void Simulation::ElectGovernor(Town& t, int leaving) {
    if (t.governorId != leaving && t.governorId != 0) return;
    int best = 0;
    int64_t bestScore = -1;
    for (int i = 0; i < std::min(t.generalCount, kTownGeneralSlots); ++i) {
        const General* g = w_.FindGeneral(t.generals[i]);
        if (!g || g->id == leaving || g->status != kStatusServing || g->townId != t.id) continue;
        int64_t score = int64_t{g->brains + g->brainsBonus} * g->loyalty * g->experience;
        if (score > bestScore) {
            bestScore = score;
            best = g->id;
        }
    }
    t.governorId = best;
}

// Returns −1 when the corps table is full, the leader is not serving, is already in a corps, or
// has no king, or when the leader cannot be added. Later code finds the leader through
// FindGeneral(c->id), so the corps id stands for its leader. Money and food are clamped to what
// the leader's town holds and taken out of it; a leader with no town brings none.
int Simulation::CreateCorps(int x, int y, int money, int food, int leaderId) {
    if (w_.CorpsCount() >= kMaxCorps) return -1;
    General* leader = w_.FindGeneral(leaderId);
    if (!leader || leader->status != kStatusServing || InAnyCorps(leaderId)) return -1;
    King* king = w_.FindKing(leader->kingId);
    if (!king) return -1;
    Corps* c = w_.NewCorps(leaderId, king->id);
    if (!c) return -1;
    c->generalCount = 0;
    c->generals[0] = 0;
    c->x = c->startX = c->goalX = x;
    c->y = c->startY = c->goalY = y;
    c->speed = 1;
    c->travelled = 5;
    c->habitus = kHabitusStopped;
    c->command = kCommandStop;
    c->homeTownId = leader->townId;
    if (Town* t = w_.FindTown(leader->townId)) {
        money = Clamp(money, 0, std::max(t->money, 0));
        food = Clamp(food, 0, std::max(t->food, 0));
        t->money -= money;
        t->food -= food;
    } else {
        money = food = 0;
    }
    c->money = money;
    c->food = food;
    const int id = c->id;
    // The leader joins through the same path as every other general, which takes him out of his
    // town and re-elects its governor. If that fails the fresh corps is removed again.
    if (!AddGeneralToCorps(id, leaderId)) {
        w_.RemoveCorps(id);
        w_.RecomputeKing(king->id);
        return -1;
    }
    if (IsPlayerKing(king->id)) Report("", kMsgReportRefresh);
    w_.CorpsFormed(id);
    return id;
}

// Scans every corps' general list, with each count clamped to the slot range. AddGeneralToCorps
// relies on this to keep a general in one corps at a time.
bool Simulation::InAnyCorps(int generalId) const {
    for (int slot = 0; slot < kMaxCorps; ++slot) {
        const Corps* c = w_.GetCorps(slot);
        if (!c) continue;
        for (int i = 0; i < std::clamp(c->generalCount, 0, kCorpsGeneralSlots); ++i)
            if (c->generals[i] == generalId) return true;
    }
    return false;
}

bool Simulation::AddGeneralToCorps(int corpsId, int generalId) {
    Corps* c = w_.FindCorps(corpsId);
    General* g = w_.FindGeneral(generalId);
    // A general marches in one corps at a time, whatever asks for a second one.
    if (!c || !g || g->status != kStatusServing || c->generalCount >= kCorpsGeneralSlots ||
        InAnyCorps(generalId))
        return false;
    // Work a player's general has under way (daysLeft 0 or more) is cancelled before he leaves his
    // town.
    if (IsPlayerKing(g->kingId) && g->daysLeft >= 0) CancelWork(g->id);
    const int townId = g->townId;
    g->townId = 0;
    g->work = kWorkInCorps;
    g->daysLeft = -1;
    c->generals[c->generalCount++] = generalId;
    if (Town* t = w_.FindTown(townId)) {
        const int king = t->kingId;
        ElectGovernor(*t, generalId);
        w_.RecomputeTown(townId);
        // A town emptied of generals by this departure is given up. It becomes unowned with no
        // governor and no soldiers, and its former king loses 5 repute, down to a floor of 0.
        if (t->generalCount == 0 && king != 0) {
            t->kingId = 0;
            t->governorId = 0;
            t->soldierTotal = 0;
            if (King* k = w_.FindKing(king)) {
                k->repute = std::max(k->repute - 5, 0);
                w_.RecomputeKing(king);
            }
        }
    }
    w_.RecomputeGeneral(generalId);
    w_.RecomputeCorps(corpsId);
    return true;
}

// Refuses when the corps or the general is missing, when the prisoner slots are full, or when the
// general is already a prisoner of this corps. The captive's status is not checked, and his former
// town is recomputed without him.
bool Simulation::AddPrisonerToCorps(int corpsId, int generalId) {
    Corps* c = w_.FindCorps(corpsId);
    General* g = w_.FindGeneral(generalId);
    if (!c || !g || c->prisonerCount >= kCorpsPrisonerSlots) return false;
    for (int i = 0; i < c->prisonerCount; ++i)
        if (c->prisoners[i] == generalId) return false;
    const int townId = g->townId;
    g->status = kStatusPrisoner;
    g->townId = 0;
    g->work = kWorkInCorps;
    g->daysLeft = -1;
    c->prisoners[c->prisonerCount++] = generalId;
    if (townId > 0) w_.RecomputeTown(townId);
    w_.RecomputeGeneral(generalId);
    w_.RecomputeCorps(corpsId);
    return true;
}

void Simulation::TakePrisoner(Corps& c, General& g, int fallbackTown) {
    // The captive's soldiers are lost whether he ends up in the corps or goes free.
    for (SoldierSlot& s : g.soldiers) s.count = 0;
    if (!AddPrisonerToCorps(c.id, g.id)) {
        // No room in the corps: the captive goes free where the fight was.
        SetFree(g, fallbackTown);
    }
}

// Every order restarts the march from where the corps stands. The start point becomes the current
// position, the distance travelled resets to 0, and the cached path is forgotten so MarchOn plans
// anew. Retreats march at speed 2. An unknown order becomes a plain move.
void Simulation::OrderCorps(int corpsId, int order, int x, int y) {
    Corps* c = w_.FindCorps(corpsId);
    if (!c) return;
    c->startX = c->x;
    c->startY = c->y;
    c->travelled = 0;
    if (Howgo* h = w_.PathFinder()) h->ForgetPath(c->id);
    c->speed = 1;
    switch (order) {
        case kCommandStop:
            c->goalX = c->x;
            c->goalY = c->y;
            c->habitus = kHabitusStopped;
            c->command = kCommandStop;
            break;
        case kCommandOccupy:
            c->goalX = x;
            c->goalY = y;
            c->habitus = kHabitusMoving;
            c->command = kCommandOccupy;
            break;
        case kCommandRetreat:
            c->goalX = x;
            c->goalY = y;
            c->speed = 2;
            c->habitus = kHabitusMoving;
            c->command = kCommandRetreat;
            break;
        default:
            c->goalX = x;
            c->goalY = y;
            c->habitus = kHabitusMoving;
            c->command = kCommandMove;
            break;
    }
}

// Returns false and changes nothing when the corps or the town is missing. Otherwise every general
// in the corps loses moraleLoss, down to 0.
bool Simulation::RetreatCorps(int corpsId, int townId, int moraleLoss) {
    Corps* c = w_.FindCorps(corpsId);
    const Town* t = w_.FindTown(townId);
    if (!c || !t) return false;  // nowhere to go: the corps does not retreat
    OrderCorps(corpsId, kCommandRetreat, t->x, t->y);
    for (int i = 0; i < c->generalCount; ++i)
        if (General* g = w_.FindGeneral(c->generals[i]))
            g->morale = std::max(g->morale - moraleLoss, 0);
    return true;
}

// Moves a town's owner's serving generals and its foreign prisoners into one corps. The corps
// takes as much of the town's money and food as CreateCorps allows. The governor leads it, or the
// first listed general when the governor is not a valid member of this town. The town is looked up
// again after the moves and becomes unowned if no general is left. Returns −1 when no corps can be
// formed.
int Simulation::EvacuateTown(int townId) {
    Town* t = w_.FindTown(townId);
    if (!t || t->kingId == 0) return -1;
    ElectGovernor(*t, -1);
    int leader = t->governorId;
    const General* lg = w_.FindGeneral(leader);
    if (!lg || lg->townId != t->id || lg->kingId != t->kingId) {
        leader = t->generalCount > 0 ? t->generals[0] : 0;
    }
    int id = CreateCorps(t->x, t->y, t->money, t->food, leader);
    if (id < 0) return -1;
    Corps* c = w_.FindCorps(id);
    const int king = c->kingId;
    // Copies: the town's lists change while generals leave.
    std::vector<int> generals(t->generals,
                              t->generals + std::min(t->generalCount, kTownGeneralSlots));
    std::vector<int> prisoners(t->prisoners,
                               t->prisoners + std::min(t->prisonerCount, kTownPrisonerSlots));
    for (int gid : generals) {
        const General* g = w_.FindGeneral(gid);
        if (g && g->kingId == king && g->status == kStatusServing && g->townId == townId)
            AddGeneralToCorps(id, gid);
    }
    for (int pid : prisoners) {
        const General* p = w_.FindGeneral(pid);
        if (p && p->kingId != king && p->townId == townId) AddPrisonerToCorps(id, pid);
    }
    OrderCorps(id, kCommandStop, t->x, t->y);
    t = w_.FindTown(townId);
    if (t->generalCount == 0) {
        t->kingId = 0;
        t->governorId = 0;
    }
    w_.RecomputeTown(townId);
    w_.RecomputeKing(king);
    return id;
}

int Simulation::TownSallies(int townId, int attackerId) {
    Town* t = w_.FindTown(townId);
    if (!t) return -1;
    const bool playerTown = IsPlayerKing(t->kingId);
    int id = EvacuateTown(townId);
    if (id < 0) return -1;
    Corps* c = w_.FindCorps(id);
    Corps* a = w_.FindCorps(attackerId);
    // Only a computer town whose garrison is weaker may run, and from a player's attacker only
    // when retreats are allowed. It runs when d is below b times a roll in [0, 100) divided by
    // 100. For example, d 400 against b 1000 needs a roll above 40, about 59 in 100. A failed
    // retreat falls through to the stop order.
    if (!playerTown && a && (options_.allowRetreat || !IsPlayerKing(a->kingId))) {
        int d = w_.CorpsStrength(*c);
        int b = w_.CorpsStrength(*a);
        if (d < b && d < int64_t{b} * Roll(100) / 100) {
            if (RetreatCorps(id, SelectRetreatTown(id, a->homeTownId), 30)) return id;
        }
    }
    OrderCorps(id, kCommandStop, t->x, t->y);
    return id;
}

bool Simulation::EnterTown(int corpsId, int townId, bool homecoming) {
    Corps* c = w_.FindCorps(corpsId);
    Town* t = w_.FindTown(townId);
    if (!c || !t) return false;
    const bool player = IsPlayerKing(c->kingId);
    // A foreign-owned town refuses entry. Unowned towns and towns of the corps' own king can be
    // entered.
    if (t->kingId != 0 && t->kingId != c->kingId) return false;  // taken by a fight, not a march
    // Generals of the corps and the town together must stay below 76. When they would not, the
    // corps is stopped outside, and the player is told.
    if (c->generalCount + t->generalCount >= 76) {
        if (player)
            ui_.ShowBox(English() ? Sentence("TOWN_FULL_OF_GENERALS", Name(*t))
                                  : Name(*t) + Text("IDS_STR_NOMOREGS"));
        c->command = kCommandStop;
        return false;
    }
    // The same rule applies to prisoners with a limit of 36. A player's corps is stopped. A
    // computer corps frees its last-listed captives into the town until the total fits, then looks
    // the town up again.
    if (c->prisonerCount + t->prisonerCount >= 36) {
        if (player) {
            ui_.ShowBox(English() ? Sentence("TOWN_FULL_OF_PRISONERS", Name(*t))
                                  : Name(*t) + Text("IDS_STR_NOMOREPR"));
            c->command = kCommandStop;
            return false;
        }
        // A computer corps lets the captives it has no room for go free in the town.
        while (c->prisonerCount > 0 && c->prisonerCount + t->prisonerCount >= 36) {
            General* p = w_.FindGeneral(c->prisoners[c->prisonerCount - 1]);
            c->prisoners[--c->prisonerCount] = 0;
            if (p) SetFree(*p, townId);
        }
        t = w_.FindTown(townId);
    }
    King* k = w_.FindKing(c->kingId);
    if (!k) return false;
    const General* leader = w_.FindGeneral(c->id);
    // Entering an unowned town, except as its garrison coming home, takes it. The king gains 5
    // repute, up to 100, the corps' leader becomes governor, and the capture is counted. A
    // homecoming, or entering one's own town, only sets the owner and fills an empty or absent
    // governorship.
    if (t->kingId == 0 && !homecoming) {
        k->repute = std::min(k->repute + 5, 100);
        t->governorId = c->id;
        t->kingId = k->id;
        const std::string leaderName = leader ? Name(*leader) : "";
        std::string text = English() ? Sentence("REPORT_TOWN_TAKEN", leaderName, Name(*t))
                                     : leaderName + Text("IDS_STR_OCCUPATION") + Name(*t);
        if (player) {
            Report(text, kMsgReportRefresh);
            w_.AddLogEntry(text);
        } else {
            Report(text);
        }
        ++counters_.townsTaken;
    } else {
        t->kingId = k->id;  // a garrison home again holds its town as before
        const General* gov = w_.FindGeneral(t->governorId);
        if (!gov || gov->townId != t->id) t->governorId = c->id;
        if (player) Report("", kMsgReportRefresh);
    }
    // The corps' stores are added to the town's, with negatives counted as 0 and each total capped
    // at kMoneyCap.
    t->money = std::min(t->money + std::max(c->money, 0), kMoneyCap);
    t->food = std::min(t->food + std::max(c->food, 0), kMoneyCap);
    for (int i = 0; i < c->generalCount; ++i) {
        General* g = w_.FindGeneral(c->generals[i]);
        if (!g) continue;
        g->status = kStatusServing;
        g->work = kWorkRest;
        g->daysLeft = -1;
        g->townId = t->id;
        g->x = t->x;
        g->y = t->y;
    }
    for (int i = 0; i < c->prisonerCount; ++i) {
        General* p = w_.FindGeneral(c->prisoners[i]);
        if (!p) continue;
        p->status = kStatusPrisoner;
        p->work = kWorkRest;
        p->daysLeft = -1;
        p->townId = t->id;
        p->x = t->x;
        p->y = t->y;
        // Treasures the town has no room for stay with their carrier.
        int kept = 0;
        // Each prisoner's first 8 treasures go to the town while it has slots. Treasures that do
        // not fit, and empty entries, are packed to the front of his list and the rest is zeroed.
        // For example, [3, 7] with one free town slot leaves the town with 3 and the prisoner with
        // [7, 0, …].
        for (int j = 0; j < std::min(p->treasureCount, 8); ++j) {
            if (t->treasureCount < kTownTreasureSlots && p->treasures[j] != 0)
                t->treasures[t->treasureCount++] = p->treasures[j];
            else
                p->treasures[kept++] = p->treasures[j];
        }
        for (int j = kept; j < 8; ++j) p->treasures[j] = 0;
        w_.RecomputeGeneral(p->id);
    }
    const int king = c->kingId;
    w_.RemoveCorps(corpsId);
    w_.RecomputeTown(townId);
    w_.RecomputeKing(king);
    return true;
}

// Returns a town for the corps to fall back to, or 0 when there is none. For a player's corps with
// fightBattles, candidates are gathered in order of preference: the start town, then the home
// town, then player-owned neighbours, unowned neighbours, any neighbour, any player town, and
// finally any town. The UI picks one, and a pick outside the list falls back to the first
// candidate.
int Simulation::SelectRetreatTown(int corpsId, int excluded) {
    const Corps* c = w_.FindCorps(corpsId);
    if (!c) return 0;
    const int current = std::max(w_.TownAt(c->x, c->y), 0);
    const int startTown = std::max(w_.TownAt(c->startX, c->startY), 0);
    if (IsPlayerKing(c->kingId) && options_.fightBattles) {
        std::vector<int> candidates;
        auto fits = [&](int id) {
            const Town* t = w_.FindTown(id);
            return t && id != excluded && id != current &&
                   (t->kingId == 0 || t->kingId == c->kingId);
        };
        if (fits(startTown)) candidates.push_back(startTown);
        if (candidates.empty() && fits(c->homeTownId)) candidates.push_back(c->homeTownId);
        const Town* here = w_.FindTown(current);
        auto neighbours = [&](auto pick) {
            if (!here) return;
            for (int i = 0; i < std::min(here->neighbourCount, kMaxNeighbours); ++i) {
                const Town* n = w_.FindTown(here->neighbours[i]);
                if (n && n->id != excluded && pick(*n)) candidates.push_back(n->id);
            }
        };
        if (candidates.empty()) neighbours([&](const Town& n) { return IsPlayerKing(n.kingId); });
        if (candidates.empty()) neighbours([](const Town& n) { return n.kingId == 0; });
        if (candidates.empty()) neighbours([](const Town&) { return true; });
        for (int pass = 0; pass < 2 && candidates.empty(); ++pass)
            for (int i = 0; i < w_.TownsCount(); ++i)
                if (const Town* t = w_.GetTown(i);
                    t && t->id != excluded && (pass == 1 || IsPlayerKing(t->kingId)))
                    candidates.push_back(t->id);
        if (candidates.empty()) return 0;
        int pick = ui_.ChooseRetreatTown(candidates);
        return std::find(candidates.begin(), candidates.end(), pick) != candidates.end()
                   ? pick
                   : candidates.front();
    }
    // A computer corps prefers its home town, or its start town when it has no home, if that town
    // is its own, is not the one it stands on, and is not excluded. Otherwise it takes the first
    // own neighbour, or else the last unowned neighbour it saw.
    int start = c->homeTownId > 0 ? c->homeTownId : startTown;
    const Town* s = w_.FindTown(start);
    if (s && s->id != current && s->kingId == c->kingId && s->id != excluded) return s->id;
    const Town* around = w_.FindTown(current);
    if (!around) around = s;
    if (!around) return 0;
    const int n = std::min(around->neighbourCount, kMaxNeighbours);
    int lastUnowned = 0;
    for (int i = 0; i < n; ++i) {
        const Town* t = w_.FindTown(around->neighbours[i]);
        if (!t) continue;
        if (t->kingId == c->kingId && t->id != excluded) return t->id;
        if (t->kingId == 0 && t->id != excluded) lastUnowned = t->id;
    }
    if (lastUnowned) return lastUnowned;
    int result = 0;
    // As a last resort, four random neighbours are drawn and the last valid draw is kept, so the
    // result can be a foreign town or 0.
    for (int draw = 0; draw < 4 && n > 0; ++draw) {
        int id = around->neighbours[Roll(n)];
        if (id != excluded && w_.FindTown(id)) result = id;
    }
    return result;
}

// When the ruler has no serving follower, his house is removed and 0 is returned. A player's heir
// is chosen in the UI when fightBattles is on. Otherwise the heir is the follower with the highest
// brainsBonus + level × 20 + brains + loyalty; for example, 5 + 60 + 70 + 80 gives 215. The first
// highest wins ties.
int Simulation::ChooseSuccessor(int rulerId) {
    King* k = w_.FindKing(rulerId);
    if (!k) return 0;
    std::vector<int> candidates;
    for (int i = 0; i < w_.GeneralsCount(); ++i) {
        const General* g = w_.GetGeneral(i);
        if (g && g->id != rulerId && g->status == kStatusServing && g->kingId == rulerId)
            candidates.push_back(g->id);
    }
    if (candidates.empty()) {
        RemoveKingAndFollowers(rulerId);
        ++counters_.dynastiesEnded;
        return 0;
    }
    int heir = 0;
    if (IsPlayerKing(rulerId) && options_.fightBattles) {
        heir = ui_.ChooseSuccessor(candidates);
        if (std::find(candidates.begin(), candidates.end(), heir) == candidates.end())
            heir = candidates.front();
    } else {
        int64_t best = INT64_MIN;
        for (int id : candidates) {
            const General* g = w_.FindGeneral(id);
            int64_t score = int64_t{g->brainsBonus} + g->level * 20 + g->brains + g->loyalty;
            if (score > best) {
                best = score;
                heir = id;
            }
        }
    }
    const bool player = IsPlayerKing(rulerId);
    // Every general, town and corps of the old house, including the captured ruler himself, now
    // points at the heir. The king record takes the heir's id and name, and its repute is halved.
    for (int i = 0; i < w_.GeneralsCount(); ++i)
        if (General* g = w_.GetGeneral(i); g && g->kingId == rulerId) g->kingId = heir;
    for (int i = 0; i < w_.TownsCount(); ++i)
        if (Town* t = w_.GetTown(i); t && t->kingId == rulerId) t->kingId = heir;
    for (int i = 0; i < kMaxCorps; ++i)
        if (Corps* c = w_.GetCorps(i); c && c->kingId == rulerId) c->kingId = heir;
    const General* h = w_.FindGeneral(heir);
    k->id = heir;
    std::snprintf(k->name, sizeof(k->name), "%s", h->name);
    k->repute /= 2;
    if (player) w_.SetPlayerKing(heir);
    w_.RecomputeGeneral(heir);
    w_.RecomputeKing(heir);
    ++counters_.successions;
    return heir;
}

// Both kings' names are read before the ruler is taken prisoner. For a player with fightBattles
// the succession is held, so any earlier held one is finished first to avoid being overwritten.
// The battle code calls FinishHeldSuccession once the result is settled.
void Simulation::CaptureRuler(Corps& winner, General& ruler, bool playerBeaten) {
    CapturedRuler caught;
    caught.kingId = ruler.id;
    caught.player = IsPlayerKing(ruler.id);
    caught.playerBeaten = playerBeaten;
    const King* lk = w_.FindKing(caught.kingId);
    const King* wk = w_.FindKing(winner.kingId);
    const std::string loserName = lk ? Name(*lk) : Name(ruler);
    const std::string winnerName = wk ? Name(*wk) : "";
    TakePrisoner(winner, ruler, std::max(w_.TownAt(winner.x, winner.y), 0));
    caught.rulerName = Name(ruler);
    const bool english = English();
    const std::string first =
        english ? Sentence("REPORT_RULER_CAPTURED", caught.rulerName)
                : Text("IDS_STR_KING") + caught.rulerName + Text("IDS_STR_CAPTURE");
    Report(first);
    caught.logStart = english
                          ? Sentence("LOG_RULER_CAPTURED", winnerName, loserName, caught.rulerName)
                          : winnerName + Text("IDS_STR_CROPS") + Text("IDS_STR_DEFEAT") +
                                loserName + Text("IDS_STR_CROPS") + "," + first;
    if (caught.player && options_.fightBattles) {
        // The player chooses the heir in a dialog while the game goes on drawing: he is asked
        // once the battle is settled, when every general of it stands in his place. (The player
        // has one ruler: nothing is held yet, but a held choice is never dropped.)
        FinishHeldSuccession();
        heldSuccession_ = caught;
        return;
    }
    Succeed(caught);
}

// Posts the succession text, or the fall of the house, and writes the chronicle entry. A beaten
// player whose ruler was caught gets kMsgPlayerSucceeded so the UI can treat his new ruler
// differently from an ordinary report.
void Simulation::Succeed(const CapturedRuler& caught) {
    const int heir = ChooseSuccessor(caught.kingId);
    std::string second;
    if (heir) {
        const General* h = w_.FindGeneral(heir);
        second = SuccessionText(*h);
        Report(second, caught.playerBeaten && caught.player ? kMsgPlayerSucceeded : kMsgReport);
    } else {
        second = English() ? Sentence("REPORT_HOUSE_FALLEN", caught.rulerName)
                           : caught.rulerName + Text("IDS_STR_DYNASTYDEAD");
        // A house of the player that dies out has already posted the defeat.
        if (!caught.player) Report(second);
    }
    // The chronicle keeps the language the campaign was played in when it was written.
    w_.AddLogEntry(caught.logStart + (English() ? " " : ",") + second);
}

void Simulation::FinishHeldSuccession() {
    // kingId 0 marks that no succession is held. The held value is copied and cleared only after
    // Succeed has run.
    if (heldSuccession_.kingId == 0) return;
    const CapturedRuler held = heldSuccession_;
    Succeed(held);
    heldSuccession_ = {};
}

void Simulation::BattleLosses(Corps& W, Corps& L, int64_t strong, int64_t weak) {
    // The winner loses weak² / strong, or all of strong when the two sides are equal. For example,
    // strong 1000 and weak 400 costs 160. The loser's generals lose every soldier, along with
    // their stamina, mp and training.
    int64_t loss = strong > 0 ? (strong == weak ? strong : weak * weak / strong) : 0;
    for (int i = 0; i < L.generalCount; ++i)
        if (General* g = w_.FindGeneral(L.generals[i])) {
            for (SoldierSlot& sl : g->soldiers) sl.count = 0;
            g->stamina = g->mp = g->training = 0;
            w_.RecomputeGeneral(g->id);
        }
    // The winner's loss is taken kind by kind, and a kind with no limit is skipped. A kind weaker
    // than the remaining loss is wiped out. Otherwise it loses a share of its men: strength 100
    // with 50 men and a loss of 40 removes 50 × 40 / 100 = 20. Any remaining loss is reduced by
    // the general's own strength before the next general. Only generals reached before the loss
    // runs out are zeroed.
    for (int i = 0; i < W.generalCount && loss > 0; ++i) {
        General* g = w_.FindGeneral(W.generals[i]);
        if (!g) continue;
        for (int k = 0; k < 8 && loss > 0; ++k) {
            if (g->soldiers[k].limit == 0) continue;
            int K = w_.KindStrength(*g, k);
            if (loss > K) {
                g->soldiers[k].count = 0;
                loss -= K;
            } else {
                if (K > 0)
                    g->soldiers[k].count -= static_cast<int>(g->soldiers[k].count * loss / K);
                loss = 0;
            }
        }
        if (loss > 0) loss -= w_.OwnStrength(*g);
        g->stamina = g->mp = g->training = 0;
        w_.RecomputeGeneral(g->id);
    }
    // The corps count their soldiers again at once: the rest of the battle may ask the player
    // (a retreat town, a successor) before the winner is recomputed.
    w_.RecomputeCorps(W.id);
    w_.RecomputeCorps(L.id);
}

// --- the steps both battle results take

void Simulation::DamageTown(Town& t, int loss) {
    // Each of the three ratings drops by loss, down to 0. A population above 2000 is halved, and a
    // smaller one is untouched.
    t.water = std::max(t.water - loss, 0);
    t.development = std::max(t.development - loss, 0);
    t.defence = std::max(t.defence - loss, 0);
    if (t.population > 2000) t.population /= 2;
}

void Simulation::ChangeRepute(const Corps& winner, const Corps& loser, int amount) {
    if (King* k = w_.FindKing(winner.kingId)) k->repute = std::min(k->repute + amount, 100);
    if (King* k = w_.FindKing(loser.kingId)) k->repute = std::max(k->repute - amount, 0);
}

void Simulation::TakeBooty(Corps& winner, Corps& loser) {
    // The winner gains the loser's non-negative money and food, capped at kMoneyCap, and the loser
    // is emptied. Both changes go through ChangeStores as differences from the current totals.
    const int money = static_cast<int>(
        std::min<int64_t>(int64_t{winner.money} + std::max(loser.money, 0), kMoneyCap));
    const int food = static_cast<int>(
        std::min<int64_t>(int64_t{winner.food} + std::max(loser.food, 0), kMoneyCap));
    ChangeStores(winner, money - winner.money, food - winner.food);
    ChangeStores(loser, -loser.money, -loser.food);
}

void Simulation::HandOverPrisoners(Corps& winner, Corps& loser, int battleTown) {
    // The list is copied and cleared before the captives are passed on, since TakePrisoner may
    // free a captive instead when the winner has no room.
    std::vector<int> lost(loser.prisoners, loser.prisoners + loser.prisonerCount);
    loser.prisonerCount = 0;
    std::fill(std::begin(loser.prisoners), std::end(loser.prisoners), 0);
    for (int pid : lost)
        if (General* p = w_.FindGeneral(pid)) TakePrisoner(winner, *p, battleTown);
}

Simulation::Disbanded Simulation::Disband(Corps& loser) {
    // Keeps what the battle code still needs after the corps is removed: id, king, position,
    // leader's name and the generals' ids.
    Disbanded gone;
    gone.id = loser.id;
    gone.kingId = loser.kingId;
    gone.x = loser.x;
    gone.y = loser.y;
    gone.leader = w_.FindGeneral(loser.id) ? Name(*w_.FindGeneral(loser.id)) : "";
    gone.generals.assign(loser.generals, loser.generals + loser.generalCount);
    // The corps is taken apart before its generals are captured.
    loser.generalCount = 0;
    w_.RemoveCorps(gone.id);
    return gone;
}

bool Simulation::EscapeRoll(General& g, const EscapeRule& rule) {
    // The chance is min(brains + bonus, 100) × escape luck / 100. With staminaEscapes, stamina
    // above 30 is enough on its own. Otherwise Roll(50) + 50 must be below the chance: 90 × 80 /
    // 100 = 72 succeeds on rolls 0..21, 22 in 50, and a chance of 50 or less never does. The roll
    // is made even when escape is not allowed. A success costs 5 luck and may reset stamina to
    // 1..10.
    const int chance = std::min(g.brains + g.brainsBonus, 100) * w_.EscapeLuck(g.id) / 100;
    if (!rule.possible) return false;
    const bool away = (rule.staminaEscapes && g.stamina > 30) || Roll(50) + 50 < chance;
    if (!away || !rule.allowed) return false;
    if (rule.alwaysRests || g.stamina < 10) g.stamina = Roll(10) + 1;
    w_.EscapeLuck(g.id) = std::max(w_.EscapeLuck(g.id) - 5, 0);
    return true;
}

std::vector<int> Simulation::EscapeOrCapture(const std::vector<int>& generals,
                                             const EscapeRule& rule, int winnerId, int battleTown,
                                             std::vector<int>* caught, bool* rulerCaptured) {
    std::vector<int> escapees;
    for (int gid : generals) {
        General* g = w_.FindGeneral(gid);
        if (!g) continue;
        if (EscapeRoll(*g, rule)) {
            escapees.push_back(gid);
            continue;
        }
        if (caught) caught->push_back(gid);
        Corps* winner = w_.FindCorps(winnerId);
        // A serving ruler of his own house is captured through CaptureRuler, which also starts the
        // succession. Everyone else becomes a plain prisoner of the winner, looked up again for
        // each general.
        if (g->kingId == g->id && g->status == kStatusServing) {
            if (rulerCaptured) *rulerCaptured = true;
            CaptureRuler(*winner, *g, IsPlayerKing(g->id));
        } else {
            TakePrisoner(*winner, *g, battleTown);
        }
    }
    return escapees;
}

void Simulation::GatherEscapees(const std::vector<int>& escapees, int x, int y, int retreatTown,
                                int winnerId, int battleTown) {
    // Only escapees still serving are gathered. The first of them leads a new corps with empty
    // stores. Those who cannot join, including everyone when the corps cannot be formed, are
    // captured by the winner or freed at the battle town if the winner is gone. The corps retreats
    // with a morale loss of 50 and starts 10 along its way.
    std::vector<int> alive;
    for (int gid : escapees)
        if (General* g = w_.FindGeneral(gid); g && g->status == kStatusServing)
            alive.push_back(gid);
    if (alive.empty()) return;
    const int nc = CreateCorps(x, y, 0, 0, alive.front());
    std::vector<int> left;  // those who found no place in the new corps
    if (nc <= 0) left = alive;
    for (size_t i = 1; i < alive.size() && nc > 0; ++i)
        if (!AddGeneralToCorps(nc, alive[i])) left.push_back(alive[i]);
    if (nc > 0) {
        // Without a town chosen before the escapes, one is chosen now away from the winner's
        // home (the new corps has no home town of its own to search from).
        int retreat = retreatTown;
        if (retreat <= 0) {
            const Corps* winner = w_.FindCorps(winnerId);
            retreat = SelectRetreatTown(nc, winner ? winner->homeTownId : 0);
        }
        if (RetreatCorps(nc, retreat, 50)) w_.FindCorps(nc)->travelled = 10;
    }
    for (int gid : left) {
        General* g = w_.FindGeneral(gid);
        if (!g) continue;
        if (Corps* winner = w_.FindCorps(winnerId))
            TakePrisoner(*winner, *g, battleTown);
        else
            SetFree(*g, battleTown);
    }
}

bool Simulation::AutoBattle(int aId, int bId, int townId) {
    Corps* A = w_.FindCorps(aId);
    Corps* B = w_.FindCorps(bId);
    if (!A || !B || A == B) return false;
    ++counters_.battles;
    Town* town = w_.FindTown(townId);
    // At a town the first corps' strength is multiplied by (defence + 100) / 100; for example, 600
    // with defence 50 gives 900. The town takes 30 damage whoever wins, and ties go to the first
    // corps.
    int64_t a = w_.CorpsStrength(*A), b = w_.CorpsStrength(*B);
    if (town) {
        a = a * (town->defence + 100) / 100;
        DamageTown(*town, 30);
    }
    const bool aWon = a >= b;
    Corps* W = aWon ? A : B;
    Corps* L = aWon ? B : A;
    const int64_t s = std::max(a, b), weak = std::min(a, b);
    TakeBooty(*W, *L);
    // The winner's weight is read before losses so the losers can be credited with what they
    // destroyed. The loser's weight, read after losses, is shared among the winners.
    const int winnerWeightBefore = w_.CorpsWeight(*W);
    BattleLosses(*W, *L, s, weak);
    ChangeRepute(*W, *L, 10);
    const int loserWeight = w_.CorpsWeight(*L);
    const int winnerWeightAfter = w_.CorpsWeight(*W);
    for (int i = 0; i < W->generalCount; ++i)
        if (General* g = w_.FindGeneral(W->generals[i])) {
            g->experience += loserWeight / std::max(W->generalCount, 1);
            g->loyalty = std::min(g->loyalty + 5, 100);
            CatchUpLevel(*g);
        }
    for (int i = 0; i < L->generalCount; ++i)
        if (General* g = w_.FindGeneral(L->generals[i])) {
            g->experience +=
                std::max(winnerWeightBefore - winnerWeightAfter, 0) / std::max(L->generalCount, 1);
            g->loyalty = std::max(g->loyalty - 5, 0);
            CatchUpLevel(*g);
        }
    const int battleTown = townId > 0 ? townId : std::max(w_.TownAt(L->x, L->y), 0);
    HandOverPrisoners(*W, *L, battleTown);
    // The retreat town is chosen while the loser still exists, since the search starts from its
    // position, and away from the winner's home. The pointers are nulled because Disband removes
    // the loser and capture and corps creation may change the table.
    const int retreatTown = SelectRetreatTown(L->id, W->homeTownId);
    const bool playerInvolved = IsPlayerKing(W->kingId) || IsPlayerKing(L->kingId);
    const int winnerId = W->id;
    const Disbanded loser = Disband(*L);
    L = W = nullptr;
    // Losers get away only with a town to run to, by a roll; in a battle of the player's the
    // roll is made but counts only when retreats are allowed.
    EscapeRule rule;
    rule.possible = retreatTown > 0;
    rule.allowed = !(playerInvolved && !options_.allowRetreat);
    rule.alwaysRests = true;
    const std::vector<int> escapees =
        EscapeOrCapture(loser.generals, rule, winnerId, battleTown, nullptr, nullptr);
    W = w_.FindCorps(winnerId);
    // A report is posted only when the fight was at a town and the first corps won.
    if (town && aWon && W) {
        // The town goes to the winner when it marches in.
        Report(English()
                   ? Sentence("REPORT_CORPS_BEATEN_AT", Name(*town), loser.leader)
                   : Name(*town) + Text("IDS_STR_DEFEAT") + loser.leader + Text("IDS_STR_CROPS"));
    }
    // The winner is set to occupy. A stopped winner at a town is re-aimed at that town from where
    // it stands, with its path forgotten, so the next steps march it in.
    if (W) {
        W->command = kCommandOccupy;
        if (W->habitus == kHabitusStopped && town) {
            W->goalX = town->x;
            W->goalY = town->y;
            W->startX = W->x;
            W->startY = W->y;
            W->travelled = 0;
            if (Howgo* h = w_.PathFinder()) h->ForgetPath(W->id);
            W->habitus = kHabitusMoving;
        }
        w_.RecomputeCorps(W->id);
        w_.RecomputeKing(W->kingId);
    }
    if (w_.FindKing(loser.kingId)) w_.RecomputeKing(loser.kingId);
    if (!escapees.empty()) {
        GatherEscapees(escapees, town ? town->x : loser.x, town ? town->y : loser.y, retreatTown,
                       winnerId, battleTown);
        if (w_.FindKing(loser.kingId)) w_.RecomputeKing(loser.kingId);
    }
    GarrisonReturns(winnerId, townId);
    FinishHeldSuccession();
    return aWon;
}

void Simulation::ApplyBattleResult(int aId, int bId, bool aWon) {
    // The outcome comes from the caller, so neither side loses soldiers here. Each winner gains 5
    // loyalty and each loser loses 5, and every general on both sides loses 30 training. The
    // battle town is the winner's position or else the loser's.
    Corps* W = w_.FindCorps(aWon ? aId : bId);
    Corps* L = w_.FindCorps(aWon ? bId : aId);
    if (!W || !L || W == L) return;
    ++counters_.battles;
    const bool playerWon = IsPlayerKing(W->kingId);
    const bool playerBeaten = IsPlayerKing(L->kingId);
    int tid = w_.TownAt(W->x, W->y);
    if (tid <= 0) tid = w_.TownAt(L->x, L->y);
    Town* town = w_.FindTown(tid);
    if (town) {
        // An unowned town whose corps won at its gates is its King's again: GarrisonReturns
        // hands it back together with its generals once the result is settled, so the town never
        // stands owned and empty while the boxes of the result are shown.
        DamageTown(*town, 50);
    }
    TakeBooty(*W, *L);
    ChangeRepute(*W, *L, 15);
    for (int side = 0; side < 2; ++side) {
        Corps* c = side == 0 ? W : L;
        for (int i = 0; i < c->generalCount; ++i)
            if (General* g = w_.FindGeneral(c->generals[i])) {
                g->loyalty = Clamp(g->loyalty + (side == 0 ? 5 : -5), 0, 100);
                g->training = std::max(g->training - 30, 0);
                w_.RecomputeGeneral(g->id);
            }
        w_.RecomputeCorps(c->id);  // its soldiers as the battle left them, before any box
    }
    const int battleTown = town ? town->id : 0;
    HandOverPrisoners(*W, *L, battleTown);
    // A retreat town is looked for only when the player won. A beaten player's generals may try to
    // escape even without one, since GatherEscapees chooses a town later.
    const int retreatBefore = playerWon ? SelectRetreatTown(L->id, W->homeTownId) : 0;
    const int winnerId = W->id;
    const std::string winnerLeader = w_.FindGeneral(W->id) ? Name(*w_.FindGeneral(W->id)) : "";
    const Disbanded loser = Disband(*L);
    L = W = nullptr;
    // A beaten player's generals may always try; the computer's only with a town to run to. A
    // general with stamina to spare gets away without a roll.
    EscapeRule rule;
    rule.possible = options_.allowRetreat && (playerBeaten || retreatBefore > 0);
    rule.staminaEscapes = true;
    std::vector<int> caught;
    bool rulerCaptured = false;
    const std::vector<int> escapees =
        EscapeOrCapture(loser.generals, rule, winnerId, battleTown, &caught, &rulerCaptured);
    // When the player's ruler was captured, CaptureRuler has already reported it, so the general
    // battle report is skipped.
    if (!(playerBeaten && rulerCaptured))
        Report(English() ? Sentence("REPORT_CORPS_BEATEN", winnerLeader, loser.leader)
                         : winnerLeader + Text("IDS_STR_CROPS") + Text("IDS_STR_DEFEAT") +
                               loser.leader + Text("IDS_STR_CROPS"),
               kMsgReportRefresh);
    if (Corps* wc = w_.FindCorps(winnerId)) {
        wc->command = kCommandOccupy;
        w_.RecomputeCorps(winnerId);
        w_.RecomputeKing(wc->kingId);
    }
    GatherEscapees(escapees, town ? town->x : loser.x, town ? town->y : loser.y, retreatBefore,
                   winnerId, battleTown);
    if (w_.FindKing(loser.kingId)) w_.RecomputeKing(loser.kingId);
    GarrisonReturns(winnerId, tid);
    // The result is settled: only now is the player told whom he caught or lost, and asked for
    // the heir of a captured ruler, so the world is whole while the boxes are open.
    if (playerWon || playerBeaten) {
        std::string caughtList;
        for (int gid : caught) {
            const std::string name = Name(*w_.FindGeneral(gid));
            if (English()) {
                // One sentence a line, with no empty line after the last.
                if (!caughtList.empty()) caughtList += "@r";
                caughtList += Sentence(playerBeaten ? "OURS_CAPTURED" : "THEIRS_CAPTURED", name);
            } else {
                caughtList +=
                    playerBeaten ? Text("IDS_STR_CAPTURE") + name : name + Text("IDS_STR_CATCH");
                caughtList += "@r";
            }
        }
        // A player who lost every general of the beaten corps, or caught all of them, gets the
        // whole-corps box. Otherwise he gets the list of captures, which is shown only when
        // someone was caught.
        if (escapees.empty())
            ui_.ShowBox(English() ? Sentence("CORPS_LOST_WHOLE", loser.leader)
                                  : loser.leader + Text("IDS_STR_DIEOUT") + Text("IDS_STR_CROPS"));
        else if (!caughtList.empty())
            ui_.ShowBox(caughtList);
    }
    FinishHeldSuccession();
}

void Simulation::GarrisonReturns(int winnerId, int townId) {
    Corps* c = w_.FindCorps(winnerId);
    Town* t = w_.FindTown(townId);
    // Acts only for a winner whose march began at this town's coordinates, in a town that is
    // unowned or still its own king's.
    if (!c || !t || c->startX != t->x || c->startY != t->y) return;
    if (t->kingId != 0 && t->kingId != c->kingId) return;
    // The town never changed hands: its own garrison, the winner at its gates, goes back in now
    // rather than a step later, so no other corps can walk into an empty town meanwhile. Refused
    // (no room for its prisoners, and the player was told while the town stood empty and
    // unowned), it stays outside and nobody holds the town.
    EnterTown(winnerId, townId, true);
}

// Reports the full daily ration: 5 per general plus half the soldiers. For example, 3 generals and
// 400 soldiers eat 215 a day, so 1000 food lasts 4 days. CorpsUpkeep halves the ration for
// computer corps, so their food lasts longer than this reports.
int Simulation::CorpsFoodDays(int corpsId) const {
    const Corps* c = w_.FindCorps(corpsId);
    if (!c) return 0;
    int perDay = c->generalCount * 5 + c->soldierTotal / 2;
    if (perDay <= 0) return 0;
    return std::max(c->food / perDay, 0);
}

void Simulation::CorpsUpkeep(Corps& c) {
    const bool player = IsPlayerKing(c.kingId);
    // A computer corps eats half the ration and may go negative, which is reset to 0 on its next
    // day. A player corps that runs out is clamped to 0 and reported once. On each later day its
    // generals lose corpsMoraleLoss morale.
    if (c.food > 0) {
        int use = c.generalCount * 5 + c.soldierTotal / 2;
        if (!player) use /= 2;
        c.food -= use;
        if (player && c.food < 0) {
            c.food = 0;
            const General* l = w_.FindGeneral(c.id);
            const std::string leaderName = l ? Name(*l) : "";
            Report(English() ? Sentence("CORPS_OUT_OF_FOOD", leaderName)
                             : leaderName + Text("IDS_STR_CROPS") + Text("IDS_STR_EATUP") + "," +
                                   Text("IDS_STR_MORALE") + Text("IDS_STR_DOWN") + "," +
                                   Text("IDS_STR_SOLDIER") + Text("IDS_STR_LEAVE"));
        }
    } else {
        c.food = 0;
        if (player)
            for (int i = 0; i < c.generalCount; ++i)
                if (General* g = w_.FindGeneral(c.generals[i]))
                    g->morale -= w_.Tune().corpsMoraleLoss;
    }
    for (int i = 0; i < c.generalCount; ++i) {
        General* g = w_.FindGeneral(c.generals[i]);
        if (!g) continue;
        // Every recoveryDays days, a player's general on the move or without food loses 1 stamina,
        // but not below 10. A halted, fed corps recovers as if in a town.
        if (player && w_.Day() % w_.Tune().recoveryDays == 0) {
            if (c.habitus == kHabitusMoving || c.food <= 0) {
                if (g->stamina > 10) --g->stamina;
            } else {
                RecoverInTown(*g);
            }
        }
        // Negative morale is reset to 0 at the cost of one soldier, taken from the first non-empty
        // kind.
        if (g->morale < 0) {
            g->morale = 0;
            for (SoldierSlot& s : g->soldiers)
                if (s.count > 0) {
                    --s.count;
                    break;
                }
        }
        w_.RecomputeGeneral(g->id);
    }
    w_.RecomputeCorps(c.id);
}

// Only a retreating corps can be leaving. It counts as leaving while it stands on its start town,
// or while it is within 36 pixels of its start point on both axes. Meetings and town fights are
// skipped while it leaves.
bool Simulation::LeavingTown(const Corps& c, const Town* t) const {
    if (c.command != kCommandRetreat) return false;
    if (t && c.startX == t->x && c.startY == t->y) return true;
    return std::abs(c.x - c.startX) < 36 && std::abs(c.y - c.startY) < 36;
}

bool Simulation::DecisionFor(Corps& mover, int target, int town) {
    // Levels are caught up before the decision is posted. The message kind records whether the
    // mover is the player's and whether the target is a town. Setting stepEnded_ stops the rest of
    // this tick's corps loop until ResolveMessages answers.
    LevelCatchUp();
    const General* leader = w_.FindGeneral(mover.id);
    std::string targetName;
    if (town > 0) {
        if (const Town* t = w_.FindTown(town)) targetName = Name(*t);
    } else if (const General* g = w_.FindGeneral(target)) {
        targetName = Name(*g);
    }
    WorldMessage m;
    const bool player = IsPlayerKing(mover.kingId);
    m.kind = town > 0 ? (player ? kMsgPlayerAttacksTown : kMsgCorpsAttacksPlayerTown)
                      : (player ? kMsgPlayerMeetsCpuCorps : kMsgCpuMeetsPlayerCorps);
    m.first = mover.id;
    m.second = town > 0 ? town : target;
    const std::string leaderName = leader ? Name(*leader) : "";
    m.text = English() ? Sentence("CORPS_ATTACKS", leaderName, targetName)
                       : leaderName + Text("IDS_STR_ATTACK") + targetName;
    w_.PostMessage(m);
    ++counters_.decisionsPosted;
    stepEnded_ = true;
    return true;
}

void Simulation::CorpsStep() {
    // The clock has already been incremented, so a tick of 0 here is the last tick of the day.
    // Upkeep runs just before each corps' step. A stop ends the tick for every later slot,
    // including their upkeep.
    const bool dayEnd = w_.Clock().tick == 0;
    stepEnded_ = false;
    for (int slot = 0; slot < kMaxCorps && !stepEnded_; ++slot) {
        Corps* c = w_.GetCorps(slot);
        if (!c) continue;
        if (dayEnd) CorpsUpkeep(*c);
        if (StepCorps(*c) == StepFlow::kStop) break;
    }
}

// One corps' step: a computer corps outnumbered at a foreign town falls back; at a foreign town
// the player decides or the town sallies; a foreign corps within 8 pixels is met; then the corps
// holds, enters a town or marches on.
Simulation::StepFlow Simulation::StepCorps(Corps& corps) {
    Corps* c = &corps;
    const int cid = c->id;
    Town* t = w_.FindTown(w_.TownAt(c->x, c->y));
    const int f = t ? t->id : 0;
    const bool computer = !IsPlayerKing(c->kingId);
    const bool foreignTown = t && t->kingId != 0 && t->kingId != c->kingId;
    if (computer && foreignTown && options_.allowRetreat && c->command != kCommandRetreat &&
        FallsBackFrom(*c, *t))
        return StepFlow::kNextCorps;
    const bool leaving = LeavingTown(*c, t);
    int sallied = 0;
    // A foreign town the corps is not leaving either needs a decision, when the player is involved
    // and fightBattles is on, or sends out its garrison. The corps is looked up again afterwards
    // because the sally creates a corps and may change the table.
    if (foreignTown && !leaving) {
        if ((IsPlayerKing(t->kingId) || !computer) && options_.fightBattles) {
            DecisionFor(*c, 0, t->id);
            return StepFlow::kStop;
        }
        sallied = std::max(TownSallies(t->id, cid), 0);
        c = w_.FindCorps(cid);
        if (!c) return StepFlow::kNextCorps;
    }
    Corps* met = CorpsMet(*c);
    // With no corps nearby, the sallying garrison is the one met.
    if (!met && sallied) met = w_.FindCorps(sallied);
    if (met && met->kingId != c->kingId) {
        const StepFlow flow = Meet(*c, *met, t, f, computer);
        if (flow != StepFlow::kGoOn) return flow;
    }
    c = w_.FindCorps(cid);
    if (!c) return StepFlow::kNextCorps;
    MoveCorps(*c, t, computer);
    return StepFlow::kGoOn;
}

// A computer corps at a foreign town retreats when every corps of its King heading there is
// weaker than the town; true when it went.
bool Simulation::FallsBackFrom(const Corps& c, const Town& t) {
    // Adds up every corps of the same king whose goal lies on this town, including this corps if
    // it is heading there. When the total is below the town's planned strength, the corps retreats
    // with a morale loss of 10.
    int64_t ours = 0;
    for (int i = 0; i < kMaxCorps; ++i)
        if (const Corps* o = w_.GetCorps(i);
            o && o->kingId == c.kingId && w_.TownAt(o->goalX, o->goalY) == t.id)
            ours += w_.CorpsStrength(*o);
    return ours < PlannedStrength(t) && RetreatCorps(c.id, SelectRetreatTown(c.id, t.id), 10);
}

// The first corps of another King within 8 pixels, or null.
Corps* Simulation::CorpsMet(const Corps& c) {
    // The first foreign corps in slot order whose position differs by under 8 on both axes, which
    // is a square, not a circle.
    for (int i = 0; i < kMaxCorps; ++i) {
        Corps* o = w_.GetCorps(i);
        if (o && o != &c && o->kingId != c.kingId && std::abs(o->x - c.x) < 8 &&
            std::abs(o->y - c.y) < 8)
            return o;
    }
    return nullptr;
}

// Two corps meet: the weaker one of the computer's may retreat first; then, unless one is just
// leaving its town, the player decides or the strength rule does (battleTown: where they stand).
Simulation::StepFlow Simulation::Meet(Corps& c, Corps& other, const Town* t, int battleTown,
                                      bool computer) {
    const int cid = c.id, rid = other.id;
    // With retreats allowed, the weaker side may fall back with a morale loss of 10 instead of
    // fighting. The mover retreats only if it is a computer corps, and the other side only if it
    // is not the player's. A corps whose slot is marked in jointAttack never does, and neither
    // side does when either is already retreating.
    if (options_.allowRetreat) {
        const int cs = w_.CorpsStrength(c), rs = w_.CorpsStrength(other);
        const bool neitherRetreating =
            c.command != kCommandRetreat && other.command != kCommandRetreat;
        const int cslot = CorpsSlotOf(w_, &c), rslot = CorpsSlotOf(w_, &other);
        if (computer && cs < rs && !w_.jointAttack[static_cast<size_t>(cslot)] &&
            neitherRetreating && RetreatCorps(cid, SelectRetreatTown(cid, other.homeTownId), 10))
            return StepFlow::kNextCorps;
        if (!IsPlayerKing(other.kingId) && rs < cs && neitherRetreating &&
            !w_.jointAttack[static_cast<size_t>(rslot)] &&
            RetreatCorps(rid, SelectRetreatTown(rid, c.homeTownId), 10))
            return StepFlow::kNextCorps;
    }
    const Town* rt = w_.FindTown(w_.TownAt(other.x, other.y));
    if (LeavingTown(c, t) || LeavingTown(other, rt)) return StepFlow::kGoOn;
    if ((IsPlayerKing(other.kingId) || !computer) && options_.fightBattles) {
        DecisionFor(c, rid, 0);
        return StepFlow::kStop;
    }
    // The other corps is passed first, so it gets the town defence multiplier and wins ties.
    AutoBattle(rid, cid, battleTown);
    return StepFlow::kNextCorps;
}

// By its command: a stopped computer corps enters the town it stands on (or sets out when it
// stands on none); a marching one moves along its way and, arrived, enters a town of its own or
// a free one.
void Simulation::MoveCorps(Corps& c, Town* t, bool computer) {
    // A fighting corps does nothing here. Any other command marches, and arriving runs Arrive.
    switch (c.command) {
        case kCommandStop:
            if (computer) {
                if (t && (t->kingId == 0 || t->kingId == c.kingId)) {
                    // A full town: the corps stays where it is.
                    EnterTown(c.id, t->id);
                } else if (!t) {
                    c.command = kCommandOccupy;
                }
            }
            break;
        case kCommandFight:
            break;
        default:
            if (MarchOn(c)) Arrive(c, computer);
            break;
    }
}

// Moves the corps along its path by its speed; true when it has arrived (or has no path finder).
bool Simulation::MarchOn(Corps& c) {
    Howgo* h = w_.PathFinder();
    if (!h) return true;
    // Distance grows by the speed, at least 1, and the path finder places the corps that far along
    // the path. dir is rounded to the nearest 30 and wrapped into 0..11: 100 gives 115 / 30 = 3,
    // and 350 gives 365 / 30 = 12, which wraps to 0. A segment of 0 or less means the end is
    // reached, and the corps snaps to the path's last point.
    c.travelled += std::max(c.speed, 1);
    int x = c.x, y = c.y, dir = 0;
    int seg =
        h->PointAlongPath(c.id, c.startX, c.startY, c.goalX, c.goalY, c.travelled, &x, &y, &dir);
    if (seg > 0) {
        c.x = x;
        c.y = y;
        c.direction = ((dir + 15) / 30) % 12;
        return false;
    }
    if (const auto* path = h->CachedPath(c.id); path && !path->empty()) {
        c.x = path->back().x;
        c.y = path->back().y;
    }
    return true;
}

// The corps halts on arrival. An unowned or own town is entered, and a refusal turns it into a
// plain stop. A computer corps that arrived on no town heads for a retreat town, or stops when
// there is none. A foreign town is left to the next step's town rules.
void Simulation::Arrive(Corps& c, bool computer) {
    const int cid = c.id;
    c.habitus = kHabitusStopped;
    const int at = w_.TownAt(c.x, c.y);
    Town* dest = w_.FindTown(at);
    if (dest && (dest->kingId == 0 || dest->kingId == c.kingId)) {
        if (!EnterTown(cid, dest->id)) c.command = kCommandStop;
    } else if (!dest && computer) {
        // Arrived nowhere: head for a town of its own or a free one.
        int home = SelectRetreatTown(cid, 0);
        if (const Town* ht = w_.FindTown(home))
            OrderCorps(cid, kCommandOccupy, ht->x, ht->y);
        else
            c.command = kCommandStop;
    }
}

}  // namespace velmora
