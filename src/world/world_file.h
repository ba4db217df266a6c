// The world data file "gamedata.dat", its text source "gamedata.txt" and the save games
// "gamedate.N". The readers fill a scratch WorldState; the World takes it over only when every
// field read cleanly, so a damaged file never leaves a half-loaded World behind.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/byte_io.h"
#include "world/world.h"

namespace velmora {

inline constexpr int kWorldFileVersion = 1;
inline constexpr int kSaveVersion = 2;
// Every save ends in a block of 16 bytes after its last field: the magic "VelmSave", the format of
// this game's saves (a 32-bit number, raised whenever a later version writes something this one
// cannot read) and the CRC-32 of every byte before the checksum. Readers that read the fields in
// order never reach it; saves without it (made before it existed) still load.
inline constexpr int kSaveFormat = 1;
inline constexpr char kSaveTrailerMagic[8] = {'V', 'e', 'l', 'm', 'S', 'a', 'v', 'e'};
inline constexpr size_t kSaveTrailerSize = 16;
inline constexpr int kMaxSaveSlot = 100;
inline constexpr size_t kSaveTitleSize = 160;

// The check every record read from a file passes: its ids and counts, and every value against
// the range the rules can work with (a value outside cannot come from the game, and the rules'
// sums and products stay within 32 bits only inside it). Fixes the size word and the text
// terminators; false with the field named. slot: where the record goes (town ids follow it).
bool CheckRecord(General* r, int slot, std::string* why);
bool CheckRecord(Town* r, int slot, std::string* why);
bool CheckRecord(King* r, int slot, std::string* why);
bool CheckRecord(Corps* r, int slot, std::string* why);
bool CheckRecord(Treasure* r, int slot, std::string* why);
bool CheckRecord(SoldierKind* r, int slot, std::string* why);
bool CheckRecord(TopSkillInfo* r, int slot, std::string* why);
bool CheckRecord(LineupInfo* r, int slot, std::string* why);
bool CheckRecord(DatedEvent* r, int slot, std::string* why);

// Reads the static tables and, when scenario is 0..3, that scenario's generals, towns, Kings and
// dated events. False with a reason on any damage.
bool ReadWorldFile(ByteSource& in, int scenario, WorldState* out, std::string* error);

// The bytes of a save game of this state (title given, GBK).
std::vector<uint8_t> WriteSaveBytes(const WorldState& state, const std::string& title);

// Reads a save game; worldFile is read for the saved scenario's static tables and dated events.
// A save of a newer format or version is refused naming it, one whose checksum does not match as
// damaged; the fields must end where the trailing block begins (or the file ends, without one).
bool ReadSave(ByteSource& save, ByteSource& worldFile, WorldState* out, std::string* error);

// What a save file says about itself, for the save screen and tools.
struct SaveSummary {
    int version = 0;    // "GAMEDATAVER"
    int format = 0;     // from the trailing block; 0 for a save without one
    std::string title;  // GBK
    int scenario = 0;
    int playerKingId = 0;
    int year = 0, month = 0, day = 0;
    GameClock clock{};
    int generals = 0, towns = 0, kings = 0, corps = 0, logLines = 0;
};
bool ReadSaveSummary(ByteSource& save, SaveSummary* out, std::string* error);
// After a failed ReadSaveSummary: whether the save was refused as made by a later version of the
// game (rather than damaged).
bool SaveIsNewer(const SaveSummary& summary);

// Everything a save holds, field by field, one line a record, in plain text (texts as UTF-8): the
// head, every general, town, King and corps, and the event log. The golden saves of the tests are
// kept beside this description of what they held.
std::string DescribeSaveState(const WorldState& state);

// The save file name of a slot ("gamedate.N", slot clamped to 0..100).
std::string SaveFileName(int slot);
int ClampSaveSlot(int slot);
// Where a slot's save is: the player's folder and SaveFileName. The one place a slot's path is
// made, for saving, loading and the listing alike.
std::string SavePath(int slot);

// What a save slot's file holds.
enum class SaveSlotState {
    kMissing,     // no file
    kUnreadable,  // a file is there but cannot be read (not a regular file, no permission)
    kDamaged,     // cut short, out of range, not a save or its checksum does not match
    kNewer,       // made by a later version of the game
    kValid,
};
// Reads the file at path whole: kValid with its summary (the title in GBK, the scenario and date)
// when the save reads cleanly, otherwise why it cannot be loaded. Never opens a FIFO or a device.
SaveSlotState ReadSaveSlot(const std::string& path, SaveSummary* summary);
struct SaveSlot {
    int slot = 0;
    SaveSlotState state = SaveSlotState::kMissing;
    std::string title;  // GBK, for a valid save
    // The scenario and the date of a valid save (its title says them in Chinese).
    int scenario = 0;
    int year = 0, month = 0, day = 0;
};
// The slots first..end-1 of the player's folder, in slot order, missing ones included.
std::vector<SaveSlot> ListSaves(int first, int end);

// --- the text source

// Compiles the bytes of "gamedata.txt" into the bytes of "gamedata.dat". Errors name the line
// of the source ("line 12: ..."). positions may be null (towns keep 0, 0).
bool CompileWorldSourceBytes(const std::vector<uint8_t>& source, const TownPositions* positions,
                             std::vector<uint8_t>* out, std::string* error);
// The same from file to file; the output is written through a temporary file.
bool CompileWorldSourceFile(const std::string& sourcePath, const std::string& outPath,
                            const TownPositions* positions, std::string* error);

// Appends one section of the text source: the integer field of the key with the line count,
// a line break, then the lines, each ending in "\r\n" (lines are GBK, without line breaks).
void AppendSourceSection(std::vector<uint8_t>* out, const std::string& key,
                         const std::vector<std::string>& lines);

// The section keys of the source, in order: the four static ones, then per scenario four.
inline constexpr const char* kStaticSourceKeys[4] = {"m_ObjectNum", "m_SoldierNum", "m_TopskillNum",
                                                     "m_LineupNum"};
inline constexpr const char* kScenarioSourceKeys[4] = {"m_DateNum", "m_GeneralsNum", "m_TownNum",
                                                       "m_KingNum"};

// A parsed source, for tools: every section's records.
struct WorldSource {
    WorldState statics;                        // treasures, soldier kinds, top skills, lineups
    std::vector<WorldState> scenarios;         // generals, towns, Kings, dated events
    std::vector<std::vector<int>> birthYears;  // per scenario, per general slot
};
bool ParseWorldSource(const std::vector<uint8_t>& source, WorldSource* out, std::string* error);

}  // namespace velmora
