// The start-era, town-choice and save/load dialogs on a headless main window, with save files in
// a scratch user folder and the small test world.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/byte_io.h"
#include "data/english_format.h"
#include "data/language.h"
#include "data/language_texts.h"
#include "data/paths.h"
#include "data/tagged.h"
#include "dialog_fixture.h"
#include "dialogs/choice_dialogs.h"
#include "dialogs/options_panel.h"
#include "dialogs/save_load.h"
#include "gui/controls.h"
#include "gui/help_page.h"
#include "gui/item_list.h"
#include "media/sound_manager.h"
#include "platform/gbk.h"
#include "shell/main_window.h"
#include "text/font_library.h"
#include "text/rich_text.h"
#include "world/world.h"
#include "world/world_file.h"

namespace velmora::dialogs {
namespace {

class DialogTest : public velmora::testing::WorldDialogTest {
  protected:
    // A save of the World as it is, with this description.
    void WriteSlot(int slot, const std::string& description) {
        WriteFile(slot, WriteSaveBytes(W().State(), description));
    }
    void WriteFile(int slot, const std::vector<uint8_t>& bytes) {
        DataFile f;
        ASSERT_TRUE(f.Open(UserDirectory() + SaveFileName(slot), OpenMode::kWrite));
        ASSERT_TRUE(f.Write(bytes.data(), bytes.size()));
    }
    std::vector<int> Slots(const SlotListing& l) {
        std::vector<int> out;
        for (const SlotRow& r : l.rows) out.push_back(r.slot);
        return out;
    }
};

TEST_F(DialogTest, SaveModeListsTheSavesAndOffersTheFirstFreeSlot) {
    WriteSlot(0, "auto");
    WriteSlot(1, "one");
    WriteSlot(2, "two");
    WriteSlot(5, "five");
    // A save of an older kind opens, so it is not free, and is not listed.
    ByteWriter older;
    WriteTaggedInt(&older, "GAMEDATAVER", 1);
    WriteTaggedData(&older, "m_Date", "old", 3);
    WriteFile(3, older.Bytes());
    SlotListing save = ListSaveSlots(true);
    EXPECT_EQ(Slots(save), (std::vector<int>{1, 2, 5, 4}));
    EXPECT_EQ(save.rows.back().text, Gbk("空余"));
    EXPECT_EQ(save.selected, 3);
    EXPECT_EQ(save.firstFree, 4);

    SlotListing load = ListSaveSlots(false);
    // The automatic save heads the list, chosen; the older kind of save is named as damaged.
    EXPECT_EQ(Slots(load), (std::vector<int>{0, 1, 2, 3, 5}));
    EXPECT_EQ(load.rows.front().text, std::string(Gbk("自动∶")) + "auto");
    EXPECT_EQ(load.rows[3].state, SlotState::kDamaged);
    EXPECT_EQ(load.selected, 0);
}

TEST_F(DialogTest, TheLoadScreenSaysWhyASaveCannotBeLoadedAndListsTheOthers) {
    const std::vector<uint8_t> good = WriteSaveBytes(W().State(), "good");
    // Every kind of save that cannot be loaded, each beside one that can.
    std::vector<uint8_t> flipped = good;
    flipped[flipped.size() / 2] ^= 0x10;
    std::vector<uint8_t> newer = good;
    newer[newer.size() - 8] = kSaveFormat + 1;  // the format in the trailing block
    WriteSlot(1, "one");
    WriteFile(2, flipped);
    WriteFile(3, newer);
    std::filesystem::create_directories(UserDirectory() + SaveFileName(4));  // a folder
    WriteFile(5, {'n', 'o', 't'});
    WriteSlot(6, "six");
    WriteFile(0, flipped);  // a damaged automatic save is not selected

    SlotListing load = ListSaveSlots(false);
    ASSERT_EQ(Slots(load), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    const SlotState states[] = {SlotState::kDamaged, SlotState::kValid,      SlotState::kDamaged,
                                SlotState::kNewer,   SlotState::kUnreadable, SlotState::kDamaged,
                                SlotState::kValid};
    for (size_t i = 0; i < load.rows.size(); ++i) {
        SCOPED_TRACE(load.rows[i].slot);
        EXPECT_EQ(load.rows[i].state, states[i]);
        if (states[i] != SlotState::kValid) {
            EXPECT_EQ(load.rows[i].text, UnloadableRowText(load.rows[i].slot, states[i]));
        }
    }
    EXPECT_EQ(GbkToUtf8(load.rows[0].text), "自动∶存档已损坏，无法调入");
    EXPECT_EQ(GbkToUtf8(load.rows[2].text), "进度2∶存档已损坏，无法调入");
    EXPECT_EQ(GbkToUtf8(load.rows[3].text), "进度3∶新版游戏的存档，无法调入");
    EXPECT_EQ(GbkToUtf8(load.rows[4].text), "进度4∶存档文件无法读取");
    EXPECT_EQ(load.selected, 1);  // the first save that loads

    // Save mode lists only what loads, and the files that cannot be loaded are not free.
    SlotListing save = ListSaveSlots(true);
    EXPECT_EQ(Slots(save), (std::vector<int>{1, 6, 7}));

    // Confirming a row that cannot be loaded tells why and keeps the screen open.
    SaveLoadScreen screen(false);
    screen.DoModal(screen_, true);
    ASSERT_TRUE(IsOpen());
    screen.Select(3);
    told_.clear();
    screen.Confirm();
    ASSERT_EQ(told_.size(), 1u);
    EXPECT_EQ(told_[0], UnloadableRowText(3, SlotState::kNewer));
    EXPECT_TRUE(IsOpen());
    answers_.push_back(1);
    screen.Select(6);
    screen.Confirm();
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(screen.Result(), 7);
}

TEST_F(DialogTest, DamagedOrMissingSavesAndFullSlots) {
    // Without an automatic save the first row is selected; a description is cut to its field.
    WriteSlot(2, std::string(400, 'x'));
    SlotListing load = ListSaveSlots(false);
    ASSERT_EQ(Slots(load), (std::vector<int>{2}));
    EXPECT_EQ(load.rows[0].text.size(), kSaveTitleSize - 1);
    EXPECT_EQ(load.selected, 0);

    for (int slot = 1; slot < kSaveSlots; ++slot) WriteSlot(slot, "s" + std::to_string(slot));
    SlotListing full = ListSaveSlots(true);
    EXPECT_EQ(full.rows.size(), 39u);  // no empty row when every slot is taken
    EXPECT_EQ(full.firstFree, -1);
    EXPECT_EQ(full.selected, 0);
}

TEST_F(DialogTest, StartEraClosesWithTheChosenScenario) {
    struct Case {
        const char* what;
        int cell;  // -1: none clicked
        EventType type;
        int value, key;
        int result;
    } cases[] = {
        {"OK on the first", -1, kEventButton, 1, 0, 1},
        {"double click on the third", 2, kEventDoubleClick, 0, 0, 3},
        {"Cancel", 1, kEventButton, 2, 0, 0},
        {"Escape", 1, kEventNone, 0, platform::kKeyEscape, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartEraDialog dialog;
        dialog.DoModal(screen_, true);
        ASSERT_TRUE(IsOpen());
        ASSERT_EQ(dialog.List()->Count(), 4);
        EXPECT_EQ(dialog.Selected(), 1);
        if (c.cell >= 0) dialog.List()->Select(c.cell);
        if (c.key) {
            dialog.OnKeyPress(c.key, 0, 0);
        } else {
            dialog.OnEvent(c.type, c.value, std::max(c.cell, 0));
        }
        EXPECT_FALSE(IsOpen());
        EXPECT_EQ(dialog.Result(), c.result);
    }
}

TEST_F(DialogTest, TownChoiceSkipsUnknownTownsAndAForcedOneCannotBeLeftEmptyHanded) {
    TownChoiceDialog forced(W(), {99, 2, 1}, true);
    forced.DoModal(screen_, true);
    ASSERT_EQ(forced.List()->Count(), 2);  // 99 names no town
    EXPECT_EQ(forced.Chosen(), 2);         // the first town is chosen when it opens
    forced.OnKeyPress(platform::kKeyEscape, 0, 0);
    forced.OnEvent(kEventButton, 2, 0);  // no Cancel in forced mode
    EXPECT_TRUE(IsOpen());
    forced.OnEvent(kEventListClick, 0, 1);
    EXPECT_EQ(forced.Chosen(), 1);
    forced.OnEvent(kEventButton, 1, 0);
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(forced.Result(), 1);

    TownChoiceDialog free(W(), {1}, false);
    free.DoModal(screen_, true);
    free.OnKeyPress(platform::kKeyEscape, 0, 0);
    EXPECT_EQ(free.Result(), 0);
    EXPECT_FALSE(IsOpen());

    // Without a single existing town there is nothing to choose: no dialog, no choice.
    const int none[] = {77, 78};
    EXPECT_EQ(ChooseTown(W(), none, 2, true), 0);
    EXPECT_EQ(ChooseTown(W(), nullptr, 0, true), 0);
}

TEST_F(DialogTest, OptionsPanelSlidesDownSetsVolumeAndSpeedAndSlidesUpToClose) {
    media::SoundManager& sounds = media::SoundManager::Get();
    sounds.volume = 100;
    Options().gameSpeed = 3;
    OptionsPanel panel;
    panel.DoModal(screen_, true);
    ASSERT_TRUE(IsOpen());
    EXPECT_EQ(panel.Y(), -300);
    std::vector<int> ys;
    for (int i = 0; i < 12; ++i) {
        panel.OnUpdate();
        ys.push_back(panel.Y());
    }
    EXPECT_EQ(ys, (std::vector<int>{-270, -240, -210, -180, -150, -120, -90, -60, -30, 0, 10, 10}));

    ASSERT_NE(panel.Volume(), nullptr);
    EXPECT_EQ(panel.Volume()->Position(), 0);  // volume 100
    panel.Volume()->SetPosition(9);
    panel.DispatchEvents();
    EXPECT_EQ(sounds.volume, 1000);
    EXPECT_EQ(panel.Speed()->Position(), 2);  // speed 3
    panel.Speed()->SetPosition(0);
    panel.DispatchEvents();
    EXPECT_EQ(Options().gameSpeed, 5);

    panel.OnEvent(kEventButton, 4, 0);  // the close button: up 30 a frame, then closed
    int frames = 0;
    while (IsOpen() && frames < 100) {
        panel.OnUpdate();
        ++frames;
    }
    EXPECT_EQ(frames, 11);  // from y 10 until the bottom edge (y + 316) is at or above 0
    EXPECT_EQ(panel.Result(), kOptionsClosed);

    OptionsPanel again;
    again.DoModal(screen_, true);
    sounds.volume = 1000;
    again.OnKeyPress(platform::kKeyEscape, 0, 0);
    EXPECT_TRUE(again.Closing());
    EXPECT_TRUE(IsOpen());  // still sliding away
    again.EndModal(0);
}

TEST_F(DialogTest, InABattleTheOptionsPanelGreysOutSaveAndLoad) {
    // The save and load buttons are the panel's first two; a greyed widget takes no click.
    for (bool allowSaving : {true, false}) {
        OptionsPanel panel;
        panel.AllowSaving(allowSaving);
        panel.DoModal(screen_, true);
        for (int i = 0; i < 12; ++i) panel.OnUpdate();
        ASSERT_GE(panel.WidgetCount(), 2);
        EXPECT_EQ(panel.WidgetAt(0)->disabled, !allowSaving);
        EXPECT_EQ(panel.WidgetAt(1)->disabled, !allowSaving);
        panel.EndModal(0);
    }
}

// The language button offers the language not spoken now; pressed again before the next start
// it takes the choice back. Either way the player is told what happens.
TEST_F(DialogTest, TheLanguageButtonChoosesTheOtherLanguageForTheNextStartOrTakesItBack) {
    struct Case {
        Language current;
        std::optional<Language> setting;
        Language after;
    } cases[] = {
        {Language::kChinese, std::nullopt, Language::kEnglish},
        {Language::kChinese, Language::kChinese, Language::kEnglish},
        {Language::kChinese, Language::kEnglish, Language::kChinese},
        {Language::kEnglish, Language::kEnglish, Language::kChinese},
        {Language::kEnglish, Language::kChinese, Language::kEnglish},
        {Language::kEnglish, std::nullopt, Language::kChinese},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageAfterChoice(c.current, c.setting), c.after)
            << static_cast<int>(c.current) << " " << c.setting.has_value();

    // Through the panel's button, in Chinese: English at the next start, then back to Chinese.
    OptionsPanel panel;
    panel.DoModal(screen_, true);
    for (int i = 0; i < 12; ++i) panel.OnUpdate();
    panel.OnEvent(kEventButton, kOptionsLanguageButton, 0);
    EXPECT_EQ(ReadLanguageSetting(), Language::kEnglish);
    panel.OnEvent(kEventButton, kOptionsLanguageButton, 0);
    EXPECT_EQ(ReadLanguageSetting(), Language::kChinese);
    EXPECT_EQ(told_, (std::vector<std::string>{Gbk("下次启动游戏时改用英文（English）。"),
                                               Gbk("游戏仍然使用中文。")}));
    EXPECT_EQ(CurrentLanguage(), Language::kChinese);  // nothing changes before the next start
    EXPECT_FALSE(panel.Closing());
    panel.EndModal(0);
}

TEST_F(DialogTest, LeavingByTheWindowAsksAndKeepsTheCampaignAsTheAutomaticSave) {
    const std::string autoSave = UserDirectory() + SaveFileName(0);
    // No: nothing is written, the game goes on.
    answers_ = {0};
    EXPECT_FALSE(ConfirmLeaveGame(&W()));
    EXPECT_FALSE(std::filesystem::exists(autoSave));
    // Yes: the campaign is saved in the automatic slot first.
    answers_ = {1};
    EXPECT_TRUE(ConfirmLeaveGame(&W()));
    EXPECT_TRUE(std::filesystem::exists(autoSave));
    // Without a campaign to keep (the main menu's test war) nothing is written.
    std::filesystem::remove(autoSave);
    answers_ = {1};
    EXPECT_TRUE(ConfirmLeaveGame(nullptr));
    EXPECT_FALSE(std::filesystem::exists(autoSave));
}

// The screens in both languages, with the built catalogues of the data tree: English from the
// catalogue, and in Chinese the very bytes the Chinese screens have always shown.
class EnglishDialogTest : public DialogTest {
  protected:
    void SetUp() override {
        const std::string built = VELMORA_BINARY_DIR "/data/User/";
        if (!std::filesystem::exists(built + "lang_en.lng")) GTEST_SKIP() << "no built data";
        DialogTest::SetUp();
        for (const char* file : {"lang_zh.lng", "lang_en.lng", "names_en.lng"})
            std::filesystem::copy_file(built + file, dir_.Path() + "/User/" + file);
    }
    void TearDown() override {
        UnloadLanguageTexts();
        SetLanguage(Language::kChinese);
        DialogTest::TearDown();
    }
    void Speak(Language language) {
        SetLanguage(language);
        ASSERT_TRUE(LoadLanguageTexts());
    }
};

TEST_F(EnglishDialogTest, ScreensSayTheirTextsInEnglishAndTheSameBytesInChinese) {
    WriteSlot(0, "auto");
    const std::string date = FormatDate(W().State().year, W().State().month, W().State().day);
    struct Case {
        const char* what;
        std::function<std::string()> text;
        std::string english, chinese;
    } cases[] = {
        {"an empty slot", [] { return ListSaveSlots(true).rows.back().text; }, "Empty",
         Gbk("空余")},
        {"the automatic save", [] { return ListSaveSlots(false).rows.front().text; },
         "Auto: Dong Zhuo's Rule: " + date, std::string(Gbk("自动∶")) + "auto"},
        {"a damaged save", [] { return UnloadableRowText(3, SlotState::kDamaged); },
         "Save 3: This save is damaged and cannot be loaded.", Gbk("进度3∶存档已损坏，无法调入")},
        {"a newer save", [] { return UnloadableRowText(0, SlotState::kNewer); },
         "Auto: This save comes from a newer version of the game.",
         Gbk("自动∶新版游戏的存档，无法调入")},
        {"a start era", [] { return ScenarioChoiceName(2); }, "Red Cliffs", Gbk("赤壁之战")},
        {"a help page's heading", [] { return gui::HelpSheets(gui::HelpTopic::kBattle)[1][0]; },
         "@RGB(150,40,20)The command panel at the bottom right",
         std::string("@RGB(150,40,20)") + Gbk("右下的命令板")},
        {"a help page's title", [] { return gui::HelpTitle(gui::HelpTopic::kTownScreen); },
         "Help: the town", Gbk("帮助：城池")},
    };
    for (Language language : {Language::kEnglish, Language::kChinese}) {
        Speak(language);
        for (const Case& c : cases)
            EXPECT_EQ(c.text(), language == Language::kEnglish ? c.english : c.chinese) << c.what;
    }
}

// Every help page has its English page, every line of it fits the page and is plain ASCII.
TEST_F(EnglishDialogTest, TheHelpPagesInEnglishHaveEveryPageAndFitTheirWidth) {
    // The page's font with its English letters, as the game loads them.
    const std::string fonts = VELMORA_BINARY_DIR "/data/Font/";
    std::filesystem::create_directories(dir_.Path() + "/Font");
    for (const char* file : {"S12.mix", "S12.lfn"})
        std::filesystem::copy_file(fonts + file, dir_.Path() + "/Font/" + file);
    const int font = text::GetDefaultFonts().tooltip;
    ASSERT_TRUE(text::LoadFont(font, "S12.mix"));
    ASSERT_TRUE(text::LoadLatinFont(font, "S12.lfn"));
    int w = 0, h = 0;
    text::MeasureText(font, &w, &h, "Esc");
    ASSERT_GT(w, 0);
    for (gui::HelpTopic topic : {gui::HelpTopic::kStrategicMap, gui::HelpTopic::kTownScreen,
                                 gui::HelpTopic::kWarCouncil, gui::HelpTopic::kBattle}) {
        Speak(Language::kChinese);
        const size_t pages = gui::HelpSheets(topic).size();
        Speak(Language::kEnglish);
        const auto sheets = gui::HelpSheets(topic);
        ASSERT_EQ(sheets.size(), pages);
        for (const auto& sheet : sheets) {
            EXPECT_LE(sheet.size(), static_cast<size_t>(gui::HelpPage::kMostLines));
            for (const std::string& line : sheet) {
                EXPECT_EQ(line.find('['), std::string::npos) << line;  // no missing key
                for (char ch : line) EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << line;
                text::MeasureText(font, &w, &h, line.c_str());
                EXPECT_LE(w, gui::HelpPage::kWidth - 68) << line;
            }
        }
    }
    text::FreeLatinFont(font);
    text::FreeFont(font);
}

}  // namespace
}  // namespace velmora::dialogs
