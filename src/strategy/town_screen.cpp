/*
 * The town screen for one of the King's towns, and the governor's office opened from it.
 * OpenTownScreen builds a TownScreen, SetTown binds it to the town, its King and its governor, and
 * OpenOver shows it over the screen it returns to. Open lays out the scene, the bar's buttons, two
 * rows of soldier cells and a one-cell general list, and FillLists and RefreshSoldierLists write
 * their figures. OnEvent turns clicks into the Simulation's orders or into dialogs, always for the
 * general the list shows. GovernorOffice is a modal dialog for rewards, a new governor and handing
 * treasures between town and general, and it refills its lists after every exchange.
 */
#include "strategy/town_screen.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "data/language.h"
#include "data/language_texts.h"
#include "dialogs/ask.h"
#include "dialogs/choice_dialogs.h"
#include "dialogs/dialog_frame.h"
#include "dialogs/expedition.h"
#include "dialogs/general_choice.h"
#include "dialogs/options_panel.h"
#include "dialogs/save_load.h"
#include "dialogs/town_dialogs.h"
#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "gui/controls.h"
#include "gui/effects.h"
#include "gui/help_page.h"
#include "gui/item_list.h"
#include "gui/script_map.h"
#include "gui/shared_parts.h"
#include "panels/campaign.h"
#include "panels/info_texts.h"
#include "panels/world_panels.h"
#include "panels/world_views.h"
#include "platform/gbk.h"
#include "platform/platform.h"
#include "shell/main_window.h"
#include "simulation/rules_util.h"
#include "text/font_library.h"
#include "text/rich_text.h"
#include "world/world.h"

namespace velmora::strategy {
namespace {

using dialogs::Ask;
using dialogs::Tell;

// The scene map is scrolled this far down when the screen opens.
constexpr int kScrollY = 24;
// The places of the menu button, the exit button and the general's status line on the bar.
constexpr int kMenuX = 605, kMenuY = 5;
constexpr int kExitX = 591, kExitY = 449;
constexpr int kStatusX = 317, kStatusY = 459;

// Ids of the generals in the town's slots who are found and serving, in slot order. The count is
// clamped to 0..kTownGeneralSlots, so a bad count never reads past the slots and a negative one
// gives an empty list.
std::vector<int> ServingGenerals(const World& world, const Town& town) {
    std::vector<int> ids;
    for (int i = 0; i < std::clamp(town.generalCount, 0, kTownGeneralSlots); ++i)
        if (const General* g = world.FindGeneral(town.generals[i]);
            g && g->status == kStatusServing)
            ids.push_back(g->id);
    return ids;
}

// The soldier cells: the kind's picture with its count written over it in the large font, black
// ringed by white so that it reads over any picture, shifted a pixel while pressed.
class SoldierCells : public gui::ItemList {
  public:
    // The base draws the cell and its picture, then the count is centred over it: in a 48-pixel
    // cell a 20-pixel text starts at l + 14. The white copies at five offsets go down first and
    // the black text last, so the ring shows only at the edges.
    void DrawItem(gui::Canvas& canvas, int l, int t, int r, int b, gui::Item* item) override {
        gui::ItemList::DrawItem(canvas, l, t, r, b, item);
        // An empty cell has no count to write.
        if (!item) return;
        const int font = text::GetDefaultFonts().large;
        int tw = 0, th = 0;
        text::MeasureText(font, &tw, &th, item->text.c_str());
        const int x = l + (r - l - tw) / 2 + shift_, y = t + (b - t - th) / 2 + shift_;
        const graphics::Pixel white = canvas.MakeColour(255, 255, 255);
        for (const auto& [dx, dy] : {std::pair{1, 1}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}})
            text::DrawText(canvas, font, x + dx, y + dy, item->text.c_str(), white);
        text::DrawText(canvas, font, x, y, item->text.c_str(), canvas.MakeColour(0, 0, 0));
    }
    // shift_ is 1 only while the base draws the pressed cell and is back to 0 after, so only the
    // count drawn within that call moves one pixel right and down.
    void DrawPressedItem(gui::Canvas& canvas, int l, int t, int r, int b,
                         gui::Item* item) override {
        shift_ = 1;
        gui::ItemList::DrawPressedItem(canvas, l, t, r, b, item);
        shift_ = 0;
    }

  private:
    int shift_ = 0;
};

// A button of "sgcraf.glb", or the shared standard button of that kind while the library lacks
// the picture.
Widget* CrafOrStandardButton(Screen* screen, int x, int y, int id, const char* image,
                             int standardKind, const char* caption) {
    // The standard button is used when the library is not open or lacks the picture; if no
    // standard button can be made, the library's button is still tried.
    graphics::ImageLibrary* craf = graphics::FindLibrary(World::kCrafLibrary);
    if (!craf || craf->IndexOf(image) < 0) {
        if (Widget* button = gui::CreateStandardButton(screen, x, y, standardKind)) {
            button->id = id;
            return button;
        }
    }
    return dialogs::CommandButton(screen, x, y, id, World::kCrafLibrary, image, caption);
}

// The town button: a plain click does nothing, a double click asks for one of the King's towns.
// Buttons only report clicks, so this one reports its double click itself.
template <class Base>
class DoubleClickButton : public Base {
  public:
    // Sends a double-click event with the button's id, only when the button is enabled and the
    // point is on it.
    void OnLButtonDblClk(uint32_t, int x, int y) override {
        if (!this->disabled && this->HitTest(x, y)) this->Notify(kEventDoubleClick, this->id, 0);
    }
};

// A picture button when the library holds IDG_BTNTOWN, else a text button with the town's name;
// both report double clicks through DoubleClickButton.
void CreateTownButton(Screen* screen, int x, int y, int id, const std::string& caption) {
    graphics::ImageLibrary* craf = graphics::FindLibrary(World::kCrafLibrary);
    const int image = craf ? craf->IndexOf("IDG_BTNTOWN") : -1;
    if (image >= 0) {
        screen->Add<DoubleClickButton<gui::PixelButton>>().CreatePicture(screen, x, y, id, craf,
                                                                         image, caption);
    } else {
        screen->Add<DoubleClickButton<gui::Button>>().CreateText(screen, x, y, 0, 0, id, caption,
                                                                 "");
    }
}

// The works that take days, each with its picture in "sgbk.glb", the indent of its question and
// the question.
struct TimedWorkCommand {
    // The button value TimedWork looks for.
    int id;
    // Joined after "IDG_" to name the picture in PictureHeader.
    const char* picture;
    // The @dx indent placed before the question.
    int indent;
    const char* question;
    // Shown instead of question when the catalogue has this key.
    const char* questionKey;  // the question in the catalogue of texts
    // The Simulation call that starts the work for a general; its result's text is the report.
    CommandResult (Simulation::*start)(int general);
};
// Both treasure entries run the same work and differ only in id and indent. Ids not in this table
// are ignored by TimedWork.
constexpr TimedWorkCommand kTimedWorks[] = {
    {kTownFindTreasure, "搜寻宝物", 20, "搜寻宝物?(需1000金)", "TOWN_ASK_TREASURE",
     &Simulation::StartFindTreasure},
    {kTownFindTreasureToo, "搜寻宝物", 30, "搜寻宝物?(需1000金)", "TOWN_ASK_TREASURE",
     &Simulation::StartFindTreasure},
    {kTownFindTalent, "搜寻人才", 20, "搜寻人才?(需1000金)", "TOWN_ASK_TALENT",
     &Simulation::StartFindTalent},
    {kTownWalls, "筑城", 40, "筑城么?(需1000金)", "TOWN_ASK_WALLS", &Simulation::StartWalls},
    {kTownWater, "治水", 40, "治水么?(需1000金)", "TOWN_ASK_FLOODS", &Simulation::StartWater},
    {kTownDevelop, "开发", 40, "开发么?(需1000金)", "TOWN_ASK_FARMING", &Simulation::StartDevelop},
    {kTownTraining, "训练", 40, "训练么?(需1000金)", "TOWN_ASK_TRAINING",
     &Simulation::StartTraining},
};

// "@LIB(sgbk.glb)@img(IDG_picture)@r@dx(indent)" in GBK.
std::string PictureHeader(const char* picture, int indent) {
    // The whole mark-up is built in UTF-8 and converted once: PictureHeader("开发", 40) gives
    // "@LIB(sgbk.glb)@img(IDG_开发)@r@dx(40)" in GBK.
    return Utf8ToGbk(std::string("@LIB(sgbk.glb)@img(IDG_") + picture + ")@r@dx(" +
                     std::to_string(indent) + ")");
}

}  // namespace

// Empty for kinds outside 1..kMaxSoldierKinds. With pending soldiers the cell reads reserve,
// arrow, pending: 300 in reserve and 50 pending give "300←50"; without any, just "300".
std::string ReserveCellText(const Town& town, int kind) {
    if (kind < 1 || kind > kMaxSoldierKinds) return std::string();
    char buffer[32];
    if (town.pending[kind - 1] > 0) {
        std::snprintf(buffer, sizeof(buffer), Gbk("%d←%d"), town.reserve[kind - 1],
                      town.pending[kind - 1]);
    } else {
        std::snprintf(buffer, sizeof(buffer), "%d", town.reserve[kind - 1]);
    }
    return buffer;
}

// A slot with limit 0 shows the cross instead of numbers; otherwise count over limit, such as 120
// of 500.
std::string SoldierCellText(const General& general, int kind) {
    if (kind < 1 || kind > kMaxSoldierKinds) return std::string();
    const SoldierSlot& slot = general.soldiers[kind - 1];
    if (slot.limit == 0) return Gbk("×");
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), ScreenText("SOLDIER_CELL", "%d／%d"), slot.count,
                  slot.limit);
    return buffer;
}

// The reward goes through the Simulation; the report is empty when it was not paid or the general
// is gone, and callers then show nothing. The loyalty points are the amount actually paid divided
// by kRewardPerLoyalty, rounded down, not the amount asked.
std::string RewardGeneral(Campaign& campaign, int townId, int generalId, int amount) {
    const CommandResult paid = campaign.Sim().Reward(townId, generalId, amount);
    const General* g = campaign.GetWorld().FindGeneral(generalId);
    if (!paid.done || !g) return std::string();
    char buffer[160];
    std::snprintf(buffer, sizeof(buffer), ScreenText("REWARD_DONE", "%s忠诚度提高了%d点，耗%d金"),
                  rules::Name(*g).c_str(), paid.amount / kRewardPerLoyalty, paid.amount);
    return std::string(Gbk("@LIB(sgbk.glb)@img(IDG_赏赐)@r")) + buffer;
}

// ---------------------------------------------------------------- the town screen

TownScreen* OpenTownScreen(Screen* returnTo, std::shared_ptr<Campaign> campaign, int townId) {
    // Returns null without a campaign, without a main window, or when SetTown fails; the screen
    // made here is then destroyed. Once valid, the window owns it.
    MainWindow* window = MainWindow::Get();
    if (!campaign) return nullptr;
    auto made = std::make_unique<TownScreen>(std::move(campaign));
    if (!window || !made->SetTown(townId)) return nullptr;
    TownScreen& town = window->Own(std::move(made));
    town.OpenOver(returnTo);
    return &town;
}

// "town-general=" and the shown general's id, or empty when none is shown.
std::string TownScreen::Describe() const {
    return general_ ? "town-general=" + std::to_string(general_->id) : std::string();
}

// Town, King and governor must all be found, or nothing changes and false is returned. The shown
// general starts as the governor.
bool TownScreen::SetTown(int townId) {
    Town* t = campaign_->GetWorld().FindTown(townId);
    King* k = t ? campaign_->GetWorld().FindKing(t->kingId) : nullptr;
    General* governor = t ? campaign_->GetWorld().FindGeneral(t->governorId) : nullptr;
    if (!t || !k || !governor) return false;
    town_ = t;
    king_ = k;
    general_ = governor;
    return true;
}

// Without a main window nothing is set, not even the way back.
void TownScreen::OpenOver(Screen* returnTo) {
    MainWindow* window = MainWindow::Get();
    if (!window) return;
    returnTo_ = returnTo;
    // The way back keeps the screen underneath alive while this one shows.
    SetParent(returnTo);
    Open(window);
    window->SetScreenDirect(this);
}

// The widget pointers are cleared first so that a reopening never holds those of an earlier one. A
// missing IDG_BARTOWN falls back to picture 0; without the library the bar height is 0 and the
// scene takes the whole screen.
void TownScreen::Open(MainWindow* window) {
    Screen::Open(window);
    SetRect(0, 0, 640, 480);
    scene_ = nullptr;
    reserveList_ = soldierList_ = generalList_ = nullptr;
    // The box pictures that this screen's texts name; the mark-up only finds open libraries.
    gui::SharedLibrary(gui::kBoxPictureLibraryName);
    graphics::ImageLibrary* craf = graphics::FindLibrary(World::kCrafLibrary);
    barImage_ = craf ? std::max(craf->IndexOf("IDG_BARTOWN"), 0) : 0;
    const graphics::ImageRecord* bar = craf ? craf->Record(barImage_) : nullptr;
    barHeight_ = bar ? bar->height : 0;
    // Without a town only the bar is set up; the methods that fill lists return early on the null
    // widgets.
    if (!town_) return;

    // The scene fills the screen above the bar.
    scene_ = &Add<gui::ScriptMapWidget>(this, 0, 0, 640, 480 - barHeight_, kTownSceneId,
                                        rules::Field(town_->townMapName));
    if (scene_->GetMap()) scene_->GetMap()->ScrollTo(0, kScrollY);
    // Reports are taken every 50 ms until OnClose kills the timer.
    platform::Get().SetTimer(kReportTimer, 50);
    campaign_->Views().ReportList().noticeArea = {400, 0, 0, 480 - barHeight_};

    if (craf && craf->IndexOf("IDG_BTNMENU") > 0)
        dialogs::CommandButton(this, kMenuX, kMenuY, kTownMenuId, World::kCrafLibrary,
                               "IDG_BTNMENU",
                               ScreenText("TOWN_MENU_TIP", "游戏菜单：存档、读档、选项、离开"));
    CrafOrStandardButton(this, kExitX, kExitY, kTownExitId, "IDG_BTNEXIT", 4,
                         ScreenText("TOWN_BACK_TO_MAP", "回到战略地图"));

    // Two rows of five 48 x 35 cells: the town's reserve at y 340 and the shown general's soldiers
    // at y 397.
    reserveList_ = &Add<SoldierCells>();
    reserveList_->Create(this, 314, 340, 5, 1, 48, 35, false, 0);
    reserveList_->id = kReserveListId;
    soldierList_ = &Add<SoldierCells>();
    soldierList_->Create(this, 314, 397, 5, 1, 48, 35, false, 0);
    soldierList_->id = kSoldierListId;
    graphics::ImageLibrary* header = graphics::FindLibrary(World::kHeaderLibrary);
    // One item per kind, at index kind - 1 with the kind as its data; RefreshSoldierLists and
    // OnEvent depend on that order.
    for (int kind = 1; kind <= kTownSoldierKinds; ++kind) {
        const SoldierKind* k = campaign_->GetWorld().FindSoldierKind(kind);
        const int image = k ? k->image : -1;
        // A kind with no record or picture still gets a cell, without a picture, so the indices
        // stay aligned.
        reserveList_->AddItem(image >= 0 ? header : nullptr, image, kind, gui::Item::kPictureOpaque,
                              "");
        soldierList_->AddItem(image >= 0 ? header : nullptr, image, kind, gui::Item::kPictureOpaque,
                              "");
    }

    // A single 43 x 43 cell: one general shows at a time and the arrows page through the rest.
    generalList_ = &Add<gui::ItemList>();
    generalList_->Create(this, 262, 394, 1, 1, 43, 43, false, 0);
    generalList_->id = kTownGeneralListId;
    generalList_->SetCellBackground(gui::kMessageLibraryName, "IDG_TABLECROPSBK");
    generalList_->font = text::kFontSlotM;
    // Without their pictures the arrows become standard buttons of kinds 5 and 6.
    auto* left = CrafOrStandardButton(this, 260, 459, 400, "IDG_BTNLEFTTOWN", 5, "<");
    auto* right = CrafOrStandardButton(this, 287, 459, 401, "IDG_BTNRIGHTTOWN", 6, ">");
    generalList_->SetScrollButtons(nullptr, nullptr, left, right);
    CreateTownButton(this, 264, 344, kTownButtonId, rules::Name(*town_));
    FillLists();

    // Typed on this screen, these words come back to OnEvent as kEventKeyWord with these values.
    AddKeyWord("plum Grove", kCheatRichesValue);
    AddKeyWord("hop on", kCheatPrisonersValue);
}

// Rebuilds the general list from ServingGenerals, selects the shown general again and refreshes
// the figures. It is called again after the governor's office and the prisoner key word, which can
// change who serves in the town.
void TownScreen::FillLists() {
    if (!town_ || !generalList_) return;
    generalList_->ClearItems();
    graphics::ImageLibrary* header = graphics::FindLibrary(World::kHeaderLibrary);
    for (int id : ServingGenerals(campaign_->GetWorld(), *town_)) {
        const General* g = campaign_->GetWorld().FindGeneral(id);
        generalList_->AddItem(header && g->portraitImage >= 0 ? header : nullptr, g->portraitImage,
                              id, gui::Item::kPictureThird | gui::Item::kHasCaption,
                              rules::Name(*g).c_str());
    }
    if (general_) generalList_->Select(generalList_->FindItem(general_->id));
    RefreshSoldierLists();
}

// Only the texts change, by index kind - 1; the general's row is blank while no general is shown.
void TownScreen::RefreshSoldierLists() {
    if (!town_ || !reserveList_ || !soldierList_) return;
    for (int kind = 1; kind <= kTownSoldierKinds; ++kind) {
        if (gui::Item* item = reserveList_->GetItem(kind - 1))
            item->text = ReserveCellText(*town_, kind);
        if (gui::Item* item = soldierList_->GetItem(kind - 1))
            item->text = general_ ? SoldierCellText(*general_, kind) : std::string();
    }
}

// A general not found or not in this town is ignored. The list item is selected only when it is
// not already, then both rows of figures are rewritten.
void TownScreen::Select(int generalId) {
    General* g = campaign_->GetWorld().FindGeneral(generalId);
    if (!g || !town_ || g->townId != town_->id) return;
    general_ = g;
    if (generalList_) {
        const int index = generalList_->FindItem(generalId);
        const gui::Item* item = generalList_->GetItem(index);
        if (item && !item->selected) generalList_->Select(index);
    }
    RefreshSoldierLists();
}

void TownScreen::OnClose() {
    platform::Get().KillTimer(kReportTimer);
}

// Moves the World's new reports into the report list and updates it.
void TownScreen::OnTimer(int id) {
    if (id != kReportTimer) return;
    panels::ShowReports(campaign_->GetWorld(), campaign_->Views());
    campaign_->Views().ReportList().UpdateAll();
}

void TownScreen::OnUpdate() {
    if (!generalList_) return;
    // The list shows one general at a time; its arrows page through them. The shown general is
    // the one the figures, the status line and every order are about.
    const gui::Item* shown = generalList_->GetItem(generalList_->First());
    // Select runs only when the paged general differs from the shown one, so the figures are not
    // rewritten on every update.
    if (shown && (!general_ || general_->id != shown->data)) Select(shown->data);
}

// The bar goes down first, then the town's sheet and, for a shown general, his line and his state.
void TownScreen::DrawBackground(graphics::Canvas& canvas, int, int) {
    graphics::ImageLibrary* craf = graphics::FindLibrary(World::kCrafLibrary);
    if (craf && barHeight_ > 0) craf->Draw(canvas, 0, 480 - barHeight_, barImage_, 0);
    if (!town_) return;
    const int font = text::GetDefaultFonts().tooltip;
    panels::DrawTownSheet(canvas, font, 12, 340, campaign_->GetWorld(), *town_);
    if (!general_) return;
    panels::DrawGeneralLine(canvas, font, panels::kTownBarLineX, 340 + panels::kTownBarLineY,
                            *general_);
    std::string status = std::string(ScreenText("TOWN_STATE", "当前状态：")) +
                         InterfaceText(rules::WorkLabel(general_->work));
    // Both checks are needed: a busy general with no days left shows only the label of his work.
    const int days = campaign_->Sim().RemainingDays(general_->id);
    if (IsBusy(*general_) && days > 0) {
        char buffer[96];
        std::snprintf(buffer, sizeof(buffer), ScreenText("TOWN_WORK_LEFT", "%s中，还剩余 %d 天"),
                      InterfaceText(rules::WorkLabel(general_->work)).c_str(), days);
        status = std::string(ScreenText("TOWN_STATE", "当前状态：")) + buffer;
    }
    // The bar is parchment: the general's state is written in dark ink.
    text::DrawText(canvas, text::kFontSlotM, kStatusX, kStatusY, status.c_str(),
                   canvas.MakeColour(40, 30, 20));
}

// The date in white, then the reports drawn over everything else.
void TownScreen::DrawForeground(graphics::Canvas& canvas, int, int) {
    text::DrawText(canvas, text::GetDefaultFonts().tooltip, 400, 8,
                   ShownDateText(campaign_->GetWorld()).c_str(), canvas.MakeColour(255, 255, 255));
    campaign_->Views().ReportList().DrawAll(canvas);
}

void TownScreen::OnKeyPress(int key, int, uint32_t) {
    // Escape takes the exit button's path; Space drops the first report while any is listed; F1
    // opens this screen's help.
    if (key == platform::kKeyEscape) {
        OnEvent(kEventButton, kTownExitId, 0);
    } else if (key == platform::kKeySpace && campaign_->Views().ReportList().Count() > 0) {
        campaign_->Views().ReportList().RemoveAt(0);
    } else if (key == platform::kKeyF1) {
        gui::ShowHelp(gui::HelpTopic::kTownScreen);
    }
}

// Returns how many soldiers moved, or 0 for a bad kind, a missing town or general, or a refusal.
// Only a move of all (a double click) reports a full general; a single move is refused silently.
int TownScreen::MoveToGeneral(int kind, bool all) {
    if (!town_ || !general_ || kind < 1 || kind > kTownSoldierKinds) return 0;
    const CommandResult moved =
        campaign_->Sim().SoldiersToGeneral(town_->id, general_->id, kind, all);
    if (all && moved.refusal == OrderRefusal::kGeneralFull)
        gui::AddNotice(&campaign_->Views().ReportList(),
                       ScreenText("GENERAL_FULL_SOLDIERS", "将领已经不能携带更多士兵!"));
    if (!moved.done) return 0;
    RefreshSoldierLists();
    return moved.amount;
}

// The mirror of MoveToGeneral: soldiers go back to the town, and only a move of all reports a full
// town.
int TownScreen::MoveToReserve(int kind, bool all) {
    if (!town_ || !general_ || kind < 1 || kind > kTownSoldierKinds) return 0;
    const CommandResult moved =
        campaign_->Sim().SoldiersToReserve(town_->id, general_->id, kind, all);
    if (all && moved.refusal == OrderRefusal::kReserveFull)
        gui::AddNotice(&campaign_->Views().ReportList(),
                       ScreenText("TOWN_FULL_SOLDIERS", "城内已经不能容纳更多士兵!"));
    if (!moved.done) return 0;
    RefreshSoldierLists();
    return moved.amount;
}

// An idle general is free at once. A busy one has his work told, and he is freed, by cancelling
// that work, only when the player agrees.
bool TownScreen::FreeForWork(General& g) {
    if (!IsBusy(g)) return true;
    Tell(BusyText(g, g.work));
    if (!Ask(2, ScreenText("TOWN_CANCEL_WORK", "取消当前工作么?"))) return false;
    campaign_->Sim().CancelWork(g.id);
    return true;
}

// Deactivates and shows the screen it was opened over; without a window it is only deactivated.
void TownScreen::Exit() {
    MainWindow* window = MainWindow::Get();
    Deactivate();
    if (window) window->SetScreenDirect(returnTo_);
}

// The timed works: the question with its price, the busy check, the work and its report.
void TownScreen::TimedWork(int id) {
    if (!general_) return;
    for (const TimedWorkCommand& work : kTimedWorks) {
        if (work.id != id) continue;
        // The question comes before the busy check, so refusing the price leaves a running work
        // untouched.
        if (!Ask(2, PictureHeader(work.picture, work.indent) +
                        ScreenText(work.questionKey, work.question)) ||
            !FreeForWork(*general_))
            return;
        // The report always uses indent 50, whatever the question's indent was.
        Tell(PictureHeader(work.picture, 50) + (campaign_->Sim().*work.start)(general_->id).text);
        return;
    }
}

// Leaving and loading deactivate this screen before the hooks run; saving keeps it open. A
// positive load answer is slot + 1, so 0 means nothing was chosen.
void TownScreen::Options() {
    switch (dialogs::OpenOptions()) {
        case dialogs::kOptionsLeaveGame:
            Deactivate();
            if (onLeaveGame) onLeaveGame();
            break;
        case dialogs::kOptionsSave:
            dialogs::OpenSaveLoad(true, &campaign_->GetWorld());
            break;
        case dialogs::kOptionsLoad:
            if (const int chosen = dialogs::OpenSaveLoad(false); chosen > 0) {
                Deactivate();
                if (onGameLoaded) onGameLoaded(chosen - 1);
            }
            break;
        default:
            break;
    }
}

void TownScreen::OnEvent(EventType type, int value, intptr_t data) {
    // Nothing is handled without a town.
    if (!town_) return;
    if (type == kEventKeyWord) {
        if (value == kCheatRichesValue) {
            campaign_->Sim().EnrichTown(town_->id);
            char line[160];
            std::snprintf(
                line, sizeof(line),
                ScreenText("LOG_CHEAT_RICHES",
                           "@RGB(250,100,100) 作弊:@RGB(50,160,250)%s+10000金钱+10000粮食"),
                rules::Name(*town_).c_str());
            // The key word is written into the World's log with the town's name.
            campaign_->GetWorld().AddLogEntry(line);
        } else if (value == kCheatPrisonersValue) {
            campaign_->Sim().FreeTownPrisoners(town_->id);
            char line[160];
            std::snprintf(line, sizeof(line),
                          ScreenText("LOG_CHEAT_PRISONERS",
                                     "@RGB(250,100,100) 作弊:@RGB(50,160,250)%s招降了全部俘虏"),
                          rules::Name(*town_).c_str());
            campaign_->GetWorld().AddLogEntry(line);
            // Taking in the prisoners can change who serves in the town, so the general list is
            // rebuilt.
            FillLists();
        }
        return;
    }
    // The list is only used when value is one of the two soldier lists.
    gui::ItemList* list = value == kReserveListId ? reserveList_ : soldierList_;
    const gui::Item* item = list ? list->EventItem(data) : nullptr;
    if (value == kReserveListId || value == kSoldierListId) {
        if (!item || (type != kEventDoubleClick && type != reserveList_->kind)) return;
        // A double click moves all of a kind, a single item event one lot: reserve cells move
        // soldiers to the general, the general's cells move them back.
        const bool all = type == kEventDoubleClick;
        if (value == kReserveListId) {
            MoveToGeneral(item->data, all);
        } else {
            MoveToReserve(item->data, all);
        }
        return;
    }
    // A plain click on the general list offers the serving generals with the shown one marked;
    // choosing another shows him.
    if (value == kTownGeneralListId && type != kEventDoubleClick) {
        const std::vector<int> ids = ServingGenerals(campaign_->GetWorld(), *town_);
        const int chosen =
            dialogs::ChooseGeneral(*campaign_, ids.data(), static_cast<int>(ids.size()),
                                   dialogs::kChooseCurrent, general_ ? general_->id : 0);
        if (chosen > 0 && (!general_ || chosen != general_->id)) Select(chosen);
        return;
    }
    if (value == kTownButtonId || value == kTownListPlate) {
        // Only a double click opens the chooser of the King's towns, at most 80 of them, and tells
        // the chosen town's name.
        if (type != kEventDoubleClick || !king_) return;
        const int town = dialogs::ChooseTown(campaign_->GetWorld(), king_->towns,
                                             std::clamp(king_->townCount, 0, 80), false);
        if (const Town* t = campaign_->GetWorld().FindTown(town)) Tell(rules::Name(*t));
        return;
    }
    // Everything left is a button press.
    if (type != kEventButton) return;
    if (value == kTownExitId) {
        Exit();
    } else if (value == kTownMenuId) {
        Options();
    } else if (value >= kTownConscriptFirst && value <= kTownConscriptLast) {
        // The conscription buttons give kind value - kTownConscriptFirst + 1, so the second is
        // kind 2. The general must be free first.
        if (general_ && FreeForWork(*general_)) {
            dialogs::OpenConscription(*campaign_, general_->id, value - kTownConscriptFirst + 1);
            RefreshSoldierLists();
        }
    } else if (value == kTownExpedition) {
        // A positive answer posts a refresh report for the map's lists and returns to the map.
        if (dialogs::OpenExpedition(*campaign_, town_->id, false) > 0) {
            campaign_->Sim().Report("", kMsgReportRefresh);
            Exit();
        }
    } else if (value == kTownGovernorOffice) {
        // The office can change the governor or the general's treasures, so the list is rebuilt
        // afterwards even without a general.
        if (general_) OpenGovernorOffice(campaign_, town_->id, general_->id);
        FillLists();
    } else if (value == kTownTrade) {
        dialogs::OpenTrade(*campaign_, town_->id);
    } else if (value == kTownPersuade) {
        if (town_->prisonerCount <= 0) {
            Tell(ScreenText("TOWN_NO_PRISONERS", "没有俘虏"));
            return;
        }
        // The prisoner count is clamped to the prisoner slots before they are offered.
        const int prisoner = dialogs::ChooseGeneral(
            *campaign_, town_->prisoners, std::clamp(town_->prisonerCount, 0, kTownPrisonerSlots),
            dialogs::kChoosePrisoner, 0);
        if (prisoner <= 0 || !general_ || !FreeForWork(*general_)) return;
        Tell(std::string(Gbk("@LIB(sgbk.glb)@img(IDG_招降)@r@dx(50)")) +
             campaign_->Sim().StartPersuasion(general_->id, prisoner).text);
    } else if (value == kTownFindTreasure ||
               (value >= kTownFindTalent && value <= kTownFindTreasureToo)) {
        TimedWork(value);
    } else if (value == kTownBanquet) {
        if (general_) dialogs::OpenBanquet(*campaign_, general_->id);
    }
}

// ---------------------------------------------------------------- the governor's office

namespace {
// Where the office writes the general's labelled line.
constexpr int kOfficeLineX = 100, kOfficeLineY = 80;
}  // namespace

// The town and the general must be found, the general must be in that town and the town's King
// must exist.
bool GovernorOffice::Valid() const {
    const Town* t = campaign_->GetWorld().FindTown(townId_);
    const General* g = campaign_->GetWorld().FindGeneral(generalId_);
    return t && g && g->townId == t->id && campaign_->GetWorld().FindKing(t->kingId);
}

// The office is 530 x 420 unless BackgroundSize gives another size, and the buttons are placed
// from that size. The close button is standard kind 9, which OnEvent matches through
// StandardButtonValue(9).
void GovernorOffice::Open(MainWindow* window) {
    Dialog::Open(window);
    int w = 530, h = 420;
    picture_ = dialogs::BackgroundSize("IDG_GSSEL", &w, &h);
    dialogs::Centre(this, window, w, h);
    gui::CreateStandardButton(this, w - 70, h - 48, 9);
    dialogs::CommandButton(this, w - 160, 100, kRewardId, World::kCrafLibrary, "IDG_BTNMONEY",
                           ScreenText("TOWN_REWARD", "赏赐"));
    dialogs::CommandButton(this, w - 90, 100, kGovernorId, World::kCrafLibrary, "IDG_BTNMASTER",
                           ScreenText("TOWN_CHANGE_GOVERNOR", "更换太守"));
    townTreasures_ = &Add<gui::ItemList>();
    townTreasures_->Create(this, 90, 185, 6, 1, 48, 48, false, 0);
    townTreasures_->id = kTownTreasuresId;
    townTreasures_->SetCellBackground(gui::kMessageLibraryName, "IDG_TABLE64BK");
    generalTreasures_ = &Add<gui::ItemList>();
    generalTreasures_->Create(this, 90, 275, 6, 1, 48, 48, false, 0);
    generalTreasures_->id = kGeneralTreasuresId;
    generalTreasures_->SetCellBackground(gui::kMessageLibraryName, "IDG_TABLE64BK");
    FillTreasures();
}

// Lists the town's treasures (up to kTownTreasureSlots) and the general's (up to 8). Unknown
// treasures are skipped but reserved keeps the record slot: when slot 1 is unknown, the second
// item still carries slot 2.
void GovernorOffice::FillTreasures() {
    const Town* t = campaign_->GetWorld().FindTown(townId_);
    const General* g = campaign_->GetWorld().FindGeneral(generalId_);
    graphics::ImageLibrary* icons = graphics::FindLibrary(World::kIconLibrary);
    auto fill = [&](gui::ItemList* list, const int32_t* ids, int count, int slots) {
        if (!list) return;
        list->ClearItems();
        // Each item keeps its place in the record's list: the treasure rules take that place.
        for (int i = 0; i < std::clamp(count, 0, slots); ++i) {
            const Treasure* tr = campaign_->GetWorld().FindTreasure(ids[i]);
            if (!tr) continue;
            const int index = list->AddItem(
                icons && tr->image >= 0 ? icons : nullptr, tr->image, tr->id,
                gui::Item::kPictureOpaque | gui::Item::kHasCaption, rules::Name(*tr).c_str());
            if (gui::Item* item = list->GetItem(index)) item->reserved = i;
        }
    };
    if (t) fill(townTreasures_, t->treasures, t->treasureCount, kTownTreasureSlots);
    if (g) fill(generalTreasures_, g->treasures, g->treasureCount, 8);
}

void GovernorOffice::DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) {
    dialogs::DrawBackgroundPicture(canvas, picture_, "IDG_GSSEL", Width(), Height());
    dialogs::DrawDialogTitle(canvas, Width(), "IDG_TITEL_太守府");
    const Town* t = campaign_->GetWorld().FindTown(townId_);
    const General* g = campaign_->GetWorld().FindGeneral(generalId_);
    if (!t || !g) return;
    // White ink on the office picture, dark ink on the plain frame.
    const graphics::Pixel ink =
        picture_ ? canvas.MakeColour(255, 255, 255) : canvas.MakeColour(40, 30, 20);
    const General* governor = campaign_->GetWorld().FindGeneral(t->governorId);
    char line[96];
    if (governor) {
        std::snprintf(line, sizeof(line), ScreenText("TOWN_GOVERNOR", "当前太守：%s"),
                      rules::Name(*governor).c_str());
    } else {
        std::snprintf(line, sizeof(line), "%s", ScreenText("TOWN_NO_GOVERNOR", "没有太守"));
    }
    // A line longer than the Chinese one ends inside the office, short of its frame.
    int lineWidth = 0, lineHeight = 0;
    text::MeasureText(text::GetDefaultFonts().large, &lineWidth, &lineHeight, line);
    // For Width() 530 and a 200-pixel line, min(370, 294) puts it at 294.
    const int lineX = English() ? std::min(Width() - 160, Width() - 36 - lineWidth) : Width() - 160;
    text::DrawText(canvas, text::GetDefaultFonts().large, lineX, 80, line, ink);
    graphics::ImageLibrary* craf = graphics::FindLibrary(World::kCrafLibrary);
    // The town picture and the general's portrait each sit in a raised box at the left.
    gui::DrawControlBox(canvas, gui::kBoxRaised, 29, 202, 74, 247, 1);
    if (craf && craf->IndexOf("IDG_BTNTOWN") >= 0)
        craf->DrawKeyed(canvas, 30, 203, craf->IndexOf("IDG_BTNTOWN"), 0);
    gui::DrawControlBox(canvas, gui::kBoxRaised, 29, 292, 74, 337, 1);
    graphics::ImageLibrary* header = graphics::FindLibrary(World::kHeaderLibrary);
    if (header && g->portraitImage >= 0)
        header->DrawScaled(canvas, 30, 293, g->portraitImage, 0, 3);
    dialogs::DrawLabelledGeneralLine(canvas, kOfficeLineX, kOfficeLineY, *g);
    // The treasure under the pointer in either list is described on the line near the bottom of
    // the office.
    for (gui::ItemList* list : {townTreasures_, generalTreasures_}) {
        const int index = list ? list->ItemAt(mouseX, mouseY) : -1;
        const gui::Item* item = index >= 0 ? list->GetItem(index) : nullptr;
        const Treasure* tr = item ? campaign_->GetWorld().FindTreasure(item->data) : nullptr;
        if (!tr) continue;
        const std::string text = rules::Name(*tr) + ScreenText("NAME_COLON", "：") +
                                 TreasureText(campaign_->GetWorld(), *tr);
        text::DrawText(canvas, text::GetDefaultFonts().tooltip, 30, Height() - 40, text.c_str(),
                       ink);
    }
}

// The general, the town's funds and the amount are checked in that order. The askAmount hook
// replaces the amount dialog when it is set.
void GovernorOffice::Reward() {
    const General* g = campaign_->GetWorld().FindGeneral(generalId_);
    if (!campaign_->GetWorld().FindTown(townId_) || !g) return;
    // Loyalty at its top: nothing would change, so nothing is asked or paid.
    if (g->loyalty >= 100) {
        Tell(RewardUselessText(*g));
        return;
    }
    // When the town cannot pay kLeastReward, the player is told and nothing is asked.
    if (campaign_->Sim().RewardCeiling(townId_) < kLeastReward) {
        Tell(ScreenText("TOWN_NEED_50_GOLD", "最少需50金"));
        return;
    }
    // The dialog offers no more than brings his loyalty to the top.
    const int maximum = campaign_->Sim().RewardCeiling(townId_, generalId_);
    const int amount =
        askAmount ? askAmount(maximum, kLeastReward)
                  : dialogs::AskAmount(dialogs::kAmountReward, false, maximum, kLeastReward);
    const std::string report = RewardGeneral(*campaign_, townId_, generalId_, amount);
    if (!report.empty()) Tell(report);
}

// The new governor is chosen from the serving generals and written straight into the town;
// choosing none or the same one changes nothing.
void GovernorOffice::ChangeGovernor() {
    Town* t = campaign_->GetWorld().FindTown(townId_);
    if (!t) return;
    const std::vector<int> ids = ServingGenerals(campaign_->GetWorld(), *t);
    const int chosen = dialogs::ChooseGeneral(*campaign_, ids.data(), static_cast<int>(ids.size()),
                                              dialogs::kChooseGovernor, t->governorId);
    const General* g = campaign_->GetWorld().FindGeneral(chosen);
    if (!g || chosen == t->governorId) return;
    t->governorId = chosen;
    Tell(std::string(Gbk("@LIB(sgbk.glb)@img(IDG_太守)@r@dx(50)")) +
         ScreenText("GOVERNOR_CHANGED", "太守更换为") + rules::Name(*g));
}

void GovernorOffice::GiveFromTown(int slot) {
    const Town* t = campaign_->GetWorld().FindTown(townId_);
    const General* g = campaign_->GetWorld().FindGeneral(generalId_);
    // The slot is the record slot kept in the item, checked against the town's listed treasures.
    if (!t || !g || slot < 0 || slot >= std::min(t->treasureCount, kTownTreasureSlots)) return;
    // A general carries at most 8 treasures; a full one refuses before the Simulation is called.
    if (g->treasureCount >= 8) {
        Tell(ScreenText("GENERAL_FULL_TREASURES", "将领已经不能携带更多宝物!"));
        return;
    }
    Tell(campaign_->Sim().GiveTreasure(generalId_, t->treasures[slot], slot).text);
    FillTreasures();
}

// The mirror of GiveFromTown: the treasure in the general's slot goes to the town unless the town
// is full.
void GovernorOffice::TakeFromGeneral(int slot) {
    const Town* t = campaign_->GetWorld().FindTown(townId_);
    const General* g = campaign_->GetWorld().FindGeneral(generalId_);
    if (!t || !g || slot < 0 || slot >= std::min(g->treasureCount, 8)) return;
    if (t->treasureCount >= kTownTreasureSlots) {
        Tell(ScreenText("TOWN_FULL_TREASURES", "城内已经不能容纳更多宝物!"));
        return;
    }
    Tell(campaign_->Sim().TakeTreasure(generalId_, g->treasures[slot], slot).text);
    FillTreasures();
}

void GovernorOffice::OnEvent(EventType type, int value, intptr_t data) {
    if (type == kEventDoubleClick) {
        // A double click on either list hands over the treasure at the item's record slot, not its
        // place in the list.
        gui::ItemList* list = value == kTownTreasuresId ? townTreasures_ : generalTreasures_;
        const gui::Item* item = list ? list->EventItem(data) : nullptr;
        if (item && value == kTownTreasuresId) GiveFromTown(item->reserved);
        if (item && value == kGeneralTreasuresId) TakeFromGeneral(item->reserved);
        return;
    }
    if (type != kEventButton) return;
    if (value == kRewardId) {
        Reward();
    } else if (value == kGovernorId) {
        ChangeGovernor();
    } else if (value == gui::StandardButtonValue(9)) {
        EndModal(0);
    }
}

void GovernorOffice::OnKeyPress(int key, int, uint32_t) {
    if (key == platform::kKeyEscape) EndModal(0);
}

// The office lives on the stack for the modal run over the focused screen; nothing opens when it
// is not valid or there is no window or focus.
void OpenGovernorOffice(std::shared_ptr<Campaign> campaign, int townId, int generalId) {
    GovernorOffice office(std::move(campaign), townId, generalId);
    MainWindow* window = MainWindow::Get();
    if (!office.Valid() || !window || !window->FocusScreen()) return;
    office.DoModal(window->FocusScreen(), false);
}

}  // namespace velmora::strategy
