/*
 * Maps the Language enum to and from its two codes and chooses the start-up language from the
 * command line, then the stored setting, then the locale variables. It reads and writes the
 * setting as the Language value in section GameAgv through the registry functions, and keeps the
 * current language in the process-wide data tree.
 */
#include "data/language.h"

#include <cstdlib>
#include <string>

#include "data/data_tree.h"
#include "data/registry.h"

namespace velmora {

namespace {

constexpr const char* kSection = "GameAgv";
constexpr const char* kValue = "Language";

// A null or empty value counts as not set.
bool Given(const char* value) {
    return value && *value;
}

}  // namespace

std::optional<Language> ParseLanguage(std::string_view code) {
    if (code == "zh") return Language::kChinese;
    if (code == "en") return Language::kEnglish;
    return std::nullopt;
}

const char* LanguageCode(Language language) {
    // Every value other than English gives "zh".
    return language == Language::kEnglish ? "en" : "zh";
}

Language DesktopLanguage(const char* lcAll, const char* lcMessages, const char* lang) {
    // The usual precedence of the locale variables: the first one set decides, even when it
    // names a language other than English.
    const char* value = Given(lcAll) ? lcAll : Given(lcMessages) ? lcMessages : lang;
    // LC_ALL="", LC_MESSAGES unset and LANG="en_GB.UTF-8" give English. LC_ALL="de_DE" gives
    // Chinese, even if LANG begins with "en".
    if (!Given(value)) return Language::kChinese;
    return std::string_view(value).starts_with("en") ? Language::kEnglish : Language::kChinese;
}

Language DesktopLanguage() {
    return DesktopLanguage(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

Language ChooseLanguage(std::optional<Language> commandLine, std::optional<Language> setting,
                        Language desktop) {
    if (commandLine) return *commandLine;
    if (setting) return *setting;
    return desktop;
}

std::optional<Language> ReadLanguageSetting() {
    std::string code;
    // A failed read gives nothing, and so does a stored code other than "zh" or "en", through
    // ParseLanguage.
    if (!ReadRegString(kSection, kValue, &code, "")) return std::nullopt;
    return ParseLanguage(code);
}

bool WriteLanguageSetting(Language language) {
    return WriteRegString(kSection, kValue, LanguageCode(language));
}

Language CurrentLanguage() {
    return TheDataTree().language;
}

void SetLanguage(Language language) {
    TheDataTree().language = language;
}

}  // namespace velmora
