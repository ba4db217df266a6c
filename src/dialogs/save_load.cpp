/*
 * Builds the rows of the save and load screen from the save listing and runs that screen as a
 * modal dialog. ListSaveSlots turns each slot's file state into a SlotRow. SaveLoadScreen::Open
 * keeps that listing in listing_ and gives a RowList widget a pointer back to the screen, so
 * drawing, hit testing and scrolling all read the one listing and its selected index. A click or
 * double click on a row, the OK button and Enter all reach Select or Confirm. Confirm ends the
 * modal with slot + 1 when loading, and writes the World itself when saving.
 */
#include "dialogs/save_load.h"

#include <algorithm>
#include <cstring>

#include "data/english_format.h"
#include "data/language.h"
#include "data/language_texts.h"
#include "dialogs/ask.h"
#include "dialogs/choice_dialogs.h"
#include "dialogs/dialog_frame.h"

#include "graphics/canvas.h"
#include "graphics/colour_table.h"
#include "graphics/image_library.h"
#include "gui/controls.h"
#include "gui/interface_sound.h"
#include "gui/shared_parts.h"
#include "platform/gbk.h"
#include "platform/platform.h"
#include "shell/main_window.h"
#include "simulation/world_ui.h"
#include "text/font_library.h"
#include "text/rich_text.h"
#include "world/world.h"
#include "world/world_file.h"

namespace velmora::dialogs {

namespace {

// The list is kVisibleRows rows of kRowHeight pixels, 160 pixels tall, and RowAt turns a y offset
// into a row by dividing by kRowHeight.
constexpr int kListX = 30, kListY = 100, kRowWidth = 355, kRowHeight = 20, kVisibleRows = 8;
// These are only the starting size handed to BackgroundSize, which may replace it; DrawBackground
// still centres the header on kDefaultWidth.
constexpr int kDefaultWidth = 435, kDefaultHeight = 420;

// The automatic save's row begins with this; in English with a space after the colon.
std::string AutoSaveLabel() {
    return English() ? std::string(ScreenText("SAVE_AUTO", "自动∶")) + " "
                     : std::string(Gbk("自动∶"));
}

// Joins two interface texts and a question mark with no space between them, for example the OK
// text, then the save verb, then "?".
std::string Question(const char* verbKey) {
    return InterfaceText("IDS_STR_OK") + InterfaceText(verbKey) + "?";
}

}  // namespace

// Slot 0 always gets the automatic save's label. Other slots get the slot word, a space, the
// number and ": " in English, or the GBK form with the full-width colon and no spaces. Any state
// other than kNewer and kUnreadable falls to the damaged text.
std::string UnloadableRowText(int slot, SlotState state) {
    std::string text;
    if (slot == 0) {
        text = AutoSaveLabel();
    } else if (English()) {
        text = std::string(ScreenText("SAVE_SLOT", "进度")) + " " + std::to_string(slot) + ": ";
    } else {
        text = Gbk("进度") + std::to_string(slot) + std::string(Gbk("∶"));
    }
    switch (state) {
        case SlotState::kNewer:
            return text + ScreenText("SAVE_NEWER", "新版游戏的存档，无法调入");
        case SlotState::kUnreadable:
            return text + ScreenText("SAVE_UNREADABLE", "存档文件无法读取");
        default:
            return text + ScreenText("SAVE_DAMAGED", "存档已损坏，无法调入");
    }
}

SlotListing ListSaveSlots(bool saveMode) {
    SlotListing out;
    SlotRow autoSave;
    bool haveAuto = false;
    // Save mode starts the listing at slot 1 and load mode at slot 0; the rows keep the order
    // ListSaves returns them in.
    for (const SaveSlot& save : ListSaves(saveMode ? 1 : 0, kSaveSlots)) {
        const int slot = save.slot;
        const SlotState state = save.state;
        // The title a save keeps is Chinese; English says the same from the save's own fields.
        const std::string description = English() ? ScenarioChoiceName(save.scenario) + ": " +
                                                        FormatDate(save.year, save.month, save.day)
                                                  : save.title;
        // firstFree records the first missing slot in either mode, before the missing slots are
        // skipped.
        if (state == SlotState::kMissing && out.firstFree < 0) out.firstFree = slot;
        // In save mode only valid saves become rows, so damaged or newer saves are neither shown
        // nor overwritten; in load mode every slot that has a file gets a row.
        if (state == SlotState::kMissing || (saveMode && state != SlotState::kValid)) continue;
        SlotRow row{state == SlotState::kValid ? description : UnloadableRowText(slot, state), slot,
                    state};
        if (slot == 0) {
            haveAuto = true;
            // A valid automatic save gets the label in front of its description; an unloadable one
            // already has the label from UnloadableRowText.
            if (state == SlotState::kValid) row.text = AutoSaveLabel() + description;
            autoSave = row;
        } else {
            out.rows.push_back(row);
        }
    }
    if (saveMode) {
        // With every slot taken there is no empty row; the first save is offered for overwriting.
        if (out.firstFree > 0) {
            out.rows.push_back({ScreenText("SAVE_EMPTY_SLOT", "空余"), out.firstFree});
            out.selected = static_cast<int>(out.rows.size()) - 1;
        } else if (!out.rows.empty()) {
            // With no free slot, the first valid save is selected for overwriting; with no rows at
            // all, selected stays -1.
            out.selected = 0;
        }
        return out;
    }
    // The automatic save (the last month's, or the campaign kept when the window was closed)
    // heads the list, chosen when it loads; otherwise the first save that loads is chosen (the
    // first row when none does), so the selection is always a row.
    if (haveAuto) out.rows.insert(out.rows.begin(), autoSave);
    // For example, a damaged automatic save followed by a valid slot 1 selects index 1.
    for (size_t i = 0; i < out.rows.size() && out.selected < 0; ++i)
        if (out.rows[i].state == SlotState::kValid) out.selected = static_cast<int>(i);
    if (out.selected < 0 && !out.rows.empty()) out.selected = 0;
    return out;
}

// ---------------------------------------------------------------- the list of rows

class SaveLoadScreen::RowList : public Widget {
  public:
    // The list reads the screen's listing directly rather than a copy, so every change made by
    // Select shows on the next draw.
    explicit RowList(SaveLoadScreen* screen) : screen_(screen) {}

    // first is the index of the topmost visible row; UpdateButtons keeps the disabled flags of up
    // and down in step with it.
    int first = 0;
    Widget* up = nullptr;
    Widget* down = nullptr;

    // Gives -1 outside the widget or below the last row. For example, with first at 3, a point 45
    // pixels below top gives row 3 + 45 / 20 = 5.
    int RowAt(int x, int y) const {
        if (!HitTest(x, y)) return -1;
        const int row = first + (y - top) / kRowHeight;
        return row < static_cast<int>(screen_->Listing().rows.size()) ? row : -1;
    }
    void Scroll(int delta) {
        const int count = static_cast<int>(screen_->Listing().rows.size());
        // The clamp keeps the last page full: 12 rows allow first from 0 to 4, and fewer than 8
        // rows pin it at 0.
        first = std::clamp(first + delta, 0, std::max(0, count - kVisibleRows));
        UpdateButtons();
    }
    // Scrolls as little as needed to show the row. For example, first 0 and row 10 give first 3;
    // Scroll(0) then clamps first and refreshes the buttons.
    void ShowRow(int row) {
        if (row < first) first = row;
        if (row >= first + kVisibleRows) first = row - kVisibleRows + 1;
        Scroll(0);
    }
    void UpdateButtons() {
        const int count = static_cast<int>(screen_->Listing().rows.size());
        if (up) up->disabled = first <= 0;
        if (down) down->disabled = first + kVisibleRows >= count;
    }

    void Draw(graphics::Canvas& canvas, int mouseX, int mouseY) override {
        const auto& rows = screen_->Listing().rows;
        const int font = text::GetDefaultFonts().large;
        const int hovered = RowAt(mouseX, mouseY);
        for (int i = 0; i < kVisibleRows; ++i) {
            const int row = first + i;
            if (row >= static_cast<int>(rows.size())) break;
            const int t = top + i * kRowHeight;
            const bool selected = row == screen_->Selected();
            const auto& colours = graphics::InterfaceColours();
            canvas.FillRect(left, t, right - 1, t + kRowHeight - 2,
                            selected ? canvas.MakeColour(150, 28, 30) : colours.base);
            canvas.DrawRaisedFrame(left, t, right - 1, t + kRowHeight - 2, 1);
            int tw = 0, th = 0;
            text::MeasureText(font, &tw, &th, rows[row].text.c_str());
            // The text is centred in the row, so a 155-pixel text starts 100 pixels in from left.
            const int x = left + (kRowWidth - tw) / 2, y = t + (kRowHeight - 1 - th) / 2;
            // A save that cannot be loaded is written in a muted red.
            const bool loadable = rows[row].state == SlotState::kValid;
            const graphics::Pixel ink = selected ? canvas.MakeColour(255, 240, 200)
                                                 : (loadable ? canvas.MakeColour(30, 20, 10)
                                                             : canvas.MakeColour(130, 40, 30));
            // The hovered row has a shadow one pixel away, the pressed one two.
            const int shadow = row == hovered ? (pressed_ ? 2 : 1) : 0;
            if (shadow)
                text::DrawText(canvas, font, x + shadow, y + shadow, rows[row].text.c_str(),
                               canvas.MakeColour(0, 0, 0));
            text::DrawText(canvas, font, x, y, rows[row].text.c_str(), ink);
        }
    }
    // A release selects a row only if this widget received a press first; the release always
    // clears the flag.
    void OnLButtonDown(uint32_t, int, int) override { pressed_ = true; }
    void OnLButtonUp(uint32_t, int x, int y) override {
        const bool was = pressed_;
        pressed_ = false;
        const int row = RowAt(x, y);
        if (!was || row < 0) return;
        screen_->Select(row);
        gui::PlayClick();
    }
    // A double click selects the row and confirms at once, taking the same path as OK.
    void OnLButtonDblClk(uint32_t, int x, int y) override {
        const int row = RowAt(x, y);
        if (row < 0) return;
        screen_->Select(row);
        screen_->Confirm();
    }

  private:
    SaveLoadScreen* screen_;
    bool pressed_ = false;
};

// ---------------------------------------------------------------- the screen

void SaveLoadScreen::Open(MainWindow* window) {
    Dialog::Open(window);
    int w = kDefaultWidth, h = kDefaultHeight;
    // picture_ records whether the background picture was found, and is passed to
    // DrawBackgroundPicture on every draw.
    picture_ = BackgroundSize("IDG_SAVE", &w, &h);
    Centre(this, window, w, h);
    CreateOkCancel(this, w, h, true);
    // The listing is built before the list widget exists, so the first ShowRow and the first draw
    // already see it; each Open reads the save files again.
    listing_ = ListSaveSlots(saveMode_);
    list_ = &Add<RowList>(this);
    list_->Create(this, kListX, kListY, kRowWidth, kVisibleRows * kRowHeight, kEventButton, 0);
    // The scroll buttons send their own values (7 up, 8 down) to this screen.
    list_->up = gui::CreateStandardButton(this, list_->right + 10, list_->top + 10, 7);
    list_->down = gui::CreateStandardButton(this, list_->right + 10, list_->bottom - 36, 8);
    // Scrolls the preselected row into view; the UpdateButtons call after it also covers a listing
    // with no selection.
    if (listing_.selected >= 0) list_->ShowRow(listing_.selected);
    list_->UpdateButtons();
}

int SaveLoadScreen::Selected() const {
    return listing_.selected;
}

void SaveLoadScreen::Select(int row) {
    // Rows out of range are ignored, so selected stays a valid index or -1.
    if (row < 0 || row >= static_cast<int>(listing_.rows.size())) return;
    listing_.selected = row;
    if (list_) list_->ShowRow(row);
}

void SaveLoadScreen::DrawBackground(graphics::Canvas& canvas, int, int) {
    DrawBackgroundPicture(canvas, picture_, "IDG_SAVE", Width(), Height());
    DrawDialogTitle(canvas, Width(), saveMode_ ? "IDG_TITEL_存储进度" : "IDG_TITEL_调入进度");
    std::string header;
    if (saveMode_) {
        // The date and the player's ruler; in English with a space between them.
        if (world_) header = English() ? ShownDateText(*world_) + "  " : world_->DateTextNow();
        // The name is measured with strnlen against the field's size, so the copy never reads past
        // the array even when the name has no terminator.
        if (const King* k = world_ ? world_->PlayerKing() : nullptr)
            header += DisplayName(std::string(k->name, strnlen(k->name, sizeof(k->name))));
    } else if (listing_.selected >= 0 &&
               listing_.selected < static_cast<int>(listing_.rows.size())) {
        // In load mode the header repeats the selected row's text, so it changes with every
        // selection.
        header = listing_.rows[static_cast<size_t>(listing_.selected)].text;
    }
    const int font = text::GetDefaultFonts().large;
    int tw = 0, th = 0;
    text::MeasureText(font, &tw, &th, header.c_str());
    text::DrawText(canvas, font, (kDefaultWidth - tw) / 2, 75, header.c_str(),
                   canvas.MakeColour(255, 255, 255));
}

void SaveLoadScreen::Confirm() {
    const bool haveRow =
        listing_.selected >= 0 && listing_.selected < static_cast<int>(listing_.rows.size());
    // Load mode with nothing listed closes with 0, as a cancel would, instead of staying open.
    if (!saveMode_ && listing_.rows.empty()) {
        EndModal(0);
        return;
    }
    // Save mode with no row selected (no free slot and no valid save) leaves the screen open.
    if (!haveRow) return;
    const SlotRow& row = listing_.rows[static_cast<size_t>(listing_.selected)];
    // A save that cannot be loaded says so again and the screen stays open.
    if (!saveMode_ && row.state != SlotState::kValid) {
        Ask(1, row.text);
        return;
    }
    // Any answer other than 1 to the two-button question leaves the screen open.
    if (Ask(2, Question(saveMode_ ? "IDS_STR_SAVE" : "IDS_STR_LOAD")) != 1) return;
    const int slot = row.slot;
    if (!saveMode_) {
        // Adding 1 keeps slot 0, the automatic save, apart from 0, which means cancelled.
        EndModal(slot + 1);
        return;
    }
    // The screen stays open without a World, or when TellFileFailure returns false for the save's
    // result; otherwise the player is told the save finished and the screen closes with 0.
    if (!world_ || !TellFileFailure(world_->SaveGame(slot), *world_)) return;
    Ask(1, InterfaceText("IDS_STR_SAVE") + InterfaceText("IDS_STR_FINISH") + "!");
    EndModal(0);
}

void SaveLoadScreen::OnEvent(EventType type, int value, intptr_t) {
    if (type != kEventButton) return;
    switch (value) {
        // Value 1 is OK, 2 is cancel, and 7 and 8 scroll the list by one row.
        case 1:
            Confirm();
            break;
        case 2:
            EndModal(0);
            break;
        case 7:
            if (list_) list_->Scroll(-1);
            break;
        case 8:
            if (list_) list_->Scroll(1);
            break;
        default:
            break;
    }
}

void SaveLoadScreen::OnKeyPress(int key, int, uint32_t) {
    // The two keys are tested one after the other, not as alternatives.
    if (key == platform::kKeyEscape) EndModal(0);
    if (key == platform::kKeyReturn) Confirm();
}

int OpenSaveLoad(bool saveMode, World* world) {
    MainWindow* window = MainWindow::Get();
    // Without a focus screen this returns 0, the same result as a cancel.
    if (!window || !window->FocusScreen()) return 0;
    SaveLoadScreen screen(saveMode, world);
    return screen.DoModal(window->FocusScreen(), false);
}

}  // namespace velmora::dialogs
