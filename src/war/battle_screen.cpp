/*
 * Runs one battle on the war map from start to finish. Prepare stores the request, settings and
 * completion callback, and must come first. Open then loads the picture libraries, the side
 * colours, the menu button and the control hooks, and LoadBattle loads the map, the mini-map and
 * the battle hooks, sets up the session and builds the command panel from the placed generals.
 * Each OnUpdate moves the camera, runs one session frame, keeps the panel on the page the controls
 * choose, and calls EndBattle once the outcome is no longer running. Mouse and key input goes to
 * controls_ in map coordinates, and CommandPanel asks this screen whether each cell is enabled,
 * how to draw it and what a press does.
 */
#include "war/battle_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "battle/battle_check.h"
#include "battle/lineup.h"
#include "battle/unit.h"
#include "battle/war_texts.h"
#include "data/english_format.h"
#include "data/game_settings.h"
#include "data/language.h"
#include "data/language_texts.h"
#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "gui/controls.h"
#include "gui/effects.h"
#include "gui/help_page.h"
#include "gui/item_list.h"
#include "gui/map_view.h"
#include "gui/message_box.h"
#include "gui/mini_map.h"
#include "gui/shared_parts.h"
#include "media/sound_manager.h"
#include "media/video.h"
#include "panels/campaign.h"
#include "panels/map_sprites.h"
#include "panels/world_views.h"
#include "platform/gbk.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "shell/main_window.h"
#include "text/font_library.h"
#include "text/rich_text.h"
#include "war/war.h"
#include "world/world.h"

namespace velmora::battle {

namespace {

// The right edge of the hint line: the command panel begins a little further right.
constexpr int kHintRight = 466;

// Image libraries opened by file name in Open and LoadBattle: the frame library gives the control
// strip, panel back, skill gauge, menu button and move marker; the icon library gives the command
// buttons.
constexpr char kFrameLibrary[] = "sgWarFrame.glb";
constexpr char kMarkLibrary[] = "ActPublic.GLB";
constexpr char kIconLibrary[] = "SgActBtnLib.glb";
constexpr char kMiniMapLibrary[] = "sgWarMap.GLB";

// Cells that show a general's portrait rather than an icon.
constexpr int kPortraitCell = 1;

// Top-left of the command grid, and the information box whose clip corner DrawInfoPanel uses as
// its origin.
constexpr int kPanelX = 483, kPanelY = 349;
constexpr int kInfoLeft = 213, kInfoTop = 379, kInfoRight = 456, kInfoBottom = 472;
// The width of the portrait column of the information box, where the name goes under it.
constexpr int kPortraitColumn = 72;

// The player general a cell belongs to, read from its pointer field; it is handed to the controls
// with every enable check and action.
int GeneralIndexOf(const gui::Cell& cell) {
    return static_cast<int>(cell.pointer);
}

}  // namespace

// The grid of command buttons: the battle screen decides what is enabled, draws every cell and
// acts on presses.
class CommandPanel : public gui::ItemGrid {
  public:
    // Enable checks, cell drawing and presses are all handed to this screen.
    explicit CommandPanel(BattleScreen* screen) : screen_(screen) {}

    // Rebuilds the hover tip on each draw, so a tip lasts only while the pointer stays over a
    // cell.
    void Draw(graphics::Canvas& canvas, int mouseX, int mouseY) override {
        hovered_.clear();
        gui::Page* page = CurrentPage();
        if (!page) return;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                gui::Cell& cell = page->cells[column][row];
                // Enabled is worked out again on every draw, so a press acts on the state shown in
                // the last frame drawn.
                cell.enabled = screen_->CellEnabled(cell) ? 1 : 0;
                const int x = left + column * (cellWidth + gap), y = top + row * (cellHeight + gap);
                const bool over =
                    mouseX >= x && mouseX < x + cellWidth && mouseY >= y && mouseY < y + cellHeight;
                // Look 0 is plain, 1 is hovered, 2 is hovered while pressed, and 3 (disabled)
                // overrides all of them.
                int look = over ? (pressed ? 2 : 1) : 0;
                if (!cell.enabled) look = 3;
                // Cells without an action, such as the attack button and the centre of the facing
                // page, give no tip.
                if (over && cell.action != kActNone) hovered_ = cell.text;
                screen_->DrawPanelCell(canvas, x, y, cell, look);
            }
        }
    }
    void OnCellClicked(gui::Cell* cell) override { screen_->PanelAction(*cell); }
    // OnUpdate asks for a page on every frame; a request for the page already shown stops here and
    // does not reach ItemGrid::SelectPage.
    void SelectPage(int key) override {
        if (CurrentPage() && CurrentPage()->key == key) return;
        ItemGrid::SelectPage(key);
    }
    // Empty when the pointer was over no cell with an action at the last draw.
    const std::string& Hovered() const { return hovered_; }

  private:
    BattleScreen* screen_;
    std::string hovered_;
};

namespace {

// The flag colour of the ruler whose generals fight on a side (the first one with a ruler).
int SideFlag(const World& world, const std::vector<int>& generals) {
    // Generals without a ruler are skipped; 0 when no general on the side has one.
    for (int id : generals) {
        const General* g = world.FindGeneral(id);
        if (const King* king = g ? world.FindKing(g->kingId) : nullptr) return king->flagColour;
    }
    return 0;
}

}  // namespace

// session_ reads campaign_->GetWorld(), so campaign_ must already be set when session_ is built.
BattleScreen::BattleScreen(std::shared_ptr<Campaign> campaign)
    : campaign_(std::move(campaign)), session_(battle_, campaign_->GetWorld()) {}
BattleScreen::~BattleScreen() = default;

// Open and LoadBattle read request_ and settings_, and finished_ is called once when the battle
// ends, so this comes before Open.
void BattleScreen::Prepare(const BattleRequest& request, const BattleSettings& settings,
                           Finished finished) {
    request_ = request;
    settings_ = settings;
    finished_ = std::move(finished);
}

// ---------------------------------------------------------------- opening and closing

void BattleScreen::Open(MainWindow* mainWindow) {
    Screen::Open(mainWindow);
    SetRect(0, 0, kScreenWidth, kScreenHeight);
    const GameSettings& game = GetGameSettings();
    // The war map's frame rate applies while the screen is open; OnClose hands back -1.
    if (MainWindow* window = MainWindow::Get()) window->SetFrameRate(game.warMapFps);
    // frame_ may be null; the image indices are then -1 and the drawing code falls back to plain
    // fills.
    frame_ = graphics::UseLibrary(kFrameLibrary);
    // The control strip's pictures, drawn every frame.
    stripImage_ = frame_ ? frame_->IndexOf("IDG_CTRLMAPBK") : -1;
    panelImage_ = frame_ ? frame_->IndexOf("IDG_CTRLGBTNBK") : -1;
    timerImage_ = frame_ ? frame_->IndexOf("IDG_TOPTIMER") : -1;
    act_ = graphics::UseLibrary(kActionLibrary);
    marks_ = graphics::UseLibrary(kMarkLibrary);
    icons_ = graphics::UseLibrary(kIconLibrary);
    OpenWorldImageLibraries();
    BindWorldImages(campaign_->GetWorld());
    // Portraits come from the header library, which is only looked up here, not opened.
    headers_ = graphics::FindLibrary(World::kHeaderLibrary);
    // The colour tables must exist before BuildSideColourTables fills the player's one.
    gui::EnsureColourTables();
    // The sides' colours: the player's units in his ruler's flag colour, the enemy's in theirs.
    BuildSideColourTables(
        kPlayerColourTable,
        ChooseSideColours(SideFlag(campaign_->GetWorld(), request_.playerGenerals),
                          SideFlag(campaign_->GetWorld(), request_.enemyGenerals)));

    // The picture button at 605,5 is used when the frame library has IDG_BTNMENU; otherwise a 45 x
    // 20 text button at 590,5. Both carry kMenuButtonId, which OnEvent looks for.
    auto* menu = &Add<gui::Button>();
    if (!frame_ || frame_->IndexOf("IDG_BTNMENU") < 0 ||
        !menu->CreatePicture(this, 605, 5, kMenuButtonId, frame_, "IDG_BTNMENU", "")) {
        menu->CreateText(this, 590, 5, 45, 20, kMenuButtonId, "Menu", "");
    }
    menu->kind = kEventButton;
    // The controls are reset on each open and reach the screen only through these hooks.
    controls_.Reset();
    controls_.SetSingleKeyStyle(Options().useLBtn != 0);
    BattleControls::Hooks& hooks = controls_.GetHooks();
    hooks.centreView = [this](int x, int y) { CentreOn(x, y); };
    // An animated marker on the ground layer at the map point an order sends units to.
    hooks.moveMarker = [this](int x, int y) {
        if (frame_) {
            gui::MakeEffect<gui::AnimEffect>(&view_.GroundLayer(), x, y, frame_,
                                             std::string("IDG_MOVEICON"), 1, 3, 0);
        }
    };
    // A hint lasts kHintFrames frames; OnUpdate counts them down and then clears it.
    hooks.say = [this](const std::string& text) {
        hint_ = text;
        hintFrames_ = kHintFrames;
    };
    // A hint left from an earlier battle would otherwise show at the start.
    hint_.clear();
    hintFrames_ = 0;
    hooks.askRunAway = [this] { AskRunAway(); };
    hooks.showPage = [this](int page) {
        if (panel_) panel_->SelectPage(page);
    };
    SetScreenCursor(kCursorPanel);
    if (platform::Installed()) platform::Get().SetCursor(kCursorPanel);
    // Loaded last, once the control hooks can reach the screen.
    LoadBattle();
}

// Order matters: the battle hooks are in place before the session is set up, and BuildPanel runs
// after SetUp because it reads session_.Placed().
void BattleScreen::LoadBattle() {
    ended_ = false;
    loaded_ = false;
    // Unit pictures are bound only from an action library that loaded without error.
    if (act_ && act_->Ok()) UseUnitPictures(battle_, *act_);
    view_.SetPictures(act_, marks_);
    mapView_ = std::make_unique<MapView>();
    gui::SetLoadingBar(100, 260, 540, ScreenText("WAR_LOADING", "正在载入战场..."));
    // Progress counts are clamped to int, so a total of 5,000,000,000 reaches the bar as
    // INT32_MAX.
    const bool mapOk = mapView_->Load(request_.warMap, [](int64_t done, int64_t total) {
        gui::LoadingProgress(static_cast<int>(std::min<int64_t>(done, INT32_MAX)),
                             static_cast<int>(std::min<int64_t>(total, INT32_MAX)));
    });
    mapView_->SetWindow(0, 0, kViewWidth, kViewHeight);
    mapView_->drawMesh = false;
    // The camera starts at the map's corner and moves to the player's start below when there is
    // one.
    mapView_->JumpTo(0, 0);

    // The mini-map: the war map's own small picture, else the library's first.
    std::string upper = "IDG_" + request_.warMap;
    // A war map "w01" gives "IDG_W01". A name missing from the library gives IndexOf below 0,
    // which max turns into 0, the first image; -1 only when the library did not open.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    graphics::ImageLibrary* minimaps = graphics::UseLibrary(kMiniMapLibrary);
    const int miniImage = minimaps ? std::max(minimaps->IndexOf(upper), 0) : -1;
    miniMap_ = &Add<MiniMap>(this, 11, 371, 188, 98, kMiniMapId, minimaps, miniImage);
    miniMap_->LinkView(mapView_.get());
    // Each frame the mini-map gets one dot for every unit object of the battle.
    miniMap_->SetDrawCallback([this](graphics::Canvas& canvas, int scaleX, int scaleY) {
        for (int i = 0; i < battle_.Count(); ++i) {
            if (const BattleObject* o = battle_.At(i); o->IsUnit()) {
                view_.DrawMinimapDot(canvas, static_cast<const Unit&>(*o), scaleX, scaleY);
            }
        }
    });

    InstallHooks();
    // When nobody is placed, the camera stays at 0,0 and the session reports the battle as not
    // fought.
    const bool placed = session_.SetUp(*mapView_, request_, settings_);
    (void)mapOk;  // a map that did not load has no camps: the battle is not fought
    BuildPanel();
    int x = 0, y = 0;
    // Puts the start 320,180 pixels into the view: a start at 1000,800 gives a view corner of
    // 680,620.
    if (placed && session_.PlayerStart(&x, &y)) {
        mapView_->JumpTo(x - 320, y - 180);
    }
    // The battle view scrolls with the map view, and OnUpdate keeps the two matched every frame.
    int vx = 0, vy = 0;
    mapView_->GetView(&vx, &vy);
    view_.SetScroll(vx, vy);
    view_.SetVisibleSize(kViewWidth, kViewHeight);
    loaded_ = true;
    char begin[24];
    // Random() % 3 + 1 picks one of WarBegin1.wav to WarBegin3.wav.
    std::snprintf(begin, sizeof begin, "WarBegin%d.wav", Random() % 3 + 1);
    media::SoundManager::Get().PlaySound(begin, 127, 320, 240, 1);
}

// These hooks capture this screen; OnClose clears each of them so the battle cannot call into a
// closed screen.
void BattleScreen::InstallHooks() {
    BattleHooks& hooks = battle_.Hooks();
    // Loudness is capped at 127 before it reaches the sound manager.
    hooks.playSound = [](const std::string& file, int loudness, int x, int y, int copies) {
        media::SoundManager::Get().PlaySound(file, std::min(loudness, 127), x, y, copies);
    };
    // The death animation frame is the kind's first dying image plus the direction; nothing is
    // added when the kind has no dying images.
    hooks.unitDied = [this](const BattleObject& object, int direction) {
        const auto& unit = static_cast<const Unit&>(object);
        const int first = view_.FirstImage(unit.Kind(), kModeDie);
        if (first >= 0) {
            view_.AddDeath(unit.X(), unit.Y(), first + direction, unit.drawMode == 8,
                           unit.drawParam);
        }
    };
    // Blood variant 2 draws "IDG_ACTBLOOD2" as an effect on the top layer.
    hooks.blood = [this](int x, int y, int variant) {
        char name[24];
        std::snprintf(name, sizeof name, "IDG_ACTBLOOD%d", variant);
        gui::MakeEffect<gui::MovingEffect>(&view_.TopLayer(), x, y, act_, std::string(name), false);
    };
    hooks.centreView = [this](int x, int y) { CentreOn(x, y); };
    // The frame count of a video file, or -1 when it cannot be opened.
    hooks.videoFrames = [](const std::string& file) {
        media::VideoClip clip;
        return clip.Open(file) ? clip.FrameCount() : -1;
    };
}

// A grid of 4 columns and 3 rows of 32-pixel cells 4 pixels apart. Each player general i gets four
// pages keyed kPageGeneral + i, kPageSkills + i, kPageLineups + i and kPageFacing + i, and column
// 3 of those pages holds the page switches.
void BattleScreen::BuildPanel() {
    panel_ = &Add<CommandPanel>(this);
    panel_->Create(this, kPanelX, kPanelY, 4, 3, 32, 32);
    panel_->SetGap(4);
    CommandPanel& p = *panel_;
    auto icon = [&](int page, int column, int row, const char* image, int action, int value,
                    int general, const std::string& tip) {
        // Picture names are GBK, like every text of the data.
        p.SetCellByName(page, column, row, icons_, Utf8ToGbk(image), action, value);
        p.SetCellText(page, column, row, 0, general, tip);
    };
    // kPortraitCell as the cell's code is what makes DrawPanelCell draw it as a portrait.
    auto portrait = [&](int page, int column, int row, const GeneralUnit& g, int action,
                        int general, const std::string& tip) {
        p.SetCell(page, column, row, headers_, g.portrait, action, 0);
        p.SetCellText(page, column, row, kPortraitCell, general, tip);
    };
    p.AddPage(kPageNormal, "Normal", -1);
    // Bottom-right cell of the normal page: run away.
    icon(kPageNormal, 3, 2, "IDG_CANCEL", kActRunAway, 0, -1, WarText("WARRUNAWAY"));
    int index = 0;
    for (const PlacedGeneral& placed : session_.Placed()) {
        if (placed.side != 1) continue;
        const GeneralUnit* g = session_.UnitOf(placed);
        // The index counts every placed player general, including those without a unit, so page
        // keys and portrait cells follow placement order; the fifth (i = 4) sits at column 0, row
        // 1.
        const int i = index++;
        if (!g) continue;
        const std::string name = DisplayName(g->name);
        portrait(kPageNormal, i % 4, i / 4, *g, kActSelect, i,
                 WarTextF("SELAGS", {std::to_string(i + 1), name}));
        const int main = kPageGeneral + i, skills = kPageSkills + i, lineups = kPageLineups + i,
                  facing = kPageFacing + i;
        p.AddPage(main, ScreenText("WAR_FIRST_PAGE", "将首页"), i);
        icon(main, 0, 0, "IDG_ICON大招", kActPage, skills, i, WarText("SWICTHTOPSKILL"));
        icon(main, 1, 0, "IDG_ICON阵法", kActPage, lineups, i, WarText("SWICTHLINEUP"));
        icon(main, 2, 0, "IDG_ICON方向", kActPage, facing, i, WarText("SWITCHLINEUPFWD"));
        portrait(main, 3, 2, *g, kActCentre, i, WarTextF("MOVSCRTOGS", {name}));

        p.AddPage(skills, ScreenText("WAR_SKILLS", "将大招"), i);
        // At most nine skills fill columns 0 to 2: skill j = 4 goes to column 1, row 1.
        for (size_t j = 0; j < g->topSkills.size() && j < 9; ++j) {
            const TopSkill* skill = battle_.FindTopSkill(g->topSkills[j]);
            if (!skill) continue;
            const int c = static_cast<int>(j % 3), r = static_cast<int>(j / 3);
            // The tip switches to font T for the mana cost and damage after the name.
            icon(skills, c, r, GbkToUtf8(skill->icon).c_str(), kActSkill, skill->id, i,
                 FillPlaces(DisplayName(skill->name) + "@Font(T)(M:%d A:%d)",
                            {std::to_string(skill->mpCost), std::to_string(skill->damage)}));
        }
        icon(skills, 3, 0, "IDG_ICON大招", kActPage, skills, i, WarText("SWICTHTOPSKILL"));
        icon(skills, 3, 1, "IDG_ICON阵法", kActPage, lineups, i, WarText("SWICTHLINEUP"));
        icon(skills, 3, 2, "IDG_CANCEL", kActPage, main, i, WarText("RETMAINPAGE"));

        p.AddPage(lineups, ScreenText("WAR_FORMATION", "将阵法"), i);
        World& w = campaign_->GetWorld();
        for (size_t j = 0; j < g->lineups.size() && j < 9; ++j) {
            const LineupInfo* info = w.FindLineup(g->lineups[j]);
            if (!info) continue;
            const int c = static_cast<int>(j % 3), r = static_cast<int>(j / 3);
            // The name arrays need not end in a zero byte, so strnlen keeps the copy inside them.
            const std::string iconName(info->text, strnlen(info->text, sizeof info->text));
            icon(lineups, c, r, GbkToUtf8(iconName).c_str(), kActLineup, info->id, i,
                 DisplayName(std::string(info->name, strnlen(info->name, sizeof info->name))));
        }
        icon(lineups, 3, 0, "IDG_ICON大招", kActPage, skills, i, WarText("SWICTHTOPSKILL"));
        icon(lineups, 3, 1, "IDG_ICON方向", kActPage, facing, i, WarText("SWITCHLINEUPFWD"));
        icon(lineups, 3, 2, "IDG_CANCEL", kActPage, main, i, WarText("RETMAINPAGE"));

        p.AddPage(facing, ScreenText("WAR_FACING", "阵法方向"), i);
        // The eight directions laid out like a compass around the centre cell (1,1), which shows
        // IDG_DISLINEUP without an action: top-right is 45 degrees, right is 0, bottom is 270.
        // Each cell's tip is its number of degrees.
        static const struct {
            int column, row, degrees;
            const char* image;
        } kFacings[] = {{0, 0, 135, "IDG_LINEUP3"}, {1, 0, 90, "IDG_LINEUP2"},
                        {2, 0, 45, "IDG_LINEUP1"},  {0, 1, 180, "IDG_LINEUP4"},
                        {2, 1, 0, "IDG_LINEUP0"},   {0, 2, 225, "IDG_LINEUP5"},
                        {1, 2, 270, "IDG_LINEUP6"}, {2, 2, 315, "IDG_LINEUP7"}};
        for (const auto& f : kFacings) {
            icon(facing, f.column, f.row, f.image, kActFacing, f.degrees, i,
                 std::to_string(f.degrees));
        }
        icon(facing, 1, 1, "IDG_DISLINEUP", kActNone, 0, i, "");
        icon(facing, 3, 0, "IDG_ICON大招", kActPage, skills, i, WarText("SWICTHTOPSKILL"));
        icon(facing, 3, 1, "IDG_ICON阵法", kActPage, lineups, i, WarText("SWICTHLINEUP"));
        icon(facing, 3, 2, "IDG_CANCEL", kActPage, main, i, WarText("RETMAINPAGE"));
    }
    p.AddPage(kPageSoldiers, ScreenText("WAR_SOLDIERS", "士兵"), -1);
    // The move button carries kActRetreat, and the attack button carries no action, so it gives no
    // tip.
    icon(kPageSoldiers, 0, 0, "IDG_MOVE", kActRetreat, 0, -1, WarText("MOVE"));
    icon(kPageSoldiers, 1, 0, "IDG_ATTACK", kActNone, 0, -1, WarText("ATTACK"));
    icon(kPageSoldiers, 2, 0, "IDG_STOP", kActStop, 0, -1, WarText("STOP"));
    // The normal page is the first one shown.
    p.SelectPage(kPageNormal);
}

// Widget pointers are dropped and the map view freed, so no later frame uses them; the frame rate
// and cursor go back to the screen defaults.
void BattleScreen::OnClose() {
    // Everything of the battle goes with the screen: objects, effects, casts, the map.
    battle_.Reset();
    BattleHooks& hooks = battle_.Hooks();
    hooks.playSound = nullptr;
    hooks.unitDied = nullptr;
    hooks.blood = nullptr;
    hooks.centreView = nullptr;
    hooks.videoFrames = nullptr;
    panel_ = nullptr;
    miniMap_ = nullptr;
    mapView_.reset();
    loaded_ = false;
    if (MainWindow* window = MainWindow::Get()) window->SetFrameRate(-1);
    if (platform::Installed()) platform::Get().SetCursor(platform::kCursorScreen);
    SetScreenCursor(platform::kCursorScreen);
}

// ---------------------------------------------------------------- the frame

void BattleScreen::OnUpdate() {
    // Nothing runs before loading or after the end, so EndBattle is reached once.
    if (!loaded_ || ended_) return;
    int mx = 0, my = 0;
    GetCursorPos(&mx, &my);
    mouseX_ = mx;
    mouseY_ = my;
    // The cursor is set only when it changes.
    const int cursor = CursorFor(mx, my);
    if (cursor != ScreenCursor()) {
        SetScreenCursor(cursor);
        if (platform::Installed()) platform::Get().SetCursor(cursor);
    }
    // Edge scrolling moves the target before the map view updates, and the battle view takes the
    // new scroll before the session frame.
    ScrollAtEdges(mx, my);
    mapView_->Update();
    int vx = 0, vy = 0;
    mapView_->GetView(&vx, &vy);
    view_.SetScroll(vx, vy);
    session_.Frame();
    view_.Update();
    // With hintFrames_ at 1 the hint is cleared on this frame; at 0 it stays until say sets it
    // again.
    if (hintFrames_ > 0 && --hintFrames_ == 0) hint_.clear();
    // The controls choose the page from the one shown; CommandPanel ignores a request for the page
    // it already shows.
    if (panel_) panel_->SelectPage(controls_.ChoosePage(PageShown()));
    if (session_.Outcome() != BattleOutcome::kRunning) EndBattle();
}

// Pointer within 2 pixels of the left or top edge, or beyond x 637 or y 477, moves the target 30
// pixels that way; at (1, 479) it moves left and down at once.
void BattleScreen::ScrollAtEdges(int x, int y) {
    int dx = 0, dy = 0;
    if (x <= 2) dx = -30;
    if (x > 637) dx = 30;
    if (y <= 2) dy = -30;
    if (y > 477) dy = 30;
    if (dx == 0 && dy == 0) return;
    int tx = 0, ty = 0;
    mapView_->GetTarget(&tx, &ty);
    mapView_->JumpTo(tx + dx, ty + dy);
}

// y is capped at the field's last row, so a press on the strip below the field maps to the field's
// bottom edge.
void BattleScreen::MapPoint(int x, int y, int* mapX, int* mapY) const {
    int vx = 0, vy = 0;
    if (mapView_) mapView_->GetView(&vx, &vy);
    *mapX = x + vx;
    *mapY = std::min(y, kViewHeight - 1) + vy;
}

void BattleScreen::CentreOn(int x, int y) {
    if (mapView_) mapView_->CentreOn(x, y);
}

// A battle not fought skips the result box and the write-back and goes straight to the callback.
void BattleScreen::EndBattle() {
    ended_ = true;
    const BattleOutcome outcome = session_.Outcome();
    if (outcome == BattleOutcome::kNotFought) {
        // Nobody could be placed: nothing happened on the field, nothing is written back.
        battle_.Reset();
        // The callback is moved out and cleared before it is called, so it runs once.
        Finished finished = std::move(finished_);
        finished_ = nullptr;
        if (finished) finished(outcome);
        Close(0);
        return;
    }
    // Result box first, then queued sounds are flushed, then each non-empty write-back report is
    // shown in its own box.
    gui::MessageBoxF(1, "%s@r%s", WarText("ENDDAYWAR").c_str(),
                     WarText(outcome == BattleOutcome::kWon ? "OURWIN" : "OURLOST").c_str());
    media::SoundManager::Get().FlushSounds();
    for (const std::string& report : session_.WriteBack(&campaign_->Sim())) {
        if (!report.empty()) gui::MessageBoxF(1, "%s", report.c_str());
    }
    battle_.Reset();
    Finished finished = std::move(finished_);
    finished_ = nullptr;
    if (finished) finished(outcome);
    Close(0);
}

// The panel region is below y 338 right of x 471 (the panel back drawn at 472,338), or anywhere
// below y 363 (the strip): (500,350) is panel, (100,350) is not. The scroll zones match
// ScrollAtEdges.
int BattleScreen::CursorFor(int x, int y) {
    if (y > 338 && (x > 471 || y > 363)) return kCursorPanel;
    if (x <= 2 || x > 637 || y <= 2 || y > 477) return kCursorScroll;
    int vx = 0, vy = 0;
    if (mapView_) mapView_->GetView(&vx, &vy);
    const int mapX = x + vx, mapY = y + vy;
    if (controls_.Targeting()) {
        const bool reaches = controls_.SkillReaches(mapX, mapY);
        // Targeting is asked again because the reach check may end it; the cursor then falls
        // through to the map cases.
        if (controls_.Targeting()) return reaches ? kCursorSkill : kCursorNoSkill;
    }
    if (!InMapView(x, y)) return kCursorPanel;
    switch (battle_.WhatIsAt(mapX, mapY)) {
        case Battle::kSpotOwnUnit:
            return kCursorOwn;
        case Battle::kSpotTarget:
            return kCursorAttack;
        case Battle::kSpotGround:
            return kCursorWalk;
        case Battle::kSpotNothing:
            break;
    }
    return kCursorNothing;
}

// 0 when there is no panel or no page.
int BattleScreen::PageShown() const {
    return panel_ && panel_->CurrentPage() ? panel_->CurrentPage()->key : 0;
}

// ---------------------------------------------------------------- the command panel

bool BattleScreen::CellEnabled(const gui::Cell& cell) const {
    return controls_.Enabled(cell.action, cell.value, GeneralIndexOf(cell));
}

void BattleScreen::PanelAction(const gui::Cell& cell) {
    controls_.Act(cell.action, cell.value, GeneralIndexOf(cell));
}

// A static empty string, so the returned reference stays valid.
const std::string& BattleScreen::PanelTip() const {
    static const std::string none;
    return panel_ ? panel_->Hovered() : none;
}

// A portrait is shrunk by its width over 32 (64 wide gives step 2) and moved 1 pixel when pressed.
// The group mark and life bar of a live general go on top, and a disabled cell is darkened. Icons
// use remap tables 50, 55 and 60 for hovered, pressed and disabled.
void BattleScreen::DrawPanelCell(graphics::Canvas& canvas, int x, int y, const gui::Cell& cell,
                                 int look) {
    if (!cell.library || cell.imageIndex < 0) return;
    if (cell.code == kPortraitCell) {
        const graphics::ImageRecord* r = cell.library->Record(cell.imageIndex);
        // Portraits are scaled down to the 32-pixel cell.
        const int step = r ? std::max(r->width / 32, 1) : 1;
        const int shift = look == 2 ? 1 : 0;
        canvas.PushClip();
        canvas.SetClip(x, y, x + 32, y + 32);  // also the origin of the drawing
        cell.library->DrawScaled(canvas, shift, shift, cell.imageIndex, 0, step);
        canvas.PopClip();
        if (const GeneralUnit* g = controls_.PlayerGeneral(GeneralIndexOf(cell))) {
            if (marks_)
                marks_->DrawKeyedByName(canvas, x + 27, y + 26, "IDG_SELECTCHAR", g->Group());
            BattleView::DrawLifeBar(canvas, x, x + 31, y, g->life, g->maxLife);
        }
        if (look == 3) canvas.DarkenRect(x, y, x + 32, y + 32, 8);
        return;
    }
    const int table = look == 1 ? 50 : look == 2 ? 55 : look == 3 ? 60 : -1;
    if (table < 0) {
        cell.library->DrawKeyed(canvas, x, y, cell.imageIndex, 0);
    } else {
        cell.library->DrawRemapped(canvas, table, x, y, cell.imageIndex, 0);
    }
}

// ---------------------------------------------------------------- orders

void BattleScreen::AskRunAway() {
    // A two-button box; answer 1 ends the battle as lost.
    if (gui::MessageBoxF(2, "%s", WarText("IFRUNAWAY").c_str()) == 1) session_.EndLost();
}

// ---------------------------------------------------------------- mouse

bool BattleScreen::OnLButtonDown(uint32_t flags, int x, int y) {
    // Widgets such as the menu button and mini-map take the press first. Outside the field a press
    // counts only while targeting; pressX_ and pressY_ are the anchor of the drag frame drawn in
    // DrawBackground.
    if (Screen::OnLButtonDown(flags, x, y)) return true;
    if (!loaded_ || ended_) return false;
    const bool shift = (flags & platform::kMouseShift) != 0;
    int mapX = 0, mapY = 0;
    MapPoint(x, y, &mapX, &mapY);
    if (!controls_.Targeting() && !InMapView(x, y)) return false;
    pressX_ = x;
    pressY_ = y;
    controls_.LeftDown(mapX, mapY, x, y, shift);
    return true;
}

bool BattleScreen::OnLButtonUp(uint32_t flags, int x, int y) {
    if (Screen::OnLButtonUp(flags, x, y)) return true;
    // A release matters only while a drag is going on.
    if (!loaded_ || ended_ || !controls_.Dragging()) return false;
    int mapX = 0, mapY = 0;
    MapPoint(x, y, &mapX, &mapY);
    controls_.LeftUp(mapX, mapY, x, y, (flags & platform::kMouseShift) != 0);
    return true;
}

bool BattleScreen::OnRButtonUp(uint32_t flags, int x, int y) {
    if (Screen::OnRButtonUp(flags, x, y)) return true;
    if (!loaded_ || ended_) return false;
    // Outside the field a right release is passed on only in single-key style or while targeting.
    if (!InMapView(x, y) && !controls_.SingleKeyStyle() && !controls_.Targeting()) return false;
    int mapX = 0, mapY = 0;
    MapPoint(x, y, &mapX, &mapY);
    controls_.RightUp(mapX, mapY, (flags & platform::kMouseShift) != 0);
    return true;
}

// Escape asks about running away and F1 opens help; neither reaches the controls.
void BattleScreen::OnKeyPress(int key, int, uint32_t) {
    if (!loaded_ || ended_) return;
    if (key == platform::kKeyShift) controls_.SetShift(true);
    if (key == platform::kKeyControl) controls_.SetCtrl(true);
    if (key == platform::kKeyEscape) {
        AskRunAway();
        return;
    }
    if (key == platform::kKeyF1) {
        // The battle stands still while the page is open: its frames run only here.
        gui::ShowHelp(gui::HelpTopic::kBattle);
        return;
    }
    // The key's time stamp is 0 when no platform is installed.
    controls_.KeyDown(key, platform::Installed() ? platform::Get().Milliseconds() : 0);
}

// Releases are handled even before loading or after the end, so shift and control cannot stay
// held.
void BattleScreen::OnKeyRelease(int key, int, uint32_t) {
    if (key == platform::kKeyShift) controls_.SetShift(false);
    if (key == platform::kKeyControl) controls_.SetCtrl(false);
}

void BattleScreen::OnEvent(EventType type, int value, intptr_t data) {
    if (!loaded_ || ended_) return;
    if (type == kEventButton && value == kMenuButtonId) {
        const WarDialogs& dialogs = GetWarDialogs();
        // True means the game was left through the menu: ended_ stops further frames and finished_
        // is dropped, so no result is reported.
        if (dialogs.gameMenu && dialogs.gameMenu()) {
            // The game was left from the battle: nothing of it is written back, and the menu
            // has gone to the main menu already (this screen closed on the way).
            ended_ = true;
            finished_ = nullptr;
            return;
        }
        // The menu may have changed the options, so the single-key style is read again.
        controls_.SetSingleKeyStyle(Options().useLBtn != 0);
        return;
    }
    if (type == kEventMiniMap) {
        // The point comes packed as x in the high 16 bits and y in the low 16: 0x00320014 gives
        // 50,20.
        controls_.MiniMapPoint(static_cast<int>((data >> 16) & 0xFFFF),
                               static_cast<int>(data & 0xFFFF));
    }
}

// ---------------------------------------------------------------- drawing

void BattleScreen::DrawInfoPanel(graphics::Canvas& canvas) {
    // Only a single selection shows its unit; the first selected unit object is used.
    if (battle_.SelectedCount() != 1) return;
    const Unit* unit = nullptr;
    for (int i = 0; i < battle_.Count() && !unit; ++i) {
        const BattleObject* o = battle_.At(i);
        if (o->IsSelected() && o->IsUnit()) unit = static_cast<const Unit*>(o);
    }
    if (!unit) return;
    canvas.PushClip();
    // The clip's corner is the origin of what is drawn inside it.
    canvas.SetClip(kInfoLeft, kInfoTop, kInfoRight, kInfoBottom);
    const int x = 0, y = 0;
    const graphics::Pixel ink = canvas.MakeColour(60, 36, 20);
    const int font = text::GetDefaultFonts().tooltip;
    // A general's portrait is drawn at half size, other units' pictures at full size.
    if (headers_ && unit->Kind() == kKindGeneral) {
        headers_->DrawScaled(canvas, x + 4, y, unit->portrait, 0, 2);
    } else if (headers_) {
        headers_->DrawKeyed(canvas, x + 4, y, unit->portrait, 0);
    }
    // The name under the portrait; an English one too wide for it keeps the given name's initial.
    std::string name = DisplayName(unit->name);
    int w = 0, h = 0;
    text::MeasureText(font, &w, &h, name.c_str());
    if (English() && w > kPortraitColumn) {
        name = ShortName(name);
        text::MeasureText(font, &w, &h, name.c_str());
    }
    text::DrawText(canvas, font, x + 36 - w / 2, y + 72, name.c_str(), ink);
    auto line = [&](int lx, int ly, const std::string& s) {
        text::DrawText(canvas, font, x + lx, y + ly, s.c_str(), ink);
    };
    // The current mark-up library can change between texts, so each line selects sgicon.glb again
    // before its @img.
    const std::string lib = "@Lib(sgicon.glb)";
    auto img = [&](const char* name) { return lib + "@img(" + Utf8ToGbk(name) + ") "; };
    const std::string attack =
        img("IDG_攻击") + std::to_string(unit->attack) + "+" + std::to_string(unit->attackBonus);
    const std::string defence =
        img("IDG_防御") + std::to_string(unit->defence) + "+" + std::to_string(unit->defenceBonus);
    if (unit->Kind() == kKindGeneral) {
        const auto& g = static_cast<const GeneralUnit&>(*unit);
        line(78, 1, attack);
        line(78, 18, defence);
        line(78, 35, img("IDG_体力") + std::to_string(g.life) + "/" + std::to_string(g.maxLife));
        line(78, 52, img("IDG_气值") + std::to_string(g.mp));
        line(78, 69,
             img("IDG_兵") + std::to_string(g.SoldierCount()) + "/" +
                 std::to_string(g.initialSoldiers));
        line(180, 1, img("IDG_士气") + std::to_string(g.morale));
        line(180, 18, img("IDG_训练度") + std::to_string(g.training));
    } else {
        line(78, 1, attack);
        line(78, 21, defence);
        line(78, 41, img("IDG_体力") + std::to_string(unit->life));
    }
    canvas.PopClip();
}

// Layers go from the back: black fill, map background, ground effects and units, map foreground,
// then overlays, top effects, casts, hint and drag frame, all clipped to the field; the strip,
// panel, information box and gauge follow unclipped.
void BattleScreen::DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) {
    canvas.FillRect(0, 0, kScreenWidth - 1, kScreenHeight - 1, canvas.MakeColour(0, 0, 0));
    if (!mapView_ || !loaded_) return;
    mapView_->DrawBackground(canvas);
    canvas.PushClip();
    canvas.SetClip(0, 0, kViewWidth, kViewHeight);
    view_.GroundLayer().DrawAll(canvas);
    view_.DrawUnits(canvas, *mapView_);
    canvas.PopClip();
    mapView_->DrawForeground(canvas);
    canvas.PushClip();
    canvas.SetClip(0, 0, kViewWidth, kViewHeight);
    view_.DrawOverlays(canvas);
    view_.TopLayer().DrawAll(canvas);
    view_.DrawSkillCasts(canvas);
    if (!hint_.empty()) {
        // The line that tells the player why an order did nothing, over the bottom of the field.
        const int font = text::GetDefaultFonts().tooltip;
        int w = 0, h = 0;
        text::MeasureText(font, &w, &h, hint_.c_str());
        // Centred on the field; an English line that would pass x 466 is pushed left, so a
        // 400-pixel line starts at 66 and ends at 466.
        int x = (kViewWidth - w) / 2;
        const int y = kViewHeight - h - 14;
        // A longer English line keeps clear of the command panel at the bottom right.
        if (English() && x + w > kHintRight) x = std::max(6, kHintRight - w);
        // The dark backing reaches 6 pixels left, 5 right, 3 above and 2 below the text.
        canvas.FillRect(x - 6, y - 3, x + w + 5, y + h + 2, canvas.MakeColour(30, 20, 12));
        text::DrawText(canvas, font, x, y, hint_.c_str(), canvas.MakeColour(250, 236, 190));
    }
    // The frame is drawn only once the drag is large enough for IsRectangle to call it a
    // rectangle.
    if (controls_.Dragging() &&
        BattleControls::IsRectangle(std::abs(mouseX - pressX_), std::abs(mouseY - pressY_))) {
        // A frame two pixels thick, black and gold by turns.
        const int l = std::min(pressX_, mouseX), r = std::max(pressX_, mouseX);
        const int t = std::min(pressY_, mouseY), b = std::max(pressY_, mouseY);
        const graphics::Pixel gold = canvas.MakeColour(234, 200, 0), black = 0;
        // Colours go in runs of two along each edge: n = 0 black, 1 and 2 gold, 3 black.
        auto dot = [&](int x, int y, int n) {
            canvas.PutPixel(x, y, (n % 4 == 1 || n % 4 == 2) ? gold : black);
        };
        int n = 0;
        for (int x = l; x <= r; ++x, ++n) {
            dot(x, t, n), dot(x, t + 1, n), dot(x, b, n), dot(x, b - 1, n);
        }
        n = 0;
        for (int y = t; y <= b; ++y, ++n) {
            dot(l, y, n), dot(l + 1, y, n), dot(r, y, n), dot(r - 1, y, n);
        }
    }
    canvas.PopClip();
    // Without the strip picture, the area below the field is filled brown.
    if (frame_ && stripImage_ >= 0) {
        frame_->DrawKeyed(canvas, 0, 363, stripImage_, 0);
    } else {
        canvas.FillRect(0, kViewHeight, kScreenWidth - 1, kScreenHeight - 1,
                        canvas.MakeColour(60, 40, 24));
    }
    if (frame_ && panelImage_ >= 0) frame_->DrawKeyed(canvas, 472, 338, panelImage_, 0);
    DrawInfoPanel(canvas);
    // The top-skill gauge: its last frame is full.
    if (frame_) {
        const int index = timerImage_;
        const graphics::ImageRecord* r = index >= 0 ? frame_->Record(index) : nullptr;
        if (r && r->Frames() > 0) {
            const int wait = battle_.TopSkillWait();
            const int frames = r->Frames();
            // With 10 frames, timer 30 and wait 60 this shows frame 5; a wait of 0 shows the last,
            // full frame, and clamp keeps the result in range.
            const int shown = wait > 0 ? frames * battle_.TopSkillTimer(1) / wait : frames - 1;
            frame_->DrawKeyed(canvas, 407, 418, index, std::clamp(shown, 0, frames - 1));
        }
    }
}

// The tip goes on the panel's line below the grid, drawn after the screen's widgets.
void BattleScreen::DrawForeground(graphics::Canvas& canvas, int mouseX, int mouseY) {
    Screen::DrawForeground(canvas, mouseX, mouseY);
    // The tip of the command button under the pointer, on the panel's line below the grid.
    const std::string& tip = PanelTip();
    if (!tip.empty()) {
        text::DrawText(canvas, text::GetDefaultFonts().tooltip, 484, 457, tip.c_str(),
                       canvas.MakeColour(250, 236, 190));
    }
}

// One line of space-separated key=value fields. GBK texts are turned into UTF-8, and the invariant
// check runs only while a battle is loaded and not ended.
std::string BattleScreen::Describe() const {
    std::ostringstream out;
    out << "battle-units=" << battle_.SideCount(1) << "," << battle_.SideCount(2);
    out << " selected=" << battle_.SelectedCount() << " page=" << PageShown();
    out << " style=" << (controls_.SingleKeyStyle() ? "single" : "two")
        << " targeting=" << (controls_.Targeting() ? 1 : 0);
    // The player's selected units that have an attack to carry out or are fighting.
    int attacking = 0;
    for (int i = 0; i < battle_.Count(); ++i) {
        const BattleObject* o = battle_.At(i);
        if (!o->IsUnit() || o->Side() != 1 || !o->IsSelected()) continue;
        const auto& unit = static_cast<const Unit&>(*o);
        // Counts a selected player unit that is fighting, has an attack as its first queued order,
        // or has a target.
        if (unit.state == kStateFighting ||
            (unit.QueuedCount() > 0 && unit.QueuedOrder(0).type == kOrderAttack) ||
            unit.targetId != 0) {
            ++attacking;
        }
    }
    out << " attacking=" << attacking;
    out << " casts=" << battle_.SkillCasts().size();
    if (!PanelTip().empty()) out << " panel-tip=" << GbkToUtf8(PanelTip());
    out << " skill-timer=" << battle_.TopSkillTimer(1) << "/" << battle_.TopSkillWait();
    const BattleOutcome o = session_.Outcome();
    out << " outcome="
        << (o == BattleOutcome::kWon         ? "won"
            : o == BattleOutcome::kLost      ? "lost"
            : o == BattleOutcome::kNotFought ? "not-fought"
                                             : "running");
    out << " end-counter=" << session_.EndCounter();
    if (!hint_.empty()) out << " hint=" << GbkToUtf8(hint_);
    // The battle's own rules, checked whenever the state is described (random play fails on
    // anything but "ok"); words joined so that the value stays one field.
    std::string broken = loaded_ && !ended_ ? CheckBattle(battle_) : std::string();
    std::replace(broken.begin(), broken.end(), ' ', '_');
    out << " invariants=" << (broken.empty() ? "ok" : broken);
    return out.str();
}

// Closing goes through the same confirmation as leaving the war.
bool BattleScreen::ConfirmClose() {
    return ConfirmLeavingWar();
}

}  // namespace velmora::battle
