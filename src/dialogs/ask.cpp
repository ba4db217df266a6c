#include "dialogs/ask.h"

#include <utility>

#include "gui/message_box.h"

namespace velmora::dialogs {
namespace {

AskFunction& Replacement() {
    static AskFunction function;
    return function;
}

}  // namespace

int Ask(int buttons, const std::string& textGbk) {
    if (Replacement()) return Replacement()(buttons, textGbk);
    return gui::MessageBoxF(buttons, "%s", textGbk.c_str()) == 1 ? 1 : 0;
}

void SetAskFunction(AskFunction function) {
    Replacement() = std::move(function);
}

}  // namespace velmora::dialogs
