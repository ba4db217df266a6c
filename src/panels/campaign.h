// The campaign the player is in: its World (records, tuning), the rules over it (the Simulation)
// and what the screens show of them (the map's sprites and report list). The application keeps
// the one in play and hands it to the screens and dialogs that need it. A new campaign or a loaded
// game is a new Campaign; screens hold it shared, so the old one goes when the last screen that
// held it has gone. Tests make their own.
#pragma once

#include <memory>

#include "panels/world_views.h"
#include "simulation/simulation.h"
#include "simulation/world_ui.h"
#include "world/world.h"

namespace velmora {

class Campaign {
  public:
    Campaign();
    ~Campaign();
    Campaign(const Campaign&) = delete;
    Campaign& operator=(const Campaign&) = delete;

    World& GetWorld() { return world_; }
    const World& GetWorld() const { return world_; }
    // The rules over the World; a fresh one after every load (RestartRules).
    Simulation& Sim() { return *sim_; }
    WorldViews& Views() { return views_; }

    // A fresh rule state for the World just loaded (a new campaign or a saved game): the climate
    // and the weather follow the loaded World. The options start from their defaults.
    void RestartRules();
    // The player's side of the rules (the strategic map while it shows); null puts the counting
    // answers back (first choice, automatic battles).
    void SetUi(WorldUi* ui) { ui_.target = ui; }

  private:
    // Passes every question on to the screens' WorldUi, or to the counting one when none is set,
    // so the Simulation keeps one reference for its whole life.
    class ForwardingUi : public WorldUi {
      public:
        WorldUi* target = nullptr;
        void ShowBox(const std::string& text) override { Target().ShowBox(text); }
        int ChooseSuccessor(const std::vector<int>& ids) override {
            return Target().ChooseSuccessor(ids);
        }
        int ChooseRetreatTown(const std::vector<int>& ids) override {
            return Target().ChooseRetreatTown(ids);
        }
        DecisionAnswer Decide(const WorldMessage& message) override {
            return Target().Decide(message);
        }

      private:
        WorldUi& Target() { return target ? *target : fallback_; }
        CountingWorldUi fallback_;
    };

    World world_;
    ForwardingUi ui_;
    std::unique_ptr<Simulation> sim_;
    WorldViews views_;
};

}  // namespace velmora
