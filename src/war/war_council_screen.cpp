/*
 * Shows and runs the war council held in council_. Open builds two CouncilList columns and four
 * buttons, then FillLists and RefreshButtons copy the council's generals, selections and enabled
 * states onto them. Each OnUpdate takes one computer move from the council and turns it into
 * message boxes, a duel through the installed WarDialogs, a battle on a BattleScreen owned by the
 * main window, or the war's end; OnEvent does the same for the player's clicks, buttons and
 * keywords. While away_ is set, both ignore everything. EndWar reports the outcome to the council,
 * unloads the war libraries' images and closes the screen.
 */
#include "war/war_council_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "battle/war_texts.h"
#include "data/english_format.h"
#include "data/fatal.h"
#include "data/game_settings.h"
#include "data/language.h"
#include "data/language_texts.h"
#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "graphics/interface_map.h"
#include "gui/controls.h"
#include "gui/help_page.h"
#include "gui/item_list.h"
#include "gui/message_box.h"
#include "gui/shared_parts.h"
#include "panels/campaign.h"
#include "panels/world_views.h"
#include "platform/gbk.h"
#include "platform/platform.h"
#include "shell/main_window.h"
#include "text/font_library.h"
#include "text/rich_text.h"
#include "war/battle_screen.h"
#include "war/war.h"
#include "world/world.h"

namespace velmora::battle {

namespace {

// The council's own pictures: the buttons' images and the background. It is also listed in
// kWarLibraries, so its images are unloaded when the war ends.
constexpr char kCouncilLibrary[] = "sgWarSel.glb";
// The libraries of a war, released when it ends.
constexpr const char* kWarLibraries[] = {"sgWarSel.glb", "sgWarFrame.glb", "sgWarMap.GLB",
                                         "ActPublic.GLB", "sgact.glb"};

// The name field is fixed in size and may not end in a NUL; strnlen stops at its size, so a name
// filling the whole field still ends there. A general id that finds no general gives an empty
// name.
std::string NameOf(const World& world, int generalId) {
    const General* g = world.FindGeneral(generalId);
    return g ? DisplayName(std::string(g->name, strnlen(g->name, sizeof g->name))) : std::string();
}

// How many generals of the player's side a war map has start points for (5 when it cannot be
// read: the battle itself then finds out).
// The war map is read once for the council that asks (*known keeps the starts of U and C).
int PlayerStarts(const std::string& warMap, bool playerAttacks,
                 std::optional<std::pair<int, int>>* known) {
    // Only the first call for this council reads the map; later calls answer from *known,
    // whichever side attacks.
    if (!*known) {
        InterfaceMap map;
        // These defaults stand when the map cannot be loaded, so the player may choose up to
        // kMaxBattleGenerals generals.
        std::pair<int, int> starts{kMaxBattleGenerals, kMaxBattleGenerals};
        if (map.Load(warMap)) {
            const WarMapPlaces places = ReadWarMapPlaces(map, false);
            // The pair keeps the two sides' start counts; the return below hands the second to an
            // attacking player and the first to a defending one. For example, 3 points in
            // starts[1] and 5 in starts[2] give a defending player 3 and an attacking player 5.
            starts = {static_cast<int>(places.starts[1].size()),
                      static_cast<int>(places.starts[2].size())};
            // A war map without a camp or a run-away point for either side can hold no battle:
            // every charge would do nothing. It is damaged data, reported as such.
            const std::string missing = MissingWarMapPlace(places);
            if (!missing.empty()) {
                FatalError("Bk %s Load err! It has no position POS:%s.", warMap.c_str(),
                           missing.c_str());
                // Zero starts make StartBattle's maximum 0, so it refuses every battle on this
                // map.
                starts = {0, 0};
            }
        }
        *known = starts;
    }
    // Chosen on every call from the current playerAttacks, not from the side the first call asked
    // for.
    return playerAttacks ? (*known)->second : (*known)->first;
}

// A column of the council: each cell of 64 x 64 pixels the general's portrait at half size with
// his name across its foot, the chosen one framed in gold.
class CouncilList : public gui::ItemList {
  public:
    // While the clip is set, the portrait and the name strip are placed from 0,0 with the sizes r
    // - l and b - t; the gold frame, drawn after PopClip, uses l, t, r and b themselves.
    void DrawItem(graphics::Canvas& canvas, int l, int t, int r, int b, gui::Item* item) override {
        // The cell is filled even without an item, so rows past the end of the list are painted
        // over too.
        canvas.FillRect(l, t, r - 1, b - 1, canvas.MakeColour(40, 26, 18));
        if (!item) return;
        canvas.PushClip();
        canvas.SetClip(l, t, r, b);
        if (item->library && item->imageIndex >= 0) {
            item->library->DrawScaled(canvas, 0, 0, item->imageIndex, 0, 2);
        }
        int tw = 0, th = 0;
        std::string name = item->text;
        text::MeasureText(font, &tw, &th, name.c_str());
        // An English name wider than the portrait keeps the initial of its given name.
        if (English() && tw > r - l - 2) {
            name = ShortName(name);
            text::MeasureText(font, &tw, &th, name.c_str());
        }
        // The name is centred and sits 2 pixels above the cell's foot: in a cell 64 wide, a name
        // 40 wide starts at x = 12.
        const int x = (r - l - tw) / 2, y = b - t - th - 2;
        canvas.FillRect(0, y - 1, r - l - 1, b - t - 1, canvas.MakeColour(30, 20, 14));
        text::DrawText(canvas, font, x, y, name.c_str(), canvas.MakeColour(250, 236, 190));
        canvas.PopClip();
        // Two nested one-pixel rectangles give a frame two pixels thick on the cell's edge.
        if (item->selected) {
            canvas.pen = canvas.MakeColour(240, 200, 60);
            canvas.FrameRect(l, t, r - 1, b - 1);
            canvas.FrameRect(l + 1, t + 1, r - 2, b - 2);
        }
    }
};

}  // namespace

// The world's libraries are opened and bound before FillLists, which looks up the header library
// for the portraits. Clearing away_ lets OnUpdate and OnEvent run.
void WarCouncilScreen::Open(MainWindow* mainWindow) {
    Screen::Open(mainWindow);
    SetRect(0, 0, kScreenWidth, kScreenHeight);
    away_ = false;
    OpenWorldImageLibraries();
    BindWorldImages(campaign_->GetWorld());
    graphics::ImageLibrary* pictures = graphics::UseLibrary(kCouncilLibrary);
    gui::SharedLibrary(gui::kMessageLibraryName);
    gui::SharedLibrary(gui::kBoxPictureLibraryName);

    // Each list has 1 column of 5 rows of 60 x 44 pictures, starting at y 20, with its up and down
    // buttons 32 pixels apart just below it.
    auto list = [&](int x, int id) {
        auto* l = &Add<CouncilList>();
        // Cells of 64 x 64 (the list adds 4 to the width and 20 to the height of a picture).
        l->Create(this, x, 20, 1, 5, 60, 44, false, 0);
        l->id = id;
        l->kind = kEventListClick;
        l->font = text::GetDefaultFonts().tooltip;
        auto* up = gui::CreateStandardButton(this, x, l->bottom + 2, 7);
        auto* down = gui::CreateStandardButton(this, x + 32, l->bottom + 2, 8);
        l->SetScrollButtons(nullptr, nullptr, up, down);
        return l;
    };
    // The player's column is on the left, the enemy's on the right.
    playerList_ = list(20, kPlayerListId);
    enemyList_ = list(550, kEnemyListId);
    // The order of this table is the order of buttons_: duel, decline, charge, flee.
    // RefreshButtons' enabled array relies on that order.
    static const struct {
        int x, id;
        const char* image;
        const char* caption;
        const char* tip;  // what the button does
        const char* key;  // the caption's key in the catalogue; the tip's is KEY_TIP
    } kButtons[] = {{140, kDuelButton, "IDG_单挑按钮", "单挑",
                     "单挑：选中的我方将领向选中的敌将挑战", "COUNCIL_DUEL"},
                    {230, kDeclineButton, "IDG_放弃单挑按钮", "拒绝单挑",
                     "拒绝单挑：本场战事不再应敌方的单挑", "COUNCIL_DECLINE"},
                    {320, kChargeButton, "IDG_全军冲锋按钮", "全军冲锋",
                     "全军冲锋：选出至多五位将领，进入战场", "COUNCIL_CHARGE"},
                    {410, kFleeButton, "IDG_逃跑按钮", "撤退",
                     "撤退：放弃这场战事，算作战败（Esc）", "COUNCIL_RETREAT"}};
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        auto* b = &Add<gui::Button>();
        // The image names are written in UTF-8 here and converted to GBK, the encoding the
        // library's names are looked up in.
        const std::string image = Utf8ToGbk(kButtons[i].image);
        const std::string tipKey = std::string(kButtons[i].key) + "_TIP";
        const char* tip = ScreenText(tipKey, kButtons[i].tip);
        // Without the library, the image or a picture button that can be made, an 84 x 30 text
        // button with the catalogue's caption takes its place at the same spot.
        if (!pictures || pictures->IndexOf(image) < 0 ||
            !b->CreatePicture(this, kButtons[i].x, 440, kButtons[i].id, pictures, image, tip)) {
            b->CreateText(this, kButtons[i].x, 440, 84, 30, kButtons[i].id,
                          ScreenText(kButtons[i].key, kButtons[i].caption), tip);
        }
        b->kind = kEventButton;
        buttons_[i] = b;
    }
    // Typing either keyword ends the war at once, as a win or a loss, through OnEvent's
    // kEventKeyWord case.
    AddKeyWord("fox nod", kWordWin);
    AddKeyWord("fox dusk", kWordLose);
    // The lists must exist and be filled before RefreshButtons synchronises their items.
    FillLists();
    RefreshButtons();
}

// Every other method checks these pointers for null, so after closing they leave the widgets
// alone.
void WarCouncilScreen::OnClose() {
    playerList_ = enemyList_ = nullptr;
    std::fill(std::begin(buttons_), std::end(buttons_), nullptr);
}

// Each item's data is the general's id, which the events and RefreshButtons read back. Ids that
// find no general are skipped, so a list can hold fewer items than the council has ids.
void WarCouncilScreen::FillLists() {
    graphics::ImageLibrary* header = graphics::FindLibrary(World::kHeaderLibrary);
    const World& w = campaign_->GetWorld();
    auto fill = [&](gui::ItemList* list, const std::vector<int>& ids, int selected) {
        if (!list) return;
        list->ClearItems();
        for (int id : ids) {
            const General* g = w.FindGeneral(id);
            if (!g) continue;
            // With no header library or no portrait index, the item gets no library and DrawItem
            // draws only the name.
            const int index =
                list->AddItem(header && g->portraitImage >= 0 ? header : nullptr, g->portraitImage,
                              id, 0, NameOf(campaign_->GetWorld(), id).c_str());
            list->SetItemEnabled(index, FitToDuel(*g));
            if (id == selected) list->Select(index);
        }
    };
    fill(playerList_, council_.playerGenerals, council_.selectedPlayer);
    fill(enemyList_, council_.enemyGenerals, council_.selectedEnemy);
}

void WarCouncilScreen::RefreshButtons() {
    // The council is refreshed first so that the enabled states read below are current.
    council_.Refresh();
    // Fleeing is always allowed.
    const bool enabled[4] = {council_.DuelEnabled(), council_.DeclineEnabled(),
                             council_.ChargeEnabled(), true};
    for (int i = 0; i < 4; ++i) {
        if (buttons_[i]) buttons_[i]->disabled = !enabled[i];
    }
    auto sync = [&](gui::ItemList* list, int selected) {
        if (!list) return;
        // Items are re-enabled from CanDuel, and the council's choice is selected again when the
        // list lost it.
        for (int i = 0; i < list->Count(); ++i) {
            const gui::Item* item = list->GetItem(i);
            list->SetItemEnabled(i, council_.CanDuel(item->data));
            if (item->data == selected && !item->selected) list->Select(i);
        }
        // A negative selection in the council clears the list's selection.
        if (selected < 0 && list->SelectedCount() > 0) list->Select(-1);
    };
    sync(playerList_, council_.selectedPlayer);
    sync(enemyList_, council_.selectedEnemy);
}

// ---------------------------------------------------------------- the turn

void WarCouncilScreen::OnUpdate() {
    // One computer move per frame, and none while a duel or a battle is away or after the war
    // ended.
    if (away_ || council_.ended) return;
    const WarCouncil::MoveResult move = council_.ComputerMove();
    switch (move.move) {
        case WarCouncil::Move::kNothing:
            break;
        case WarCouncil::Move::kWarWon:
            EndWar(true);
            return;
        case WarCouncil::Move::kWarLost:
            EndWar(false);
            return;
        case WarCouncil::Move::kChallenge: {
            // Refreshed before the question so the columns show the challenged pair while the
            // player answers.
            RefreshButtons();
            const std::string own = NameOf(campaign_->GetWorld(), move.playerGeneral);
            // A reply of 1 is the yes of the two-button box.
            const bool accept = gui::MessageBoxF(2, "%s", WarTextF("EMGSFT", {own}).c_str()) == 1;
            // Only when the council accepts the answer does the duel start; otherwise the second
            // message follows and the turn goes on.
            if (council_.AnswerChallenge(accept)) {
                StartDuel(move.playerGeneral, move.enemyGeneral);
                return;
            }
            gui::MessageBoxF(1, "%s", WarTextF("EMGSLU", {own, own}).c_str());
            break;
        }
        case WarCouncil::Move::kBattle:
            // The announcement is shown before the generals are chosen.
            gui::MessageBoxF(1, "%s", WarText("EMWAR").c_str());
            StartBattle();
            return;
        case WarCouncil::Move::kDecline:
            gui::MessageBoxF(1, "%s", WarText("EMCANCELFIGHT").c_str());
            break;
    }
    // Reached by every move that leaves the council on screen.
    RefreshButtons();
}

// The player may choose no more generals than the war map has start points for his side: with 3
// points, at most 3 even when kMaxBattleGenerals is larger.
void WarCouncilScreen::StartBattle() {
    const WarDialogs& dialogs = GetWarDialogs();
    World& w = campaign_->GetWorld();
    const int maximum = std::min(kMaxBattleGenerals,
                                 PlayerStarts(council_.warMap, council_.playerAttacks, &starts_));
    std::vector<int> chosen;
    // Cancelled, or nobody who can fight: no battle; the turn's bookkeeping stands.
    if (maximum <= 0 || !dialogs.chooseGenerals ||
        !dialogs.chooseGenerals(campaign_->GetWorld(), council_.playerCorps, maximum,
                                WarText("MUSTSELECTGS"), &chosen) ||
        chosen.empty()) {
        RefreshButtons();
        return;
    }
    // The player's power is the sum of the chosen generals' strengths; DrawEnemyGenerals draws the
    // enemy's side from the council's enemies against that power and sets enemyPower. An empty
    // draw means no battle.
    BattleRequest request;
    request.playerGenerals = chosen;
    for (int id : chosen) {
        if (const General* g = w.FindGeneral(id)) request.playerPower += w.GeneralStrength(*g);
    }
    request.enemyGenerals =
        DrawEnemyGenerals(w, council_.enemyGenerals, request.playerPower, &request.enemyPower);
    if (request.enemyGenerals.empty()) {
        RefreshButtons();
        return;
    }
    request.warMap = council_.warMap;
    const GameSettings& game = GetGameSettings();
    BattleSettings settings;
    settings.playerAttacks = council_.playerAttacks;
    settings.playerBonus = council_.playerBonus;
    settings.enemyBonus = council_.enemyBonus;
    settings.topSkillWait = game.warTopSkillWait;
    settings.computerWaitDelay = game.warEmWaitDelay;
    MainWindow* window = MainWindow::Get();
    if (!window) {
        RefreshButtons();
        return;
    }
    // The main window owns the battle screen; the outcome goes to the council through the captured
    // this.
    BattleScreen& screen = window->Own(std::make_unique<BattleScreen>(campaign_));
    // The council is the battle's way back, so it outlives the battle screen.
    screen.Prepare(request, settings,
                   [this](BattleOutcome outcome) { council_.BattleFought(outcome); });
    // Set before switching, so that no computer move or player click is handled while the battle
    // is fought.
    away_ = true;
    SwitchTo(&screen, this);
}

// Without an installed duel dialog the council simply goes on.
void WarCouncilScreen::StartDuel(int playerGeneral, int enemyGeneral) {
    const WarDialogs& dialogs = GetWarDialogs();
    if (!dialogs.duel) {
        RefreshButtons();
        return;
    }
    // Set before the dialog runs, since the duel may take over the screen before returning.
    away_ = true;
    // A duel that cannot start leaves the council waiting for nothing: it goes on at once.
    if (!dialogs.duel(this, campaign_, playerGeneral, enemyGeneral)) {
        away_ = false;
        RefreshButtons();
    }
}

// The markup puts the sgwarsel library's win or flight picture above the text.
void WarCouncilScreen::EndWar(bool won) {
    const std::string picture = won ? "IDG_胜利" : "IDG_逃跑";
    gui::MessageBoxF(1, "%s",
                     (Utf8ToGbk("@Lib(sgwarsel.glb)@img(" + picture + ")@r@r@dx(120)") +
                      WarText(won ? "WARWIN" : "WARLOST"))
                         .c_str());
    // The council hears the result after the player has closed the message.
    council_.End(won);
    // The war's pictures are not needed on the strategic map.
    for (const char* name : kWarLibraries) {
        // Only libraries already loaded are touched, and only their images are unloaded; the
        // libraries stay registered.
        if (graphics::ImageLibrary* lib = graphics::FindLibrary(name)) {
            for (int i = 0; i < lib->ImageCount(); ++i) lib->UnloadImage(i);
        }
    }
    Close(0);
}

// Marks the war ended, so OnUpdate and OnEvent do nothing more, and drops finished so no result is
// reported. Nothing is shown and the screen is not closed.
void WarCouncilScreen::Abandon() {
    council_.ended = true;
    council_.finished = nullptr;
    away_ = false;
}

// ---------------------------------------------------------------- the player

void WarCouncilScreen::OnEvent(EventType type, int value, intptr_t data) {
    // Ignored after the end and while a duel or battle is away.
    if (council_.ended || away_) return;
    if (type == kEventListClick || type == kEventItemChosen) {
        gui::ItemList* list = value == kPlayerListId  ? playerList_
                              : value == kEnemyListId ? enemyList_
                                                      : nullptr;
        // A click on a general who cannot duel leaves the council's selection as it was; the
        // buttons are refreshed either way.
        if (const gui::Item* item = list ? list->EventItem(data) : nullptr) {
            if (council_.CanDuel(item->data)) {
                (value == kPlayerListId ? council_.selectedPlayer : council_.selectedEnemy) =
                    item->data;
            }
        }
        RefreshButtons();
        return;
    }
    if (type == kEventKeyWord) {
        // Other keywords are ignored.
        if (value == kWordWin || value == kWordLose) EndWar(value == kWordWin);
        return;
    }
    if (type != kEventButton) return;
    switch (value) {
        case kDuelButton: {
            if (!council_.DuelEnabled()) break;
            // The pair is read before PlayerDuel, so the duel and the refusal text use the pair
            // chosen when the button was pressed.
            const int own = council_.selectedPlayer, enemy = council_.selectedEnemy;
            switch (council_.PlayerDuel()) {
                case WarCouncil::DuelAnswer::kSelectFirst:
                    gui::MessageBoxF(1, "%s", WarText("SELECTGS").c_str());
                    break;
                case WarCouncil::DuelAnswer::kAccepted:
                    StartDuel(own, enemy);
                    return;
                case WarCouncil::DuelAnswer::kRefused: {
                    const std::string name = NameOf(campaign_->GetWorld(), enemy);
                    gui::MessageBoxF(1, "%s", WarTextF("NOTACPFIGHT", {name, name}).c_str());
                    break;
                }
            }
            break;
        }
        case kDeclineButton:
            // The enabled check is repeated here because a click may come before a refresh.
            if (council_.DeclineEnabled()) council_.PlayerDecline();
            break;
        case kChargeButton:
            if (!council_.ChargeEnabled()) break;
            // The charge is recorded in the council before the generals are chosen; a cancelled
            // choice leaves it recorded.
            council_.PlayerCharge();
            StartBattle();
            return;
        case kFleeButton:
            // Only a confirmed flight ends the war, as a loss.
            if (ConfirmFlight()) {
                EndWar(false);
                return;
            }
            break;
        default:
            break;
    }
    // Reached by every button that leaves the council on screen.
    RefreshButtons();
}

void WarCouncilScreen::OnKeyPress(int key, int, uint32_t) {
    if (key == platform::kKeyF1) {
        gui::ShowHelp(gui::HelpTopic::kWarCouncil);
        return;
    }
    // Escape is the same as the flee button, but only while the council is on screen and the war
    // goes on.
    if (key == platform::kKeyEscape && !council_.ended && !away_ && ConfirmFlight()) {
        EndWar(false);
    }
}

bool WarCouncilScreen::ConfirmFlight() {
    // The same question as the battle screen's: a flight loses the war, so one key press or a
    // stray click must not end it.
    return gui::MessageBoxF(2, "%s", WarText("IFRUNAWAY").c_str()) == 1;
}

// ---------------------------------------------------------------- drawing

void WarCouncilScreen::DrawSheet(graphics::Canvas& canvas, int left, int top, int right,
                                 int generalId) {
    // The sheet is clipped to 70 pixels below top; the name and two lines are placed from 10
    // pixels in. The format strings come from the catalogue with these defaults, and a line longer
    // than 127 bytes is cut short by snprintf.
    const General* g = campaign_->GetWorld().FindGeneral(generalId);
    if (!g) return;
    const int font = text::GetDefaultFonts().tooltip;
    const graphics::Pixel ink = canvas.MakeColour(60, 36, 20);
    canvas.PushClip();
    canvas.SetClip(left, top, right, top + 70);
    text::DrawText(canvas, text::GetDefaultFonts().large, 10, 6,
                   NameOf(campaign_->GetWorld(), generalId).c_str(), ink);
    char line1[128], line2[128];
    std::snprintf(line1, sizeof(line1),
                  ScreenText("COUNCIL_ATTACK_DEFENCE", "攻击 %d+%d  防御 %d+%d"), g->attack,
                  g->attackBonus, g->defence, g->defenceBonus);
    std::snprintf(line2, sizeof(line2), ScreenText("COUNCIL_STAMINA_MORALE", "体力 %d/%d  士气 %d"),
                  g->stamina, g->staminaMax, g->morale);
    text::DrawText(canvas, font, 10, 32, line1, ink);
    text::DrawText(canvas, font, 10, 50, line2, ink);
    canvas.PopClip();
}

// Without the background picture the screen is filled with one colour, and the sheets and the
// turn's line are drawn over it all the same.
void WarCouncilScreen::DrawBackground(graphics::Canvas& canvas, int, int) {
    graphics::ImageLibrary* pictures = graphics::FindLibrary(kCouncilLibrary);
    const std::string background = Utf8ToGbk("IDG_单挑");
    if (pictures && pictures->IndexOf(background) >= 0) {
        pictures->DrawByName(canvas, 0, 0, background, 0);
    } else {
        canvas.FillRect(0, 0, kScreenWidth - 1, kScreenHeight - 1, canvas.MakeColour(70, 44, 30));
    }
    // The enemy's sheet stops short of his list's scroll buttons.
    DrawSheet(canvas, 100, 330, 320, council_.selectedPlayer);
    DrawSheet(canvas, 320, 330, 540, council_.selectedEnemy);
    // The counts are shown from 1: with no battle fought and no duel tried, the line names battle
    // 1 and duel 1.
    const std::string turn =
        WarTextF("GSSHOWSTR", {std::to_string(council_.battlesFought + 1),
                               std::to_string(council_.duelAttempts + 1),
                               WarText(council_.waitingForPlayer ? "OURFIGHT" : "EMFIGHT")});
    text::DrawText(canvas, text::GetDefaultFonts().tooltip, 220, 300, turn.c_str(),
                   canvas.MakeColour(250, 236, 190));
}

void WarCouncilScreen::DrawForeground(graphics::Canvas& canvas, int mouseX, int mouseY) {
    // The marks are drawn over the widgets, after the base class has drawn them.
    Screen::DrawForeground(canvas, mouseX, mouseY);
    // Over the cells of those who cannot duel: why.
    const int font = text::GetDefaultFonts().tooltip;
    const graphics::Pixel warn = canvas.MakeColour(255, 210, 90);
    for (gui::ItemList* list : {playerList_, enemyList_}) {
        if (!list) continue;
        // Only the rows on the visible page are marked, from First() on.
        for (int row = 0; row < list->PageSize(); ++row) {
            const gui::Item* item = list->GetItem(list->First() + row);
            if (!item) continue;
            const General* g = campaign_->GetWorld().FindGeneral(item->data);
            if (!g || FitToDuel(*g)) continue;
            // A stamina of 1 or less gives the stamina reason, anything else the other one.
            std::string why = WarText(g->stamina <= 1 ? "NEEDLIFE" : "NEEDMR");
            // The English mark is longer than the portrait is wide: it goes on lines within it.
            if (English())
                why = text::WrapText(font, list->right - list->left - 4, why.c_str()).text;
            // The row's top is the list's top plus one cell and gap per row: row 2 of cells 64
            // high with a gap of 2 is 132 below it.
            const int y = list->top + row * (list->cellHeight + list->vGap);
            // A black copy one pixel down and right is drawn first, as a shadow under the warning
            // colour.
            text::DrawText(canvas, font, list->left + 2 + 1, y + 1 + 1, why.c_str(), 0);
            text::DrawText(canvas, font, list->left + 2, y + 1, why.c_str(), warn);
        }
    }
}

// For example, "council-battles=0 duels=1 waiting=1 declined=0,0 pair=3,5 alive=4,4": the declined
// and pair fields give the player's value first, then the enemy's.
std::string WarCouncilScreen::Describe() const {
    const WarCouncil& c = council_;
    return "council-battles=" + std::to_string(c.battlesFought) +
           " duels=" + std::to_string(c.duelAttempts) +
           " waiting=" + std::to_string(c.waitingForPlayer ? 1 : 0) +
           " declined=" + std::to_string(c.playerDeclined ? 1 : 0) + "," +
           std::to_string(c.enemyDeclined ? 1 : 0) + " pair=" + std::to_string(c.selectedPlayer) +
           "," + std::to_string(c.selectedEnemy) + " alive=" + std::to_string(c.playerAlive) + "," +
           std::to_string(c.enemyAlive);
}

// The same question as every other screen of the war.
bool WarCouncilScreen::ConfirmClose() {
    return ConfirmLeavingWar();
}

}  // namespace velmora::battle
