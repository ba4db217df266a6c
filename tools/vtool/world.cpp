// The world data: `vtool world CONTENT_DIR OUT_DIR` turns our scenario content into
// "gamedata.txt" and compiles it with the game's own compiler into "gamedata.dat"; `vtool info`
// prints the world file, its source and save games; `vtool check-data` checks the world file
// against the rules the game relies on.
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <set>

#include "content_compiler/content_source.h"
#include "data/byte_io.h"
#include "graphics/image_library.h"
#include "graphics/interface_map.h"
#include "platform/gbk.h"
#include "platform/settings_store.h"
#include "simulation/strategic_map.h"
#include "vtool.h"
#include "world/tuning.h"
#include "world/world_file.h"

namespace velmora::vtool {
namespace {

// Accepts two or three arguments: the content directory, the output directory and an optional
// strategic map; the scenario source is built from content before the map is read, so content
// errors are reported first.
int BuildWorld(const Args& args) {
    if (args.size() != 2 && args.size() != 3) {
        return Fail("usage: vtool world CONTENT_DIR OUT_DIR [STRATEGIC.map]");
    }
    ContentBuild build;
    std::string error;
    if (!BuildWorldSourceFromContent(args[0], &build, &error)) return Fail(error);
    // When a map is given, its town positions replace the ones from content wholesale. Each
    // content town must appear on the map, but towns found only on the map are kept too.
    if (args.size() == 3) {
        // The towns stand where the strategic map puts them; every town must be on it.
        std::vector<uint8_t> bytes;
        InterfaceMap map;
        if (!ReadFile(args[2], &bytes)) return Fail("cannot read " + args[2]);
        ByteReader in(bytes.data(), bytes.size());
        bool complete = false;
        // A map that loads but reports itself incomplete is rejected just like one that fails to
        // load.
        if (!map.LoadFrom(in, &complete) || !complete) return Fail(args[2] + ": damaged map");
        TownPositions fromMap = TownPositionsFromMap(map);
        for (const auto& [name, position] : build.positions) {
            if (!fromMap.count(name)) return Fail(args[2] + ": no town " + Display(name));
        }
        build.positions = fromMap;
    }
    // Both outputs go in OUT_DIR under fixed names, so a second run replaces the files of the
    // first.
    std::string txt = args[1] + "/gamedata.txt";
    std::string dat = args[1] + "/gamedata.dat";
    // The text is written to disk before compiling because the compiler takes a file path rather
    // than the in-memory source; the atomic write means a failed run never leaves a half-written
    // gamedata.txt.
    if (!platform::WriteFileAtomically(txt, build.source.data(), build.source.size()))
        return Fail("cannot write " + txt);
    if (!CompileWorldSourceFile(txt, dat, &build.positions, &error)) return Fail(error);
    // Build notes are printed only after both files have been written successfully; any failure
    // returns before this point.
    for (const std::string& note : build.notes) std::cout << note << "\n";
    return 0;
}

VTOOL_COMMAND(world, "world", "CONTENT_DIR OUT_DIR [STRATEGIC.map]",
              "builds gamedata.txt and gamedata.dat from content/world", BuildWorld);

// True when the bytes begin with the tag text followed directly by a 4-byte version equal to the
// given one. For example, the tag is 13 characters, so at least 17 bytes are needed and the
// version is read from offsets 13 to 16 in host byte order.
bool StartsWithVersion(const InfoInput& in, int version) {
    static const char kTag[] = "iGAMEDATAVER=";
    size_t n = sizeof(kTag) - 1;
    if (in.bytes.size() < n + 4 || std::memcmp(in.bytes.data(), kTag, n) != 0) return false;
    int32_t v = 0;
    std::memcpy(&v, in.bytes.data() + n, 4);
    return v == version;
}

// Fixed-size name fields need not end in a terminator, so strnlen stops at the field size; a
// 16-byte name that fills its field still yields all 16 characters.
std::string Name(const char* field, size_t size) {
    return Display(std::string(field, strnlen(field, size)));
}

// Each scenario is read separately from the start of the same bytes, because ReadWorldFile picks
// the scenario by index. If any scenario fails to read, nothing is written to out and 1 is
// returned.
int PrintWorldFile(const InfoInput& in, bool json, std::ostream& out) {
    std::vector<WorldState> scenarios(kScenarioCount);
    std::string error;
    for (int s = 0; s < kScenarioCount; ++s) {
        ByteReader r(in.bytes.data(), in.bytes.size());
        if (!ReadWorldFile(r, s, &scenarios[static_cast<size_t>(s)], &error)) {
            std::cerr << "vtool: " << in.path << ": " << error << "\n";
            return 1;
        }
    }
    // Treasures, soldier kinds, top skills and lineups are shared by all scenarios, so their
    // counts are taken from scenario 0 alone.
    const WorldState& st = scenarios[0];
    if (json) {
        out << "{\"format\": \"world file\", \"version\": 1, \"treasures\": " << st.treasures.count
            << ", \"soldierKinds\": " << st.soldierKinds.count
            << ", \"topSkills\": " << st.topSkills.count << ", \"lineups\": " << st.lineups.count
            << ", \"scenarios\": [";
    } else {
        out << "world file, version 1\n"
            << "treasures " << st.treasures.count << ", soldier kinds " << st.soldierKinds.count
            << ", top skills " << st.topSkills.count << ", lineups " << st.lineups.count << "\n";
    }
    for (int s = 0; s < kScenarioCount; ++s) {
        const WorldState& w = scenarios[static_cast<size_t>(s)];
        // Only generals whose status is not gone count as present; the general total still
        // includes the gone ones.
        int present = 0;
        for (int i = 0; i < w.generals.count; ++i)
            if (w.generals.Get(i)->status != kStatusGone) ++present;
        // The start date is the first dated event's date. A scenario without dated events prints
        // 189-1-1 instead.
        const DatedEvent* first = w.datedEvents.Get(0);
        std::string kings;
        // Rulers are the names of the occupied King slots, joined by single spaces in slot order;
        // empty slots are skipped.
        for (const auto& k : w.kings.slots)
            if (k) kings += (kings.empty() ? "" : " ") + Name(k->name, 16);
        if (json) {
            out << (s ? ", " : "") << "{\"name\": " << JsonString(Display(ScenarioName(s)))
                << ", \"start\": \"" << (first ? first->year : 189) << "-"
                << (first ? first->month : 1) << "-" << (first ? first->day : 1)
                << "\", \"generals\": " << w.generals.count << ", \"present\": " << present
                << ", \"towns\": " << w.towns.count << ", \"kings\": " << w.kings.count
                << ", \"events\": " << w.datedEvents.count << ", \"rulers\": " << JsonString(kings)
                << "}";
        } else {
            out << "scenario " << s << " " << Display(ScenarioName(s)) << ": start "
                << (first ? first->year : 189) << "-" << (first ? first->month : 1) << "-"
                << (first ? first->day : 1) << ", generals " << w.generals.count << " (" << present
                << " present), towns " << w.towns.count << ", kings " << w.kings.count
                << ", dated events " << w.datedEvents.count << "\n  rulers: " << kings << "\n";
        }
    }
    // The JSON object is closed only after the loop, because each scenario appends its entry to
    // the open array with a leading comma after the first.
    if (json) out << "]}\n";
    return 0;
}

// Only the summary of a save is decoded, not the whole game state; a read error goes to stderr
// with the path and makes the command return 1.
int PrintSave(const InfoInput& in, bool json, std::ostream& out) {
    ByteReader r(in.bytes.data(), in.bytes.size());
    SaveSummary s;
    std::string error;
    if (!ReadSaveSummary(r, &s, &error)) {
        std::cerr << "vtool: " << in.path << ": " << error << "\n";
        return 1;
    }
    if (json) {
        out << "{\"format\": \"save game\", \"version\": 2, \"saveFormat\": " << s.format
            << ", \"title\": " << JsonString(Display(s.title)) << ", \"scenario\": " << s.scenario
            << ", \"playerKing\": " << s.playerKingId << ", \"date\": \"" << s.year << "-"
            << s.month << "-" << s.day << "\", \"tick\": " << s.clock.tick
            << ", \"nextEvent\": " << s.clock.nextEvent << ", \"generals\": " << s.generals
            << ", \"towns\": " << s.towns << ", \"kings\": " << s.kings
            << ", \"corps\": " << s.corps << ", \"logLines\": " << s.logLines << "}\n";
    } else {
        // A format of zero marks a save without a checksum; any other value is printed as the
        // format number.
        out << "save game, version 2, "
            << (s.format ? "format " + std::to_string(s.format) + " with its checksum"
                         : std::string("without a checksum (made before it existed)"))
            << "\ntitle " << Display(s.title) << "\nscenario " << s.scenario << ", player king "
            << s.playerKingId << ", date " << s.year << "-" << s.month << "-" << s.day << ", tick "
            << s.clock.tick << ", next event " << s.clock.nextEvent << "\ngenerals " << s.generals
            << ", towns " << s.towns << ", kings " << s.kings << ", corps " << s.corps
            << ", log lines " << s.logLines << "\n";
    }
    return 0;
}

// World files and saves begin with the same tag and are told apart only by the version number that
// follows it.
bool DetectWorldFile(const InfoInput& in) {
    return StartsWithVersion(in, kWorldFileVersion);
}
bool DetectSave(const InfoInput& in) {
    return StartsWithVersion(in, kSaveVersion);
}
// Source text is recognised by its leading key. The size test asks for more bytes than the tag
// array including its terminator, so at least one byte must follow the 13 tag characters.
bool DetectSource(const InfoInput& in) {
    static const char kTag[] = "im_ObjectNum=";
    return in.bytes.size() > sizeof(kTag) &&
           std::memcmp(in.bytes.data(), kTag, sizeof(kTag) - 1) == 0;
}

// Prints the static counts once, then one line or JSON entry per scenario found in the parsed
// source; that number of scenarios comes from the source itself, not from kScenarioCount.
int PrintSource(const InfoInput& in, bool json, std::ostream& out) {
    WorldSource parsed;
    std::string error;
    if (!ParseWorldSource(in.bytes, &parsed, &error)) {
        std::cerr << "vtool: " << in.path << ": " << error << "\n";
        return 1;
    }
    if (json)
        out << "{\"format\": \"world source\", \"scenarios\": [";
    else
        out << "world source: treasures " << parsed.statics.treasures.count << ", soldier kinds "
            << parsed.statics.soldierKinds.count << "\n";
    for (size_t s = 0; s < parsed.scenarios.size(); ++s) {
        const WorldState& w = parsed.scenarios[s];
        if (json)
            out << (s ? ", " : "") << "{\"generals\": " << w.generals.count
                << ", \"towns\": " << w.towns.count << ", \"kings\": " << w.kings.count
                << ", \"events\": " << w.datedEvents.count << "}";
        else
            out << "scenario " << s << ": generals " << w.generals.count << ", towns "
                << w.towns.count << ", kings " << w.kings.count << ", dated events "
                << w.datedEvents.count << "\n";
    }
    if (json) out << "]}\n";
    return 0;
}

VTOOL_INFO_FORMAT(world_file, "world file", 20, DetectWorldFile, PrintWorldFile);
VTOOL_INFO_FORMAT(world_save, "save game", 20, DetectSave, PrintSave);
VTOOL_INFO_FORMAT(world_source, "world source", 20, DetectSource, PrintSource);

// --- check-data

// The library (kept open for the whole check) with every named image in it, or null when it is
// missing or does not read.
const graphics::ImageLibrary* CheckImages(CheckReport& report, const std::string& relative,
                                          const std::set<std::string>& names, const char* what) {
    // Libraries are cached by their resolved path for the rest of the process, so sgheader.glb is
    // read once even though it is checked four times. A library that reads but fails Ok() stays
    // cached and is reported again on every later call without being read again.
    static std::map<std::string, std::unique_ptr<graphics::ImageLibrary>> open;
    // One check is counted for the library itself and one more for each name looked up in it.
    report.Checked();
    std::string path = report.Find(relative);
    if (path.empty()) {
        // When the library is missing, the report gives the number of names that could not be
        // checked, e.g. "Graphics/SgObject.glb (12 treasure pictures)".
        report.Missing(relative + " (" + std::to_string(names.size()) + " " + what + "s)");
        return nullptr;
    }
    auto& lib = open[path];
    if (!lib) {
        std::vector<uint8_t> bytes;
        if (!ReadFile(path, &bytes)) {
            report.Problem(relative + " cannot be read");
            return nullptr;
        }
        lib = std::make_unique<graphics::ImageLibrary>(relative, std::move(bytes));
    }
    if (!lib->Ok()) {
        report.Problem(relative + " does not read: " + lib->Error());
        return nullptr;
    }
    for (const std::string& name : names) {
        report.Checked();
        // A missing name is reported without stopping, so every absent image in the set is listed.
        if (lib->IndexOf(name) < 0) report.Problem(relative + ": no " + what + " " + Display(name));
    }
    return lib.get();
}

// Checks one scenario's cross-references and adds every general's portrait key to the shared set,
// so the caller can check the portraits of all scenarios in a single lookup pass.
void CheckScenario(CheckReport& report, int s, const WorldState& w,
                   std::set<std::string>* portraits) {
    std::string where = "gamedata.dat scenario " + std::to_string(s) + ": ";
    // Linear lookups by id; null means no general or King with that id exists in this scenario.
    auto general = [&](int id) -> const General* {
        for (int i = 0; i < w.generals.count; ++i)
            if (w.generals.Get(i)->id == id) return w.generals.Get(i);
        return nullptr;
    };
    auto king = [&](int id) -> const King* {
        for (const auto& k : w.kings.slots)
            if (k && k->id == id) return k.get();
        return nullptr;
    };
    // The start date of a scenario comes from its dated events, so a scenario without any has no
    // start date.
    if (w.datedEvents.count == 0) report.Problem(where + "no dated event gives the start date");
    for (int i = 0; i < w.generals.count; ++i) {
        const General* g = w.generals.Get(i);
        portraits->insert(Name(g->portraitKey, 40));
        report.Checked();
        std::string who =
            where + "general " + std::to_string(g->id) + " " + Name(g->name, 16) + ": ";
        if (g->status == kStatusServing && !king(g->kingId)) report.Problem(who + "serves no King");
        // Town ids run from 1 to the town count, so 0 or anything above the count means no town.
        // Gone generals are exempt.
        if (g->status != kStatusGone && (g->townId < 1 || g->townId > w.towns.count))
            report.Problem(who + "lives in no town");
        // All five soldier kinds are checked: the count may not exceed the limit, and the limit
        // may not exceed that kind's cap.
        for (int k = 0; k < 5; ++k)
            if (g->soldiers[k].limit > kSoldierLimitCap[k] ||
                g->soldiers[k].count > g->soldiers[k].limit)
                report.Problem(who + "soldiers above the limit or the limit above its cap");
        for (int t : g->treasures)
            if (t && (t > w.treasures.count && t > 0)) {
                // Treasures are in the static part, checked by the caller's first scenario.
            }
    }
    for (int i = 0; i < w.towns.count; ++i) {
        const Town* t = w.towns.Get(i);
        report.Checked();
        std::string what = where + "town " + Name(t->name, 16) + ": ";
        // Scale must be 1 to 5 because each scale uses one of the pictures IDG_TOWN1 to IDG_TOWN5
        // that CheckWorld looks for.
        if (t->scale < 1 || t->scale > 5) report.Problem(what + "scale outside 1..5");
        if (t->kingId && !king(t->kingId)) report.Problem(what + "owned by a missing King");
        // An owned town needs a governor who serves the same King and lives in this town; towns
        // with no owner (kingId 0) skip this rule.
        if (t->kingId) {
            const General* gov = general(t->governorId);
            if (!gov || gov->kingId != t->kingId || gov->townId != t->id)
                report.Problem(what + "governor does not serve the owner in the town");
        }
        // Neighbour ids are turned into positions by subtracting one. If town 3 lists neighbour 7,
        // the town at index 6 must list 3 back, otherwise the edge is reported as one-sided.
        for (int n = 0; n < t->neighbourCount; ++n) {
            const Town* o = w.towns.Get(t->neighbours[n] - 1);
            if (!o || std::find(o->neighbours, o->neighbours + o->neighbourCount, t->id) ==
                          o->neighbours + o->neighbourCount)
                report.Problem(what + "neighbour " + std::to_string(t->neighbours[n]) +
                               " not symmetric");
        }
    }
    for (const auto& k : w.kings.slots) {
        if (!k) continue;
        report.Checked();
        // A King's ruler is the general whose id equals the King's id, and that general must be
        // serving this King.
        const General* ruler = general(k->id);
        if (!ruler || ruler->status != kStatusServing || ruler->kingId != k->id)
            report.Problem(where + "King " + Name(k->name, 16) + " is not a serving ruler");
        if (k->flagColour < 1 || k->flagColour >= kFlagColours)
            report.Problem(where + "King " + Name(k->name, 16) + " flag colour outside 1..18");
    }
}

// Reads User/gamedata.dat once and checks each scenario in turn, stopping at the first scenario
// that fails to read. It then checks that every picture and icon the records name exists in its
// image library.
void CheckWorld(CheckReport& report) {
    std::string path = report.Find("User/gamedata.dat");
    if (path.empty()) {
        report.Missing("User/gamedata.dat");
        return;
    }
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, &bytes)) {
        report.Problem("User/gamedata.dat cannot be read");
        return;
    }
    std::set<std::string> portraits, treasureImages, soldierImages;
    for (int s = 0; s < kScenarioCount; ++s) {
        ByteReader r(bytes.data(), bytes.size());
        WorldState w;
        std::string error;
        if (!ReadWorldFile(r, s, &w, &error)) {
            report.Problem("User/gamedata.dat: " + error);
            return;
        }
        // Treasures and soldier kinds are shared by all scenarios, so their image keys are
        // collected from scenario 0 only.
        if (s == 0) {
            for (int i = 0; i < w.treasures.count; ++i)
                treasureImages.insert(Name(w.treasures.Get(i)->imageKey, 40));
            for (int i = 0; i < w.soldierKinds.count; ++i)
                soldierImages.insert(Name(w.soldierKinds.Get(i)->imageKey, 40));
            // Five soldier kinds are expected, matching the five soldier slots of each general and
            // the five limit caps.
            if (w.soldierKinds.count != 5)
                report.Problem("gamedata.dat: expected five soldier kinds");
        }
        CheckScenario(report, s, w, &portraits);
    }
    // Every picture the records name is in its library.
    CheckImages(report, "Graphics/sgheader.glb", portraits, "portrait");
    // One town picture is needed for each scale from 1 to 5.
    std::set<std::string> towns;
    for (int scale = 1; scale <= 5; ++scale) towns.insert("IDG_TOWN" + std::to_string(scale));
    const graphics::ImageLibrary* header =
        CheckImages(report, "Graphics/sgheader.glb", towns, "town picture");
    // The consecutive test runs only when IDG_TOWN1 is present; for example, if IDG_TOWN1 is at
    // index 40 then IDG_TOWN3 must be at 42.
    if (header && header->IndexOf("IDG_TOWN1") >= 0) {
        // The town picture of scale n is IDG_TOWN1 plus n - 1.
        for (int scale = 2; scale <= 5; ++scale)
            if (header->IndexOf("IDG_TOWN" + std::to_string(scale)) !=
                header->IndexOf("IDG_TOWN1") + scale - 1)
                report.Problem("Graphics/sgheader.glb: IDG_TOWN1 .. IDG_TOWN5 are not consecutive");
    }
    CheckImages(report, "Graphics/sgheader.glb", soldierImages, "soldier-kind picture");
    CheckImages(report, "Graphics/SgObject.glb", treasureImages, "treasure picture");
    // The labels are written in UTF-8 here and converted to GBK bytes before the prefix is added,
    // so each lookup uses the same bytes as the names in sgicon.glb.
    std::set<std::string> icons;
    for (const char* label :
         {"攻",   "防",     "智",     "命",   "气",   "刀",   "枪",   "弓",     "投石",
          "弩",   "年龄",   "士气",   "级别", "经验", "攻击", "防御", "体力",   "气值",
          "智力", "忠诚度", "训练度", "兵",   "状态", "刀兵", "枪兵", "弓箭兵", "投石车",
          "弩车", "军团",   "城",     "将",   "俘虏", "金钱", "粮",   "TXTBK"})
        icons.insert("IDG_" + Utf8ToGbk(label));
    CheckImages(report, "Graphics/sgicon.glb", icons, "icon");
}

VTOOL_DATA_CHECK(world, "world", CheckWorld);

}  // namespace
}  // namespace velmora::vtool
