/*
 * Builds the GBK world source that the world compiler reads, from the content folder's UTF-8 CSV
 * tables and scenario text files. generals.csv is read first because every later file looks
 * generals up by name: it numbers them 1, 2, 3… in row order. towns.csv then supplies town ids and
 * map positions, and the four static tables are copied into sections while treasure owners are
 * recorded. For each of the four scenario files, the code parses placements and events, places the
 * unnamed generals, derives soldier limits, lineups, skills and levels, and appends date,
 * generals, town and King sections. It also adds one summary note per scenario.
 */
#include "content_compiler/content_source.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/gbk.h"
#include "world/tuning.h"

namespace velmora {
namespace {

// Keeps the file line number so that error messages can point at the row.
struct Line {
    int number = 0;
    std::vector<std::string> fields;
};

// getline drops a final empty field, so a trailing separator adds it back: "a,b," gives
// {"a","b",""}, and empty text gives {}. There is no quoting, so a comma inside a field splits it.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::string cur;
    std::istringstream in(text);
    while (std::getline(in, cur, separator)) out.push_back(cur);
    if (!text.empty() && text.back() == separator) out.push_back("");
    return out;
}

// Splits on any whitespace; scenario lines list several general names in one field this way.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// The data lines of a file: comments ("#") and empty lines skipped; with header, the first data
// line (column names) too.
bool ReadLines(const std::string& path, bool header, std::vector<Line>* out, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = path + ": cannot be read";
        return false;
    }
    std::string text;
    int number = 0;
    bool seenHeader = !header;
    while (std::getline(in, text)) {
        ++number;
        // Strips the carriage return of CRLF files, so the last field and the empty and "#" tests
        // are not thrown off by it.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        // Comments are skipped before the header check, so a comment above the column names is not
        // taken for the header.
        if (text.empty() || text[0] == '#') continue;
        if (!seenHeader) {
            seenHeader = true;
            continue;
        }
        out->push_back({number, Split(text, ',')});
    }
    return true;
}

// id is the 1-based position among generals.csv data rows; role is the single letter from the
// eighth column.
struct GeneralInfo {
    int id;
    std::string name;
    int birth, death, attack, defence, speed, brains;
    char role;
};

// All zero means unplaced; only entries in the placed map count as placed.
struct Placement {
    int status = 0, kingId = 0, townId = 0;
};

// atoi gives 0 for empty or non-numeric text instead of an error, so a bad number passes silently
// as 0.
int Num(const std::string& s) {
    return std::atoi(s.c_str());
}

std::string Gbk(const std::string& utf8) {
    return Utf8ToGbk(utf8);
}

// {1,2} gives "1 2"; an empty list is written as "0".
std::string ListText(const std::vector<int>& ids) {
    if (ids.empty()) return "0";
    std::string out;
    for (int id : ids) out += (out.empty() ? "" : " ") + std::to_string(id);
    return out;
}

// Soldier limits per kind by the general's arm of service and his fame: the great commanders of the
// era lead full armies (the caps), ordinary officers a few companies. The steep curve makes towns
// held by famous men much stronger than their neighbours, which is what moves the computer rulers
// to attack.
void Limits(const GeneralInfo& g, int limits[5]) {
    // One base row per role letter; an unknown letter falls back to {10,10,10,1,1}.
    static const std::map<char, std::array<int, 5>> kBase = {{'W', {28, 16, 10, 2, 1}},
                                                             {'C', {14, 25, 10, 1, 2}},
                                                             {'A', {10, 10, 32, 2, 3}},
                                                             {'S', {10, 10, 20, 4, 4}},
                                                             {'R', {22, 20, 16, 3, 3}}};
    auto it = kBase.find(g.role);
    const std::array<int, 5> base =
        it == kBase.end() ? std::array<int, 5>{10, 10, 10, 1, 1} : it->second;
    // fame = 2 * ((skill - 30) / 65)^3: 60 -> 0.2, 70 -> 0.47, 80 -> 0.91, 90 -> 1.57, 95 -> 2.
    const int skill = std::max(g.attack, g.brains);
    const double x = std::max(skill - 30, 0) / 65.0;
    const double fame = 2.0 * x * x * x;
    for (int k = 0; k < 5; ++k)
        limits[k] = std::clamp(static_cast<int>(base[static_cast<size_t>(k)] * fame + 0.5), 1,
                               kSoldierLimitCap[k]);
}

// Lineup 1 always, 2 at brains 60 or attack 85, 3 and 5 at brains 75, 4 and 6 at brains 90. Brains
// 80 with attack 70 gives "1 2 3 5".
std::vector<int> LineupsOf(const GeneralInfo& g) {
    std::vector<int> l = {1};
    if (g.brains >= 60 || g.attack >= 85) l.push_back(2);
    if (g.brains >= 75) {
        l.push_back(3);
        l.push_back(5);
    }
    if (g.brains >= 90) {
        l.push_back(4);
        l.push_back(6);
    }
    return l;
}

// Ids follow the order of the checks, not numeric order. Attack 95, brains 85 and role 'R' give 1,
// 8, 2, 7.
std::vector<int> SkillsOf(const GeneralInfo& g) {
    std::vector<int> s;
    if (g.attack >= 88) s.push_back(1);
    if (g.attack >= 95) s.push_back(8);
    if (g.role == 'A' && g.attack >= 78) s.push_back(4);
    if (g.role == 'W' && g.defence >= 84) s.push_back(3);
    if (g.brains >= 85) s.push_back(2);
    if (g.brains >= 90) s.push_back(6);
    if (g.brains >= 95) s.push_back(5);
    if (g.role == 'R') s.push_back(7);
    if (s.size() > 8) s.resize(8);
    return s;
}

}  // namespace

bool BuildWorldSourceFromContent(const std::string& dir, ContentBuild* out, std::string* error) {
    // Writes "file line N: what" into error and returns false; every caller returns that false at
    // once, so the first problem ends the build.
    auto fail = [&](const std::string& file, int line, const std::string& what) {
        *error = file + " line " + std::to_string(line) + ": " + what;
        return false;
    };
    // --- generals
    std::vector<Line> lines;
    if (!ReadLines(dir + "/generals.csv", true, &lines, error)) return false;
    std::vector<GeneralInfo> generals;
    std::map<std::string, int> generalIds;
    for (const Line& l : lines) {
        // Columns in order: name, birth, death, attack, defence, speed, brains, role; the role
        // must be exactly one character.
        if (l.fields.size() != 8 || l.fields[7].size() != 1)
            return fail("generals.csv", l.number, "expected 8 columns");
        GeneralInfo g{static_cast<int>(generals.size()) + 1,
                      l.fields[0],
                      Num(l.fields[1]),
                      Num(l.fields[2]),
                      Num(l.fields[3]),
                      Num(l.fields[4]),
                      Num(l.fields[5]),
                      Num(l.fields[6]),
                      l.fields[7][0]};
        if (g.id >= kGeneralIdLimit)
            return fail("generals.csv", l.number, "more than 255 generals");
        // emplace leaves the first entry in place and reports false for a repeated name.
        if (!generalIds.emplace(g.name, g.id).second)
            return fail("generals.csv", l.number, "general " + g.name + " listed twice");
        generals.push_back(g);
    }
    // --- towns
    lines.clear();
    if (!ReadLines(dir + "/towns.csv", true, &lines, error)) return false;
    std::map<std::string, int> townIds;
    // Copied because lines is reused for each later file, while town rows are needed again when
    // each scenario's town section is written.
    std::vector<Line> towns = lines;
    for (const Line& l : towns) {
        if (l.fields.size() != 14) return fail("towns.csv", l.number, "expected 14 columns");
        // Columns 0 and 1 are id and name, and 2 and 3 the map position keyed by GBK name. A
        // repeated name keeps the last row's id.
        townIds[l.fields[1]] = Num(l.fields[0]);
        out->positions[Gbk(l.fields[1])] = {Num(l.fields[2]), Num(l.fields[3])};
    }
    // --- static tables
    std::vector<uint8_t>& src = out->source;
    src.clear();
    std::map<std::string, int> treasureIds;
    std::map<int, std::vector<int>> treasuresOf;  // general id -> treasures
    // Column counts as read. treasures.csv has a sixth column, an optional owner name, which is
    // removed before output.
    struct StaticFile {
        const char* file;
        const char* key;
        size_t columns;
    } statics[] = {{"treasures.csv", "m_ObjectNum", 6},
                   {"soldiers.csv", "m_SoldierNum", 11},
                   {"topskills.csv", "m_TopskillNum", 10},
                   {"lineups.csv", "m_LineupNum", 5}};
    for (const StaticFile& f : statics) {
        lines.clear();
        if (!ReadLines(dir + "/" + f.file, true, &lines, error)) return false;
        std::vector<std::string> section = {std::string("# ") + f.file};
        for (const Line& l : lines) {
            if (l.fields.size() != f.columns)
                return fail(f.file, l.number, "expected " + std::to_string(f.columns) + " columns");
            std::vector<std::string> cells = l.fields;
            if (std::string(f.file) == "treasures.csv") {
                treasureIds[cells[1]] = Num(cells[0]);
                // The owner is resolved against generals already read, and the treasure is added
                // to that general's list for the generals section.
                if (!cells[5].empty()) {
                    auto g = generalIds.find(cells[5]);
                    if (g == generalIds.end())
                        return fail(f.file, l.number, "unknown owner " + cells[5]);
                    treasuresOf[g->second].push_back(Num(cells[0]));
                }
                cells.pop_back();
            }
            std::string joined;
            // Fields are rejoined with commas and converted to GBK as one row.
            for (size_t i = 0; i < cells.size(); ++i) joined += (i ? "," : "") + cells[i];
            section.push_back(Gbk(joined));
        }
        AppendSourceSection(&src, f.key, section);
    }

    // --- scenarios
    for (int s = 0; s < 4; ++s) {
        std::string file = "scenario" + std::to_string(s) + ".txt";
        lines.clear();
        if (!ReadLines(dir + "/" + file, false, &lines, error)) return false;
        // year 0 stands for no start line yet; it is checked once all lines are read.
        int year = 0, month = 1, day = 1;
        std::string title;
        std::vector<std::vector<std::string>> kings;  // id, name, flag, repute
        std::map<int, Placement> placed;
        std::map<int, int> governors;  // town -> general
        std::map<int, int> owners;     // town -> king id
        struct Event {
            int year, month, day, type, subject, target;
            std::string text;
        };
        std::vector<Event> events;
        auto generalId = [&](const std::string& name, int line, int* id) {
            auto it = generalIds.find(name);
            if (it == generalIds.end()) return fail(file, line, "unknown general " + name);
            *id = it->second;
            return true;
        };
        auto townId = [&](const std::string& name, int line, int* id) {
            auto it = townIds.find(name);
            if (it == townIds.end()) return fail(file, line, "unknown town " + name);
            *id = it->second;
            return true;
        };
        for (const Line& l : lines) {
            const std::vector<std::string>& f = l.fields;
            const std::string& kind = f[0];
            // Kinds are matched together with an exact field count; a known kind with the wrong
            // count also falls through to the error below.
            if (kind == "start" && f.size() == 5) {
                year = Num(f[1]);
                month = Num(f[2]);
                day = Num(f[3]);
                title = f[4];
            } else if (kind == "king" && f.size() == 4) {
                int id = 0;
                if (!generalId(f[1], l.number, &id)) return false;
                kings.push_back({std::to_string(id), f[1], f[2], f[3]});
            } else if ((kind == "town" && f.size() == 4) ||
                       ((kind == "free" || kind == "prisoner") && f.size() == 3)) {
                int town = 0, king = 0;
                if (!townId(f[1], l.number, &town)) return false;
                if (kind == "town") {
                    if (!generalId(f[2], l.number, &king)) return false;
                    owners[town] = king;
                }
                // A town line names the town, its ruler and the generals serving there; free and
                // prisoner lines name only the town and the generals.
                for (const std::string& name : Words(f[kind == "town" ? 3 : 2])) {
                    int id = 0;
                    if (!generalId(name, l.number, &id)) return false;
                    // Each general may appear at most once across all placement lines of the file.
                    if (placed.count(id)) return fail(file, l.number, name + " is placed twice");
                    const GeneralInfo& g = generals[static_cast<size_t>(id - 1)];
                    // Dead by the start year, or younger than 12, is refused: born 180 in year 190
                    // is 10 and fails.
                    if (g.death < year || year - g.birth < 12)
                        return fail(file, l.number,
                                    name + " is not alive or of age in " + std::to_string(year));
                    Placement p;
                    p.townId = town;
                    p.status = kind == "town"   ? kStatusServing
                               : kind == "free" ? kStatusFree
                                                : kStatusPrisoner;
                    p.kingId = kind == "town" ? king : 0;
                    placed[id] = p;
                    // The first general named in a town's first town line becomes its governor. A
                    // later town line for the same town changes the owner but not the governor.
                    if (kind == "town" && !governors.count(town)) governors[town] = id;
                }
            } else if (kind == "event" && f.size() >= 8) {
                // Fields 7 onward are rejoined, so commas in the event text survive Split. Types 2
                // and 5 take a general as subject and type 3 a treasure. Types 2 and 3 take a town
                // as target and type 5 a general; other types keep 0 for both.
                Event e{Num(f[1]), Num(f[2]), Num(f[3]), Num(f[4]), 0, 0, f[7]};
                for (size_t i = 8; i < f.size(); ++i) e.text += "," + f[i];
                if (e.type == 2 || e.type == 5) {
                    if (!generalId(f[5], l.number, &e.subject)) return false;
                } else if (e.type == 3) {
                    auto t = treasureIds.find(f[5]);
                    if (t == treasureIds.end())
                        return fail(file, l.number, "unknown treasure " + f[5]);
                    e.subject = t->second;
                }
                if (e.type == 2 || e.type == 3) {
                    if (!townId(f[6], l.number, &e.target)) return false;
                } else if (e.type == 5) {
                    if (!generalId(f[6], l.number, &e.target)) return false;
                }
                events.push_back(e);
            } else {
                return fail(file, l.number, "not a line of a scenario");
            }
        }
        if (year == 0) return fail(file, 0, "no start line");
        for (const auto& k : kings) {
            int id = Num(k[0]);
            // A ruler must sit in a town line whose owner is himself, so his kingId equals his own
            // id.
            if (!placed.count(id) || placed[id].kingId != id)
                return fail(file, 0, "ruler " + k[1] + " does not serve in a town of his own");
        }
        // Everyone else alive and grown up lives somewhere as a free man; the young come of age
        // later by an event.
        std::vector<int> present;
        int townCount = static_cast<int>(towns.size());
        for (const GeneralInfo& g : generals) {
            if (placed.count(g.id)) {
                present.push_back(g.id);
                continue;
            }
            if (g.death < year) continue;
            // id 5 with 10 towns gives 1 + 35 % 10 = 6.
            int town = 1 + (g.id * 7) % townCount;
            // Generals aged 16 or more become free. Those turning 16 within ten years start as
            // gone and enter through a type 2 event on their 16th birthday year, in month 1 + id %
            // 12. Born 178 in year 190: age 12, event in 194. Anyone younger is left out of the
            // scenario.
            if (year - g.birth >= 16) {
                placed[g.id] = {kStatusFree, 0, town};
                present.push_back(g.id);
            } else if (g.birth + 16 <= year + 10) {
                placed[g.id] = {kStatusGone, 0, 0};
                present.push_back(g.id);
                events.push_back({g.birth + 16, 1 + g.id % 12, 1, 2, g.id, town, ""});
            }
        }
        if (present.size() > static_cast<size_t>(kMaxGenerals))
            return fail(file, 0, "more than 240 generals in the scenario");
        // Stable, so events on the same date keep file order, and appended coming-of-age events
        // fall in among them by date.
        std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
            return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
        });

        std::vector<std::string> section = {"# " + file};
        // The start line is event 1, so listed events are numbered from 2.
        section.push_back(Gbk("1,开始," + std::to_string(year) + "," + std::to_string(month) + "," +
                              std::to_string(day) + ",1,0,0,0,0," + title));
        int eventId = 2;
        for (const Event& e : events) {
            // Events dated before the start are skipped without using an id, so the ids stay
            // consecutive.
            if (std::tie(e.year, e.month, e.day) < std::tie(year, month, day)) continue;
            section.push_back(Gbk(std::to_string(eventId++) + ",event," + std::to_string(e.year) +
                                  "," + std::to_string(e.month) + "," + std::to_string(e.day) +
                                  "," + std::to_string(e.type) + "," + std::to_string(e.subject) +
                                  "," + std::to_string(e.target) + ",0,0," + e.text));
        }
        AppendSourceSection(&src, "m_DateNum", section);

        section = {"# id,name,portrait,birth,lifespan,status,king,town,soldiers,..."};
        int serving = 0, free = 0;
        for (int id : present) {
            const GeneralInfo& g = generals[static_cast<size_t>(id - 1)];
            const Placement& p = placed[id];
            int limits[5];
            Limits(g, limits);
            // Generals are written in generals.csv order. The portrait name is padded to three
            // digits, so id 7 becomes IDG_FACE007. Lifespan is death minus birth.
            std::string row = std::to_string(id) + "," + g.name + ",IDG_FACE" +
                              (id < 10    ? "00"
                               : id < 100 ? "0"
                                          : "") +
                              std::to_string(id) + "," + std::to_string(g.birth) + "," +
                              std::to_string(g.death - g.birth) + "," + std::to_string(p.status) +
                              "," + std::to_string(p.kingId) + "," + std::to_string(p.townId);
            for (int k = 0; k < 5; ++k) {
                // Serving generals start with two-thirds of each limit, others with none: a limit
                // of 25 gives 16.
                int count = p.status == kStatusServing ? limits[k] * 2 / 3 : 0;
                row += "," + std::to_string(count) + "," + std::to_string(limits[k]);
            }
            // Average stat 80 gives 1 + (80 - 40) / 2 = 21; an average of 40 or less gives level
            // 1.
            int level = 1 + std::max(0, (g.attack + g.defence + g.brains) / 3 - 40) / 2;
            bool ruler = p.status == kStatusServing && p.kingId == id;
            // Experience comes from ExperienceForLevel with default tuning. The next column is 40
            // only for serving generals, and the one after is 100 for a ruler, 85 for other
            // serving generals, and 0 otherwise.
            row += "," + std::to_string(ExperienceForLevel(Tuning{}, level)) + "," +
                   std::to_string(p.status == kStatusServing ? 40 : 0) + "," +
                   std::to_string(ruler                        ? 100
                                  : p.status == kStatusServing ? 85
                                                               : 0) +
                   ",0,0,0,0," + std::to_string(g.attack) + "," + std::to_string(g.defence) + "," +
                   std::to_string(g.speed) + "," + std::to_string(g.brains) + ",80," +
                   ListText(LineupsOf(g)) + "," + ListText(SkillsOf(g)) + "," +
                   ListText(treasuresOf[id]);
            section.push_back(Gbk(row));
            if (p.status == kStatusServing) ++serving;
            // free counts every general not gone, serving ones included, and the note reports that
            // count as "generals present".
            if (p.status != kStatusGone) ++free;
        }
        AppendSourceSection(&src, "m_GeneralsNum", section);

        section = {"# id,name,population,money,food,defence,water,development,king,governor,..."};
        for (const Line& l : towns) {
            const std::vector<std::string>& f = l.fields;
            int id = Num(f[0]);
            int owner = owners.count(id) ? owners[id] : 0;
            int governor = governors.count(id) ? governors[id] : 0;
            // Towns are written in towns.csv order without the map position columns. Owner and
            // governor come from this scenario, or 0 when none was set, followed by an empty
            // field.
            std::string row = f[0] + "," + f[1] + "," + f[4] + "," + f[5] + "," + f[6] + "," +
                              f[7] + "," + f[8] + "," + f[9] + "," + std::to_string(owner) + "," +
                              std::to_string(governor) + ",," + f[10] + "," + f[11] + "," + f[12] +
                              "," + f[13];
            section.push_back(Gbk(row));
        }
        AppendSourceSection(&src, "m_TownNum", section);

        section = {"# id,name,flag,repute"};
        for (const auto& k : kings)
            section.push_back(Gbk(k[0] + "," + k[1] + "," + k[2] + "," + k[3]));
        AppendSourceSection(&src, "m_KingNum", section);
        out->notes.push_back(file + ": " + std::to_string(free) + " generals present, " +
                             std::to_string(serving) + " serving, " +
                             std::to_string(present.size()) + " records, " +
                             std::to_string(kings.size()) + " rulers");
    }
    return true;
}

}  // namespace velmora
