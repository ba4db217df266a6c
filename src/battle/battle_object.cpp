#include "battle/battle_object.h"

#include <cstdio>

#include "battle/unit.h"
#include "gui/effects.h"
#include "gui/interface_map.h"
#include "platform/random.h"

namespace velmora::battle {

namespace {
std::unique_ptr<BattleObjectList>& Instance() {
    static std::unique_ptr<BattleObjectList> list;
    return list;
}
}  // namespace

BattleObjectList& BattleObjectList::Get() {
    auto& list = Instance();
    if (!list) list = std::make_unique<BattleObjectList>();
    return *list;
}

void BattleObjectList::Reset() {
    Instance() = std::make_unique<BattleObjectList>();
}

BattleObjectList::BattleObjectList() = default;

// Objects left at the end of the process go without their rules: the map may be gone already.
BattleObjectList::~BattleObjectList() = default;

BattleObject::BattleObject() = default;

void BattleObject::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    OnDestroy();
    BattleObjectList::Get().Remove(this);
}

bool BattleObjectList::Insert(std::unique_ptr<BattleObject> object) {
    if (!object || objects_.size() >= kCapacity) return false;
    object->id_ = nextId_++;
    byId_[object->id_] = object.get();
    objects_.push_back(std::move(object));
    return true;
}

void BattleObjectList::Remove(BattleObject* object) {
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (objects_[i].get() != object) continue;
        if (object->IsSelected()) --selectedCount_;
        byId_.erase(object->id_);
        graveyard_.push_back(std::move(objects_[i]));
        objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(i));
        // The update pass goes on with the object that moved into this place.
        if (updateCursor_ >= static_cast<int>(i)) --updateCursor_;
        return;
    }
}

BattleObject* BattleObjectList::Find(int id) const {
    if (id == 0) return nullptr;
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

void BattleObjectList::BindMap(InterfaceMap* map) {
    map_ = map;
    if (map) map->SetObjectGrid(0, 0);
    pathFinder_.Bind(map);
    pathFinder_.RebuildBlocks(map);
}

void BattleObjectList::SetRunAwayPoint(int side, int x, int y) {
    if (side < 1 || side > 2) return;
    runX_[side] = x;
    runY_[side] = y;
    hasRun_[side] = true;
}

bool BattleObjectList::RunAwayPoint(int side, int* x, int* y) const {
    if (side < 1 || side > 2 || !hasRun_[side]) return false;
    *x = runX_[side];
    *y = runY_[side];
    return true;
}

void BattleObjectList::Update() {
    graveyard_.clear();
    ++frameCounter_;
    pathFinder_.RebuildBlocks(map_);
    side1Count_ = side2Count_ = 0;
    for (const auto& object : objects_) {
        if (!object->IsUnit()) continue;
        if (object->Side() == 1) ++side1Count_;
        if (object->Side() == 2) ++side2Count_;
    }
    if (!paused_) {
        for (updateCursor_ = 0; updateCursor_ < static_cast<int>(objects_.size());
             ++updateCursor_) {
            objects_[updateCursor_]->Update();
        }
        updateCursor_ = -1;
    }
    for (gui::EffectList* layer : {topLayer_.get(), groundLayer_.get()}) {
        if (!layer) continue;
        layer->SetViewPos(scrollX_, scrollY_);
        layer->UpdateAll();
    }
}

gui::EffectList& BattleObjectList::TopLayer() {
    if (!topLayer_) topLayer_ = std::make_unique<gui::EffectList>();
    topLayer_->SetViewPos(scrollX_, scrollY_);
    return *topLayer_;
}

gui::EffectList& BattleObjectList::GroundLayer() {
    if (!groundLayer_) groundLayer_ = std::make_unique<gui::EffectList>();
    groundLayer_->SetViewPos(scrollX_, scrollY_);
    return *groundLayer_;
}

void BattleObjectList::Broadcast(const BattleOrder& order) {
    // Objects destroyed by the order stay allocated until the next frame, so the snapshot holds.
    std::vector<BattleObject*> snapshot;
    snapshot.reserve(objects_.size());
    for (const auto& object : objects_) snapshot.push_back(object.get());
    for (BattleObject* object : snapshot) {
        if (!object->Destroyed()) object->Receive(order);
    }
}

BattleObject* BattleObjectList::ObjectAt(int x, int y) const {
    for (const auto& object : objects_) {
        if (object->HitTest(x, y)) return object.get();
    }
    return nullptr;
}

int BattleObjectList::WhatIsAt(int x, int y) const {
    bool any = false;
    for (const auto& object : objects_) {
        if (!object->HitTest(x, y)) continue;
        if (object->Side() == 1) return 1;
        any = true;
    }
    if (selectedCount_ > 0) return any ? 3 : 9;
    return 0;
}

bool BattleObjectList::SelectedCentre(int* x, int* y) const {
    long long sx = 0, sy = 0;
    int count = 0;
    for (const auto& object : objects_) {
        if (!object->IsSelected()) continue;
        int ox = 0, oy = 0;
        object->GetPosition(&ox, &oy);
        sx += ox;
        sy += oy;
        ++count;
    }
    if (count == 0) return false;
    *x = static_cast<int>(sx / count);
    *y = static_cast<int>(sy / count);
    return true;
}

GeneralUnit* BattleObjectList::FindByGeneral(int generalId) const {
    for (const auto& object : objects_) {
        if (object->IsGeneral(generalId)) return static_cast<GeneralUnit*>(object.get());
    }
    return nullptr;
}

void BattleObjectList::ClearAll() {
    while (!objects_.empty()) objects_.back()->Destroy();
    graveyard_.clear();
    topLayer_.reset();
    groundLayer_.reset();
    selectedCount_ = 0;
}

namespace {
bool OnScreen(int sx, int sy) {
    return sx >= -400 && sx <= 900 && sy >= -200 && sy <= 700;
}
}  // namespace

void BattleObjectList::PlaySoundAt(const char* pattern, int variants, int loudness, int x, int y,
                                   int copies) {
    const int sx = x - scrollX_, sy = y - scrollY_;
    if (!OnScreen(sx, sy)) return;
    char file[32];
    std::snprintf(file, sizeof file, pattern, Random() % variants + 1);
    if (hooks_.playSound) hooks_.playSound(file, loudness, sx, sy, copies);
}

void BattleObjectList::PlayBattleSound(int n, int x, int y) {
    if (n < 0 || n >= static_cast<int>(kBattleSounds.size())) return;
    const BattleSound& sound = kBattleSounds[n];
    if (soundCounts_[n] > sound.limit || !OnScreen(x - scrollX_, y - scrollY_)) return;
    PlaySoundAt(sound.pattern, sound.variants, sound.volume, x, y, 3);
    ++soundCounts_[n];
}

// --- Commandable

void Commandable::SetSelected(bool on) {
    if (on == IsSelected()) return;
    SetFlag(kFlagSelected, on);
    if (!Destroyed()) BattleObjectList::Get().selectedCount_ += on ? 1 : -1;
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
    if (queueCount_ == kQueueSize) return false;
    queue_[(queueHead_ + queueCount_) % kQueueSize] = order;
    ++queueCount_;
    return true;
}

void Commandable::PushFront(const BattleOrder& order) {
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
    if (Execute(queue_[queueHead_]) && generation == generation_) PopFront();
}

}  // namespace velmora::battle
