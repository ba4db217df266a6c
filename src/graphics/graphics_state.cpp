/*
 * Gives access to the single GraphicsState, created on the first call to Get, and resets it.
 */
#include "graphics/graphics_state.h"

namespace velmora::graphics {

GraphicsState& GraphicsState::Get() {
    static GraphicsState state;
    return state;
}

void ResetGraphicsState() {
    GraphicsState& state = GraphicsState::Get();
    state.format = kFormat555;
    state.registry.clear();
    // Tables are dropped without unregistering, because the registry was already emptied above.
    for (auto& table : state.colourTables) table.reset();
    state.interfaceColours = InterfaceColourSet{};
}

}  // namespace velmora::graphics
