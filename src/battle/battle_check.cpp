/*
 * Checks a battle's invariants and reports the first one broken as a sentence, or an empty string
 * when all hold. CheckBattle gathers the listed objects' addresses into a set, then walks the list
 * checking each object's id lookup and, for units, their cell, life, morale, MP and
 * general–soldier links through CheckUnit. It then scans every grid cell, requiring each holder to
 * be in the set, and compares held cells with units claiming one and the recounted selection with
 * the battle's count.
 */
#include "battle/battle_check.h"

#include <algorithm>
#include <unordered_set>

#include "battle/battle.h"
#include "battle/unit.h"

namespace velmora::battle {

namespace {

std::string Describe(const BattleObject& object) {
    int x = 0, y = 0;
    object.GetPosition(&x, &y);
    return "object " + std::to_string(object.Id()) + " (kind " + std::to_string(object.Kind()) +
           ", side " + std::to_string(object.Side()) + ", at " + std::to_string(x) + "," +
           std::to_string(y) + ")";
}

using LiveSet = std::unordered_set<const BattleObject*>;

// A cellCol below zero means the unit claims no cell and skips the grid checks; otherwise the cell
// must name the unit back and contain its position by integer division, e.g. with 32-wide cells x
// 70 falls in column 2.
std::string CheckUnit(const Battle& battle, const LiveSet& live, const Unit& unit) {
    const OccupancyGrid& grid = battle.Grid();
    if (unit.cellCol >= 0) {
        if (!grid.Contains(unit.cellCol, unit.cellRow) ||
            grid.At(unit.cellCol, unit.cellRow) != &unit) {
            return Describe(unit) + " holds a cell that is not its own";
        }
        if (unit.X() / grid.CellWidth() != unit.cellCol ||
            unit.Y() / grid.CellHeight() != unit.cellRow) {
            return Describe(unit) + " stands outside the cell it holds";
        }
    }
    if (unit.life < 1)
        return Describe(unit) + " is on the field with life " + std::to_string(unit.life);
    if (const auto* general = dynamic_cast<const GeneralUnit*>(&unit)) {
        if (general->morale < 0 || general->morale > 100) {
            return Describe(unit) + " has morale " + std::to_string(general->morale);
        }
        if (general->mp < 0) return Describe(unit) + " has MP " + std::to_string(general->mp);
        for (const SoldierUnit* soldier : general->soldiers) {
            // The set lookup comes first, so a soldier's leader field is read only while that
            // soldier is still on the list.
            if (!live.count(soldier) || soldier->leader != general) {
                return Describe(unit) + " leads a soldier that is gone or follows another";
            }
        }
    }
    // A soldier with no leader is not checked; one with a leader must appear in that leader's
    // list, the mirror of the general's check above.
    if (const auto* soldier = dynamic_cast<const SoldierUnit*>(&unit); soldier && soldier->leader) {
        const GeneralUnit* leader = soldier->leader;
        const auto& list = leader->soldiers;
        if (!live.count(leader) || std::find(list.begin(), list.end(), soldier) == list.end()) {
            return Describe(unit) + " follows a general that is gone or does not lead it";
        }
    }
    return {};
}

}  // namespace

std::string CheckBattle(const Battle& battle) {
    int selected = 0, holding = 0;
    LiveSet live;
    // Filled before the checking loop so links to objects later in the list can already be tested.
    for (int i = 0; i < battle.Count(); ++i) live.insert(battle.At(i));
    for (int i = 0; i < battle.Count(); ++i) {
        const BattleObject* object = battle.At(i);
        if (!object || object->Destroyed()) return "a destroyed object is still on the list";
        if (battle.Find(object->Id()) != object) {
            return Describe(*object) + " is not found by its id";
        }
        if (object->IsSelected()) ++selected;
        if (!object->IsUnit()) continue;
        const auto& unit = static_cast<const Unit&>(*object);
        if (unit.cellCol >= 0) ++holding;
        if (std::string error = CheckUnit(battle, live, unit); !error.empty()) return error;
    }
    const OccupancyGrid& grid = battle.Grid();
    int held = 0;
    for (int row = 0; row < grid.Rows(); ++row) {
        for (int col = 0; col < grid.Columns(); ++col) {
            const BattleObject* holder = grid.At(col, row);
            if (!holder) continue;
            ++held;
            // Compared by address only: a holder no longer on the list may be freed memory.
            if (!live.count(holder)) {
                return "cell " + std::to_string(col) + "," + std::to_string(row) +
                       " is held by an object no longer on the field";
            }
        }
    }
    // Every claiming unit was already matched to its own cell, so a surplus here means a cell held
    // by an object that claims none.
    if (held != holding) {
        return std::to_string(held) + " cells held by " + std::to_string(holding) + " units";
    }
    if (selected != battle.SelectedCount()) {
        return "selection count " + std::to_string(battle.SelectedCount()) + ", recount " +
               std::to_string(selected);
    }
    return {};
}

}  // namespace velmora::battle
