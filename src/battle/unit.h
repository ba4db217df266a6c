// The battle objects that act: soldiers, siege engines, generals and their missiles. A unit
// carries out its orders (walking on the war map's cell grid, attacking, retreating), looks for
// enemies on its own every 16 frames, strikes back when hit, and dies. A general and its soldiers
// depend on each other: fallen soldiers lower the general's morale, a fallen general leaves its
// soldiers without bonuses and many of them run.
#pragma once

#include <string>
#include <vector>

#include "battle/battle_object.h"
#include "battle/battle_path.h"

namespace velmora {
struct SoldierKind;
}

namespace velmora::battle {

class Battle;
class GeneralUnit;

enum UnitState { kStateIdle = 0, kStateWalking = 1, kStateFighting = 2, kStateDying = 3 };
enum UnitMode { kModeStand = 0, kModeWalk = 1, kModeFight = 2, kModeDie = 3 };
enum AttackType { kAttackMelee = 0, kAttackArrow = 2, kAttackStone = 3, kAttackBigArrow = 4 };

// The fixed values of a soldier kind (kinds 0..4) or of a general (10).
struct UnitKindInfo {
    int kind;
    const char* name;  // image names are "IDG_" + name + animation
    int attackType;
    int range;
    int hitFrame;
    int sight;
    int attack;
    int defence;
};
// Null for a kind that does not exist.
const UnitKindInfo* FindUnitKind(int kind);

// The name of a unit's picture in "sgact.glb": "IDG_" + the kind's name + the animation (STAND,
// WALK_01, FIGHT_01, DEL_01 for the modes 0..3), e.g. "IDG_BOWMANFIGHT_01"; empty when the kind
// or the animation does not exist.
std::string UnitImageName(int kind, int mode);

// The general with the given general id in the battle, or null.
GeneralUnit* FindGeneralUnit(const Battle& battle, int generalId);

// The damage a hit of strength a does against a defence (defence + bonus): below 0 becomes 1.
int HitDamage(int defence, int a);

class Unit : public Commandable {
  public:
    bool IsUnit() const override { return true; }
    void GetPosition(int* x, int* y) const override {
        *x = x_;
        *y = y_;
    }
    int X() const { return x_; }
    int Y() const { return y_; }
    bool HitTest(int x, int y) const override;
    void SetKind(int kind) override;
    // The soldier kind record's values (life, attack, defence, speed, sight, range, portrait,
    // name) over the defaults; used by SetKind with the record its battle was set up with.
    void ApplySoldierKind(const SoldierKind& record);
    // The frame counts its battle has for the unit's kind (from the pictures), if any.
    void ApplyUnitFrames();
    void Update() override;
    bool Execute(BattleOrder& order) override;
    void Think() override;
    int KindWord() const override { return Side() | (kind_ << 4) | (attackType << 12); }

    virtual void Replan();
    virtual bool InRect(int x1, int y1, int x2, int y2) const;
    // Puts the unit on the point snapped to its cell centre, in the next free cell to the right
    // when that is taken or cannot be walked on, else the first free one to the left.
    virtual void PlaceAt(int x, int y);
    virtual BattleObject* FindEnemyInSight();
    virtual void Fight();
    virtual void UpdateImage();
    virtual void TakeHit(int damage, int attackerId);

    // Starts an attack on the object (order 2006): true when done.
    bool Attack(int targetId);
    // Starts walking towards the point along a straight path; false when there is none.
    bool StartWalk(int x, int y);
    void Stand();
    // Stands where it is and forgets its walk and path.
    void Stop();
    // A fleeing unit stops fleeing and stands where it is (the battle is over for its enemy).
    void Rally();
    // Within 80 pixels of its side's run-away point on both axes: where a fleeing unit leaves.
    bool NearRunAwayPoint() const;

    // --- values (public for the battle screen, the computer side and the tests)
    int state = kStateIdle;
    bool fleeing = false;
    int facing = 0, targetFacing = 0;
    int mode = kModeStand;
    int speed = 5, sight = 120, range = 46, hitFrame = 7, attackType = kAttackMelee;
    int attack = 0, attackBonus = 0, defence = 0, defenceBonus = 0, life = 1;
    int portrait = 0;
    std::string name;
    int targetId = 0;
    int scanPhase = 0;
    int cooldown = 0;
    int fightCounter = 0;
    int walkFrame = 0;
    // The picture chosen by UpdateImage, counted from the kind's first: the mode x 12, plus the
    // direction (0..11) for walking and fighting; the frame within it (the stand picture holds
    // the directions as frames).
    int image = 0, frame = 0;
    int drawMode = 8, drawParam = 0;
    // Frame counts of the stand, walk, fight and die pictures (the art may change them).
    int standFrames = 1, walkFrames = 8, fightFrames = 8, dieFrames = 8;
    int boxLeft = -10, boxTop = -34, boxRight = 10, boxBottom = 3;

    // Walk state.
    int startX = 0, startY = 0, endX = 0, endY = 0, finalX = 0, finalY = 0;
    int steps = 0, stepIndex = 0, waitCounter = 0;
    PathRing path;
    int cellCol = -1, cellRow = -1;
    bool escaped = false;
    // Commanded by the computer's rules: always on side 2; the battle runner also hands side 1
    // to them.
    bool computerControlled = false;
    bool ComputerSide() const { return computerControlled || Side() == 2; }

  protected:
    Unit();
    void OnDestroy() override;
    // Takes the next code of the path ring (and stands when there is none).
    void NextPathCode();
    void BeginSegment(int x, int y);
    void WalkStep();
    enum class Occupy { kFree, kTerrain, kStanding, kMoving };
    Occupy TryOccupy(int x, int y);
    void LeaveCell();
    // Leaves the battle alive (a fleeing unit that got away).
    void Escape();
    void IdleTurn();
    void Strike(BattleObject* target);

    int x_ = 0, y_ = 0;
};

class SoldierUnit : public Unit {
  public:
    SoldierUnit() = default;
    void Think() override;
    GeneralUnit* leader = nullptr;

  protected:
    void OnDestroy() override;
};

class EngineUnit : public SoldierUnit {
  public:
    EngineUnit();
    void Think() override;
    void UpdateImage() override;
};

class GeneralUnit : public Unit {
  public:
    static constexpr int kMaxSoldiers = 250;
    static constexpr int kMaxSkills = 8;

    GeneralUnit();
    bool IsGeneral(int id) const override { return id == generalId; }
    // The computer's generals first count down to their next top skill.
    void Update() override;
    // Idle turning; a computer general then sends its idle soldiers at the nearest enemy.
    void Think() override;
    // Casts the top skill at the map point: refused (false) without the MP for it or when the
    // point lies beyond the skill's range.
    bool UseTopSkill(int x, int y, int skillId);
    // Whether the general has the MP for the skill (false for a skill the battle does not know).
    bool CanAfford(int skillId) const;
    // Creates a soldier of the kind at the point with the general's side, drawing and bonuses in
    // the general's battle; null when the general leads kMaxSoldiers already or the battle's
    // object list is full.
    SoldierUnit* CreateSoldier(int kind, int x, int y);
    int SoldierCount() const { return static_cast<int>(soldiers.size()); }
    // After the soldiers are deployed: the side's bonus strengthens the general's defence, and
    // each soldier that falls will cost morale by the troop's size and training.
    void FinishDeployment();

    int generalId = 0;
    int maxLife = 1;
    int mp = 0, morale = 0, training = 0, moraleLoss = 0;
    int initialSoldiers = 0;
    int sideBonus = 0;
    bool belongsToPlayer = false;
    int formationFacing = 0;
    int lineupIndex = 0;
    std::vector<int> topSkills;  // ids, in the general's order
    std::vector<int> lineups;    // ids, in the general's order
    // The computer's counters: frames before the next attack, frames before the next look for
    // a top skill.
    int waitCounter = 0;
    int skillCounter = 200;
    std::vector<SoldierUnit*> soldiers;

  protected:
    void OnDestroy() override;

  private:
    void ComputerTopSkill();
};

// Arrows, bolts and stones.
class Projectile : public BattleObject {
  public:
    enum State { kLaunched = 1, kFlying = 2, kArrived = 3 };
    static constexpr int kSpeed = 16;

    Projectile() = default;
    void GetPosition(int* x, int* y) const override {
        *x = x_;
        *y = y_;
    }
    void Update() override;
    // Arrows are drawn as lines, bolts and stones with pictures (see BattleView).
    virtual bool IsArrow() const { return true; }
    virtual void StartFlight() { state = kFlying; }
    virtual void Step();
    virtual void Arrive();
    virtual void Launch(int x1, int y1, int x2, int y2);

    int state = kLaunched;
    int startX = 0, startY = 0, targetX = 0, targetY = 0;
    int lineX = 0, lineY = 0, direction = 0;
    int steps = 0, stepIndex = 0;
    int damage = 0;
    int shooterId = 0;

  protected:
    int x_ = 0, y_ = 0;
};

class BigArrow : public Projectile {
  public:
    bool IsArrow() const override { return false; }
    // The frame of its picture.
    int Frame() const { return (direction - 5) / 10; }
};

class Stone : public Projectile {
  public:
    bool IsArrow() const override { return false; }
    static constexpr int kRadius = 20;
    void Launch(int x1, int y1, int x2, int y2) override;
    void Step() override;
    void Arrive() override;
    int v = 0, height = 0, flightFrame = 0, burstFrame = 0;
    bool burst = false;
};

}  // namespace velmora::battle
