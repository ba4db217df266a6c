/*
 * Holds one table per run from Chinese picture words to English, and applies it while painting.
 * TakeEnglishOption loads the table into the single CurrentPictureWords object. It must run before
 * PictureFont, PictureWordsInTips or any lookup, because each of them checks English(). Lookups
 * made during painting collect untranslated non-ASCII words, and CheckPictureWords reports them
 * once painting is done.
 */
#include "picture_words.h"

#include <algorithm>
#include <iostream>

namespace velmora::vtool {

// Only adds the path in front of the byte parser's message, so both overloads follow one set of
// rules.
bool PictureWords::Read(const std::string& path, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, &bytes)) {
        *error = "cannot read " + path;
        return false;
    }
    if (!Read(bytes, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

bool PictureWords::Read(const std::vector<uint8_t>& bytes, std::string* error) {
    // Clearing first makes a new table replace the old one instead of merging with it; english_ is
    // set only after every line has passed.
    words_.clear();
    const std::string text(bytes.begin(), bytes.end());
    size_t start = 0;
    // number counts every line, blank and comment lines included, so messages name the file's own
    // line.
    for (int number = 1; start < text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        const std::string where = "line " + std::to_string(number) + ": ";
        // The first tab splits the line. A later tab stays in the English and then fails the
        // printable check below, because a tab is 0x09.
        if (tab == std::string::npos || tab == 0 || tab + 1 == line.size()) {
            *error = where + "a line must be the Chinese, a tab and the English";
            return false;
        }
        const std::string chinese = line.substr(0, tab), english = line.substr(tab + 1);
        if (!std::all_of(english.begin(), english.end(),
                         [](char c) { return c >= 0x20 && c < 0x7F; })) {
            *error = where + "the English must be printable ASCII";
            return false;
        }
        if (!words_.emplace(chinese, english).second) {
            *error = where + "\"" + chinese + "\" is given twice";
            return false;
        }
    }
    english_ = true;
    return true;
}

std::string PictureWords::operator()(const std::string& chineseUtf8) const {
    // With no table loaded, every word passes through unchanged and nothing is recorded as
    // missing.
    if (!english_ || chineseUtf8.empty()) return chineseUtf8;
    const auto it = words_.find(chineseUtf8);
    if (it != words_.end()) return it->second;
    // Words already in plain letters ("Velmora") are painted as they are.
    if (std::all_of(chineseUtf8.begin(), chineseUtf8.end(),
                    [](char c) { return c >= 0x20 && c < 0x7F; }))
        return chineseUtf8;
    // missing_ is mutable because lookups are const; the linear search keeps each word once, in
    // the order first asked.
    if (std::find(missing_.begin(), missing_.end(), chineseUtf8) == missing_.end())
        missing_.push_back(chineseUtf8);
    return chineseUtf8;
}

PictureWords& CurrentPictureWords() {
    static PictureWords words;
    return words;
}

bool TakeEnglishOption(Args* args) {
    const auto it = std::find(args->begin(), args->end(), "--english");
    if (it == args->end()) return true;
    if (it + 1 == args->end()) {
        std::cerr << "vtool: --english needs the table of the pictures' words\n";
        return false;
    }
    std::string error;
    // The option is removed even when the table fails to read, and only the first --english is
    // taken.
    const bool ok = CurrentPictureWords().Read(*(it + 1), &error);
    args->erase(it, it + 2);
    if (!ok) std::cerr << "vtool: " << error << "\n";
    return ok;
}

const char* PictureFont() {
    return CurrentPictureWords().English() ? "DejaVu Sans" : "WenQuanYi Zen Hei";
}

bool PictureWordsInTips(std::vector<uint8_t>* source, std::string* error) {
    if (!CurrentPictureWords().English()) return true;
    std::string text(source->begin(), source->end());
    const std::string tips = "Tips=";
    for (size_t at = text.find(tips); at != std::string::npos; at = text.find(tips, at)) {
        const size_t start = at + tips.size();
        // A tip ends at the first comma or line break, or at the end of the text: for "Tips=确定,x"
        // the word is 确定.
        const size_t end = std::min(text.find_first_of(",\r\n", start), text.size());
        const std::string word = text.substr(start, end - start);
        const std::string english = CurrentPictureWords()(word);
        if (english.find(',') != std::string::npos) {
            *error = "the tip \"" + english + "\" has a comma, which ends a tip";
            return false;
        }
        text.replace(start, word.size(), english);
        // Searching on from after the replacement stops an English word that itself contains
        // "Tips=" from being scanned again.
        at = start + english.size();
    }
    source->assign(text.begin(), text.end());
    return true;
}

bool CheckPictureWords() {
    // Meaningful only after painting, since missing_ fills only as pictures ask for their words.
    const std::vector<std::string>& missing = CurrentPictureWords().Missing();
    for (const std::string& word : missing)
        std::cerr << "vtool: no English for the picture word \"" << word << "\"\n";
    return missing.empty();
}

}  // namespace velmora::vtool
