/*
 * Looks up war council and battle texts by key: in English from the language catalogue, otherwise
 * from a table file that is opened on first use and kept in the shared battle tables. Their %d and
 * %s places are filled with plain strings.
 */
#include "battle/war_texts.h"

#include <memory>

#include "battle/battle_tables.h"
#include "data/gda.h"
#include "data/language.h"
#include "data/language_texts.h"

namespace velmora::battle {

namespace {

std::unique_ptr<GdaFile>& Table() {
    return TheBattleTables().warTexts;
}

}  // namespace

std::string WarText(const char* key) {
    // English takes the table's texts from its catalogue, where they carry the table's name.
    if (English()) return LanguageText(std::string("wardlg:") + key);
    std::unique_ptr<GdaFile>& table = Table();
    if (!table) {
        table = std::make_unique<GdaFile>();
        table->Open(kWarTextFile);
    }
    // Column 1 of the key's row holds the text; a missing text becomes an empty string.
    const char* text = table->Get(key, 1);
    return text ? text : "";
}

std::string FillPlaces(const std::string& pattern, std::initializer_list<std::string> args) {
    std::string out;
    auto next = args.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // Example: "%d of %s%%" with {"3", "5"} gives "3 of 5%"; a lone trailing "%" is copied as
        // it is.
        if (c != '%' || i + 1 >= pattern.size()) {
            out += c;
            continue;
        }
        const char kind = pattern[i + 1];
        if (kind == '%') {
            out += '%';
            ++i;
        } else if (kind == 'd' || kind == 's') {
            if (next != args.end()) out += *next++;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::string WarTextF(const char* key, std::initializer_list<std::string> args) {
    return FillPlaces(WarText(key), args);
}

void ForgetWarTexts() {
    Table().reset();
}

}  // namespace velmora::battle
