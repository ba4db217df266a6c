// Text catalogues (the texts of a language, the English names), the lookup with its visible
// fallback, and the pinyin of generated names.
#include "data/catalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "data/language.h"
#include "data/language_texts.h"
#include "platform/gbk.h"
#include "test_util.h"

namespace velmora {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

std::vector<uint8_t> Build(const Entries& entries) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(BuildCatalogue(entries, &bytes, &error)) << error;
    return bytes;
}

void PutU32(std::vector<uint8_t>* bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(TextCatalogue, FindsEveryKeyInAnyOrderOfBuildingAndNothingElse) {
    const Entries entries = {{"MENU_QUIT", "Quit"},
                             {"djset:IDS_STR_REST", "Resting"},
                             {"A", ""},
                             {Utf8ToGbk("曹操"), "Cao Cao"},
                             {"MENU_LOAD", "Load %s"}};
    TextCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.Load(Build(entries), &error)) << error;
    EXPECT_EQ(catalogue.Size(), entries.size());
    for (const auto& [key, text] : entries) {
        const char* found = catalogue.Find(key);
        ASSERT_NE(found, nullptr) << key;
        EXPECT_STREQ(found, text.c_str());
    }
    // Keys in byte order, so a GBK key (bytes above 0x80) sorts last.
    EXPECT_EQ(catalogue.Key(0), "A");
    EXPECT_EQ(catalogue.Key(4), Utf8ToGbk("曹操"));
    for (const char* missing : {"", "MENU", "MENU_QUITS", "menu_quit", "Z", "\xFF"}) {
        EXPECT_EQ(catalogue.Find(missing), nullptr) << missing;
    }
}

TEST(TextCatalogue, BuildingRefusesRepeatedEmptyOrZeroHoldingKeys) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(BuildCatalogue({{"K", "a"}, {"K", "b"}}, &bytes, &error));
    EXPECT_NE(error.find("twice"), std::string::npos);
    EXPECT_FALSE(BuildCatalogue({{"", "a"}}, &bytes, &error));
    EXPECT_FALSE(BuildCatalogue({{"K", std::string("a\0b", 3)}}, &bytes, &error));
    EXPECT_TRUE(BuildCatalogue({}, &bytes, &error));
    TextCatalogue empty;
    EXPECT_TRUE(empty.Load(bytes, &error));
    EXPECT_EQ(empty.Find("K"), nullptr);
}

TEST(TextCatalogue, DamagedFilesAreRefusedWithAReason) {
    // Two entries: header 16, entries 32, pool "A\0a\0B\0bb\0" (9 bytes) at 48.
    const std::vector<uint8_t> good = Build({{"A", "a"}, {"B", "bb"}});
    ASSERT_EQ(good.size(), 57u);
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>*)> damage;
    };
    const Case cases[] = {
        {"cut inside the header", [](auto* b) { b->resize(10); }},
        {"another magic", [](auto* b) { (*b)[0] = 'X'; }},
        {"another version", [](auto* b) { PutU32(b, 4, 2); }},
        {"a count past the entries", [](auto* b) { PutU32(b, 8, 3); }},
        {"a huge count", [](auto* b) { PutU32(b, 8, 0xFFFFFFFFu); }},
        {"a pool size past the end", [](auto* b) { PutU32(b, 12, 11); }},
        {"one byte missing", [](auto* b) { b->pop_back(); }},
        {"one byte too many", [](auto* b) { b->push_back(0); }},
        {"a key offset past the pool", [](auto* b) { PutU32(b, 16, 10); }},
        {"a text running past the pool", [](auto* b) { PutU32(b, 28, 0xFFFFFFF0u); }},
        {"a length that wraps round", [](auto* b) { PutU32(b, 20, 0xFFFFFFFFu); }},
        {"a text without its zero", [](auto* b) { (*b)[48 + 3] = 'x'; }},
        {"a text holding a zero", [](auto* b) { (*b)[48 + 6] = 0; }},
        {"an empty key",
         [](auto* b) {
             PutU32(b, 16, 1);  // the zero after "A"
             PutU32(b, 20, 0);
         }},
        {"keys out of order", [](auto* b) { (*b)[48] = 'C'; }},
        {"a key given twice", [](auto* b) { (*b)[48 + 4] = 'A'; }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(&bytes);
        TextCatalogue catalogue;
        std::string error;
        EXPECT_FALSE(catalogue.Load(bytes, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(catalogue.Size(), 0u) << c.what;
        EXPECT_EQ(catalogue.Find("A"), nullptr) << c.what;
    }
}

// The texts of both languages and the names in a data root of their own.
class LanguageTexts : public test::DataState {
  protected:
    void SetUp() override {
        test::DataState::SetUp();
        std::filesystem::create_directories(dir_ / "User");
        Write("lang_zh.lng", {{"MENU_QUIT", Utf8ToGbk("退出")}});
        Write("lang_en.lng", {{"MENU_QUIT", "Quit"}});
        Write("names_en.lng", {{Utf8ToGbk("曹操"), "Cao Cao"},
                               {Utf8ToGbk("洛阳"), "Luoyang"},
                               {"syl:" + Utf8ToGbk("赵"), "zhao"},
                               {"syl:" + Utf8ToGbk("壹"), "yi"},
                               {"syl:" + Utf8ToGbk("诸葛"), "zhuge"},
                               {"syl:" + Utf8ToGbk("诸"), "zhu"},
                               {"syl:" + Utf8ToGbk("安"), "an"},
                               {"syl:" + Utf8ToGbk("恩"), "en"},
                               {"syl:" + Utf8ToGbk("西"), "xi"},
                               {"syl:" + Utf8ToGbk("欧"), "ou"},
                               {"syl:" + Utf8ToGbk("叁"), ""}});
        AddDataRoots(dir_.Path());
    }
    void TearDown() override {
        UnloadLanguageTexts();
        SetLanguage(Language::kChinese);
        test::DataState::TearDown();
    }
    void Write(const std::string& name, const Entries& entries) {
        const std::vector<uint8_t> bytes = Build(entries);
        std::ofstream(dir_ / ("User/" + name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    test::TempDir dir_;
};

TEST_F(LanguageTexts, EachLanguageReadsItsOwnTextsAndAMissingKeyShowsItself) {
    SetLanguage(Language::kChinese);
    ASSERT_TRUE(LoadLanguageTexts());
    EXPECT_EQ(GbkToUtf8(LanguageText("MENU_QUIT")), "退出");
    EXPECT_EQ(DisplayName(Utf8ToGbk("曹操")), Utf8ToGbk("曹操"));  // Chinese names stay

    SetLanguage(Language::kEnglish);
    ASSERT_TRUE(LoadLanguageTexts());
    EXPECT_STREQ(LanguageText("MENU_QUIT"), "Quit");
    const char* missing = LanguageText("MENU_NOWHERE");
    EXPECT_STREQ(missing, "[MENU_NOWHERE]");
    EXPECT_EQ(LanguageText("MENU_NOWHERE"), missing);  // the same text, not a new one each time
    EXPECT_EQ(DisplayName(Utf8ToGbk("曹操")), "Cao Cao");
    EXPECT_EQ(DisplayName(Utf8ToGbk("洛阳")), "Luoyang");
    EXPECT_EQ(DisplayName(Utf8ToGbk("赵壹")), "Zhao Yi");  // a general made during play
    // A name neither listed nor spelt from syllables is shown as it is.
    EXPECT_EQ(DisplayName(Utf8ToGbk("无名")), Utf8ToGbk("无名"));
}

TEST_F(LanguageTexts, AMissingCatalogueIsReportedAndEveryTextFallsBackVisibly) {
    std::filesystem::remove(dir_ / "User/lang_en.lng");
    SetLanguage(Language::kEnglish);
    EXPECT_FALSE(LoadLanguageTexts());
    EXPECT_STREQ(LanguageText("MENU_QUIT"), "[MENU_QUIT]");
    EXPECT_EQ(DisplayName(Utf8ToGbk("曹操")), "Cao Cao");  // the names still read
}

TEST_F(LanguageTexts, GeneratedNamesTurnIntoPinyinSyllableBySyllable) {
    SetLanguage(Language::kEnglish);
    ASSERT_TRUE(LoadLanguageTexts());
    struct Case {
        const char* chinese;
        const char* pinyin;
    };
    const Case cases[] = {
        {"赵壹", "Zhao Yi"},
        {"赵", "Zhao"},            // a surname alone
        {"赵壹壹", "Zhao Yiyi"},   // a given name of two syllables is one word
        {"诸葛壹", "Zhuge Yi"},    // a compound surname before the single one
        {"诸壹", "Zhu Yi"},        // ... and the single one when the pair is not a surname
        {"西安", "Xi An"},         // a surname and a given name: no apostrophe
        {"赵西安", "Zhao Xi'an"},  // a, e, o inside a word take an apostrophe
        {"赵壹恩", "Zhao Yi'en"},  //
        {"赵壹欧", "Zhao Yi'ou"},  //
        {"赵无", ""},              // a syllable without English
        {"无赵", ""},              //
        {"赵叁", ""},              // an empty English syllable is none
        {"", ""},                  //
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PinyinName(Utf8ToGbk(c.chinese)), c.pinyin) << c.chinese;
    }
    // A lead byte at the very end is not a character: no pinyin, no read past the text.
    EXPECT_EQ(PinyinName(Utf8ToGbk("赵") + "\xB0"), "");
}

}  // namespace
}  // namespace velmora
