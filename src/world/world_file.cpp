/*
 * Reads, checks and writes the game's tagged binary files: the world data file, which holds static
 * tables followed by one block per scenario, and numbered save games that end in a trailing
 * checksum block. Every record read goes through a CheckRecord overload, which terminates its text
 * fields, sets its size and refuses values outside the ranges the rules use. ReadTable applies
 * that to each record of a table and then refuses duplicate ids. A save is loaded in this order:
 * its trailer, its head, the world file up to the save's scenario, the save's own tables, and last
 * a check that the fields end where the trailer begins. The World methods wrap these byte-level
 * readers and writers with file access, fill lastError_ and failureText_, and on success replace
 * the whole state and rebuild derived values through CommonFinish.
 */
#include "world/world_file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>

#include "data/crc32.h"
#include "data/paths.h"
#include "data/tagged.h"
#include "data/text.h"
#include "platform/gbk.h"
#include "platform/platform.h"
#include "platform/settings_store.h"
#include "world/tuning.h"

namespace velmora {
namespace {

// Forces a NUL into the last byte of a fixed char array copied raw from a file, so C-string use
// stops inside the field even when every byte was filled; for a char[16], byte 15 becomes 0 and at
// most 15 characters remain.
template <size_t N>
void Terminate(char (&field)[N]) {
    field[N - 1] = '\0';
}

// Stores the message only when the caller passed somewhere to put it, and always returns false, so
// a check can end with "return Fail(...)".
bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// Inclusive at both ends: InRange(100, 0, 100) and InRange(0, 0, 100) are both true.
bool InRange(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

// Zero marks an empty entry and passes whatever lo is; every other entry must lie in lo..hi. For
// example {3, 0, 1001} with 1..1000 fails on the third entry.
bool ListOk(const int32_t* list, int n, int lo, int hi) {
    for (int i = 0; i < n; ++i)
        if (list[i] != 0 && !InRange(list[i], lo, hi)) return false;
    return true;
}

// --- checks of records read from files: every id, count and index the rules use, and every
// value against the range the rules can work with. A value outside it cannot come from the game
// itself, and the sums and products of the rules (strengths, totals, prices) stay within 32 bits
// only for values inside it, so such a file is refused as damaged, naming the field.

// Map positions, in pixels of the strategic map (squared distances must fit in 32 bits).
constexpr int kMaxCoordinate = 16000;
// Soldiers of one kind with one general, a town's reserve of one kind, soldiers to conscript.
constexpr int kMaxSoldiers = 100000;
// Attack, defence, speed and brains of a general; a treasure's value.
constexpr int kMaxAttribute = 10000;
// Stamina and MP and their maxima.
constexpr int kMaxPool = 1000000;
// Bounds for a general's experience, a general's age and lifespan, a town's population, and a
// general's daysLeft, as CheckRecord applies them below.
constexpr int kMaxExperience = 100000000;
constexpr int kMaxAge = 1000;
constexpr int kMaxPopulation = 10000000;
constexpr int kMaxWorkDays = 100000;
// The values of soldier kinds, top skills and lineups: hit points, prices, speeds, ranges.
constexpr int kMaxKindValue = 10000;

// Fails with "field = value is outside lo..hi" when v is out of range.
bool Bound(int v, int lo, int hi, const char* field, std::string* why) {
    // Worked message: v = 120 with 0..100 for "loyalty" gives "loyalty = 120 is outside 0..100".
    if (InRange(v, lo, hi)) return true;
    return Fail(why, std::string(field) + " = " + std::to_string(v) + " is outside " +
                         std::to_string(lo) + ".." + std::to_string(hi));
}

// Both coordinates share one box of plus or minus kMaxCoordinate; the message gives both values
// and does not say which one is off.
bool BoundPosition(int x, int y, const char* field, std::string* why) {
    if (InRange(x, -kMaxCoordinate, kMaxCoordinate) && InRange(y, -kMaxCoordinate, kMaxCoordinate))
        return true;
    return Fail(why, std::string(field) + " = " + std::to_string(x) + ", " + std::to_string(y) +
                         " is off the map");
}

// Stops at the first value outside plus or minus kMaxKindValue and names the same field for every
// index, so the message does not say which index failed.
bool BoundValues(const int32_t* values, int n, const char* field, std::string* why) {
    for (int i = 0; i < n; ++i)
        if (!Bound(values[i], -kMaxKindValue, kMaxKindValue, field, why)) return false;
    return true;
}
}  // namespace

// The slot index is ignored for generals: their ids need not match slots and only have to be
// unique, which ReadTable checks afterwards. The stored size is overwritten with this build's
// sizeof, so a size read from the file is never used. An id of 0 is refused here, while kingId and
// workParam accept 0.
bool CheckRecord(General* g, int, std::string* why) {
    g->size = sizeof(General);
    Terminate(g->name);
    Terminate(g->portraitKey);
    if (!Bound(g->id, 1, kGeneralIdLimit - 1, "id", why) ||
        !Bound(g->status, 0, 3, "status", why) ||
        !Bound(g->kingId, 0, kGeneralIdLimit - 1, "kingId", why) ||
        !Bound(g->townId, 0, kMaxTowns, "townId", why) || !Bound(g->age, 0, kMaxAge, "age", why) ||
        !Bound(g->lifespan, 0, kMaxAge, "lifespan", why) ||
        !Bound(g->work, 0, kWorkCodeCount - 1, "work", why) ||
        !Bound(g->workParam, 0, kGeneralIdLimit - 1, "workParam", why) ||
        !Bound(g->workParam2, 0, kMaxSoldiers, "workParam2", why) ||
        !Bound(g->daysLeft, -1, kMaxWorkDays, "daysLeft", why) ||
        !BoundPosition(g->x, g->y, "position", why) || !Bound(g->level, 0, 100, "level", why) ||
        !Bound(g->experience, 0, kMaxExperience, "experience", why) ||
        !Bound(g->training, 0, 100, "training", why) ||
        !Bound(g->loyalty, 0, 100, "loyalty", why) || !Bound(g->morale, 0, 100, "morale", why) ||
        !Bound(g->stamina, 0, kMaxPool, "stamina", why) ||
        !Bound(g->staminaMax, 0, kMaxPool, "staminaMax", why) ||
        !Bound(g->mp, 0, kMaxPool, "mp", why) || !Bound(g->mpMax, 0, kMaxPool, "mpMax", why) ||
        !Bound(g->attack, 0, kMaxAttribute, "attack", why) ||
        !Bound(g->defence, 0, kMaxAttribute, "defence", why) ||
        !Bound(g->speed, 0, kMaxAttribute, "speed", why) ||
        !Bound(g->brains, 0, kMaxAttribute, "brains", why))
        return false;
    // Each soldier slot's count and limit are bounded separately; a count larger than its limit is
    // not refused here.
    for (const SoldierSlot& s : g->soldiers)
        if (!Bound(s.count, 0, kMaxSoldiers, "soldier count", why) ||
            !Bound(s.limit, 0, kMaxSoldiers, "soldier limit", why))
            return false;
    // Lineup, top skill and treasure entries are ids of other tables, but only the 1..1000 range
    // is checked, not that such a record exists.
    if (!ListOk(g->lineups, 8, 1, 1000) || !ListOk(g->topSkills, 8, 1, 1000) ||
        !ListOk(g->treasures, 8, 1, 1000))
        return Fail(why, "general list entry out of range");
    return true;
}

// Unlike generals, a town's id must equal its slot plus one, so a town id minus one is its slot in
// the table.
bool CheckRecord(Town* t, int slot, std::string* why) {
    t->size = sizeof(Town);
    Terminate(t->name);
    Terminate(t->text1);
    Terminate(t->townMapName);
    Terminate(t->warMapName);
    // For example, the record read into slot 4 must carry id 5.
    if (t->id != slot + 1) return Fail(why, "town ids must run 1, 2, 3, ...");
    // neighbourCount is bounded on its own; the neighbours array is then scanned over all
    // kMaxNeighbours entries, including the ones past the count, which must be 0 or a town id.
    if (!InRange(t->neighbourCount, 0, kMaxNeighbours)) return Fail(why, "too many neighbours");
    if (!ListOk(t->neighbours, kMaxNeighbours, 1, kMaxTowns)) return Fail(why, "bad neighbour id");
    if (!InRange(t->kingId, 0, kGeneralIdLimit - 1) ||
        !InRange(t->governorId, 0, kGeneralIdLimit - 1))
        return Fail(why, "town owner or governor out of range");
    // Each count is checked against its own slot limit; hiddenCount shares the treasure slot limit
    // with treasureCount.
    if (!InRange(t->generalCount, 0, kTownGeneralSlots) ||
        !InRange(t->prisonerCount, 0, kTownPrisonerSlots) ||
        !InRange(t->freeCount, 0, kTownFreeSlots) ||
        !InRange(t->treasureCount, 0, kTownTreasureSlots) ||
        !InRange(t->hiddenCount, 0, kTownTreasureSlots))
        return Fail(why, "town list count out of range");
    if (!ListOk(t->treasures, 40, 1, 1000) || !ListOk(t->hiddenTreasures, 40, 1, 1000))
        return Fail(why, "town treasure id out of range");
    if (!Bound(t->population, 0, kMaxPopulation, "population", why) ||
        !Bound(t->money, 0, kMoneyCap, "money", why) ||
        !Bound(t->food, 0, kMoneyCap, "food", why) || !Bound(t->defence, 0, 100, "defence", why) ||
        !Bound(t->water, 0, 100, "water", why) || !Bound(t->training, 0, 100, "training", why) ||
        !Bound(t->development, 0, 100, "development", why) ||
        !BoundPosition(t->x, t->y, "position", why))
        return false;
    // Every reserve entry is bounded, with no count limiting the scan.
    for (int r : t->reserve)
        if (!Bound(r, 0, kMaxSoldiers, "reserve", why)) return false;
    return true;
}

// King ids use the same range as general ids, 1..kGeneralIdLimit-1; repute is the only value
// checked against a game rule.
bool CheckRecord(King* k, int, std::string* why) {
    k->size = sizeof(King);
    Terminate(k->name);
    if (!InRange(k->id, 1, kGeneralIdLimit - 1)) return Fail(why, "king id out of range");
    if (!InRange(k->flagColour, 0, kFlagColours - 1)) return Fail(why, "flag colour out of range");
    if (!InRange(k->generalCount, 0, kKingGeneralSlots) ||
        !InRange(k->townCount, 0, kKingTownSlots) || !InRange(k->corpsCount, 0, kKingCorpsSlots))
        return Fail(why, "king list count out of range");
    return Bound(k->repute, 0, 100, "repute", why);
}

// A corps must have at least one general (generalCount 1 or more), while it may hold no prisoners.
bool CheckRecord(Corps* c, int, std::string* why) {
    c->size = sizeof(Corps);
    if (!InRange(c->id, 1, kGeneralIdLimit - 1)) return Fail(why, "corps id out of range");
    if (!InRange(c->generalCount, 1, kCorpsGeneralSlots) ||
        !InRange(c->prisonerCount, 0, kCorpsPrisonerSlots))
        return Fail(why, "corps list count out of range");
    if (!InRange(c->kingId, 0, kGeneralIdLimit - 1) || !InRange(c->homeTownId, 0, kMaxTowns))
        return Fail(why, "corps king or home out of range");
    if (!ListOk(c->generals, kCorpsGeneralSlots, 1, kGeneralIdLimit - 1) ||
        !ListOk(c->prisoners, kCorpsPrisonerSlots, 1, kGeneralIdLimit - 1))
        return Fail(why, "corps member id out of range");
    // travelled may reach 100 times the coordinate bound, so it is not limited to one map
    // crossing.
    if (!BoundPosition(c->x, c->y, "position", why) ||
        !BoundPosition(c->startX, c->startY, "start", why) ||
        !BoundPosition(c->goalX, c->goalY, "goal", why) || !Bound(c->speed, 0, 100, "speed", why) ||
        !Bound(c->travelled, 0, 100 * kMaxCoordinate, "travelled", why) ||
        !Bound(c->habitus, 0, 2, "habitus", why) || !Bound(c->command, 0, 4, "command", why) ||
        !Bound(c->money, 0, kMoneyCap, "money", why) ||
        // A computer corps eats into debt for a day before its food is set back to 0.
        !Bound(c->food, -kMoneyCap, kMoneyCap, "food", why) ||
        !Bound(c->flagColour, 0, kFlagColours - 1, "flagColour", why))
        return false;
    // An out-of-range direction is set to 0 rather than refusing the file; 0..11 are kept as read.
    if (!InRange(c->direction, 0, 11)) c->direction = 0;
    return true;
}

// A treasure's value may be negative, down to minus kMaxAttribute; its id has only a lower bound.
bool CheckRecord(Treasure* t, int, std::string* why) {
    t->size = sizeof(Treasure);
    Terminate(t->name);
    Terminate(t->imageKey);
    if (t->id < 1) return Fail(why, "treasure id out of range");
    return Bound(t->value, -kMaxAttribute, kMaxAttribute, "value", why);
}
// Soldier kind ids run 1..8. All eight values are first checked against plus or minus
// kMaxKindValue, and then hit points and price again with 0 as their lower bound.
bool CheckRecord(SoldierKind* k, int, std::string* why) {
    k->size = sizeof(SoldierKind);
    Terminate(k->name);
    Terminate(k->imageKey);
    if (!InRange(k->id, 1, 8)) return Fail(why, "soldier kind id out of range");
    // Hit points and price are multiplied by soldier counts: never negative.
    return BoundValues(k->values, 8, "value", why) &&
           Bound(k->values[kSoldierHitPoints], 0, kMaxKindValue, "hit points", why) &&
           Bound(k->values[kSoldierPrice], 0, kMaxKindValue, "price", why);
}
// Top skills carry six values, each checked against plus or minus kMaxKindValue; the id needs only
// to be at least 1.
bool CheckRecord(TopSkillInfo* t, int, std::string* why) {
    t->size = sizeof(TopSkillInfo);
    Terminate(t->name);
    Terminate(t->imageKey);
    Terminate(t->text);
    if (t->id < 1) return Fail(why, "top skill id out of range");
    return BoundValues(t->values, 6, "value", why);
}
bool CheckRecord(LineupInfo* l, int, std::string* why) {
    l->size = sizeof(LineupInfo);
    Terminate(l->name);
    Terminate(l->text);
    Terminate(l->text2);
    if (l->id < 1) return Fail(why, "lineup id out of range");
    return Bound(l->value, -kMaxKindValue, kMaxKindValue, "value", why);
}
// Dated events accept 0 for year, month and day, whereas a save's head needs month 1..12 and day
// 1..31.
bool CheckRecord(DatedEvent* e, int, std::string* why) {
    e->size = sizeof(DatedEvent);
    Terminate(e->name);
    Terminate(e->text);
    return Bound(e->year, 0, 9999, "year", why) && Bound(e->month, 0, 12, "month", why) &&
           Bound(e->day, 0, 31, "day", why);
}

namespace {

// Empty slots are skipped, and the first id seen a second time makes the result false.
template <typename T, int N>
bool UniqueIds(const RecordTable<T, N>& table) {
    std::set<int> seen;
    for (const auto& s : table.slots)
        if (s && !seen.insert(s->id).second) return false;
    return true;
}

// Reads "countKey" and that many "recordKey" fields into slots 0.. of the table.
template <typename T, int N>
bool ReadTable(ByteSource& in, const char* countKey, const char* recordKey,
               RecordTable<T, N>* table, std::string* error) {
    int32_t n = 0;
    // The count comes first in the stream and is refused before anything is allocated if it is
    // negative or above the table's capacity N.
    if (!ReadTaggedInt(in, countKey, &n)) return Fail(error, std::string("missing ") + countKey);
    if (n < 0 || n > N)
        return Fail(error, std::string(countKey) + " = " + std::to_string(n) + " is out of range");
    // The old records are dropped first, and the records fill slots 0..n-1 in the order they
    // appear in the stream.
    table->Free();
    for (int i = 0; i < n; ++i) {
        T* r = table->Allocate(i);
        // The raw bytes are copied straight into the record, so the stored field must have this
        // build's sizeof(T) layout.
        if (!ReadTaggedData(in, recordKey, r, sizeof(T)))
            return Fail(error, std::string(recordKey) + " " + std::to_string(i) + " is damaged");
        std::string why;
        // The error names the key and the index, for example "m_Town 4: town ids must run 1, 2, 3,
        // ...".
        if (!CheckRecord(r, i, &why))
            return Fail(error, std::string(recordKey) + " " + std::to_string(i) + ": " + why);
    }
    // count is set only after all n records have passed their checks.
    table->count = n;
    // Uniqueness is checked after all records are in, because a repeat can only be seen against
    // the whole table.
    if (!UniqueIds(*table)) return Fail(error, std::string(recordKey) + ": an id is used twice");
    return true;
}

// The count written always equals the number of records that follow. For example, with slots 0, 1
// and 3 occupied and count 2, allSlots false writes 2 followed by records 0 and 1. allSlots true
// writes 3 followed by records 0, 1 and 3, which ReadTable then puts into slots 0, 1 and 2.
template <typename T, int N>
void WriteTable(ByteSink* out, const char* countKey, const char* recordKey,
                const RecordTable<T, N>& table, bool allSlots) {
    int n = 0;
    for (int i = 0; i < N; ++i)
        if (table.slots[static_cast<size_t>(i)] && (allSlots || i < table.count)) ++n;
    WriteTaggedInt(out, countKey, n);
    for (int i = 0; i < N; ++i) {
        const T* r = table.slots[static_cast<size_t>(i)].get();
        if (r && (allSlots || i < table.count)) WriteTaggedData(out, recordKey, r, sizeof(T));
    }
}

// The table order must match WriteScenarioBlock; the && chain stops at the first table that fails,
// leaving its error.
bool ReadScenarioBlock(ByteSource& in, WorldState* s, std::string* error) {
    return ReadTable(in, "m_GeneralsNum", "m_Generals", &s->generals, error) &&
           ReadTable(in, "m_TownNum", "m_Town", &s->towns, error) &&
           ReadTable(in, "m_KingNum", "m_King", &s->kings, error) &&
           ReadTable(in, "m_DateNum", "m_Date", &s->datedEvents, error);
}

// Kings are written from every occupied slot, the other three tables only from the slots below
// their count.
void WriteScenarioBlock(ByteSink* out, const WorldState& s) {
    WriteTable(out, "m_GeneralsNum", "m_Generals", s.generals, false);
    WriteTable(out, "m_TownNum", "m_Town", s.towns, false);
    WriteTable(out, "m_KingNum", "m_King", s.kings, true);
    WriteTable(out, "m_DateNum", "m_Date", s.datedEvents, false);
}

// Same keys and order as the static part that ReadWorldFile reads.
void WriteStatics(ByteSink* out, const WorldState& s) {
    WriteTable(out, "m_ObjectNum", "m_Object", s.treasures, false);
    WriteTable(out, "m_SoldierNum", "m_Soldier", s.soldierKinds, false);
    WriteTable(out, "m_TopSkillNum", "m_TopSkill", s.topSkills, false);
    WriteTable(out, "m_LineupNum", "m_Lineup", s.lineups, false);
}

// Prefers a copy in the user directory. Otherwise it searches the data tree's user folder, and if
// that finds nothing it returns the user-directory path, so the caller's read fails naming that
// path.
std::string UserFile(const std::string& name) {
    std::string direct = UserDirectory() + name;
    std::error_code ec;
    if (std::filesystem::exists(direct, ec)) return direct;
    std::string found = FindDataFile(kDataUser, name);
    return found.empty() ? direct : found;
}

}  // namespace

// --- the world data file

bool ReadWorldFile(ByteSource& in, int scenario, WorldState* out, std::string* error) {
    int32_t version = 0;
    // The version tag must come first and must equal kWorldFileVersion exactly; an older or a
    // newer file is refused in the same way.
    if (!ReadTaggedInt(in, "GAMEDATAVER", &version) || version != kWorldFileVersion)
        return Fail(error, "not a world data file of version 1");
    // All tables are freed before the statics are read, so tables from an earlier load never
    // survive into this one.
    out->FreeTables(kSectionAll);
    if (!ReadTable(in, "m_ObjectNum", "m_Object", &out->treasures, error) ||
        !ReadTable(in, "m_SoldierNum", "m_Soldier", &out->soldierKinds, error) ||
        !ReadTable(in, "m_TopSkillNum", "m_TopSkill", &out->topSkills, error) ||
        !ReadTable(in, "m_LineupNum", "m_Lineup", &out->lineups, error))
        return false;
    // A scenario outside 0..kScenarioCount-1 leaves only the statics loaded and still reports
    // success.
    if (scenario < 0 || scenario >= kScenarioCount) return true;
    // Scenario blocks follow each other without an index, so reaching scenario 2 means fully
    // reading and checking blocks 0 and 1 into a throwaway state; a damaged earlier block fails
    // the whole read.
    for (int s = 0; s <= scenario; ++s) {
        if (s < scenario) {
            WorldState skipped;
            if (!ReadScenarioBlock(in, &skipped, error)) return false;
        } else if (!ReadScenarioBlock(in, out, error)) {
            return false;
        }
    }
    return true;
}

// --- save games

std::string SaveFileName(int slot) {
    // The slot is clamped first, so slot -3 gives "gamedate.0" and any slot above kMaxSaveSlot
    // gives the name of the last slot.
    return "gamedate." + std::to_string(ClampSaveSlot(slot));
}

int ClampSaveSlot(int slot) {
    return std::clamp(slot, 0, kMaxSaveSlot);
}

std::string SavePath(int slot) {
    return UserDirectory() + SaveFileName(slot);
}

// The save's layout is: version, fixed-size title field, scenario, player King, date, clock, four
// tables, event log, and then the trailer. The trailer holds the magic, the format, and a CRC32 of
// every byte before the CRC.
std::vector<uint8_t> WriteSaveBytes(const WorldState& s, const std::string& title) {
    ByteWriter out;
    WriteTaggedInt(&out, "GAMEDATAVER", kSaveVersion);
    // The field is zero-filled, so the bytes after the converted title are always zeros.
    char titleField[kSaveTitleSize] = {};
    CopyGbkField(titleField, sizeof(titleField), title.c_str());
    WriteTaggedData(&out, "m_Date", titleField, sizeof(titleField));
    WriteTaggedInt(&out, "m_CurrentDate", s.scenario);
    WriteTaggedInt(&out, "m_CurrentKing", s.playerKingId);
    WriteTaggedInt(&out, "m_Year", s.year);
    WriteTaggedInt(&out, "m_Month", s.month);
    WriteTaggedInt(&out, "m_Day", s.day);
    // A copy of the clock is made so its reserved words can be zeroed for writing without changing
    // the world's state.
    GameClock clock = s.clock;
    std::fill(std::begin(clock.reserved), std::end(clock.reserved), 0);
    WriteTaggedData(&out, "m_GameData", &clock, sizeof(clock));
    WriteTable(&out, "m_GeneralsNum", "m_Generals", s.generals, false);
    WriteTable(&out, "m_TownNum", "m_Town", s.towns, false);
    // Kings and corps are written from every occupied slot; generals and towns only from the slots
    // below their count.
    WriteTable(&out, "m_KingNum", "m_King", s.kings, true);
    WriteTable(&out, "m_CropsNum", "m_Crops", s.corps, true);
    WriteTaggedInt(&out, "m_EventNum", static_cast<int32_t>(s.eventLog.size()));
    for (const std::string& line : s.eventLog) {
        std::string text(line.c_str());  // up to a NUL inside, as the file can only carry that
        // The size includes the terminating NUL, so "abc" is written as a field of 4 bytes.
        WriteTaggedInt(&out, "m_EventSize", static_cast<int32_t>(text.size() + 1));
        WriteTaggedData(&out, "m_Event", text.c_str(), text.size() + 1);
    }
    // The CRC is computed over everything already written, magic and format included, and is
    // appended as the last four bytes.
    out.Write(kSaveTrailerMagic, sizeof(kSaveTrailerMagic));
    out.WriteI32(kSaveFormat);
    out.WriteU32(Crc32(0, out.Bytes().data(), out.Bytes().size()));
    return std::move(out.Bytes());
}

namespace {

// Limits on how many log lines a save may hold and how many bytes one line may have; ReadLog
// checks them before it allocates.
constexpr int32_t kMaxLogLines = 100000;
constexpr int32_t kMaxLogLine = 1 << 16;

// Looks for the trailing block: *end is where the fields end (the file's end without the
// block). A newer format is refused naming it, a checksum that does not match as damage. The
// position is at the start afterwards.
bool ReadSaveTrailer(ByteSource& in, SaveSummary* h, int64_t* end, std::string* error) {
    *end = in.Size();
    // Cleared first, so a save without a trailer reports format 0 and SaveIsNewer then depends
    // only on its version.
    h->format = 0;
    uint8_t trailer[kSaveTrailerSize];
    // Failing to find the magic is not an error: the file is treated as a save without a trailer,
    // is read from byte 0, and its fields must end at the file's end.
    if (in.Size() < static_cast<int64_t>(kSaveTrailerSize) ||
        !in.Seek(in.Size() - static_cast<int64_t>(kSaveTrailerSize)) ||
        !in.ReadExact(trailer, sizeof(trailer)) ||
        std::memcmp(trailer, kSaveTrailerMagic, sizeof(kSaveTrailerMagic)) != 0) {
        in.Seek(0);
        return true;  // a save made before the block existed
    }
    int32_t format = 0;
    uint32_t stored = 0;
    // The format is taken from bytes 8..11 of the trailer and the stored CRC from bytes 12..15,
    // both in host byte order.
    std::memcpy(&format, trailer + 8, 4);
    std::memcpy(&stored, trailer + 12, 4);
    h->format = format;
    // The format is checked before the CRC, so a newer save is reported as newer even when its
    // checksum would not match.
    if (format > kSaveFormat)
        return Fail(error, "a save of format " + std::to_string(format) +
                               ", made by a later version of the game (this one reads up to " +
                               std::to_string(kSaveFormat) + ")");
    // The checksum covers everything before it, the magic and the format included.
    uint32_t crc = 0;
    in.Seek(0);
    // Everything except the last four bytes is read in chunks of up to 4096 bytes, and each chunk
    // is fed to Crc32 with the running value as its seed. For example, a 10000-byte save is read
    // as 4096, 4096 and 1804 bytes.
    for (int64_t left = in.Size() - 4; left > 0;) {
        uint8_t chunk[4096];
        const size_t n = static_cast<size_t>(std::min<int64_t>(left, sizeof(chunk)));
        if (!in.ReadExact(chunk, n)) return Fail(error, "save cut short");
        crc = Crc32(crc, chunk, n);
        left -= static_cast<int64_t>(n);
    }
    in.Seek(0);
    // A format below 1 is treated as damage even when the checksum matches.
    if (format < 1 || crc != stored)
        return Fail(error, "the checksum does not match: the save is damaged");
    *end = in.Size() - static_cast<int64_t>(kSaveTrailerSize);
    return true;
}

// The keys and their order must match the start of WriteSaveBytes, and the stream must already be
// at byte 0, where ReadSaveTrailer leaves it.
bool ReadSaveHead(ByteSource& in, SaveSummary* h, std::string* error) {
    if (!ReadTaggedInt(in, "GAMEDATAVER", &h->version))
        return Fail(error, "not a save game (no GAMEDATAVER)");
    // A version that is too high gets its own message, kept apart from other mismatches, so
    // SaveIsNewer can classify the save from h->version.
    if (h->version > kSaveVersion)
        return Fail(error, "a save of version " + std::to_string(h->version) +
                               ", made by a later version of the game (this one reads version " +
                               std::to_string(kSaveVersion) + ")");
    if (h->version != kSaveVersion)
        return Fail(error,
                    "not a save game of version 2 (version " + std::to_string(h->version) + ")");
    char title[kSaveTitleSize] = {};
    if (!ReadTaggedData(in, "m_Date", title, sizeof(title))) return Fail(error, "title damaged");
    // Terminated after the raw copy, so the title stops inside the field whatever bytes it held.
    title[kSaveTitleSize - 1] = '\0';
    h->title = title;
    if (!ReadTaggedInt(in, "m_CurrentDate", &h->scenario) || !InRange(h->scenario, 0, 3))
        return Fail(error, "scenario missing or out of range");
    if (!ReadTaggedInt(in, "m_CurrentKing", &h->playerKingId) ||
        !ReadTaggedInt(in, "m_Year", &h->year) || !ReadTaggedInt(in, "m_Month", &h->month) ||
        !ReadTaggedInt(in, "m_Day", &h->day))
        return Fail(error, "date missing");
    // playerKingId 0 passes here, but ReadSaveTables later requires a King with exactly that id.
    if (!InRange(h->playerKingId, 0, kGeneralIdLimit - 1) || !InRange(h->month, 1, 12) ||
        !InRange(h->day, 1, 31) || !InRange(h->year, 1, 9999))
        return Fail(error, "date or player out of range");
    if (!ReadTaggedData(in, "m_GameData", &h->clock, sizeof(h->clock)))
        return Fail(error, "game clock damaged");
    // nextEvent may equal kMaxDatedEvents; ReadSave then also limits it to the number of dated
    // events the scenario actually has.
    if (!InRange(h->clock.tick, 0, 23) || !InRange(h->clock.rain, 0, 1) ||
        !InRange(h->clock.snow, 0, 1) || !InRange(h->clock.nextEvent, 0, kMaxDatedEvents))
        return Fail(error, "game clock out of range");
    return true;
}

bool ReadLog(ByteSource& in, std::vector<std::string>* log, std::string* error) {
    int32_t n = 0;
    if (!ReadTaggedInt(in, "m_EventNum", &n) || !InRange(n, 0, kMaxLogLines))
        return Fail(error, "event log count missing or out of range");
    log->clear();
    for (int i = 0; i < n; ++i) {
        int32_t size = 0;
        // The size field is checked, but the text comes from the m_Event field, read with
        // kMaxLogLine as its limit; the bytes are then resized to that size.
        if (!ReadTaggedInt(in, "m_EventSize", &size) || !InRange(size, 1, kMaxLogLine))
            return Fail(error, "event log line size damaged");
        std::vector<uint8_t> bytes;
        if (!ReadTaggedDataVector(in, "m_Event", &bytes, kMaxLogLine))
            return Fail(error, "event log line damaged");
        // Resizing pads with zeros or cuts the text, and strnlen then stops at the first NUL. For
        // example, size 4 with the bytes "ab" plus NUL becomes "ab" followed by two NULs and
        // yields the line "ab".
        bytes.resize(static_cast<size_t>(size), 0);
        log->emplace_back(reinterpret_cast<const char*>(bytes.data()),
                          strnlen(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    return true;
}

// The tables and the log of a save. The player's King must be among its Kings: without him the
// campaign would show a map where no day passes, so such a save is as damaged as a cut one.
bool ReadSaveTables(ByteSource& in, int playerKingId, WorldState* out, std::string* error) {
    if (!ReadTable(in, "m_GeneralsNum", "m_Generals", &out->generals, error) ||
        !ReadTable(in, "m_TownNum", "m_Town", &out->towns, error) ||
        !ReadTable(in, "m_KingNum", "m_King", &out->kings, error) ||
        !ReadTable(in, "m_CropsNum", "m_Crops", &out->corps, error) ||
        !ReadLog(in, &out->eventLog, error))
        return false;
    // Every occupied King slot is searched, and ids are compared with the player's id read from
    // the head.
    for (const auto& k : out->kings.slots)
        if (k && k->id == playerKingId) return true;
    return Fail(error, "the player's King " + std::to_string(playerKingId) + " is missing");
}

// The fields must end where the trailing block begins: bytes left over mean damage (a flip in
// the block's magic leaves the block as unread bytes).
bool AtEnd(ByteSource& in, int64_t end, std::string* error) {
    // For a save without a trailer, end is the file size, so any bytes left after the log make
    // this fail.
    if (in.Tell() == end) return true;
    return Fail(error, "the fields end at byte " + std::to_string(in.Tell()) + ", the save at " +
                           std::to_string(end));
}

}  // namespace

// Either field above what this build writes counts as newer; a trailerless save has format 0, so
// only its version can make it newer.
bool SaveIsNewer(const SaveSummary& summary) {
    return summary.version > kSaveVersion || summary.format > kSaveFormat;
}

// The save's tables replace the generals, towns and Kings read from the world file's scenario
// block, because ReadTable frees each table first. The dated events and the static tables remain
// as the world file gave them.
bool ReadSave(ByteSource& save, ByteSource& worldFile, WorldState* out, std::string* error) {
    SaveSummary h;
    int64_t end = 0;
    if (!ReadSaveTrailer(save, &h, &end, error) || !ReadSaveHead(save, &h, error)) return false;
    std::string why;
    if (!ReadWorldFile(worldFile, h.scenario, out, &why))
        return Fail(error, "gamedata.dat: " + why);
    out->scenario = h.scenario;
    out->year = h.year;
    out->month = h.month;
    out->day = h.day;
    out->clock = h.clock;
    // nextEvent indexes the scenario's dated events; a value equal to their count means that all
    // of them have already happened.
    if (h.clock.nextEvent > out->datedEvents.count)
        return Fail(error, "next event beyond the scenario's events");
    if (!ReadSaveTables(save, h.playerKingId, out, error) || !AtEnd(save, end, error)) return false;
    // Set only after all the tables and the end check have passed.
    out->playerKingId = h.playerKingId;
    return true;
}

// Runs the same trailer, head, table and end checks as a load, but without the world file, and
// keeps only the counts of each table and of the log lines.
bool ReadSaveSummary(ByteSource& in, SaveSummary* out, std::string* error) {
    int64_t end = 0;
    if (!ReadSaveTrailer(in, out, &end, error) || !ReadSaveHead(in, out, error)) return false;
    WorldState s;
    if (!ReadSaveTables(in, out->playerKingId, &s, error) || !AtEnd(in, end, error)) return false;
    out->generals = s.generals.count;
    out->towns = s.towns.count;
    out->kings = s.kings.count;
    out->corps = s.corps.count;
    out->logLines = static_cast<int>(s.eventLog.size());
    return true;
}

// Files are read whole, up to 64 MiB. A missing path gives kMissing; a path that is not a regular
// file, or cannot be read, gives kUnreadable.
SaveSlotState ReadSaveSlot(const std::string& path, SaveSummary* summary) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) return SaveSlotState::kMissing;
    std::vector<uint8_t> bytes;
    // A FIFO or a device in a save's place is never opened.
    if (!std::filesystem::is_regular_file(status) || !ReadWholeFile(path, &bytes, size_t{64} << 20))
        return SaveSlotState::kUnreadable;
    ByteReader in(bytes.data(), bytes.size());
    std::string why;
    if (!ReadSaveSummary(in, summary, &why))
        return SaveIsNewer(*summary) ? SaveSlotState::kNewer : SaveSlotState::kDamaged;
    return SaveSlotState::kValid;
}

std::vector<SaveSlot> ListSaves(int first, int end) {
    std::vector<SaveSlot> out;
    // Covers slots first..end-1. Title, scenario and date are copied only for kValid slots, so
    // other states keep a default-constructed SaveSlot's values.
    for (int slot = first; slot < end; ++slot) {
        SaveSlot s;
        s.slot = slot;
        SaveSummary summary;
        s.state = ReadSaveSlot(SavePath(slot), &summary);
        if (s.state == SaveSlotState::kValid) {
            s.title = summary.title;
            s.scenario = summary.scenario;
            s.year = summary.year;
            s.month = summary.month;
            s.day = summary.day;
        }
        out.push_back(std::move(s));
    }
    return out;
}

// --- a description of what a save holds

namespace {

// One line of "key=value" pairs.
class Line {
  public:
    // The head is written when the Line is built and the newline when it is destroyed, so a
    // chained temporary expression produces exactly one line, ended when the full expression
    // finishes.
    explicit Line(std::string* out, const std::string& head) : out_(out) { *out_ += head; }
    ~Line() { *out_ += "\n"; }
    // Each pair starts with a space, for example " id=5".
    Line& operator()(const char* key, int64_t v) {
        *out_ += std::string(" ") + key + "=" + std::to_string(v);
        return *this;
    }
    // Reads at most N bytes, stops at the first NUL, and converts the text from GBK to UTF-8
    // before quoting it.
    template <size_t N>
    Line& Text(const char* key, const char (&field)[N]) {
        *out_ += std::string(" ") + key + "=\"" + GbkToUtf8(std::string(field, strnlen(field, N))) +
                 "\"";
        return *this;
    }
    // The entries up to the last that is not 0 (the rest are 0).
    Line& List(const char* key, const int32_t* v, int n) {
        *out_ += std::string(" ") + key + "=";
        while (n > 0 && v[n - 1] == 0) --n;
        // For example, {3, 0, 7, 0, 0} gives "3,0,7", and a list of all zeros gives the key with
        // nothing after "=".
        for (int i = 0; i < n; ++i) *out_ += (i ? "," : "") + std::to_string(v[i]);
        return *this;
    }

  private:
    std::string* out_;
};

void DescribeGeneral(std::string* out, const General& g) {
    // Counts and limits are interleaved in pairs, so empty slots at the end are trimmed together
    // as pairs.
    int32_t soldiers[2 * kGeneralSoldierSlots];
    for (int k = 0; k < kGeneralSoldierSlots; ++k) {
        soldiers[2 * k] = g.soldiers[k].count;
        soldiers[2 * k + 1] = g.soldiers[k].limit;
    }
    Line(out, "general")("size", g.size)("id", g.id)
        .Text("name", g.name)
        .Text("portraitKey", g.portraitKey)("age", g.age)("lifespan", g.lifespan)(
            "status", g.status)("work", g.work)("workParam", g.workParam)(
            "workParam2", g.workParam2)("daysLeft", g.daysLeft)("x", g.x)("y", g.y)(
            "kingId", g.kingId)("townId", g.townId)("level", g.level)
        .List("soldiers", soldiers, 2 * kGeneralSoldierSlots)("experience", g.experience)(
            "training", g.training)("loyalty", g.loyalty)("stamina", g.stamina)(
            "staminaMax", g.staminaMax)("mp", g.mp)("mpMax", g.mpMax)("attack", g.attack)(
            "defence", g.defence)("speed", g.speed)("brains", g.brains)("morale", g.morale)
        .List("lineups", g.lineups, kGeneralLineupSlots)
        .List("topSkills", g.topSkills, kGeneralTopSkillSlots)
        .List("treasures", g.treasures, kGeneralTreasureSlots)("portraitImage", g.portraitImage)(
            "flagColour", g.flagColour)("soldierTotal", g.soldierTotal)(
            "attackBonus", g.attackBonus)("defenceBonus", g.defenceBonus)(
            "speedBonus", g.speedBonus)("brainsBonus", g.brainsBonus)("reserved", g.reserved)(
            "lineupCount", g.lineupCount)("topSkillCount", g.topSkillCount)("treasureCount",
                                                                            g.treasureCount);
}

void DescribeTown(std::string* out, const Town& t) {
    Line(out, "town")("size", t.size)("id", t.id)
        .Text("name", t.name)("population", t.population)("money", t.money)("food", t.food)(
            "defence", t.defence)("water", t.water)("training", t.training)(
            "development", t.development)("reserveTotal", t.reserveTotal)("reserveCapacity",
                                                                          t.reserveCapacity)
        .List("reserve", t.reserve, 8)
        .List("pending", t.pending, 8)("kingId", t.kingId)("governorId", t.governorId)
        .List("treasures", t.treasures, kTownTreasureSlots)
        .List("hiddenTreasures", t.hiddenTreasures, kTownTreasureSlots)(
            "treasureCount", t.treasureCount)("hiddenCount", t.hiddenCount)
        .Text("text1", t.text1)("townImage", t.townImage)
        .Text("townMapName", t.townMapName)
        .Text("warMapName", t.warMapName)("scale", t.scale)("neighbourCount", t.neighbourCount)
        .List("neighbours", t.neighbours, kMaxNeighbours)("x", t.x)("y", t.y)(
            "soldierTotal", t.soldierTotal)("generalCount", t.generalCount)
        .List("generals", t.generals, kTownGeneralSlots)("prisonerCount", t.prisonerCount)
        .List("prisoners", t.prisoners, kTownPrisonerSlots)("freeCount", t.freeCount)
        .List("freeMen", t.freeMen, kTownFreeSlots);
}

void DescribeKing(std::string* out, const King& k) {
    Line(out, "king")("size", k.size)("id", k.id)
        .Text("name", k.name)("flagColour", k.flagColour)("repute", k.repute)(
            "populationTotal", k.populationTotal)("moneyTotal", k.moneyTotal)(
            "soldierTotal", k.soldierTotal)("generalCount", k.generalCount)
        .List("generals", k.generals, kKingGeneralSlots)("townCount", k.townCount)
        .List("towns", k.towns, kKingTownSlots)("corpsCount", k.corpsCount)
        .List("corps", k.corps, kKingCorpsSlots);
}

void DescribeCorps(std::string* out, const Corps& c) {
    Line(out, "corps")("size", c.size)("id", c.id)("x", c.x)("y", c.y)("startX", c.startX)(
        "startY", c.startY)("goalX", c.goalX)("goalY", c.goalY)("speed", c.speed)(
        "travelled", c.travelled)("habitus", c.habitus)("command", c.command)("money", c.money)(
        "food", c.food)
        .List("generals", c.generals, kCorpsGeneralSlots)
        .List("prisoners", c.prisoners, kCorpsPrisonerSlots)("homeTownId", c.homeTownId)(
            "kingId", c.kingId)("flagColour", c.flagColour)("generalCount", c.generalCount)(
            "prisonerCount", c.prisonerCount)("soldierTotal", c.soldierTotal)(
            "direction", c.direction)("selected", c.selected);
}

}  // namespace

// Writes a header line with the date and clock, then one line per record, then the log lines
// quoted as UTF-8.
std::string DescribeSaveState(const WorldState& s) {
    std::string out;
    Line(&out, "save")("scenario", s.scenario)("playerKingId", s.playerKingId)("year", s.year)(
        "month", s.month)("day", s.day)("tick", s.clock.tick)("nextEvent", s.clock.nextEvent)(
        "rain", s.clock.rain)("snow", s.clock.snow);
    // As the save writes them: generals and towns of the slots below the count, every King and
    // corps.
    for (int i = 0; i < s.generals.count; ++i)
        if (const General* g = s.generals.Get(i)) DescribeGeneral(&out, *g);
    for (int i = 0; i < s.towns.count; ++i)
        if (const Town* t = s.towns.Get(i)) DescribeTown(&out, *t);
    for (const auto& k : s.kings.slots)
        if (k) DescribeKing(&out, *k);
    for (const auto& c : s.corps.slots)
        if (c) DescribeCorps(&out, *c);
    for (const std::string& line : s.eventLog) out += "log \"" + GbkToUtf8(line) + "\"\n";
    return out;
}

// --- the World's side

std::string World::SaveTitle() const {
    // Combines the scenario name, a colon and the short date, then appends up to 16 bytes of the
    // player King's name as stored; there is no name when no player King is found.
    std::string title =
        std::string(ScenarioName(s_.scenario)) + ":" + ShortDateText(s_.year, s_.month, s_.day);
    if (const King* k = PlayerKing()) title += std::string(k->name, strnlen(k->name, 16));
    return title;
}

std::vector<uint8_t> World::SaveBytes() const {
    return WriteSaveBytes(s_, SaveTitle());
}

// Runs after every replacement of the state. It clears the route cache, joint-attack flags,
// images, messages and reports. It then recomputes every general, every town and every King, in
// that order, and rebuilds the date text.
void World::CommonFinish() {
    if (howgo_) howgo_->ForgetAll();
    jointAttack.fill(false);
    ForgetImages();
    for (int i = 0; i < kMaxGenerals; ++i)
        if (General* g = GetGeneral(i)) RecomputeGeneral(g->id);
    for (int i = 0; i < kMaxTowns; ++i)
        if (Town* t = GetTown(i)) RecomputeTown(t->id);
    for (int i = 0; i < kMaxKings; ++i)
        if (King* k = GetKing(i)) RecomputeKing(k->id);
    dateText_ = DateText(s_.year, s_.month, s_.day);
    ClearMessages();
    reports_.clear();
    // The listeners bind the pictures again and drop the views of the old records.
    TellLoaded();
}

bool World::LoadScenarioBytes(int s, const std::vector<uint8_t>& worldFile, std::string* error) {
    // A scenario out of range falls back to 0, so ReadWorldFile always gets a valid index here.
    if (s < 0 || s >= kScenarioCount) s = 0;
    ByteReader in(worldFile.data(), worldFile.size());
    WorldState scratch;
    // Parsing goes into scratch, so a failure leaves the current world unchanged.
    if (!ReadWorldFile(in, s, &scratch, error)) return false;
    scratch.scenario = s;
    scratch.playerKingId = 0;
    // The date used when the scenario has no dated events; otherwise the first event's date
    // replaces it.
    scratch.year = 189;
    scratch.month = 1;
    scratch.day = 1;
    if (const DatedEvent* first = scratch.datedEvents.Get(0)) {
        scratch.year = first->year;
        scratch.month = first->month;
        scratch.day = first->day;
    }
    scratch.clock = s_.clock;  // tick and weather go on as they were
    // Starting at 0 lets the scenario's dated events run from the first one.
    scratch.clock.nextEvent = 0;
    scratch.eventLog.clear();
    s_ = std::move(scratch);
    CommonFinish();
    return true;
}

bool World::LoadGameBytes(const std::vector<uint8_t>& save, const std::vector<uint8_t>& worldFile,
                          std::string* error) {
    ByteReader in(save.data(), save.size());
    ByteReader world(worldFile.data(), worldFile.size());
    WorldState scratch;
    // Same scratch pattern: s_ is replaced only once the whole save and world file have passed.
    if (!ReadSave(in, world, &scratch, error)) return false;
    s_ = std::move(scratch);
    CommonFinish();
    return true;
}

// Reads a file the load needs; on failure the player's text is the given message.
bool World::ReadForLoad(const std::string& path, const char* message, std::vector<uint8_t>* bytes) {
    // Reads up to 64 MiB; on success the error fields are left for FinishLoad to set.
    if (ReadWholeFile(path, bytes, size_t{64} << 20)) return true;
    lastError_ = message;
    // Two texts are kept: the player's text gets any detail on a new line in GBK, while lastError_
    // gets it in parentheses.
    std::string text = lastError_;
    // A missing world file means an incomplete data tree: say where it was looked for.
    std::error_code ec;
    // The detail on where the file was searched is added only when the missing file is named
    // gamedata.dat.
    if (std::filesystem::path(path).filename() == "gamedata.dat" &&
        !std::filesystem::exists(path, ec)) {
        const std::string where = "gamedata.dat was found neither in " + UserDirectory() +
                                  " nor in the User folder of the data folders " +
                                  DescribeDataSearch() + ".";
        text += "\r\n" + Utf8ToGbk(where);
        lastError_ += " (" + where + ")";
    } else if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
        // A FIFO, a device or a folder in a save's place is never opened.
        const std::string what = path + " is not a regular file";
        text += "\r\n" + Utf8ToGbk(what);
        lastError_ += " (" + what + ")";
    }
    failureText_ = text;
    return false;
}

// Ends a load: a damaged file gets the player's short text, the reason kept for tools and tests.
bool World::FinishLoad(bool loaded, const std::string& why) {
    if (loaded) {
        lastError_.clear();
        failureText_.clear();
        return true;
    }
    // The player sees only "Load data err!", while lastError_ also carries the reason, for example
    // "Load data err! (m_Town 4: bad neighbour id)".
    lastError_ = "Load data err!";
    failureText_ = lastError_;
    lastError_ += " (" + why + ")";
    return false;
}

bool World::LoadScenario(int s) {
    std::vector<uint8_t> bytes;
    // The world file is looked up through UserFile, so a copy in the player's folder is used
    // before the data tree's.
    if (!ReadForLoad(UserFile("gamedata.dat"), "Open file failed!", &bytes)) return false;
    std::string why;
    bool loaded = LoadScenarioBytes(s, bytes, &why);
    return FinishLoad(loaded, why);
}

bool World::LoadGame(int slot) {
    std::vector<uint8_t> save, worldFile;
    // The save is read first; if that fails, the world file is not read and the save's error
    // stays.
    if (!ReadForLoad(SavePath(slot), "Open data file failed!", &save) ||
        !ReadForLoad(UserFile("gamedata.dat"), "Open file failed!", &worldFile)) {
        return false;
    }
    std::string why;
    bool loaded = LoadGameBytes(save, worldFile, &why);
    return FinishLoad(loaded, why);
}

bool World::SaveGame(int slot) {
    // The bytes are built before any file is touched, so an error in making the folder or writing
    // the file leaves the world's state unchanged.
    std::vector<uint8_t> bytes = SaveBytes();
    // Saves go to the player's folder, made on the first save; the saves in it are kept when it
    // cannot be written.
    std::string why;
    if (!MakeUserDirectory(&why)) {
        lastError_ = "Open file failed!";
        failureText_ = lastError_ + "\r\n" + Utf8ToGbk(why);
        lastError_ += " (" + why + ")";
        return false;
    }
    std::string path = SavePath(slot);
    // The file is written only after the folder exists. A write error reports its reason as in the
    // folder case: in parentheses in lastError_ and on a new line in GBK in failureText_.
    if (!platform::WriteFileAtomically(path, bytes.data(), bytes.size(), &why)) {
        lastError_ = "Open file failed!";
        failureText_ = lastError_ + "\r\n" + Utf8ToGbk(why);
        lastError_ += " (" + why + ")";
        return false;
    }
    lastError_.clear();
    failureText_.clear();
    return true;
}

bool World::CompileWorldSource(const TownPositions* positions) {
    std::string why;
    // The source is found through UserFile, but the compiled file always goes to the user
    // directory.
    std::string source = UserFile("gamedata.txt");
    std::error_code ec;
    // A missing source file gets only "Open file failed!", with no path or reason in either text.
    if (!std::filesystem::exists(source, ec)) {
        lastError_ = "Open file failed!";
        failureText_ = lastError_;
        return false;
    }
    // The compiled file goes to the player's folder, which lookups search before the data tree.
    if (!MakeUserDirectory(&why)) {
        lastError_ = why;
        failureText_ = Utf8ToGbk(why);
        return false;
    }
    std::string out = UserDirectory() + "gamedata.dat";
    if (!CompileWorldSourceFile(source, out, positions, &why)) {
        lastError_ = why;
        failureText_ = why;
        return false;
    }
    lastError_.clear();
    failureText_.clear();
    return true;
}

// Reads the source (up to 64 MiB), compiles it in memory and writes the result. Read and write
// failures both become "Open file failed!", while a compile error passes its own text through.
bool CompileWorldSourceFile(const std::string& sourcePath, const std::string& outPath,
                            const TownPositions* positions, std::string* error) {
    std::vector<uint8_t> source;
    if (!ReadWholeFile(sourcePath, &source, size_t{64} << 20))
        return Fail(error, "Open file failed!");
    std::vector<uint8_t> out;
    if (!CompileWorldSourceBytes(source, positions, &out, error)) return false;
    if (!platform::WriteFileAtomically(outPath, out.data(), out.size()))
        return Fail(error, "Open file failed!");
    return true;
}

// Needed by world_source.cpp.
void WriteWorldFileBytes(const WorldState& statics, const std::vector<const WorldState*>& scenarios,
                         std::vector<uint8_t>* out) {
    // Mirrors ReadWorldFile: the version, the statics, then one scenario block per entry in the
    // vector. A reader picks a block by its position, so the vector's order is the scenario
    // numbering.
    ByteWriter w;
    WriteTaggedInt(&w, "GAMEDATAVER", kWorldFileVersion);
    WriteStatics(&w, statics);
    for (const WorldState* s : scenarios) WriteScenarioBlock(&w, *s);
    *out = std::move(w.Bytes());
}

}  // namespace velmora
