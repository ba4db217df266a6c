// The names of the wandering generals made during play read in English from the syllables of
// the built names table: every surname and given name the rules can draw has one.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>

#include "data/language.h"
#include "data/language_texts.h"
#include "data/paths.h"
#include "simulation/simulation.h"

namespace velmora {
namespace {

TEST(WandererNames, EveryNameTheRulesCanDrawHasItsPinyin) {
    const std::string data = VELMORA_BINARY_DIR "/data";
    if (!std::filesystem::exists(data + "/User/names_en.lng")) {
        GTEST_SKIP() << "the data tree is not built";
    }
    ResetPaths();
    SetupPaths("Velmora", data);
    SetLanguage(Language::kEnglish);
    ASSERT_TRUE(LoadLanguageTexts());
    std::set<std::string> names;
    for (int surname = 0; surname < 8; ++surname) {
        for (int given = 0; given < 8; ++given) {
            const std::string name = WandererName(surname, given);
            const std::string english = DisplayName(name);
            EXPECT_FALSE(english.empty());
            EXPECT_EQ(english, PinyinName(name));
            // Two words of ASCII letters, each capitalised.
            const size_t space = english.find(' ');
            ASSERT_NE(space, std::string::npos) << english;
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(english[0]))) << english;
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(english[space + 1]))) << english;
            names.insert(english);
        }
    }
    // The 64 Chinese names stay apart in English.
    EXPECT_EQ(names.size(), 64u);
    EXPECT_EQ(DisplayName(WandererName(0, 0)), "Zhao Yi");
    EXPECT_EQ(DisplayName(WandererName(7, 7)), "Wang Ba");
    UnloadLanguageTexts();
    SetLanguage(Language::kChinese);
    ResetPaths();
}

}  // namespace
}  // namespace velmora
