// The texts of the chosen language and the English forms of names, for display.
//
// At start-up LoadLanguageTexts reads the catalogue of the current language (User/lang_zh.lng or
// User/lang_en.lng) and, for English, the names (User/names_en.lng): the English form of every
// general, town, treasure, skill, office and unit kind keyed by its Chinese name, and the English
// syllables ("syl:" and the Chinese) from which the names of generals made during play are spelt.
// The records and saves keep their Chinese names; the English is looked up only to show them.
//
// Keys of interface texts are written in capitals ("MENU_NEW_GAME"); the texts of the tables keep
// the table's name before their key ("djset:IDS_STR_REST", "wardlg:WARWIN"), and the second and
// later variants of a key that a table repeats get "#2", "#3" ... ("gssay:A1#2").
#pragma once

#include <string>
#include <string_view>

#include "data/catalogue.h"

namespace velmora {

// Reads the texts of the current language (data/language.h). A missing or damaged file is
// reported on standard error and gives false; the lookups below then fall back visibly.
bool LoadLanguageTexts();
void UnloadLanguageTexts();

// The text of a key in the current language (GBK for Chinese). A key the catalogue lacks gives
// "[KEY]", so that a missing text shows on the screen and in the screen tests, never an empty
// box; it is also reported on standard error once.
const char* LanguageText(std::string_view key);

// A text the screens show: in Chinese the screen's own text, written in UTF-8 where it is used
// and handed out in GBK (Gbk in platform/gbk.h), so Chinese never depends on a catalogue; in
// English the catalogue's text of the key (LanguageText).
const char* ScreenText(std::string_view key, const char* chineseUtf8);

// A text filled in as printf does, into a string of any length.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A whole sentence of the catalogue with its arguments put in: "%s" takes a std::string or a C
// string, "%d" an int. The reports take their English from such sentences, in the English word
// order, where Chinese joins the table's pieces.
inline const char* SentenceArg(const std::string& text) {
    return text.c_str();
}
inline const char* SentenceArg(const char* text) {
    return text;
}
inline int SentenceArg(int value) {
    return value;
}
template <class... Args>
std::string Sentence(std::string_view key, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return LanguageText(key);
    } else {
        return FormatText(LanguageText(key), SentenceArg(args)...);
    }
}

// A name (GBK, as the records keep it) as the player sees it: unchanged in Chinese; in English
// the names table's form, else the pinyin of a generated name (PinyinName), else the name as it
// is.
std::string DisplayName(std::string_view gbkName);

// The pinyin of a name made of known syllables, surname first: "赵壹" gives "Zhao Yi", a compound
// surname ("诸葛") is one word. Syllables that begin with a, e or o after another take an
// apostrophe ("Xi'an"). Empty when a character has no English syllable.
std::string PinyinName(std::string_view gbkName);

// The loaded catalogues, for checks and figures.
const TextCatalogue& LanguageCatalogue();
const TextCatalogue& NameCatalogue();

}  // namespace velmora
