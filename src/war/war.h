// The entry to a war between two corps: the strategic map (or the main menu's test war) hands
// over the two sides; a war council made for this war plays it and tells the caller the outcome
// before the caller's screen becomes current again. The side bonuses (the defended town's
// defence for the side that holds the town, 0 for the other) stay set for the battle.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora {
class Campaign;
class Screen;
class World;
}  // namespace velmora

namespace velmora::battle {

// The war maps of the open field, one chosen at random when a war names none.
inline constexpr const char* kOpenFieldMaps[] = {"map5.map", "map6.map", "map8.map", "map11.map"};

// Starts the war of the player's corps against the enemy corps on the given war map (empty: one
// of the open field's at random): the war playlist, a new council (owned by the main window)
// shown with the caller to return to; `finished` hears whether the player won (not when the war
// is abandoned). A negative player corps starts the test war (see StartTestWar).
void EnterWar(Screen* parent, std::shared_ptr<Campaign> campaign, int playerCorps, int enemyCorps,
              const std::string& warMap, std::function<void(bool won)> finished, bool playerAttacks,
              int playerBonus, int enemyBonus);

// The test war of the main menu, in a campaign of its own: scenario 1, the corps of towns 1 and 7
// evacuated, the player leading town 1's. False, with the reason (GBK), when no war can be made
// of them.
bool StartTestWar(Screen* parent, std::string* why);

// What a war needs of the dialogs and the menus of the game around it, installed by the
// program: the choice of the generals for a battle, the game menu (true when the player chose to
// leave the game; the menu has then gone to the main menu itself), and the end of a war left
// from the game menu.
struct WarDialogs {
    std::function<bool(const World& world, int corpsId, int maximum, const std::string& mustSelect,
                       std::vector<int>* chosen)>
        chooseGenerals;
    std::function<bool()> gameMenu;
    // A duel between the two generals over the council, which becomes current again after it;
    // false when it could not start (a general missing, no window): the council goes on.
    std::function<bool(Screen* council, const std::shared_ptr<Campaign>& campaign,
                       int playerGeneral, int enemyGeneral)>
        duel;
    // The player closes the window during the war: true when he confirms (the campaign is kept
    // as the automatic save first).
    std::function<bool()> confirmClose;
};
void SetWarDialogs(WarDialogs dialogs);
const WarDialogs& GetWarDialogs();
// The window is closed during the war (any of its screens): true when it may close.
bool ConfirmLeavingWar();

// The war is left with the game (the game menu's leave): the council on the current screen's way
// back ends without a result.
void AbandonWar();
// The war council the current screen belongs to (itself or on its way back), or null.
class WarCouncilScreen;
WarCouncilScreen* CurrentWarCouncil();

}  // namespace velmora::battle
