/*
 * Lets the player pick up to a maximum number of a corps' generals for a battle.
 * ChooseBattleGenerals runs a modal dialog over the focused screen. The dialog lists the corps'
 * generals in a picture grid and shows the card of the general under the pointer. listed_ holds
 * the general ids in the same order as the list items, and Confirm depends on that to turn the
 * marks into ids through FirstMarked. Cancel, Escape or a failed start leave the caller's vector
 * untouched.
 */
#include "dialogs/battle_generals.h"

#include <algorithm>
#include <cstring>

#include "data/language_texts.h"
#include "dialogs/dialog_frame.h"
#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "gui/item_list.h"
#include "gui/message_box.h"
#include "gui/shared_parts.h"
#include "panels/world_panels.h"
#include "platform/platform.h"
#include "shell/main_window.h"
#include "text/font_library.h"
#include "world/world.h"

namespace velmora::dialogs {

// The walk covers only as many entries as both vectors share and stops once maximum ids are taken.
// For listed {7, 9, 12}, marked {true, false, true} and maximum 1, the result is {7}. A maximum of
// 0 or less gives an empty result.
std::vector<int> FirstMarked(const std::vector<int>& listed, const std::vector<bool>& marked,
                             int maximum) {
    std::vector<int> out;
    for (size_t i = 0; i < listed.size() && i < marked.size(); ++i) {
        // Checking before pushing means the result never holds more than maximum ids, and later
        // marks are dropped in list order.
        if (static_cast<int>(out.size()) >= maximum) break;
        if (marked[i]) out.push_back(listed[i]);
    }
    return out;
}

namespace {

constexpr int kListId = 830;

class BattleGeneralDialog : public Dialog {
  public:
    BattleGeneralDialog(const World& world, int corpsId, int maximum, std::string mustSelect)
        : world_(world), corpsId_(corpsId), maximum_(maximum), mustSelect_(std::move(mustSelect)) {}
    const char* Name() const override { return "BattleGeneralDialog"; }

    void Open(MainWindow* window) override {
        Dialog::Open(window);
        // The dialog's rectangle is (110,40)-(530,440) of the screen.
        SetRect(110, 40, 420, 400);
        // OnEvent treats button 1 as OK and button 2 as cancel.
        CreateOkCancel(this, Width(), Height(), true);
        list_ = &Add<gui::ItemList>();
        list_->Create(this, 40, 180, 5, 2, 64, 64, true, 0);
        list_->id = kListId;
        list_->SetCellBackground(gui::kMessageLibraryName, "IDG_TABLE64BKGS");
        graphics::ImageLibrary* header = graphics::FindLibrary(World::kHeaderLibrary);
        const World& w = world_;
        // listed_ is rebuilt on each Open, and ids are pushed only for items actually added, so
        // index i of listed_ matches list item i.
        listed_.clear();
        if (const Corps* c = w.FindCorps(corpsId_)) {
            // The loop stops at the slot count even if generalCount claims more.
            for (int i = 0; i < std::min(c->generalCount, kCorpsGeneralSlots); ++i) {
                const General* g = w.FindGeneral(c->generals[i]);
                if (!g) continue;
                const int index = list_->AddItem(
                    header && g->portraitImage >= 0 ? header : nullptr, g->portraitImage, g->id,
                    gui::Item::kPictureHalf | gui::Item::kHasCaption,
                    DisplayName(std::string(g->name, strnlen(g->name, sizeof g->name))).c_str());
                // Too tired to fight: shown, not chosen.
                if (g->stamina < 2) list_->SetItemEnabled(index, false);
                listed_.push_back(g->id);
            }
        }
    }

    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override {
        gui::DrawDialogBackground(canvas, 0, 0, Width() - 1, Height() - 1, 0);
        DrawDialogTitle(canvas, Width(), "IDG_TITEL_选择战斗将领");
        // The sheet of the general under the pointer, else of the first one.
        int shown = listed_.empty() ? 0 : listed_.front();
        if (list_) {
            const int at = list_->ItemAt(mouseX, mouseY);
            // The item's data is the general's id passed to AddItem, so it can be looked up
            // directly.
            if (const gui::Item* item = at >= 0 ? list_->GetItem(at) : nullptr) shown = item->data;
        }
        if (const General* g = world_.FindGeneral(shown)) {
            // His card with its labels between the title and the table: the first six rows.
            const int x = (Width() - panels::kCardColumns * panels::kCardFieldWidth) / 2;
            canvas.PushClip();
            // The clip ends six card rows below the top at 54, so anything lower is not drawn over
            // the table.
            canvas.SetClip(0, 0, Width(), 54 + 6 * panels::kCardRowStep);
            panels::DrawGeneralCard(canvas, text::GetDefaultFonts().tooltip, x, 54, world_, *g);
            canvas.PopClip();
        }
    }

    void Confirm() {
        std::vector<bool> marked;
        for (int i = 0; list_ && i < list_->Count(); ++i) {
            const gui::Item* item = list_->GetItem(i);
            // Both selected and enabled are required, so tired generals never reach the result.
            marked.push_back(item && item->selected && item->enabled);
        }
        chosen = FirstMarked(listed_, marked, maximum_);
        // With nothing chosen, the message is shown and the dialog stays open for another try.
        if (chosen.empty()) {
            gui::MessageBoxF(1, "%s", mustSelect_.c_str());
            return;
        }
        EndModal(1);
    }

    void OnEvent(EventType type, int value, intptr_t) override {
        if (type == kEventButton && value == 1) Confirm();
        if (type == kEventButton && value == 2) EndModal(0);
    }
    void OnKeyPress(int key, int, uint32_t) override {
        if (key == platform::kKeyEscape) EndModal(0);
        if (key == platform::kKeyReturn) Confirm();
    }

    std::vector<int> chosen;

  private:
    const World& world_;
    int corpsId_;
    int maximum_;
    std::string mustSelect_;
    gui::ItemList* list_ = nullptr;
    std::vector<int> listed_;
};

}  // namespace

bool ChooseBattleGenerals(const World& world, int corpsId, int maximum,
                          const std::string& mustSelect, std::vector<int>* chosen) {
    MainWindow* window = MainWindow::Get();
    Screen* parent = window ? window->FocusScreen() : nullptr;
    if (!parent) return false;
    BattleGeneralDialog dialog(world, corpsId, maximum, mustSelect);
    // A result of 0 or less covers cancel and Escape. In that case *chosen is not written.
    if (dialog.DoModal(parent, false) <= 0) return false;
    *chosen = dialog.chosen;
    return true;
}

}  // namespace velmora::dialogs
