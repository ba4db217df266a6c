// The choice of the game's language: the command line, then the settings, then the desktop.
#include "data/language.h"

#include <gtest/gtest.h>

#include "data/registry.h"
#include "test_util.h"

namespace velmora {
namespace {

TEST(Language, TheDesktopsLanguageFollowsTheLocaleVariablesInTheirOrder) {
    constexpr auto zh = Language::kChinese;
    constexpr auto en = Language::kEnglish;
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        Language want;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, zh},              // nothing set
        {nullptr, nullptr, "en_US.UTF-8", en},        // LANG alone
        {nullptr, nullptr, "en", en},                 // a bare language
        {nullptr, nullptr, "zh_CN.GBK", zh},          //
        {nullptr, nullptr, "C", zh},                  // C and POSIX are not English
        {nullptr, nullptr, "POSIX", zh},              //
        {nullptr, nullptr, "de_DE.UTF-8", zh},        // any other language: Chinese
        {nullptr, nullptr, "EN_US", zh},              // the variables are lower case
        {nullptr, nullptr, "", zh},                   // set but empty
        {"", "", "en_GB.UTF-8", en},                  // empty ones are passed over
        {"zh_CN.UTF-8", nullptr, "en_US.UTF-8", zh},  // LC_ALL wins
        {"en_AU.UTF-8", "zh_TW.UTF-8", "zh_CN", en},  //
        {nullptr, "en_US.UTF-8", "zh_CN.UTF-8", en},  // LC_MESSAGES before LANG
        {nullptr, "fr_FR.UTF-8", "en_US.UTF-8", zh},  // the first one set decides
        {"", "zh_CN.UTF-8", "en_US.UTF-8", zh},       //
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopLanguage(c.lcAll, c.lcMessages, c.lang), c.want)
            << "LC_ALL=" << (c.lcAll ? c.lcAll : "(unset)")
            << " LC_MESSAGES=" << (c.lcMessages ? c.lcMessages : "(unset)")
            << " LANG=" << (c.lang ? c.lang : "(unset)");
    }
}

TEST(Language, TheCommandLineWinsOverTheSettingWhichWinsOverTheDesktop) {
    constexpr auto zh = Language::kChinese;
    constexpr auto en = Language::kEnglish;
    struct Case {
        std::optional<Language> commandLine, setting;
        Language desktop, want;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, en, en},  // the very first start: the desktop's
        {std::nullopt, std::nullopt, zh, zh},  //
        {std::nullopt, zh, en, zh},            // a kept choice stays
        {std::nullopt, en, zh, en},            //
        {zh, en, en, zh},                      // --lang over everything
        {en, zh, zh, en},                      //
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseLanguage(c.commandLine, c.setting, c.desktop), c.want);
    }
}

TEST(Language, CodesParseExactly) {
    EXPECT_EQ(ParseLanguage("zh"), Language::kChinese);
    EXPECT_EQ(ParseLanguage("en"), Language::kEnglish);
    for (const char* bad : {"", "EN", "english", "en_US", "zh ", "fr"}) {
        EXPECT_EQ(ParseLanguage(bad), std::nullopt) << bad;
    }
    EXPECT_STREQ(LanguageCode(Language::kEnglish), "en");
    EXPECT_STREQ(LanguageCode(Language::kChinese), "zh");
}

class LanguageSetting : public test::DataState {};

TEST_F(LanguageSetting, IsKeptBesideTheOtherOptionsAndAnUnknownValueCountsAsNone) {
    SetRegistryAppName("Velmora");
    EXPECT_EQ(ReadLanguageSetting(), std::nullopt);
    ASSERT_TRUE(WriteLanguageSetting(Language::kEnglish));
    EXPECT_EQ(ReadLanguageSetting(), Language::kEnglish);
    std::string stored;
    EXPECT_TRUE(ReadRegString("GameAgv", "Language", &stored, ""));
    EXPECT_EQ(stored, "en");
    ASSERT_TRUE(WriteRegString("GameAgv", "Language", "klingon"));
    EXPECT_EQ(ReadLanguageSetting(), std::nullopt);
}

}  // namespace
}  // namespace velmora
