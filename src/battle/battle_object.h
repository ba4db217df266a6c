// Everything that lives on the war map is a BattleObject: soldiers, generals and their missiles.
// Each belongs to the one Battle that took it in (battle/battle.h), which runs their updates once
// a frame, answers the battle screen's questions about them and delivers orders to them.
#pragma once

#include <array>
#include <cstdint>

#include "battle/battle_order.h"

namespace velmora::battle {

class Battle;

inline constexpr uint32_t kFlagMoving = 1u << 0;
inline constexpr uint32_t kFlagDying = 1u << 2;
inline constexpr uint32_t kFlagSelected = 1u << 4;

// Unit kinds: the soldier kinds 0..4 (swords, spears, bows and the two siege engines) and the
// general.
inline constexpr int kKindSword = 0;
inline constexpr int kKindSpear = 1;
inline constexpr int kKindBow = 2;
inline constexpr int kKindStoneThrower = 3;
inline constexpr int kKindBigBow = 4;
inline constexpr int kKindGeneral = 10;
// The siege engines walk and die as one picture each.
constexpr bool IsEngineKind(int kind) {
    return kind == kKindStoneThrower || kind == kKindBigBow;
}

class BattleObject {
  public:
    virtual ~BattleObject() = default;
    BattleObject(const BattleObject&) = delete;
    BattleObject& operator=(const BattleObject&) = delete;

    // Unique within its battle; orders name objects by it.
    int Id() const { return id_; }
    // The battle that took the object in; null before it is added to one.
    Battle* Owner() const { return battle_; }
    int Side() const { return side_; }
    void SetSide(int side) { side_ = side & 15; }
    int Kind() const { return kind_; }
    uint32_t Flags() const { return flags_; }
    bool Removed() const { return removed_; }
    // Gone from the list (freed at the start of the next frame).
    bool Destroyed() const { return destroyed_; }

    virtual bool IsGeneral(int /*generalId*/) const { return false; }
    virtual bool IsUnit() const { return false; }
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
    // The battle the object belongs to: objects act only once a battle has taken them in.
    Battle& Field() const { return *battle_; }
    void SetFlag(uint32_t flag, bool on) { flags_ = on ? (flags_ | flag) : (flags_ & ~flag); }
    void MarkRemoved() { removed_ = true; }
    // Called once when the object leaves the list.
    virtual void OnDestroy() {}

    int kind_ = 0;

  private:
    friend class Battle;
    Battle* battle_ = nullptr;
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

}  // namespace velmora::battle
