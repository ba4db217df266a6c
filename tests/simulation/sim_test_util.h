// A small world built in code for the rule tests: two Kings, three towns in a row, a few
// generals and two soldier kinds.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>

#include "key_texts.h"
#include "platform/random.h"
#include "simulation/simulation.h"
#include "world/tuning.h"

namespace velmora::test {

// Each test gets a fresh world from SetUp; tests that loop over cases call SetUp again per case,
// which replaces world_ and sim.
class SmallWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        // A fixed seed makes every random draw, such as escapes and battle rolls, repeat the same
        // way on each run.
        SeedRandom(7);
        World& w = *world_;
        WorldState& s = w.State();
        for (int k = 0; k < 2; ++k) {
            SoldierKind* kind = s.soldierKinds.Allocate(k);
            kind->id = k + 1;
            kind->values[kSoldierHitPoints] = 10;
            kind->values[kSoldierPrice] = 5;
        }
        s.soldierKinds.count = 2;
        for (int i = 0; i < 3; ++i) {
            Town* t = s.towns.Allocate(i);
            t->id = i + 1;
            std::snprintf(t->name, sizeof(t->name), "T%d", i + 1);
            t->population = 50000;
            t->money = 5000;
            t->food = 5000;
            t->scale = 3;
            t->x = 100 + 200 * i;
            t->y = 100;
            // Town 1 is King 1's, town 3 is King 3's, and town 2 between them is unowned.
            t->kingId = i == 0 ? 1 : (i == 2 ? 3 : 0);
            // Neighbours are stored as town ids, so the towns chain 1-2-3; towns 1 and 3 get one
            // neighbour each and town 2 gets two.
            if (i > 0) t->neighbours[t->neighbourCount++] = i;
            if (i < 2) t->neighbours[t->neighbourCount++] = i + 2;
        }
        s.towns.count = 3;
        for (int i = 0; i < 4; ++i) {
            General* g = s.generals.Allocate(i);
            g->id = i + 1;
            std::snprintf(g->name, sizeof(g->name), "G%d", i + 1);
            g->status = kStatusServing;
            // Generals 1 and 2 serve King 1 in town 1, and generals 3 and 4 serve King 3 in town
            // 3; each king's id is his ruling general's id.
            g->kingId = i < 2 ? 1 : 3;
            g->townId = i < 2 ? 1 : 3;
            g->attack = g->defence = g->brains = 60;
            g->stamina = g->staminaMax = 100;
            g->mp = g->mpMax = 50;
            g->loyalty = 80;
            g->daysLeft = -1;
            g->age = 30;
            g->lifespan = 70;
            g->soldiers[0] = {20, 30};
            g->soldiers[1] = {10, 25};
        }
        s.generals.count = 4;
        for (int k : {1, 3}) {
            King* king = s.kings.Allocate(k == 1 ? 0 : 1);
            king->id = k;
            std::snprintf(king->name, sizeof(king->name), "G%d", k);
            king->repute = 60;
            king->flagColour = k;
        }
        s.kings.count = 2;
        w.SetDate(190, 1, 1);
        // Derived totals are recomputed once the raw fields are filled, so the rules start from
        // consistent figures.
        w.RecomputeAll();
        // The save hook only counts its calls, which the monthly-save test reads.
        options.autoSave = [this](World&) { ++saves; };
        sim = std::make_unique<Simulation>(w, ui, options);
    }
    World& W() { return *world_; }
    // A map on which the town is a solid 20-pixel picture around its place, so that a corps
    // standing there is at its gates.
    void AttachTownMap(const Town& t) {
        // The 40 by 10 mesh of 20-pixel cells covers 800 by 200 pixels, all passable. The place is
        // a 20 by 20 square centred on the town, with a 400-entry mask of ones.
        StrategicMap map;
        map.mesh.cellWidth = map.mesh.cellHeight = 20;
        map.mesh.columns = 40;
        map.mesh.rows = 10;
        map.mesh.passable.assign(400, 1);
        map.places.push_back({t.name, t.x - 10, t.y - 10, 20, 20, std::vector<uint8_t>(400, 1)});
        W().AttachMap(map);
        ASSERT_EQ(W().TownAt(t.x, t.y), t.id);
    }

    std::unique_ptr<World> world_;
    CountingWorldUi ui;
    SimulationOptions options;
    int saves = 0;
    std::unique_ptr<Simulation> sim;
};

}  // namespace velmora::test
