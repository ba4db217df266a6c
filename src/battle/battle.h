// One battle on a war map, as a value: the objects on the field, the path finder, the occupancy
// grid of the units' cells, the run-away points, the soldier kinds it was set up with and the
// hooks through which it speaks to the screen that shows it. The battle screen owns the one
// Battle there is; tests and benchmarks make their own.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "battle/battle_object.h"
#include "battle/battle_order.h"
#include "battle/battle_path.h"
#include "battle/occupancy_grid.h"
#include "battle/top_skill.h"
#include "world/records.h"

namespace velmora {
class InterfaceMap;
}

namespace velmora::battle {

// The battle's sound families: file pattern, volume, variants, per-frame limit.
struct BattleSound {
    const char* pattern;
    int volume;
    int variants;
    int limit;
};
inline constexpr std::array<BattleSound, 8> kBattleSounds = {{
    {"Die%d.wav", 200, 10, 4},
    {"Bow%d.wav", 80, 3, 3},
    {"BMan%d.wav", 90, 2, 4},
    {"Horse%d.wav", 100, 2, 3},
    {"Sword%d.wav", 200, 4, 6},
    {"death%d.wav", 160, 4, 3},
    {"BigBow%d.wav", 180, 1, 4},
    {"RockFight%d.wav", 190, 1, 4},
}};

// The colour tables the units are drawn through: the player's troops (the next table when
// selected) and the enemy's, built by the screen that shows the battle from the rulers' colours.
inline constexpr int kPlayerColourTable = 20, kEnemyColourTable = 22;

// The screen's size: the part of the war map on screen unless a view tells otherwise.
inline constexpr int kScreenWidth = 640, kScreenHeight = 480;

// A rectangle of the war map, in map pixels.
struct MapArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// What the model asks of the screen that shows it; every hook may be left empty (tests, the
// model run without a display).
struct BattleHooks {
    // A sound at a screen point (loudness may exceed 127; the sound manager caps it).
    std::function<void(const std::string& file, int loudness, int x, int y, int copies)> playSound;
    // A unit died at (x, y): its death picture should run on the ground layer.
    std::function<void(const BattleObject& unit, int direction)> unitDied;
    // Blood over a unit that survived a heavy hit: picture "IDG_ACTBLOOD%d" with variant 1..4.
    std::function<void(int x, int y, int variant)> blood;
    // Centre the war map view on a map point.
    std::function<void(int x, int y)> centreView;
    // The part of the war map on screen; sounds far outside it are not played. Without the hook
    // the map's top-left corner is on screen.
    std::function<MapArea()> visibleArea;
    // Every object has left the battle (ClearAll): the view drops its effects.
    std::function<void()> cleared;
    // The number of frames of a video, or -1 when it cannot be opened (a skill without its
    // video still hits). Without the hook no video opens.
    std::function<int(const std::string& file)> videoFrames;
};

// Frame counts of a unit kind's pictures: stand (per direction), walk, fight and death.
struct UnitFrames {
    int stand = 1, walk = 8, fight = 8, die = 8;
};

class Battle {
  public:
    static constexpr int kCapacity = 2048;
    // The soldier kinds 0..4 of the battle are the World's soldier kind records 1..5.
    static constexpr int kSoldierKinds = 5;

    Battle();
    ~Battle();
    Battle(const Battle&) = delete;
    Battle& operator=(const Battle&) = delete;

    // --- set-up
    // The war map the units walk on; binds the path finder and makes the occupancy grid.
    void BindMap(const InterfaceMap* map);
    const InterfaceMap* Map() const { return map_; }
    // The records of the soldier kinds 0..4 (life, attack, defence, speed, sight, range,
    // portrait, name); a kind without a record keeps its fixed values.
    void SetSoldierKind(int kind, const SoldierKind& record);
    const SoldierKind* SoldierKindRecord(int kind) const;
    // The frame counts of the kind's pictures (kinds 0..4 and the general, 10), taken by every
    // unit of the kind made afterwards; without them a unit keeps its fixed counts.
    void SetUnitFrames(int kind, const UnitFrames& frames);
    const UnitFrames* FindUnitFrames(int kind) const;
    // Run-away points of sides 1 and 2; false when the side has none.
    void SetRunAwayPoint(int side, int x, int y);
    bool RunAwayPoint(int side, int* x, int* y) const;
    BattleHooks& Hooks() { return hooks_; }

    BattlePathFinder& PathFinder() { return pathFinder_; }
    OccupancyGrid& Grid() { return grid_; }
    const OccupancyGrid& Grid() const { return grid_; }

    // --- the object list
    // Takes the object into the battle; null (and the object is freed) when the list is full.
    template <class T>
    T* Add(std::unique_ptr<T> object) {
        T* raw = object.get();
        return Insert(std::move(object)) ? raw : nullptr;
    }
    int Count() const { return static_cast<int>(objects_.size()); }
    BattleObject* At(int i) const { return objects_[i].get(); }
    BattleObject* Find(int id) const;
    void Broadcast(const BattleOrder& order);
    BattleObject* ObjectAt(int x, int y) const;
    // What a click or the cursor at a point of the field means (the numbers are those of the
    // earlier versions of the battle).
    enum Spot : int {
        kSpotNothing = 0,  // nothing of the player's there, and nothing selected
        kSpotOwnUnit = 1,  // a unit of the player's side
        kSpotTarget = 3,   // another object, with units selected: an attack
        kSpotGround = 9,   // empty ground, with units selected: a walk
    };
    Spot WhatIsAt(int x, int y) const;
    bool SelectedCentre(int* x, int* y) const;
    // The object of the side other than `side` (1 and 2) nearest to the point, the first one on
    // ties, or null; without a side the player's (side 1) objects are searched.
    BattleObject* NearestEnemy(int x, int y, int side = 2) const;
    // Every fleeing unit of the side stops and stands: with no enemy left it is not running from
    // anyone, and it must still be on the field when the battle counts its survivors.
    void RallySide(int side);
    // Destroys every object. Their leaving rules (morale, retreats) are not applied.
    void ClearAll();
    // True while ClearAll tears the list down.
    bool TearingDown() const { return tearingDown_; }
    // After a battle: no objects, no casts, no map, no run-away points, counters and flags as
    // new; the soldier kinds, top skills, settings and hooks stay.
    void Reset();

    // --- top skills
    void SetTopSkills(std::vector<TopSkill> skills) { topSkills_ = std::move(skills); }
    const TopSkill* FindTopSkill(int id) const;
    // The frames a side waits between top skills; its timer counts up to it.
    void SetTopSkillWait(int frames) { topSkillWait_ = frames < 0 ? 0 : frames; }
    int TopSkillWait() const { return topSkillWait_; }
    int TopSkillTimer(int side) const { return side == 1 || side == 2 ? topSkillTimer_[side] : 0; }
    bool TopSkillReady(int side) const { return TopSkillTimer(side) >= topSkillWait_; }
    void ResetTopSkillTimer(int side);
    // One frame of both sides' timers.
    void AdvanceTopSkillTimers();
    // Starts a cast at (x, y) aimed at the target; the battle stands still until its skill
    // video begins.
    void StartSkillCast(int x, int y, int targetX, int targetY, const TopSkill& skill,
                        const std::string& caption);
    const std::vector<SkillCast>& SkillCasts() const { return casts_; }
    // The frames the computer's generals wait before their first attack.
    void SetComputerWaitDelay(int frames) { computerWaitDelay_ = frames; }
    int ComputerWaitDelay() const { return computerWaitDelay_; }

    // One battle frame: frame counter, block map, unit counts, every object's update (unless
    // paused), then the top skills being cast.
    void Update();
    int FrameCounter() const { return frameCounter_; }
    int SelectedCount() const { return selectedCount_; }
    int SideCount(int side) const { return side == 1 ? side1Count_ : side == 2 ? side2Count_ : 0; }
    bool Paused() const { return paused_; }
    void SetPaused(bool on) { paused_ = on; }

    // Battle sound n for an object at map point (x, y): skipped past the family's per-frame
    // limit or off screen (see Heard).
    void PlayBattleSound(int n, int x, int y);
    // A sound at a map point, skipped off screen; the pattern's %d is a variant 1..variants,
    // drawn only when the sound is played.
    void PlaySoundAt(const char* pattern, int variants, int loudness, int x, int y, int copies);
    void ResetSoundCounts() { soundCounts_.fill(0); }

  private:
    friend class BattleObject;
    friend class Commandable;
    bool Insert(std::unique_ptr<BattleObject> object);
    // Whether a sound at the map point is heard: on screen or near it; *sx and *sy get the
    // screen point.
    bool Heard(int x, int y, int* sx, int* sy) const;
    void Remove(BattleObject* object);
    void UpdateSkillCasts();
    bool UpdateSkillCast(SkillCast& cast);

    std::vector<std::unique_ptr<BattleObject>> objects_;
    std::vector<std::unique_ptr<BattleObject>> graveyard_;  // destroyed, freed next frame
    std::unordered_map<int, BattleObject*> byId_;
    int nextId_ = 1;
    int updateCursor_ = -1;
    const InterfaceMap* map_ = nullptr;
    BattlePathFinder pathFinder_;
    OccupancyGrid grid_;
    std::array<SoldierKind, kSoldierKinds> soldierKinds_{};
    std::array<bool, kSoldierKinds> hasSoldierKind_{};
    std::array<UnitFrames, 11> unitFrames_{};
    std::array<bool, 11> hasUnitFrames_{};
    std::array<int, 3> runX_{}, runY_{};
    std::array<bool, 3> hasRun_{};
    BattleHooks hooks_;
    int frameCounter_ = 0;
    int selectedCount_ = 0;
    int side1Count_ = 0, side2Count_ = 0;
    bool paused_ = false;
    bool tearingDown_ = false;
    std::array<int, kBattleSounds.size()> soundCounts_{};
    std::vector<TopSkill> topSkills_;
    int topSkillWait_ = 0;
    std::array<int, 3> topSkillTimer_{};
    std::vector<SkillCast> casts_;
    int nextCastSerial_ = 1;
    int captionLine_ = 20;
    int computerWaitDelay_ = 0;
};

}  // namespace velmora::battle
