// Everything that lives on the war map is a BattleObject: soldiers, generals and their missiles.
// One process-wide BattleObjectList owns them all, runs their updates once a frame, answers the
// battle screen's questions about them and delivers orders to them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "battle/battle_order.h"
#include "battle/battle_path.h"

namespace velmora {
class InterfaceMap;
}
namespace velmora::graphics {
class Canvas;
}
namespace velmora::gui {
class EffectList;
}  // namespace velmora::gui

namespace velmora::battle {

class BattleObjectList;
class GeneralUnit;

inline constexpr uint32_t kFlagMoving = 1u << 0;
inline constexpr uint32_t kFlagDying = 1u << 2;
inline constexpr uint32_t kFlagSelected = 1u << 4;

inline constexpr int kKindGeneral = 10;

class BattleObject {
  public:
    virtual ~BattleObject() = default;
    BattleObject(const BattleObject&) = delete;
    BattleObject& operator=(const BattleObject&) = delete;

    // Unique for the whole process; orders name objects by it.
    int Id() const { return id_; }
    int Side() const { return side_; }
    void SetSide(int side) { side_ = side & 15; }
    int Kind() const { return kind_; }
    uint32_t Flags() const { return flags_; }
    bool Removed() const { return removed_; }
    // Gone from the list (freed at the start of the next frame).
    bool Destroyed() const { return destroyed_; }

    virtual bool IsGeneral(int /*generalId*/) const { return false; }
    virtual bool IsUnit() const { return false; }
    // Drawing with the list's scroll position; objects drawn with pictures of the action library
    // are drawn by the battle screen.
    virtual void Draw(graphics::Canvas& /*canvas*/) {}
    virtual void DrawMinimapDot(graphics::Canvas& /*canvas*/, int /*scaleX*/, int /*scaleY*/) {}
    virtual void Update() {}
    virtual void Receive(const BattleOrder& /*order*/) {}
    virtual void GetPosition(int* x, int* y) const = 0;
    bool IsMoving() const { return (flags_ & kFlagMoving) != 0; }
    bool IsSelected() const { return (flags_ & kFlagSelected) != 0; }
    virtual void SetKind(int kind) { kind_ = kind; }
    virtual bool HitTest(int /*x*/, int /*y*/) const { return false; }
    // Takes the object off the list; it is freed later, so code running in it may go on.
    void Destroy();

  protected:
    BattleObject();
    void SetFlag(uint32_t flag, bool on) { flags_ = on ? (flags_ | flag) : (flags_ & ~flag); }
    void MarkRemoved() { removed_ = true; }
    // Called once when the object leaves the list.
    virtual void OnDestroy() {}

    int kind_ = 0;

  private:
    friend class BattleObjectList;
    int id_ = 0;
    int side_ = 0;
    uint32_t flags_ = 0;
    bool removed_ = false;
    bool destroyed_ = false;
};

// The base of every unit: a queue of pending orders and a group number.
class Commandable : public BattleObject {
  public:
    static constexpr int kQueueSize = 150;
    static constexpr int kNoGroup = 255;

    void SetSelected(bool on);
    virtual void Think() {}
    // True when the order is done (and leaves the queue). The order may be rewritten in place.
    virtual bool Execute(BattleOrder& /*order*/) { return true; }
    void Receive(const BattleOrder& order) override;
    // One step of the queue: Think when it is empty, else Execute the head order.
    void ProcessQueue();

    int QueuedCount() const { return queueCount_; }
    const BattleOrder& QueuedOrder(int i) const { return queue_[(queueHead_ + i) % kQueueSize]; }
    void ClearQueue() {
        queueHead_ = queueCount_ = 0;
        ++generation_;
    }
    // Puts an order before the others (the last queued one is lost when the ring is full).
    void PushFront(const BattleOrder& order);
    bool PushBack(const BattleOrder& order);
    void PopFront();
    int Group() const { return group_; }
    void SetGroup(int group) { group_ = group & 0xFF; }
    // Side, kind and attack type together, as compared by the select-by-kind order.
    virtual int KindWord() const { return Side() | (kind_ << 4); }

  private:
    bool Accepts(const BattleOrder& order) const;

    std::array<BattleOrder, kQueueSize> queue_{};
    int queueHead_ = 0;
    int queueCount_ = 0;
    int group_ = kNoGroup;
    int generation_ = 0;  // changes whenever the queue is changed other than by appending
};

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
};

class BattleObjectList {
  public:
    static constexpr int kCapacity = 2048;

    static BattleObjectList& Get();
    // A fresh list; for tests.
    static void Reset();

    BattleObjectList();
    ~BattleObjectList();

    // Takes the object into the list; null (and the object is freed) when the list is full.
    template <class T>
    T* Add(std::unique_ptr<T> object) {
        T* raw = object.get();
        return Insert(std::move(object)) ? raw : nullptr;
    }

    // The war map the units walk on; binds the path finder and makes the object grid.
    void BindMap(InterfaceMap* map);
    InterfaceMap* Map() const { return map_; }
    BattlePathFinder& PathFinder() { return pathFinder_; }
    // Run-away points of sides 1 and 2; false when the side has none.
    void SetRunAwayPoint(int side, int x, int y);
    bool RunAwayPoint(int side, int* x, int* y) const;

    BattleHooks& Hooks() { return hooks_; }
    // The two layers of short-lived effects (move marker, blood, deaths, top skills), made on
    // first use, updated after the objects every frame, drawn at the scroll position and deleted
    // by ClearAll: the top one over the units, the ground one under them.
    gui::EffectList& TopLayer();
    gui::EffectList& GroundLayer();
    void SetScroll(int x, int y) { scrollX_ = x, scrollY_ = y; }
    int ScrollX() const { return scrollX_; }
    int ScrollY() const { return scrollY_; }

    // One battle frame: frame counter, block map, unit counts, every object's update (unless
    // paused), then the top and the ground layer.
    void Update();
    int Count() const { return static_cast<int>(objects_.size()); }
    BattleObject* At(int i) const { return objects_[i].get(); }
    BattleObject* Find(int id) const;
    void Broadcast(const BattleOrder& order);
    BattleObject* ObjectAt(int x, int y) const;
    // 1 own unit there, 3 another object there with a selection, 9 empty ground with a selection,
    // 0 otherwise.
    int WhatIsAt(int x, int y) const;
    bool SelectedCentre(int* x, int* y) const;
    GeneralUnit* FindByGeneral(int generalId) const;
    void ClearAll();

    int FrameCounter() const { return frameCounter_; }
    int SelectedCount() const { return selectedCount_; }
    int SideCount(int side) const { return side == 1 ? side1Count_ : side == 2 ? side2Count_ : 0; }
    bool Paused() const { return paused_; }
    void SetPaused(bool on) { paused_ = on; }

    // Battle sound n for an object at map point (x, y): skipped past the family's per-frame
    // limit or off screen.
    void PlayBattleSound(int n, int x, int y);
    // A sound at a map point, skipped off screen; the pattern's %d is a variant 1..variants,
    // drawn only when the sound is played.
    void PlaySoundAt(const char* pattern, int variants, int loudness, int x, int y, int copies);
    void ResetSoundCounts() { soundCounts_.fill(0); }

  private:
    friend class BattleObject;
    friend class Commandable;
    bool Insert(std::unique_ptr<BattleObject> object);
    void Remove(BattleObject* object);

    std::vector<std::unique_ptr<BattleObject>> objects_;
    std::vector<std::unique_ptr<BattleObject>> graveyard_;  // destroyed, freed next frame
    std::unordered_map<int, BattleObject*> byId_;
    int nextId_ = 1;
    int updateCursor_ = -1;
    InterfaceMap* map_ = nullptr;
    BattlePathFinder pathFinder_;
    std::array<int, 3> runX_{}, runY_{};
    std::array<bool, 3> hasRun_{};
    BattleHooks hooks_;
    std::unique_ptr<gui::EffectList> topLayer_, groundLayer_;
    int scrollX_ = 0, scrollY_ = 0;
    int frameCounter_ = 0;
    int selectedCount_ = 0;
    int side1Count_ = 0, side2Count_ = 0;
    bool paused_ = false;
    std::array<int, kBattleSounds.size()> soundCounts_{};
};

}  // namespace velmora::battle
