// The start-up of the game's main window on the built data tree: options from the settings,
// the display before the sound, the fonts' roles, the main menu with the screen cursor.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/game_app.h"
#include "app/main_menu.h"
#include "data/game_settings.h"
#include "data/language.h"
#include "data/language_texts.h"
#include "data/paths.h"
#include "data/registry.h"
#include "graphics/graphics_state.h"
#include "platform/headless/headless_platform.h"
#include "platform/settings_store.h"
#include "text/font_library.h"

namespace velmora {
namespace {

class StartGameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string data = std::string(VELMORA_BINARY_DIR) + "/data";
        if (!std::filesystem::exists(data + "/Graphics/mainface.map")) {
            GTEST_SKIP() << "the data tree is not built";
        }
        graphics::ResetGraphicsState();
        ResetPaths();
        ResetGameSettings();
        platform::SettingsStore::Reset();
        SetupPaths("Velmora", data);
        platform::HeadlessOptions options;
        options.quitWhenScriptEnds = false;
        options.quiet = true;
        auto headless = std::make_unique<platform::HeadlessPlatform>(options);
        platform_ = headless.get();
        platform::Install(std::move(headless));
    }
    void TearDown() override {
        if (!platform_) return;
        platform::Uninstall();
        ResetPaths();
        ResetGameSettings();
        platform::SettingsStore::Reset();
        SetLanguage(Language::kChinese);
        UnloadLanguageTexts();
    }
    platform::HeadlessPlatform* platform_ = nullptr;
};

TEST_F(StartGameTest, SpeedOutsideOneToFiveStartsAtThreeAndTheMenuComesLast) {
    struct Case {
        int stored;
        int speed;
    } cases[] = {{0, 3}, {9, 3}, {1, 1}, {5, 5}};
    for (const Case& c : cases) {
        WriteRegInt("GameAgv", "GameSpeed", c.stored);
        WriteRegInt("GameAgv", "UseLBtn", 0);
        GameMainWindow window;
        bool soundStarted = false;
        window.startSound = [&] {
            soundStarted = true;
            // The display is there and the cursor hidden; the menu is not open yet.
            EXPECT_NE(window.GetCanvas(), nullptr);
            EXPECT_FALSE(platform_->CursorShown());
            EXPECT_EQ(window.CurrentScreen(), nullptr);
        };
        ASSERT_TRUE(window.StartGame());
        EXPECT_TRUE(soundStarted);
        EXPECT_EQ(Options().gameSpeed, c.speed) << c.stored;
        EXPECT_EQ(Options().useLBtn, 0);
        EXPECT_NE(dynamic_cast<MainMenuScreen*>(window.CurrentScreen()), nullptr);
        EXPECT_EQ(ScreenCursor(), platform::kCursorScreen);
        EXPECT_TRUE(platform_->CursorShown());
        const text::DefaultFonts& fonts = text::GetDefaultFonts();
        EXPECT_EQ(fonts.tooltip, 2);
        EXPECT_EQ(fonts.large, 4);
        EXPECT_EQ(fonts.huge, 5);
    }
}

TEST_F(StartGameTest, TheLanguageIsChosenKeptAndGivesItsTextsAndFonts) {
    struct Case {
        std::optional<Language> commandLine;
        bool desktop;        // whether the desktop's language may be asked
        const char* stored;  // the setting before the start ("" none)
        Language want;
        const char* keptAfter;  // the setting after it ("" none)
    };
    const Case cases[] = {
        // A scripted run naming nothing is Chinese and leaves the settings alone.
        {std::nullopt, false, "", Language::kChinese, ""},
        // A kept choice holds; the command line's is kept in its place.
        {std::nullopt, false, "en", Language::kEnglish, "en"},
        {Language::kChinese, false, "en", Language::kChinese, "zh"},
        {Language::kEnglish, true, "", Language::kEnglish, "en"},
    };
    for (const Case& c : cases) {
        platform::SettingsStore::Reset();
        if (*c.stored) WriteRegString("GameAgv", "Language", c.stored);
        GameMainWindow window;
        window.language = c.commandLine;
        window.desktopLanguage = c.desktop;
        ASSERT_TRUE(window.StartGame());
        EXPECT_EQ(CurrentLanguage(), c.want) << c.stored;
        std::string kept;
        ReadRegString("GameAgv", "Language", &kept, "");
        EXPECT_EQ(kept, c.keptAfter) << c.stored;
        // English draws its letters with the English fonts and finds its texts and names.
        const bool english = c.want == Language::kEnglish;
        for (int slot : {text::kFontSlotS, text::kFontSlotM, text::kFontSlotL, text::kFontSlotH})
            EXPECT_EQ(text::LatinFontLoaded(slot), english) << slot;
        EXPECT_GT(LanguageCatalogue().Size(), 0u);
        EXPECT_EQ(NameCatalogue().Size() > 0, english);
        const std::string quit = LanguageText("OPTIONS_QUIT");
        EXPECT_EQ(quit == "Quit", english) << quit;
        EXPECT_NE(quit[0], '[');
    }
}

}  // namespace
}  // namespace velmora
