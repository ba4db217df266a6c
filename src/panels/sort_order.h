// The order of the general lists: the key the player sorted by last and its direction, kept for
// the campaign from one list to the next.
#pragma once

namespace velmora {

struct SortOrder {
    int key = 0;
    int direction = -1;  // -1: the greater value first
};

}  // namespace velmora
