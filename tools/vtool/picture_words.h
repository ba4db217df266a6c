// The words painted on pictures (button plaques, dialog titles, the menu's buttons, the town's
// building plates, the war council's buttons, the general card's seals) in English.
//
// The art commands paint in Chinese by default. Given "--english WORDS.txt" (content/lang/
// pictures.txt) they paint the same pictures under the same names with the English words of that
// table instead, for the English copies in Graphics/en/ that the game reads when it speaks English.
// The table is UTF-8, one word a line: the Chinese, a tab, the English; "#" starts a comment.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "vtool.h"

namespace velmora::vtool {

class PictureWords {
  public:
    // Reads the table; false with the line named for a line without a tab, an empty side, a
    // Chinese word given twice, or English that is not printable ASCII.
    bool Read(const std::string& path, std::string* error);
    bool Read(const std::vector<uint8_t>& bytes, std::string* error);
    bool English() const { return english_; }
    // The word as the picture shows it: the English form when painting English, else the word
    // itself. A word in plain ASCII letters that the table lacks stays as it is; any other word
    // the table lacks is kept to be reported by Missing() and given back unchanged.
    std::string operator()(const std::string& chineseUtf8) const;
    // The words asked for that the table lacks, in the order first asked.
    const std::vector<std::string>& Missing() const { return missing_; }

  private:
    bool english_ = false;
    std::map<std::string, std::string> words_;
    mutable std::vector<std::string> missing_;
};

// The words of this run of vtool: Chinese unless TakeEnglishOption found "--english".
PictureWords& CurrentPictureWords();

// Removes "--english WORDS.txt" from the arguments and reads the table into CurrentPictureWords().
// False with a message when the table does not read.
bool TakeEnglishOption(Args* args);

// The Cairo font family of the words: WenQuanYi Zen Hei for Chinese, DejaVu Sans (the family of
// the game's English fonts) for English.
const char* PictureFont();

// An interface map's source with the texts of its buttons' tips ("Tips=TEXT," or to the end of
// the line) as the pictures' words give them: unchanged in Chinese. False with the tip named for
// an English tip with a comma, which would end it early.
bool PictureWordsInTips(std::vector<uint8_t>* source, std::string* error);

// After painting: false with the missing words named (the English pictures would carry Chinese).
bool CheckPictureWords();

}  // namespace velmora::vtool
