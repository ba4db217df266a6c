/*
 * Runs battle units and missiles: soldiers, siege engines and generals share Unit's idle, walking,
 * fighting and dying states, advanced by Update each frame and changed by orders given to Execute.
 * A walk follows path codes one cell at a time, claiming each cell in the occupancy grid through
 * TryOccupy and replanning when blocked. A blow either sends a hit order at once or launches a
 * projectile that hits at its target point. TakeHit turns hits into counterattacks, damage and
 * death, and OnDestroy turns the links between generals and soldiers into morale loss and
 * retreats.
 */
#include "battle/unit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "battle/battle.h"
#include "data/language.h"
#include "data/language_texts.h"
#include "graphics/interface_map.h"
#include "platform/gbk.h"
#include "platform/random.h"
#include "world/records.h"

namespace velmora::battle {

namespace {

// Per-kind defaults found by FindUnitKind. SetKind copies them, then a battle's soldier kind
// record overrides all but the attack type and hit frame.
constexpr UnitKindInfo kKinds[] = {
    {kKindSword, "SWORD", kAttackMelee, 46, 7, 120, 10, 20},
    {kKindSpear, "BMAN", kAttackMelee, 80, 7, 120, 20, 20},
    {kKindBow, "BOWMAN", kAttackArrow, 236, 7, 130, 10, 10},
    {kKindStoneThrower, "FIGHTROCK", kAttackStone, 286, 6, 120, 80, 10},
    {kKindBigBow, "BIGBOW", kAttackBigArrow, 286, 6, 120, 60, 10},
    {kKindGeneral, "GS", kAttackMelee, 86, 6, 120, 50, 50},
};

// The point at distance dist from (fromX, fromY) on the line towards (toX, toY).
void PointTowards(int fromX, int fromY, int toX, int toY, int dist, int* x, int* y) {
    // Coinciding points would divide by zero. Example: from (0, 0) towards (30, 40) with dist 10,
    // d is 50 and the point is (6, 8).
    const double d = Distance(fromX, fromY, toX, toY);
    if (d < 1e-9) {
        *x = fromX;
        *y = fromY;
        return;
    }
    *x = fromX + static_cast<int>((toX - fromX) * dist / d);
    *y = fromY + static_cast<int>((toY - fromY) * dist / d);
}

void SnapToCell(Battle& battle, int* x, int* y) {
    const BattlePathFinder& finder = battle.PathFinder();
    int col = 0, row = 0;
    finder.CellOf(*x, *y, &col, &row);
    finder.CellCentre(col, row, x, y);
}

}  // namespace

const UnitKindInfo* FindUnitKind(int kind) {
    for (const UnitKindInfo& info : kKinds) {
        if (info.kind == kind) return &info;
    }
    return nullptr;
}

std::string UnitImageName(int kind, int mode) {
    static constexpr const char* kAnimations[] = {"STAND", "WALK_01", "FIGHT_01", "DEL_01"};
    const UnitKindInfo* info = FindUnitKind(kind);
    if (!info || mode < 0 || mode > 3) return {};
    return std::string("IDG_") + info->name + kAnimations[mode];
}

GeneralUnit* FindGeneralUnit(const Battle& battle, int generalId) {
    for (int i = 0; i < battle.Count(); ++i) {
        if (battle.At(i)->IsGeneral(generalId)) return static_cast<GeneralUnit*>(battle.At(i));
    }
    return nullptr;
}

int HitDamage(int defence, int a) {
    // Example: defence 20 against a 50 gives 80 * 50 / 100 + 5 = 45; only a negative result
    // becomes 1.
    const int damage = (100 - defence) * a / 100 + 5;
    return damage < 0 ? 1 : damage;
}

// --- Unit

Unit::Unit() {
    // Update scans for enemies only on frames whose counter modulo 16 equals this phase, so each
    // unit scans once in 16 frames and the units spread their scans.
    scanPhase = Random() % 16;
}

bool Unit::HitTest(int x, int y) const {
    return x > x_ + boxLeft && x < x_ + boxRight && y > y_ + boxTop && y < y_ + boxBottom;
}

bool Unit::InRect(int x1, int y1, int x2, int y2) const {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    return x_ > x1 && x_ < x2 && y_ > y1 && y_ < y2;
}

void Unit::SetKind(int kind) {
    BattleObject::SetKind(kind);
    const UnitKindInfo* info = FindUnitKind(kind);
    if (!info) return;
    attackType = info->attackType;
    range = info->range;
    hitFrame = info->hitFrame;
    sight = info->sight;
    attack = info->attack;
    defence = info->defence;
    if (Owner()) {
        if (const SoldierKind* record = Owner()->SoldierKindRecord(kind)) ApplySoldierKind(*record);
    }
    ApplyUnitFrames();
}

void Unit::ApplyUnitFrames() {
    const UnitFrames* frames = Owner() ? Owner()->FindUnitFrames(kind_) : nullptr;
    if (!frames) return;
    // The floors keep divisions and modulos by frame counts off zero. Walk frames may be 0, and
    // then UpdateImage shows a walker with its stand image.
    standFrames = std::max(frames->stand, 1);
    walkFrames = std::max(frames->walk, 0);
    // The blow lands at counter 7 of a cycle of twice the fight frames: fewer than four frames
    // would never strike.
    fightFrames = std::max(frames->fight, 4);
    dieFrames = std::max(frames->die, 1);
}

void Unit::ApplySoldierKind(const SoldierKind& record) {
    life = record.values[kSoldierHitPoints];
    attack = record.values[kSoldierAttack];
    defence = record.values[kSoldierDefence];
    speed = record.values[kSoldierSpeed];
    sight = record.values[kSoldierSight];
    range = record.values[kSoldierRange];
    portrait = record.image;
    name.assign(record.name, strnlen(record.name, sizeof record.name));
}

void Unit::Stand() {
    mode = kModeStand;
    state = kStateIdle;
    SetFlag(kFlagMoving, false);
    UpdateImage();
}

void Unit::Stop() {
    targetFacing = facing;
    Stand();
    path.Clear();
    steps = stepIndex = 0;
}

void Unit::IdleTurn() {
    // Three chances in a hundred; the turn is between -20 and +19 degrees, so facing 10 with a
    // draw of 5 gives 355.
    if (Random() % 100 > 96 && !fleeing) {
        facing = targetFacing = (facing + Random() % 40 + 340) % 360;
        UpdateImage();
    }
}

void Unit::Think() {
    IdleTurn();
}

BattleObject* Unit::FindEnemyInSight() {
    return Field().PathFinder().NearestOther(Field().Grid(), x_, y_, sight, Side());
}

void Unit::Update() {
    switch (state) {
        case kStateIdle:
            if (!fleeing) {
                // A unit that finds an enemy spends this update starting the attack and serves its
                // queue on a later update.
                if (Field().FrameCounter() % 16 == scanPhase) {
                    if (BattleObject* enemy = FindEnemyInSight()) {
                        Attack(enemy->Id());
                        return;
                    }
                }
            } else {
                // A fleeing unit renews its retreat on each idle update and reaches its queue only
                // if that left it idle and alive.
                BattleOrder retreat = MakeOrder(kOrderRetreat);
                Execute(retreat);
                if (state != kStateIdle || Destroyed()) return;
            }
            ProcessQueue();
            break;
        case kStateWalking:
            // Turning takes a whole update: the unit faces its way first and moves on the next
            // update.
            if (facing != targetFacing) {
                facing = targetFacing;
                UpdateImage();
            } else {
                WalkStep();
            }
            break;
        case kStateFighting:
            Fight();
            break;
        default:
            break;
    }
}

// The result is whether the order is finished: false only for a walk that has started and for an
// attack that first put a walk before itself.
bool Unit::Execute(BattleOrder& order) {
    if (Removed() || Destroyed()) return true;
    // A fleeing unit treats selection, walk, stop and attack orders as done without acting on
    // them.
    if (fleeing) {
        switch (order.type) {
            case kOrderSelectAtPoint:
            case kOrderSelectInRect:
            case kOrderWalk:
            case kOrderGroupWalk:
            case kOrderStop:
            case kOrderAttack:
                return true;
            default:
                break;
        }
    }
    switch (order.type) {
        case kOrderSelectAtPoint:
            if (HitTest(order.a, order.b)) SetSelected(true);
            return true;
        case kOrderSelectInRect:
            if (InRect(order.a, order.b, order.c, order.d)) SetSelected(true);
            return true;
        case kOrderGroupWalk: {
            // a, b is the goal and c, d the group's reference point; the unit keeps 3/4 of its
            // offset, so a unit at (200, 100) with reference (100, 100) and goal (500, 300) heads
            // for (575, 300).
            int tx = order.a + (x_ - order.c) * 3 / 4;
            int ty = order.b + (y_ - order.d) * 3 / 4;
            SnapToCell(Field(), &tx, &ty);
            order.type = kOrderWalk;
            order.a = tx;
            order.b = ty;
            [[fallthrough]];
        }
        case kOrderWalk: {
            int tx = order.a, ty = order.b;
            SnapToCell(Field(), &tx, &ty);
            if (tx == x_ && ty == y_) return true;
            PathResult found = Field().PathFinder().StraightPath(x_, y_, tx, ty, &path);
            if (!found.found) return true;
            // The straight path may end short of the goal; the order and the final point take the
            // point actually reached, which Replan later aims for.
            order.a = found.x;
            order.b = found.y;
            finalX = found.x;
            finalY = found.y;
            walkFrame = walkFrames > 0 ? Random() % walkFrames : 0;
            NextPathCode();
            return false;
        }
        case kOrderStop:
            Stop();
            return true;
        case kOrderAttack:
            return Attack(order.c);
        case kOrderRetreat: {
            Stop();
            int rx = 0, ry = 0;
            // The unit flees only if its side has a run-away point and a way towards it starts.
            if (Field().RunAwayPoint(Side(), &rx, &ry) && StartWalk(rx, ry)) fleeing = true;
            return true;
        }
        case kOrderHit:
            TakeHit(order.a, order.b);
            return true;
        case kOrderAreaHit: {
            // Centre and damage/radius arrive packed. Damage 100 with radius 50 at distance 75
            // gives 100 - 25 * 100 / 50 = 50, and nothing beyond twice the radius.
            const int cx = UnpackHigh(order.a), cy = UnpackLow(order.a);
            int damage = UnpackHigh(order.c);
            const int radius = UnpackLow(order.c);
            const int d = static_cast<int>(Distance(cx, cy, x_, y_));
            if (d > 2 * radius) return true;
            if (d > radius && radius > 0) damage -= (d - radius) * damage / radius;
            TakeHit(damage, order.b);
            return true;
        }
        case kOrderCentreView:
            if (Field().Hooks().centreView) Field().Hooks().centreView(x_, y_);
            return true;
        default:
            return true;
    }
}

bool Unit::StartWalk(int x, int y) {
    PathResult found = Field().PathFinder().StraightPath(x_, y_, x, y, &path);
    if (!found.found) return false;
    finalX = found.x;
    finalY = found.y;
    walkFrame = walkFrames > 0 ? Random() % walkFrames : 0;
    NextPathCode();
    return true;
}

void Unit::NextPathCode() {
    const BattlePathFinder& finder = Field().PathFinder();
    const int code = path.PopFront();
    if (code < 0) {
        Stand();
        // A fleeing unit leaves the field only at its run-away point. A way that ended short of
        // it (the search stops at its border) is taken up again from here on the next update.
        if (fleeing && NearRunAwayPoint()) Escape();
        return;
    }
    int col = 0, row = 0;
    // Codes 0..7 go counter-clockwise from the right edge in 45-degree steps, even codes to a
    // side's middle and odd codes to a corner. Each target is the first pixel past the border, so
    // arriving there puts the unit in the neighbouring cell.
    finder.CellOf(x_, y_, &col, &row);
    const int w = finder.CellWidth(), h = finder.CellHeight();
    switch (code) {
        case 0:
            BeginSegment((col + 1) * w, row * h + h / 2);
            break;
        case 1:
            BeginSegment((col + 1) * w, row * h - 1);
            break;
        case 2:
            BeginSegment(col * w + w / 2, row * h - 1);
            break;
        case 3:
            BeginSegment(col * w - 1, row * h - 1);
            break;
        case 4:
            BeginSegment(col * w - 1, row * h + h / 2);
            break;
        case 5:
            BeginSegment(col * w - 1, (row + 1) * h);
            break;
        case 6:
            BeginSegment(col * w + w / 2, (row + 1) * h);
            break;
        case 7:
            BeginSegment((col + 1) * w, (row + 1) * h);
            break;
        case kPathCentre:
            BeginSegment(col * w + w / 2, row * h + h / 2);
            break;
        default:
            Replan();
            break;
    }
}

void Unit::BeginSegment(int x, int y) {
    // A speed below 1 would never arrive (and divide by zero): such a unit creeps a pixel a step.
    const int stepLength = std::max(speed, 1);
    // Example: 25 pixels at speed 5 give 5 steps. With no whole step, the unit jumps to the point
    // if its cell is free, then stands.
    steps = static_cast<int>(Distance(x_, y_, x, y)) / stepLength;
    if (steps > 0) {
        targetFacing = AngleTo(x_, y_, x, y);
        startX = x_;
        startY = y_;
        endX = x;
        endY = y;
        stepIndex = 0;
        waitCounter = 0;
        state = kStateWalking;
        SetFlag(kFlagMoving, true);
        mode = kModeWalk;
        return;
    }
    if (TryOccupy(x, y) == Occupy::kFree) {
        x_ = x;
        y_ = y;
    }
    Stand();
}

void Unit::WalkStep() {
    // stepIndex runs 1..steps and reaches the segment's end at steps; only the update after that
    // fetches the next code, and BeginSegment resets stepIndex to 0.
    if (stepIndex > steps) {
        NextPathCode();
        if (state != kStateWalking || Destroyed()) return;
    }
    ++stepIndex;
    if (walkFrames > 0) walkFrame = (walkFrame + 1) % walkFrames;
    // Example: start (0, 0), end (20, 0), 4 steps and stepIndex 1 give (5, 0).
    const int px = startX + (endX - startX) * stepIndex / steps;
    const int py = startY + (endY - startY) * stepIndex / steps;
    switch (TryOccupy(px, py)) {
        // Ground or a standing unit makes the unit undo the step and plan a full path; a moving
        // unit is waited for, and the 16th wait in a row replans.
        case Occupy::kTerrain:
        case Occupy::kStanding:
            --stepIndex;
            Replan();
            return;
        case Occupy::kMoving:
            --stepIndex;
            if (++waitCounter > 15) Replan();
            return;
        case Occupy::kFree:
            break;
    }
    x_ = px;
    y_ = py;
    waitCounter = 0;
    UpdateImage();
    if (fleeing && NearRunAwayPoint()) Escape();
}

bool Unit::NearRunAwayPoint() const {
    int rx = 0, ry = 0;
    const Battle* battle = Owner();
    return battle && battle->RunAwayPoint(Side(), &rx, &ry) && std::abs(x_ - rx) < 80 &&
           std::abs(y_ - ry) < 80;
}

void Unit::Rally() {
    if (!fleeing) return;
    fleeing = false;
    Stop();
}

Unit::Occupy Unit::TryOccupy(int x, int y) {
    Battle& battle = Field();
    OccupancyGrid& grid = battle.Grid();
    // Without a map or a grid, every point counts as free and no cell is claimed.
    if (!battle.Map() || grid.Empty()) return Occupy::kFree;
    if (x < 0 || y < 0) return Occupy::kTerrain;
    const int col = x / grid.CellWidth(), row = y / grid.CellHeight();
    if (col == cellCol && row == cellRow) return Occupy::kFree;
    // A cell beyond the grid, or one whose mesh code has bit 0 clear, is terrain.
    if (col >= grid.Columns() || row >= grid.Rows() || !(battle.Map()->GetMeshCode(col, row) & 1)) {
        return Occupy::kTerrain;
    }
    const BattleObject* holder = grid.At(col, row);
    if (holder && holder != this) return holder->IsMoving() ? Occupy::kMoving : Occupy::kStanding;
    // The old cell is released before the new one is claimed, so a unit holds at most one cell.
    LeaveCell();
    grid.Set(col, row, this);
    cellCol = col;
    cellRow = row;
    return Occupy::kFree;
}

void Unit::Escape() {
    escaped = true;
    MarkRemoved();
    Destroy();
}

void Unit::LeaveCell() {
    // Release empties the cell only if this unit still holds it; afterwards the unit holds no cell
    // (-1).
    if (cellCol >= 0 && Owner()) Owner()->Grid().Release(cellCol, cellRow, this);
    cellCol = cellRow = -1;
}

void Unit::Replan() {
    // Plans a full path to the final point of the current walk; when none exists, the unit stops
    // and drops the order at the front of its queue.
    PathResult found = Field().PathFinder().FullPath(x_, y_, finalX, finalY, &path);
    if (found.found) {
        NextPathCode();
        return;
    }
    Stop();
    PopFront();
}

void Unit::PlaceAt(int x, int y) {
    Battle& battle = Field();
    SnapToCell(battle, &x, &y);
    LeaveCell();
    x_ = x;
    y_ = y;
    OccupancyGrid& grid = battle.Grid();
    if (!battle.Map() || grid.Empty()) return;
    // The occupancy grid has a column more than the map: the search stays within the map.
    int cols = grid.Columns();
    const int finderColumns = battle.PathFinder().Columns();
    if (finderColumns > 0) cols = std::min(cols, finderColumns);
    // The search stays in the point's row, first rightwards and then leftwards. With 16-pixel
    // cells, column 5 held and column 6 free, x becomes 6 * 16 + 8 = 104.
    const int col = x / grid.CellWidth(), row = y / grid.CellHeight();
    if (row < 0 || row >= grid.Rows() || col < 0 || col >= cols) return;
    // A cell is free when nobody holds it and it can be walked on: a unit put into a wood or
    // a river could never leave it.
    auto open = [&](int c) { return !grid.At(c, row) && (battle.Map()->GetMeshCode(c, row) & 1); };
    int free = -1;
    for (int c = col; c < cols && free < 0; ++c) {
        if (open(c)) free = c;
    }
    for (int c = col - 1; c >= 0 && free < 0; --c) {
        if (open(c)) free = c;
    }
    // A full row: the unit stands on its point without holding a cell.
    if (free < 0) return;
    grid.Set(free, row, this);
    cellCol = free;
    cellRow = row;
    x_ = free * grid.CellWidth() + grid.CellWidth() / 2;
}

bool Unit::Attack(int target) {
    BattleObject* object = Field().Find(target);
    if (!object) return true;
    targetId = target;
    int tx = 0, ty = 0;
    object->GetPosition(&tx, &ty);
    const double d = Distance(x_, y_, tx, ty);
    if (d > range) {
        int wx = 0, wy = 0;
        // When the target is out of range, the unit walks to range - 15 from the target (105 for
        // range 120); the walk goes in front of this attack, which stays queued.
        PointTowards(tx, ty, x_, y_, range - 15, &wx, &wy);
        PushFront(MakeOrder(kOrderWalk, wx, wy));
        return false;
    }
    state = kStateFighting;
    mode = kModeFight;
    frame = 0;
    fightCounter = 0;
    cooldown = 0;
    facing = targetFacing = AngleTo(x_, y_, tx, ty);
    UpdateImage();
    return true;
}

void Unit::Fight() {
    BattleObject* target = Field().Find(targetId);
    if (!target || (target->Flags() & kFlagDying)) {
        state = kStateIdle;
        mode = kModeStand;
        return;
    }
    if (cooldown > 0) {
        --cooldown;
        return;
    }
    int tx = 0, ty = 0;
    target->GetPosition(&tx, &ty);
    // When the target has moved out of range, the unit goes idle and a walk to range + 10 from the
    // target is put first in the queue.
    if (Distance(x_, y_, tx, ty) > range) {
        state = kStateIdle;
        mode = kModeStand;
        int wx = 0, wy = 0;
        PointTowards(tx, ty, x_, y_, range + 10, &wx, &wy);
        PushFront(MakeOrder(kOrderWalk, wx, wy));
        return;
    }
    // Example: 6 fight frames give a cycle of 12; the image frame is the counter halved, 0..5, and
    // the blow lands when the counter equals hitFrame.
    const int cycle = 2 * std::max(fightFrames, 1);
    fightCounter = (fightCounter + 1) % cycle;
    UpdateImage();
    if (fightCounter == hitFrame) Strike(target);
    // After each full cycle the unit rests 35 updates for arrows and 15 for other attacks.
    if (fightCounter == cycle - 1) {
        fightCounter = 0;
        cooldown = attackType == kAttackArrow ? 35 : 15;
    }
}

void Unit::Strike(BattleObject* target) {
    int tx = 0, ty = 0;
    target->GetPosition(&tx, &ty);
    const int damage = attack + attackBonus;
    std::unique_ptr<Projectile> missile;
    int fromX = x_, fromY = y_;
    switch (attackType) {
        case kAttackMelee:
            // Melee damage lands at once as a hit order carrying this unit's id, so the target can
            // strike back.
            target->Receive(Immediate(kOrderHit, damage, Id()));
            Field().PlayBattleSound(4, x_, y_);
            return;
        case kAttackArrow:
            missile = std::make_unique<Projectile>();
            Field().PlayBattleSound(1, x_, y_);
            break;
        case kAttackStone: {
            const double a = facing * 0.01745277777777778;
            // A stone starts at a point offset from the thrower by its facing, not at the thrower.
            fromX = x_ - static_cast<int>(80 * std::cos(a));
            fromY = y_ - static_cast<int>(-80 * std::sin(a));
            missile = std::make_unique<Stone>();
            Field().PlayBattleSound(7, x_, y_);
            break;
        }
        case kAttackBigArrow:
            missile = std::make_unique<BigArrow>();
            Field().PlayBattleSound(6, x_, y_);
            break;
        default:
            return;
    }
    missile->damage = damage;
    missile->shooterId = Id();
    if (Projectile* added = Field().Add(std::move(missile))) added->Launch(fromX, fromY, tx, ty);
}

void Unit::UpdateImage() {
    // Twelve sectors of 30 degrees centred on multiples of 30: facing 350 gives (365 % 360) / 30 =
    // 0, and facing 44 gives 1.
    const int d = ((facing + 15) % 360) / 30;
    switch (mode) {
        case kModeWalk:
            if (walkFrames > 0) {
                image = 12 + d;  // WALK_01 + d
                frame = walkFrame;
                break;
            }
            [[fallthrough]];
        case kModeStand:
            image = 0;
            frame = d;
            break;
        case kModeFight:
            image = 24 + d;
            frame = fightCounter / 2;
            break;
        default:
            break;
    }
}

void Unit::TakeHit(int a, int attackerId) {
    // Only the other side is struck back at: a stone's splash names its thrower, and friends
    // caught in it must not turn on their own engine.
    BattleObject* attacker = Field().Find(attackerId);
    if (attacker && attacker->Side() == Side()) attacker = nullptr;
    // Reaction comes before damage. An idle unit strikes back at an attacker of the other side, or
    // without one walks up to 40 pixels at random. A walking unit with three or more queued orders
    // stops and drops them all.
    if (!fleeing) {
        if (state == kStateIdle && attacker) {
            Attack(attacker->Id());
        } else if (state == kStateIdle) {
            int wx = x_ + Random() % 80 - 40;
            int wy = y_ + Random() % 80 - 40;
            SnapToCell(Field(), &wx, &wy);
            BattleOrder walk = MakeOrder(kOrderWalk, wx, wy);
            Execute(walk);
        } else if (state == kStateWalking && attacker && QueuedCount() >= 3) {
            Stop();
            ClearQueue();
        }
    }
    if (life <= 0) return;
    const int damage = HitDamage(defence + defenceBonus, a);
    life -= damage;
    if (life >= 1) {
        // A surviving unit bleeds, with one of four variants, when a hit takes more than 10,
        // except the big bow.
        if (damage > 10 && kind_ != kKindBigBow) {
            const int variant = Random() % 4 + 1;
            if (Field().Hooks().blood) Field().Hooks().blood(x_, y_ + boxTop, variant);
        }
        return;
    }
    Field().PlayBattleSound(kind_ == kKindGeneral ? 5 : 0, x_, y_);
    life = 0;
    SetFlag(kFlagDying, true);
    MarkRemoved();
    state = kStateDying;
    mode = kModeDie;
    // The death direction given to the hook is a quarter chosen by facing for engines and one of
    // eight at random for other units.
    const int direction = IsEngineKind(kind_) ? ((facing + 45) % 360) / 90 : Random() % 8;
    if (Field().Hooks().unitDied) Field().Hooks().unitDied(*this, direction);
    Destroy();
}

void Unit::OnDestroy() {
    LeaveCell();
}

// --- soldiers

void SoldierUnit::Think() {
    // A computer soldier whose general has fallen goes for the nearest enemy by itself.
    if (ComputerSide() && !leader) {
        BattleObject* enemy = Field().NearestEnemy(x_, y_, Side());
        if (!enemy) return;
        Receive(Immediate(kOrderAttack, 0, 0, enemy->Id()));
    }
    IdleTurn();
}

// Unlinks the soldier from its general, and does nothing more during teardown. A death while
// fleeing costs no morale. Otherwise morale drops by moraleLoss; once below 0 it is held at 0 and
// one random remaining soldier is ordered to retreat.
void SoldierUnit::OnDestroy() {
    Unit::OnDestroy();
    GeneralUnit* general = leader;
    leader = nullptr;
    if (!general || Field().TearingDown()) return;
    auto& list = general->soldiers;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (fleeing) return;
    general->morale -= general->moraleLoss;
    if (general->morale < 0) {
        general->morale = 0;
        if (!list.empty()) {
            list[Random() % list.size()]->Receive(Immediate(kOrderRetreat));
        }
    }
}

EngineUnit::EngineUnit() {
    speed = 4;
    boxLeft = -20;
    boxTop = -28;
    boxRight = 20;
    boxBottom = 16;
    standFrames = 3;
}

void EngineUnit::Think() {
    // The same hunt as a soldier's, without the idle turning.
    if (ComputerSide() && !leader) {
        if (BattleObject* enemy = Field().NearestEnemy(x_, y_, Side())) {
            Receive(Immediate(kOrderAttack, 0, 0, enemy->Id()));
        }
    }
}

void EngineUnit::UpdateImage() {
    const int d = ((facing + 15) % 360) / 30;
    if (mode == kModeDie) {
        // Dying engines show image 36, advancing one frame per 4 battle frames and holding on the
        // last die frame.
        image = 36;
        const int frameCounter = Owner() ? Owner()->FrameCounter() : 0;
        frame = std::min(frameCounter / 4, std::max(dieFrames - 1, 0));
        return;
    }
    if (mode == kModeFight) {
        Unit::UpdateImage();
        return;
    }
    image = 0;
    frame = d * 3;
}

// --- generals

GeneralUnit::GeneralUnit() {
    BattleObject::SetKind(kKindGeneral);
    SetKind(kKindGeneral);
    speed = 5;
    sight = 300;
    boxLeft = -20;
    boxTop = -44;
    boxRight = 20;
    boxBottom = 3;
}

void GeneralUnit::Update() {
    if (ComputerSide() && --skillCounter <= 0) ComputerTopSkill();
    if (!Destroyed()) Unit::Update();
}

void GeneralUnit::Think() {
    IdleTurn();
    if (!ComputerSide()) return;
    // Here waitCounter is the pause between enemy searches: 25..40 thinks after each search.
    if (waitCounter > 0) {
        --waitCounter;
        return;
    }
    BattleObject* enemy = Field().NearestEnemy(x_, y_, Side());
    waitCounter = Random() % 16 + 25;
    if (!enemy) return;
    const BattleOrder attack = Immediate(kOrderAttack, 0, 0, enemy->Id());
    // Only idle soldiers join the attack; a copy of the list is walked.
    const std::vector<SoldierUnit*> troop = soldiers;
    for (SoldierUnit* soldier : troop) {
        if (soldier->state == kStateIdle) soldier->Receive(attack);
    }
    // A strong general, or one with hardly a troop left, joins the attack himself.
    if (life > 500 || SoldierCount() < 3) Receive(attack);
}

bool GeneralUnit::CanAfford(int skillId) const {
    const TopSkill* skill = Owner() ? Owner()->FindTopSkill(skillId) : nullptr;
    return skill && mp >= skill->mpCost;
}

bool GeneralUnit::UseTopSkill(int x, int y, int skillId) {
    const TopSkill* skill = Field().FindTopSkill(skillId);
    if (!skill || mp < skill->mpCost) return false;
    // Range is compared on the truncated distance. The side's top skill timer restarts and the
    // cast starts with its caption before the cost is paid.
    if (static_cast<int>(Distance(x_, y_, x, y)) > skill->range) return false;
    Field().ResetTopSkillTimer(Side());
    Field().StartSkillCast(
        x_, y_, x, y, *skill,
        English() ? Sentence("WAR_SKILL_CAST", DisplayName(name), DisplayName(skill->name))
                  : name + Utf8ToGbk("放出") + skill->name);
    mp -= skill->mpCost;
    return true;
}

// The computer looks for a skill worth casting: the last affordable one of its list, aimed at
// the middle of a crowd of at least five enemies among nine within the skill's range.
void GeneralUnit::ComputerTopSkill() {
    Battle& battle = Field();
    // skillCounter is reset only when the side may cast; otherwise the next update tries again.
    if (!battle.TopSkillReady(Side())) return;
    skillCounter = Random() % 20 + 10;
    const TopSkill* chosen = nullptr;
    for (auto it = topSkills.rbegin(); it != topSkills.rend() && !chosen; ++it) {
        const TopSkill* skill = battle.FindTopSkill(*it);
        if (skill && skill->mpCost <= mp) chosen = skill;
    }
    if (!chosen) return;
    const int enemySide = Side() == 1 ? 2 : 1;
    // The objects of the enemy strictly closer than `reach` to (cx, cy), and their middle.
    auto crowd = [&](int cx, int cy, int reach, int* mx, int* my) {
        long long sx = 0, sy = 0;
        int count = 0;
        for (int i = 0; i < battle.Count(); ++i) {
            const BattleObject* object = battle.At(i);
            if (object->Side() != enemySide) continue;
            int ox = 0, oy = 0;
            object->GetPosition(&ox, &oy);
            if (Distance(cx, cy, ox, oy) >= reach) continue;
            sx += ox;
            sy += oy;
            ++count;
        }
        if (count > 0) {
            *mx = static_cast<int>(sx / count);
            *my = static_cast<int>(sy / count);
        }
        return count;
    };
    int ax = 0, ay = 0, bx = 0, by = 0;
    // Needs at least 9 enemies strictly within range of the general, then at least 5 within the
    // radius of their middle; the cast aims at that second group's middle.
    if (crowd(x_, y_, chosen->range, &ax, &ay) < 9) return;
    if (crowd(ax, ay, chosen->radius, &bx, &by) < 5) return;
    UseTopSkill(bx, by, chosen->id);
}

SoldierUnit* GeneralUnit::CreateSoldier(int kind, int x, int y) {
    if (SoldierCount() >= kMaxSoldiers) return nullptr;
    std::unique_ptr<SoldierUnit> made =
        IsEngineKind(kind) ? std::make_unique<EngineUnit>() : std::make_unique<SoldierUnit>();
    made->SetSide(Side());
    SoldierUnit* soldier = Field().Add(std::move(made));
    if (!soldier) return nullptr;
    // Taken in first, so that the kind's values come from the battle's soldier kind records.
    soldier->SetKind(kind);
    soldier->PlaceAt(x, y);
    // Example: defence 50 with no bonus and sideBonus 20 give 50 * 120 / 1000 = 6; attack 60 with
    // training 50 gives 60 * 50 / 500 = 6.
    soldier->defenceBonus = (defence + defenceBonus) * (sideBonus + 100) / 1000;
    soldier->attackBonus = (attack + attackBonus) * training / 500;
    soldier->leader = this;
    soldier->drawMode = drawMode;
    soldier->drawParam = drawParam;
    soldier->SetGroup(Group());
    soldiers.push_back(soldier);
    return soldier;
}

void GeneralUnit::FinishDeployment() {
    defenceBonus += sideBonus / 5;
    initialSoldiers = SoldierCount();
    // Morale lost per fallen soldier: morale 100, 19 soldiers and training 50 give (100 / 20) *
    // 150 / 100 + 1 = 8.
    moraleLoss = (morale / (initialSoldiers + 1)) * (200 - training) / 100 + 1;
}

void GeneralUnit::OnDestroy() {
    Unit::OnDestroy();
    std::vector<SoldierUnit*> left = soldiers;
    soldiers.clear();
    const bool tearingDown = Field().TearingDown();
    // During teardown soldiers are only unlinked. Otherwise a soldier retreats when a draw of
    // 0..99 exceeds ((morale + 1) * (training + 1)) / 100 + 20: morale 99 and training 49 give 70,
    // so 29 in 100 flee. Every soldier loses its bonuses.
    for (SoldierUnit* soldier : left) {
        if (tearingDown) {
            soldier->leader = nullptr;
            continue;
        }
        if (Random() % 100 > ((morale + 1) * (training + 1)) / 100 + 20) {
            soldier->Receive(Immediate(kOrderRetreat));
        }
        soldier->leader = nullptr;
        soldier->attackBonus = 0;
        soldier->defenceBonus = 0;
    }
}

// --- projectiles

void Projectile::Update() {
    switch (state) {
        case kLaunched:
            StartFlight();
            break;
        case kFlying:
            Step();
            break;
        default:
            Arrive();
            break;
    }
}

void Projectile::Launch(int x1, int y1, int x2, int y2) {
    startX = x_ = x1;
    startY = y_ = y1;
    targetX = x2;
    targetY = y2;
    const double distance = Distance(x1, y1, x2, y2);
    // With no whole step, or under 2 pixels of distance, the missile arrives at once.
    steps = static_cast<int>(distance) / kSpeed;
    if (steps >= 1 && distance >= 2) {
        // An 18-pixel vector pointing from the target back towards the start.
        lineX = static_cast<int>((x1 - x2) * 18 / distance);
        lineY = static_cast<int>((y1 - y2) * 18 / distance);
        direction = AngleTo(x1, y1, x2, y2);
        stepIndex = 2;
        Projectile::Step();
        // One step does not finish a flight of several: it stays launched for its first update.
        if (state != kArrived) state = kLaunched;
    } else {
        steps = 0;
        state = kArrived;
    }
}

void Projectile::Step() {
    if (stepIndex >= steps) {
        state = kArrived;
        return;
    }
    ++stepIndex;
    x_ = startX + (targetX - startX) * stepIndex / steps;
    y_ = startY + (targetY - startY) * stepIndex / steps;
}

void Projectile::Arrive() {
    // Damage goes to whatever stands at the target point on arrival, so a unit that has moved away
    // is missed.
    if (BattleObject* hit = Field().ObjectAt(targetX, targetY)) {
        hit->Receive(Immediate(kOrderHit, damage, 0));
    }
    MarkRemoved();
    Destroy();
}

void Stone::Launch(int x1, int y1, int x2, int y2) {
    Projectile::Launch(x1, y1, x2, y2);
    // Initial speed for the arc: a distance of 160 gives 10 * 9.8 = 98.
    v = static_cast<int>((static_cast<int>(Distance(x1, y1, x2, y2)) / 16) * 9.8);
    // The stone restarts its flight at step 0, undoing the step Projectile::Launch took.
    stepIndex = 0;
    if (steps > 0) state = kLaunched;
    Step();
    if (state != kArrived) state = kLaunched;
}

void Stone::Step() {
    Projectile::Step();
    if (state == kArrived) {
        burstFrame = 0;
        flightFrame = 0;
        Field().PlaySoundAt("StoneDown%d.wav", 4, 150, x_, y_, 3);
        return;
    }
    const int t = stepIndex;
    // Height follows a parabola: with v 98, step 5 gives 5 * (98 - 49) * 0.1 = 24, and the height
    // is back at 0 at step 10.
    height = static_cast<int>(t * (v - t * 9.8) * 0.1);
    flightFrame = (flightFrame + 1) % 7;
}

void Stone::Arrive() {
    // The area hit is broadcast only once; the stone then stays 20 updates for its burst before it
    // is removed.
    if (!burst) {
        burst = true;
        Field().Broadcast(Immediate(kOrderAreaHit, PackPoint(targetX, targetY), shooterId,
                                    PackDamage(damage, kRadius)));
    }
    if (++burstFrame >= 20) {
        MarkRemoved();
        Destroy();
    }
}

}  // namespace velmora::battle
