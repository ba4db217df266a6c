/*
 * Runs one battle: an owning list of objects with an id map, destroyed objects parked in
 * graveyard_ until the next frame, and a frame step that rebuilds blocks, counts each side's
 * units, updates the objects and then advances top skill casts. Remove keeps Update's pass index,
 * updateCursor_, in step when objects leave mid-pass, and Broadcast walks a snapshot for the same
 * reason. A top skill cast first shows a start video while the battle stands paused, then plays
 * the skill's video, striking the target area every fourth frame. Sounds pass through Heard, which
 * turns map points into screen points through the visibleArea hook, and through per-family
 * counters.
 */
#include "battle/battle.h"

#include <algorithm>
#include <cstdio>

#include "battle/unit.h"

#include "platform/random.h"

namespace velmora::battle {

Battle::Battle() = default;

// Objects left when the battle ends go without their rules: the map may be gone already.
Battle::~Battle() = default;

// Ids start at 1 and are never reused, so 0 never names an object; when the list is full the
// refused object is freed as the unique_ptr goes out of scope.
bool Battle::Insert(std::unique_ptr<BattleObject> object) {
    if (!object || objects_.size() >= kCapacity) return false;
    object->battle_ = this;
    object->id_ = nextId_++;
    byId_[object->id_] = object.get();
    objects_.push_back(std::move(object));
    return true;
}

// Unknown pointers are ignored; a found object leaves the list and the id map at once but stays
// allocated in graveyard_ until the next Update.
void Battle::Remove(BattleObject* object) {
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (objects_[i].get() != object) continue;
        // The selected count follows the list, so WhatIsAt stops offering attacks once the last
        // selected object goes.
        if (object->IsSelected()) --selectedCount_;
        byId_.erase(object->id_);
        graveyard_.push_back(std::move(objects_[i]));
        objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(i));
        // The update pass goes on with the object that moved into this place.
        if (updateCursor_ >= static_cast<int>(i)) --updateCursor_;
        return;
    }
}

// Id 0 is answered without a lookup, since Insert never hands it out.
BattleObject* Battle::Find(int id) const {
    if (id == 0) return nullptr;
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

void Battle::BindMap(const InterfaceMap* map) {
    map_ = map;
    // The grid is made before the blocks are rebuilt, because RebuildBlocks reads it.
    grid_.Make(map);
    pathFinder_.Bind(map);
    pathFinder_.RebuildBlocks(map, grid_);
}

void Battle::SetSoldierKind(int kind, const SoldierKind& record) {
    // Kinds outside 0..4 are ignored, and SoldierKindRecord gives null for a kind never set.
    if (kind < 0 || kind >= kSoldierKinds) return;
    soldierKinds_[kind] = record;
    hasSoldierKind_[kind] = true;
}

const SoldierKind* Battle::SoldierKindRecord(int kind) const {
    if (kind < 0 || kind >= kSoldierKinds || !hasSoldierKind_[kind]) return nullptr;
    return &soldierKinds_[kind];
}

void Battle::SetUnitFrames(int kind, const UnitFrames& frames) {
    // The frame table has 11 places, kinds 0..10; an index outside it is ignored.
    if (kind < 0 || kind >= static_cast<int>(unitFrames_.size())) return;
    unitFrames_[kind] = frames;
    hasUnitFrames_[kind] = true;
}

const UnitFrames* Battle::FindUnitFrames(int kind) const {
    if (kind < 0 || kind >= static_cast<int>(unitFrames_.size()) || !hasUnitFrames_[kind]) {
        return nullptr;
    }
    return &unitFrames_[kind];
}

void Battle::SetRunAwayPoint(int side, int x, int y) {
    // Only sides 1 and 2 have points; place 0 of each array is unused.
    if (side < 1 || side > 2) return;
    runX_[side] = x;
    runY_[side] = y;
    hasRun_[side] = true;
}

bool Battle::RunAwayPoint(int side, int* x, int* y) const {
    if (side < 1 || side > 2 || !hasRun_[side]) return false;
    *x = runX_[side];
    *y = runY_[side];
    return true;
}

void Battle::Update() {
    // Objects destroyed during the last frame are freed only now, so pointers to them stayed valid
    // through that whole frame.
    graveyard_.clear();
    ++frameCounter_;
    pathFinder_.RebuildBlocks(map_, grid_);
    // The side counts are taken before any object updates this frame.
    side1Count_ = side2Count_ = 0;
    for (const auto& object : objects_) {
        if (!object->IsUnit()) continue;
        if (object->Side() == 1) ++side1Count_;
        if (object->Side() == 2) ++side2Count_;
    }
    // While paused no object updates, but the skill casts below still advance, which is what ends
    // the pause.
    if (!paused_) {
        for (updateCursor_ = 0; updateCursor_ < static_cast<int>(objects_.size());
             ++updateCursor_) {
            objects_[updateCursor_]->Update();
        }
        // -1 tells Remove that no update pass is running.
        updateCursor_ = -1;
    }
    UpdateSkillCasts();
}

void Battle::Broadcast(const BattleOrder& order) {
    // Objects destroyed by the order stay allocated until the next frame, so the snapshot holds.
    std::vector<BattleObject*> snapshot;
    snapshot.reserve(objects_.size());
    for (const auto& object : objects_) snapshot.push_back(object.get());
    for (BattleObject* object : snapshot) {
        if (!object->Destroyed()) object->Receive(order);
    }
}

BattleObject* Battle::ObjectAt(int x, int y) const {
    // The first object in list order that passes its hit test is returned.
    for (const auto& object : objects_) {
        if (object->HitTest(x, y)) return object.get();
    }
    return nullptr;
}

Battle::Spot Battle::WhatIsAt(int x, int y) const {
    bool any = false;
    for (const auto& object : objects_) {
        if (!object->HitTest(x, y)) continue;
        // A side-1 object under the point wins at once, whatever else lies there.
        if (object->Side() == 1) return kSpotOwnUnit;
        any = true;
    }
    // Without a selection a click means nothing even on an enemy; with one, any other object under
    // the point is a target and none is ground.
    if (selectedCount_ > 0) return any ? kSpotTarget : kSpotGround;
    return kSpotNothing;
}

bool Battle::SelectedCentre(int* x, int* y) const {
    // 64-bit sums keep many far objects from overflowing; the mean truncates, so objects at x 10
    // and 15 give 12.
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

BattleObject* Battle::NearestEnemy(int x, int y, int side) const {
    // Any side other than 1 searches side 1, so the default side 2 looks for the player's objects.
    const int enemySide = side == 1 ? 2 : 1;
    BattleObject* nearest = nullptr;
    long long best = 0;
    for (const auto& object : objects_) {
        if (object->Side() != enemySide) continue;
        int ox = 0, oy = 0;
        object->GetPosition(&ox, &oy);
        // Squared distances compare like real ones without a square root; the strict less-than
        // keeps the first of equal ones.
        const long long d = 1LL * (ox - x) * (ox - x) + 1LL * (oy - y) * (oy - y);
        if (!nearest || d < best) {
            nearest = object.get();
            best = d;
        }
    }
    return nearest;
}

void Battle::RallySide(int side) {
    for (const auto& object : objects_) {
        if (object->IsUnit() && object->Side() == side && !object->Destroyed()) {
            // The cast to Unit rests on the IsUnit test in the condition.
            static_cast<Unit*>(object.get())->Rally();
        }
    }
}

void Battle::ClearAll() {
    // The leaving rules of units (morale, retreats, random draws) do not run while the whole
    // list goes: they would act on objects already gone.
    tearingDown_ = true;
    while (!objects_.empty()) objects_.back()->Destroy();
    // Clearing the graveyard frees every object just destroyed, so nothing from the old list
    // survives the call.
    graveyard_.clear();
    tearingDown_ = false;
    // Set to zero outright, whatever the objects' removal did to it.
    selectedCount_ = 0;
    if (hooks_.cleared) hooks_.cleared();
}

void Battle::Reset() {
    // ClearAll comes first so the cleared hook fires and objects leave before the casts and map
    // go.
    ClearAll();
    casts_.clear();
    // 20 is the base row; each running cast moves the next caption 30 pixels lower.
    captionLine_ = 20;
    BindMap(nullptr);
    hasRun_.fill(false);
    frameCounter_ = 0;
    side1Count_ = side2Count_ = 0;
    paused_ = false;
    soundCounts_.fill(0);
    topSkillTimer_.fill(0);
}

const TopSkill* Battle::FindTopSkill(int id) const {
    for (const TopSkill& skill : topSkills_) {
        if (skill.id == id) return &skill;
    }
    return nullptr;
}

void Battle::ResetTopSkillTimer(int side) {
    if (side == 1 || side == 2) topSkillTimer_[side] = 0;
}

void Battle::AdvanceTopSkillTimers() {
    for (int side = 1; side <= 2; ++side) {
        // Each side's timer rises by one a frame and stops at the wait, so TopSkillReady stays
        // true until ResetTopSkillTimer.
        topSkillTimer_[side] = std::min(topSkillTimer_[side] + 1, topSkillWait_);
    }
}

const std::string& SkillCast::ShownVideo() const {
    // During the start phase every cast shows the shared start video, afterwards its own skill
    // video.
    static const std::string start = kSkillStartVideo;
    return phase == kStart ? start : video;
}

void Battle::StartSkillCast(int x, int y, int targetX, int targetY, const TopSkill& skill,
                            const std::string& caption) {
    SkillCast cast;
    cast.serial = nextCastSerial_++;
    cast.x = x;
    cast.y = y;
    cast.targetX = targetX;
    cast.targetY = targetY;
    cast.damage = skill.damage;
    cast.radius = skill.radius;
    cast.video = skill.video;
    char sound[32];
    // The end sound is named after the skill id, e.g. "TopEnd3.wav" for skill 3.
    std::snprintf(sound, sizeof sound, "TopEnd%d.wav", skill.id);
    cast.endSound = sound;
    cast.caption = caption;
    // Captions of casts that overlap stack 30 pixels apart; UpdateSkillCasts takes the 30 back
    // when a cast ends.
    captionLine_ += 30;
    cast.captionY = captionLine_;
    // The start phase lasts as many counted frames as the start video has; without the hook, or on
    // a -1 answer, it lasts none.
    cast.frames = hooks_.videoFrames ? std::max(hooks_.videoFrames(kSkillStartVideo), 0) : 0;
    // The whole battle stands still from the start of the cast.
    paused_ = true;
    casts_.push_back(std::move(cast));
}

// One frame of a cast; false when it has finished.
bool Battle::UpdateSkillCast(SkillCast& cast) {
    auto hit = [&](int damage) {
        // Each hit is an area order centred on the target with the cast's radius, sent to every
        // object.
        Broadcast(Immediate(kOrderAreaHit, PackPoint(cast.targetX, cast.targetY), 0,
                            PackDamage(damage, cast.radius)));
    };
    auto play = [&](const std::string& file) {
        // Skill sounds play at the screen's centre, whatever the cast's position.
        if (hooks_.playSound) hooks_.playSound(file, 127, kScreenWidth / 2, kScreenHeight / 2, 1);
    };
    if (cast.phase == SkillCast::kStart) {
        // The tick flips every frame and the counter moves only on every second one, so the start
        // phase runs at half speed.
        cast.tick = !cast.tick;
        if (!cast.tick) return true;
        ++cast.counter;
        if (cast.counter == 0) play("TopStart.wav");
        // The darkness falls by one each counted frame but no lower than 8.
        if (cast.darkness > 8) --cast.darkness;
        if (cast.counter < cast.frames) return true;
        // Once the start video is over, the skill video's length decides the rest of the cast.
        const int n =
            hooks_.videoFrames && !cast.video.empty() ? hooks_.videoFrames(cast.video) : -1;
        if (n < 0) {
            // Without its video the skill still strikes: one hit of five times its damage.
            hit(cast.damage * 5);
            return false;
        }
        cast.frames = n;
        // The counter restarts at -10, so the end sound comes ten frames later, when it reaches 0.
        cast.counter = -10;
        // Damage is spread over the skill video: damage 100 and 25 frames give 100 / 20 = 5 per
        // hit; 6 frames or fewer keep the full damage.
        cast.damagePerHit = n > 6 ? cast.damage / (n - 5) : cast.damage;
        cast.x = cast.targetX;
        cast.y = cast.targetY;
        if (hooks_.centreView) hooks_.centreView(cast.targetX, cast.targetY);
        cast.phase = SkillCast::kSkill;
        return true;
    }
    // The pause is lifted as soon as a cast reaches its skill phase.
    paused_ = false;
    // The darkness rises again over the last frames of the skill video.
    if (cast.counter + 9 >= cast.frames) ++cast.darkness;
    ++cast.counter;
    if (cast.counter >= cast.frames) return false;
    if (cast.counter == 0) play(cast.endSound);
    // Negative counters never give a remainder of 1, so hits fall at 1, 5, 9 and on; 25 frames and
    // 5 per hit give six hits of (5 + 5) * 2 = 20.
    if (cast.counter % 4 == 1) hit((cast.damagePerHit + 5) * 2);
    return true;
}

// Finished casts are erased in place, so the index moves on only past casts that continue.
void Battle::UpdateSkillCasts() {
    for (size_t i = 0; i < casts_.size();) {
        if (UpdateSkillCast(casts_[i])) {
            ++i;
            continue;
        }
        casts_[i].phase = SkillCast::kFinished;
        captionLine_ -= 30;
        casts_.erase(casts_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // The battle stands still only while a cast is still in its start video.
    if (paused_ && std::none_of(casts_.begin(), casts_.end(),
                                [](const SkillCast& c) { return c.phase == SkillCast::kStart; })) {
        paused_ = false;
    }
}

// Sounds are heard from 400 pixels left of the screen to 260 right of it and from 200 above it to
// 220 below it.
bool Battle::Heard(int x, int y, int* sx, int* sy) const {
    // Without the hook the visible area is the screen's size at the map's top-left corner.
    const MapArea area =
        hooks_.visibleArea ? hooks_.visibleArea() : MapArea{0, 0, kScreenWidth, kScreenHeight};
    *sx = x - area.x;
    *sy = y - area.y;
    // The heard range is fixed in screen pixels (the whole 640 x 480 screen and a margin), not
    // measured from the map view, which is shorter than the screen.
    return *sx >= -400 && *sx <= 900 && *sy >= -200 && *sy <= 700;
}

void Battle::PlaySoundAt(const char* pattern, int variants, int loudness, int x, int y,
                         int copies) {
    int sx = 0, sy = 0;
    if (!Heard(x, y, &sx, &sy)) return;
    char file[32];
    // The variant is drawn from 1 to variants only once the sound is known to be heard.
    std::snprintf(file, sizeof file, pattern, Random() % variants + 1);
    if (hooks_.playSound) hooks_.playSound(file, loudness, sx, sy, copies);
}

void Battle::PlayBattleSound(int n, int x, int y) {
    // Unknown sound numbers are ignored.
    if (n < 0 || n >= static_cast<int>(kBattleSounds.size())) return;
    const BattleSound& sound = kBattleSounds[n];
    int sx = 0, sy = 0;
    // A family goes silent once its count passes its limit, until ResetSoundCounts; a sound off
    // screen is not counted.
    if (soundCounts_[n] > sound.limit || !Heard(x, y, &sx, &sy)) return;
    PlaySoundAt(sound.pattern, sound.variants, sound.volume, x, y, 3);
    ++soundCounts_[n];
}

}  // namespace velmora::battle
