/*
 * Returns the single process-wide Overlays, created on first use.
 */
#include "gui/overlays.h"

namespace velmora::gui {

Overlays& TheOverlays() {
    static Overlays overlays;
    return overlays;
}

}  // namespace velmora::gui
