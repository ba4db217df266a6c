/*
 * Runs a campaign's strategic map. Open builds the map view and a bar holding a mini-map, a town
 * list and a corps list, then starts two platform timers. The animation timer moves sprites and
 * notices. The game timer applies a finished war's result, turns the World's queued messages into
 * notices, dialogs, wars or the end screen, and advances game time. Between Open and OnClose the
 * screen is also the Campaign's WorldUi. Clicks turn screen points into map points through
 * scrollX_ and scrollY_, and select corps and towns or order them through Sim().OrderCorps.
 * Loading a save swaps in a new Campaign and runs Open again, so every widget pointer and sprite
 * is rebuilt from whichever campaign_ is current.
 */
#include "strategy/strategic_map_screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "battle/battle_session.h"
#include "data/game_settings.h"
#include "data/language_texts.h"
#include "dialogs/choice_dialogs.h"
#include "dialogs/expedition.h"
#include "dialogs/general_choice.h"
#include "dialogs/options_panel.h"
#include "dialogs/save_load.h"
#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "gui/controls.h"
#include "gui/effects.h"
#include "gui/help_page.h"
#include "gui/interface_sound.h"
#include "gui/item_list.h"
#include "gui/map_view.h"
#include "gui/message_box.h"
#include "gui/mini_map.h"
#include "gui/shared_parts.h"
#include "media/music_player.h"
#include "media/sound_manager.h"
#include "panels/campaign.h"
#include "panels/info_texts.h"
#include "panels/map_sprites.h"
#include "panels/world_panels.h"
#include "panels/world_views.h"
#include "platform/gbk.h"
#include "platform/platform.h"
#include "shell/main_window.h"
#include "simulation/invariants.h"
#include "simulation/rules_util.h"
#include "simulation/strategic_map.h"
#include "simulation/world_ui.h"
#include "strategy/campaign_end_screen.h"
#include "strategy/town_screen.h"
#include "text/font_library.h"
#include "text/rich_text.h"
#include "war/war.h"
#include "world/world.h"

namespace velmora::strategy {

using graphics::Canvas;

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
// The map view's height when the bar picture's height can't be read, leaving 480 - 330 = 150
// pixels for the bar.
constexpr int kMapAreaWithoutBar = 330;
// A pointer within 4 pixels of a screen edge scrolls the map by kEdgeScroll (20) pixels on each
// OnUpdate.
constexpr int kEdge = 4;
constexpr int kEdgeScroll = 20;
// A press and a release more than 3 pixels apart on both axes make a selection rectangle; anything
// closer is a click.
constexpr int kClickSlack = 3;
constexpr int kCorpsBox = 10;  // half the corps' hit box, which sits 10 pixels above its foot
// The key code OnKeyPress compares against to toggle the pause.
constexpr int kKeyP = 'P';

// The corps of the player's King? (a corps of another King otherwise)
bool IsPlayers(const World& w, const Corps& c) {
    // A kingId of 0 stands for no King, so such a corps is never the player's, even when
    // PlayerKingId() is also 0.
    return c.kingId != 0 && c.kingId == w.PlayerKingId();
}

// Selects the item whose value is id (none for -1 or an id not in the list); the id selected, or
// -1.
int SelectInList(gui::ItemList* list, int id) {
    // A null list, or an id of 0 or below, is never looked up: Select is given -1 and -1 is
    // returned.
    const int index = list && id > 0 ? list->FindItem(id) : -1;
    if (list) list->Select(index);
    return index >= 0 ? id : -1;
}

// The value of the item the list has selected (the one just clicked), or 0. The lists' events
// also carry a pointer to the clicked item, but a timer event between the click and its event may
// refresh the list and leave that pointer dangling.
int SelectedValue(gui::ItemList* list) {
    // The item is read by index at the moment of the call rather than through the event's pointer.
    // It also has to be marked selected, so a list refilled without that item selected yields 0.
    const gui::Item* item = list ? list->GetItem(list->lastSelectIndex) : nullptr;
    return item && item->selected ? item->data : 0;
}

// Starts the named sound only when no sample of it is playing, or stops all its instances. This
// lets WeatherSounds call it on every game tick without stacking copies.
void PlayLoop(const char* name, bool on) {
    media::SoundManager& sounds = media::SoundManager::Get();
    media::Sample* sample = sounds.FindSound(name);
    if (on) {
        if (!sample || !sample->IsPlaying()) sounds.PlaySound(name, 127, 320, 240, 1);
    } else if (sample && sample->IsPlaying()) {
        sample->StopAll();
    }
}

}  // namespace

// The point the view opens on: the player's King's first town, else his first corps, else (0,0).
// An id in slot 0 that FindTown does not resolve falls through to the corps.
void CampaignViewPoint(const World& w, int* x, int* y) {
    *x = *y = 0;
    const King* k = w.PlayerKing();
    if (!k) return;
    if (const Town* t = k->townCount > 0 ? w.FindTown(k->towns[0]) : nullptr) {
        *x = t->x;
        *y = t->y;
    } else if (const Corps* c = k->corpsCount > 0 ? w.FindCorps(k->corps[0]) : nullptr) {
        *x = c->x;
        *y = c->y;
    }
}

// Lets one call in gameSpeed through. With gameSpeed 3 and *count starting at 0, calls return
// true, false, false, true… while count cycles 1, 2, 0. Speeds below 2 pass every call and leave
// count untouched.
bool TickDue(int gameSpeed, int* count) {
    if (gameSpeed < 2) return true;
    const bool due = *count == 0;
    *count = (*count + 1) % gameSpeed;
    return due;
}

StrategicMapScreen::StrategicMapScreen(std::shared_ptr<Campaign> campaign)
    : campaign_(std::move(campaign)) {}
StrategicMapScreen::~StrategicMapScreen() = default;

// ---------------------------------------------------------------- opening and closing

void StrategicMapScreen::Open(MainWindow* mainWindow) {
    Screen::Open(mainWindow);
    SetRect(0, 0, kScreenWidth, kScreenHeight);
    // Open runs again after every load and every return from a war, so every library lookup,
    // widget and sprite below is rebuilt each time.
    OpenWorldImageLibraries();
    BindWorldImages(
        campaign_->GetWorld());  // a World loaded before the libraries were open has no pictures
    gui::EnsureColourTables();
    graphics::ImageLibrary* craf = graphics::FindLibrary(World::kCrafLibrary);
    // Stays -1 when the library or its bar picture is missing; DrawBackground then fills the bar
    // area with a plain colour instead.
    barImage_ = craf ? craf->IndexOf("IDG_BARCRAF") : -1;
    const graphics::ImageRecord* bar = craf && barImage_ >= 0 ? craf->Record(barImage_) : nullptr;
    // The map view gets the screen height minus the bar picture's height: a 150-pixel bar leaves
    // 330. Without a readable bar it falls back to the same 330.
    viewHeight_ = bar && bar->height > 0 ? kScreenHeight - bar->height : kMapAreaWithoutBar;
    viewWidth_ = kScreenWidth;
    // A missing library, or an IndexOf result below 0, falls back to picture 0 for the mini-map.
    mapImage_ = std::max(craf ? craf->IndexOf("IDG_MAP") : 0, 0);

    // The map, with the loading bar while it loads.
    mapView_ = std::make_unique<MapView>();
    // Set before Load, so that the progress callback has a bar to advance.
    gui::SetLoadingBar(100, 260, 540, ScreenText("MAP_LOADING", "正在载入数据..."));
    // Progress arrives as 64-bit counts; each is capped at INT32_MAX before narrowing, so a large
    // count can't turn negative as an int.
    mapLoaded_ = mapView_->Load(kStrategicMapName, [](int64_t done, int64_t total) {
        gui::LoadingProgress(static_cast<int>(std::min<int64_t>(done, INT32_MAX)),
                             static_cast<int>(std::min<int64_t>(total, INT32_MAX)));
    });
    // The view covers only the area above the bar, whose height was measured above.
    mapView_->SetWindow(0, 0, viewWidth_, viewHeight_);
    mapView_->drawMesh = false;
    World& w = campaign_->GetWorld();
    if (mapLoaded_) {
        StrategicMap strategic;
        // AttachMap is called only when the interface map loaded and converted; otherwise the
        // World is left as it is.
        if (StrategicMapFromInterfaceMap(*mapView_, &strategic)) w.AttachMap(strategic);
    }
    // Tied to viewHeight_, so the notices follow the bar's measured height rather than a fixed
    // one.
    campaign_->Views().ReportList().noticeArea = {400, 40, 0, viewHeight_ - 8};

    gui::SharedLibrary(gui::kMessageLibraryName);  // the lists' cell pictures
    // The box pictures that the World's messages name; the mark-up only finds open libraries.
    gui::SharedLibrary(gui::kBoxPictureLibraryName);
    // The bar: mini-map, menu button, the two lists with their scroll buttons.
    miniMap_ = &Add<MiniMap>(this, 10, 342, 216, 125, kMiniMapId, craf, mapImage_);
    miniMap_->LinkView(mapView_.get());
    // The callback reads campaign_ at draw time, so it follows a campaign swapped in by
    // LoadSavedGame. frame_ / 8 changes once every 8 animation timer ticks.
    miniMap_->SetDrawCallback([this](Canvas& canvas, int scaleX, int scaleY) {
        panels::DrawMiniMapDots(canvas, campaign_->GetWorld(), scaleX, scaleY,
                                selectedTown_ > 0 || selectedCorps_ > 0, frame_ / 8);
    });
    // The menu button is made only when its picture exists at an index above 0; Escape reaches the
    // same menu without it.
    if (craf && craf->IndexOf("IDG_BTNMENU") > 0) {
        auto* menu = &Add<gui::Button>();
        menu->CreatePicture(this, 605, 5, kMenuEvent, craf, "IDG_BTNMENU",
                            ScreenText("MAP_MENU_TIP", "游戏菜单：存档、读档、选项、离开（Esc）"));
        menu->kind = kEventButton;
    }
    // A scroll button whose picture is missing falls back to picture 20 of the library.
    auto scrollButton = [&](int x, int y, int id, const char* image) {
        auto* b = &Add<gui::Button>();
        const int index = craf ? craf->IndexOf(image) : -1;
        b->CreatePicture(this, x, y, id, craf, index >= 0 ? index : 20, "");
        return b;
    };
    townList_ = &Add<gui::ItemList>();
    townList_->Create(this, 244, 339, 4, 1, 64, 48, false, 0);
    townList_->kind = kEventItemChosen;
    townList_->id = kTownListId;
    townList_->SetCellBackground(gui::kMessageLibraryName, "IDG_TABLETOWNBK");
    townList_->SetScrollButtons(nullptr, nullptr, scrollButton(231, 346, 700, "IDG_BTNLEFTCRAF"),
                                scrollButton(533, 346, 701, "IDG_BTNRIGHTCRAF"));
    corpsList_ = &Add<gui::ItemList>();
    corpsList_->Create(this, 244, 408, 6, 1, 43, 43, false, 0);
    corpsList_->kind = kEventItemChosen;
    corpsList_->id = kCorpsListId;
    corpsList_->font = text::kFontSlotM;
    corpsList_->SetCellBackground(gui::kMessageLibraryName, "IDG_TABLECROPSBK");
    corpsList_->SetScrollButtons(nullptr, nullptr, scrollButton(231, 413, 702, "IDG_BTNLEFTCRAF"),
                                 scrollButton(533, 413, 703, "IDG_BTNRIGHTCRAF"));
    // Both lists are filled from the current campaign before the sprites below show the kept
    // selection.
    RefreshTownList();
    RefreshCorpsList();
    // A reopened screen starts with no button held and no town sheet.
    infoTown_ = -1;
    dragging_ = rightDown_ = 0;

    BuildFlagColourTables();
    WorldViews& views = campaign_->Views();
    // Sprites are attached to the map view made in this Open; the selection kept across a reopen
    // is shown on them again.
    views.AttachMapSprites(mapView_.get());
    views.CreateMapSprites();
    views.SelectTownSprite(selectedTown_);
    views.SelectCorpsSprite(selectedCorps_);

    // Typed key words arrive at OnEvent as kEventKeyWord and go to the rules' end checks.
    AddKeyWord("reed fog", kWordRealmWon);
    AddKeyWord("reed gale", kWordDynastyEnded);
    // The kept scroll position is read back after the jump, in case the view moved it.
    mapView_->JumpTo(scrollX_, scrollY_);
    mapView_->GetView(&scrollX_, &scrollY_);
    // Without an installed platform no timers are set, and OnTimer runs only when it is called
    // directly.
    if (platform::Installed()) {
        platform::Get().SetTimer(kGameTimer, kGameTimerMs);
        platform::Get().SetTimer(kAnimationTimer, kAnimationTimerMs);
    }
    // Every open waits kStartDelay game-timer ticks before messages and time are handled.
    startDelay_ = 0;
    gameEnded_ = false;
    // From here the campaign's rules reach the screens through this WorldUi; OnClose withdraws it.
    campaign_->SetUi(this);
    media::MusicPlayer::Get().SetPlaylist(GetGameSettings().mapPlaylist.c_str());
}

void StrategicMapScreen::OnClose() {
    // The sprites are detached before the map view they draw on is destroyed below.
    campaign_->Views().DetachMapSprites();
    campaign_->SetUi(nullptr);
    miniMap_ = nullptr;  // the widgets go with the screen
    townList_ = corpsList_ = nullptr;
    mapView_.reset();
    if (platform::Installed()) {
        platform::Get().KillTimer(kGameTimer);
        platform::Get().KillTimer(kAnimationTimer);
        // The cursor is reset both on the platform and in the screen's own record, so that
        // UpdateCursor's change test starts again from the screen cursor.
        platform::Get().SetCursor(platform::kCursorScreen);
    }
    SetScreenCursor(platform::kCursorScreen);
    // The weather loops are stopped here, so they don't go on playing over the screen that
    // follows.
    PlayLoop("rain.wav", false);
    PlayLoop("snow.wav", false);
    media::SoundManager::Get().FlushSounds();
    media::MusicPlayer::Get().Stop();
}

void StrategicMapScreen::ResetCampaignState() {
    // Clears everything tied to the old campaign's World. Ids of selections, sheets and a pending
    // war would name other towns and corps in the new one, and a pending answer or ended game
    // would block the new one's time.
    paused_ = 0;
    raining_ = snowing_ = 0;
    weather_.ClearFlakes();
    PlayLoop("rain.wav", false);
    PlayLoop("snow.wav", false);
    warPending_ = 0;
    warOwnCorps_ = warOtherCorps_ = 0;
    gameEnded_ = false;
    deciding_ = false;
    selectedTown_ = selectedCorps_ = -1;
    infoCorps_ = infoTown_ = -1;
}

// ---------------------------------------------------------------- time

void StrategicMapScreen::OnTimer(int id) {
    // The animation timer runs even while paused, deciding or waiting for a war; only the game
    // timer below is gated.
    if (id == kAnimationTimer) {
        ++frame_;
        campaign_->Views().UpdateMapSprites();
        panels::ShowReports(campaign_->GetWorld(), campaign_->Views());
        return;
    }
    if (id != kGameTimer) return;
    // Time stands still while a decision is answered, whatever dialogs open and close meanwhile.
    if (deciding_) return;
    // Messages and time wait kStartDelay ticks after each Open.
    if (startDelay_ < kStartDelay) {
        ++startDelay_;
        return;
    }
    // A war started earlier is applied first, through the same kApplyWarEvent path as an event.
    // Its result thus changes the World before any new message is read.
    if (warPending_) OnEvent(kEventButton, kApplyWarEvent, 0);
    HandleWorldMessages();
    // A war started: the war council is on screen now and this screen has closed; game time
    // waits for the war's outcome.
    if (gameEnded_ || warPending_) return;
    WeatherSounds();
    // Weather sounds keep up even while paused. Game time stops with the pause (P, or a freshly
    // loaded game) and whenever the player has no King.
    if (!campaign_->GetWorld().PlayerKing() || paused_) return;
    if (TickDue(Options().gameSpeed, &tickCount_)) AdvanceGameTime();
}

void StrategicMapScreen::AdvanceGameTime() {
    // The options panel may have changed the rulers' ambition since the last tick.
    campaign_->Sim().options().ambitious = Options().ambitiousRulers != 0;
    campaign_->Sim().Tick();
}

void StrategicMapScreen::WeatherSounds() {
    PlayLoop("rain.wav", raining_ != 0);
    PlayLoop("snow.wav", snowing_ != 0);
}

// ---------------------------------------------------------------- the World's messages

void StrategicMapScreen::HandleWorldMessages() {
    // Called again from inside a decision's dialogs (a timer reaching this screen): the messages
    // wait for the answer.
    if (deciding_) return;
    World& w = campaign_->GetWorld();
    // Each message is copied before it is handled, because handlers drop queued messages, and the
    // handling should not depend on the popped entry surviving that.
    while (const WorldMessage* popped = w.PopMessage()) {
        const WorldMessage m = *popped;
        switch (m.kind) {
            case kMsgReport:
                // A plain report becomes a notice in the report list and nothing else.
                gui::AddNotice(&campaign_->Views().ReportList(), m.text);
                break;
            case kMsgReportRefresh:
                RefreshTownList();
                RefreshCorpsList();
                // A taken town or corps changes what the player owns, so both lists are rebuilt
                // before the message is shown.
                panels::ShowTakenMessage(campaign_->Views(), m);
                break;
            case kMsgCorpsAttacksPlayerTown:
            case kMsgCpuMeetsPlayerCorps:
            case kMsgPlayerAttacksTown:
            case kMsgPlayerMeetsCpuCorps: {
                // deciding_ is set around the decision's dialogs, so that OnTimer and this method
                // return at once if a timer reaches the screen while they are open.
                deciding_ = true;
                const bool stop = HandleDecision(m);
                deciding_ = false;
                // Repeats of the same attack queued before it was answered are answered too.
                w.DropMessages(m.kind, m.first, m.second);
                // stop is true after a war has started or after the town-attack case has been
                // answered, including by evacuation. The rest of the queue then waits for a later
                // game tick.
                if (stop) return;
                break;
            }
            case kMsgPlayerSucceeded:
                if (!m.text.empty()) gui::AddNotice(&campaign_->Views().ReportList(), m.text);
                RefreshTownList();
                RefreshCorpsList();
                break;
            case kMsgDynastyEnded:
            case kMsgRealmWon:
                // gameEnded_ makes OnTimer return before time advances. Returning leaves any
                // further messages in the queue.
                gameEnded_ = true;
                ShowCampaignEnd(m.kind == kMsgRealmWon);
                return;
            case kMsgRain:
                // m.first is the new rain state; rain and snow exclude each other, so the other is
                // cleared.
                raining_ = m.first;
                snowing_ = 0;
                break;
            case kMsgSnow:
                snowing_ = m.first;
                if (snowing_) {
                    weather_.StartFlakes();
                } else {
                    weather_.StopFlakes();
                }
                raining_ = 0;
                break;
            default:
                break;
        }
    }
}

bool StrategicMapScreen::HandleDecision(const WorldMessage& m) {
    World& w = campaign_->GetWorld();
    Simulation& sim = campaign_->Sim();
    // The message's text is shown first for every kind, even when the corps it names are gone by
    // now and false is returned.
    ShowBox(m.text);
    switch (m.kind) {
        case kMsgCorpsAttacksPlayerTown: {
            const Town* town = w.FindTown(m.second);
            // m.first is the attacking corps and m.second the player's town; if either is gone
            // there is nothing to decide.
            if (!town || !w.FindCorps(m.first)) return false;
            const int defenders = ChooseDefenders(town->id);
            // A defending corps picked in the expedition dialog fights at the town, and the player
            // is the defender.
            if (defenders > 0 && w.FindCorps(defenders)) {
                EnterWarWith(defenders, m.first, town->id, false);
                return true;
            }
            // The neighbour count is clamped to 0..kMaxNeighbours before copying, so a bad count
            // never reads past the array.
            std::vector<int> neighbours(
                town->neighbours,
                town->neighbours + std::clamp(town->neighbourCount, 0, kMaxNeighbours));
            const int retreat = neighbours.empty() ? 0 : ChooseRetreatTown(neighbours);
            const Town* to = w.FindTown(retreat);
            if (to) {
                // The town is evacuated only when the chosen retreat town exists. A corps id above
                // 0 from EvacuateTown is then marched to that town's position.
                const int corps = sim.EvacuateTown(town->id);
                if (corps > 0) sim.OrderCorps(corps, kCommandMove, to->x, to->y);
            }
            RefreshTownList();
            RefreshCorpsList();
            return true;
        }
        case kMsgCpuMeetsPlayerCorps:
            // Here m.first is the other King's corps and m.second the player's; the player's corps
            // fights without a town, as the defender.
            if (!w.FindCorps(m.first) || !w.FindCorps(m.second)) return false;
            EnterWarWith(m.second, m.first, 0, false);
            return true;
        case kMsgPlayerAttacksTown: {
            const Town* town = w.FindTown(m.second);
            if (!town || !w.FindCorps(m.first)) return false;
            // TownSallies gives the garrison that comes out against the player's corps. No
            // garrison, an unknown id or a retreating garrison means no battle, and false lets the
            // message loop go on.
            const int garrison = sim.TownSallies(town->id, m.first);
            const Corps* g = w.FindCorps(garrison);
            if (garrison <= 0 || !g || g->command == kCommandRetreat) {
                RefreshTownList();
                RefreshCorpsList();
                return false;
            }
            EnterWarWith(m.first, garrison, town->id, true);
            return true;
        }
        case kMsgPlayerMeetsCpuCorps:
            if (!w.FindCorps(m.first) || !w.FindCorps(m.second)) return false;
            EnterWarWith(m.first, m.second, 0, true);
            return true;
        default:
            return false;
    }
}

void StrategicMapScreen::EnterWarWith(int ownCorps, int otherCorps, int townId,
                                      bool playerAttacks) {
    // A townId of 0 gives a null town: no war map name, and TownDefenceBonuses is asked with a
    // null town.
    const Town* town = campaign_->GetWorld().FindTown(townId);
    warOwnCorps_ = ownCorps;
    warOtherCorps_ = otherCorps;
    // Set before the war starts, so that OnTimer, once this screen runs again, applies warResult_
    // through kApplyWarEvent.
    warPending_ = 1;
    const battle::SideBonuses bonus = battle::TownDefenceBonuses(town, playerAttacks);
    const std::string warMap = town ? rules::Field(town->warMapName) : std::string();
    RunWar(ownCorps, otherCorps, warMap, playerAttacks, bonus.player, bonus.enemy);
}

void StrategicMapScreen::RunWar(int ownCorps, int otherCorps, const std::string& warMap,
                                bool playerAttacks, int ownBonus, int otherBonus) {
    // The map is the council's way back, so it outlives the war.
    battle::EnterWar(
        this, campaign_, ownCorps, otherCorps, warMap,
        [this](bool won) { warResult_ = won ? 1 : 0; }, playerAttacks, ownBonus, otherBonus);
}

int StrategicMapScreen::ChooseDefenders(int townId) {
    // The dialog's answer is returned unchanged; HandleDecision checks it against the World before
    // using it.
    return dialogs::OpenExpedition(*campaign_, townId, true);
}

void StrategicMapScreen::ShowCampaignEnd(bool won) {
    // The end screen goes back to this screen's parent, not to this screen.
    CampaignEndScreen::Show(this, Parent(), won, campaign_->GetWorld().EventLog());
}

// ---------------------------------------------------------------- the WorldUi

void StrategicMapScreen::ShowBox(const std::string& text) {
    // The text goes in as a %s argument, so a '%' in a message is printed rather than read as a
    // format.
    gui::MessageBoxF(1, "%s", text.c_str());
}

int StrategicMapScreen::ChooseSuccessor(const std::vector<int>& generalIds) {
    // An empty list answers 0. The dialog opens on the first id, and any answer not in the list
    // falls back to that first id, so the rules always get one of their own ids.
    if (generalIds.empty()) return 0;
    const int chosen =
        dialogs::ChooseGeneral(*campaign_, generalIds.data(), static_cast<int>(generalIds.size()),
                               dialogs::kChooseRuler, generalIds.front());
    return std::find(generalIds.begin(), generalIds.end(), chosen) != generalIds.end()
               ? chosen
               : generalIds.front();
}

int StrategicMapScreen::ChooseRetreatTown(const std::vector<int>& townIds) {
    if (townIds.empty()) return 0;
    // The dialog's answer is returned unchecked; HandleDecision resolves it with FindTown before
    // ordering a move.
    return dialogs::ChooseTown(campaign_->GetWorld(), townIds.data(),
                               static_cast<int>(townIds.size()), false);
}

// Always kAutoBattle, which leaves a meeting to the strength rule if the rules did ask.
DecisionAnswer StrategicMapScreen::Decide(const WorldMessage&) {
    // Decisions come to this screen through the World's queue; the rules never ask it directly.
    return DecisionAnswer::kAutoBattle;
}

// ---------------------------------------------------------------- events and keys

void StrategicMapScreen::OnEvent(EventType type, int value, intptr_t data) {
    World& w = campaign_->GetWorld();
    // The key words go to the rules' defeat and victory checks, not straight to the end screen.
    if (type == kEventKeyWord) {
        if (value == kWordDynastyEnded) campaign_->Sim().PostDefeat();
        if (value == kWordRealmWon) campaign_->Sim().CheckVictory();
        return;
    }
    (void)data;  // the lists' item pointer: see SelectedValue
    // A double click on a town opens the town screen only for a town of the player's King. A
    // double click on a corps centres on selectedCorps_, which the item-chosen event of the same
    // click set.
    if (type == kEventDoubleClick && (value == kTownListId || value == kCorpsListId)) {
        if (value == kTownListId) {
            const Town* t = w.FindTown(SelectedValue(townList_));
            if (t && t->kingId != 0 && t->kingId == w.PlayerKingId()) {
                selectedTown_ = t->id;
                OpenTownScreen(t->id);
            }
        } else if (value == kCorpsListId) {
            if (const Corps* c = w.FindCorps(selectedCorps_)) CentreOn(c->x, c->y);
        }
        return;
    }
    // Choosing a town also centres the view on it. Through SelectTown and SelectCorps, each choice
    // clears the other list's selection.
    if (type == kEventItemChosen && (value == kTownListId || value == kCorpsListId)) {
        if (value == kTownListId) {
            const int town = SelectedValue(townList_);
            SelectTown(town);
            if (const Town* t = w.FindTown(town)) CentreOn(t->x, t->y);
        } else {
            SelectCorps(SelectedValue(corpsList_));
        }
        return;
    }
    // Matched on value alone, so OnTimer's kEventButton call and a button event both apply the
    // war. A warResult_ of 1 is a win for the player's side.
    if (value == kApplyWarEvent) {
        campaign_->Sim().ApplyBattleResult(warOwnCorps_, warOtherCorps_, warResult_ == 1);
        warPending_ = 0;
        RefreshTownList();
        RefreshCorpsList();
        return;
    }
    if (value == kMenuEvent) {
        switch (AskOptions()) {
            case dialogs::kOptionsLeaveGame:
                LeaveToMainMenu();
                break;
            case dialogs::kOptionsSave:
                AskSave();
                break;
            case dialogs::kOptionsLoad:
                // AskLoadSlot answers the slot plus one, with 0 or less for none; LoadSavedGame
                // takes the zero-based slot.
                if (const int slot = AskLoadSlot(); slot > 0) LoadSavedGame(slot - 1);
                break;
            default:
                break;
        }
    }
}

int StrategicMapScreen::AskOptions() {
    return dialogs::OpenOptions();
}

int StrategicMapScreen::AskLoadSlot() {
    return dialogs::OpenSaveLoad(false);
}

void StrategicMapScreen::AskSave() {
    dialogs::OpenSaveLoad(true, &campaign_->GetWorld());
}

bool StrategicMapScreen::ConfirmClose() {
    World& w = campaign_->GetWorld();
    // With no player King the confirmation is asked without a World.
    return dialogs::ConfirmLeaveGame(w.PlayerKing() ? &w : nullptr);
}

void StrategicMapScreen::LeaveToMainMenu() {
    // Without a parent the screen stays where it is.
    if (Parent()) SwitchTo(Parent(), nullptr);
}

// A loaded game is a new campaign: the old one stays as it was when the load fails, and goes once
// nothing holds it when it succeeds.
void StrategicMapScreen::LoadSavedGame(int slot) {
    // Open at the end runs after a failed load too, so the screen rebuilds its widgets, sprites
    // and timers either way.
    Deactivate();
    // The save is loaded into a fresh Campaign. On failure it is dropped at the end of this method
    // and campaign_ is left untouched.
    auto loaded = std::make_shared<Campaign>();
    World& w = loaded->GetWorld();
    if (TellFileFailure(w.LoadGame(slot), w)) {
        campaign_ = loaded;
        // The callback sees the new campaign before its rules restart and this screen's state is
        // reset.
        if (onCampaignLoaded) onCampaignLoaded(campaign_);
        campaign_->RestartRules();
        ResetCampaignState();
        // A loaded game waits for the player to look before the days go on (P).
        paused_ = 1;
        int x = 0, y = 0;
        CampaignViewPoint(w, &x, &y);
        // Open's JumpTo below starts from this scroll position.
        SetScroll(x, y);
    }
    Open(MainWindow::Get());
}

void StrategicMapScreen::OnKeyPress(int key, int, uint32_t) {
    // Escape goes through the same path as the menu button.
    if (key == platform::kKeyEscape) {
        OnEvent(kEventButton, kMenuEvent, 0);
    } else if (key == platform::kKeySpace) {
        gui::EffectList& reports = campaign_->Views().ReportList();
        // Space removes the first notice in the report list, if any.
        if (reports.Count() > 0) reports.RemoveAt(0);
    } else if (key == kKeyP) {
        // OnTimer reads paused_ before advancing game time; messages are still handled while
        // paused.
        paused_ = !paused_;
    } else if (key == platform::kKeyF1) {
        // Game time stands still under the page, as under every dialog.
        gui::ShowHelp(gui::HelpTopic::kStrategicMap);
    }
}

// The town screen is shown over this screen when the town, its owner and its governor exist; its
// game menu can leave the game or load a save, which both go through this screen again.
void StrategicMapScreen::OpenTownScreen(int townId) {
    // Without a town screen (no town, owner or governor) no callbacks are set.
    TownScreen* town = strategy::OpenTownScreen(this, campaign_, townId);
    if (!town) return;
    town->onLeaveGame = [this] {
        // The map screen is made current again before leaving or loading, because both work on
        // this screen: SwitchTo, or Deactivate and Open.
        if (MainWindow* window = MainWindow::Get()) window->SetScreenDirect(this);
        LeaveToMainMenu();
    };
    town->onGameLoaded = [this](int slot) {
        if (MainWindow* window = MainWindow::Get()) window->SetScreenDirect(this);
        LoadSavedGame(slot);
    };
}

// ---------------------------------------------------------------- selection and lists

bool StrategicMapScreen::InTownList(int townId) const {
    // The town list holds only the player's King's towns, so clicks and cursors use this as the
    // test for whether a town is the player's.
    return townList_ && townId > 0 && townList_->FindItem(townId) >= 0;
}

void StrategicMapScreen::SelectTown(int id) {
    // Selecting a town clears the corps selection and the other way round. The recursion ends
    // because a -1 call selects nothing: SelectTown(5) sets selectedTown_ to 5, then
    // SelectCorps(-1) sets -1 and calls no further.
    selectedTown_ = SelectInList(townList_, id);
    campaign_->Views().SelectTownSprite(selectedTown_);
    if (selectedTown_ > 0) SelectCorps(-1);
}

void StrategicMapScreen::SelectCorps(int id) {
    selectedCorps_ = SelectInList(corpsList_, id);
    campaign_->Views().SelectCorpsSprite(selectedCorps_);
    if (selectedCorps_ > 0) SelectTown(-1);
}

void StrategicMapScreen::RefreshTownList() {
    if (!townList_) return;
    World& w = campaign_->GetWorld();
    // The selection is read before the list is cleared, so it can be put back afterwards.
    const int previous = SelectedValue(townList_);
    townList_->ClearItems();
    // Town pictures are kept with the portraits.
    graphics::ImageLibrary* pictures = graphics::FindLibrary(World::kHeaderLibrary);
    if (const King* k = w.PlayerKing()) {
        // The count is clamped to the King's slot array; ids that no longer resolve to a town are
        // skipped.
        for (int i = 0; i < std::clamp(k->townCount, 0, kKingTownSlots); ++i)
            if (const Town* t = w.FindTown(k->towns[i]))
                townList_->AddItem(pictures, t->townImage, t->id,
                                   gui::Item::kPictureOpaque | gui::Item::kHasCaption,
                                   rules::Name(*t).c_str());
    }
    // The list keeps its selection (a click whose event is still queued included); the screen's
    // own forgets a town that is no longer the player's.
    SelectInList(townList_, previous);
    if (townList_->FindItem(selectedTown_) < 0) selectedTown_ = -1;
}

void StrategicMapScreen::RefreshCorpsList() {
    if (!corpsList_) return;
    World& w = campaign_->GetWorld();
    const int previous = SelectedValue(corpsList_);
    corpsList_->ClearItems();
    graphics::ImageLibrary* headers = graphics::FindLibrary(World::kHeaderLibrary);
    if (const King* k = w.PlayerKing()) {
        for (int i = 0; i < std::clamp(k->corpsCount, 0, kKingCorpsSlots); ++i) {
            const Corps* c = w.FindCorps(k->corps[i]);
            // The corps' leader is looked up as the general with the corps' own id. Without one,
            // the cell has no portrait (-1) and an empty caption.
            const General* leader = c ? w.FindGeneral(c->id) : nullptr;
            if (!c) continue;
            corpsList_->AddItem(headers, leader ? leader->portraitImage : -1, c->id,
                                gui::Item::kPictureThird | gui::Item::kHasCaption,
                                leader ? rules::Name(*leader).c_str() : "");
        }
    }
    SelectInList(corpsList_, previous);
    // As with towns, a selected corps that is no longer in the player's list is forgotten.
    if (corpsList_->FindItem(selectedCorps_) < 0) selectedCorps_ = -1;
}

void StrategicMapScreen::SetScroll(int x, int y) {
    // Puts the point at the centre of the 640 by 330 view: a point at (1000, 500) gives a scroll
    // of (680, 335). Negative results are clamped to 0, and JumpTo in Open settles the far edges.
    scrollX_ = std::max(0, x - 320);
    scrollY_ = std::max(0, y - 165);
}

void StrategicMapScreen::CentreOn(int mapX, int mapY) {
    if (mapView_) mapView_->CentreOn(mapX, mapY);
}

// ---------------------------------------------------------------- the pointer

int StrategicMapScreen::CorpsAt(int px, int py) const {
    World& w = campaign_->GetWorld();
    // Every slot is scanned, and the first corps in slot order wins where corps overlap. A corps
    // at (100, 200) is hit for pointer x from 91 to 109 and y from 181 to 199.
    for (int slot = 0; slot < kMaxCorps; ++slot) {
        const Corps* c = w.GetCorps(slot);
        if (c && std::abs(px - c->x) < kCorpsBox && std::abs(py - (c->y - kCorpsBox)) < kCorpsBox)
            return c->id;
    }
    return 0;
}

int StrategicMapScreen::TownAt(int px, int py) const {
    if (!mapView_ || !mapLoaded_) return 0;
    // Towns are found through the map's sub-animations, whose argument is the town's name. Without
    // a loaded map no point holds a town.
    const int index = mapView_->FindSubAnimationAt(px, py);
    if (index < 0) return 0;
    const Town* t = campaign_->GetWorld().FindTownByName(
        mapView_->subAnimations[static_cast<size_t>(index)].argument);
    return t ? t->id : 0;
}

bool StrategicMapScreen::SingleButton() const {
    // With useLBtn set, the left button both selects and orders, and the right button holds the
    // info sheet. Otherwise the left button selects and holds the sheet, and the right button
    // gives orders.
    return Options().useLBtn != 0;
}

int StrategicMapScreen::CursorFor(int x, int y) const {
    // Corps are tested before towns, so a corps standing on a town decides the cursor.
    if (y > viewHeight_) return kCursorNormal;
    World& w = campaign_->GetWorld();
    const bool haveCorps = w.FindCorps(selectedCorps_) != nullptr;
    const int mapX = scrollX_ + x, mapY = scrollY_ + y;
    if (const Corps* c = w.FindCorps(CorpsAt(mapX, mapY))) {
        if (IsPlayers(campaign_->GetWorld(), *c)) return kCursorOwnCorps;
        return haveCorps ? kCursorAttack : kCursorForeign;
    }
    if (const Town* t = w.FindTown(TownAt(mapX, mapY))) {
        // An own town shows the march cursor when a corps is selected and the own-town cursor when
        // none is.
        if (InTownList(t->id)) return haveCorps ? kCursorMarchTo : kCursorOwnTown;
        if (!haveCorps) return kCursorForeign;
        // With a corps selected, a town held by a King is attacked, and a town with no King is
        // marched to.
        return t->kingId != 0 ? kCursorAttack : kCursorMarchTo;
    }
    return kCursorNormal;
}

void StrategicMapScreen::UpdateCursor(int x, int y) {
    const int cursor = CursorFor(x, y);
    // The cursor is set only when it changes, not on every update.
    if (cursor == ScreenCursor()) return;
    SetScreenCursor(cursor);
    if (platform::Installed()) platform::Get().SetCursor(cursor);
}

void StrategicMapScreen::OnUpdate() {
    int x = 0, y = 0;
    if (MainWindow* mw = MainWindow::Get()) mw->GetCursorPos(&x, &y);
    if (!mapView_) return;
    // Edge scrolling stops while either button is held, so a drag or a held sheet doesn't move the
    // map.
    if (!dragging_ && !rightDown_) {
        if (x <= kEdge) mapView_->ScrollBy(-kEdgeScroll, 0);
        if (x >= kScreenWidth - kEdge) mapView_->ScrollBy(kEdgeScroll, 0);
        if (y <= kEdge) mapView_->ScrollBy(0, -kEdgeScroll);
        if (y >= kScreenHeight - kEdge) mapView_->ScrollBy(0, kEdgeScroll);
    }
    mapView_->Update();
    // The order mark ages one step per update until kOrderMarkFrames, after which DrawBackground
    // no longer draws it.
    if (orderMarkAge_ < panels::kOrderMarkFrames) ++orderMarkAge_;
    int nx = 0, ny = 0;
    mapView_->GetView(&nx, &ny);
    // The scroll moved this update is kept for the weather, which shifts rain and snow with the
    // map.
    scrollDeltaX_ = nx - scrollX_;
    scrollDeltaY_ = ny - scrollY_;
    scrollX_ = nx;
    scrollY_ = ny;
    UpdateCursor(x, y);
}

bool StrategicMapScreen::OnLButtonDown(uint32_t flags, int x, int y) {
    // Widgets see the press first; true means one of them took it, and the map ignores it.
    if (Screen::OnLButtonDown(flags, x, y)) return true;
    pressX_ = x;
    pressY_ = y;
    dragging_ = 1;
    // The press point and drag state are kept even over the bar or in single-button mode, for
    // OnLButtonUp's rectangle test.
    if (SingleButton() || y >= viewHeight_) return false;
    World& w = campaign_->GetWorld();
    const int mapX = scrollX_ + x, mapY = scrollY_ + y;
    const Corps* c = w.FindCorps(CorpsAt(mapX, mapY));
    // A press holds the sheet only for another King's corps, or for a town outside the player's
    // list.
    if (c) {
        if (!IsPlayers(campaign_->GetWorld(), *c)) {
            infoCorps_ = c->id;
            infoTown_ = -1;
        }
    } else if (const int town = TownAt(mapX, mapY); town > 0 && !InTownList(town)) {
        infoTown_ = town;
        infoCorps_ = -1;
    }
    return false;
}

bool StrategicMapScreen::OnLButtonUp(uint32_t flags, int x, int y) {
    if (Screen::OnLButtonUp(flags, x, y)) return true;
    releaseX_ = x;
    releaseY_ = y;
    dragging_ = 0;
    const bool single = SingleButton();
    // In two-button mode, the sheet opened by the left press closes on its release.
    if (!single) infoCorps_ = infoTown_ = -1;
    World& w = campaign_->GetWorld();
    // Both axes must move more than 3 pixels. A press at (100,100) released at (104,150) draws a
    // rectangle; a release at (102,150) counts as a click.
    if (std::abs(x - pressX_) > kClickSlack && std::abs(y - pressY_) > kClickSlack) {
        // A selection rectangle: the last corps strictly inside it.
        const int l = scrollX_ + std::min(x, pressX_), r = scrollX_ + std::max(x, pressX_);
        const int t = scrollY_ + std::min(y, pressY_), b = scrollY_ + std::max(y, pressY_);
        const Corps* last = nullptr;
        for (int slot = 0; slot < kMaxCorps; ++slot) {
            const Corps* c = w.GetCorps(slot);
            // The comparisons are strict, and a later slot replaces an earlier one, so the highest
            // matching slot wins.
            if (c && c->x > l && c->x < r && c->y > t && c->y < b) last = c;
        }
        // An empty rectangle clears both selections. A rectangle whose last corps belongs to
        // another King changes nothing.
        if (!last) {
            SelectTown(-1);
            SelectCorps(-1);
        } else if (IsPlayers(campaign_->GetWorld(), *last)) {
            SelectCorps(last->id);
        }
        return false;
    }
    // Clicks on the bar are left to its widgets.
    if (y >= viewHeight_) return false;
    const int mapX = scrollX_ + x, mapY = scrollY_ + y;
    const bool haveCorps = w.FindCorps(selectedCorps_) != nullptr;
    // Clicking the player's own corps selects it. In single-button mode, clicking another King's
    // corps with a corps selected sends that corps to fight it.
    if (const Corps* c = w.FindCorps(CorpsAt(mapX, mapY))) {
        if (IsPlayers(campaign_->GetWorld(), *c)) {
            SelectCorps(c->id);
        } else if (single && haveCorps) {
            GiveOrder(kCommandFight, c->x, c->y);
            SelectCorps(-1);
        }
        // The town list loses its mark with the town, whatever the corps click did.
        SelectTown(-1);
        return false;
    }
    // With a corps selected in single-button mode: empty ground is moved to, another King's town
    // occupied, and an own town marched to. Without an order, a click on an own town selects it.
    const Town* t = w.FindTown(TownAt(mapX, mapY));
    if (!t) {
        if (single && haveCorps) {
            GiveOrder(kCommandMove, mapX, mapY);
            SelectCorps(-1);
        }
    } else if (!InTownList(t->id)) {
        if (single && haveCorps) {
            GiveOrder(kCommandOccupy, t->x, t->y);
            SelectCorps(-1);
        }
    } else if (single && haveCorps) {
        GiveOrder(kCommandMove, t->x, t->y);
        SelectCorps(-1);
    } else {
        SelectTown(t->id);
    }
    return false;
}

void StrategicMapScreen::GiveOrder(int command, int mapX, int mapY) {
    // Orders selectedCorps_; every caller has checked first that it exists.
    campaign_->Sim().OrderCorps(selectedCorps_, command, mapX, mapY);
    // The player hears and sees that the order was taken: a horse's call and a ring closing on
    // the goal.
    orderMarkX_ = mapX;
    orderMarkY_ = mapY;
    orderMarkAge_ = 0;
    // The sound is placed at the goal's screen position.
    gui::PlayInterfaceSound("Horse1.wav", 110, mapX - scrollX_, mapY - scrollY_, 1);
}

bool StrategicMapScreen::OnRButtonDown(uint32_t flags, int x, int y) {
    if (Screen::OnRButtonDown(flags, x, y)) return true;
    // rightDown_ stops edge scrolling until release. The view is read again, so the map point
    // matches what is drawn.
    rightDown_ = 1;
    if (mapView_) mapView_->GetView(&scrollX_, &scrollY_);
    if (y >= viewHeight_) return false;
    World& w = campaign_->GetWorld();
    const bool single = SingleButton();
    const bool haveCorps = w.FindCorps(selectedCorps_) != nullptr;
    const int mapX = scrollX_ + x, mapY = scrollY_ + y;
    if (const Corps* c = w.FindCorps(CorpsAt(mapX, mapY))) {
        // In single-button mode the right button holds the sheet of any corps or town, the
        // player's own included, and empty ground clears both selections.
        if (single) {
            infoCorps_ = c->id;
            infoTown_ = -1;
        } else if (!IsPlayers(campaign_->GetWorld(), *c) && haveCorps) {
            GiveOrder(kCommandFight, c->x, c->y);
            SelectCorps(-1);
        }
    } else if (const Town* t = w.FindTown(TownAt(mapX, mapY))) {
        if (single) {
            infoTown_ = t->id;
            infoCorps_ = -1;
        } else if (haveCorps) {
            GiveOrder(kCommandOccupy, t->x, t->y);
        }
    } else if (single) {
        SelectTown(-1);
        SelectCorps(-1);
    } else if (haveCorps) {
        GiveOrder(kCommandMove, mapX, mapY);
    }
    return false;
}

bool StrategicMapScreen::OnRButtonUp(uint32_t flags, int x, int y) {
    if (Screen::OnRButtonUp(flags, x, y)) return true;
    rightDown_ = 0;
    // In single-button mode the sheet the right press opened closes on release.
    if (SingleButton()) infoCorps_ = infoTown_ = -1;
    return false;
}

bool StrategicMapScreen::OnLButtonDblClk(uint32_t flags, int x, int y) {
    if (Screen::OnLButtonDblClk(flags, x, y)) return true;
    if (y >= viewHeight_) return false;
    // Only the player's towns open a town screen. True reports the double click as taken.
    const int town = TownAt(scrollX_ + x, scrollY_ + y);
    if (!InTownList(town)) return false;
    selectedTown_ = town;
    gui::PlayInterfaceSound("Btn.wav", 150, x, y, 1);
    OpenTownScreen(town);
    return true;
}

// ---------------------------------------------------------------- drawing

void StrategicMapScreen::DrawBackground(Canvas& canvas, int mouseX, int mouseY) {
    World& w = campaign_->GetWorld();
    // The map area is cleared to black first. The order is then map background, sprites,
    // foreground, the way, the order ring and the labels.
    canvas.FillRect(0, 0, kScreenWidth - 1, viewHeight_ - 1, canvas.MakeColour(0, 0, 0));
    if (mapView_) {
        mapView_->DrawBackground(canvas);
        campaign_->Views().DrawMapSprites();
        mapView_->DrawForeground(canvas);
        // The selected corps' way to its goal, and the ring of the last order.
        if (Corps* c = w.FindCorps(selectedCorps_); c && IsPlayers(campaign_->GetWorld(), *c))
            panels::DrawCorpsWay(canvas, w, *c, scrollX_, scrollY_);
        if (orderMarkAge_ < panels::kOrderMarkFrames)
            panels::DrawOrderMark(canvas, orderMarkX_ - scrollX_, orderMarkY_ - scrollY_,
                                  orderMarkAge_);
        campaign_->Views().DrawMapSpriteLabels(canvas, text::GetDefaultFonts().tooltip);
    }
    // Rain streaks are drawn only while it rains. The flakes are always asked to draw, with a
    // downward scroll only, clamped at 0.
    if (raining_) weather_.DrawStreaks(canvas, scrollDeltaX_);
    weather_.DrawFlakes(canvas, scrollDeltaX_, std::max(scrollDeltaY_, 0));
    graphics::ImageLibrary* craf = graphics::FindLibrary(World::kCrafLibrary);
    // Without the bar picture the bar area gets a plain fill.
    if (craf && barImage_ >= 0) {
        craf->Draw(canvas, 0, viewHeight_, barImage_, 0);
    } else {
        canvas.FillRect(0, viewHeight_, kScreenWidth - 1, kScreenHeight - 1,
                        canvas.MakeColour(60, 40, 24));
    }
    // The drag rectangle uses the same 3-pixel test as OnLButtonUp and is kept above the bar by
    // clamping at viewHeight_.
    if (dragging_ && std::abs(mouseX - pressX_) > kClickSlack &&
        std::abs(mouseY - pressY_) > kClickSlack) {
        canvas.pen = 0xFFFF;
        canvas.FrameRect(std::min(pressX_, mouseX), std::min(pressY_, viewHeight_),
                         std::max(pressX_, mouseX),
                         std::min(std::max(pressY_, mouseY), viewHeight_));
    }
    // No bar panels or reports are drawn while the player has no King.
    if (w.PlayerKing()) DrawInfo(canvas);
}

void StrategicMapScreen::DrawInfo(Canvas& canvas) {
    World& w = campaign_->GetWorld();
    const int font = text::GetDefaultFonts().tooltip;
    // The bar panel shows the selected corps, else the selected town, else the player's King.
    if (const Corps* c = w.FindCorps(selectedCorps_)) {
        panels::DrawCorpsBar(canvas, font, 548, 341, w, *c);
    } else if (const Town* t = w.FindTown(selectedTown_)) {
        panels::DrawTownBar(canvas, font, 548, 341, w, *t);
    } else if (const King* k = w.PlayerKing()) {
        panels::DrawKingBar(canvas, font, 548, 341, w, *k);
    }
    DrawDateBar(canvas);
    campaign_->Views().ReportList().DrawAll(canvas);
}

// The sheet of another King's corps or town while a button holds it, over the bar and its
// widgets, wholly on the screen.
void StrategicMapScreen::DrawForeground(Canvas& canvas, int mouseX, int mouseY) {
    World& w = campaign_->GetWorld();
    if (!w.PlayerKing()) return;
    const int font = text::GetDefaultFonts().tooltip;
    InfoText info;
    bool shown = false;
    // A corps sheet needs the corps' leader. When infoCorps_ resolves without a leader, no sheet
    // is drawn, even if infoTown_ is set.
    if (const Corps* c = w.FindCorps(infoCorps_)) {
        if (const General* leader = w.FindGeneral(c->id)) {
            info = GeneralText(w, *leader);
            shown = true;
        }
    } else if (const Town* t = w.FindTown(infoTown_)) {
        info = TownText(w, *t);
        shown = true;
    }
    if (!shown) return;
    // The sheet is placed 12 pixels below and right of the pointer and pushed back onto the
    // screen.
    const SheetPlace place = PlaceSheet(font, info, mouseX, mouseY);
    // Solid under its darkening, so that neither the map's names nor the bar show through.
    canvas.FillRect(place.x, place.y, place.x + place.width - 1,
                    place.y + InfoWindowHeight(info) - 1, canvas.MakeColour(60, 48, 34));
    DrawInfoWindow(canvas, font, place.x, place.y, place.width, info);
}

SheetPlace PlaceSheet(int font, const InfoText& info, int mouseX, int mouseY) {
    // Wide enough for its longest line, within the screen.
    int width = 180;
    for (const std::string& line : info.lines) {
        int w = 0, h = 0;
        text::MeasureText(font, &w, &h, line.c_str());
        width = std::max(width, w + 20);
    }
    width = std::min(width, kScreenWidth);
    const int height = InfoWindowHeight(info);
    SheetPlace place;
    place.width = width;
    // A 250-pixel line gives width 270. With the pointer at (500, 400) and a height of 100, x =
    // clamp(512, 0, 370) = 370 and y = clamp(412, 0, 380) = 380.
    place.x = std::clamp(mouseX + 12, 0, kScreenWidth - width);
    // The max keeps the range valid when the sheet is taller than the screen; y is then 0.
    place.y = std::clamp(mouseY + 12, 0, std::max(kScreenHeight - height, 0));
    return place;
}

void StrategicMapScreen::DrawDateBar(Canvas& canvas) {
    gui::DrawMessageBackground(canvas, 400, 5, 600, 30, 0, 21);
    const int font = text::GetDefaultFonts().tooltip;
    // The bar is parchment: the date and the pause mark are written in dark ink.
    text::DrawText(canvas, font, 410, 10, ShownDateText(campaign_->GetWorld()).c_str(),
                   canvas.MakeColour(40, 30, 20));
    // The pause mark and its note are drawn only while paused.
    if (!paused_) return;
    text::DrawText(canvas, font, 560, 10, "||", canvas.MakeColour(160, 36, 26));
    // Below the bar, what the mark means and how to go on.
    gui::DrawMessageBackground(canvas, 430, 32, 600, 54, 0, 21);
    text::DrawText(canvas, font, 440, 37, ScreenText("MAP_PAUSED", "已暂停：按P键继续"),
                   canvas.MakeColour(160, 36, 26));
}

// One line of space-separated key=value fields for scripts: selection, pause, weather, list sizes,
// scroll, date and cursor.
std::string StrategicMapScreen::Describe() const {
    std::ostringstream out;
    out << "map-town=" << selectedTown_ << " map-corps=" << selectedCorps_ << " paused=" << paused_
        << " rain=" << raining_ << " snow=" << snowing_
        << " towns=" << (townList_ ? townList_->Count() : 0)
        << " corps=" << (corpsList_ ? corpsList_->Count() : 0) << " scroll=" << scrollX_ << ","
        << scrollY_ << " date=" << campaign_->GetWorld().Year() << "-"
        << campaign_->GetWorld().Month() << "-" << campaign_->GetWorld().Day()
        << " cursor=" << ScreenCursor();
    // The player's first corps: its id, command and goal.
    const King* k = campaign_->GetWorld().PlayerKing();
    // Added only when the player's King has a corps in slot 0 that still resolves.
    if (const Corps* c =
            k && k->corpsCount > 0 ? campaign_->GetWorld().FindCorps(k->corps[0]) : nullptr)
        out << " first-corps=" << c->id << "," << c->command << "," << c->goalX << "," << c->goalY;
    // The World's invariants, so a script can check them after every step; spaces become '_'
    // to keep the fault one word of the description.
    std::string fault =
        CheckWorldInvariants(campaign_->GetWorld(), campaign_->Sim().SuccessionBeingDecided());
    std::replace(fault.begin(), fault.end(), ' ', '_');
    out << " invariants=" << (fault.empty() ? "ok" : fault);
    return out.str();
}

}  // namespace velmora::strategy
