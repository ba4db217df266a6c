/*
 * Holds the turn state of one war between two corps and decides the computer's side using fixed
 * formulas and random rolls. Begin resets every field and gathers both corps' general ids. Refresh
 * recounts alive and fit generals and drops selections that can no longer duel. ComputerMove is
 * called repeatedly: until the turn is the player's, it challenges, or it declines or starts a
 * battle and hands the turn over. The player methods then change the flags and duelAttempts that
 * the next ComputerMove reads, and End reports the result once.
 */
#include "battle/war_council.h"

#include <algorithm>
#include <utility>

#include "platform/random.h"
#include "world/world.h"

namespace velmora::battle {

// Example: defence bonus 5 and defence 15, attack bonus 10 and attack 30, stamina 80 give 20 x 40
// x 80 = 64000.
int64_t DuelStrength(const General& g) {
    return (int64_t{g.defenceBonus} + g.defence) * (int64_t{g.attackBonus} + g.attack) *
           int64_t{g.stamina};
}

bool AliveInWar(const General& g) {
    return g.stamina > 1;
}

bool FitToDuel(const General& g) {
    return g.stamina >= 2 && g.morale >= 20;
}

// Morale 70 becomes 30, while any morale of 59 or less ends at 19, one under FitToDuel's 20, so
// that general cannot duel until his morale rises.
int MoraleAfterRefusal(int morale) {
    return std::max(morale - 40, 19);
}

// Example: enemy 1000 and roll 10 give a factor of 80, so 800; a player general of strength 700 is
// challenged, one of 800 is not.
bool ComputerChallenges(int64_t own, int64_t enemy, int roll) {
    return own < enemy * (roll % 45 + 70) / 100;
}

bool ComputerAccepts(int64_t enemy, int64_t own, int roll) {
    return enemy >= own * (roll % 55 + 70) / 100;
}

std::vector<int> DrawEnemyGenerals(const World& world, const std::vector<int>& corpsGenerals,
                                   int playerPower, int* power) {
    std::vector<int> pool;
    for (int id : corpsGenerals) {
        const General* g = world.FindGeneral(id);
        if (g && g->stamina > 1 && pool.size() < 81) pool.push_back(id);
    }
    std::vector<int> drawn;
    int64_t sum = 0;
    // The sum is tested before each draw, so the draw that lifts it past playerPower is kept.
    // Example: playerPower 100 and strengths 60 then 50: 60 is not above 100, the second draw
    // makes 110 and the loop stops with both.
    while (drawn.size() < static_cast<size_t>(kMaxBattleGenerals) && !pool.empty() &&
           sum <= playerPower) {
        const size_t at = static_cast<size_t>(Random()) % pool.size();
        const int id = pool[at];
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
        drawn.push_back(id);
        sum += world.GeneralStrength(*world.FindGeneral(id));
    }
    *power = static_cast<int>(std::min<int64_t>(sum, INT32_MAX));
    return drawn;
}

void WarCouncil::Begin(World& world, int player, int enemy, const std::string& map, Finished done,
                       bool attacks, int ownBonus, int otherBonus, int limit) {
    *this = WarCouncil();
    world_ = &world;
    playerCorps = player;
    enemyCorps = enemy;
    warMap = map;
    finished = std::move(done);
    playerAttacks = attacks;
    playerBonus = ownBonus;
    enemyBonus = otherBonus;
    duelLimit = limit;
    auto take = [&](int corpsId, std::vector<int>* out) {
        if (const Corps* c = world.FindCorps(corpsId)) {
            for (int i = 0; i < std::min(c->generalCount, kCorpsGeneralSlots); ++i) {
                if (world.FindGeneral(c->generals[i])) out->push_back(c->generals[i]);
            }
        }
    };
    take(player, &playerGenerals);
    take(enemy, &enemyGenerals);
    Refresh();
}

bool WarCouncil::CanDuel(int generalId) const {
    const General* g = world_ ? world_->FindGeneral(generalId) : nullptr;
    return g && FitToDuel(*g);
}

void WarCouncil::Refresh() {
    if (!world_) return;
    auto count = [&](const std::vector<int>& ids, int* alive, int* fit) {
        *alive = *fit = 0;
        for (int id : ids) {
            const General* g = world_->FindGeneral(id);
            if (!g) continue;
            *alive += AliveInWar(*g);
            *fit += FitToDuel(*g);
        }
    };
    count(playerGenerals, &playerAlive, &playerFit);
    count(enemyGenerals, &enemyAlive, &enemyFit);
    // A selection that can no longer duel, for example after a refusal dropped morale below 20, is
    // cleared so that PlayerDuel asks for a choice again.
    if (selectedPlayer >= 0 && !CanDuel(selectedPlayer)) selectedPlayer = -1;
    if (selectedEnemy >= 0 && !CanDuel(selectedEnemy)) selectedEnemy = -1;
}

bool WarCouncil::DuelEnabled() const {
    return waitingForPlayer && playerFit > 0 && enemyFit > 0;
}

bool WarCouncil::ChargeEnabled() const {
    return waitingForPlayer && (enemyDeclined || duelAttempts >= duelLimit);
}

WarCouncil::MoveResult WarCouncil::ComputerMove() {
    MoveResult r;
    if (ended || !world_) return r;
    Refresh();
    // This check comes first so that a mutual wipe-out is decided by lastBattle_ before either
    // one-sided result applies.
    if (playerAlive == 0 && enemyAlive == 0) {
        // Both sides gone in one battle: the war follows that battle's outcome.
        r.move = lastBattle_ == BattleOutcome::kWon ? Move::kWarWon : Move::kWarLost;
        return r;
    }
    if (playerAlive == 0) {
        r.move = Move::kWarLost;
        return r;
    }
    if (enemyAlive == 0) {
        r.move = Move::kWarWon;
        return r;
    }
    if (waitingForPlayer) return r;
    if (duelAttempts < duelLimit) {
        for (int e : enemyGenerals) {
            const General* enemy = world_->FindGeneral(e);
            // Only enemy generals with stamina 80 or more issue challenges, and one roll is shared
            // by every player general weighed against that enemy.
            if (!enemy || !FitToDuel(*enemy) || enemy->stamina <= 79) continue;
            const int roll = Random();
            for (int p : playerGenerals) {
                const General* own = world_->FindGeneral(p);
                if (!own || !FitToDuel(*own)) continue;
                // Each pair is shown while it is weighed: the last one tried stays selected.
                selectedPlayer = p;
                selectedEnemy = e;
                if (ComputerChallenges(DuelStrength(*own), DuelStrength(*enemy), roll)) {
                    challengeFrom_ = e;
                    challengeTo_ = p;
                    r.move = Move::kChallenge;
                    r.playerGeneral = p;
                    r.enemyGeneral = e;
                    return r;
                }
            }
        }
    }
    // Reached when no challenge was made. A player's decline or the attempt limit turns this into
    // a battle and resets the attempts; otherwise the enemy declines, which opens ChargeEnabled
    // and counts one attempt.
    const bool limitReached = duelAttempts >= duelLimit;
    if (playerDeclined || limitReached) {
        ++battlesFought;
        waitingForPlayer = true;
        duelAttempts = 0;
        if (limitReached) enemyDeclined = false;
        r.move = Move::kBattle;
        return r;
    }
    waitingForPlayer = true;
    enemyDeclined = true;
    ++duelAttempts;
    Refresh();
    r.move = Move::kDecline;
    return r;
}

bool WarCouncil::AnswerChallenge(bool accept) {
    waitingForPlayer = true;
    enemyDeclined = false;
    ++duelAttempts;
    if (!accept) {
        // The refusal costs morale to the player general the computer challenged, as stored by
        // ComputerMove.
        if (General* own = world_ ? world_->FindGeneral(challengeTo_) : nullptr) {
            own->morale = MoraleAfterRefusal(own->morale);
        }
        Refresh();
    }
    return accept;
}

WarCouncil::DuelAnswer WarCouncil::PlayerDuel() {
    const General* own = world_ ? world_->FindGeneral(selectedPlayer) : nullptr;
    General* enemy = world_ ? world_->FindGeneral(selectedEnemy) : nullptr;
    if (!own || !enemy) return DuelAnswer::kSelectFirst;
    const int roll = Random();
    const bool accepts = ComputerAccepts(DuelStrength(*enemy), DuelStrength(*own), roll);
    waitingForPlayer = false;
    enemyDeclined = false;
    ++duelAttempts;
    if (accepts) return DuelAnswer::kAccepted;
    enemy->morale = MoraleAfterRefusal(enemy->morale);
    Refresh();
    return DuelAnswer::kRefused;
}

void WarCouncil::PlayerDecline() {
    // playerDeclined stays set until PlayerCharge clears it; until then each ComputerMove that
    // makes no challenge starts a battle.
    playerDeclined = true;
    waitingForPlayer = false;
    ++duelAttempts;
}

void WarCouncil::PlayerCharge() {
    waitingForPlayer = false;
    enemyDeclined = false;
    playerDeclined = false;
    duelAttempts = 0;
    ++battlesFought;
}

void WarCouncil::End(bool hasWon) {
    // Repeated calls do nothing, so the finished callback runs at most once per war.
    if (ended) return;
    ended = true;
    won = hasWon;
    if (finished) finished(hasWon);
}

}  // namespace velmora::battle
