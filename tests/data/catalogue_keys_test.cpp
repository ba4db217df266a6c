// Every key the game's code asks the catalogues for by name (the screens' texts and the reports'
// sentences) is in both built catalogues, so that no "[KEY]" shows in either language.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "data/catalogue.h"

namespace velmora {
namespace {

// The key literals inside the first argument of Sentence(...) and ScreenText(...) calls, and the
// keys of the works' table of sentences, of every source file under src/.
std::set<std::string> KeysOfTheSources(const std::string& sourceDir) {
    const std::regex call(R"((?:Sentence|ScreenText)\(\s*([^,;]*))");
    const std::regex literal(R"re("([A-Z][A-Z0-9_]+)")re");
    const std::regex workKey(R"re("(WORK_(?:BEGUN|DONE)[A-Z_]*)")re");
    std::set<std::string> keys;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sourceDir + "/src")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream whole;
        whole << in.rdbuf();
        const std::string text = whole.str();
        for (std::sregex_iterator c(text.begin(), text.end(), call), end; c != end; ++c) {
            const std::string first = (*c)[1].str();
            for (std::sregex_iterator k(first.begin(), first.end(), literal); k != end; ++k)
                keys.insert((*k)[1].str());
        }
        for (std::sregex_iterator k(text.begin(), text.end(), workKey), end; k != end; ++k)
            keys.insert((*k)[1].str());
    }
    return keys;
}

TEST(CatalogueKeys, EveryKeyTheCodeNamesIsInBothCatalogues) {
    const std::string user = VELMORA_BINARY_DIR "/data/User/";
    if (!std::filesystem::exists(user + "lang_en.lng")) GTEST_SKIP() << "no built data";
    TextCatalogue chinese, english;
    std::string error;
    ASSERT_TRUE(chinese.LoadFile(user + "lang_zh.lng", &error)) << error;
    ASSERT_TRUE(english.LoadFile(user + "lang_en.lng", &error)) << error;
    const std::set<std::string> keys = KeysOfTheSources(VELMORA_SOURCE_DIR);
    // The scan finds the reports' sentences and the screens' texts alike.
    for (const char* known : {"REPORT_FOUND_TALENT", "WORK_DONE_FARMING", "REALM_UNITED_IN_YEAR",
                              "OURS_CAPTURED", "TOWN_GOVERNOR"})
        EXPECT_EQ(keys.count(known), 1u) << known;
    EXPECT_GT(keys.size(), 100u);
    for (const std::string& key : keys) {
        EXPECT_NE(chinese.Find(key), nullptr) << key << " has no Chinese text";
        EXPECT_NE(english.Find(key), nullptr) << key << " has no English text";
    }
}

}  // namespace
}  // namespace velmora
