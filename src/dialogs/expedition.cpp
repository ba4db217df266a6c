/*
 * Runs the expedition dialog: tables of a town's generals and prisoners, amount controls for money
 * and food, the line of the last touched general and a summary of what the corps takes and the
 * town keeps. Open fills the tables from the town's slots and calls Recount; each toggle and
 * spinner change ends in Recount too, and DrawBackground reads only summary_. Marking a busy
 * general, or a prisoner being persuaded, asks whether to cancel that work and unmarks him on a
 * no. Confirm needs a marked general and a leader among the marked, then hands an ExpeditionOrder
 * to the simulation; a forced dialog has no Cancel and also ends with 0 when its town has no
 * general left or the order fails.
 */
#include "dialogs/expedition.h"

#include <algorithm>
#include <cstdio>

#include "data/language.h"
#include "data/language_texts.h"
#include "dialogs/amount_control.h"
#include "dialogs/ask.h"
#include "dialogs/dialog_frame.h"
#include "dialogs/general_choice.h"
#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "gui/controls.h"
#include "gui/item_list.h"
#include "gui/shared_parts.h"
#include "panels/campaign.h"
#include "panels/info_texts.h"
#include "panels/world_panels.h"
#include "platform/gbk.h"
#include "platform/platform.h"
#include "shell/main_window.h"
#include "simulation/rules_util.h"
#include "text/font_library.h"
#include "text/rich_text.h"
#include "world/world.h"

namespace velmora::dialogs {
namespace {

// Places: the shown general's line, the prisoners' list, the summary rows' left edge.
constexpr int kLineX = 24, kLineY = 248;
// The prisoners' table position also places the text drawn when the table is hidden for having no
// prisoners.
constexpr int kPrisonersX = 282, kPrisonersY = 250;
constexpr int kSummaryX = 24;

// A table of generals that marks the busy ones at the corner of their cell.
class MarkedTable : public gui::ItemList {
  public:
    // Set by Open: for generals a busy test, for prisoners a persuasion test; left empty, no cell
    // is marked.
    std::function<bool(int id)> busy;
    void DrawItem(gui::Canvas& canvas, int l, int t, int r, int b, gui::Item* item) override {
        // The cell is drawn first so the mark lies on top of it.
        gui::ItemList::DrawItem(canvas, l, t, r, b, item);
        Mark(canvas, l, t, item);
    }

  private:
    void Mark(gui::Canvas& canvas, int l, int t, const gui::Item* item) {
        // A null item, an empty predicate or a false answer draws no mark.
        if (!item || !busy || !busy(item->data)) return;
        graphics::ImageLibrary* craf = graphics::FindLibrary(World::kCrafLibrary);
        const int image = craf ? craf->IndexOf("IDG_BTNWORKING") : -1;
        if (image >= 0) {
            craf->Draw(canvas, l, t, image, 0);
        } else {
            // Without the picture a red corner still tells who is busy.
            canvas.FillRect(l + 2, t + 2, l + 11, t + 11, canvas.MakeColour(200, 40, 30));
        }
    }
};

// A portrait in a cell: half size in the generals' 64-pixel cells, a third in the prisoners' 43.
void AddGeneralItem(gui::ItemList* list, const General& g, int pictureMode) {
    graphics::ImageLibrary* header = graphics::FindLibrary(World::kHeaderLibrary);
    // The portrait comes from the header library only when it is loaded and the index is not
    // negative; the item data is the general's id, which Marked and AfterToggle read back.
    list->AddItem(header && g.portraitImage >= 0 ? header : nullptr, g.portraitImage, g.id,
                  pictureMode | gui::Item::kHasCaption, rules::Name(g).c_str());
}

// Collects the ids of the selected items in table order.
std::vector<int> Marked(gui::ItemList* list) {
    std::vector<int> ids;
    if (!list) return ids;
    for (int i = 0; i < list->Count(); ++i)
        if (const gui::Item* item = list->GetItem(i); item && item->selected)
            ids.push_back(item->data);
    return ids;
}

// Clears the flag and lowers selectedCount together, since Recount reads the count; an item
// already unmarked is left alone so the count never drops twice.
void Unmark(gui::ItemList* list, int index) {
    gui::Item* item = list->GetItem(index);
    if (!item || !item->selected) return;
    item->selected = 0;
    --list->selectedCount;
}

}  // namespace

void ExpeditionDialog::Open(MainWindow* window) {
    Dialog::Open(window);
    int w = 520, h = 460;
    picture_ = BackgroundSize("IDG_BKCRACROP", &w, &h);
    Centre(this, window, w, h);
    CreateOkCancel(this, w, h, !forced_);
    const Town* town = campaign_.GetWorld().FindTown(townId_);
    // Both predicates look the general or town up on each call, so the marks follow the world as
    // it changes; they capture this and are kept by tables the dialog owns.
    auto busyGeneral = [this](int id) {
        const General* g = campaign_.GetWorld().FindGeneral(id);
        return g && IsBusy(*g);
    };
    auto persuaded = [this](int id) {
        const Town* t = campaign_.GetWorld().FindTown(townId_);
        return t && PersuaderOf(campaign_.GetWorld(), id, t);
    };

    auto* generals = &Add<MarkedTable>();
    generals->busy = busyGeneral;
    generals_ = generals;
    // The generals' table has 6 columns and 2 rows of 64-pixel cells, paged by the arrows made
    // next.
    generals_->Create(this, 50, 75, 6, 2, 64, 64, true, 0);
    generals_->id = kExpeditionGeneralsId;
    generals_->SetCellBackground(gui::kMessageLibraryName, "IDG_TABLE64BKGS");
    auto* left = gui::CreateStandardButton(this, generals_->left - 26, generals_->top + 56, 5);
    auto* right = gui::CreateStandardButton(this, generals_->right + 6, generals_->top + 56, 6);
    generals_->SetScrollButtons(nullptr, nullptr, left, right);

    auto* prisoners = &Add<MarkedTable>();
    prisoners->busy = persuaded;
    prisoners_ = prisoners;
    // The prisoners' table is one row of four 43-pixel cells with no scroll buttons.
    prisoners_->Create(this, kPrisonersX, kPrisonersY, 4, 1, 43, 43, true, 0);
    prisoners_->id = kExpeditionPrisonersId;
    prisoners_->SetCellBackground(gui::kMessageLibraryName, "IDG_TABLECROPSBK");

    const int money = town ? town->money : 0;
    const int food = town ? town->food : 0;
    money_ = &Add<AmountControl>();
    money_->Create(this, 40, 320, 202, 75, kExpeditionMoneyId, 100, 0, money, 0x7000,
                   "IDG_NUMMONEY", "IDG_BTNMAX");
    food_ = &Add<AmountControl>();
    food_->Create(this, 280, 320, 202, 75, kExpeditionFoodId, 100, 0, food, 0x7000, "IDG_NUMFOOD",
                  "IDG_BTNMAX");
    // shown_ becomes the first listed general, so the general line shows someone before any click;
    // with no general it stays 0 and no line is drawn.
    shown_ = 0;
    if (town) {
        // The counts are capped at the slot arrays' sizes so a larger count never reads past them;
        // ids naming no general are skipped, so a table index need not equal a slot index.
        for (int i = 0; i < std::min(town->generalCount, kTownGeneralSlots); ++i)
            if (const General* g = campaign_.GetWorld().FindGeneral(town->generals[i])) {
                AddGeneralItem(generals_, *g, gui::Item::kPictureHalf);
                if (!shown_) shown_ = g->id;
            }
        for (int i = 0; i < std::min(town->prisonerCount, kTownPrisonerSlots); ++i)
            if (const General* g = campaign_.GetWorld().FindGeneral(town->prisoners[i]))
                AddGeneralItem(prisoners_, *g, gui::Item::kPictureThird);
    }
    // Without prisoners their place says so instead of showing empty cells.
    prisoners_->hidden = prisoners_->Count() == 0;
    // Filling the summary here makes the first draw show the town's totals.
    Recount();
}

void ExpeditionDialog::Recount() {
    const Town* town = campaign_.GetWorld().FindTown(townId_);
    ExpeditionSummary& s = summary_;
    s.generals = generals_ ? generals_->selectedCount : 0;
    s.prisoners = prisoners_ ? prisoners_->selectedCount : 0;
    s.money = money_ ? money_->Value() : 0;
    s.food = food_ ? food_->Value() : 0;
    // What stays is what is listed minus what is marked: 5 generals with 2 marked leave 3; a town
    // with 1000 money sending 300 keeps 700.
    s.generalsLeft = (generals_ ? generals_->Count() : 0) - s.generals;
    s.prisonersLeft = (prisoners_ ? prisoners_->Count() : 0) - s.prisoners;
    s.moneyLeft = (town ? town->money : 0) - s.money;
    s.foodLeft = (town ? town->food : 0) - s.food;
}

std::vector<int> ExpeditionDialog::MarkedGenerals() const {
    return Marked(generals_);
}

std::vector<int> ExpeditionDialog::MarkedPrisoners() const {
    return Marked(prisoners_);
}

// Tells what the worker is busy with (under the name of the one marked) and asks whether to
// cancel it; a yes cancels it with its refund.
bool ExpeditionDialog::ConfirmBusy(const General& worker, const General& shown) {
    // The text names the marked general, with the work of the one doing it.
    Tell(BusyText(shown, worker.work));
    if (!Ask(2, ScreenText("TOWN_CANCEL_WORK", "取消当前工作么?"))) return false;
    // The work is cancelled at once, before any corps is formed.
    campaign_.Sim().CancelWork(worker.id);
    return true;
}

void ExpeditionDialog::Toggle(gui::ItemList* table, int index) {
    // Nothing happens when the table or cell is missing or Select refuses; otherwise the follow-up
    // is the same as after a click.
    if (!table || !table->GetItem(index) || !table->Select(index)) return;
    AfterToggle(table, index);
}

// A newly marked general busy with a work, or prisoner being persuaded, stays marked only when
// the player cancels that work.
void ExpeditionDialog::AfterToggle(gui::ItemList* table, int index) {
    const gui::Item* item = table->GetItem(index);
    if (!item) return;
    // The line shows the last toggled cell, whether it was marked or unmarked.
    shown_ = item->data;
    const General* g = campaign_.GetWorld().FindGeneral(item->data);
    // Only a new mark asks; unmarking just recounts.
    if (item->selected && g) {
        const General* worker = nullptr;
        // A busy general is his own worker; a prisoner's worker is whoever persuades him in this
        // town.
        if (table == generals_ && IsBusy(*g)) {
            worker = g;
        } else if (table == prisoners_) {
            const Town* town = campaign_.GetWorld().FindTown(townId_);
            worker = town ? PersuaderOf(campaign_.GetWorld(), g->id, town) : nullptr;
        }
        if (worker && !ConfirmBusy(*worker, *g)) Unmark(table, index);
    }
    // Recount runs in every case, so the summary matches the marks after an unmark as well.
    Recount();
}

void ExpeditionDialog::Confirm() {
    const std::vector<int> marked = MarkedGenerals();
    // With no general marked the dialog stays open, forced or not.
    if (marked.empty()) {
        Tell(ScreenText("EXPEDITION_NO_GENERAL", "没选择将"));
        return;
    }
    int leader = 0;
    if (chooseLeader) {
        leader = chooseLeader(marked);
    } else {
        leader = ChooseGeneral(campaign_, marked.data(), static_cast<int>(marked.size()),
                               kChooseCorpsLeader, 0);
    }
    // A leader outside the marked generals, including 0 for a cancelled choice, leaves the dialog
    // open with its marks.
    if (std::find(marked.begin(), marked.end(), leader) == marked.end()) return;
    // Recounting again takes the amount controls' current values into the order.
    Recount();
    ExpeditionOrder order;
    order.town = townId_;
    order.leader = leader;
    order.generals = marked;
    order.prisoners = MarkedPrisoners();
    order.money = summary_.money;
    order.food = summary_.food;
    const CommandResult result = campaign_.Sim().FormExpedition(order);
    // A refusal without a text (the town is gone) leaves the dialog as it is.
    if (result.text.empty()) return;
    Tell(result.text);
    // Success closes with the new corps' id; a failure closes a forced dialog with 0 and leaves
    // any other open.
    if (result.done) {
        EndModal(result.id);
    } else if (forced_) {
        EndModal(0);
    }
}

void ExpeditionDialog::Cancel() {
    if (!forced_) EndModal(0);
}

void ExpeditionDialog::OnEvent(EventType type, int value, intptr_t data) {
    if (type == kEventButton) {
        if (value == 1) {
            Confirm();
        } else if (value == 2) {
            Cancel();
        }
    } else if (type == kEventSpinner) {
        // A spinner change alters money or food, so the summary is recounted.
        Recount();
    } else if ((value == kExpeditionGeneralsId || value == kExpeditionPrisonersId) &&
               type != kEventDoubleClick) {
        // The list has toggled the mark already; the event names the cell by its index.
        gui::ItemList* table = value == kExpeditionGeneralsId ? generals_ : prisoners_;
        // The data is the cell index; EventItem checks that it names a cell before it is used, and
        // double clicks are passed over here.
        if (table && table->EventItem(data)) AfterToggle(table, static_cast<int>(data));
    }
}

void ExpeditionDialog::OnUpdate() {
    Dialog::OnUpdate();
    // Only a forced dialog watches its town: gone, or without generals, it ends with 0, since
    // Confirm could never succeed.
    if (!forced_) return;
    const Town* town = campaign_.GetWorld().FindTown(townId_);
    if (!town || town->generalCount <= 0) EndModal(0);
}

void ExpeditionDialog::OnKeyPress(int key, int, uint32_t) {
    if (key == platform::kKeyReturn) {
        Confirm();
    } else if (key == platform::kKeyEscape) {
        Cancel();
    }
}

void ExpeditionDialog::DrawBackground(graphics::Canvas& canvas, int, int) {
    DrawBackgroundPicture(canvas, picture_, "IDG_BKCRACROP", Width(), Height());
    DrawDialogTitle(canvas, Width(), "IDG_TITEL_选择出征将领");
    const int font = text::GetDefaultFonts().tooltip;
    const graphics::Pixel ink =
        picture_ ? canvas.MakeColour(255, 255, 255) : canvas.MakeColour(40, 30, 20);
    if (const General* g = campaign_.GetWorld().FindGeneral(shown_))
        DrawLabelledGeneralLine(canvas, kLineX, kLineY, *g);
    // The text also appears when the prisoners' table is missing.
    if (!prisoners_ || prisoners_->Count() == 0)
        text::DrawText(canvas, font, kPrisonersX + 8, kPrisonersY + 20,
                       (std::string(ScreenText("EXPEDITION_PRISONERS", "俘虏：")) +
                        ScreenText("EXPEDITION_NONE", "无"))
                           .c_str(),
                       ink);
    graphics::ImageLibrary* icons = graphics::FindLibrary(World::kIconLibrary);
    auto icon = [&](int x, int y, const char* nameUtf8) {
        // Icon names are "IDG_" plus the GBK name; a missing icon is just not drawn.
        const int image = icons ? icons->IndexOf(std::string("IDG_") + Gbk(nameUtf8)) : -1;
        if (image >= 0) icons->Draw(canvas, x, y, image, 0);
    };
    const ExpeditionSummary& s = summary_;
    // Row 0 is what the corps takes, row 1 what the town keeps.
    const int rows[2][4] = {{s.generals, s.prisoners, s.money, s.food},
                            {s.generalsLeft, s.prisonersLeft, s.moneyLeft, s.foodLeft}};
    const char* rowIcons[2] = {"军团", "城"};
    const char* fieldIcons[4] = {"将", "俘虏", "金钱", "粮"};
    const int fieldX[4] = {24, 96, 168, 240};
    // The numbers stand on their light frames, so they are dark whatever the background.
    const graphics::Pixel frameInk = canvas.MakeColour(40, 30, 20);
    for (int r = 0; r < 2; ++r) {
        // The rows sit 55 and 35 pixels above the bottom, taken from Height() so they follow the
        // dialog's size.
        const int y = Height() - 55 + 20 * r;
        icon(kSummaryX, y, rowIcons[r]);
        for (int f = 0; f < 4; ++f) {
            const int x = kSummaryX + fieldX[f];
            icon(x, y, fieldIcons[f]);
            const int frame = icons ? icons->IndexOf("IDG_TXTBK") : -1;
            if (frame >= 0) icons->Draw(canvas, x + 18, y, frame, 0);
            char buffer[16];
            std::snprintf(buffer, sizeof(buffer), "%d", rows[r][f]);
            // The dark ink is used only when the number's frame was drawn.
            text::DrawText(canvas, font, x + 22, y + 2, buffer, frame >= 0 ? frameInk : ink);
        }
    }
}

int OpenExpedition(Campaign& campaign, int townId, bool forced) {
    const Town* town = campaign.GetWorld().FindTown(townId);
    // An unknown town returns 0 without opening.
    if (!town) return 0;
    // A forced dialog closes only with a corps; a town without a general could never form one.
    if (forced && town->generalCount <= 0) return 0;
    MainWindow* window = MainWindow::Get();
    if (!window || !window->FocusScreen()) return 0;
    ExpeditionDialog dialog(campaign, townId, forced);
    // The result is the new corps' id given to EndModal, or 0.
    return dialog.DoModal(window->FocusScreen(), false);
}

}  // namespace velmora::dialogs
