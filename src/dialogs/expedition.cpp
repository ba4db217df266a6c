#include "dialogs/expedition.h"

namespace velmora::dialogs {

// Stands in until the dialog is built: nobody marches out.
int OpenExpedition(int, bool) {
    return 0;
}

}  // namespace velmora::dialogs
