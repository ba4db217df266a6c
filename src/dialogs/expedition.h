// The expedition dialog: the player marks generals and prisoners of a town and the money and food
// they carry, and a corps marches out of the town. Forced when a corps must be formed to defend
// the town against an enemy at its gates.
#pragma once

namespace velmora::dialogs {

// Modal. The id of the new corps, or 0 (cancelled, or no such town).
int OpenExpedition(int townId, bool forced);

}  // namespace velmora::dialogs
