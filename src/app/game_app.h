// The application object: sets up paths and settings, builds the main window and runs the frame
// loop. The game's main window adds the start-up sequence and the F9 screenshot key.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/language.h"
#include "shell/main_window.h"

namespace velmora::platform {
class FilePlayerCommands;
}

namespace velmora {

struct LaunchOptions {
    bool headless = false;
    std::string script;
    std::string shotsDir = ".";
    uint32_t frameMs = 16;
    int windowed = -1;      // --window 1, --fullscreen 0, -1 as remembered
    int integerScale = -1;  // --integer-scale 1, --smooth-scale 0, -1 as remembered
    bool force565 = false;
    std::string configPath;
    std::string dataDir;
    bool haveSeed = false;
    uint32_t seed = 0;
    // --lang: the language chosen on the command line (none: the setting's or the desktop's).
    std::optional<Language> language;
    uint32_t timeoutSeconds = 120;
    // Start on the gallery of interface controls instead of the game.
    bool gallery = false;
    // Play the logo videos at start-up (scripted runs usually start without them).
    bool intro = true;
    // Start on the demonstration screen of the shell (a dialog, a panel, a key word).
    bool demo = false;
    // Start a campaign at once (developers, scripted runs): scenario 0..3 and a King id (0 = the
    // first King), without the start-era and ruler dialogs.
    int campaignScenario = -1;
    int campaignKing = 0;
    // A battle on screen at once (developers, scripted runs): the two strongest rulers of the
    // scenario, the player leading the stronger, on the war map (empty: one at random).
    bool battleScreen = false;
    int battleScenario = 0;
    std::string battleMap;
    // The campaign runner: a scenario (0..3) played by computer rulers alone, no display.
    int simulateScenario = -1;
    uint32_t simulateYears = 30;
    std::string reportPath;
    bool ambitious = false;
};

class GameMainWindow : public MainWindow {
  public:
    bool StartGame() override;
    bool OnHotKey(int key) override;
    // Chooses the language (see data/language.h) and keeps a new choice in the settings.
    void StartLanguage();
    // Play the logo videos before the main menu.
    bool intro = true;

    enum class FirstScreen { kMainMenu, kGallery, kDemo, kBattle };
    FirstScreen firstScreen = FirstScreen::kMainMenu;
    // A campaign to start from the main menu at once (-1: none).
    int campaignScenario = -1;
    int campaignKing = 0;
    // The battle of FirstScreen::kBattle.
    int battleScenario = 0;
    std::string battleMap;
    // The language named on the command line, and whether the desktop's may be asked when
    // neither it nor the settings name one (not in scripted runs, which are Chinese unless told).
    std::optional<Language> language;
    bool desktopLanguage = true;
    // The exit status of a start refused for a mistake in the options (0: none).
    int startStatus = 0;
    // Opens the sound device; called once the display is there.
    std::function<void()> startSound;
};

class GameApp {
  public:
    explicit GameApp(LaunchOptions options);
    ~GameApp();
    bool InitInstance();
    int Run();

  private:
    void StartSound();
    void StopSound();

    LaunchOptions options_;
    std::unique_ptr<platform::FilePlayerCommands> musicDevice_;
    std::unique_ptr<GameMainWindow> mainWindow_;
};

// A description of the screens for scripted runs: current, focus, open dialogs.
std::string DescribeScreens();

}  // namespace velmora
