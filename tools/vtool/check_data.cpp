// `vtool check-data DIR`: every data file the program names exists in the data tree DIR and reads
// cleanly. The checks register themselves (VTOOL_DATA_CHECK); this file holds the command and the
// checks of the table files.
#include <cctype>
#include <iostream>

#include "data/gda.h"
#include "platform/gbk.h"
#include "vtool.h"

namespace velmora::vtool {

namespace {

// Runs every registered data check against one report rooted at DIR, then prints a summary such as
// "40 items checked, 1 problems" or "40 items checked, 1 problem"; the exit status is 0 only when
// no check recorded a problem, so a missing file also makes it 1.
int RunCheckData(const Args& args) {
    // Exactly one argument, the data tree, is accepted; any other count prints the usage line
    // instead.
    if (args.size() != 1) return Fail("usage: vtool check-data DIR");
    CheckReport report(args[0]);
    for (const DataCheck& check : DataChecks()) check.run(report);
    std::cout << report.CheckedCount() << " items checked, " << report.Failures()
              << (report.Failures() == 1 ? " problem" : " problems") << "\n";
    return report.Failures() == 0 ? 0 : 1;
}

// Registers the command under the name "check-data" with DIR as its argument and RunCheckData as
// its body.
VTOOL_COMMAND(check_data, "check-data", "DIR",
              "checks that every data file the program names is in the data tree DIR and reads",
              RunCheckData);

// The keys the program looks up in each table. (calpara.gda is checked by the world's own check,
// which comes with its content.)
const char* const kGameSetKeys[] = {
    "MENU_CDTR",  "MAP_CDTR",  "WAR_CDTR",    "LOGO_CDTR",       "Font_Small",       "Font_Middle",
    "Font_Large", "Font_Huge", "War_Map_Fps", "WAR_EMWAITDELAY", "WAR_TOPSKILLWAIT", "WAR_GSWARMAX",
};

const char* const kDjSetKeys[] = {
    // works
    "IDS_STR_REST",
    "IDS_STR_DEVELOPER",
    "IDS_STR_MAKECROPS",
    "IDS_STR_WAIT",
    "IDS_STR_FINDMAN",
    "IDS_STR_FINDOBJ",
    "IDS_STR_WATER",
    "IDS_STR_TOWNDEFENCE",
    "IDS_STR_BUY",
    "IDS_STR_SELL",
    "IDS_STR_TRAINING",
    "IDS_STR_CONSCRIPT",
    "IDS_STR_ADMISSION",
    "IDS_STR_EAT",
    // refusals and results of commands
    "IDS_STR_NOGS",
    "IDS_STR_DOING",
    "IDS_STR_NOTN",
    "IDS_STR_NOKG",
    "IDS_STR_NOMONEY",
    "IDS_STR_NOFOOD",
    "IDS_STR_NOSR",
    "IDS_STR_NORESERVE",
    "IDS_STR_NOPR",
    "IDS_STR_NOPOWER",
    "IDS_STR_PRTALK",
    "IDS_STR_BEGIN",
    "IDS_STR_UP",
    "IDS_STR_DOWN",
    "IDS_STR_NULITY",
    "IDS_STR_OBJECTOVER",
    "IDS_STR_NOMORETOPSKILL",
    "IDS_STR_KNOWTOPSKILL",
    "IDS_STR_KNOWLINEUP",
    // work reports
    "IDS_STR_FINISH",
    "IDS_STR_DEGREE",
    "IDS_STR_FIND",
    "IDS_STR_FINDNOTHING",
    "IDS_STR_REPORT",
    "IDS_STR_YESADMISSION",
    "IDS_STR_NOADMISSION",
    "IDS_STR_GET",
    "IDS_STR_EXPERIENCE",
    "IDS_STR_LEVEL",
    "IDS_STR_UPTO",
    "IDS_STR_ATTACKPOWER",
    "IDS_STR_DEFENCEPOWER",
    "IDS_STR_BRAINS",
    "IDS_STR_POWER",
    "IDS_STR_MP",
    "IDS_STR_UPLIMIT",
    // daily and monthly reports, weather, disasters
    "IDS_STR_EMPTY",
    "IDS_STR_GOAWAY",
    "IDS_STR_BEGINRAIN",
    "IDS_STR_ENDRAIN",
    "IDS_STR_BEGINSNOW",
    "IDS_STR_ENDSNOW",
    "IDS_STR_FOODTIME",
    "IDS_STR_DEADAT",
    "IDS_STR_HAPPEN",
    "IDS_STR_ASSAULT",
    "IDS_STR_SUBTRACT",
    "IDS_STR_RAINY",
    "IDS_STR_DROUGHT",
    "IDS_STR_LOCUST",
    "IDS_STR_WIND",
    "IDS_STR_PLAGUE",
    "IDS_STR_REBEL",
    // corps, battles, succession, end of the game
    "IDS_STR_ATTACK",
    "IDS_STR_CROPS",
    "IDS_STR_EATUP",
    "IDS_STR_MORALE",
    "IDS_STR_SOLDIER",
    "IDS_STR_LEAVE",
    "IDS_STR_NOMOREGS",
    "IDS_STR_NOMOREPR",
    "IDS_STR_OCCUPATION",
    "IDS_STR_DEFEAT",
    "IDS_STR_KING",
    "IDS_STR_CAPTURE",
    "IDS_STR_CATCH",
    "IDS_STR_INHERIT",
    "IDS_STR_DYNASTYDEAD",
    "IDS_STR_DIEOUT",
    "IDS_STR_SELECTNEWKING",
    "IDS_STR_SELECTRETREATTOWN",
    "IDS_STR_WIN",
    "IDS_STR_LOST",
    "IDS_STR_EVENTTITLE",
    "IDS_STR_COSTTIME",
    // information windows
    "IDS_STR_TOWNMASTER",
    "IDS_STR_NULL",
    "IDS_STR_SCALE",
    "IDS_STR_POPULATION",
    "IDS_STR_MONEY",
    "IDS_STR_FOOD",
    "IDS_STR_OBJECT",
    "IDS_STR_GENERALS",
    "IDS_STR_PRISONER",
    "IDS_STR_FREEMAN",
    "IDS_STR_RESERVE",
    "IDS_STR_FIGHTPOWER",
    "IDS_STR_POSITION",
    "IDS_STR_GOAL",
    "IDS_STR_SPEED",
    "IDS_STR_HABITUS",
    "IDS_STR_COMMAND",
    "IDS_STR_STOP",
    "IDS_STR_FIGHT",
    "IDS_STR_MOVE",
    "IDS_STR_RETREAT",
    "IDS_STR_AGE",
    "IDS_STR_MODE",
    "IDS_STR_FREE",
    "IDS_STR_SERVE",
    "IDS_STR_WORK",
    "IDS_STR_TURNS",
    "IDS_STR_DEFENCE",
    "IDS_STR_LOYALTY",
    "IDS_STR_REPUTE",
    "IDS_STR_SOLDIERNUM",
    "IDS_STR_TOWN",
    "IDS_STR_ADD",
    "IDS_STR_LEARN",
    "IDS_STR_LIFE",
    "IDS_STR_MAX",
    "IDS_STR_TOPSKILL",
    "IDS_STR_LINEUP",
    "IDS_STR_LEAD",
    "IDS_STR_SWORD",
    "IDS_STR_SPEAR",
    "IDS_STR_BOW",
    "IDS_STR_STONE",
    "IDS_STR_ARROW",
    // menus and the save screen
    "IDS_STR_OK",
    "IDS_STR_EXIT",
    "IDS_STR_SAVE",
    "IDS_STR_LOAD",
};

const char* const kWarDlgKeys[] = {
    "SELECTGS",       "NOTACPFIGHT",   "EMGSFT",          "EMGSLU",
    "EMWAR",          "EMCANCELFIGHT", "WARWIN",          "WARLOST",
    "GSSHOWSTR",      "OURFIGHT",      "EMFIGHT",         "NEEDLIFE",
    "NEEDMR",         "MUSTSELECTGS",  "ENDDAYWAR",       "OURWIN",
    "OURLOST",        "IFRUNAWAY",     "WARRUNAWAY",      "SELAGS",
    "SWICTHTOPSKILL", "SWICTHLINEUP",  "SWITCHLINEUPFWD", "MOVSCRTOGS",
    "RETMAINPAGE",    "MOVE",          "ATTACK",          "STOP",
};

const char* const kGsSayKeys[] = {"A1", "A2", "B1", "B2", "B4"};

// The printf arguments some texts are formatted with, in order ('s' text, 'd' number); texts of
// every other key are used as they are and must not hold a '%' at all.
struct Format {
    // Matched against a table key by exact string comparison.
    const char* key;
    // One letter per printf conversion, in the order they must appear in the text: "dds" means two
    // numbers, then a text.
    const char* arguments;
};
// A key absent here expects the empty string, so its text may hold no conversion at all. If a key
// were listed twice, the loop in CheckTable would keep the later entry.
const Format kFormats[] = {
    {"IDS_STR_COSTTIME", "s"}, {"NOTACPFIGHT", "ss"}, {"EMGSFT", "s"},     {"EMGSLU", "ss"},
    {"GSSHOWSTR", "dds"},      {"SELAGS", "ds"},      {"MOVSCRTOGS", "s"},
};

// The conversions of a printf format, or "!" when it has one we do not allow.
std::string Conversions(const std::string& text) {
    // Collects the letters of the conversions in order. For example, "%s has %3d men, 5%%" gives
    // "sd": the width 3 is skipped and "%%" counts as no conversion.
    std::string found;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        // "%%" prints a literal percent sign, so both characters are stepped over and nothing is
        // recorded.
        if (i + 1 < text.size() && text[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        // Only width, precision and left-alignment characters may sit between the '%' and its
        // letter.
        while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) ||
                                   text[j] == '-' || text[j] == '.')) {
            ++j;
        }
        // A letter other than s or d, or a text that ends right after the '%', yields "!". That
        // never equals any expected string, so the key is always reported.
        if (j >= text.size() || (text[j] != 's' && text[j] != 'd')) return "!";
        found += text[j];
        i = j;
    }
    return found;
}

// The first character outside GB2312 (which the game's fonts draw without extra glyphs), or "".
std::string FirstNonGb2312(const std::string& gbk) {
    // Bytes below 0x80 are single ASCII characters. Any other byte starts a two-byte character,
    // which counts as GB2312 only when its lead is 0xA1..0xF7 and its trail is at least 0xA1.
    for (size_t i = 0; i < gbk.size(); ++i) {
        unsigned char lead = static_cast<unsigned char>(gbk[i]);
        if (lead < 0x80) continue;
        // A lead byte at the very end of the text gets a trail of 0, so it is reported, and substr
        // returns just that one byte.
        unsigned char trail = i + 1 < gbk.size() ? static_cast<unsigned char>(gbk[i + 1]) : 0;
        if (lead < 0xA1 || lead > 0xF7 || trail < 0xA1) return Display(gbk.substr(i, 2));
        // Steps over the trail byte of an accepted pair.
        ++i;
    }
    return {};
}

// One table under User/: the keys the program looks up in it, and whether its texts reach the
// screen. Only texts that reach the screen get the format and GB2312 checks.
struct TableNeeds {
    const char* file;
    const char* const* keys;
    size_t keyCount;
    bool shownToPlayer;
};

void CheckTable(CheckReport& report, const TableNeeds& needs) {
    std::string relative = std::string("User/") + needs.file;
    std::string path = report.Find(relative);
    // Each table counts as one checked item, and each of its keys counts as one more. A table that
    // is missing or unreadable adds only the one.
    report.Checked();
    if (path.empty()) {
        report.Missing(relative);
        return;
    }
    GdaFile table;
    std::string error;
    if (!table.LoadFile(path, &error)) {
        report.Problem(relative + " does not read: " + error);
        return;
    }
    // Column 1 holds each key's text, so a table with a single column cannot supply any text.
    if (table.ColumnCount() < 2) {
        report.Problem(relative + " has no value column");
        return;
    }
    for (size_t k = 0; k < needs.keyCount; ++k) {
        const char* key = needs.keys[k];
        report.Checked();
        // A negative index means the key is absent. The remaining keys are still checked, so every
        // missing key is listed.
        if (table.IndexOf(key) < 0) {
            report.Missing(relative + " key " + key);
            continue;
        }
        std::string expected;
        // Leaves the expected string empty unless the key appears in kFormats.
        for (const Format& f : kFormats) {
            if (std::string(f.key) == key) expected = f.arguments;
        }
        // A key may own several rows. They are walked from the first row IndexOf finds, for
        // Count(key) rows, which assumes those rows sit together in the table.
        for (int row = table.IndexOf(key), n = 0; n < table.Count(key); ++n, ++row) {
            const std::string& text = table.CellText(row, 1);
            // An empty text is reported in every table, including gameset.gda, whose texts are not
            // shown to the player.
            if (text.empty()) report.Problem(relative + " key " + key + " has no text");
            if (needs.shownToPlayer && Conversions(text) != expected) {
                report.Problem(relative + " key " + key + " should be formatted with \"" +
                               expected + "\" but has \"" + Conversions(text) + "\"");
            }
            std::string odd = FirstNonGb2312(text);
            if (needs.shownToPlayer && !odd.empty()) {
                report.Problem(relative + " key " + key + ": \"" + odd +
                               "\" is outside GB2312 and needs an extra glyph in every font");
            }
        }
    }
    // The row count is checked separately from the keys. It runs only after the file has loaded
    // and has at least two columns.
    if (std::string(needs.file) == "gameset.gda" && table.RowCount() <= 4) {
        report.Problem(relative + " has 4 rows or fewer; the game refuses it");
    }
}

void CheckTables(CheckReport& report) {
    // Only gameset.gda is marked as not shown. Its keys are therefore checked for presence and
    // non-empty text, but not for format or characters.
    const TableNeeds tables[] = {
        {"gameset.gda", kGameSetKeys, std::size(kGameSetKeys), false},
        {"djset.gda", kDjSetKeys, std::size(kDjSetKeys), true},
        {"wardlg.gda", kWarDlgKeys, std::size(kWarDlgKeys), true},
        {"gssay.gda", kGsSayKeys, std::size(kGsSayKeys), true},
    };
    // The tables are checked in the listed order, which is also the order of their report lines.
    for (const TableNeeds& needs : tables) CheckTable(report, needs);
}

// Registers CheckTables under the name "tables", so RunCheckData runs it along with the other
// registered checks.
VTOOL_DATA_CHECK(tables, "tables", CheckTables);

}  // namespace

}  // namespace velmora::vtool
