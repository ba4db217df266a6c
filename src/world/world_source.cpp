// The compiler of "gamedata.txt", the text source of the world data file.
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "data/tagged.h"
#include "world/world_file.h"

namespace velmora {

void WriteWorldFileBytes(const WorldState& statics, const std::vector<const WorldState*>& scenarios,
                         std::vector<uint8_t>* out);

namespace {

constexpr int kStartYearWithoutEvents = 189;

// Reads the sections of a source one line at a time and knows the line number for errors.
class SourceReader {
  public:
    explicit SourceReader(const std::vector<uint8_t>& bytes) : in_(bytes.data(), bytes.size()) {}

    // Reads a section header: the tagged integer under key, which must be 0..100000, then a line
    // break written as "\n" or "\r\n". The header counts as one source line, so the line number an
    // error names is the header's own. A count of 3 followed by "\r\n" passes; a count followed by
    // a space does not.
    bool Section(const char* key, int* count, std::string* error) {
        int32_t n = 0;
        ++line_;
        if (!ReadTaggedInt(in_, key, &n))
            return Err(error, std::string("section ") + key + " expected here");
        if (n < 0 || n > 100000)
            return Err(error, std::string("section ") + key + ": bad line count");
        // The rest of the header line (a line break).
        uint8_t c = 0;
        // With no byte left, c stays 0 and the check below fails. After a '\r' one more byte is
        // read, so only a single '\r' may come before the '\n'.
        if (in_.Remaining() >= 1 && in_.ReadU8(&c) && c == '\r') in_.ReadU8(&c);
        if (c != '\n')
            return Err(error, std::string("section ") + key + ": no line break after the count");
        *count = n;
        return true;
    }

    // The next line without its line break; false at the end of the bytes.
    bool Line(std::string* text, std::string* error) {
        ++line_;
        if (in_.Remaining() <= 0)
            return Err(error, "the section has fewer lines than its count says");
        text->clear();
        const uint8_t* p = in_.Current();
        int64_t left = in_.Remaining();
        int64_t n = 0;
        while (n < left && p[n] != '\n') ++n;
        text->assign(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
        // Steps over the '\n' when one was found. At the end of the bytes it skips only the text.
        in_.Skip(n < left ? n + 1 : n);
        if (!text->empty() && text->back() == '\r') text->pop_back();
        return true;
    }

    int LineNumber() const { return line_; }
    // Always returns false, so callers can write "return Err(...)". error may be null; the message
    // names the line read last.
    bool Err(std::string* error, const std::string& what) const {
        if (error) *error = "gamedata.txt line " + std::to_string(line_) + ": " + what;
        return false;
    }

  private:
    ByteReader in_;
    // Incremented before each header or line is read, so it always holds the number of the line
    // being handled.
    int line_ = 0;
};

// A line starting with '#' or with any byte of 0x80 or above, such as the first byte of a GBK
// character, is skipped. Data lines must therefore start with ASCII, which they do because their
// first column is an id.
bool IsComment(const std::string& line) {
    return !line.empty() && (line[0] == '#' || (static_cast<uint8_t>(line[0]) & 0x80));
}

// n commas give n+1 fields, and an empty line gives one empty field. There is no quoting, so a
// comma inside a text splits it; Text's rest flag joins such pieces back together.
std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t comma = line.find(',', start);
        fields.push_back(
            line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return fields;
}

// One data line split into its columns, with typed readers that report the column.
class Row {
  public:
    // Columns are consumed strictly left to right through next_. The reader is held by reference
    // only for its Err and line number, so it must outlive the Row.
    Row(const SourceReader& reader, std::vector<std::string> fields)
        : reader_(reader), fields_(std::move(fields)) {}

    // Accepts spaces around the number and an optional '-'. Digits stop being added once v reaches
    // 10^10, so v cannot overflow. Any digits left over then fail the "i != f.size()" test. For
    // example, " -42 " gives -42, while "-", "", "12a" and "3000000000" are refused. The accepted
    // range is -INT32_MAX..INT32_MAX.
    bool Int(int32_t* out, const char* what, std::string* error) {
        if (next_ >= fields_.size())
            return reader_.Err(error, std::string("missing column ") + what);
        const std::string& f = fields_[next_++];
        size_t i = 0;
        while (i < f.size() && f[i] == ' ') ++i;
        bool negative = i < f.size() && f[i] == '-';
        if (negative) ++i;
        size_t digits = i;
        int64_t v = 0;
        while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i])) && v < 10000000000LL)
            v = v * 10 + (f[i++] - '0');
        while (i < f.size() && f[i] == ' ') ++i;
        if (i == digits || i != f.size() || v > INT32_MAX)
            return reader_.Err(error,
                               std::string("column ") + what + " is not a number: \"" + f + "\"");
        *out = static_cast<int32_t>(negative ? -v : v);
        return true;
    }

    // Copies into a fixed array, zero-filled, at most N-1 bytes, so the text always ends in a
    // zero. With rest set, every remaining column is joined back with commas. The last text column
    // of a line may therefore hold commas: the columns "a" and "b" become "a,b".
    template <size_t N>
    bool Text(char (&field)[N], const char* what, std::string* error, bool rest = false) {
        if (next_ >= fields_.size())
            return reader_.Err(error, std::string("missing column ") + what);
        std::string f = fields_[next_++];
        if (rest) {
            while (next_ < fields_.size()) f += "," + fields_[next_++];
        }
        if (f.size() > N - 1)
            return reader_.Err(error, std::string("column ") + what + " is longer than " +
                                          std::to_string(N - 1) + " bytes");
        std::memset(field, 0, N);
        std::memcpy(field, f.data(), f.size());
        return true;
    }

    // Takes each run of digits as one id. Any character that is neither a digit nor a letter
    // separates them, so "3;7 9" gives 3, 7, 9. A letter anywhere is refused, and an empty column
    // gives an empty list. Digits stop being added at 10^6, and any value above 100000 is refused
    // anyway.
    bool List(int32_t* list, int capacity, int* count, const char* what, std::string* error) {
        if (next_ >= fields_.size())
            return reader_.Err(error, std::string("missing column ") + what);
        const std::string& f = fields_[next_++];
        std::vector<int64_t> values;
        size_t i = 0;
        while (i < f.size()) {
            unsigned char c = static_cast<unsigned char>(f[i]);
            if (std::isdigit(c)) {
                int64_t v = 0;
                while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i])) &&
                       v < 1000000)
                    v = v * 10 + (f[i++] - '0');
                values.push_back(v);
            } else if (std::isalpha(c)) {
                return reader_.Err(error, std::string("column ") + what + " holds a letter");
            } else {
                ++i;
            }
        }
        // A lone "0" is the way to write an empty list. A 0 among other ids is still refused by
        // the check below.
        if (values.size() == 1 && values[0] == 0) values.clear();
        if (static_cast<int>(values.size()) > capacity)
            return reader_.Err(error, std::string("column ") + what + " lists more than " +
                                          std::to_string(capacity) + " entries");
        for (int64_t v : values)
            if (v <= 0 || v > 100000)
                return reader_.Err(
                    error, std::string("column ") + what + " holds id " + std::to_string(v));
        // Every slot up to capacity is written, and the slots after the listed ids are set to 0.
        for (int k = 0; k < capacity; ++k)
            list[k] = k < static_cast<int>(values.size())
                          ? static_cast<int32_t>(values[static_cast<size_t>(k)])
                          : 0;
        if (count) *count = static_cast<int>(values.size());
        return true;
    }

    // Called after parse, so a line with leftover columns fails even if every field read well. The
    // count in the message includes all of the line's columns.
    bool End(std::string* error) const {
        if (next_ != fields_.size())
            return reader_.Err(error, "more columns than the section has (" +
                                          std::to_string(fields_.size()) + " found)");
        return true;
    }

  private:
    const SourceReader& reader_;
    std::vector<std::string> fields_;
    size_t next_ = 0;
};

// Both bounds are inclusive. The message gives the value and the allowed range, for example "month
// 13 is outside 1..12".
bool Range(const SourceReader& r, int v, int lo, int hi, const char* what, std::string* error) {
    if (v >= lo && v <= hi) return true;
    return r.Err(error, std::string(what) + " " + std::to_string(v) + " is outside " +
                            std::to_string(lo) + ".." + std::to_string(hi));
}

// Reads one section: each data line goes through parse into the next slot.
template <typename T, int N, typename Parse>
bool ReadSection(SourceReader& reader, const char* key, RecordTable<T, N>* table, Parse parse,
                 std::string* error) {
    // The header's count includes blank and comment lines; they use up lines but no slot. A record
    // is allocated at slot count and parsed into place. It counts only after parse, End,
    // CheckRecord and the duplicate-id test all pass.
    int lines = 0;
    if (!reader.Section(key, &lines, error)) return false;
    table->Free();
    for (int i = 0; i < lines; ++i) {
        std::string line;
        if (!reader.Line(&line, error)) return false;
        if (line.empty() || IsComment(line)) continue;
        if (table->count >= N)
            return reader.Err(error,
                              std::string(key) + ": more than " + std::to_string(N) + " records");
        T* r = table->Allocate(table->count);
        Row row(reader, SplitFields(line));
        if (!parse(row, r) || !row.End(error)) return false;
        // The ranges of the readers of the compiled file: what compiles always reads back.
        std::string why;
        if (!CheckRecord(r, table->count, &why))
            return reader.Err(error, std::string(key) + ": " + why);
        // Compares only against the records already counted (0..count-1), so the new record is
        // never matched against itself.
        for (int j = 0; j < table->count; ++j)
            if (table->slots[static_cast<size_t>(j)]->id == r->id)
                return reader.Err(error, "id " + std::to_string(r->id) + " is used twice");
        ++table->count;
    }
    return true;
}

}  // namespace

// Writes the layout that SourceReader::Section and Line read back. The count is lines.size(), so
// comment or blank lines passed in are counted too, just as ReadSection expects.
void AppendSourceSection(std::vector<uint8_t>* out, const std::string& key,
                         const std::vector<std::string>& lines) {
    ByteWriter w;
    WriteTaggedInt(&w, key, static_cast<int32_t>(lines.size()));
    w.WriteText("\r\n");
    for (const std::string& l : lines) w.WriteText(l + "\r\n");
    out->insert(out->end(), w.Bytes().begin(), w.Bytes().end());
}

// Sections must appear in a fixed order: the four static ones, then kScenarioCount groups of dated
// events, generals, towns and Kings. The first failure stops everything and reports through e. out
// is filled in place, so on failure it holds whatever was read before that point.
bool ParseWorldSource(const std::vector<uint8_t>& source, WorldSource* out, std::string* error) {
    SourceReader reader(source);
    std::string* e = error;
    WorldState& st = out->statics;
    bool ok =
        ReadSection(
            reader, "m_ObjectNum", &st.treasures,
            [&](Row& r, Treasure* t) {
                return r.Int(&t->id, "id", e) &&
                       Range(reader, t->id, 1, kMaxTreasures, "treasure id", e) &&
                       r.Text(t->name, "name", e) && r.Text(t->imageKey, "imageKey", e) &&
                       r.Int(&t->type, "type", e) && r.Int(&t->value, "value", e);
            },
            e) &&
        ReadSection(
            reader, "m_SoldierNum", &st.soldierKinds,
            [&](Row& r, SoldierKind* k) {
                // values is filled one column per element, so a row must carry exactly as many
                // value columns as the array has.
                if (!r.Int(&k->id, "id", e) || !Range(reader, k->id, 1, 8, "soldier kind id", e) ||
                    !r.Text(k->name, "name", e) || !r.Text(k->imageKey, "imageKey", e))
                    return false;
                for (int32_t& v : k->values)
                    if (!r.Int(&v, "value", e)) return false;
                return true;
            },
            e) &&
        ReadSection(
            reader, "m_TopskillNum", &st.topSkills,
            [&](Row& r, TopSkillInfo* t) {
                if (!r.Int(&t->id, "id", e) || !Range(reader, t->id, 1, 1000, "top skill id", e) ||
                    !r.Text(t->name, "name", e) || !r.Text(t->imageKey, "imageKey", e))
                    return false;
                for (int32_t& v : t->values)
                    if (!r.Int(&v, "value", e)) return false;
                return r.Text(t->text, "text", e, true);
            },
            e) &&
        ReadSection(
            reader, "m_LineupNum", &st.lineups,
            [&](Row& r, LineupInfo* l) {
                // Only text2 takes the rest of the line; a comma inside text would shift every
                // column after it.
                return r.Int(&l->id, "id", e) && Range(reader, l->id, 1, 1000, "lineup id", e) &&
                       r.Text(l->name, "name", e) && r.Text(l->text, "text", e) &&
                       r.Int(&l->value, "value", e) && r.Text(l->text2, "text2", e, true);
            },
            e);
    if (!ok) return false;

    // Cleared so that parsing into a WorldSource used before starts with no scenarios.
    out->scenarios.clear();
    out->birthYears.clear();
    for (int s = 0; s < kScenarioCount; ++s) {
        WorldState sc;
        std::vector<int> births;
        ok = ReadSection(
            reader, "m_DateNum", &sc.datedEvents,
            [&](Row& r, DatedEvent* d) {
                // Here only month 1..12 and day 1..31 are checked, not days per month. year and
                // the other fields are left to CheckRecord.
                return r.Int(&d->id, "id", e) && r.Text(d->name, "name", e) &&
                       r.Int(&d->year, "year", e) && r.Int(&d->month, "month", e) &&
                       Range(reader, d->month, 1, 12, "month", e) && r.Int(&d->day, "day", e) &&
                       Range(reader, d->day, 1, 31, "day", e) && r.Int(&d->type, "type", e) &&
                       r.Int(&d->subject, "subject", e) && r.Int(&d->target, "target", e) &&
                       r.Int(&d->extra1, "extra1", e) && r.Int(&d->extra2, "extra2", e) &&
                       r.Text(d->text, "text", e, true);
            },
            e);
        if (!ok) return false;
        // Ages count from the year of the first event in file order, not the earliest year. For
        // example, if the first event is in 194 and a general was born in 170, the general's age
        // is 24.
        int startYear =
            sc.datedEvents.count > 0 ? sc.datedEvents.slots[0]->year : kStartYearWithoutEvents;
        ok = ReadSection(
            reader, "m_GeneralsNum", &sc.generals,
            [&](Row& r, General* g) {
                // The birth year is not stored in the General. It is collected into births, one
                // entry per general slot, in file order.
                int32_t birth = 0;
                if (!r.Int(&g->id, "id", e) ||
                    !Range(reader, g->id, 1, kGeneralIdLimit - 1, "general id", e) ||
                    !r.Text(g->name, "name", e) || !r.Text(g->portraitKey, "portraitKey", e) ||
                    !r.Int(&birth, "birth year", e) || !r.Int(&g->lifespan, "lifespan", e) ||
                    !r.Int(&g->status, "status", e) ||
                    !Range(reader, g->status, 0, 3, "status", e) ||
                    !r.Int(&g->kingId, "kingId", e) ||
                    !Range(reader, g->kingId, 0, kGeneralIdLimit - 1, "kingId", e) ||
                    !r.Int(&g->townId, "townId", e) ||
                    !Range(reader, g->townId, 0, kMaxTowns, "townId", e))
                    return false;
                // Five soldier entries, each a count column followed by a limit column, both
                // 0..1000000.
                for (int k = 0; k < 5; ++k) {
                    if (!r.Int(&g->soldiers[k].count, "soldier count", e) ||
                        !Range(reader, g->soldiers[k].count, 0, 1000000, "soldier count", e) ||
                        !r.Int(&g->soldiers[k].limit, "soldier limit", e) ||
                        !Range(reader, g->soldiers[k].limit, 0, 1000000, "soldier limit", e))
                        return false;
                }
                // This array fixes the order of the twelve value columns in the source; reordering
                // it changes how every existing line is read.
                int32_t* ints[] = {&g->experience, &g->training, &g->loyalty, &g->stamina,
                                   &g->staminaMax, &g->mp,       &g->mpMax,   &g->attack,
                                   &g->defence,    &g->speed,    &g->brains,  &g->morale};
                for (int32_t* p : ints)
                    if (!r.Int(p, "value", e)) return false;
                if (!r.List(g->lineups, 8, &g->lineupCount, "lineups", e) ||
                    !r.List(g->topSkills, 8, &g->topSkillCount, "top skills", e) ||
                    !r.List(g->treasures, 8, &g->treasureCount, "treasures", e))
                    return false;
                // Only a birth year above 100 sets age. Otherwise age keeps the value the record
                // already had.
                if (birth > 100) g->age = startYear - birth;
                births.push_back(birth);
                return true;
            },
            e);
        if (!ok) return false;
        ok = ReadSection(
            reader, "m_TownNum", &sc.towns,
            [&](Row& r, Town* t) {
                if (!r.Int(&t->id, "id", e)) return false;
                // Comment lines do not count, so the third data line of the section must carry id
                // 3. As a result, slot i always holds town i+1, which the neighbour check below
                // relies on.
                if (t->id != sc.towns.count + 1)
                    return reader.Err(
                        e, "town ids must run 1, 2, 3, ... (found " + std::to_string(t->id) + ")");
                // The columns are id, name, then these eight values in this order. name is read
                // before them even though the array is built first.
                int32_t* ints[] = {&t->population, &t->money,       &t->food,   &t->defence,
                                   &t->water,      &t->development, &t->kingId, &t->governorId};
                if (!r.Text(t->name, "name", e)) return false;
                for (int32_t* p : ints)
                    if (!r.Int(p, "value", e)) return false;
                if (!Range(reader, t->kingId, 0, kGeneralIdLimit - 1, "kingId", e) ||
                    !Range(reader, t->governorId, 0, kGeneralIdLimit - 1, "governorId", e))
                    return false;
                // scale must be 1..5, and at most kMaxNeighbours neighbours may be listed.
                return r.Text(t->text1, "text1", e) && r.Int(&t->scale, "scale", e) &&
                       Range(reader, t->scale, 1, 5, "scale", e) &&
                       r.List(t->neighbours, kMaxNeighbours, &t->neighbourCount, "neighbours", e) &&
                       r.Text(t->townMapName, "townMapName", e) &&
                       r.Text(t->warMapName, "warMapName", e);
            },
            e);
        if (!ok) return false;
        ok = ReadSection(
            reader, "m_KingNum", &sc.kings,
            [&](Row& r, King* k) {
                return r.Int(&k->id, "id", e) &&
                       Range(reader, k->id, 1, kGeneralIdLimit - 1, "king id", e) &&
                       r.Text(k->name, "name", e) && r.Int(&k->flagColour, "flagColour", e) &&
                       Range(reader, k->flagColour, 0, kFlagColours - 1, "flagColour", e) &&
                       r.Int(&k->repute, "repute", e);
            },
            e);
        if (!ok) return false;
        // Runs only after the whole section is read, because a town may name towns listed after
        // it. List already keeps ids above 0, and towns run 1..count, so any id no greater than
        // count is an existing town. With 5 towns, a neighbour 6 is refused. The error names the
        // last line read, not the town's line.
        for (int i = 0; i < sc.towns.count; ++i) {
            const Town* t = sc.towns.slots[static_cast<size_t>(i)].get();
            for (int n = 0; n < t->neighbourCount; ++n)
                if (t->neighbours[n] > sc.towns.count)
                    return reader.Err(e, "town " + std::to_string(t->id) +
                                             " names a neighbour that does not exist");
        }
        out->scenarios.push_back(std::move(sc));
        out->birthYears.push_back(std::move(births));
    }
    return true;
}

// Always true once parsing succeeds. Positions are matched by town name; towns whose name is not
// in the map keep their parsed x and y.
bool CompileWorldSourceBytes(const std::vector<uint8_t>& source, const TownPositions* positions,
                             std::vector<uint8_t>* out, std::string* error) {
    WorldSource parsed;
    if (!ParseWorldSource(source, &parsed, error)) return false;
    std::vector<const WorldState*> scenarios;
    for (WorldState& s : parsed.scenarios) {
        if (positions) {
            for (int i = 0; i < s.towns.count; ++i) {
                Town* t = s.towns.slots[static_cast<size_t>(i)].get();
                // The key is the name's bytes up to the first zero, so the map's keys must hold
                // the same GBK bytes exactly.
                auto it = positions->find(std::string(t->name, strnlen(t->name, sizeof(t->name))));
                if (it == positions->end()) continue;
                t->x = it->second.first;
                t->y = it->second.second;
            }
        }
        scenarios.push_back(&s);
    }
    // The pointers stay valid because parsed.scenarios is not resized after they are taken, and
    // parsed lives until the function returns.
    WriteWorldFileBytes(parsed.statics, scenarios, out);
    return true;
}

}  // namespace velmora
