/*
 * Hands out the one process-wide DataTree, built on first use.
 */
#include "data/data_tree.h"

namespace velmora {

DataTree& TheDataTree() {
    static DataTree tree;
    return tree;
}

}  // namespace velmora
