#include "dialogs/options_panel.h"

namespace velmora::dialogs {

int OpenOptions() {
    return kOptionsClosed;
}

}  // namespace velmora::dialogs
