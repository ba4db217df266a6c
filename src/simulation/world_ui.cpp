/*
 * Reports a failed World file operation to the player in the platform's error box, when a platform
 * is installed, and hands ok back so callers can test it inline.
 */
#include "simulation/world_ui.h"

#include "platform/platform.h"

namespace velmora {

bool TellFileFailure(bool ok, const World& world) {
    if (!ok && platform::Installed())
        platform::Get().MessageBox(world.FailureText(), "Velmora", platform::BoxButtons::kOk,
                                   platform::BoxIcon::kError);
    return ok;
}

}  // namespace velmora
