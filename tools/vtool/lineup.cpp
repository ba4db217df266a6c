// Lineup files: `vtool lineup IN.txt OUT.dat` builds one from a picture of the formation, `vtool
// info` prints one, and check-data looks at the ten the game reads. `vtool lineup-map IN.txt
// OUT.map` draws the same picture as the lineup editor's map (one source for both, checked to
// convert back to the same file), and `vtool lineup-convert IN.map OUT.dat` converts a map as the
// editor does.
//
// Source: lines starting with "#" are comments, blank lines are skipped; every other line is a
// row of the picture, the formation seen from above facing the top of the page, one character a
// cell: G the general (exactly one), S sword, P spear, B bow, R stone thrower, X big crossbow,
// anything else empty. A slot's x offset counts cells to the right of the general, its y offset
// cells forward (up the page). Each kind's slots are stored nearest first.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "battle/lineup.h"
#include "data/byte_io.h"
#include "graphics/interface_map.h"
#include "gui/map_source.h"
#include "vtool.h"
#include "war/lineup_editor.h"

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

// A lineup source read: its picture rows, where the general stands, and the text of its first
// comment line (what the formation is).
struct LineupPicture {
    std::vector<std::string> rows;
    int generalColumn = -1, generalRow = -1;
    std::string description;
};

bool ParseLineupPicture(const std::string& text, LineupPicture* out, std::string* error) {
    *out = LineupPicture();
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '#' && out->rows.empty() && out->description.empty()) {
            // "# line3.dat: crane wing, ..." -> "crane wing, ..."
            const size_t colon = line.find(": ");
            out->description = line.substr(colon == std::string::npos ? 1 : colon + 2);
        }
        if (line.empty() || line[0] == '#') continue;
        out->rows.push_back(line);
    }
    for (size_t r = 0; r < out->rows.size(); ++r) {
        for (size_t c = 0; c < out->rows[r].size(); ++c) {
            if (out->rows[r][c] != 'G') continue;
            if (out->generalColumn >= 0) {
                *error = "more than one general (G)";
                return false;
            }
            out->generalColumn = static_cast<int>(c);
            out->generalRow = static_cast<int>(r);
        }
    }
    if (out->generalColumn < 0) {
        *error = "no general (G) in the picture";
        return false;
    }
    return true;
}

// Calls place(kind, x offset, y offset, source line) for every soldier of the picture: x counts
// cells to the general's right, y cells forward (up the page).
template <class Place>
bool ForEachSoldier(const LineupPicture& picture, Place place) {
    for (size_t r = 0; r < picture.rows.size(); ++r) {
        for (size_t c = 0; c < picture.rows[r].size(); ++c) {
            const int kind = KindOfCharacter(picture.rows[r][c]);
            if (kind < 0) continue;
            if (!place(kind, static_cast<int>(c) - picture.generalColumn,
                       picture.generalRow - static_cast<int>(r), r))
                return false;
        }
    }
    return true;
}

bool LineupFromPicture(const LineupPicture& picture, Lineup* out, std::string* error) {
    *out = Lineup();
    const bool placed = ForEachSoldier(picture, [&](int kind, int x, int y, size_t r) {
        if (out->AddSlot(kind, x, y)) return true;
        *error = "more than 80 slots of one kind (line " + std::to_string(r + 1) + ")";
        return false;
    });
    if (!placed) return false;
    out->SortSlots();
    return true;
}

bool ReadLineupSource(const std::string& path, LineupPicture* picture, Lineup* lineup) {
    std::vector<uint8_t> source;
    if (!ReadFile(path, &source)) {
        Fail("cannot read " + path);
        return false;
    }
    std::string error;
    if (!ParseLineupPicture(std::string(source.begin(), source.end()), picture, &error) ||
        !LineupFromPicture(*picture, lineup, &error)) {
        Fail(path + ": " + error);
        return false;
    }
    return true;
}

int BuildLineup(const Args& args) {
    if (args.size() != 2) return Fail("usage: vtool lineup IN.txt OUT.dat");
    Lineup lineup;
    LineupPicture picture;
    if (!ReadLineupSource(args[0], &picture, &lineup)) return 1;
    if (!WriteFile(args[1], battle::EncodeLineup(lineup))) return Fail("cannot write " + args[1]);
    return 0;
}

VTOOL_COMMAND(lineup, "lineup", "IN.txt OUT.dat",
              "builds a lineup (formation) file from a picture of it (see tools/vtool/lineup.cpp)",
              BuildLineup);

// ---------------------------------------------------------------- lineup maps

// A figure's picture: a square token with the hot spot in its middle.
constexpr int kToken = 28;
constexpr uint16_t kTokenKey = 0x7C1F;  // magenta, the colour key

// Whether the light mark of a figure covers the point (u, v) from the token's middle. Each kind
// has its own shape, so that the figures tell apart without their colours too.
bool OnMark(int figure, double u, double v) {
    auto near = [](double a, double b, double width) { return std::abs(a - b) < width; };
    // Distance from (u, v) to the segment (x1, y1)-(x2, y2).
    auto segment = [&](double x1, double y1, double x2, double y2) {
        const double dx = x2 - x1, dy = y2 - y1;
        double t = ((u - x1) * dx + (v - y1) * dy) / (dx * dx + dy * dy);
        t = std::clamp(t, 0.0, 1.0);
        return std::hypot(u - x1 - t * dx, v - y1 - t * dy);
    };
    switch (figure) {
        case 0:  // bow: the arc bulging forward (right) and its string
            return (near(std::hypot(u + 5, v), 9.5, 1.3) && u > -5) ||
                   (near(u, -4.5, 0.8) && std::abs(v) < 9.5);
        case 1:  // spear: a shaft with a broad point
            return (near(u, 0, 1.1) && v > -4 && v < 10) || 2 * std::abs(u) + std::abs(v + 6) < 5.5;
        case 2:  // stone thrower: the arm and its stone
            return segment(-7, -7, 3, 6) < 1.3 || std::hypot(u + 5, v + 6) < 3.2 ||
                   (near(v, 7, 1.1) && std::abs(u) < 8);
        case 3:  // the general: a gold ring and its centre
            return near(std::hypot(u, v), 7, 1.3) || std::hypot(u, v) < 3;
        case 4:  // sword: blade, guard and grip
            return (near(u, 0, 1.3) && v > -10 && v < 3) || (near(v, 4, 1.1) && std::abs(u) < 6) ||
                   (near(u, 0, 1.1) && v > 4 && v < 9);
        case 5:  // big crossbow: the bow across a long stock
            return (near(v, -4, 1.1) && std::abs(u) < 9.5) ||
                   (near(u, 0, 1.2) && v > -8 && v < 10) ||
                   (std::abs(std::abs(u) - 9) < 1.2 && v > -4 && v < 0);
        default:
            return false;
    }
}

// The token of a figure (sub-image index), 5-5-5 rows bottom-up as maps store them: a disc of the
// kind's colour with a dark rim and its light mark.
std::vector<uint16_t> PaintToken(int figure) {
    const battle::FigureColour colour = battle::kLineupFigureColours[figure];
    std::vector<uint16_t> pixels(kToken * kToken, kTokenKey);
    const double middle = (kToken - 1) / 2.0;
    for (int y = 0; y < kToken; ++y) {
        for (int x = 0; x < kToken; ++x) {
            const double u = x - middle, v = y - middle, d = std::hypot(u, v);
            uint16_t p = kTokenKey;
            if (d < 11.6) {
                p = OnMark(figure, u, v) ? Rgb555(248, 236, 200)
                                         : Rgb555(colour.red, colour.green, colour.blue);
            } else if (d < 13.6) {
                p = Rgb555(colour.red / 3, colour.green / 3, colour.blue / 3);
            }
            pixels[static_cast<size_t>(kToken - 1 - y) * kToken + x] = p;
        }
    }
    return pixels;
}

// The lineup map of a picture: the ground, a token picture for each figure, and every soldier and
// the general placed on the grid so that the editor's conversion gives the lineup back. The map
// shows the picture upside down: the editor counts y offsets down the map (forward, turned to
// facing 270 in its preview), the picture counts them up the page.
void BuildMapOfPicture(const LineupPicture& picture, const std::string& name, InterfaceMap* map) {
    int columns = 0;
    for (const std::string& row : picture.rows)
        columns = std::max(columns, static_cast<int>(row.size()));
    const int rows = static_cast<int>(picture.rows.size());
    // A margin of a cell at least, and at least the editor's window (18 x 15 cells).
    const int mapColumns = std::max(columns + 2, 18), mapRows = std::max(rows + 2, 15);
    const int left = (mapColumns - columns) / 2, top = (mapRows - rows) / 2;
    map->width = mapColumns * battle::kLineupGrid;
    map->height = mapRows * battle::kLineupGrid;
    map->fillRed = 96;
    map->fillGreen = 112;
    map->fillBlue = 72;
    map->explanation = name + "|" + picture.description;
    for (int figure = 0; figure < battle::kLineupFigureImages; ++figure) {
        InterfaceMap::SubImage image;
        image.record.width = image.record.height = kToken;
        image.record.rowBytes = kToken * 2;
        image.record.frames = 1;
        image.record.hotX = image.record.hotY = kToken / 2;
        image.record.colourKey = kTokenKey;
        image.pixels = PaintToken(figure);
        map->subImages.push_back(std::move(image));
    }
    // Picture row r, forward y = general row - r, stands on map row (general's map row + y).
    const int generalMapRow = top + rows - 1 - picture.generalRow;
    auto place = [&](int figure, int x, int y) {
        InterfaceMap::SubAnimation a;
        a.record.image = figure;
        a.record.x =
            (left + picture.generalColumn + x) * battle::kLineupGrid + battle::kLineupGrid / 2;
        a.record.y = (generalMapRow + y) * battle::kLineupGrid + battle::kLineupGrid / 2;
        a.record.mode = 1;
        a.record.ticksPerFrame = 1;
        a.record.frameCount = 1;
        a.record.hitLeft = a.record.x - kToken / 2;
        a.record.hitTop = a.record.y - kToken / 2;
        map->subAnimations.push_back(std::move(a));
    };
    place(battle::kLineupGeneralFigure, 0, 0);
    ForEachSoldier(picture, [&](int kind, int x, int y, size_t) {
        place(battle::LineupFigureOfKind(kind), x, y);
        return true;
    });
}

int BuildLineupMap(const Args& args) {
    if (args.size() != 2) return Fail("usage: vtool lineup-map IN.txt OUT.map");
    Lineup lineup;
    LineupPicture picture;
    if (!ReadLineupSource(args[0], &picture, &lineup)) return 1;
    InterfaceMap map;
    const std::string name = std::filesystem::path(args[0]).stem().string() + ".dat";
    BuildMapOfPicture(picture, name, &map);
    // The map is only worth shipping when the editor turns it into the same file.
    Lineup converted;
    battle::ConvertLineupMap(map, &converted);
    if (battle::EncodeLineup(converted) != battle::EncodeLineup(lineup)) {
        return Fail(args[0] + ": the map does not convert back to the lineup");
    }
    ByteWriter out;
    if (!map.Write(out)) return Fail("cannot encode the map");
    if (!WriteFile(args[1], out.Bytes())) return Fail("cannot write " + args[1]);
    return 0;
}

VTOOL_COMMAND(lineup_map, "lineup-map", "IN.txt OUT.map",
              "builds the lineup editor's map of a lineup picture (see tools/vtool/lineup.cpp)",
              BuildLineupMap);

// What the lineup editor's conversion makes of a lineup map, as a lineup file.
int ConvertMap(const Args& args) {
    if (args.size() != 2) return Fail("usage: vtool lineup-convert IN.map OUT.dat");
    std::vector<uint8_t> bytes;
    if (!ReadFile(args[0], &bytes)) return Fail("cannot read " + args[0]);
    InterfaceMap map;
    ByteReader in(bytes.data(), bytes.size());
    bool complete = false;
    if (!map.LoadFrom(in, &complete) || !complete)
        return Fail(args[0] + ": not a complete interface map");
    Lineup lineup;
    const battle::LineupConversion result = battle::ConvertLineupMap(map, &lineup);
    if (!result.foundGeneral) return Fail(args[0] + ": no general figure (sub-image 3)");
    for (int k = 0; k < battle::kLineupKinds; ++k) {
        if (result.leftOut[k] > 0)
            return Fail(args[0] + ": more than 80 figures of kind " + std::to_string(k));
    }
    if (!WriteFile(args[1], battle::EncodeLineup(lineup))) return Fail("cannot write " + args[1]);
    return 0;
}

VTOOL_COMMAND(lineup_convert, "lineup-convert", "IN.map OUT.dat",
              "converts a lineup map as the lineup editor does", ConvertMap);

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
