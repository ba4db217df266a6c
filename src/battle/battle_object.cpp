/*
 * Implements object removal and the order handling of units. Receive filters orders by the side
 * and selection flags, queues plain orders at the back and handles immediate ones at once:
 * selection and group changes directly, anything else through Execute on a copy. The queue is a
 * fixed ring of kQueueSize entries; ProcessQueue executes its head each step and pops it only when
 * Execute reports it done and nothing but appending changed the queue meanwhile, which generation_
 * tracks.
 */
#include "battle/battle_object.h"

#include "battle/battle.h"

namespace velmora::battle {

BattleObject::BattleObject() = default;

void BattleObject::Destroy() {
    // destroyed_ is set before OnDestroy and Remove, so a Destroy reached again from either
    // returns at once.
    if (destroyed_) return;
    destroyed_ = true;
    OnDestroy();
    if (battle_) battle_->Remove(this);
}

// --- Commandable

void Commandable::SetSelected(bool on) {
    if (on == IsSelected()) return;
    SetFlag(kFlagSelected, on);
    // A destroyed object still changes its flag but no longer moves the battle's count.
    if (!Destroyed() && Owner()) Owner()->selectedCount_ += on ? 1 : -1;
}

bool Commandable::Accepts(const BattleOrder& order) const {
    if ((order.flags & kOrderSide2Only) && Side() != 2) return false;
    if ((order.flags & kOrderSide1Only) && Side() != 1) return false;
    if ((order.flags & kOrderSelectedOnly) && !IsSelected()) return false;
    return true;
}

void Commandable::Receive(const BattleOrder& order) {
    if (!Accepts(order)) return;
    if (!(order.flags & kOrderImmediate)) {
        PushBack(order);
        return;
    }
    switch (order.type) {
        case kOrderClearQueue:
            ClearQueue();
            break;
        case kOrderSelectGroup:
            SetSelected(group_ == order.a);
            break;
        case kOrderSelectKindWord:
            SetSelected(KindWord() == order.a);
            break;
        case kOrderSelect:
            SetSelected(true);
            break;
        case kOrderSetGroup:
            SetGroup(order.a);
            break;
        case kOrderDeselect:
            SetSelected(false);
            break;
        default: {
            BattleOrder copy = order;
            Execute(copy);
            break;
        }
    }
}

bool Commandable::PushBack(const BattleOrder& order) {
    // When the ring is full the order is dropped and false returned.
    if (queueCount_ == kQueueSize) return false;
    queue_[(queueHead_ + queueCount_) % kQueueSize] = order;
    ++queueCount_;
    return true;
}

void Commandable::PushFront(const BattleOrder& order) {
    // When full, the last queued order gives way; the head steps back around the ring, e.g. from 0
    // to 149.
    if (queueCount_ == kQueueSize) --queueCount_;
    queueHead_ = (queueHead_ + kQueueSize - 1) % kQueueSize;
    queue_[queueHead_] = order;
    ++queueCount_;
    ++generation_;
}

void Commandable::PopFront() {
    if (queueCount_ == 0) return;
    queueHead_ = (queueHead_ + 1) % kQueueSize;
    --queueCount_;
    ++generation_;
}

void Commandable::ProcessQueue() {
    if (queueCount_ == 0) {
        Think();
        return;
    }
    // Execute may rewrite the head order (a walk keeps its final point) or change the queue
    // itself (clear it, put a walk first, drop the head): only an untouched queue loses its head.
    const int generation = generation_;
    // Comparing generations keeps a head that Execute replaced, such as a walk put first, from
    // being popped as if done.
    if (Execute(queue_[queueHead_]) && generation == generation_) PopFront();
}

}  // namespace velmora::battle
