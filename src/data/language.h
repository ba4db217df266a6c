// The language the game speaks: Chinese (the default, the texts as the data files store them) or
// English (texts from the English catalogue, names in pinyin).
//
// It is chosen once at start-up: "--lang zh|en" on the command line wins, then the "Language"
// value of the settings ("zh" or "en" in section GameAgv), and on the very first start the
// desktop's language: the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty; a
// value beginning with "en" gives English, anything else (or nothing) Chinese.
#pragma once

#include <optional>
#include <string_view>

namespace velmora {

enum class Language { kChinese, kEnglish };

// "zh" or "en" (exactly); nothing for any other text.
std::optional<Language> ParseLanguage(std::string_view code);
// "zh" or "en".
const char* LanguageCode(Language language);

// The desktop's language from the values of LC_ALL, LC_MESSAGES and LANG (null: not set).
Language DesktopLanguage(const char* lcAll, const char* lcMessages, const char* lang);
// The same from the process's environment.
Language DesktopLanguage();

// The choice made at start-up: the command line's, else the setting's, else the desktop's.
Language ChooseLanguage(std::optional<Language> commandLine, std::optional<Language> setting,
                        Language desktop);

// Reads the "Language" setting (nothing when it is missing or not "zh" or "en").
std::optional<Language> ReadLanguageSetting();
// Writes it; false when the settings could not be written.
bool WriteLanguageSetting(Language language);

// The process-wide language; Chinese until set.
Language CurrentLanguage();
void SetLanguage(Language language);
inline bool English() {
    return CurrentLanguage() == Language::kEnglish;
}

}  // namespace velmora
