/*
 * Creates the Simulation over world_ and ui_, declared before sim_; RestartRules replaces it.
 */
#include "panels/campaign.h"

namespace velmora {

Campaign::Campaign() : sim_(std::make_unique<Simulation>(world_, ui_)), views_(world_) {}

Campaign::~Campaign() = default;

void Campaign::RestartRules() {
    sim_ = std::make_unique<Simulation>(world_, ui_);
}

}  // namespace velmora
