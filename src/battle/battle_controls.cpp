/*
 * Turns the player's mouse, keys and command-panel buttons into orders broadcast through the
 * battle, keeping only input state between calls: modifiers, the last key and its time, the drag
 * start and the aimed top skill. Player orders carry kOrderSide1Only so only side 1 takes them,
 * and SendToSelected narrows them further to the selection. A left press either casts an aimed
 * skill or starts a drag whose release selects or, in the single-key style, gives orders; the
 * right release gives orders in the two-button style. Each hook is called only when set.
 */
#include "battle/battle_controls.h"

#include <algorithm>
#include <cstdlib>

#include "battle/lineup.h"
#include "battle/unit.h"
#include "data/language_texts.h"
#include "platform/gbk.h"

namespace velmora::battle {

// singleKey_ is left as it is, so the chosen mouse style is kept.
void BattleControls::Reset() {
    shift_ = ctrl_ = false;
    lastKey_ = 0;
    lastKeyTime_ = 0;
    dragging_ = false;
    targeting_ = false;
    targetSkill_ = targetGeneral_ = 0;
}

// ---------------------------------------------------------------- selection and orders

void BattleControls::SendToSelected(const BattleOrder& order) {
    BattleOrder o = order;
    o.flags |= kOrderSide1Only | kOrderSelectedOnly;
    battle_.Broadcast(o);
}

// Without Shift the selection's queues are emptied and stopped first, so the new order replaces
// what they were doing; with Shift it is queued after.
void BattleControls::GiveOrders(int mapX, int mapY) {
    if (!shift_) {
        SendToSelected(Immediate(kOrderClearQueue));
        SendToSelected(Immediate(kOrderStop));
    }
    const Battle::Spot what = battle_.WhatIsAt(mapX, mapY);
    // A target is attacked by id and the walk below is skipped, even when no object is found at
    // the point.
    if (what == Battle::kSpotTarget) {
        if (BattleObject* target = battle_.ObjectAt(mapX, mapY)) {
            SendToSelected(MakeOrder(kOrderAttack, 0, 0, target->Id()));
            // The mark shows whom the attack goes to, as a walk's shows where.
            int tx = 0, ty = 0;
            target->GetPosition(&tx, &ty);
            if (hooks_.moveMarker) hooks_.moveMarker(tx, ty);
        }
        return;
    }
    // Any other kind of spot gives no order, though without Shift the queues are already cleared.
    if (what != Battle::kSpotOwnUnit && what != Battle::kSpotGround) return;
    // Counts only side 1's selection, the units that will take the order: one walks to the point,
    // two or more get a group walk that also carries the selection's centre.
    int selected = 0;
    for (int i = 0; i < battle_.Count(); ++i) {
        const BattleObject* o = battle_.At(i);
        if (o->IsSelected() && o->Side() == 1) ++selected;
    }
    if (selected == 0) return;
    if (selected == 1) {
        SendToSelected(MakeOrder(kOrderWalk, mapX, mapY));
    } else {
        int cx = 0, cy = 0;
        battle_.SelectedCentre(&cx, &cy);
        SendToSelected(MakeOrder(kOrderGroupWalk, mapX, mapY, cx, cy));
    }
    if (hooks_.moveMarker) hooks_.moveMarker(mapX, mapY);
}

void BattleControls::SelectAt(int mapX, int mapY, bool append) {
    if (!append) battle_.Broadcast(Immediate(kOrderDeselect, 0, 0, 0, 0, kOrderSide1Only));
    battle_.Broadcast(Immediate(kOrderSelectAtPoint, mapX, mapY, 0, 0, kOrderSide1Only));
}

void BattleControls::SelectInRect(int x1, int y1, int x2, int y2, bool append) {
    if (!append) battle_.Broadcast(Immediate(kOrderDeselect, 0, 0, 0, 0, kOrderSide1Only));
    // min and max order the corners, so a drag from 50,80 to 10,20 selects the rectangle 10,20 to
    // 50,80.
    battle_.Broadcast(Immediate(kOrderSelectInRect, std::min(x1, x2), std::min(y1, y2),
                                std::max(x1, x2), std::max(y1, y2), kOrderSide1Only));
}

// ---------------------------------------------------------------- mouse

void BattleControls::LeftDown(int mapX, int mapY, int screenX, int screenY, bool shift) {
    shift_ = shift;
    // While a skill is aimed the press casts it instead of starting a drag; the refusal is worded
    // before UseTopSkill and spoken only if the cast fails, and aiming ends either way.
    if (targeting_) {
        if (GeneralUnit* general = TargetingGeneral()) {
            const std::string refusal = SkillRefusal(*general, targetSkill_, mapX, mapY);
            if (!general->UseTopSkill(mapX, mapY, targetSkill_) && hooks_.say) {
                hooks_.say(refusal);
            }
        }
        targeting_ = false;
        return;
    }
    // The map point is the rectangle's corner; the screen point tells a drag from a click on
    // release.
    dragging_ = true;
    dragX_ = mapX;
    dragY_ = mapY;
    pressX_ = screenX;
    pressY_ = screenY;
}

void BattleControls::LeftUp(int mapX, int mapY, int screenX, int screenY, bool shift) {
    if (!dragging_) return;
    dragging_ = false;
    shift_ = shift;
    // Both screen distances must exceed kClickSlack, so a movement of 10 by 3 pixels is still a
    // click.
    if (IsRectangle(std::abs(screenX - pressX_), std::abs(screenY - pressY_))) {
        SelectInRect(dragX_, dragY_, mapX, mapY, shift_);
        return;
    }
    // In the two-button style a click always selects; in the single-key style it selects only on
    // an own unit and otherwise orders the selection there.
    if (!singleKey_ || battle_.WhatIsAt(mapX, mapY) == Battle::kSpotOwnUnit) {
        SelectAt(mapX, mapY, shift_);
    } else {
        GiveOrders(mapX, mapY);
    }
}

void BattleControls::RightUp(int mapX, int mapY, bool shift) {
    shift_ = shift;
    // In the single-key style the right button clears the selection and drops any aimed skill; in
    // the two-button style it cancels an aimed skill if there is one, else gives orders.
    if (singleKey_) {
        battle_.Broadcast(Immediate(kOrderDeselect, 0, 0, 0, 0, kOrderSide1Only));
        targeting_ = false;
        return;
    }
    if (targeting_) {
        targeting_ = false;
        return;
    }
    GiveOrders(mapX, mapY);
}

void BattleControls::MiniMapPoint(int mapX, int mapY) {
    // In the two-button style a point of the mini-map is a right-button release there (it also
    // leaves an aimed skill), in the single-key style a left-button release without a drag.
    if (!singleKey_) {
        RightUp(mapX, mapY, shift_);
        return;
    }
    if (battle_.WhatIsAt(mapX, mapY) == Battle::kSpotOwnUnit) {
        SelectAt(mapX, mapY, shift_);
    } else {
        GiveOrders(mapX, mapY);
    }
}

// ---------------------------------------------------------------- keys

void BattleControls::KeyDown(int key, uint32_t timeMs) {
    // Unsigned subtraction keeps the gap right across a wrap of the clock; presses at 1000 and
    // 1300 ms are 300 apart, under 500, so the second counts as double.
    const bool twice = key == lastKey_ && timeMs - lastKeyTime_ < kDoublePressMs;
    lastKey_ = key;
    lastKeyTime_ = timeMs;
    // Each unit sets its selection to whether its group matches, so selecting a group also
    // deselects side 1's other units; a double press centres the view only when more than one is
    // selected.
    if (key >= '1' && key <= '9') {
        const int group = key - '0';
        if (ctrl_) {
            SendToSelected(Immediate(kOrderSetGroup, group));
            return;
        }
        battle_.Broadcast(Immediate(kOrderSelectGroup, group, 0, 0, 0, kOrderSide1Only));
        int cx = 0, cy = 0;
        if (twice && battle_.SelectedCount() > 1 && battle_.SelectedCentre(&cx, &cy) &&
            hooks_.centreView) {
            hooks_.centreView(cx, cy);
        }
        return;
    }
    if (key == 'A' && (ctrl_ || twice)) {
        battle_.Broadcast(Immediate(kOrderSelect, 0, 0, 0, 0, kOrderSide1Only));
        return;
    }
    // The kind word comes from the first selected unit in list order, then every side 1 unit with
    // the same word becomes selected.
    if (key == 'Z' && (ctrl_ || twice) && battle_.SelectedCount() > 0) {
        for (int i = 0; i < battle_.Count(); ++i) {
            const BattleObject* o = battle_.At(i);
            if (!o->IsSelected() || !o->IsUnit()) continue;
            // The static_cast relies on every object whose IsUnit is true being a Commandable.
            const int word = static_cast<const Commandable*>(o)->KindWord();
            battle_.Broadcast(Immediate(kOrderSelectKindWord, word, 0, 0, 0, kOrderSide1Only));
            break;
        }
        return;
    }
    if (key == kKeyF5) singleKey_ = !singleKey_;
}

// ---------------------------------------------------------------- top skills

std::string BattleControls::SkillRefusal(const GeneralUnit& general, int skillId, int mapX,
                                         int mapY) const {
    // An unknown skill gives no refusal; MP is tested first, so a general both short of MP and too
    // far hears only of MP. The distance is cut to an int before the range test, so 100.9 passes a
    // range of 100.
    const TopSkill* skill = battle_.FindTopSkill(skillId);
    if (!skill) return {};
    int gx = 0, gy = 0;
    general.GetPosition(&gx, &gy);
    const std::string name = DisplayName(general.name);
    const std::string skillName = DisplayName(skill->name);
    char line[256];
    if (general.mp < skill->mpCost) {
        std::snprintf(line, sizeof(line), ScreenText("WAR_NO_SPIRIT", "%s的法力不足，施展不了%s"),
                      name.c_str(), skillName.c_str());
        return line;
    }
    if (static_cast<int>(Distance(gx, gy, mapX, mapY)) > skill->range) {
        std::snprintf(line, sizeof(line),
                      ScreenText("WAR_TOO_FAR", "%s够不着那里：请指向离%s更近的地方"),
                      skillName.c_str(), name.c_str());
        return line;
    }
    return {};
}

GeneralUnit* BattleControls::TargetingGeneral() {
    // Null when the id finds nothing or a non-general; aiming then ends, so a skill aimed by a
    // fallen general is dropped.
    auto* general = dynamic_cast<GeneralUnit*>(battle_.Find(targetGeneral_));
    if (!general) targeting_ = false;
    return general;
}

bool BattleControls::SkillReaches(int mapX, int mapY) {
    GeneralUnit* general = TargetingGeneral();
    const TopSkill* skill = battle_.FindTopSkill(targetSkill_);
    return general && skill &&
           static_cast<int>(Distance(general->X(), general->Y(), mapX, mapY)) <= skill->range &&
           general->mp >= skill->mpCost;
}

// ---------------------------------------------------------------- the command panel

GeneralUnit* BattleControls::PlayerGeneral(int index) const {
    // The index counts only side 1's entries of the session's placed list, so index 1 is the
    // second side 1 general whatever side 2 entries lie between.
    if (index < 0) return nullptr;
    int i = 0;
    for (const PlacedGeneral& p : session_.Placed()) {
        if (p.side != 1) continue;
        if (i++ == index) return session_.UnitOf(p);
    }
    return nullptr;
}

int BattleControls::ChoosePage(int current) const {
    // The page follows the first selected unit in list order: a non-general opens the soldiers'
    // page; a general's page adds its place among side 1's placed generals, e.g. the third gets
    // 302, and a general not placed gives the normal page.
    if (battle_.SelectedCount() == 0) return kPageNormal;
    for (int i = 0; i < battle_.Count(); ++i) {
        const BattleObject* o = battle_.At(i);
        if (!o->IsSelected() || !o->IsUnit()) continue;
        if (o->Kind() != kKindGeneral) return kPageSoldiers;
        int index = 0;
        for (const PlacedGeneral& p : session_.Placed()) {
            if (p.side != 1) continue;
            if (p.unitId == o->Id()) {
                // A page of this general's that is open already stays.
                for (int base : {kPageGeneral, kPageLineups, kPageFacing, kPageSkills}) {
                    if (current == base + index) return current;
                }
                return kPageGeneral + index;
            }
            ++index;
        }
        return kPageNormal;
    }
    return kPageNormal;
}

bool BattleControls::Enabled(int action, int value, int general) const {
    switch (action) {
        case kActSelect:
            return PlayerGeneral(general) != nullptr;
        case kActSkill: {
            const GeneralUnit* g = PlayerGeneral(general);
            // A skill button also needs side 1's top skills ready and the general able to afford
            // the value, which is the skill id.
            return g && battle_.TopSkillReady(1) && g->CanAfford(value);
        }
        default:
            return true;
    }
}

void BattleControls::Act(int action, int value, int index) {
    GeneralUnit* general = PlayerGeneral(index);
    switch (action) {
        case kActRunAway:
            if (hooks_.askRunAway) hooks_.askRunAway();
            break;
        case kActSelect:
            if (general) general->Receive(Immediate(kOrderSelect));
            break;
        case kActPage:
            if (hooks_.showPage) hooks_.showPage(value);
            break;
        case kActCentre:
            if (general) general->Receive(Immediate(kOrderCentreView));
            break;
        case kActSkill:
            // The skill button starts aiming rather than casting, storing the general's id so
            // TargetingGeneral can notice when he is gone.
            if (general && Enabled(action, value, index)) {
                targeting_ = true;
                targetSkill_ = value;
                targetGeneral_ = general->Id();
            }
            break;
        case kActLineup:
            // Lineup and facing act on the general directly instead of through orders.
            if (general) Reform(general, value);
            break;
        case kActFacing:
            if (general) general->formationFacing = value;
            break;
        // Retreat and stop go to the selected side 1 units, not to the panel's general.
        case kActRetreat:
            SendToSelected(Immediate(kOrderRetreat));
            break;
        case kActStop:
            SendToSelected(Immediate(kOrderClearQueue));
            SendToSelected(Immediate(kOrderStop));
            break;
        default:
            break;
    }
}

}  // namespace velmora::battle
