// The choice of the generals who take the field in a battle: every general of the corps with
// his portrait, those without the stamina to fight disabled, the sheet of the general under the
// pointer; the first ones marked, up to a maximum, in the corps' order.
#pragma once

#include <string>
#include <vector>

namespace velmora {
class World;
}

namespace velmora::dialogs {

// Opens the choice modally over the focus screen. True, with the chosen ids, when confirmed;
// false when cancelled. Confirming with nobody marked shows mustSelect (GBK) and keeps the
// choice open.
bool ChooseBattleGenerals(const World& world, int corpsId, int maximum,
                          const std::string& mustSelect, std::vector<int>* chosen);

// The ids the choice returns: the generals marked, in list order, at most `maximum`.
std::vector<int> FirstMarked(const std::vector<int>& listed, const std::vector<bool>& marked,
                             int maximum);

}  // namespace velmora::dialogs
