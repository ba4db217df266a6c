#include "simulation/game_simulation.h"

#include <memory>

namespace velmora {

namespace {

// Passes every question on to the screens' WorldUi, or to the counting one when none is set, so
// the Simulation keeps one reference for its whole life.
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
    DecisionAnswer Decide(const WorldMessage& message) override { return Target().Decide(message); }

  private:
    WorldUi& Target() { return target ? *target : fallback_; }
    CountingWorldUi fallback_;
};

ForwardingUi& Ui() {
    static ForwardingUi ui;
    return ui;
}

std::unique_ptr<Simulation>& Instance() {
    static std::unique_ptr<Simulation> sim;
    return sim;
}

}  // namespace

Simulation& TheSimulation() {
    if (!Instance()) Instance() = std::make_unique<Simulation>(TheWorld(), Ui());
    return *Instance();
}

void RestartSimulation() {
    Instance() = std::make_unique<Simulation>(TheWorld(), Ui());
}

void SetSimulationUi(WorldUi* ui) {
    Ui().target = ui;
}

}  // namespace velmora
