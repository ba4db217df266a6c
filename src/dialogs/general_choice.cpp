/*
 * Lets the player pick one general from a list of ids and returns the chosen id, or 0.
 * ChooseGeneral drops ids that name no general, builds a GeneralChoice over the campaign's shared
 * SortOrder and runs it modally. Open lays out a one-row portrait grid, the OK/Cancel and
 * cancel-work buttons and fifteen labels. SortAndShow then fills the grid in the current order,
 * and DrawValues writes each visible general's values under his portrait. A click on one of the
 * ten sort labels changes the shared SortOrder and re-sorts. Choose keeps chosen_ and the
 * cancel-work button in step, and ConfirmChoice ends the dialog with the chosen id.
 */
#include "dialogs/general_choice.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "data/language.h"
#include "data/language_texts.h"
#include "dialogs/dialog_frame.h"

#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "gui/controls.h"
#include "gui/item_list.h"
#include "gui/message_box.h"
#include "gui/shared_parts.h"
#include "panels/campaign.h"
#include "panels/world_views.h"
#include "platform/gbk.h"
#include "platform/platform.h"
#include "shell/main_window.h"
#include "simulation/rules_util.h"
#include "simulation/simulation.h"
#include "text/font_library.h"
#include "text/rich_text.h"
#include "world/world.h"

namespace velmora::dialogs {

namespace {

constexpr int kDefaultWidth = 600, kDefaultHeight = 460, kMinWidth = 320;
constexpr int kVisibleCells = 7, kCellSize = 64;
constexpr int kGridX = 45, kGridY = 68;
constexpr int kLabelX = 14;
// One row per sort key, in SortValue's key order and 17 pixels apart; the five soldier rows
// continue below them after a wider gap.
constexpr int kValueRowsY[kSortKeys] = {155, 172, 189, 206, 223, 240, 257, 274, 291, 308};
constexpr int kKindRowsY[5] = {328, 345, 362, 379, 396};

// The labels: the key of the shown text, and the Chinese, which also names the label's icon.
struct LabelText {
    const char* key;
    const char* chinese;
};
// Label k gets the id kFirstLabelId + k, which OnEvent turns back into sort key k, so this order
// must match SortValue's switch.
const LabelText kSortLabels[kSortKeys] = {
    {"CHOOSE_SORT_STATE", "状态"},     {"CHOOSE_SORT_LEVEL", "级别"},
    {"CHOOSE_SORT_STAMINA", "体力"},   {"CHOOSE_SORT_SPIRIT", "气值"},
    {"CHOOSE_SORT_ATTACK", "攻击"},    {"CHOOSE_SORT_DEFENCE", "防御"},
    {"CHOOSE_SORT_INTELLECT", "智力"}, {"CHOOSE_SORT_TRAINING", "训练度"},
    {"CHOOSE_SORT_MORALE", "士气"},    {"CHOOSE_SORT_LOYALTY", "忠诚度"}};
// These labels get the ids kFirstLabelId + 10 to + 14. That lies past the range OnEvent sorts on,
// so a click on them changes nothing.
const LabelText kKindLabels[5] = {{"CHOOSE_KIND_SWORDSMEN", "刀兵"},
                                  {"CHOOSE_KIND_SPEARMEN", "枪兵"},
                                  {"CHOOSE_KIND_ARCHERS", "弓箭兵"},
                                  {"CHOOSE_KIND_CATAPULTS", "投石车"},
                                  {"CHOOSE_KIND_BALLISTAE", "弩车"}};

// The default covers kChooseCurrent and any unlisted mode.
const char* TitleImage(int mode) {
    switch (mode) {
        case kChooseRuler:
            return "IDG_TITEL_选择君主";
        case kChooseExpedition:
            return "IDG_TITEL_选择出征将领";
        case kChooseCorpsLeader:
            return "IDG_TITEL_选择军团主将";
        case kChooseGovernor:
            return "IDG_TITEL_选择太守";
        case kChoosePrisoner:
            return "IDG_TITEL_招降俘虏";
        case kChooseWorker:
            return "IDG_TITEL_选择工作将领";
        default:
            return "IDG_TITEL_选择当前将领";
    }
}

// Any work but rest or wait makes a general busy: it enables the cancel-work button and paints his
// state row red.
bool Works(const General& g) {
    return g.work != kWorkRest && g.work != kWorkWait;
}

// A value with its bonus: "80+5", or "80" when there is no bonus.
std::string WithBonus(int value, int bonus) {
    // A bonus of zero or less is left out: (80, 5) gives "80+5", and (80, 0) or (80, -3) give
    // "80".
    return bonus >= 1 ? std::to_string(value) + "+" + std::to_string(bonus) : std::to_string(value);
}

// A label: its icon from the icon library followed by its text, both clickable (the first ten
// sort). The label of the current sort key is written in yellow.
class SortLabel : public gui::Button {
  public:
    static constexpr int kIconSize = 16, kGap = 3;

    // The width of a label's text in the labels' font.
    static int TextWidth(const LabelText& label) {
        int tw = 0, th = 0;
        text::MeasureText(text::GetDefaultFonts().tooltip, &tw, &th,
                          ScreenText(label.key, label.chinese));
        return tw;
    }
    // Keeps a pointer to order, so the SortOrder must outlive the label. The icon is looked up as
    // "IDG_" plus the GBK form of the Chinese text, and icon_ stays -1 when the library or the
    // image is missing, in which case only the text is painted.
    void Make(Screen* owner, int x, int y, int id, const LabelText& label,
              const SortOrder& order) {
        order_ = &order;
        text_ = ScreenText(label.key, label.chinese);
        icons_ = graphics::FindLibrary(World::kIconLibrary);
        icon_ = icons_ ? icons_->IndexOf(std::string("IDG_") + Gbk(label.chinese)) : -1;
        // The button spans the icon, the gap and the text plus one pixel, and is as tall as the
        // icon.
        CreateText(owner, x, y, kIconSize + kGap + TextWidth(label) + 1, kIconSize, id, "", "");
    }
    void DrawNormal(graphics::Canvas& canvas) override { Paint(canvas, 0); }
    void DrawHover(graphics::Canvas& canvas) override { Paint(canvas, 1); }
    void DrawPressed(graphics::Canvas& canvas) override { Paint(canvas, 2); }
    void DrawDisabled(graphics::Canvas& canvas) override { Paint(canvas, 0); }

  private:
    // look is 0 for normal, 1 for hover and 2 for pressed. Pressed shifts icon and text one pixel
    // down and right, and hover frames the icon.
    void Paint(graphics::Canvas& canvas, int look) {
        const int shift = look == 2 ? 1 : 0;
        if (icons_ && icon_ >= 0) {
            icons_->DrawKeyed(canvas, left + shift, top + shift, icon_, 0);
            if (look == 1) canvas.DrawRaisedFrame(left, top, left + kIconSize - 1, bottom - 1, 1);
        }
        const int font = text::GetDefaultFonts().tooltip;
        int tw = 0, th = 0;
        text::MeasureText(font, &tw, &th, text_.c_str());
        // The text is centred vertically on the icon's height.
        const int x = left + kIconSize + kGap + shift, y = top + (kIconSize - th) / 2 + shift;
        // Dark ink under light ink, so the text reads on the lacquer and on any picture.
        text::DrawText(canvas, font, x + 1, y + 1, text_.c_str(), canvas.MakeColour(20, 10, 6));
        // Only a sort label can match, because the kind labels' ids lie past kFirstLabelId +
        // kSortKeys - 1.
        const bool sorted = id == kFirstLabelId + order_->key;
        const graphics::Pixel ink =
            look == 1 || sorted ? canvas.MakeColour(254, 254, 0) : canvas.MakeColour(240, 226, 196);
        text::DrawText(canvas, font, x, y, text_.c_str(), ink);
    }
    std::string text_;
    const SortOrder* order_ = nullptr;
    graphics::ImageLibrary* icons_ = nullptr;
    int icon_ = -1;
};

// Where the portraits begin: right of the widest label, and never left of the usual place. The
// Chinese labels' place is the layout's; longer English labels widen the dialog by the difference.
int GridLeft(bool chinese = false) {
    int widest = 0;
    auto width = [chinese](const LabelText& label) {
        if (!chinese) return SortLabel::TextWidth(label);
        int tw = 0, th = 0;
        text::MeasureText(text::GetDefaultFonts().tooltip, &tw, &th, Gbk(label.chinese));
        return tw;
    };
    for (const LabelText& label : kSortLabels) widest = std::max(widest, width(label));
    for (const LabelText& label : kKindLabels) widest = std::max(widest, width(label));
    return std::max(kGridX, kLabelX + SortLabel::kIconSize + SortLabel::kGap + widest + 8);
}

}  // namespace

// An unknown key gives 0 for everyone, so SortGenerals then orders by id alone. Key 0 compares the
// raw work code.
int SortValue(const General& g, int key) {
    switch (key) {
        case 0:
            return g.work;
        case 1:
            return g.level;
        case 2:
            return g.stamina;
        case 3:
            return g.mp;
        case 4:
            return g.attack + g.attackBonus;
        case 5:
            return g.defence + g.defenceBonus;
        case 6:
            return g.brains + g.brainsBonus;
        case 7:
            return g.training;
        case 8:
            return g.morale;
        case 9:
            return g.loyalty;
        default:
            return 0;
    }
}

// Any direction that is not negative, 0 included, sorts ascending. Example with -1 by level:
// levels 5 (id 3), 5 (id 1) and 7 (id 2) become id 2, id 3, id 1.
void SortGenerals(std::vector<const General*>* generals, int key, int direction) {
    // Ties go by id the same way, so the order is total and the same on every run.
    std::sort(generals->begin(), generals->end(),
              [key, direction](const General* a, const General* b) {
                  const int va = SortValue(*a, key), vb = SortValue(*b, key);
                  if (va != vb) return direction < 0 ? va > vb : va < vb;
                  return direction < 0 ? a->id > b->id : a->id < b->id;
              });
}

// order is kept by reference: it must outlive the dialog, and every label click writes into it.
GeneralChoice::GeneralChoice(World& world, std::vector<int> ids, int mode, int preselect,
                             Simulation* sim, SortOrder& order)
    : world_(world),
      ids_(std::move(ids)),
      mode_(mode),
      chosen_(preselect),
      sim_(sim),
      order_(order) {}

void GeneralChoice::Open(MainWindow* window) {
    Dialog::Open(window);
    generals_.clear();
    // Ids that name no general are skipped, so generals_ can be shorter than ids_.
    for (int id : ids_)
        if (const General* g = world_.FindGeneral(id)) generals_.push_back(g);
    // A preselection that names no general or is not among the listed ids becomes 0, which means
    // nothing is chosen.
    if (!world_.FindGeneral(chosen_) || std::find(ids_.begin(), ids_.end(), chosen_) == ids_.end())
        chosen_ = 0;
    graphics::ImageLibrary* craf = graphics::FindLibrary(World::kCrafLibrary);
    int w = kDefaultWidth, h = kDefaultHeight;
    picture_ = BackgroundSize("IDG_GSSEL", &w, &h);
    const int count = static_cast<int>(generals_.size());
    // The dialog shrinks 70 pixels per empty cell, down to 320. Example: 3 generals on the default
    // width give 600 - 70 * 4 = 320, and 2 generals would give 250, which is raised to 320.
    if (count < kVisibleCells) w = std::max(kMinWidth, w - 70 * (kVisibleCells - count));
    Centre(this, window, w, h);
    // Longer English labels widen the dialog to the left: the portraits and the buttons stay
    // where the Chinese dialog has them.
    const int extra = std::clamp(GridLeft() - GridLeft(true), 0, X());
    if (extra > 0) {
        w += extra;
        SetRect(X() - extra, Y(), w, h);
    }
    // In ruler mode the last argument is false, which leaves only an OK button.
    CreateOkCancel(this, w, h, mode_ != kChooseRuler);
    // The button's picture, or (our libraries may lack it, and image 10 is some other picture) a
    // text button.
    const int image = craf ? craf->IndexOf("IDG_BTNCANCELWORK") : -1;
    if (image >= 0) {
        auto* picture = &Add<gui::PixelButton>();
        picture->CreatePicture(this, w - 200, h - 45, kCancelWorkId, craf, image, "");
        cancelWork_ = picture;
    } else {
        cancelWork_ = &Add<gui::Button>();
        cancelWork_->CreateText(this, w - 200, h - 40, 0, 0, kCancelWorkId,
                                ScreenText("CHOOSE_CANCEL_WORK", "取消工作"), "");
    }
    // This starting state is temporary: SortAndShow below calls Choose, which sets the button for
    // the preselected general.
    cancelWork_->disabled = true;

    grid_ = &Add<gui::ItemList>();
    // One row with up to seven columns, and at least one column even for an empty list.
    grid_->Create(this, GridLeft(), kGridY, std::min(std::max(count, 1), kVisibleCells), 1,
                  kCellSize, kCellSize, false, 0);
    grid_->kind = kEventItemChosen;
    grid_->id = kGeneralGridId;
    grid_->SetCellBackground(gui::kMessageLibraryName, "IDG_TABLE64BKGS");
    auto* leftArrow = gui::CreateStandardButton(this, grid_->left - 26, grid_->top + 24, 5);
    auto* rightArrow = gui::CreateStandardButton(this, grid_->right + 10, grid_->top + 24, 6);
    // Only the horizontal scroll buttons are given: the grid scrolls left and right.
    grid_->SetScrollButtons(nullptr, nullptr, leftArrow, rightArrow);
    // This runs before the labels exist. That is harmless, because the labels read order_ each
    // time they paint.
    SortAndShow();

    for (int k = 0; k < kSortKeys; ++k)
        Add<SortLabel>().Make(this, kLabelX, kValueRowsY[k] - 1, kFirstLabelId + k, kSortLabels[k],
                              order_);
    for (int k = 0; k < 5; ++k)
        Add<SortLabel>().Make(this, kLabelX, kKindRowsY[k] - 1, kFirstLabelId + kSortKeys + k,
                              kKindLabels[k], order_);
}

void GeneralChoice::SortAndShow() {
    const SortOrder& order = order_;
    // Sorts even without a grid, so Shown() reflects the order either way.
    SortGenerals(&generals_, order.key, order.direction);
    if (!grid_) return;
    grid_->ClearItems();
    graphics::ImageLibrary* header = graphics::FindLibrary(World::kHeaderLibrary);
    // A portrait is drawn only when the header library exists and the index is non-negative. The
    // name is cut at the array's size in case it fills the array with no terminating NUL.
    for (const General* g : generals_)
        grid_->AddItem(
            header && g->portraitImage >= 0 ? header : nullptr, g->portraitImage, g->id,
            gui::Item::kPictureHalf | gui::Item::kHasCaption,
            DisplayName(std::string(g->name, strnlen(g->name, sizeof(g->name)))).c_str());
    // The selection is found again by id, because sorting moves the chosen general to a new cell.
    const int index = grid_->FindItem(chosen_);
    if (index >= 0) grid_->Select(index);
    // Refreshes the cancel-work button for the kept choice.
    Choose(chosen_);
}

void GeneralChoice::Choose(int id) {
    chosen_ = id;
    const General* g = world_.FindGeneral(id);
    // Enabled only for an existing general with a work. A general who is idle but being persuaded
    // leaves it disabled.
    if (cancelWork_) cancelWork_->disabled = !(g && Works(*g));
}

// Delegates to the namespace-level PersuaderOf over the whole world.
const General* GeneralChoice::PersuaderOf(int id) const {
    // Prisoners of any town are listed: the persuader may serve anywhere.
    return velmora::PersuaderOf(world_, id);
}

void GeneralChoice::DrawBackground(graphics::Canvas& canvas, int, int) {
    DrawBackgroundPicture(canvas, picture_, "IDG_GSSEL", Width(), Height());
    DrawDialogTitle(canvas, Width(), TitleImage(mode_));
    DrawValues(canvas);
}

// The values of every shown general, one row per value under his portrait.
void GeneralChoice::DrawValues(graphics::Canvas& canvas) {
    // Only the columns now scrolled into view are drawn, starting at the grid's First() item.
    if (!grid_) return;
    graphics::ImageLibrary* icons = graphics::FindLibrary(World::kIconLibrary);
    const graphics::ImageRecord* rowBack = icons ? icons->Record(0) : nullptr;
    const int font = text::GetDefaultFonts().tooltip;
    const graphics::Pixel white = canvas.MakeColour(255, 255, 255);
    const graphics::Pixel red = canvas.MakeColour(254, 0, 0);
    const graphics::Pixel yellow = canvas.MakeColour(254, 254, 0);
    for (int c = 0; c < grid_->columns; ++c) {
        const int index = grid_->First() + c;
        const gui::Item* item = grid_->GetItem(index);
        const General* g = item ? world_.FindGeneral(item->data) : nullptr;
        if (!g) continue;
        // Columns are cellWidth + hGap apart, so the value rows line up with the cells.
        const int columnLeft = grid_->left + c * (grid_->cellWidth + grid_->hGap);
        const int centre = columnLeft + grid_->cellWidth / 2;
        auto row = [&](int y, const std::string& textGbk, graphics::Pixel ink) {
            // Image 0 of the icon library is the backdrop of each row, centred under the column.
            if (rowBack) icons->Draw(canvas, centre - rowBack->width / 2, y - 1, 0, 0);
            int tw = 0, th = 0;
            text::MeasureText(font, &tw, &th, textGbk.c_str());
            text::DrawText(canvas, font, centre - tw / 2, y, textGbk.c_str(), ink);
        };
        // The state row turns red for a general who works or is being persuaded. The other rows
        // turn yellow for the chosen general.
        const bool busy = Works(*g) || PersuaderOf(g->id);
        row(kValueRowsY[0], InterfaceText(rules::WorkLabel(g->work)), busy ? red : white);
        const graphics::Pixel ink = g->id == chosen_ ? yellow : white;
        row(kValueRowsY[1], std::to_string(g->level), ink);
        row(kValueRowsY[2], std::to_string(g->stamina) + "/" + std::to_string(g->staminaMax), ink);
        row(kValueRowsY[3], std::to_string(g->mp) + "/" + std::to_string(g->mpMax), ink);
        row(kValueRowsY[4], WithBonus(g->attack, g->attackBonus), ink);
        row(kValueRowsY[5], WithBonus(g->defence, g->defenceBonus), ink);
        row(kValueRowsY[6], WithBonus(g->brains, g->brainsBonus), ink);
        row(kValueRowsY[7], std::to_string(g->training), ink);
        row(kValueRowsY[8], std::to_string(g->morale), ink);
        row(kValueRowsY[9], std::to_string(g->loyalty), ink);
        for (int k = 0; k < 5; ++k) {
            const SoldierSlot& s = g->soldiers[k];
            // A slot with limit 0 shows "---" instead of "count/limit".
            row(kKindRowsY[k],
                s.limit == 0 ? "---" : std::to_string(s.count) + "/" + std::to_string(s.limit),
                ink);
        }
    }
}

void GeneralChoice::ConfirmChoice() {
    // With no valid choice a message box is shown and the dialog stays open.
    if (chosen_ > 0 && world_.FindGeneral(chosen_)) {
        EndModal(chosen_);
    } else {
        gui::MessageBoxF(1, "%s", ScreenText("CHOOSE_NO_GENERAL", "没选择将?"));
    }
}

void GeneralChoice::CancelWork() {
    // Without the rules there is nothing that could cancel a work: no question, and the button
    // keeps its state.
    General* g = world_.FindGeneral(chosen_);
    // A null sim comes from ChooseGeneral with canCancelWork false.
    if (!g || !sim_) return;
    if (Works(*g)) {
        // Any answer but 1 leaves the work running and the button enabled.
        if (gui::MessageBoxF(2, "%s", ScreenText("TOWN_CANCEL_WORK", "取消当前工作么?")) != 1)
            return;
        sim_->CancelWork(g->id);
    } else {
        // An idle general may still be the target of someone's persuasion: the persuader's work is
        // the one cancelled.
        const General* persuader = PersuaderOf(g->id);
        if (!persuader) {
            gui::MessageBoxF(1, "%s", ScreenText("CHOOSE_NO_WORK", "没有工作"));
            return;
        }
        if (gui::MessageBoxF(2, "%s", ScreenText("CHOOSE_CANCEL_PERSUASION", "取消别人招降么?")) !=
            1)
            return;
        sim_->CancelWork(persuader->id);
    }
    // Once a work is cancelled the general no longer works, so the button is disabled until
    // another choice enables it.
    if (cancelWork_) cancelWork_->disabled = true;
}

void GeneralChoice::OnEvent(EventType type, int value, intptr_t data) {
    const gui::Item* item = grid_ ? grid_->EventItem(data) : nullptr;
    if (type == kEventItemChosen && value == kGeneralGridId) {
        if (item) Choose(item->data);
    } else if (type == kEventDoubleClick && value == kGeneralGridId) {
        if (item) Choose(item->data);
        ConfirmChoice();
    } else if (type == kEventButton) {
        if (value == 1) {
            ConfirmChoice();
        } else if (value == 2) {
            EndModal(0);
        } else if (value == kCancelWorkId) {
            CancelWork();
        } else if (value >= kFirstLabelId && value < kFirstLabelId + kSortKeys) {
            SortOrder& order = order_;
            const int key = value - kFirstLabelId;
            // A second click on the same key flips the direction. A new key starts at -1, greatest
            // first. Because order_ is shared, the next list opens in this order too.
            if (order.key == key) {
                order.direction = -order.direction;
            } else {
                order.key = key;
                order.direction = -1;
            }
            SortAndShow();
        }
    }
}

void GeneralChoice::OnKeyPress(int key, int, uint32_t) {
    if (key == platform::kKeyEscape) EndModal(0);
}

int ChooseGeneral(Campaign& campaign, const int* ids, int count, int mode, int preselect,
                  bool canCancelWork) {
    World& world = campaign.GetWorld();
    // Returns 0 without opening anything for a null or empty id list, for ids that name no
    // general, or when there is no focus screen.
    if (!ids || count <= 0) return 0;
    std::vector<int> known;
    for (int i = 0; i < count; ++i)
        if (world.FindGeneral(ids[i])) known.push_back(ids[i]);
    if (known.empty()) return 0;
    MainWindow* window = MainWindow::Get();
    if (!window || !window->FocusScreen()) return 0;
    // Without canCancelWork the dialog gets no simulation, so its cancel-work button does nothing.
    GeneralChoice dialog(world, std::move(known), mode, preselect,
                         canCancelWork ? &campaign.Sim() : nullptr,
                         campaign.Views().GeneralSortOrder());
    return dialog.DoModal(window->FocusScreen(), false);
}

}  // namespace velmora::dialogs
