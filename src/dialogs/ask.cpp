#include "dialogs/ask.h"

#include <utility>

#include "data/english_format.h"
#include "data/language.h"
#include "gui/message_box.h"

namespace velmora::dialogs {
namespace {

AskFunction& Replacement() {
    static AskFunction function;
    return function;
}

}  // namespace

int Ask(int buttons, const std::string& textGbk) {
    // English texts joined from pieces lose their doubled and stray spaces.
    const std::string shown = English() ? TidySpaces(textGbk) : textGbk;
    if (Replacement()) return Replacement()(buttons, shown);
    return gui::MessageBoxF(buttons, "%s", shown.c_str()) == 1 ? 1 : 0;
}

void SetAskFunction(AskFunction function) {
    Replacement() = std::move(function);
}

}  // namespace velmora::dialogs
