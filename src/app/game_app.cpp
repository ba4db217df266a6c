#include "app/game_app.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sstream>

#include "app/demo_screen.h"
#include "app/gallery_screen.h"
#include "app/main_menu.h"
#include "app/markup_images.h"
#include "app/realm_preview_screen.h"
#include "app/screenshot.h"
#include "app/video_viewer_screen.h"
#include "data/byte_io.h"
#include "data/fatal.h"
#include "data/game_settings.h"
#include "data/language.h"
#include "data/language_texts.h"
#include "data/paths.h"
#include "data/registry.h"
#include "dialogs/battle_generals.h"
#include "dialogs/options_panel.h"
#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "gui/help_page.h"
#include "gui/interface_sound.h"
#include "gui/message_box.h"
#include "media/music_player.h"
#include "media/sound_manager.h"
#include "media/video.h"
#include "mp3/mp3.h"
#include "panels/campaign.h"
#include "panels/world_views.h"
#include "platform/audio.h"
#include "platform/gbk.h"
#include "platform/headless/headless_audio.h"
#include "platform/multimedia.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "platform/settings_store.h"
#include "shell/screen.h"
#include "shell/widget.h"
#include "strategy/strategic_map_screen.h"
#include "strategy/town_screen.h"
#include "text/font_library.h"
#include "war/battle_screen.h"
#include "war/duel_screen.h"
#include "war/lineup_editor.h"
#include "war/war.h"
#include "war/war_council_screen.h"
#include "world/world.h"

namespace velmora {

namespace {

void DescribeChildren(std::ostringstream& out, const Screen* screen) {
    out << '[';
    for (int i = 0; i < screen->ChildCount(); ++i) {
        const Screen* child = screen->ChildAt(i);
        if (i) out << ',';
        out << child->Name();
        if (child->ChildCount() > 0) DescribeChildren(out, child);
    }
    out << ']';
}

// The campaign the current screen shows: that of the nearest screen on its way back that holds
// one (the strategic map, the war council), else the main menu's campaign in play.
const Campaign* ShownCampaign() {
    MainWindow* window = MainWindow::Get();
    for (Screen* s = window ? window->CurrentScreen() : nullptr; s; s = s->Parent()) {
        if (auto* map = dynamic_cast<strategy::StrategicMapScreen*>(s))
            return map->GetCampaign().get();
        if (auto* council = dynamic_cast<battle::WarCouncilScreen*>(s))
            return council->GetCampaign().get();
        if (auto* menu = dynamic_cast<MainMenuScreen*>(s)) return menu->InPlay().get();
    }
    return nullptr;
}

// The records a script watches ("general=ID", "town=ID"), as fields of the description.
void DescribeWatched(std::ostringstream& out) {
    const Campaign* campaign = ShownCampaign();
    if (!campaign) return;
    const World& world = campaign->GetWorld();
    for (const std::string& what : platform::StateWatches()) {
        const size_t eq = what.find('=');
        const std::string kind = what.substr(0, eq);
        const int id = std::atoi(what.c_str() + eq + 1);
        if (kind == "general") {
            const General* g = world.FindGeneral(id);
            out << " general" << id << "=";
            if (!g) {
                out << "none";
                continue;
            }
            out << "king:" << g->kingId << ",town:" << g->townId << ",stamina:" << g->stamina << "/"
                << g->staminaMax << ",morale:" << g->morale << ",training:" << g->training
                << ",soldiers:";
            int total = 0;
            for (int k = 0; k < 5; ++k) {  // the five soldier kinds
                out << (k ? "/" : "") << g->soldiers[k].count;
                total += g->soldiers[k].count;
            }
            out << ",total:" << total;
        } else if (kind == "town") {
            const Town* t = world.FindTown(id);
            out << " town" << id << "=";
            if (!t) {
                out << "none";
                continue;
            }
            int total = 0;
            for (int i = 0; i < t->generalCount && i < 80; ++i) {
                if (const General* g = world.FindGeneral(t->generals[i])) {
                    for (const SoldierSlot& slot : g->soldiers) total += slot.count;
                }
            }
            out << "king:" << t->kingId << ",generals:" << t->generalCount << ",soldiers:" << total;
        }
    }
}

}  // namespace

std::string DescribeScreens() {
    std::ostringstream out;
    MainWindow* window = MainWindow::Get();
    if (!window) return "window=closed";
    Screen* current = window->CurrentScreen();
    Screen* focus = window->FocusScreen();
    out << "current=" << (current ? current->Name() : "none");
    out << " focus=" << (focus ? focus->Name() : "none");
    out << " route=" << (window->RouteToFocus() ? 1 : 0);
    out << " active=" << (MainWindow::AppActive() ? 1 : 0);
    out << " format=" << (window->GetCanvas() ? window->GetCanvas()->Format() : 0);
    if (current) {
        out << " children=";
        DescribeChildren(out, current);
    }
    const auto* demo = dynamic_cast<const DemoScreen*>(current);
    out << " dialog-result=" << (demo ? demo->LastDialogResult() : 0);
    if (gui::MessageBox* box = gui::CurrentMessageBox()) {
        out << " message-box=" << box->Buttons() << " unroll=" << box->Unroll();
        out << " box-text=" << GbkToUtf8(box->Text());
    }
    if (gui::HelpPage* help = gui::CurrentHelpPage())
        out << " help=" << help->Sheet() << "/" << help->SheetCount();
    // The tip shown on the current screen this frame.
    if (current && current->TooltipWidget()) {
        out << " tip=" << GbkToUtf8(current->TooltipWidget()->Tip());
    }
    out << " message-result=" << gui::LastMessageBoxResult();
    if (current) {
        const std::string own = current->Describe();
        if (!own.empty()) out << " " << own;
    }
    DescribeWatched(out);
    // In headless runs: every sound started so far, once each, in order.
    if (auto* audio = dynamic_cast<platform::HeadlessAudio*>(&platform::Audio())) {
        std::vector<std::string> names;
        for (const platform::AudioLogEntry& e : audio->Log()) {
            if (e.kind != platform::AudioLogEntry::kPlay) continue;
            if (std::find(names.begin(), names.end(), e.label) == names.end()) {
                names.push_back(e.label);
            }
        }
        out << " played=[";
        for (size_t i = 0; i < names.size(); ++i) out << (i ? "," : "") << names[i];
        out << ']';
    }
    return out.str();
}

// ---------------------------------------------------------------- wars

namespace {

// The dialogs and menus a war uses from the game around it.
void InstallWarDialogs() {
    battle::WarDialogs d;
    d.chooseGenerals = [](const World& world, int corps, int maximum, const std::string& mustSelect,
                          std::vector<int>* chosen) {
        return dialogs::ChooseBattleGenerals(world, corps, maximum, mustSelect, chosen);
    };
    d.gameMenu = [] {
        // Neither a save nor a load can be made in the middle of a battle: both are greyed out.
        if (dialogs::OpenOptions(false) != dialogs::kOptionsLeaveGame) return false;
        // The war ends with the game: neither the battle nor the council is finished, and no
        // result of it reaches the strategic map of a later campaign.
        battle::AbandonWar();
        // The war's screens and the campaign's map are left, and go.
        ShowMainMenu();
        return true;
    };
    d.duel = [](Screen* council, const std::shared_ptr<Campaign>& campaign, int player, int enemy) {
        return battle::StartDuel(council, campaign, player, enemy, nullptr);
    };
    d.confirmClose = [] {
        // Only a war of the campaign is kept as the automatic save: the main menu's test war
        // has no campaign to keep and must not take the place of the player's.
        const battle::WarCouncilScreen* council = battle::CurrentWarCouncil();
        const bool campaign =
            council && dynamic_cast<const strategy::StrategicMapScreen*>(council->Parent());
        return dialogs::ConfirmLeaveGame(campaign ? &council->GetCampaign()->GetWorld() : nullptr);
    };
    battle::SetWarDialogs(std::move(d));
}

}  // namespace

// ---------------------------------------------------------------- main window

void GameMainWindow::StartLanguage() {
    const std::optional<Language> setting = ReadLanguageSetting();
    const Language chosen =
        ChooseLanguage(language, setting, desktopLanguage ? DesktopLanguage() : Language::kChinese);
    SetLanguage(chosen);
    // The command line's choice and the desktop's on the first start are kept for the next run;
    // a scripted run that named nothing leaves the settings as they are.
    if (setting != chosen && (language || desktopLanguage)) WriteLanguageSetting(chosen);
    // Its texts; a missing file is reported and its texts show their keys.
    LoadLanguageTexts();
}

bool GameMainWindow::StartGame() {
    if (FatalAborted()) return false;
    if (!LoadGameSettings()) return false;
    StartLanguage();
    fullScreen_ = true;
    GameOptions& options = Options();
    int speed = 3;
    ReadRegInt("GameAgv", "GameSpeed", &speed, 3);
    options.gameSpeed = speed < 1 || speed > 5 ? 3 : speed;
    ReadRegInt("GameAgv", "UseLBtn", &options.useLBtn, 1);
    ReadRegInt("GameAgv", "AmbitiousRulers", &options.ambitiousRulers, 0);
    options.ambitiousRulers = options.ambitiousRulers != 0 ? 1 : 0;
    // The first canvas (the display) loads the system fonts, the last one frees every font.
    text::InstallCanvasFontHooks();
    if (!CreateDisplay()) return false;
    platform::Platform& p = platform::Get();
    p.ShowCursor(false);
    // The logo videos, each to its end or until the player skips it; missing ones are passed by.
    // The gallery and the demonstration, tools for developers, start without them.
    if (intro && firstScreen == FirstScreen::kMainMenu) {
        media::PlayVideo(*this, "kxLogo.avi");
        media::PlayVideo(*this, "welcome.avi");
    }
    if (startSound) startSound();
    const GameSettings& settings = GetGameSettings();
    // Fonts into slots 2 to 5; the tooltip, large and huge roles become slots 2, 4 and 5.
    if (!text::LoadGameFonts(settings.smallFont, settings.middleFont, settings.largeFont,
                             settings.hugeFont)) {
        return false;
    }
    // English draws its Latin letters proportionally; a missing English font leaves the narrow
    // cells of the game fonts (reported on standard error).
    if (English()) {
        text::LoadGameLatinFonts(settings.smallFont, settings.middleFont, settings.largeFont,
                                 settings.hugeFont);
    }
    SetScreenCursor(platform::kCursorScreen);
    if (firstScreen == FirstScreen::kGallery) {
        Enter<GalleryScreen>(nullptr);
    } else if (firstScreen == FirstScreen::kDemo) {
        Enter<DemoScreen>(nullptr);
    } else if (firstScreen == FirstScreen::kBattle) {
        MainMenuScreen& menu = Enter<MainMenuScreen>(nullptr);
        std::string why;
        if (!menu.StartDeveloperBattle(battleScenario, battleMap, &why)) {
            std::fprintf(stderr, "velmora: --battle-screen: %s\n", why.c_str());
            startStatus = 2;
            return false;
        }
    } else {
        MainMenuScreen& menu = Enter<MainMenuScreen>(nullptr);
        std::string why;
        if (campaignScenario >= 0 && !menu.BeginCampaign(campaignScenario, campaignKing, &why)) {
            // A King the scenario lacks is a mistake on the command line.
            if (!why.empty()) {
                std::fprintf(stderr, "velmora: --campaign: %s\n", why.c_str());
                startStatus = 2;
            }
            return false;
        }
    }
    // The first screen's map may have been damaged: the player has been told, the game ends.
    if (FatalAborted()) return false;
    p.ShowCursor(true);
    return true;
}

bool GameMainWindow::OnHotKey(int key) {
    if (key != platform::kKeyF9) return false;
    graphics::Canvas* canvas = GetCanvas();
    if (!canvas) return true;
    // Screenshots go to the player's folder; when it cannot be made or written the player is told
    // and the game goes on.
    std::string error;
    if (MakeUserDirectory(&error)) {
        TakeScreenshot(*canvas, UserDirectory(), &error);
    }
    if (!error.empty()) {
        platform::Get().MessageBox(Utf8ToGbk("No screenshot was saved: " + error), "Velmora",
                                   platform::BoxButtons::kOk, platform::BoxIcon::kError);
    }
    return true;
}

// ---------------------------------------------------------------- application

GameApp::GameApp(LaunchOptions options) : options_(std::move(options)) {}

GameApp::~GameApp() {
    mainWindow_.reset();
    graphics::FreeProgramLibraries();
    StopSound();
    platform::SettingsStore::Get().Save();
}

void GameApp::StartSound() {
    media::SoundManager& sounds = media::SoundManager::Get();
    sounds.LoadSettings();
    gui::SetSoundPlayer([](const char* name, int loudness, int x, int y, int copies) {
        media::SoundManager::Get().PlaySound(name, loudness, x, y, copies);
    });
    // Sounds are found like every data file: in the Audio folder of each data root.
    sounds.SetFileReader([](const std::string& name, std::vector<uint8_t>* bytes) {
        std::string path = FindDataFile(3, name);
        return !path.empty() && ReadWholeFile(path, bytes, size_t{64} << 20);
    });
    // The music library sends its commands to the file player, which plays on the sound output.
    musicDevice_ = std::make_unique<platform::FilePlayerCommands>();
    musicDevice_->SetSearchFolders(DataRoots());
    mp3::SetCommandDevice(musicDevice_.get());
    media::MusicPlayer& music = media::MusicPlayer::Get();
    music.LoadSettings();
    // The tracks are in the MP3 folder of the first data root that has one.
    std::string musicRoot = ".";
    for (const std::string& root : DataRoots()) {
        if (!platform::ResolveGamePath(root + "/MP3/00.mp3").empty()) {
            musicRoot = root;
            break;
        }
    }
    music.ReadTracks(musicRoot);
    MainWindow::SetMusicPoll([] { media::MusicPlayer::Get().Tick(); });
}

void GameApp::StopSound() {
    if (!musicDevice_) return;
    MainWindow::SetMusicPoll(nullptr);
    media::SoundManager::Get().SaveSettings();
    media::MusicPlayer::Get().SaveSettings();
    mp3stop();
    media::SoundManager::Get().FlushSounds();
    mp3::SetCommandDevice(nullptr);
    musicDevice_.reset();
}

bool GameApp::InitInstance() {
    platform::SettingsStore& store = platform::SettingsStore::Get();
    store.SetPath(options_.configPath.empty() ? platform::DefaultSettingsPath()
                                              : options_.configPath);
    // A settings file that is a FIFO, a device or a folder is refused before anything is written
    // to it.
    std::string why;
    if (!store.Load(&why)) {
        std::fprintf(stderr, "velmora: cannot use the settings file: %s\n", why.c_str());
        return false;
    }
    // The --data folder is added first so that it comes right after the working directory, before
    // the installed data.
    const bool addDataFirst = !PathsSetUp();
    if (addDataFirst && !options_.dataDir.empty()) AddDataRoots(options_.dataDir);
    SetupPathsFromWorkingDirectory();
    if (!addDataFirst && !options_.dataDir.empty()) AddDataRoots(options_.dataDir);
    InstallMarkupImages();
    mainWindow_ = std::make_unique<GameMainWindow>();
    mainWindow_->intro = options_.intro;
    mainWindow_->firstScreen = options_.gallery        ? GameMainWindow::FirstScreen::kGallery
                               : options_.demo         ? GameMainWindow::FirstScreen::kDemo
                               : options_.battleScreen ? GameMainWindow::FirstScreen::kBattle
                                                       : GameMainWindow::FirstScreen::kMainMenu;
    mainWindow_->battleScenario = options_.battleScenario;
    mainWindow_->battleMap = options_.battleMap;
    mainWindow_->campaignScenario = options_.campaignScenario;
    mainWindow_->campaignKing = options_.campaignKing;
    mainWindow_->language = options_.language;
    // On the first start the desktop's language chooses (LANG beginning with "en" gives
    // English); scripted headless runs never ask it, so that they play the same everywhere.
    mainWindow_->desktopLanguage = !options_.headless;
    mainWindow_->startSound = [this] { StartSound(); };
    InstallWarDialogs();
    SeedRandom(options_.haveSeed ? options_.seed : static_cast<uint32_t>(std::time(nullptr)));
    platform::Platform& p = platform::Get();
    p.ShowCursor(false);
    p.SetCursor(platform::kCursorStart);
    p.ShowCursor(true);
    platform::SetStateDumper(DescribeScreens);
    return true;
}

int GameApp::Run() {
    int code = RunFrameLoop(*mainWindow_);
    if (mainWindow_->startStatus != 0) return mainWindow_->startStatus;
    int forced = platform::Get().ForcedExitStatus();
    return forced >= 0 ? forced : code;
}

}  // namespace velmora
