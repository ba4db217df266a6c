// Two list dialogs that return one choice: the start era of a new campaign (one of the four
// scenarios) and a town out of a list the caller gives (where a beaten corps flees, or a town
// picked on the strategic map and the town screen).
#pragma once

#include <string>
#include <vector>

#include "shell/screen.h"

namespace velmora::gui {
class ItemList;
}

namespace velmora {
class World;
}

namespace velmora::dialogs {

inline constexpr int kScenarioChoices = 4;
// The name of a start era as the dialog shows it (GBK): the scenario's name, in English its
// English name.
std::string ScenarioChoiceName(int scenario);

// Picks one of the four scenarios: OK or a double click closes with its number 1..4, Cancel or
// Escape with 0. The first is selected when it opens.
class StartEraDialog : public Dialog {
  public:
    const char* Name() const override { return "StartEraDialog"; }
    void Open(MainWindow* window) override;
    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnEvent(EventType type, int value, intptr_t data) override;
    void OnKeyPress(int key, int repeat, uint32_t flags) override;

    int Selected() const;
    gui::ItemList* List() const { return list_; }

  private:
    gui::ItemList* list_ = nullptr;
    bool picture_ = false;  // the background picture exists
};

// Picks a town from the ids given (ids that name no town are left out). Forced: there is no
// Cancel and Escape does nothing, so the dialog ends only with a town.
class TownChoiceDialog : public Dialog {
  public:
    TownChoiceDialog(const World& world, std::vector<int> townIds, bool forced);
    const char* Name() const override { return "TownChoiceDialog"; }
    void Open(MainWindow* window) override;
    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnEvent(EventType type, int value, intptr_t data) override;
    void OnKeyPress(int key, int repeat, uint32_t flags) override;

    int Chosen() const { return chosen_; }
    gui::ItemList* List() const { return list_; }

  private:
    void Confirm();
    const World& world_;
    std::vector<int> townIds_;
    bool forced_ = false;
    int chosen_ = 0;
    gui::ItemList* list_ = nullptr;
    bool picture_ = false;
};

// Modal over the main window's focus screen. 1..4, or 0 when cancelled.
int ChooseStartEra();
// Modal; the chosen town id, or 0 when cancelled. A list without any existing town returns 0
// without opening.
int ChooseTown(const World& world, const int* townIds, int count, bool forced);

}  // namespace velmora::dialogs
