/*
 * Builds two modal list dialogs that each end with one integer: StartEraDialog offers the
 * scenarios with their era pictures and returns the chosen item's data, and TownChoiceDialog lists
 * the towns of the ids it is given and returns a town id. Each Open takes its size from a
 * background picture when there is one, centres itself, adds OK (and Cancel unless forced) and
 * fills an ItemList whose item data is the result. ChooseStartEra and ChooseTown need a focus
 * screen and run the dialog through DoModal, whose value is what EndModal got; 0 means cancelled
 * or nothing opened.
 */
#include "dialogs/choice_dialogs.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "data/language.h"
#include "data/language_texts.h"
#include "dialogs/dialog_frame.h"
#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "gui/controls.h"
#include "gui/item_list.h"
#include "gui/message_box.h"
#include "gui/shared_parts.h"
#include "platform/gbk.h"
#include "platform/platform.h"
#include "shell/main_window.h"
#include "world/world.h"

namespace velmora::dialogs {

std::string ScenarioChoiceName(int scenario) {
    // Outside English the scenario's own name is used; only English goes through the language text
    // keys.
    if (!English()) return ScenarioName(scenario);
    static const char* const kKeys[kScenarioChoices] = {
        "SCENARIO_DONG_ZHUO", "SCENARIO_CAO_CAO", "SCENARIO_RED_CLIFFS", "SCENARIO_THREE_KINGDOMS"};
    // The clamp keeps an out-of-range scenario inside the key table: -1 reads the first key, 7 the
    // last.
    return LanguageText(kKeys[std::clamp(scenario, 0, kScenarioChoices - 1)]);
}

// ---------------------------------------------------------------- start era

void StartEraDialog::Open(MainWindow* window) {
    Dialog::Open(window);
    int w = 345, h = 400;
    // BackgroundSize changes w and h only when the picture exists; otherwise the 345 x 400 default
    // stays and picture_ is false, so DrawBackground draws the plain frame.
    picture_ = BackgroundSize("IDG_DATEBK", &w, &h);
    Centre(this, window, w, h);
    CreateOkCancel(this, w, h, true);
    list_ = &Add<gui::ItemList>();
    // Row by row, so the eras read in their order.
    list_->Create(this, 45, 80, 2, 2, 120, 90, false, 1);
    list_->SetSpacing(10, 10, 26);
    list_->SetCellBackground(gui::kMessageLibraryName, "IDG_TABLEDATEBK");
    graphics::ImageLibrary* craf = graphics::FindLibrary(World::kCrafLibrary);
    // The era pictures are taken as consecutive images from IDG_DATE1; without the library or that
    // first picture no item gets a picture.
    const int firstImage = craf ? craf->IndexOf("IDG_DATE1") : -1;
    // Item data is i + 1, so Selected gives 1..4 and 0 stays free for a cancel.
    for (int i = 0; i < kScenarioChoices; ++i)
        list_->AddItem(firstImage >= 0 ? craf : nullptr, firstImage >= 0 ? firstImage + i : -1,
                       i + 1, gui::Item::kPictureOpaque | gui::Item::kHasCaption,
                       ScenarioChoiceName(i).c_str());
    // With the first era selected, OK returns 1 even before any click.
    list_->Select(0);
}

void StartEraDialog::DrawBackground(graphics::Canvas& canvas, int, int) {
    DrawBackgroundPicture(canvas, picture_, "IDG_DATEBK", Width(), Height());
    DrawDialogTitle(canvas, Width(), "IDG_TITEL_起始年代");
}

int StartEraDialog::Selected() const {
    const gui::Item* item = SelectedItem(list_);
    // No selected item gives 0, the same value a cancel returns.
    return item ? item->data : 0;
}

void StartEraDialog::OnEvent(EventType type, int value, intptr_t) {
    // A double click confirms the current selection the same way OK does.
    if (type == kEventDoubleClick || (type == kEventButton && value == 1)) {
        EndModal(Selected());
    } else if (type == kEventButton && value == 2) {
        EndModal(0);
    }
}

void StartEraDialog::OnKeyPress(int key, int, uint32_t) {
    if (key == platform::kKeyEscape) EndModal(0);
    if (key == platform::kKeyReturn) EndModal(Selected());
}

int ChooseStartEra() {
    MainWindow* window = MainWindow::Get();
    // Without a window or focus screen nothing opens and 0 comes back, as for a cancel.
    if (!window || !window->FocusScreen()) return 0;
    StartEraDialog dialog;
    return dialog.DoModal(window->FocusScreen(), false);
}

// ---------------------------------------------------------------- town choice

TownChoiceDialog::TownChoiceDialog(const World& world, std::vector<int> townIds, bool forced)
    : world_(world), townIds_(std::move(townIds)), forced_(forced) {}

void TownChoiceDialog::Open(MainWindow* window) {
    Dialog::Open(window);
    int w = 440, h = 270;
    picture_ = BackgroundSize("IDG_TOWNBK", &w, &h);
    Centre(this, window, w, h);
    // A forced choice gets no Cancel button, only OK.
    CreateOkCancel(this, w, h, !forced_);
    list_ = &Add<gui::ItemList>();
    list_->Create(this, 40, 80, 5, 1, 64, 48, false, 0);
    list_->SetCellBackground(gui::kMessageLibraryName, "IDG_TABLETOWNBK");
    auto* leftArrow = gui::CreateStandardButton(this, list_->left - 26, list_->top + 24, 5);
    auto* rightArrow = gui::CreateStandardButton(this, list_->right + 10, list_->top + 24, 6);
    list_->SetScrollButtons(nullptr, nullptr, leftArrow, rightArrow);
    graphics::ImageLibrary* header = graphics::FindLibrary(World::kHeaderLibrary);
    for (int id : townIds_) {
        const Town* town = world_.FindTown(id);
        // Ids that name no town are skipped here as well, for callers that construct the dialog
        // directly.
        if (!town) continue;
        list_->AddItem(
            header && town->townImage >= 0 ? header : nullptr, town->townImage, id,
            gui::Item::kPictureOpaque | gui::Item::kHasCaption,
            DisplayName(std::string(town->name, strnlen(town->name, sizeof(town->name)))).c_str());
    }
    // chosen_ starts at the first listed town, so OK without a click picks it; with an empty list
    // it stays 0 and Confirm refuses.
    chosen_ = 0;
    if (list_->Count() > 0) {
        list_->Select(0);
        chosen_ = list_->GetItem(0)->data;
    }
}

void TownChoiceDialog::DrawBackground(graphics::Canvas& canvas, int, int) {
    DrawBackgroundPicture(canvas, picture_, "IDG_TOWNBK", Width(), Height());
    DrawDialogTitle(canvas, Width(), "IDG_TITEL_选择逃跑城市");
}

void TownChoiceDialog::Confirm() {
    // A choice of 0 shows a message and keeps the dialog open, which is the only outcome when
    // nothing is listed.
    if (chosen_ > 0) {
        EndModal(chosen_);
    } else {
        gui::MessageBoxF(1, "%s", ScreenText("CHOOSE_NO_TOWN", "没选择城?"));
    }
}

void TownChoiceDialog::OnEvent(EventType type, int value, intptr_t data) {
    if (type == kEventListClick || type == kEventDoubleClick) {
        // When the event names no item, the previous choice stays.
        if (const gui::Item* item = list_ ? list_->EventItem(data) : nullptr) chosen_ = item->data;
        // A double click both picks the town and confirms it.
        if (type == kEventDoubleClick) Confirm();
    } else if (type == kEventButton && value == 1) {
        Confirm();
    } else if (type == kEventButton && value == 2 && !forced_) {
        EndModal(0);
    }
}

void TownChoiceDialog::OnKeyPress(int key, int, uint32_t) {
    if (key == platform::kKeyEscape && !forced_) EndModal(0);
}

int ChooseTown(const World& world, const int* townIds, int count, bool forced) {
    // A null or empty array returns 0 before any lookup.
    if (!townIds || count <= 0) return 0;
    // Ids that name no town are left out; with none left the dialog would have nothing to choose
    // and, when forced, no way out, so it is not opened.
    std::vector<int> towns;
    for (int i = 0; i < count; ++i)
        if (world.FindTown(townIds[i])) towns.push_back(townIds[i]);
    if (towns.empty()) return 0;
    MainWindow* window = MainWindow::Get();
    if (!window || !window->FocusScreen()) return 0;
    TownChoiceDialog dialog(world, std::move(towns), forced);
    return dialog.DoModal(window->FocusScreen(), false);
}

}  // namespace velmora::dialogs
