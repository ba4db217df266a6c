// The simulation's reports in English: whole sentences in the English word order, the names in
// their English forms (a name of the names table and one spelt from its syllables), counts with
// thousands separated, the singular for one, and no Chinese byte outside the pictures' mark-up.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/language.h"
#include "data/language_texts.h"
#include "data/paths.h"
#include "platform/gbk.h"
#include "sim_test_util.h"
#include "world/interface_text.h"

namespace velmora::test {
namespace {

class EnglishReports : public SmallWorld {
  protected:
    void SetUp() override {
        const std::string data = VELMORA_BINARY_DIR "/data";
        if (!std::filesystem::exists(data + "/User/lang_en.lng")) {
            GTEST_SKIP() << "the data tree is not built";
        }
        SmallWorld::SetUp();
        ResetPaths();
        SetupPaths("Velmora", data);
        // The interface texts come from the English catalogue, not from the tests' key lookup.
        SetInterfaceTextLookup(nullptr);
        SetLanguage(Language::kEnglish);
        ASSERT_TRUE(LoadLanguageTexts());
        Rename(W().FindGeneral(1)->name, "曹操");
        Rename(W().FindKing(1)->name, "曹操");
        Rename(W().FindGeneral(2)->name, "赵壹");  // spelt from its syllables: Zhao Yi
        Rename(W().FindGeneral(3)->name, "董卓");
        Rename(W().FindKing(3)->name, "董卓");
        Rename(W().FindTown(1)->name, "洛阳");
        Rename(W().FindTown(3)->name, "长安");
        W().SetPlayerKing(1);
    }
    void TearDown() override {
        UnloadLanguageTexts();
        SetLanguage(Language::kChinese);
        SetInterfaceTextLookup(KeyAsText);
        ResetPaths();
    }
    template <size_t N>
    static void Rename(char (&field)[N], const char* utf8) {
        std::snprintf(field, N, "%s", Utf8ToGbk(utf8).c_str());
    }
    // The text without the pictures' mark-up ("@Lib(...)", "@img(...)", "@dx(...)"), whose
    // names stay as the picture libraries have them.
    static std::string WithoutPictures(const std::string& text) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            bool picture = false;
            for (const char* command : {"@Lib(", "@LIB(", "@img(", "@dx("})
                if (text.compare(i, std::strlen(command), command) == 0) picture = true;
            if (picture) {
                const size_t close = text.find(')', i);
                if (close == std::string::npos) break;
                i = close;
                continue;
            }
            out += text[i];
        }
        return out;
    }
    static void ExpectNoChinese(const std::string& text) {
        for (char c : WithoutPictures(text)) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << text;
    }
};

TEST_F(EnglishReports, OrdersAndReportsReadAsEnglishSentences) {
    General& zhao = *W().FindGeneral(2);
    Town& luoyang = *W().FindTown(1);
    zhao.brains = 135;  // one working day
    std::vector<std::string> texts;
    struct Case {
        const char* what;
        std::string text;
        const char* expected;
    };
    std::vector<Case> orders;
    orders.push_back(
        {"a work begun", sim->StartDevelop(2).text, "Zhao Yi sets to work on the farmland"});
    orders.push_back({"busy", sim->StartWalls(2).text, "Zhao Yi is busy with other work"});
    luoyang.money = 10;
    orders.push_back({"no gold", sim->StartWater(1).text, "Luoyang has too little gold"});
    luoyang.money = 5000;
    orders.push_back({"conscription begun", sim->StartConscription(1, 1, 10).text,
                      "Cao Cao begins conscription"});
    for (const Case& c : orders) {
        EXPECT_EQ(c.text, c.expected) << c.what;
        texts.push_back(c.text);
    }

    // The work done, after its day.
    zhao.stamina = 50;
    W().ClearReports();
    for (int day = 0; day < 3 && zhao.work == kWorkDevelop; ++day) sim->AdvanceWork(zhao);
    ASSERT_EQ(W().Reports().size(), 1u);
    EXPECT_EQ(W().Reports()[0], "Luoyang: Zhao Yi has improved the farmland. Farming +27");

    // Experience: a number with thousands.
    const std::string gained = sim->GainExperience(1, 1500);
    EXPECT_NE(gained.find(")@rCao Cao gains 1,500 experience@rLevel "), std::string::npos)
        << gained;
    texts.push_back(gained);

    // A disaster in a town of the player's: its losses counted with thousands.
    luoyang.money = 5000;
    luoyang.water = 0;
    sim->DisasterStrikes(luoyang, kFlood);
    EXPECT_NE(ui.lastBox.find(")@rLuoyang is struck by a flood@rPopulation lost: 25,000@r"
                              "Gold lost: 2,500@rFood lost: 2,500"),
              std::string::npos)
        << ui.lastBox;
    texts.push_back(ui.lastBox);

    // A death and the heir, in another ruler's town.
    W().ClearReports();
    ASSERT_TRUE(sim->DieOfOldAge(*W().FindGeneral(3)));
    const std::vector<std::string> expected = {"G4 succeeds as ruler",
                                               "Dong Zhuo has died in Chang'an"};
    EXPECT_EQ(W().Reports(), expected);
    for (const std::string& text : W().Reports()) texts.push_back(text);
    for (const std::string& text : texts) ExpectNoChinese(text);
}

// A ruler captured on the map: the reports, the box of the loser's corps and the chronicle's entry,
// which is written in English with its date.
TEST_F(EnglishReports, ACapturedRulerIsReportedAndChronicledInEnglish) {
    const int a = sim->CreateCorps(100, 100, 0, 0, 1);
    const int b = sim->CreateCorps(300, 100, 0, 0, 3);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    W().EscapeLuck(3) = 0;  // Dong Zhuo cannot get away
    W().FindGeneral(3)->stamina = 0;
    sim->options().allowRetreat = false;
    W().ClearReports();
    W().EventLog().clear();
    sim->ApplyBattleResult(a, b, true);
    const std::vector<std::string> reports = {"The ruler Dong Zhuo is captured",
                                              "G4 succeeds as ruler"};
    EXPECT_EQ(W().Reports(), reports);
    // Nobody of his got away: the box says the whole corps is lost.
    EXPECT_EQ(ui.lastBox, "Dong Zhuo's whole corps is lost");
    const std::vector<std::string> log = {
        "@RGB(120,255,200)Year 190, Month 1, Day 1",
        "    Cao Cao's corps defeats Dong Zhuo's; the ruler Dong Zhuo is captured. G4 succeeds "
        "as ruler"};
    EXPECT_EQ(W().EventLog(), log);
    std::vector<std::string> texts = W().Reports();
    texts.push_back(ui.lastBox);
    for (const std::string& text : W().EventLog()) texts.push_back(text);
    while (const WorldMessage* m = W().PopMessage()) texts.push_back(m->text);
    for (const std::string& text : texts) ExpectNoChinese(text);
}

TEST_F(EnglishReports, TheEndingLogCountsTheYearsInEnglish) {
    struct Case {
        int yearsTaken;
        const char* last;
    };
    const Case cases[] = {
        {1, "@RGB(250,250,10) In 1 year the realm is united under your banner!"},
        {12, "@RGB(250,250,10) In 12 years the realm is united under your banner!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yearsTaken);
        W().EventLog().clear();
        W().SetDate(ScenarioReferenceYear(W().Scenario()) + c.yearsTaken - 1, 3, 1);
        W().AddLogEntry(Utf8ToGbk("曹操") + " takes Luoyang");
        sim = std::make_unique<Simulation>(W(), ui, options);  // the victory is told once
        sim->CheckVictory();
        const std::vector<std::string>& log = W().EventLog();
        ASSERT_EQ(log.size(), 6u);
        EXPECT_EQ(log[0], "@RGB(250,250,10) Chronicle");
        // An entry written in English carries the English date.
        EXPECT_EQ(log[2],
                  "@RGB(120,255,200)Year " +
                      std::to_string(ScenarioReferenceYear(W().Scenario()) + c.yearsTaken - 1) +
                      ", Month 3, Day 1");
        EXPECT_EQ(log[5], c.last);
    }
}

}  // namespace
}  // namespace velmora::test
