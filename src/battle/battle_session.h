// One battle from its set-up to its end: the generals of both sides placed on the war map and
// their soldiers deployed, the frame that runs the battle and decides when it is over, and the
// write-back of what the battle left of every general into the World. The battle screen runs
// one on screen, the battle runner without a display, the tests on their own maps.
#pragma once

#include <string>
#include <vector>

#include "battle/battle.h"

namespace velmora {
class InterfaceMap;
class Simulation;
class World;
struct General;
struct Town;
}  // namespace velmora

namespace velmora::battle {

class GeneralUnit;

inline constexpr int kMaxBattleGenerals = 5;

// What the war council asks for: up to five generals a side, the war map and the sides' power.
struct BattleRequest {
    std::vector<int> playerGenerals;
    std::vector<int> enemyGenerals;
    std::string warMap;
    int playerPower = 0, enemyPower = 0;
};

struct BattleSettings {
    bool playerAttacks = false;  // the attacker takes the computer's camp
    int playerBonus = 0, enemyBonus = 0;
    int topSkillWait = 0;       // frames between a side's top skills
    int computerWaitDelay = 0;  // frames the computer's generals wait at first
    bool computerPlaysBoth = false;
};

// The side bonuses of a battle at a town (null: in the open, no bonus): the town's defence helps
// the side that holds it, the enemy's when the player attacks, else the player's.
struct SideBonuses {
    int player = 0, enemy = 0;
};
SideBonuses TownDefenceBonuses(const Town* town, bool playerAttacks);

// A battle that could not be set up (a war map without its camps or run-away points, a side
// with nobody to place) is not fought: nobody is written back and nobody wins it.
enum class BattleOutcome { kRunning, kWon, kLost, kNotFought };

// A general the battle placed on the field.
struct PlacedGeneral {
    int generalId = 0;
    int unitId = 0;
    int side = 0;  // 1 the player's, 2 the computer's
    int group = 0;
    int staminaBefore = 0;
    int power = 0;  // the general's strength when he took the field
};

// The named places of a war map: the generals' start points and run-away points of both sides
// and the directions the sides face; the player takes the computer's camp when attacking.
struct WarMapPlaces {
    std::vector<std::pair<int, int>> starts[3];
    bool hasRun[3] = {false, false, false};
    int runX[3] = {0, 0, 0}, runY[3] = {0, 0, 0};
    int forward[3] = {0, 0, 180};
};
WarMapPlaces ReadWarMapPlaces(const InterfaceMap& map, bool playerAttacks);
// The first place a battle needs that the map lacks ("U1", "C1", "URUN" or "CRUN", read with
// the player in the "U" camp), or empty when it has them all.
std::string MissingWarMapPlace(const WarMapPlaces& places);

// Reads "key=<degrees>" from a map's explanation text, the number ended by "," or the end.
int ForwardDirection(const std::string& explanation, const std::string& key, int fallback);

class BattleSession {
  public:
    static constexpr int kEndDelay = 250;  // frames after one side is gone

    BattleSession(Battle& battle, World& world);

    // Binds the map and places both sides. False, with nobody on the field and the outcome "not
    // fought", when the map lacks a run-away point or a side has nobody placed.
    bool SetUp(const InterfaceMap& map, const BattleRequest& request,
               const BattleSettings& settings);

    // One frame: the battle's objects and casts, the sound counts, the top-skill timers and the
    // test for the end.
    void Frame();
    BattleOutcome Outcome() const { return outcome_; }
    // The player runs away or gives up: the battle is lost.
    void EndLost() { outcome_ = BattleOutcome::kLost; }
    int EndCounter() const { return endCounter_; }

    const std::vector<PlacedGeneral>& Placed() const { return placed_; }
    const BattleSettings& Settings() const { return settings_; }
    const BattleRequest& Request() const { return request_; }
    // The unit of a placed general, or null once it has gone.
    GeneralUnit* UnitOf(const PlacedGeneral& placed) const;
    // The start point of the player's first general (where the view starts), if any.
    bool PlayerStart(int* x, int* y) const;

    // Writes back every placed general (stamina, MP, morale, soldiers per kind; those gone with
    // nothing left), then the experience of the winning side. Returns the reports of the
    // player's generals' experience, one per general, in order (empty after a defeat).
    std::vector<std::string> WriteBack(Simulation* simulation);

  private:
    GeneralUnit* PlaceGeneral(const General& record, int side, int x, int y, int facing, int group);

    Battle& battle_;
    World& world_;
    BattleRequest request_;
    BattleSettings settings_;
    std::vector<PlacedGeneral> placed_;
    WarMapPlaces places_;
    BattleOutcome outcome_ = BattleOutcome::kRunning;
    int endCounter_ = 0;
    bool hasPlayerStart_ = false;
    int playerStartX_ = 0, playerStartY_ = 0;
};

}  // namespace velmora::battle
