// The war between two corps, played turn by turn on the war council: the two sides' generals face
// each other, challenge each other to duels or decline, and an all-out charge starts a battle on
// the war map. The council model keeps the turn's state and decides by the rules; the council
// screen shows it, asks the player and starts the duels and battles.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "battle/battle_session.h"

namespace velmora {
class World;
struct General;
}  // namespace velmora

namespace velmora::battle {

// A general's strength in a duel: (defence bonus + defence) x (attack bonus + attack) x stamina,
// in 64 bits so that large values cannot overflow.
int64_t DuelStrength(const General& g);
// Alive: stamina above 1. Fit to duel: stamina 2 or more and morale 20 or more.
bool AliveInWar(const General& g);
bool FitToDuel(const General& g);
// A refused duel costs 40 morale, but never below 19.
int MoraleAfterRefusal(int morale);
// The computer challenges when the player general is weaker than the enemy's strength scaled by
// 70..114 % (roll mod 45 + 70); it accepts the player's challenge when its strength reaches the
// player's scaled by 70..124 % (roll mod 55 + 70).
bool ComputerChallenges(int64_t own, int64_t enemy, int roll);
bool ComputerAccepts(int64_t enemy, int64_t own, int roll);

// The enemy's generals for a battle: drawn at random without replacement from those with stamina
// above 1 (in list order, at most 81), until five are drawn, none is left or their summed power
// exceeds the player's (the draw that crosses stays in). *power gets their summed power.
std::vector<int> DrawEnemyGenerals(const World& world, const std::vector<int>& corpsGenerals,
                                   int playerPower, int* power);

class WarCouncil {
  public:
    // What the computer does on its move, for the screen to carry out.
    enum class Move {
        kNothing,    // waiting for the player
        kWarWon,     // the enemy has nobody left
        kWarLost,    // the player has nobody left
        kChallenge,  // the enemy general challenges the player general (ask "EMGSFT")
        kBattle,     // "EMWAR": a battle starts
        kDecline,    // "EMCANCELFIGHT": the enemy declines the duels
    };
    struct MoveResult {
        Move move = Move::kNothing;
        int playerGeneral = 0, enemyGeneral = 0;
    };
    // What the player's duel button leads to.
    enum class DuelAnswer { kSelectFirst, kAccepted, kRefused };

    // A new war: every field afresh (the council is one for the whole game).
    // Told once, when the war ends, whether the player won.
    using Finished = std::function<void(bool won)>;
    void Begin(World& world, int playerCorps, int enemyCorps, const std::string& warMap,
               Finished finished, bool playerAttacks, int playerBonus, int enemyBonus,
               int duelLimit);

    // The counts, the cells that can duel, the selections still valid.
    void Refresh();
    // The computer's move, run every frame of the council.
    MoveResult ComputerMove();
    // The player's answer to a challenge: true when the duel is fought.
    bool AnswerChallenge(bool accept);
    // The player's buttons.
    DuelAnswer PlayerDuel();
    void PlayerDecline();
    // The all-out charge's bookkeeping (the screen starts the battle).
    void PlayerCharge();
    // After a battle, its outcome: the next move follows it when both sides are gone.
    void BattleFought(BattleOutcome outcome) { lastBattle_ = outcome; }

    bool DuelEnabled() const;
    bool DeclineEnabled() const { return waitingForPlayer; }
    bool ChargeEnabled() const;
    bool CanDuel(int generalId) const;
    // Ends the war and tells whoever waits for it.
    void End(bool won);

    // --- state
    int playerCorps = 0, enemyCorps = 0;
    std::string warMap;
    Finished finished;
    bool playerAttacks = false;
    int playerBonus = 0, enemyBonus = 0;
    int duelLimit = 0;
    bool waitingForPlayer = false;
    bool playerDeclined = false, enemyDeclined = false;
    int battlesFought = 0, duelAttempts = 0;
    int selectedPlayer = -1, selectedEnemy = -1;
    std::vector<int> playerGenerals, enemyGenerals;
    int playerAlive = 0, enemyAlive = 0, playerFit = 0, enemyFit = 0;
    bool ended = false, won = false;

  private:
    World* world_ = nullptr;
    BattleOutcome lastBattle_ = BattleOutcome::kNotFought;
    int challengeFrom_ = 0, challengeTo_ = 0;
};

}  // namespace velmora::battle
