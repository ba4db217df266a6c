// The rules of the strategic campaign: the calendar and its daily, monthly and yearly rules,
// works and level-ups, corps on the march and their meetings, events, weather and disasters, and
// the computer rulers. They work on a World; everything that asks the player something or shows a
// box goes through a WorldUi.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "simulation/world_ui.h"
#include "world/world.h"

namespace velmora {

// The game options that shape the rules.
struct SimulationOptions {
    bool fightBattles = true;  // meetings of the player are decided by the player
    bool allowRetreat = true;  // corps may flee and generals may escape
    int aiAttackOdds = 20;     // every computer attack is a 1-in-this roll
    // "Planning rulers" (off by default; the settings key and the --ambitious flag keep their old
    // name): computer rulers plan campaigns, gather their generals at a front town, defend and
    // retake their towns, weighing a town by the strength the automatic battle gives it, walls
    // included. Free generals of standing raise banners in empty towns, and the realm is won by
    // holding every town rather than by outliving the other houses.
    bool ambitious = false;
    // Called after the last tick of the first day of each month; by default SaveGame(0).
    std::function<void(World&)> autoSave;
};

// What happened, for the campaign runner and the tests.
struct SimulationCounters {
    int battles = 0;
    int townsTaken = 0;
    int eventsFired = 0;
    int disasters = 0;
    int deaths = 0;
    int wanderers = 0;
    int successions = 0;
    int dynastiesEnded = 0;
    int decisionsPosted = 0;
    int decisionsAnswered = 0;
};

// Disaster kinds.
enum DisasterKind {
    kFlood = 11,
    kDrought = 12,
    kLocust = 13,
    kWind = 14,
    kPlague = 15,
    kRebel = 20
};

// The towns around a town that its King does not own (another King's or unowned): how many, their
// summed full strength and the weakest of them (the first of equals).
struct ForeignNeighbours {
    int count = 0;
    int64_t total = 0;
    int64_t weakest = INT64_MAX;
    int weakestTown = 0;
};
ForeignNeighbours SurveyForeignNeighbours(const World& world, const Town& town, bool bare = false);

// A computer ruler's character, read from his own record so that he plays alike in every
// campaign: the aggressive ruler attacks with a small margin and leaves thin garrisons, the
// cautious one wants a wide margin, strong garrisons and makes peace with stronger realms, the
// builder lies between them.
enum class RulerCharacter { kAggressive, kCautious, kBuilder };
RulerCharacter CharacterOf(const General& ruler);
// How much stronger than the defended town a planned attack must be, in percent, and how much of
// the strongest foreign neighbour's strength a town keeps at home, in percent.
int AttackMargin(RulerCharacter c);
int GarrisonShare(RulerCharacter c);

// A planning ruler's choice of campaign: the foreign town to take, the town of his it sets out
// from, the strength it needs (by the automatic battle's own odds, with his margin) and what the
// town can send now without leaving itself bare.
struct CampaignChoice {
    int target = 0;
    int staging = 0;
    int64_t need = 0;
    int64_t available = 0;
    bool ready() const { return target != 0 && available >= need; }
};

// A wandering general's name (GBK): surname and given name, each one of eight (taken modulo 8).
std::string WandererName(int surname, int givenName);
// Draws a wanderer's name from the game's generator: the surname first, then the given name.
std::string DrawWandererName();

// What a town order of the player did: carried out (kDone, with the amount moved, paid or traded)
// or refused, and why.
enum class OrderRefusal {
    kDone,
    kNoSuchTown,
    kNoSuchGeneral,
    kNoSuchKind,      // a soldier kind outside 1..kMaxSoldierKinds
    kNothingAsked,    // an amount of nothing
    kTooLittle,       // a reward below kLeastReward
    kNotEnoughMoney,  // the town's money does not pay for one unit
    kNotEnoughFood,   // the town has no food to sell
    kNoSoldiers,      // the side soldiers would leave has none of the kind
    kGeneralFull,     // the general leads as many of the kind as he can
    kReserveFull,     // the town's reserve has no room
    kStoresFull,      // the money or food it would bring is already at kMoneyCap
    kAtTop,           // the general's loyalty is already at its top: nothing would change
};
struct OrderResult {
    OrderRefusal refusal = OrderRefusal::kDone;
    int amount = 0;
    bool done() const { return refusal == OrderRefusal::kDone; }
};

// The reward of the governor's office: at least this much, at most the town's money and
// kMostReward; the general's loyalty rises by a point for every kRewardPerLoyalty (at most 100).
inline constexpr int kLeastReward = 50;
inline constexpr int kMostReward = 5000;
inline constexpr int kRewardPerLoyalty = 50;
// The food trade of a town: money a unit of food costs or brings.
inline constexpr int kFoodBuyPrice = 3;
inline constexpr int kFoodSellPrice = 1;

// What a command of the player did: carried out, with its report, or refused, with the reason;
// both are texts for the player.
// What the town screen says instead of taking anything for a banquet to a general at full
// stamina, or a reward to one whose loyalty is at its top (GBK).
std::string BanquetUselessText(const General& general);
std::string RewardUselessText(const General& general);

struct CommandResult {
    bool done = false;
    std::string text;
    int id = 0;  // what a done command made (the corps of an expedition), else 0
};
inline CommandResult CommandDone(std::string text) {
    return {true, std::move(text)};
}
inline CommandResult CommandRefused(std::string text) {
    return {false, std::move(text)};
}

// A general busy with a work (anything but resting or waiting): a click on him asks first
// whether to cancel it.
bool IsBusy(const General& g);
// The general persuading this prisoner, or null. With a town, only its generals are searched (the
// expedition that takes the town's prisoners along); without, every serving general but the
// prisoner himself (the general choice, which lists prisoners of anywhere).
const General* PersuaderOf(const World& world, int prisonerId, const Town* town = nullptr);

// What the player marked in the expedition dialog: the leader among the generals, the prisoners,
// the money and food the corps takes from the town.
struct ExpeditionOrder {
    int town = 0;
    int leader = 0;
    std::vector<int> generals;
    std::vector<int> prisoners;
    int money = 0, food = 0;
};
// The report of a corps that marched out (GBK): town and leader, generals, what it carries, the
// prisoners it takes and how long its food lasts.
std::string ExpeditionReport(const std::string& townName, const std::string& corpsName,
                             int generals, int money, int food, int prisoners, int foodDays);

class Simulation {
  public:
    Simulation(World& world, WorldUi& ui, SimulationOptions options = {});

    World& world() { return w_; }
    const World& world() const { return w_; }
    SimulationOptions& options() { return options_; }
    SimulationCounters& counters() { return counters_; }

    // --- calendar (calendar.cpp)
    int Tick();
    void AdvanceDate();
    static int DaysInMonth(int year, int month);
    // Takes every queued message; decisions are answered through the WorldUi and resolved.
    // Returns the number of decisions resolved.
    int ResolveMessages();
    void TownGrowth(Town& t);
    bool victoryPosted() const { return victoryPosted_; }

    // --- works (works.cpp)
    CommandResult StartDevelop(int general) { return StartTimedWork(general, kWorkDevelop); }
    CommandResult StartWater(int general) { return StartTimedWork(general, kWorkWater); }
    CommandResult StartWalls(int general) { return StartTimedWork(general, kWorkWalls); }
    CommandResult StartTraining(int general) { return StartTimedWork(general, kWorkTraining); }
    CommandResult StartFindTalent(int general) { return StartTimedWork(general, kWorkFindMan); }
    CommandResult StartFindTreasure(int general) {
        return StartTimedWork(general, kWorkFindTreasure);
    }
    CommandResult StartConscription(int general, int kind, int count);
    CommandResult StartPersuasion(int general, int prisoner);
    // A banquet of level 1..3; refused, taking nothing, for a general at full stamina.
    CommandResult Banquet(int general, int level);
    CommandResult GiveTreasure(int general, int treasure, int townListIndex);
    CommandResult TakeTreasure(int general, int treasure, int listIndex);
    void CancelWork(int general);
    int RemainingDays(int general) const;
    // The attribute a work depends on, bonus included.
    int WorkAttribute(const General& g, int work) const;
    static int WorkDays(int attribute);
    void AdvanceWork(General& g);
    void LevelUp(General& g, int raised[10]);
    void CatchUpLevel(General& g);
    std::string GainExperience(int general, int amount);
    int TreasureLoyalty(const Treasure& t);

    // --- corps (corps.cpp)
    // The player's expedition (expedition.cpp): refused with the reason when nothing is marked,
    // the leader is not among the marked, the town is gone, a marked general is still busy with
    // a work or the corps cannot be formed (text "建立失败!"); else the corps marches out of the
    // town with the generals, prisoners, money and food (id), and the text is its report.
    CommandResult FormExpedition(const ExpeditionOrder& order);
    int CreateCorps(int x, int y, int money, int food, int leaderId);
    bool AddGeneralToCorps(int corps, int general);
    // The winner of a battle at the gates of the town it set out from (its garrison) goes back
    // into the town at once; the town stays its owner's.
    void GarrisonReturns(int winnerId, int townId);
    // A foreign town's strength as a computer ruler weighs it: with its walls' whole factor for
    // the classic rulers, as the automatic battle counts it for the planning ones.
    int64_t PlannedStrength(const Town& t) const {
        return options_.ambitious ? BattleStrength(t) : w_.TownStrength(t, false);
    }
    // True when a live corps lists the general among its generals.
    bool InAnyCorps(int generalId) const;
    bool AddPrisonerToCorps(int corps, int general);
    void OrderCorps(int corps, int order, int x, int y);
    int EvacuateTown(int town);
    int TownSallies(int town, int attackerCorps);
    // The corps enters a town of its King's or takes an unowned one; homecoming: an unowned town
    // is its own, emptied by its sally, and is held again rather than taken.
    bool EnterTown(int corps, int town, bool homecoming = false);
    // Returns true when A won.
    bool AutoBattle(int corpsA, int corpsB, int townId);
    // The soldiers a battle costs, the strengths given: the loser's generals lose all their
    // soldiers, stamina, mp and training; the winner loses weak * weak / strong of strength (all
    // of it on a draw) from his first generals' kinds in order, and his generals' stamina, mp and
    // training.
    void BattleLosses(Corps& winner, Corps& loser, int64_t strong, int64_t weak);
    void ApplyBattleResult(int corpsA, int corpsB, bool aWon);
    int SelectRetreatTown(int corps, int excludedTown);
    // The new ruler's id, or 0 when the house died out.
    int ChooseSuccessor(int rulerId);
    int CorpsFoodDays(int corps) const;
    void CorpsStep();
    void CorpsUpkeep(Corps& c);

    // --- events (events.cpp)
    void RunDatedEvents();
    void SetClimate(int climate);
    void UpdateWeather();
    void DisasterRoll(Town& t);
    void DisasterStrikes(Town& t, int kind);
    void TreasureComesToLight(Town& t);
    void WanderingGeneral();
    // The record of a general who is gone and named by nothing, for a newcomer; null when none.
    General* GoneGeneralRecord();
    bool DieOfOldAge(General& g);
    void CheckVictory();
    void PostDefeat();

    // --- computer rulers (rulers.cpp)
    void TownPass();
    void TownTurn(Town& t);
    void LaunchAttack(int fromTown, int targetTown, int required);
    void JointAttack(int kingId, int targetTown);
    void ComputerTownMonth(Town& t);
    void LevelCatchUp();
    // The one way a computer town buys soldiers for its generals from its reserve.
    void ComputerBuysSoldiers(Town& t);

    // --- planning computer rulers (planner.cpp), with the setting on
    // A town's strength in the automatic battle at its gates: its generals with the walls'
    // share (what a player reads on the town sheet); 0 for an unowned town.
    int64_t BattleStrength(const Town& t) const;
    // Every computer ruler plans: defence of threatened towns first, then a campaign.
    void PlanRulers();
    void PlanRuler(int kingId);
    // The generals of a town of the King that may leave it, strongest first: never its ruler,
    // never the last one, and never those it needs against its strongest foreign neighbour
    // (other than the town being attacked, 0 for none).
    // bareById, when given, holds the towns' bare strengths by id, counted once for a plan.
    std::vector<int> SpareGenerals(const Town& t, int exceptNeighbour,
                                   const std::map<int, int64_t>* bareById = nullptr) const;
    // The campaign the King would choose now (target 0: none worth it).
    CampaignChoice ChooseCampaign(int kingId) const;
    // Sends spare generals from the King's other towns to the staging town; how many corps left.
    int GatherAt(int kingId, int staging);
    // Sets out from the staging town against the target with the strongest spare generals until
    // the need is met; the corps id, or 0.
    int LaunchCampaign(const CampaignChoice& choice);
    // A town of the King with a foreign corps at its gates stronger than its garrison gets
    // generals from its neighbours; the town reinforced, or 0.
    int ReinforceThreatened(int kingId);
    // Monthly: free generals of standing in unowned towns may raise a banner there.
    void RaiseBanners();
    // The planning victory: one King holds every town.
    bool RealmHeldByOne() const;
    // Where a corps setting out from one town aims to stand on the other's picture at the end of
    // its road (remembered); false when no road leads into the town.
    bool MarchGoal(const Town& from, const Town& to, int* x, int* y) const;
    // Whether the corps marches for the town (its goal lies on the town).
    bool HeadsFor(const Corps& c, const Town& t) const;

    // --- town orders of the player (town_orders.cpp). They change the World only when done.
    // Moves soldiers of a kind between the town's reserve and one of its generals: one, or as
    // many as there are and as fit.
    OrderResult SoldiersToGeneral(int town, int general, int kind, bool all) {
        return MoveSoldiers(town, general, kind, true, all);
    }
    OrderResult SoldiersToReserve(int town, int general, int kind, bool all) {
        return MoveSoldiers(town, general, kind, false, all);
    }
    // The most the office may offer as a reward now: the town's money up to kMostReward (0 when
    // the town does not exist).
    int RewardCeiling(int town) const;
    // The same, held also to what brings the general's loyalty to its top (0 when it is there).
    int RewardCeiling(int town, int general) const;
    // The town pays the amount (held to the general's RewardCeiling, so no money is taken for
    // loyalty he cannot gain); the amount paid. A general at the top is refused with kAtTop.
    OrderResult Reward(int town, int general, int amount);
    // How much food the town can buy with its money, or sell, without its money or food going
    // over kMoneyCap.
    int FoodTradeLimit(int town, bool buy) const;
    // Buys at kFoodBuyPrice or sells at kFoodSellPrice as many units as asked, or as the limit
    // allows; the units traded.
    OrderResult TradeFood(int town, bool buy, int units);
    // The one way the player's orders and the battles change the money and food of a town or a
    // corps: the stores and their King's money total move together.
    void ChangeStores(Town& t, int money, int food);
    void ChangeStores(Corps& c, int money, int food);
    // A change of a serving general's soldiers added to the totals that count them (his town's
    // when it is his King's, his King's and his corps'), the way the recount counts them.
    void AddSoldierChange(const General& g, int delta);

    // --- test operations of the debug panel (test_operations.cpp). Each returns whether it did
    // anything; soldier totals of towns, Kings and corps are kept in step.
    // Full soldiers, stamina and mp; loyalty, training and morale 100.
    bool FillGeneral(int general);
    // Fills every general of the town and brings its water, development and defence to 100.
    bool FillTown(int town);
    bool FillCorps(int corps);
    // No soldiers, stamina, mp, training or morale.
    bool EmptyGeneral(int general);
    bool EmptyTown(int town);
    bool EmptyCorps(int corps);
    // Prisoners of a town of the player's King join his service; returns how many.
    int FreeTownPrisoners(int town);
    // 10000 money and 10000 food more, each capped at kTestStoreCap.
    bool EnrichTown(int town);
    static constexpr int kTestStoreCap = 999999;
    // Appends a treasure to the town's list; refused when the list is full.
    bool PutTreasureInTown(int town, int treasure);
    // Exactly one level's worth of experience (below level 99) and the level-up report; empty
    // when refused.
    std::string GrantOneLevel(int general);
    // Runs the wandering-general rule once; returns whether a wanderer appeared.
    bool CreateWanderer();
    // A strong general for the King of the town (a random town with a King when town is 0 or
    // unknown). Refused when the town holds 40 generals or 239 generals exist. Returns the new
    // general's id, or 0.
    int CreateModelGeneral(int town);

    // --- helpers shared by the rule files
    bool IsPlayerKing(int kingId) const { return kingId != 0 && kingId == w_.PlayerKingId(); }
    int Roll(int n);  // rand() % n, 0 when n is not positive
    void Report(const std::string& text, int kind = kMsgReport, int first = 0);
    // Removes a King; the player's King posts the defeat once.
    void RemoveKingAndFollowers(int kingId);
    // A general leaves his King (desertion).
    void GeneralLeaves(General& g);
    // Puts a general free in a town (or a random town when it does not exist).
    void SetFree(General& g, int townId);
    // Makes a general the prisoner of a corps, or frees him in a town when the corps is full.
    void TakePrisoner(Corps& c, General& g, int fallbackTown);
    // Captured ruler: prisoner, succession, reports. The player's heir, when battles are fought,
    // is chosen by FinishHeldSuccession once the battle is settled.
    void CaptureRuler(Corps& winner, General& ruler, bool playerBeaten);
    // The King whose heir is being chosen (0: none): his ruler was captured in the battle being
    // settled, or has just died; meanwhile the ruler is captured or dead, not serving.
    int SuccessionBeingDecided() const { return heldSuccession_.kingId; }
    bool RetreatCorps(int corps, int townId, int moraleLoss);
    // The best remaining general of a town becomes governor.
    void ElectGovernor(Town& t, int leaving);
    void GeneralsDay();
    void GeneralsMonth();
    void TownsMonth();
    void Yearly();
    void Daily();
    void Monthly();
    std::vector<General*> GeneralsById() const;
    int LivingGenerals() const;

  private:
    // --- the steps both battle results take (corps.cpp)
    // What is still needed of a beaten corps once it is taken apart.
    struct Disbanded {
        int id = 0, kingId = 0, x = 0, y = 0;
        std::string leader;  // the leader's name
        std::vector<int> generals;
    };
    // How the generals of a beaten corps may get away.
    struct EscapeRule {
        bool possible = false;        // there is a way out at all: else nobody rolls
        bool allowed = true;          // a general who got away by the roll is let go
        bool staminaEscapes = false;  // more than 30 stamina gets away without a roll
        bool alwaysRests = false;     // the stamina is rolled anew (1..10) even above 9
    };
    // Water, development and defence fall by loss; a population above 2000 halves.
    void DamageTown(Town& t, int loss);
    void ChangeRepute(const Corps& winner, const Corps& loser, int amount);
    // The winner takes the loser's money and food, each up to the money cap.
    void TakeBooty(Corps& winner, Corps& loser);
    // The loser's prisoners become the winner's.
    void HandOverPrisoners(Corps& winner, Corps& loser, int battleTown);
    // Removes the beaten corps (its generals stay where they are, to be captured or to escape).
    Disbanded Disband(Corps& loser);
    // Whether a beaten general gets away (his escape luck then falls by 5 and his stamina may be
    // rolled anew); the roll is 50..99 against his brains (at most 100) times his escape luck.
    bool EscapeRoll(General& g, const EscapeRule& rule);
    // Each general escapes by the rule or is captured by the winner (a ruler through
    // CaptureRuler); returns the escapees. *caught (if given) gets the captured ones in order.
    std::vector<int> EscapeOrCapture(const std::vector<int>& generals, const EscapeRule& rule,
                                     int winnerId, int battleTown, std::vector<int>* caught,
                                     bool* rulerCaptured);
    // The escapees still serving form a corps at (x, y) that retreats to retreatTown (chosen now
    // when 0) losing 50 morale; those it cannot take are captured by the winner, or go free
    // when the winner is gone.
    void GatherEscapees(const std::vector<int>& escapees, int x, int y, int retreatTown,
                        int winnerId, int battleTown);
    // A captured ruler whose house goes on to an heir (or dies out).
    struct CapturedRuler {
        int kingId = 0;             // the ruler's id, still his King's until the heir is chosen
        bool player = false;        // the player's ruler
        bool playerBeaten = false;  // in a battle the player lost
        std::string rulerName;
        std::string logStart;  // the log entry's battle and capture, the succession follows
    };
    // Chooses the heir (the player through the WorldUi), reports him and writes the log entry.
    void Succeed(const CapturedRuler& caught);
    // The player's held succession, if any, is decided now.
    void FinishHeldSuccession();

    OrderResult MoveSoldiers(int town, int general, int kind, bool toGeneral, bool all);
    CommandResult StartTimedWork(int general, int work);
    // A finished work, step by step (works.cpp): each reports and returns the experience earned.
    void CompleteWork(General& g);
    int FinishImprovement(General& g, Town& t, int attribute);
    int FinishFindTalent(General& g, Town& t, int attribute);
    int FinishFindTreasure(General& g, Town& t, int attribute);
    bool ConscriptOne(General& g, Town& t, int* experience);
    int FinishPersuasion(General& g, Town& t, int attribute);

    // A computer town's turn, step by step (rulers.cpp).
    struct TownSurvey {
        int foreign = 0;    // foreign neighbours
        int64_t total = 0;  // their summed strength
        int64_t weakest = INT64_MAX;
        int weakestTown = 0;
        int frontierFewest = 0;  // the King's neighbour on a frontier with the fewest generals
        int interior = 0;        // a King's neighbour with no foreign neighbour
        int best = 0;            // the foreign neighbour weakest for the King's towns around
        double bestValue = 0;    // its strength for each of them
    };
    void NeighbourMayAttack(const Town& t, int odds);
    int OwnNeighbours(const Town& n, int king) const;
    TownSurvey SurveyTown(const Town& t) const;
    void SendGeneralsForward(Town& t, const TownSurvey& s, int odds);
    void DecideTownAttack(Town& t, const TownSurvey& s, int odds);

    // One corps' step of CorpsStep, in its stages (corps.cpp).
    enum class StepFlow {
        kGoOn,       // on to the next stage, or to the next corps after the last
        kNextCorps,  // this corps is done for the step
        kStop,       // the step ends: the player decides
    };
    StepFlow StepCorps(Corps& c);
    bool FallsBackFrom(const Corps& c, const Town& t);
    Corps* CorpsMet(const Corps& c);
    StepFlow Meet(Corps& c, Corps& other, const Town* t, int battleTown, bool computer);
    void MoveCorps(Corps& c, Town* t, bool computer);
    bool MarchOn(Corps& c);
    void Arrive(Corps& c, bool computer);

    bool ApplyTreasureEffect(General& g, const Treasure& t, std::string* refusal);
    bool LeavingTown(const Corps& c, const Town* t) const;
    bool DecisionFor(Corps& mover, int targetCorps, int town);
    void RecoverInTown(General& g);

    // Reports a war between two computer rulers on the map, once a year for each pair.
    void ReportWar(int attacker, int defender, const Town& target);
    // The Corps heading for a town of a King, as a player sees them on the map: standing at its
    // gates or marching with it as goal.
    int64_t CorpsAgainst(const Town& t, int kingId) const;

    World& w_;
    WorldUi& ui_;
    SimulationOptions options_;
    SimulationCounters counters_;
    bool victoryPosted_ = false;
    bool defeatPosted_ = false;
    int daysSinceSnow_ = 0;
    bool stepEnded_ = false;
    CapturedRuler heldSuccession_;
    // The planning rulers' memory of the map: each town's owner at the last plan and the King
    // who last lost it (to retake it), and the date a war between two Kings was last reported.
    std::array<int, kMaxTowns> lastOwner_{};
    std::array<int, kMaxTowns> lostBy_{};
    std::map<std::pair<int, int>, int> warReported_;
    mutable std::map<std::pair<int, int>, PathPoint> marchGoals_;
};

}  // namespace velmora
