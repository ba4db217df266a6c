// The World: the whole state of one campaign. Records live in fixed-capacity tables of owned
// heap records and refer to each other by id (0 = none). Each campaign holds its own World (see
// panels/campaign.h); tests and the runners make theirs.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "world/howgo.h"
#include "world/records.h"
#include "world/tuning.h"

namespace velmora {

// Town positions by GBK town name, from the strategic map.
using TownPositions = std::map<std::string, std::pair<int, int>>;

// Selects tables for clearing and freeing.
enum SectionMask : uint32_t {
    kSectionGenerals = 0x8000,
    kSectionTowns = 0x4000,
    kSectionKings = 0x2000,
    kSectionTreasures = 0x1000,
    kSectionSoldierKinds = 0x0800,
    kSectionTopSkills = 0x0400,
    kSectionLineups = 0x0200,
    kSectionDatedEvents = 0x0100,
    kSectionCorps = 0x0080,
    kSectionAll = 0xFFFF,
};

// A fixed number of slots, each empty or holding one record, and a count.
template <typename T, int N>
struct RecordTable {
    static constexpr int kCapacity = N;
    std::array<std::unique_ptr<T>, N> slots;
    int count = 0;

    T* Get(int i) const { return i >= 0 && i < N ? slots[static_cast<size_t>(i)].get() : nullptr; }
    // A zero-filled record with its size word in slot i.
    T* Allocate(int i) {
        auto& s = slots[static_cast<size_t>(i)];
        s = std::make_unique<T>();
        *s = T{};
        s->size = static_cast<int32_t>(sizeof(T));
        return s.get();
    }
    void Free() {
        for (auto& s : slots) s.reset();
        count = 0;
    }
};

// A notification for the strategic map.
struct WorldMessage {
    int kind = 0;
    int first = 0, second = 0, third = 0, fourth = 0;
    std::string text;
};
enum WorldMessageKind {
    kMsgReport = 0,
    kMsgReportRefresh = 1,
    kMsgCorpsAttacksPlayerTown = 2,
    kMsgCpuMeetsPlayerCorps = 3,
    kMsgPlayerAttacksTown = 4,
    kMsgPlayerMeetsCpuCorps = 5,
    kMsgPlayerSucceeded = 6,
    kMsgDynastyEnded = 7,
    kMsgRealmWon = 8,
    kMsgRain = 100,
    kMsgSnow = 101,
};
inline constexpr int kMessageQueueSize = 40;

// Everything of the World that a file carries or that a load replaces as one piece.
struct WorldState {
    RecordTable<General, kMaxGenerals> generals;
    RecordTable<Town, kMaxTowns> towns;
    RecordTable<King, kMaxKings> kings;
    RecordTable<Treasure, kMaxTreasures> treasures;
    RecordTable<SoldierKind, kMaxSoldierKinds> soldierKinds;
    RecordTable<TopSkillInfo, kMaxTopSkills> topSkills;
    RecordTable<LineupInfo, kMaxLineups> lineups;
    RecordTable<DatedEvent, kMaxDatedEvents> datedEvents;
    RecordTable<Corps, kMaxCorps> corps;
    int playerKingId = 0;
    int scenario = 0;
    int year = 189, month = 1, day = 1;
    GameClock clock{};
    std::vector<std::string> eventLog;

    void FreeTables(uint32_t mask);
};

// The strategic map as the World needs it: the marching mesh and the named places (towns).
struct MapPlace {
    std::string name;  // GBK, the town's name
    int x = 0, y = 0, width = 0, height = 0;
    // One byte per pixel of the town's picture, rows top-down: 1 where the picture is opaque. A
    // town is hit on its visible pixels, not on the blank corners of its box.
    std::vector<uint8_t> opaque;
};
struct StrategicMap {
    WorldMesh mesh;
    std::vector<MapPlace> places;
};

// Scenario names (GBK) and reference start years.
inline constexpr int kScenarioCount = 4;
const char* ScenarioName(int scenario);
int ScenarioReferenceYear(int scenario);

// Writes a number in Chinese numerals (GBK), e.g. 189 -> 一百八十九.
std::string ChineseNumber(int64_t value);
// "公元...年...月...日" (or the Latin form for odd dates), GBK.
std::string DateText(int year, int month, int day);
// "...年...月...日", GBK.
std::string ShortDateText(int year, int month, int day);

// An interface text from "djset.gda" (column 1), GBK; "???" when absent.
std::string InterfaceText(const char* key);

class World;

// The date as the screens show it: DateText in Chinese, "Year 190, Month 1, Day 3" in English.
// The log and the saves keep DateText.
std::string ShownDateText(const World& world);

// Told by every World of the changes that whoever shows a World keeps pictures of. The World holds
// no view: the strategic screens' views and the picture binding listen instead.
class WorldListener {
  public:
    virtual ~WorldListener() = default;
    // A scenario or a save has replaced the records.
    virtual void Loaded(World& world) = 0;
    virtual void CorpsFormed(World& world, int corpsId) = 0;
    virtual void CorpsRemoved(World& world, int corpsId) = 0;
};

class World {
  public:
    World();
    virtual ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- listeners of this World, told in the order they were added; adding one twice keeps one.
    // A listener removes itself before it goes.
    void AddListener(WorldListener* listener);
    void RemoveListener(WorldListener* listener);

    // --- the tuning in force (read from "calpara.gda" when the World is made) and the escape luck
    // of every general (100 at the start)
    Tuning& Tune() { return tuning_; }
    const Tuning& Tune() const { return tuning_; }
    int32_t& EscapeLuck(int generalId) { return escapeLuck_[generalId]; }
    int32_t EscapeLuck(int generalId) const { return escapeLuck_[generalId]; }
    void ResetEscapeLuck() { escapeLuck_.Reset(); }

    // --- pictures: the four libraries of the world, by file name. The records keep the index of
    // their picture; every load sets them all to -1 (none), and a listener that sees the libraries
    // binds them again.
    static constexpr const char* kCrafLibrary = "sgcraf.glb";
    static constexpr const char* kHeaderLibrary = "sgheader.glb";
    static constexpr const char* kObjectLibrary = "SgObject.glb";
    static constexpr const char* kIconLibrary = "sgicon.glb";

    // --- tables
    void ClearTables(uint32_t mask);
    void FreeTables(uint32_t mask) { s_.FreeTables(mask); }

    General* GetGeneral(int i) const { return s_.generals.Get(i); }
    Town* GetTown(int i) const { return s_.towns.Get(i); }
    King* GetKing(int i) const { return s_.kings.Get(i); }
    Treasure* GetTreasure(int i) const { return s_.treasures.Get(i); }
    SoldierKind* GetSoldierKind(int i) const { return s_.soldierKinds.Get(i); }
    TopSkillInfo* GetTopSkill(int i) const { return s_.topSkills.Get(i); }
    LineupInfo* GetLineup(int i) const { return s_.lineups.Get(i); }
    DatedEvent* GetDatedEvent(int i) const { return s_.datedEvents.Get(i); }
    Corps* GetCorps(int i) const { return s_.corps.Get(i); }

    General* FindGeneral(int id) const;
    Town* FindTown(int id) const;
    King* FindKing(int id) const;
    Corps* FindCorps(int id) const;
    Treasure* FindTreasure(int id) const;
    SoldierKind* FindSoldierKind(int id) const;
    TopSkillInfo* FindTopSkill(int id) const;
    LineupInfo* FindLineup(int id) const;
    Town* FindTownByName(const std::string& name) const;

    int GeneralsCount() const { return s_.generals.count; }
    int TownsCount() const { return s_.towns.count; }
    int KingsCount() const { return s_.kings.count; }
    int TreasuresCount() const { return s_.treasures.count; }
    int SoldierKindsCount() const { return s_.soldierKinds.count; }
    int TopSkillsCount() const { return s_.topSkills.count; }
    int LineupsCount() const { return s_.lineups.count; }
    int DatedEventsCount() const { return s_.datedEvents.count; }
    int CorpsCount() const { return s_.corps.count; }

    bool RemoveKing(int id);
    // Removes the corps record and tells the listeners.
    bool RemoveCorps(int id);
    // Tells the listeners that corps id is formed (its generals are in it).
    void CorpsFormed(int id);
    // A new general record with the smallest unused id (below 256); null when full.
    General* NewGeneral();
    // A new corps led by general leaderId for King kingId. Refused (null) when the corps table is
    // full, the leader already leads one, or the King already lists 80 corps.
    Corps* NewCorps(int leaderId, int kingId);

    // --- derived values
    void RecomputeGeneral(int id);
    void RecomputeTown(int id);
    void RecomputeKing(int id);
    void RecomputeCorps(int id);
    void RecomputeKingTotals();
    void RecomputeAll();

    // --- strength
    int KindStrength(const General& g, int k) const;
    int OwnStrength(const General& g) const;
    int GeneralStrength(const General& g) const;
    int TownStrength(const Town& t, bool bare) const;
    int CorpsStrength(const Corps& c) const;
    int CorpsWeight(const Corps& c) const;

    // --- calendar, messages, log
    int Year() const { return s_.year; }
    int Month() const { return s_.month; }
    int Day() const { return s_.day; }
    void SetDate(int year, int month, int day);
    const std::string& DateTextNow() const { return dateText_; }
    GameClock& Clock() { return s_.clock; }
    int Scenario() const { return s_.scenario; }
    void SetScenario(int s);
    int PlayerKingId() const { return s_.playerKingId; }
    King* PlayerKing() const { return FindKing(s_.playerKingId); }
    void SetPlayerKing(int id);

    void PostMessage(const WorldMessage& message);
    // The oldest queued message (now the current one), or null; see the rules in the .cpp.
    const WorldMessage* PopMessage();
    void ClearMessages();
    // Takes out of the queue every message of this kind about these two ids (a decision that has
    // been answered is not asked again); returns how many.
    int DropMessages(int kind, int first, int second);
    int QueuedMessages() const { return static_cast<int>(queue_.size()); }
    // The report lines since the last ClearReports; the strategic screens turn them into falling
    // notices.
    const std::vector<std::string>& Reports() const { return reports_; }
    void ClearReports() { reports_.clear(); }

    void AddLogEntry(const std::string& text);
    std::vector<std::string>& EventLog() { return s_.eventLog; }

    // --- files (world_file.cpp). Nothing here shows a box: a failure leaves the text the player
    // is shown in FailureText() (GBK) and the same with its reason for logs in LastError().
    bool LoadScenario(int s);
    bool LoadGame(int slot);
    bool SaveGame(int slot);
    // Builds "gamedata.dat" from "gamedata.txt", both in the user folder; the towns take their
    // places from positions (by name), or keep 0, 0 when it is null.
    bool CompileWorldSource(const TownPositions* positions);
    const std::string& LastError() const { return lastError_; }
    const std::string& FailureText() const { return failureText_; }
    // The save title of the current state (GBK).
    std::string SaveTitle() const;
    // Save bytes of the current state.
    std::vector<uint8_t> SaveBytes() const;
    // Loads from save bytes; worldFile is the bytes of "gamedata.dat". The World is replaced only
    // when everything read cleanly.
    bool LoadGameBytes(const std::vector<uint8_t>& save, const std::vector<uint8_t>& worldFile,
                       std::string* error);
    bool LoadScenarioBytes(int s, const std::vector<uint8_t>& worldFile, std::string* error);

    // --- strategic map and path finding
    void AttachMap(const StrategicMap& map);
    void DetachMap();
    Howgo* PathFinder() { return howgo_.get(); }
    int TownAt(int x, int y) const;

    // Weather (filled in by the rules of the calendar).
    int climate = 0;
    int rainChance = 0;
    int snowChance = 0;
    int daysSinceWeather = 0;
    // Computer rulers: joint-attack flags per corps slot and the town pass rotation.
    std::array<bool, kMaxCorps> jointAttack{};
    int aiRotation = 0;

    WorldState& State() { return s_; }
    const WorldState& State() const { return s_; }

  protected:
    void CommonFinish();
    // Every record's picture index to -1.
    void ForgetImages();
    void TellLoaded();
    void Report(const std::string& text);
    bool ReadForLoad(const std::string& path, const char* message, std::vector<uint8_t>* bytes);
    bool FinishLoad(bool loaded, const std::string& why);

    WorldState s_;
    std::string dateText_;
    std::deque<WorldMessage> queue_;
    std::optional<WorldMessage> current_;
    std::vector<std::string> reports_;
    std::unique_ptr<Howgo> howgo_;
    std::vector<MapPlace> places_;
    std::string lastError_;
    std::string failureText_;
    std::vector<WorldListener*> listeners_;
    Tuning tuning_;
    EscapeLuckTable escapeLuck_;
};

// Levels from experience, with the given tuning.
int LevelFromExperience(const Tuning& tuning, int experience);
int ExperienceForLevel(const Tuning& tuning, int level);

}  // namespace velmora
