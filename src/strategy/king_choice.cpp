/*
 * ChooseKing answers 0, the header's value for no King chosen, whatever closeBoxOnly is.
 */
#include "strategy/king_choice.h"

namespace velmora::strategy {

int ChooseKing(bool) {
    return 0;
}

}  // namespace velmora::strategy
