// The texts of the two languages and the English names:
//
//   vtool lang OUT.lng SOURCE.txt [TABLE.txt...]
//       builds a text catalogue (data/catalogue.h) from a source of the table format with the
//       columns Key and Text (content/lang/zh.txt, content/lang/en.txt), and, for Chinese, the
//       texts of the game's tables, whose keys get the table's name in front
//       ("djset:IDS_STR_REST"). A key repeated in a source is a variant: the second is KEY#2, the
//       third KEY#3 ...
//   vtool names OUT.lng NAMES.txt [--world DIR]
//       builds the English names keyed by the Chinese ones from a source with the columns Kind,
//       Chinese and English (content/lang/names.txt); kind "syllable" rows become "syl:" keys.
//       With --world, every name of the world's tables (generals, towns, treasures, soldier kinds,
//       top skills, formations in DIR/*.csv) must have its English form of the matching kind, and
//       so must every text of the scenarios' events (DIR/scenario*.txt), kind "event".
//   vtool glossary NAMES.txt
//       prints the glossary page (docs/glossary.md) of those names and terms.
//
// `vtool check-data` checks that every Chinese key has an English text with the same printf
// arguments and the same names of the duel speeches ($M, $E), that no English text is left without
// a Chinese key, and that English texts keep to the printable ASCII letters the English fonts draw.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "data/catalogue.h"
#include "data/gda.h"
#include "platform/gbk.h"
#include "vtool.h"

namespace velmora::vtool {

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

bool ReadSource(const std::string& path, GdaTable* table, std::string* error) {
    std::vector<uint8_t> source;
    if (!ReadFile(path, &source)) {
        *error = "cannot read " + path;
        return false;
    }
    if (!ParseGdaSource(
            std::string_view(reinterpret_cast<const char*>(source.data()), source.size()), table,
            error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

// The base name of a path without its folder and extension: "content/tables/djset.txt" -> djset.
std::string BaseName(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    return name.substr(0, name.find('.'));
}

// Appends the key-text rows of a table, the key prefixed, repeated keys numbered as variants.
bool AddRows(const GdaTable& table, const std::string& prefix, const std::string& path,
             Entries* entries, std::string* error) {
    if (table.columns.size() < 2) {
        *error = path + ": needs a key and a text column";
        return false;
    }
    std::map<std::string, int> seen;
    for (const auto& row : table.rows) {
        const int n = ++seen[row[0]];
        std::string key = prefix + row[0];
        if (n > 1) key += "#" + std::to_string(n);
        entries->emplace_back(key, row[1]);
    }
    return true;
}

int BuildLang(const Args& args) {
    if (args.size() < 2) return Fail("usage: vtool lang OUT.lng SOURCE.txt [TABLE.txt...]");
    Entries entries;
    std::string error;
    for (size_t i = 1; i < args.size(); ++i) {
        GdaTable table;
        if (!ReadSource(args[i], &table, &error)) return Fail(error);
        const std::string prefix = i == 1 ? "" : BaseName(args[i]) + ":";
        if (i == 1 && !table.columns.empty() && table.columns[0] != "Key") {
            return Fail(args[i] + ": the first column must be Key");
        }
        if (!AddRows(table, prefix, args[i], &entries, &error)) return Fail(error);
    }
    std::vector<uint8_t> bytes;
    if (!BuildCatalogue(std::move(entries), &bytes, &error)) return Fail(args[1] + ": " + error);
    TextCatalogue check;
    if (!check.Load(bytes, &error)) return Fail("the catalogue does not read back: " + error);
    if (!WriteFile(args[0], bytes)) return Fail("cannot write " + args[0]);
    return 0;
}

VTOOL_COMMAND(lang, "lang", "OUT.lng SOURCE.txt [TABLE.txt...]",
              "builds the text catalogue of a language from its source and the game's tables",
              BuildLang);

// --- names

struct NameRow {
    std::string kind, chinese, english;  // chinese in GBK
};

bool ReadNames(const std::string& path, std::vector<NameRow>* rows, std::string* error) {
    GdaTable table;
    if (!ReadSource(path, &table, error)) return false;
    if (table.columns.size() != 3 || table.columns[0] != "Kind" || table.columns[1] != "Chinese" ||
        table.columns[2] != "English") {
        *error = path + ": the columns must be Kind, Chinese and English";
        return false;
    }
    for (const auto& row : table.rows) {
        if (row[1].empty() || row[2].empty()) {
            *error = path + ": " + Display(row[1]) + " has no English form";
            return false;
        }
        rows->push_back({row[0], row[1], row[2]});
    }
    return true;
}

// The names in the first column named "name" of a world table (UTF-8 CSV with "#" comments).
bool WorldNames(const std::string& path, std::vector<std::string>* names, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    std::string line;
    int column = -1;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        std::stringstream split(line);
        for (std::string cell; std::getline(split, cell, ',');) cells.push_back(cell);
        if (column < 0) {
            column =
                static_cast<int>(std::find(cells.begin(), cells.end(), "name") - cells.begin());
            if (column >= static_cast<int>(cells.size())) {
                *error = path + ": no name column";
                return false;
            }
            continue;
        }
        if (column < static_cast<int>(cells.size())) names->push_back(Utf8ToGbk(cells[column]));
    }
    return true;
}

// The texts of the events of a scenario (UTF-8 "event,year,month,day,type,subject,target,text"
// lines) and the title of its start, converted to GBK: the texts the map reports.
bool ScenarioEventTexts(const std::string& path, std::vector<std::string>* texts,
                        std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const bool event = line.rfind("event,", 0) == 0, start = line.rfind("start,", 0) == 0;
        if (!event && !start) continue;
        // The text follows the seventh comma of an event, the fourth of the start.
        size_t from = 0;
        bool whole = true;
        for (int commas = event ? 7 : 4; commas > 0; --commas) {
            const size_t at = line.find(',', from);
            if (at == std::string::npos) {
                whole = false;
                break;
            }
            from = at + 1;
        }
        if (!whole) continue;
        const std::string text = line.substr(from);
        if (!text.empty()) texts->push_back(Utf8ToGbk(text));
    }
    return true;
}

int BuildNames(const Args& args) {
    if (args.size() != 2 && !(args.size() == 4 && args[2] == "--world")) {
        return Fail("usage: vtool names OUT.lng NAMES.txt [--world DIR]");
    }
    std::vector<NameRow> rows;
    std::string error;
    if (!ReadNames(args[1], &rows, &error)) return Fail(error);
    std::map<std::string, std::string> english;     // key -> English
    std::map<std::string, std::string> kindOf;      // Chinese -> kind
    std::map<std::string, std::string> generalsBy;  // English of a general -> Chinese
    for (const NameRow& r : rows) {
        const std::string key = r.kind == "syllable" ? "syl:" + r.chinese : r.chinese;
        auto [at, added] = english.emplace(key, r.english);
        if (!added && at->second != r.english) {
            return Fail(args[1] + ": " + Display(r.chinese) + " is both " + at->second + " and " +
                        r.english);
        }
        kindOf.emplace(r.chinese + "\t" + r.kind, r.kind);
        if (r.kind == "general") {
            auto [other, fresh] = generalsBy.emplace(r.english, r.chinese);
            if (!fresh && other->second != r.chinese) {
                return Fail(args[1] + ": " + Display(other->second) + " and " + Display(r.chinese) +
                            " are both " + r.english);
            }
        }
    }
    if (args.size() == 4) {
        const std::pair<const char*, const char*> tables[] = {
            {"generals.csv", "general"}, {"towns.csv", "town"},      {"treasures.csv", "treasure"},
            {"soldiers.csv", "unit"},    {"topskills.csv", "skill"}, {"lineups.csv", "formation"},
        };
        for (const auto& [file, kind] : tables) {
            std::vector<std::string> names;
            if (!WorldNames(args[3] + "/" + file, &names, &error)) return Fail(error);
            for (const std::string& name : names) {
                if (!kindOf.count(name + "\t" + kind)) {
                    return Fail(args[1] + ": the " + kind + " " + Display(name) + " of " + file +
                                " has no English form");
                }
            }
        }
        for (int scenario = 0;; ++scenario) {
            const std::string file = args[3] + "/scenario" + std::to_string(scenario) + ".txt";
            if (!std::ifstream(file)) break;
            std::vector<std::string> texts;
            if (!ScenarioEventTexts(file, &texts, &error)) return Fail(error);
            for (const std::string& text : texts) {
                if (!kindOf.count(text + "\tevent")) {
                    return Fail(args[1] + ": the event " + Display(text) + " of " + file +
                                " has no English form");
                }
            }
        }
    }
    std::vector<uint8_t> bytes;
    if (!BuildCatalogue(Entries(english.begin(), english.end()), &bytes, &error)) {
        return Fail(args[1] + ": " + error);
    }
    if (!WriteFile(args[0], bytes)) return Fail("cannot write " + args[0]);
    return 0;
}

VTOOL_COMMAND(names, "names", "OUT.lng NAMES.txt [--world DIR]",
              "builds the English names keyed by the Chinese ones", BuildNames);

// --- the glossary page

int PrintGlossary(const Args& args) {
    if (args.size() != 1) return Fail("usage: vtool glossary NAMES.txt");
    std::vector<NameRow> rows;
    std::string error;
    if (!ReadNames(args[0], &rows, &error)) return Fail(error);
    const std::pair<const char*, const char*> sections[] = {
        {"term", "Game terms"},
        {"office", "Offices and ranks"},
        {"unit", "Unit kinds"},
        {"skill", "Top skills"},
        {"general", "Generals"},
        {"town", "Towns"},
        {"treasure", "Treasures"},
        {"formation", "Formations"},
        {"event", "Events of the scenarios"},
        {"syllable", "Syllables of generals made during play"},
    };
    for (const NameRow& r : rows) {
        if (std::none_of(std::begin(sections), std::end(sections),
                         [&](const auto& s) { return r.kind == s.first; })) {
            return Fail(args[0] + ": unknown kind " + r.kind);
        }
    }
    std::cout
        << "# Glossary\n\n"
           "Every name, office, unit kind, formation, game term and event with its Chinese "
           "and its\nEnglish, as the English edition shows them. Generated by `vtool glossary "
           "content/lang/names.txt`\nfrom the table the game reads; edit the table, not this "
           "page. Names are pinyin without\ntones; the saves keep the Chinese.\n";
    for (const auto& [kind, title] : sections) {
        std::cout << "\n## " << title << "\n\n| Chinese | English |\n|---|---|\n";
        for (const NameRow& r : rows) {
            if (r.kind == kind)
                std::cout << "| " << Display(r.chinese) << " | " << r.english << " |\n";
        }
    }
    return 0;
}

VTOOL_COMMAND(glossary, "glossary", "NAMES.txt",
              "prints the glossary page of the English names and terms", PrintGlossary);

// --- vtool info for catalogues

bool DetectCatalogue(const InfoInput& input) {
    return input.bytes.size() >= 4 && std::equal(input.bytes.begin(), input.bytes.begin() + 4,
                                                 reinterpret_cast<const uint8_t*>("VLNG"));
}

int PrintCatalogue(const InfoInput& input, bool json, std::ostream& out) {
    TextCatalogue catalogue;
    std::string error;
    if (!catalogue.Load(input.bytes, &error)) {
        out << (json ? "{\"error\": " + JsonString(error) + "}\n" : "damaged: " + error + "\n");
        return 1;
    }
    if (json) out << "{\"format\": \"catalogue\", \"entries\": [";
    for (size_t i = 0; i < catalogue.Size(); ++i) {
        const std::string key = Display(std::string(catalogue.Key(i)));
        const std::string text = Display(std::string(catalogue.Text(i)));
        if (json) {
            out << (i ? ", " : "") << "[" << JsonString(key) << ", " << JsonString(text) << "]";
        } else {
            out << key << "\t" << text << "\n";
        }
    }
    if (json) out << "]}\n";
    return 0;
}

VTOOL_INFO_FORMAT(catalogue, "catalogue", 20, DetectCatalogue, PrintCatalogue);

// --- vtool check-data

// The printf conversions of a text in order, each with its length modifier ("d", "s", "ld");
// "%%" is none. Flags, widths and precisions may differ between the languages.
std::vector<std::string> PrintfConversions(std::string_view text) {
    std::vector<std::string> found;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        size_t j = i + 1;
        if (j < text.size() && text[j] == '%') {
            i = j;
            continue;
        }
        while (j < text.size() && std::strchr("-+ #0123456789.*", text[j])) ++j;
        std::string conversion;
        while (j < text.size() && std::strchr("hlLqjzt", text[j])) conversion += text[j++];
        if (j < text.size()) conversion += text[j];
        found.push_back(conversion);
        i = j;
    }
    return found;
}

int Occurrences(std::string_view text, std::string_view part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) out += "%" + p + " ";
    return out.empty() ? "none" : out.substr(0, out.size() - 1);
}

void CheckLanguages(CheckReport& report) {
    TextCatalogue zh, en, names;
    const std::pair<const char*, TextCatalogue*> files[] = {
        {"User/lang_zh.lng", &zh}, {"User/lang_en.lng", &en}, {"User/names_en.lng", &names}};
    for (const auto& [relative, catalogue] : files) {
        report.Checked();
        const std::string path = report.Find(relative);
        std::string error;
        if (path.empty()) {
            report.Missing(relative);
            return;
        }
        if (!catalogue->LoadFile(path, &error)) {
            report.Problem(std::string(relative) + " does not read: " + error);
            return;
        }
    }
    for (size_t i = 0; i < zh.Size(); ++i) {
        report.Checked();
        const std::string key(zh.Key(i));
        const char* english = en.Find(key);
        if (!english) {
            report.Problem("the key " + Display(key) + " has no English text");
            continue;
        }
        const auto want = PrintfConversions(zh.Text(i));
        const auto got = PrintfConversions(english);
        if (want != got) {
            report.Problem("the English text of " + Display(key) + " has the printf arguments " +
                           Joined(got) + ", the Chinese " + Joined(want));
        }
        // The duel speeches name the speaker ($M) and the opponent ($E).
        for (const char* name : {"$M", "$E"}) {
            if (Occurrences(zh.Text(i), name) != Occurrences(english, name)) {
                report.Problem("the English text of " + Display(key) + " names " + name +
                               " another number of times than the Chinese");
            }
        }
    }
    for (const TextCatalogue* catalogue : {&en, &names}) {
        for (size_t i = 0; i < catalogue->Size(); ++i) {
            const std::string key(catalogue->Key(i));
            if (catalogue == &en && !zh.Find(key)) {
                report.Problem("the English text of " + Display(key) + " has no Chinese key");
            }
            for (unsigned char c : catalogue->Text(i)) {
                // Line breaks and tabs pass; the English fonts draw the printable ASCII letters.
                if (c >= 0x7F || (c < 0x20 && c != '\n' && c != '\r' && c != '\t')) {
                    report.Problem("the English text of " + Display(key) +
                                   " has a letter the English fonts do not draw");
                    break;
                }
            }
        }
    }
}

VTOOL_DATA_CHECK(languages, "languages", CheckLanguages);

}  // namespace

}  // namespace velmora::vtool
