/*
 * Turns a battle request into a running battle and writes its results back into the world. SetUp
 * resets the Battle and loads soldier kinds and top skills from the World. It then reads camps,
 * run-away points and facings from the war map and places each side's generals, recording every
 * placement in placed_. Frame advances the battle and, once a side is empty, waits out an end
 * delay before fixing the outcome. WriteBack uses placed_ and that outcome to restore each
 * general's stamina, mp, morale and soldiers, and to award experience.
 */
#include "battle/battle_session.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "battle/lineup.h"
#include "battle/unit.h"
#include "graphics/interface_map.h"
#include "platform/random.h"
#include "simulation/simulation.h"
#include "world/world.h"

namespace velmora::battle {

// Reads the number after "key=" in the map's explanation text, up to the next comma or the end. A
// missing key, an empty value, or a value with no leading number gives the fallback. The result is
// wrapped into 0..359, so -90 gives 270 and 450 gives 90.
int ForwardDirection(const std::string& explanation, const std::string& key, int fallback) {
    const std::string wanted = key + "=";
    const size_t at = explanation.find(wanted);
    if (at == std::string::npos) return fallback;
    const size_t from = at + wanted.size();
    const size_t end = std::min(explanation.find(',', from), explanation.size());
    const std::string digits = explanation.substr(from, end - from);
    char* stop = nullptr;
    const long value = std::strtol(digits.c_str(), &stop, 10);
    if (digits.empty() || stop == digits.c_str()) return fallback;
    return static_cast<int>(((value % 360) + 360) % 360);
}

// The town's defence goes to the defending side: the enemy when the player attacks, otherwise the
// player.
SideBonuses TownDefenceBonuses(const Town* town, bool playerAttacks) {
    SideBonuses bonus;
    if (!town) return bonus;
    (playerAttacks ? bonus.enemy : bonus.player) = town->defence;
    return bonus;
}

// Slot 0 of each array is unused, and sides are 1 and 2. When the player attacks, the sides swap
// camps, direction keys and default facings. Start points are read as camp letter plus 1, 2 and so
// on, and the first missing number ends the list.
WarMapPlaces ReadWarMapPlaces(const InterfaceMap& map, bool playerAttacks) {
    WarMapPlaces places;
    // The player's side normally holds the "U" camp; an attacker takes the "C" camp.
    const char* camp[3] = {"", playerAttacks ? "C" : "U", playerAttacks ? "U" : "C"};
    const char* forwardKey[3] = {"", playerAttacks ? "CpuForword" : "UserForword",
                                 playerAttacks ? "UserForword" : "CpuForword"};
    const int forwardDefault[3] = {0, playerAttacks ? 180 : 0, playerAttacks ? 0 : 180};
    for (int side = 1; side <= 2; ++side) {
        int x = 0, y = 0;
        places.hasRun[side] = map.FindPos(std::string(camp[side]) + "RUN", &x, &y) >= 0;
        places.runX[side] = x;
        places.runY[side] = y;
        places.forward[side] =
            ForwardDirection(map.explanation, forwardKey[side], forwardDefault[side]);
        for (int i = 1; i <= kMaxBattleGenerals; ++i) {
            if (map.FindPos(camp[side] + std::to_string(i), &x, &y) < 0) break;
            places.starts[side].emplace_back(x, y);
        }
    }
    return places;
}

// Checks side 1's starts, then side 2's starts, then the two run-away points, and names the first
// one missing. The result is empty when nothing is missing.
std::string MissingWarMapPlace(const WarMapPlaces& places) {
    if (places.starts[1].empty()) return "U1";
    if (places.starts[2].empty()) return "C1";
    if (!places.hasRun[1]) return "URUN";
    if (!places.hasRun[2]) return "CRUN";
    return {};
}

BattleSession::BattleSession(Battle& battle, World& world) : battle_(battle), world_(world) {}

// Life is stamina × 10, at least 1, so stamina 37 gives 370, and WriteBack divides by 10 again.
// The wait counter adds Random() % 80 to the set delay, which staggers when units first act.
// Negative soldier counts deploy as none.
GeneralUnit* BattleSession::PlaceGeneral(const General& g, int side, int x, int y, int facing,
                                         int group) {
    auto made = std::make_unique<GeneralUnit>();
    made->SetSide(side);
    made->computerControlled = side == 2 || settings_.computerPlaysBoth;
    GeneralUnit* unit = battle_.Add(std::move(made));
    if (!unit) return nullptr;
    unit->ApplyUnitFrames();
    // Both sides are drawn in their colours (the player's lighter when selected).
    unit->drawMode = 8;
    unit->drawParam = side == 1 ? kPlayerColourTable : kEnemyColourTable;
    unit->formationFacing = facing;
    unit->facing = unit->targetFacing = facing;
    unit->PlaceAt(x, y);
    unit->belongsToPlayer = side == 1;
    unit->sideBonus = side == 1 ? settings_.playerBonus : settings_.enemyBonus;
    unit->generalId = g.id;
    unit->portrait = g.portraitImage;
    unit->name.assign(g.name, strnlen(g.name, sizeof g.name));
    unit->attack = g.attack;
    unit->attackBonus = g.attackBonus;
    unit->defence = g.defence;
    unit->defenceBonus = g.defenceBonus;
    unit->life = std::max(g.stamina * 10, 1);
    unit->maxLife = std::max(g.staminaMax * 10, 1);
    unit->training = g.training;
    unit->morale = g.morale;
    unit->mp = g.mp;
    for (int i = 0; i < std::min(g.topSkillCount, kGeneralTopSkillSlots); ++i) {
        unit->topSkills.push_back(g.topSkills[i]);
    }
    for (int i = 0; i < std::min(g.lineupCount, kGeneralLineupSlots); ++i) {
        unit->lineups.push_back(g.lineups[i]);
    }
    if (group > 0) unit->SetGroup(group);
    unit->waitCounter = Random() % 80 + settings_.computerWaitDelay;
    unit->skillCounter = 200;
    unit->UpdateImage();
    std::array<int, 5> counts{};
    for (int k = 0; k < 5; ++k) counts[k] = std::max(g.soldiers[k].count, 0);
    Deploy(unit, facing, counts);
    for (SoldierUnit* soldier : unit->soldiers) {
        soldier->computerControlled = unit->computerControlled;
        soldier->facing = soldier->targetFacing = facing;
        soldier->UpdateImage();
    }
    return unit;
}

// Every call starts over. Soldier kinds with ids 1 and up fill slots 0 and up. Each top skill
// takes its cost, range, damage and radius from values 0, 1, 2 and 4.
bool BattleSession::SetUp(const InterfaceMap& map, const BattleRequest& request,
                          const BattleSettings& settings) {
    request_ = request;
    settings_ = settings;
    placed_.clear();
    outcome_ = BattleOutcome::kRunning;
    endCounter_ = 0;
    hasPlayerStart_ = false;
    battle_.Reset();
    battle_.BindMap(&map);
    battle_.SetTopSkillWait(settings.topSkillWait);
    battle_.SetComputerWaitDelay(settings.computerWaitDelay);
    for (int k = 0; k < Battle::kSoldierKinds; ++k) {
        if (const SoldierKind* kind = world_.FindSoldierKind(k + 1))
            battle_.SetSoldierKind(k, *kind);
    }
    std::vector<TopSkill> skills;
    for (int i = 0; i < world_.TopSkillsCount(); ++i) {
        const TopSkillInfo* info = world_.GetTopSkill(i);
        if (!info) continue;
        TopSkill skill;
        skill.id = info->id;
        skill.name.assign(info->name, strnlen(info->name, sizeof info->name));
        skill.icon.assign(info->imageKey, strnlen(info->imageKey, sizeof info->imageKey));
        skill.video.assign(info->text, strnlen(info->text, sizeof info->text));
        skill.mpCost = info->values[0];
        skill.range = info->values[1];
        skill.damage = info->values[2];
        skill.radius = info->values[4];
        skills.push_back(std::move(skill));
    }
    battle_.SetTopSkills(std::move(skills));

    places_ = ReadWarMapPlaces(map, settings.playerAttacks);
    // Both run-away points are required here. A side with no start points shows up below as an
    // empty side.
    if (!places_.hasRun[1] || !places_.hasRun[2]) {
        outcome_ = BattleOutcome::kNotFought;
        return false;
    }
    for (int side = 1; side <= 2; ++side) {
        battle_.SetRunAwayPoint(side, places_.runX[side], places_.runY[side]);
    }
    // Only as many generals as the map has start points take the field; the others stay out of
    // the battle and keep what they have.
    for (int side = 1; side <= 2; ++side) {
        const std::vector<int>& ids = side == 1 ? request.playerGenerals : request.enemyGenerals;
        const auto& starts = places_.starts[side];
        const size_t n = std::min(ids.size(), starts.size());
        for (size_t i = 0; i < n; ++i) {
            const General* g = world_.FindGeneral(ids[i]);
            if (!g) continue;
            // Player generals get groups 1, 2 and so on in request order, and the computer's
            // generals get none.
            const int group = side == 1 ? static_cast<int>(i) + 1 : 0;
            GeneralUnit* unit = PlaceGeneral(*g, side, starts[i].first, starts[i].second,
                                             places_.forward[side], group);
            if (!unit) break;
            // The stamina and strength recorded here, before any fighting, feed the loss and
            // experience sums in WriteBack.
            placed_.push_back(
                {g->id, unit->Id(), side, group, g->stamina, world_.GeneralStrength(*g)});
            if (side == 1 && !hasPlayerStart_) {
                hasPlayerStart_ = true;
                playerStartX_ = unit->X();
                playerStartY_ = unit->Y();
            }
        }
    }
    // An empty side would hand the other a victory nobody fought for.
    const auto placedOn = [&](int side) {
        return std::any_of(placed_.begin(), placed_.end(),
                           [side](const PlacedGeneral& p) { return p.side == side; });
    };
    if (!placedOn(1) || !placedOn(2)) {
        placed_.clear();
        battle_.ClearAll();
        hasPlayerStart_ = false;
        outcome_ = BattleOutcome::kNotFought;
        return false;
    }
    return true;
}

// The general id is checked as well, so a unit that is gone, or an object with that id that is not
// this general, gives null.
GeneralUnit* BattleSession::UnitOf(const PlacedGeneral& placed) const {
    BattleObject* object = battle_.Find(placed.unitId);
    return object && object->IsGeneral(placed.generalId) ? static_cast<GeneralUnit*>(object)
                                                         : nullptr;
}

bool BattleSession::PlayerStart(int* x, int* y) const {
    if (!hasPlayerStart_) return false;
    *x = playerStartX_;
    *y = playerStartY_;
    return true;
}

// The battle keeps updating even after the outcome is set. Once a side is empty, the outcome
// becomes fixed after kEndDelay more frames. It is kWon when side 2 is empty, which includes both
// sides being empty, and kLost otherwise.
void BattleSession::Frame() {
    battle_.Update();
    battle_.ResetSoundCounts();
    battle_.AdvanceTopSkillTimers();
    if (outcome_ != BattleOutcome::kRunning) return;
    if (battle_.SideCount(1) > 0 && battle_.SideCount(2) > 0) return;
    // The side left on the field has won its ground: its fleeing soldiers rally instead of
    // walking off during the end delay, and are counted among the survivors.
    if (battle_.SideCount(1) > 0) battle_.RallySide(1);
    if (battle_.SideCount(2) > 0) battle_.RallySide(2);
    if (endCounter_ == 21 && battle_.Hooks().playSound) {
        battle_.Hooks().playSound("compelet.wav", 127, kScreenWidth / 2, kScreenHeight / 2, 1);
    }
    if (++endCounter_ > kEndDelay) {
        outcome_ = battle_.SideCount(2) == 0 ? BattleOutcome::kWon : BattleOutcome::kLost;
    }
}

std::vector<std::string> BattleSession::WriteBack(Simulation* simulation) {
    if (outcome_ == BattleOutcome::kNotFought) return {};
    // Runs for any fought outcome, including one still running. Stamina returns as life / 10, so
    // 255 gives 25. Soldiers are recounted by kind, and a general whose unit is gone keeps
    // nothing. The World changes even with no simulation.
    std::vector<int> lost(placed_.size(), 0);
    for (size_t i = 0; i < placed_.size(); ++i) {
        General* g = world_.FindGeneral(placed_[i].generalId);
        if (!g) continue;
        const int before = g->stamina;
        if (const GeneralUnit* unit = UnitOf(placed_[i])) {
            g->stamina = unit->life / 10;
            g->mp = unit->mp;
            g->morale = unit->morale;
            std::array<int, 5> counts{};
            for (const SoldierUnit* soldier : unit->soldiers) {
                if (soldier->Kind() >= 0 && soldier->Kind() < 5) ++counts[soldier->Kind()];
            }
            for (int k = 0; k < 5; ++k) g->soldiers[k].count = counts[k];
        } else {
            g->stamina = g->mp = g->morale = 0;
            for (int k = 0; k < 5; ++k) g->soldiers[k].count = 0;
        }
        lost[i] = std::max(before - g->stamina, 0);
        world_.RecomputeGeneral(g->id);
    }
    std::vector<std::string> reports;
    if (!simulation) return reports;
    // The experience is weighed by those who took the field: a general drawn for the battle who
    // found no start point on the map neither fought nor counts.
    int64_t playerCount = 0, enemyCount = 0, totalLost = 0, playerPower = 0, enemyPower = 0;
    for (size_t i = 0; i < placed_.size(); ++i) {
        if (placed_[i].side == 1) {
            ++playerCount;
            totalLost += lost[i];
            playerPower += placed_[i].power;
        } else {
            ++enemyCount;
            enemyPower += placed_[i].power;
        }
    }
    auto award = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, 1000000000)); };
    // On a win, each player general gets Random() % 100 + 80, plus a share of the pool weighted by
    // its loss + 1. For example, two enemies of total power 300 give a pool of 400 + 600 = 1000.
    // Losses of 4 and 0 then give shares of 5 × 1000 / 5 = 1000 and 1 × 1000 / 5 = 200.
    if (outcome_ == BattleOutcome::kWon) {
        const int64_t pool = enemyCount * 200 + enemyPower * 2;
        for (size_t i = 0; i < placed_.size(); ++i) {
            if (placed_[i].side != 1) continue;
            const int64_t amount = Random() % 100 + (lost[i] + 1) * pool / (totalLost + 1) + 80;
            reports.push_back(simulation->GainExperience(placed_[i].generalId, award(amount)));
        }
    } else if (outcome_ == BattleOutcome::kLost && enemyCount > 0) {
        const int64_t amount = (playerPower / enemyCount) * 3 + playerCount * 500;
        for (const PlacedGeneral& p : placed_) {
            if (p.side == 2) simulation->GainExperience(p.generalId, award(amount));
        }
    }
    return reports;
}

}  // namespace velmora::battle
