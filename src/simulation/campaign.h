// The campaign runner: plays a scenario with every ruler under computer control, without a
// display, and writes a yearly summary (and, when asked, the same as CSV).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace velmora {

class World;

struct CampaignOptions {
    int scenario = 0;
    int years = 30;
    uint32_t seed = 1;
    std::string reportPath;  // CSV; empty for none
    bool ambitious = false;  // the planning computer rulers
    std::string dataDir;     // one more folder for the data lookup
};

// Sets up the data paths, loads the scenario into the World and attaches the strategic map. False
// with a reason when something is missing.
bool PrepareCampaignWorld(World& world, int scenario, const std::string& dataDir,
                          std::string* error);

// Runs the campaign, printing to out; returns the process exit code.
int RunCampaign(const CampaignOptions& options, std::FILE* out);

}  // namespace velmora
