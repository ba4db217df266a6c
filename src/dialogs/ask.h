// The boxes through which the town's dialogs tell the player something or ask him yes or no. They
// are the game's message boxes; tests put an answering function in their place, because a real
// box runs a loop of its own until the player answers.
#pragma once

#include <functional>
#include <string>

namespace velmora::dialogs {

// buttons 1: an information box (OK); 2: a yes/no question. 1 for OK or yes, 0 for no.
int Ask(int buttons, const std::string& textGbk);
inline void Tell(const std::string& textGbk) {
    Ask(1, textGbk);
}

// Replaces the message boxes (null puts them back).
using AskFunction = std::function<int(int buttons, const std::string& textGbk)>;
void SetAskFunction(AskFunction function);

}  // namespace velmora::dialogs
