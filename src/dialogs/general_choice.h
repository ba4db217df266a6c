// The dialog through which the player picks a general: a row of portraits with every value
// underneath, sortable by any of ten values (the order is kept between uses), with a button that
// cancels the chosen general's work (or another general's persuasion of him).
#pragma once

#include <vector>

#include "panels/sort_order.h"
#include "shell/screen.h"

namespace velmora {
class Campaign;
class Simulation;
class World;
struct General;
}  // namespace velmora
namespace velmora::gui {
class ItemList;
class Button;
}  // namespace velmora::gui

namespace velmora::dialogs {

// What the choice is for; it selects the title and the buttons.
enum GeneralChoiceMode {
    kChooseCurrent = 0,
    kChooseRuler = 1,  // only an OK button
    kChooseExpedition = 2,
    kChooseCorpsLeader = 3,
    kChooseGovernor = 4,
    kChoosePrisoner = 5,
    kChooseWorker = 6,
};

inline constexpr int kSortKeys = 10;
inline constexpr int kGeneralGridId = 800;
inline constexpr int kFirstLabelId = 900;
inline constexpr int kCancelWorkId = 700;

// The value a sort key compares: work, level, stamina, mp, attack, defence and brains (bonus
// included), training, morale, loyalty.
int SortValue(const General& g, int key);
// Sorts in place: direction -1 puts the greater value first (higher id first on ties), +1 the
// other way round.
void SortGenerals(std::vector<const General*>* generals, int key, int direction);

class GeneralChoice : public Dialog {
  public:
    // sim may be null: then works cannot be cancelled from here. The list is sorted by order,
    // and a click on a label changes it for the lists that follow.
    GeneralChoice(World& world, std::vector<int> ids, int mode, int preselect, Simulation* sim,
                  SortOrder& order);
    const char* Name() const override { return "GeneralChoice"; }
    void Open(MainWindow* window) override;
    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnEvent(EventType type, int value, intptr_t data) override;
    void OnKeyPress(int key, int repeat, uint32_t flags) override;

    int Chosen() const { return chosen_; }
    const std::vector<const General*>& Shown() const { return generals_; }
    gui::ItemList* Grid() const { return grid_; }
    gui::Button* CancelWorkButton() const { return cancelWork_; }
    // The persuader working on this general, or null.
    const General* PersuaderOf(int id) const;

  private:
    void SortAndShow();
    void Choose(int id);
    void ConfirmChoice();
    void CancelWork();
    void DrawValues(graphics::Canvas& canvas);

    World& world_;
    std::vector<int> ids_;
    std::vector<const General*> generals_;
    int mode_ = 0;
    int chosen_ = 0;
    Simulation* sim_ = nullptr;
    SortOrder& order_;
    bool picture_ = false;
    gui::ItemList* grid_ = nullptr;
    gui::Button* cancelWork_ = nullptr;
};

// Runs the dialog over the main window's focus screen, in the campaign's sort order; the chosen
// general's id, or 0 when cancelled or when no id names a general. Works can be cancelled from
// the list only when canCancelWork.
int ChooseGeneral(Campaign& campaign, const int* ids, int count, int mode, int preselect,
                  bool canCancelWork = true);

}  // namespace velmora::dialogs
