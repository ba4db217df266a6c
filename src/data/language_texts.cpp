/*
 * Loads the catalogue of the current language, plus the names catalogue for English, into the data
 * tree's texts and serves lookups from them. LanguageText falls back to "[KEY]" strings kept in a
 * set, so the pointers it hands out stay valid. DisplayName and PinyinName spell GBK names in
 * English from the "syl:" entries of the names catalogue. The file chosen depends on
 * CurrentLanguage at load time, so the texts are loaded after the language is set and must be
 * reloaded if it changes.
 */
#include "data/language_texts.h"

#include <cstdarg>
#include <cstdio>
#include <set>
#include <vector>

#include "data/data_tree.h"
#include "data/language.h"
#include "data/paths.h"
#include "platform/gbk.h"

namespace velmora {

namespace {

using LanguageTexts = DataTree::Texts;

LanguageTexts& Texts() {
    return TheDataTree().texts;
}

// An empty path keeps the error as "not found". On failure the catalogue is cleared, so lookups
// fall back instead of using partial contents.
bool LoadCatalogue(const std::string& name, TextCatalogue* catalogue) {
    const std::string path = FindDataFile(kDataUser, name);
    std::string error = "not found";
    if (!path.empty() && catalogue->LoadFile(path, &error)) return true;
    catalogue->Clear();
    std::fprintf(stderr, "velmora: the texts %s: %s\n", name.c_str(), error.c_str());
    return false;
}

// The length in bytes of the character at the start of a GBK text (0 at its end).
size_t CharacterLength(std::string_view text) {
    if (text.empty()) return 0;
    // A lead byte of 0x80 or more with a byte after it is a two-byte character; a lone high byte
    // at the end counts as one.
    return static_cast<unsigned char>(text[0]) >= 0x80 && text.size() >= 2 ? 2 : 1;
}

const char* Syllable(std::string_view gbk) {
    std::string key = "syl:";
    key += gbk;
    // Null when the names catalogue has no such syllable, as the callers test.
    return Texts().names.Find(key);
}

}  // namespace

bool LoadLanguageTexts() {
    LanguageTexts& t = Texts();
    // Clearing the set frees the "[KEY]" strings, so pointers handed out for missing keys become
    // invalid.
    t.missing.clear();
    bool ok =
        LoadCatalogue(std::string("lang_") + LanguageCode(CurrentLanguage()) + ".lng", &t.texts);
    if (English()) {
        // The load comes before && so the names are read even when the texts failed.
        ok = LoadCatalogue("names_en.lng", &t.names) && ok;
    } else {
        t.names.Clear();
    }
    return ok;
}

void UnloadLanguageTexts() {
    LanguageTexts& t = Texts();
    t.texts.Clear();
    t.names.Clear();
    t.missing.clear();
}

const char* LanguageText(std::string_view key) {
    LanguageTexts& t = Texts();
    if (const char* text = t.texts.Find(key)) return text;
    const std::string shown = "[" + std::string(key) + "]";
    // std::set keeps its elements in place, so c_str stays valid until the set is cleared; each
    // key is reported only once.
    auto found = t.missing.find(shown);
    if (found == t.missing.end()) {
        std::fprintf(stderr, "velmora: no %s text for %s\n", LanguageCode(CurrentLanguage()),
                     shown.c_str());
        found = t.missing.insert(shown).first;
    }
    return found->c_str();
}

const char* ScreenText(std::string_view key, const char* chineseUtf8) {
    // In Chinese the catalogue is never consulted.
    return English() ? LanguageText(key) : Gbk(chineseUtf8);
}

std::string FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    // The first pass only measures and consumes args, so the second pass uses the copy. A length
    // of 0 or a negative one gives an empty string.
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    if (length > 0) {
        out.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(out.data(), out.size(), format, again);
        out.resize(static_cast<size_t>(length));
    }
    va_end(again);
    return out;
}

std::string PinyinName(std::string_view gbkName) {
    if (gbkName.empty()) return {};
    // The surname: a compound one of two characters when the syllables know it, else one.
    std::vector<std::string> words;
    size_t at = 0;
    const size_t first = CharacterLength(gbkName);
    const size_t second = first + CharacterLength(gbkName.substr(first));
    // The first two characters are tried as one compound surname first; with a single character,
    // second equals first and this is skipped.
    if (const char* compound = second > first ? Syllable(gbkName.substr(0, second)) : nullptr) {
        words.emplace_back(compound);
        at = second;
    } else {
        const char* surname = Syllable(gbkName.substr(0, first));
        // An unknown surname gives an empty result, and DisplayName then keeps the Chinese.
        if (!surname) return {};
        words.emplace_back(surname);
        at = first;
    }
    std::string given;
    while (at < gbkName.size()) {
        const size_t length = CharacterLength(gbkName.substr(at));
        const char* syllable = Syllable(gbkName.substr(at, length));
        // Any unknown or empty syllable empties the whole result.
        if (!syllable || !*syllable) return {};
        const char c = syllable[0];
        // Only inside the given name: syllables "xi" then "an" give "xi'an"; the first given
        // syllable never takes an apostrophe.
        if (!given.empty() && (c == 'a' || c == 'e' || c == 'o')) given += '\'';
        given += syllable;
        at += length;
    }
    // A name made only of a surname gives one word.
    if (!given.empty()) words.push_back(given);
    std::string out;
    for (std::string& word : words) {
        if (word.empty()) return {};
        // Only a lowercase ASCII first letter is raised: "zhao" and "yi" become "Zhao Yi".
        if (word[0] >= 'a' && word[0] <= 'z') word[0] = static_cast<char>(word[0] - 'a' + 'A');
        if (!out.empty()) out += ' ';
        out += word;
    }
    return out;
}

std::string DisplayName(std::string_view gbkName) {
    // In English the whole-name entry comes first, then the pinyin, then the name unchanged.
    if (!English()) return std::string(gbkName);
    if (const char* english = Texts().names.Find(gbkName)) return english;
    std::string pinyin = PinyinName(gbkName);
    return pinyin.empty() ? std::string(gbkName) : pinyin;
}

const TextCatalogue& LanguageCatalogue() {
    return Texts().texts;
}

const TextCatalogue& NameCatalogue() {
    return Texts().names;
}

}  // namespace velmora
