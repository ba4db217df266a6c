// Lineup files: `vtool lineup IN.txt OUT.dat` builds one from a picture of the formation, `vtool
// info` prints one, and check-data looks at the ten the game reads.
//
// Source: lines starting with "#" are comments, blank lines are skipped; every other line is a
// row of the picture, the formation seen from above facing the top of the page, one character a
// cell: G the general (exactly one), S sword, P spear, B bow, R stone thrower, X big crossbow,
// anything else empty. A slot's x offset counts cells to the right of the general, its y offset
// cells forward (up the page). Each kind's slots are stored nearest first.
#include <fstream>
#include <iostream>
#include <sstream>

#include "battle/lineup.h"
#include "data/byte_io.h"
#include "vtool.h"

namespace velmora::vtool {

namespace {

using battle::Lineup;

int KindOfCharacter(char c) {
    switch (c) {
        case 'S':
            return 0;
        case 'P':
            return 1;
        case 'B':
            return 2;
        case 'R':
            return 3;
        case 'X':
            return 4;
        default:
            return -1;
    }
}

bool ParseLineupSource(const std::string& text, Lineup* out, std::string* error) {
    std::vector<std::string> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        rows.push_back(line);
    }
    int gc = -1, gr = -1;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c] != 'G') continue;
            if (gc >= 0) {
                *error = "more than one general (G)";
                return false;
            }
            gc = static_cast<int>(c);
            gr = static_cast<int>(r);
        }
    }
    if (gc < 0) {
        *error = "no general (G) in the picture";
        return false;
    }
    *out = Lineup();
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const int kind = KindOfCharacter(rows[r][c]);
            if (kind < 0) continue;
            if (!out->AddSlot(kind, static_cast<int>(c) - gc, gr - static_cast<int>(r))) {
                *error = "more than 80 slots of one kind (line " + std::to_string(r + 1) + ")";
                return false;
            }
        }
    }
    out->SortSlots();
    return true;
}

int BuildLineup(const Args& args) {
    if (args.size() != 2) return Fail("usage: vtool lineup IN.txt OUT.dat");
    std::vector<uint8_t> source;
    if (!ReadFile(args[0], &source)) return Fail("cannot read " + args[0]);
    Lineup lineup;
    std::string error;
    if (!ParseLineupSource(std::string(source.begin(), source.end()), &lineup, &error)) {
        return Fail(args[0] + ": " + error);
    }
    if (!WriteFile(args[1], battle::EncodeLineup(lineup))) return Fail("cannot write " + args[1]);
    return 0;
}

VTOOL_COMMAND(lineup, "lineup", "IN.txt OUT.dat",
              "builds a lineup (formation) file from a picture of it (see tools/vtool/lineup.cpp)",
              BuildLineup);

bool DetectLineup(const InfoInput& input) {
    const std::string head = battle::kLineupHeader;
    return input.bytes.size() >= head.size() &&
           std::equal(head.begin(), head.end(), input.bytes.begin());
}

const char* const kKindNames[battle::kLineupKinds] = {"sword",         "spear",        "bow",
                                                      "stone thrower", "big crossbow", "unused"};

int PrintLineup(const InfoInput& input, bool json, std::ostream& out) {
    Lineup lineup;
    battle::LineupError error = battle::ReadLineup(input.bytes.data(), input.bytes.size(), &lineup);
    const bool ok = error == battle::LineupError::kNone;
    const size_t extra = input.bytes.size() > battle::kLineupFileSize
                             ? input.bytes.size() - battle::kLineupFileSize
                             : 0;
    if (json) {
        out << "{\"format\":\"lineup\",\"ok\":" << (ok ? "true" : "false");
        if (!ok) out << ",\"error\":" << JsonString(battle::LineupErrorText(error));
        out << ",\"extraBytes\":" << extra << ",\"kinds\":[";
        for (int k = 0; k < battle::kLineupKinds; ++k) {
            out << (k ? ",\n " : "\n ") << "[";
            for (int i = 0; i < lineup.count[k]; ++i) {
                out << (i ? "," : "") << "[" << lineup.x[k][i] << "," << lineup.y[k][i] << "]";
            }
            out << "]";
        }
        out << "]}\n";
        return ok ? 0 : 1;
    }
    out << input.path << ": lineup file";
    if (!ok) {
        out << ", DAMAGED: " << battle::LineupErrorText(error) << "\n";
        return 1;
    }
    out << "\n";
    if (extra) out << "  " << extra << " bytes after the record (not read)\n";
    for (int k = 0; k < battle::kLineupKinds; ++k) {
        out << "  kind " << k << " (" << kKindNames[k] << "): " << lineup.count[k] << " slots";
        for (int i = 0; i < lineup.count[k]; ++i) {
            out << (i % 10 ? " " : "\n   ") << "(" << lineup.x[k][i] << "," << lineup.y[k][i]
                << ")";
        }
        out << "\n";
    }
    return 0;
}

VTOOL_INFO_FORMAT(lineup, "lineup", 10, DetectLineup, PrintLineup);

// The ten lineup files: each reads; the deployment formation has room for the soldiers a
// general can lead (the limits of the level-ups), and the six a general can learn have slots.
void CheckLineups(CheckReport& report) {
    constexpr int kNeeded[5] = {30, 25, 35, 5, 5};
    for (int n = 1; n <= battle::kLineupCount; ++n) {
        const std::string name = "User/line" + std::to_string(n) + ".dat";
        const std::string path = report.Find(name);
        report.Checked();
        if (path.empty()) {
            report.Missing(name);
            continue;
        }
        std::vector<uint8_t> bytes;
        Lineup lineup;
        battle::LineupError error = battle::LineupError::kTooShort;
        if (ReadFile(path, &bytes)) error = battle::ReadLineup(bytes.data(), bytes.size(), &lineup);
        if (error != battle::LineupError::kNone) {
            report.Problem(name + ": " + battle::LineupErrorText(error));
            continue;
        }
        for (int k = 0; k < 5; ++k) {
            const int needed = n == 1 ? kNeeded[k] : (n <= 7 ? 1 : 0);
            if (lineup.count[k] < needed) {
                report.Problem(name + ": " + std::to_string(lineup.count[k]) + " slots of kind " +
                               std::to_string(k) + ", " + std::to_string(needed) + " needed");
            }
        }
    }
}

VTOOL_DATA_CHECK(lineups, "lineups", CheckLineups);

}  // namespace

}  // namespace velmora::vtool
