// Shared pieces of the battle tests: a war map made from rows of text, and a fixture that gives
// every test a fresh battle bound to such a map, with a view as the battle screen would have.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/battle.h"
#include "battle/unit.h"
#include "graphics/interface_map.h"
#include "platform/random.h"
#include "war/battle_view.h"

namespace velmora::test {

// '#' is terrain nobody passes, anything else open ground. The map gets one more row below the
// text (the last mesh row is not walked on).
inline std::unique_ptr<InterfaceMap> MakeWarMap(const std::vector<std::string>& rows,
                                                int cell = 32) {
    auto map = std::make_unique<InterfaceMap>();
    const int cols = static_cast<int>(rows[0].size());
    const int meshRows = static_cast<int>(rows.size()) + 1;
    map->meshCellWidth = map->meshCellHeight = cell;
    map->meshColumns = cols;
    map->meshRows = meshRows;
    map->width = cols * cell;
    map->height = meshRows * cell;
    map->mesh.assign(static_cast<size_t>(cols) * meshRows, 1);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < cols; ++c) {
            if (rows[r][c] == '#') map->mesh[static_cast<size_t>(r) * cols + c] = 0;
        }
    }
    return map;
}

// A named place of a war map ("U1", "CRUN", ...) at (x, y).
inline void AddPlace(InterfaceMap& map, const std::string& name, int x, int y) {
    InterfaceMap::SubRect rect{};
    rect.record.x = x;
    rect.record.y = y;
    rect.text = "POS:" + name;
    map.subRects.push_back(rect);
}

inline std::vector<std::string> OpenField(int cols, int rows) {
    return std::vector<std::string>(rows, std::string(cols, '.'));
}

class BattleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SeedRandom(7);
        UseMap(OpenField(40, 30));
    }
    void TearDown() override {
        battle_.ClearAll();
        battle_.BindMap(nullptr);
    }
    void UseMap(const std::vector<std::string>& rows, int cell = 32) {
        battle_.ClearAll();
        map_ = MakeWarMap(rows, cell);
        battle_.BindMap(map_.get());
    }

    // A soldier of the kind on the side, placed at the centre of cell (col, row).
    template <class T = battle::SoldierUnit>
    T* Place(int kind, int side, int col, int row) {
        auto made = std::make_unique<T>();
        made->SetKind(kind);
        made->SetSide(side);
        T* unit = battle_.Add(std::move(made));
        unit->PlaceAt(col * 32 + 16, row * 32 + 16);
        return unit;
    }
    // A general of the side at the centre of cell (col, row).
    battle::GeneralUnit* AddGeneral(int side, int col, int row) {
        auto made = std::make_unique<battle::GeneralUnit>();
        made->SetSide(side);
        battle::GeneralUnit* general = battle_.Add(std::move(made));
        general->PlaceAt(col * 32 + 16, row * 32 + 16);
        return general;
    }
    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) {
            battle_.Update();
            view_.Update();
        }
    }

    std::unique_ptr<InterfaceMap> map_;
    battle::Battle battle_;
    battle::BattleView view_{battle_};
};

}  // namespace velmora::test
