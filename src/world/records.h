// The World's records. Every record is written to files byte for byte, so each is a plain struct
// of 32-bit little-endian integers and fixed, NUL-terminated GBK text fields, starting with its
// own size. The layouts below are the file format; the static_asserts keep them honest.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

// Table capacities.
inline constexpr int kMaxGenerals = 240;
inline constexpr int kMaxTowns = 80;
inline constexpr int kMaxKings = 40;
inline constexpr int kMaxTreasures = 80;
inline constexpr int kMaxSoldierKinds = 8;
inline constexpr int kMaxTopSkills = 40;
inline constexpr int kMaxLineups = 20;
inline constexpr int kMaxDatedEvents = 600;
inline constexpr int kMaxCorps = 100;

// General ids index the EscapeLuck table, so they stay below this.
inline constexpr int kGeneralIdLimit = 256;

enum GeneralStatus : int32_t {
    kStatusGone = 0,
    kStatusFree = 1,
    kStatusPrisoner = 2,
    kStatusServing = 3,
};

// Work codes a general can be busy with.
enum WorkCode : int32_t {
    kWorkRest = 0,
    kWorkDevelop = 1,
    kWorkInCorps = 2,
    kWorkWait = 3,
    kWorkFindMan = 4,
    kWorkFindTreasure = 5,
    kWorkWater = 6,
    kWorkWalls = 7,
    kWorkBuy = 8,
    kWorkSell = 9,
    kWorkTraining = 10,
    kWorkConscript = 11,
    kWorkPersuade = 12,
    kWorkEat = 13,
};
inline constexpr int kWorkCodeCount = 14;

enum CorpsHabitus : int32_t { kHabitusStopped = 0, kHabitusFighting = 1, kHabitusMoving = 2 };
enum CorpsCommand : int32_t {
    kCommandMove = 0,
    kCommandStop = 1,
    kCommandFight = 2,
    kCommandOccupy = 3,
    kCommandRetreat = 4,
};

struct SoldierSlot {
    int32_t count;
    int32_t limit;
};

// The lists a general carries.
inline constexpr int kGeneralSoldierSlots = 8;   // one per soldier kind
inline constexpr int kGeneralLineupSlots = 8;    // lineups he knows
inline constexpr int kGeneralTopSkillSlots = 8;  // top skills he knows
inline constexpr int kGeneralTreasureSlots = 8;  // treasures he keeps

struct General {
    int32_t size;
    int32_t id;
    char name[16];
    char portraitKey[40];
    int32_t age;
    int32_t lifespan;
    int32_t status;
    int32_t work;
    int32_t workParam;
    int32_t workParam2;
    int32_t daysLeft;
    int32_t x, y;
    int32_t kingId;
    int32_t townId;
    int32_t level;
    SoldierSlot soldiers[kGeneralSoldierSlots];
    int32_t experience;
    int32_t training;
    int32_t loyalty;
    int32_t stamina, staminaMax;
    int32_t mp, mpMax;
    int32_t attack;
    int32_t defence;
    int32_t speed;
    int32_t brains;
    int32_t morale;
    int32_t lineups[kGeneralLineupSlots];
    int32_t topSkills[kGeneralTopSkillSlots];
    int32_t treasures[kGeneralTreasureSlots];
    int32_t portraitImage;
    int32_t flagColour;
    int32_t soldierTotal;
    int32_t attackBonus;
    int32_t defenceBonus;
    int32_t speedBonus;
    int32_t brainsBonus;
    int32_t reserved;
    int32_t lineupCount;
    int32_t topSkillCount;
    int32_t treasureCount;
};
static_assert(sizeof(General) == 364);
static_assert(offsetof(General, portraitKey) == 24 && offsetof(General, age) == 64);
static_assert(offsetof(General, status) == 72 && offsetof(General, daysLeft) == 88);
static_assert(offsetof(General, kingId) == 100 && offsetof(General, level) == 108);
static_assert(offsetof(General, soldiers) == 112 && offsetof(General, experience) == 176);
static_assert(offsetof(General, stamina) == 188 && offsetof(General, mpMax) == 200);
static_assert(offsetof(General, attack) == 204 && offsetof(General, morale) == 220);
static_assert(offsetof(General, lineups) == 224 && offsetof(General, topSkills) == 256);
static_assert(offsetof(General, treasures) == 288 && offsetof(General, portraitImage) == 320);
static_assert(offsetof(General, speedBonus) == 340 && offsetof(General, brainsBonus) == 344);
static_assert(offsetof(General, lineupCount) == 352 && offsetof(General, treasureCount) == 360);

struct Town {
    int32_t size;
    int32_t id;
    char name[16];
    int32_t population;
    int32_t money;
    int32_t food;
    int32_t defence;
    int32_t water;
    int32_t training;
    int32_t development;
    int32_t reserveTotal;
    int32_t reserveCapacity;
    int32_t reserve[8];
    int32_t pending[8];
    int32_t kingId;
    int32_t governorId;
    int32_t treasures[40];
    int32_t hiddenTreasures[40];
    int32_t treasureCount;
    int32_t hiddenCount;
    char text1[40];
    int32_t townImage;
    char townMapName[40];
    char warMapName[40];
    int32_t scale;
    int32_t neighbourCount;
    int32_t neighbours[16];
    int32_t x, y;
    int32_t soldierTotal;
    int32_t generalCount;
    int32_t generals[80];
    int32_t prisonerCount;
    int32_t prisoners[40];
    int32_t freeCount;
    int32_t freeMen[40];
};
static_assert(sizeof(Town) == 1320);
static_assert(offsetof(Town, population) == 24 && offsetof(Town, development) == 48);
static_assert(offsetof(Town, reserve) == 60 && offsetof(Town, pending) == 92);
static_assert(offsetof(Town, kingId) == 124 && offsetof(Town, treasures) == 132);
static_assert(offsetof(Town, hiddenTreasures) == 292 && offsetof(Town, treasureCount) == 452);
static_assert(offsetof(Town, text1) == 460 && offsetof(Town, townImage) == 500);
static_assert(offsetof(Town, townMapName) == 504 && offsetof(Town, warMapName) == 544);
static_assert(offsetof(Town, scale) == 584 && offsetof(Town, neighbours) == 592);
static_assert(offsetof(Town, x) == 656 && offsetof(Town, soldierTotal) == 664);
static_assert(offsetof(Town, generals) == 672 && offsetof(Town, prisonerCount) == 992);
static_assert(offsetof(Town, prisoners) == 996 && offsetof(Town, freeMen) == 1160);

inline constexpr int kTownGeneralSlots = 80;
inline constexpr int kTownPrisonerSlots = 40;
inline constexpr int kTownFreeSlots = 40;
inline constexpr int kTownTreasureSlots = 40;
inline constexpr int kMaxNeighbours = 16;

struct King {
    int32_t size;
    int32_t id;
    char name[16];
    int32_t flagColour;
    int32_t repute;
    int32_t populationTotal;
    int32_t moneyTotal;
    int32_t soldierTotal;
    int32_t generalCount;
    int32_t generals[400];
    int32_t townCount;
    int32_t towns[80];
    int32_t corpsCount;
    int32_t corps[80];
};
static_assert(sizeof(King) == 2296);
static_assert(offsetof(King, flagColour) == 24 && offsetof(King, generalCount) == 44);
static_assert(offsetof(King, generals) == 48 && offsetof(King, townCount) == 1648);
static_assert(offsetof(King, towns) == 1652 && offsetof(King, corpsCount) == 1972);
static_assert(offsetof(King, corps) == 1976);

inline constexpr int kKingGeneralSlots = 400;
inline constexpr int kKingTownSlots = 80;
inline constexpr int kKingCorpsSlots = 80;
inline constexpr int kFlagColours = 19;

struct Corps {
    int32_t size;
    int32_t id;
    int32_t x, y;
    int32_t startX, startY;
    int32_t goalX, goalY;
    int32_t speed;
    int32_t travelled;
    int32_t habitus;
    int32_t command;
    int32_t money;
    int32_t food;
    int32_t generals[40];
    int32_t prisoners[40];
    int32_t homeTownId;
    int32_t kingId;
    int32_t flagColour;
    int32_t generalCount;
    int32_t prisonerCount;
    int32_t soldierTotal;
    int32_t direction;
    int32_t selected;
};
static_assert(sizeof(Corps) == 408);
static_assert(offsetof(Corps, speed) == 32 && offsetof(Corps, money) == 48);
static_assert(offsetof(Corps, generals) == 56 && offsetof(Corps, prisoners) == 216);
static_assert(offsetof(Corps, homeTownId) == 376 && offsetof(Corps, generalCount) == 388);
static_assert(offsetof(Corps, direction) == 400 && offsetof(Corps, selected) == 404);

inline constexpr int kCorpsGeneralSlots = 40;
inline constexpr int kCorpsPrisonerSlots = 40;

struct Treasure {
    int32_t size;
    int32_t id;
    char name[16];
    char imageKey[40];
    int32_t image;
    int32_t type;
    int32_t value;
};
static_assert(sizeof(Treasure) == 76);
static_assert(offsetof(Treasure, image) == 64 && offsetof(Treasure, value) == 72);

// Treasure types (a Treasure's type; v is its value) and what each does when given to a general.
enum TreasureType : int32_t {
    kTreasureAttack = 1,      // attackBonus + v while he keeps it
    kTreasureDefence = 2,     // defenceBonus + v
    kTreasureBrains = 3,      // brainsBonus + v
    kTreasureSpeed = 4,       // speedBonus + v
    kTreasureStamina = 101,   // stamina + v, up to staminaMax
    kTreasureMp = 102,        // mp + v, up to mpMax
    kTreasureTopSkill = 103,  // learns top skill v
    kTreasureLineup = 104,    // learns lineup v
    kTreasureLifespan = 105,  // lifespan + v
    kTreasureLoyalty = 106,   // loyalty + v, up to 100
    kTreasureMorale = 107,    // morale + v, up to 100
    kTreasureTraining = 108,  // training + v, up to 100
    kTreasureStaminaMax = 109,
    kTreasureMpMax = 110,
    kTreasureSoldierLimit = 111,        // 111..115: the limit of soldier kind 1..5 + v
    kTreasureCappedSoldierLimit = 116,  // 116..120: the same, not above the kind's cap
    kTreasureRepute = 201,              // the King's repute + v, only for the ruler
    kTreasureDailyStamina = 211,        // 211..214: kept, no effect at once
    kTreasureDailyMp = 212,
    kTreasureDailyMoney = 213,
    kTreasureDailyFood = 214,
    kTreasurePersuasion = 251,  // 251, 252: kept, no effect at once
    kTreasureEscape = 252,
};
// The types a general keeps in his list; the others are used up when given.
constexpr bool IsKeptTreasureType(int type) {
    return (type >= kTreasureAttack && type <= kTreasureSpeed) || type == kTreasureRepute ||
           (type >= kTreasureDailyStamina && type <= kTreasureDailyFood) ||
           type == kTreasurePersuasion || type == kTreasureEscape;
}

struct SoldierKind {
    int32_t size;
    int32_t id;
    char name[16];
    char imageKey[40];
    int32_t image;
    int32_t
        values[8];  // 72 hit points, 76 attack, 80 defence, 84 speed, 88 sight, 92 range, 96 price
};
static_assert(sizeof(SoldierKind) == 100);
static_assert(offsetof(SoldierKind, image) == 64 && offsetof(SoldierKind, values) == 68);
// Indices into SoldierKind::values.
inline constexpr int kSoldierHitPoints = 1;
inline constexpr int kSoldierAttack = 2;
inline constexpr int kSoldierDefence = 3;
inline constexpr int kSoldierSpeed = 4;
inline constexpr int kSoldierSight = 5;
inline constexpr int kSoldierRange = 6;
inline constexpr int kSoldierPrice = 7;

struct TopSkillInfo {
    int32_t size;
    int32_t id;
    char name[16];
    char imageKey[44];
    int32_t values[6];
    char text[44];
};
static_assert(sizeof(TopSkillInfo) == 136);
static_assert(offsetof(TopSkillInfo, values) == 68 && offsetof(TopSkillInfo, text) == 92);

struct LineupInfo {
    int32_t size;
    int32_t id;
    char name[16];
    char text[44];
    int32_t value;
    char text2[80];
};
static_assert(sizeof(LineupInfo) == 152);
static_assert(offsetof(LineupInfo, value) == 68 && offsetof(LineupInfo, text2) == 72);

struct DatedEvent {
    int32_t size;
    int32_t id;
    char name[16];
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t type;
    int32_t subject;
    int32_t target;
    int32_t extra1;
    int32_t extra2;
    char text[80];
};
static_assert(sizeof(DatedEvent) == 136);
static_assert(offsetof(DatedEvent, year) == 24 && offsetof(DatedEvent, text) == 56);

// The "m_GameData" block of a save.
struct GameClock {
    int32_t tick;
    int32_t nextEvent;
    int32_t rain;
    int32_t snow;
    int32_t reserved[4];
};
static_assert(sizeof(GameClock) == 32);

}  // namespace velmora
