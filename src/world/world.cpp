/*
 * Holds the World's records and the rules that keep their derived fields consistent, plus the text
 * helpers that format numbers and dates in Chinese. Records live in fixed-capacity slot tables;
 * the Find functions look them up by id, and the Recompute functions rebuild counts, lists and
 * totals from the generals outward (general, then town, then king). Messages flow through
 * PostMessage into a bounded queue that PopMessage drains one at a time, while reports go to their
 * own list. A strategic map, once attached, supplies the Howgo path finder and the town pictures
 * that TownAt tests for hits.
 */
#include "world/world.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/english_format.h"
#include "data/gda.h"
#include "data/language.h"
#include "data/language_texts.h"
#include "data/paths.h"
#include "data/text.h"
#include "platform/gbk.h"
#include "world/interface_text.h"
#include "world/tuning.h"

namespace velmora {
namespace {

// Id 0 never matches. allSlots scans every slot, for tables whose records sit at any free index;
// otherwise only the first count slots are searched, which relies on that table being filled from
// the front.
template <typename T, int N>
T* FindById(const RecordTable<T, N>& table, int id, bool allSlots) {
    if (id == 0) return nullptr;
    int end = allSlots ? N : std::min(table.count, N);
    for (int i = 0; i < end; ++i) {
        T* r = table.slots[static_cast<size_t>(i)].get();
        if (r && r->id == id) return r;
    }
    return nullptr;
}

// Counts entries up to the first 0, so a list with a hole in it is counted only up to the hole.
int LeadingNonZero(const int32_t* list, int n) {
    int c = 0;
    while (c < n && list[c] != 0) ++c;
    return c;
}

// When lo > hi, lo wins.
int Clamp(int v, int lo, int hi) {
    return std::max(lo, std::min(v, hi));
}

}  // namespace

// --- scenarios, numerals and dates

const char* ScenarioName(int scenario) {
    static const char* const kNames[kScenarioCount] = {"董卓弄权", "曹操崛起", "赤壁之战",
                                                       "三国鼎立"};
    // An out-of-range scenario falls back to the first.
    if (scenario < 0 || scenario >= kScenarioCount) scenario = 0;
    return Gbk(kNames[scenario]);
}

int ScenarioReferenceYear(int scenario) {
    static const int kYears[kScenarioCount] = {188, 197, 208, 221};
    if (scenario < 0 || scenario >= kScenarioCount) scenario = 0;
    return kYears[scenario];
}

// Builds a Chinese numeral from the decimal digits, naming each nonzero digit with its place unit
// and writing one zero sign per run of zeros. 10 gives only the ten sign, because a leading 1 in a
// ten place is dropped; 105 gives one-hundred, zero, five; 100000 gives ten, ten-thousand.
std::string ChineseNumber(int64_t value) {
    static const char* const kDigits[10] = {"零", "一", "二", "三", "四",
                                            "五", "六", "七", "八", "九"};
    // Unit of each position counted from the right (0 = units).
    static const char* const kUnits[12] = {"",   "十", "百", "千", "万", "十",
                                           "百", "千", "亿", "十", "百", "千"};
    std::string out;
    if (value < 0) {
        out += "负";
        value = -value;
    }
    if (value == 0) return Utf8ToGbk(out + kDigits[0]);
    std::string digits = std::to_string(value);
    // Only the last 12 digits are kept, since the unit table reaches no further than thousands of
    // hundred-millions.
    if (digits.size() > 12) digits = digits.substr(digits.size() - 12);
    const std::string zero = kDigits[0];
    bool inZeroRun = false;
    for (size_t i = 0; i < digits.size(); ++i) {
        int d = digits[i] - '0';
        int position = static_cast<int>(digits.size() - 1 - i);
        if (d != 0) {
            bool tenPosition = position == 1 || position == 5 || position == 9;
            if (!(d == 1 && tenPosition && i == 0)) out += kDigits[d];
            out += kUnits[position];
            inZeroRun = false;
            continue;
        }
        // At the ten-thousand and hundred-million places a zero digit still needs its group unit
        // unless the three digits before it are all zero (as in 100000000, which must not gain a
        // ten-thousand sign); a pending zero sign just before the unit is removed.
        bool group = position == 4 || position == 8;
        bool threeZerosBefore = true;
        for (int back = 1; back <= 3; ++back) {
            int j = static_cast<int>(i) - back;
            if (j >= 0 && digits[static_cast<size_t>(j)] != '0') threeZerosBefore = false;
        }
        if (group && !threeZerosBefore) {
            if (out.size() >= zero.size() &&
                out.compare(out.size() - zero.size(), zero.size(), zero) == 0)
                out.erase(out.size() - zero.size());
            out += kUnits[position];
            inZeroRun = false;
            continue;
        }
        if (!inZeroRun) out += zero;
        inZeroRun = true;
    }
    // Trailing zero signs are stripped, but a lone zero is kept.
    while (out.size() >= zero.size() &&
           out.compare(out.size() - zero.size(), zero.size(), zero) == 0 &&
           out.size() > zero.size())
        out.erase(out.size() - zero.size());
    return Utf8ToGbk(out);
}

// Years outside 100..9999, months over 12 and days over 31 get an ASCII form instead of Chinese
// numerals.
std::string DateText(int year, int month, int day) {
    if (year < 100 || year > 9999 || month > 12 || day > 31) {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "%d year,%d month,%d day", year, month, day);
        return buffer;
    }
    return Utf8ToGbk("公元") + ShortDateText(year, month, day);
}

std::string ShortDateText(int year, int month, int day) {
    return ChineseNumber(year) + Utf8ToGbk("年") + ChineseNumber(month) + Utf8ToGbk("月") +
           ChineseNumber(day) + Utf8ToGbk("日");
}

std::string ShownDateText(const World& world) {
    // Chinese mode reuses the cached text from the last SetDate; English formats the current date
    // afresh.
    if (!English()) return world.DateTextNow();
    return FormatDate(world.Year(), world.Month(), world.Day());
}

namespace {
// The interface text table, read on first use, and the lookup a test may put in its place.
struct InterfaceTexts {
    InterfaceTextLookup lookup;
    GdaFile table;
    bool tried = false;
};

InterfaceTexts& Interface() {
    static InterfaceTexts texts;
    return texts;
}
}  // namespace

void SetInterfaceTextLookup(InterfaceTextLookup lookup) {
    Interface().lookup = std::move(lookup);
}

std::string KeyAsText(const char* key) {
    return std::string("<") + key + ">";
}

std::string InterfaceText(const char* key) {
    InterfaceTexts& cache = Interface();
    if (cache.lookup) return cache.lookup(key);
    // English takes the table's texts from its catalogue, where they carry the table's name.
    if (English()) return LanguageText(std::string("djset:") + key);
    if (!cache.tried) {
        cache.tried = true;
        std::string path = FindDataFile(kDataUser, "djset.gda");
        if (!path.empty()) cache.table.LoadFile(path);
    }
    int row = cache.table.IndexOf(key);
    const char* cell = row >= 0 ? cache.table.GetCell(row, 1) : nullptr;
    return cell ? cell : "???";
}

// --- levels

int LevelFromExperience(const Tuning& t, int experience) {
    int64_t threshold = 0;
    int64_t step = std::max(t.levelExperience, 1);
    int level = 1;
    while (level < 100) {
        threshold += step;
        if (experience < threshold) break;
        ++level;
        step += std::max(t.levelExperienceStep, 0);
    }
    return level;
}

// The closed form of the same sums: for level 3 with 100 and 20, 2 x (1 x 20 + 200) / 2 = 220, the
// threshold LevelFromExperience uses.
int ExperienceForLevel(const Tuning& t, int level) {
    if (level <= 1) return 0;
    level = std::min(level, 100);
    int64_t v =
        static_cast<int64_t>(level - 1) *
        (static_cast<int64_t>(level - 2) * t.levelExperienceStep + 2 * int64_t{t.levelExperience}) /
        2;
    return static_cast<int>(std::min<int64_t>(v, INT32_MAX));
}

// --- state

void WorldState::FreeTables(uint32_t mask) {
    if (mask & kSectionGenerals) generals.Free();
    if (mask & kSectionTowns) towns.Free();
    if (mask & kSectionKings) kings.Free();
    if (mask & kSectionTreasures) treasures.Free();
    if (mask & kSectionSoldierKinds) soldierKinds.Free();
    if (mask & kSectionTopSkills) topSkills.Free();
    if (mask & kSectionLineups) lineups.Free();
    if (mask & kSectionDatedEvents) datedEvents.Free();
    if (mask & kSectionCorps) corps.Free();
}

// Tuning falls back to the defaults when "calpara.gda" cannot be read.
World::World() {
    ClearTables(kSectionAll);
    dateText_ = DateText(s_.year, s_.month, s_.day);
    LoadTuning(&tuning_);
    jointAttack.fill(false);
    aiRotation = 0;
}

World::~World() = default;

// Adding a listener twice has no effect; the World stores only the pointer and does not own it.
void World::AddListener(WorldListener* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void World::RemoveListener(WorldListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void World::TellLoaded() {
    for (WorldListener* l : listeners_) l->Loaded(*this);
}

void World::CorpsFormed(int id) {
    for (WorldListener* l : listeners_) l->CorpsFormed(*this, id);
}

// A picture index is only meaningful to whoever opened the libraries; the binding is theirs.
void World::ForgetImages() {
    for (int i = 0; i < kMaxGenerals; ++i)
        if (General* g = GetGeneral(i)) g->portraitImage = -1;
    for (int i = 0; i < kMaxTowns; ++i)
        if (Town* t = GetTown(i)) t->townImage = -1;
    for (int i = 0; i < kMaxTreasures; ++i)
        if (Treasure* t = GetTreasure(i)) t->image = -1;
    for (int i = 0; i < kMaxSoldierKinds; ++i)
        if (SoldierKind* k = GetSoldierKind(i)) k->image = -1;
}

void World::ClearTables(uint32_t mask) {
    // Owned records cannot leak, so clearing and freeing are the same here.
    s_.FreeTables(mask);
}

General* World::FindGeneral(int id) const {
    return FindById(s_.generals, id, false);
}
Town* World::FindTown(int id) const {
    return FindById(s_.towns, id, false);
}
King* World::FindKing(int id) const {
    return FindById(s_.kings, id, true);
}
Corps* World::FindCorps(int id) const {
    return FindById(s_.corps, id, true);
}
Treasure* World::FindTreasure(int id) const {
    return FindById(s_.treasures, id, false);
}
SoldierKind* World::FindSoldierKind(int id) const {
    return FindById(s_.soldierKinds, id, false);
}
TopSkillInfo* World::FindTopSkill(int id) const {
    return FindById(s_.topSkills, id, false);
}
LineupInfo* World::FindLineup(int id) const {
    return FindById(s_.lineups, id, false);
}

// A name of 16 bytes or more can never match, because the field has no room left for its
// terminator.
Town* World::FindTownByName(const std::string& name) const {
    for (int i = 0; i < s_.towns.count; ++i) {
        Town* t = GetTown(i);
        if (t && std::strncmp(t->name, name.c_str(), sizeof(t->name)) == 0 &&
            name.size() < sizeof(t->name))
            return t;
    }
    return nullptr;
}

// Removing the player's King also clears playerKingId. Id 0 is never removed.
bool World::RemoveKing(int id) {
    for (auto& slot : s_.kings.slots) {
        if (slot && slot->id == id && id != 0) {
            slot.reset();
            --s_.kings.count;
            if (s_.playerKingId == id) s_.playerKingId = 0;
            return true;
        }
    }
    return false;
}

// jointAttack is indexed by slot, not by id, so it is cleared for the freed slot; the cached path
// and the listeners are both told, keyed by id.
bool World::RemoveCorps(int id) {
    for (size_t i = 0; i < s_.corps.slots.size(); ++i) {
        auto& slot = s_.corps.slots[i];
        if (slot && slot->id == id && id != 0) {
            slot.reset();
            --s_.corps.count;
            jointAttack[i] = false;
            if (howgo_) howgo_->ForgetPath(id);
            for (WorldListener* l : listeners_) l->CorpsRemoved(*this, id);
            return true;
        }
    }
    return false;
}

// Takes the smallest free id below kGeneralIdLimit, so ids stay valid escape luck indices, and
// places the record at slot count to keep the table packed. daysLeft -1 means no work is counting
// down.
General* World::NewGeneral() {
    if (s_.generals.count >= kMaxGenerals) return nullptr;
    for (int id = 1; id < kGeneralIdLimit; ++id) {
        if (FindGeneral(id)) continue;
        General* g = s_.generals.Allocate(s_.generals.count++);
        g->id = id;
        g->daysLeft = -1;
        return g;
    }
    return nullptr;
}

// A corps takes its leader's id, so a leader can head only one corps. The King is recomputed first
// so that his corpsCount is current before the capacity check.
Corps* World::NewCorps(int leaderId, int kingId) {
    if (leaderId <= 0 || FindCorps(leaderId)) return nullptr;
    King* king = FindKing(kingId);
    if (king) {
        RecomputeKing(kingId);
        if (king->corpsCount >= kKingCorpsSlots) return nullptr;
    }
    // Corps take the first empty slot, which can leave gaps; that is why FindCorps scans all
    // slots.
    for (int i = 0; i < kMaxCorps; ++i) {
        if (s_.corps.slots[static_cast<size_t>(i)]) continue;
        Corps* c = s_.corps.Allocate(i);
        ++s_.corps.count;
        c->id = leaderId;
        c->kingId = kingId;
        c->speed = 1;
        c->generals[0] = leaderId;
        c->generalCount = 1;
        if (king) {
            c->flagColour = king->flagColour;
            king->corps[king->corpsCount++] = leaderId;
        }
        return c;
    }
    return nullptr;
}

// --- recomputation

void World::RecomputeGeneral(int id) {
    General* g = FindGeneral(id);
    if (!g) return;
    if (g->kingId > 0) {
        King* k = FindKing(g->kingId);
        g->flagColour = k ? k->flagColour : 0;
    }
    g->soldierTotal = 0;
    // Counts are clipped to each slot's limit; a prisoner and any negative count drop to 0.
    for (SoldierSlot& s : g->soldiers) {
        s.count = std::min(s.count, s.limit);
        if (g->status == kStatusPrisoner || s.count < 0) s.count = 0;
        g->soldierTotal += s.count;
    }
    g->attackBonus = g->defenceBonus = g->brainsBonus = g->speedBonus = 0;
    int kept = 0;
    // Compacts the treasure list in place to known, kept types while it sums their bonuses; ids of
    // unknown or used-up treasures are dropped.
    for (int i = 0; i < kGeneralTreasureSlots; ++i) {
        Treasure* t = FindTreasure(g->treasures[i]);
        if (!t || !IsKeptTreasureType(t->type)) continue;
        g->treasures[kept++] = t->id;
        switch (t->type) {
            case kTreasureAttack:
                g->attackBonus += t->value;
                break;
            case kTreasureDefence:
                g->defenceBonus += t->value;
                break;
            case kTreasureBrains:
                g->brainsBonus += t->value;
                break;
            case kTreasureSpeed:
                g->speedBonus += t->value;
                break;
            default:
                break;
        }
    }
    for (int i = kept; i < kGeneralTreasureSlots; ++i) g->treasures[i] = 0;
    g->treasureCount = kept;
    // A serving ruler, whose kingId equals his own id, is always fully loyal.
    if (g->status == kStatusServing && g->kingId == g->id) g->loyalty = 100;
    g->lineupCount = LeadingNonZero(g->lineups, kGeneralLineupSlots);
    g->topSkillCount = LeadingNonZero(g->topSkills, kGeneralTopSkillSlots);
    g->level = LevelFromExperience(tuning_, g->experience);
    // A missing maximum is derived: attack 90 and defence 90 give (180) x 5 / 9 = 100 stamina, and
    // current stamina is set to it.
    if (g->staminaMax < 1) g->stamina = g->staminaMax = (g->attack + g->defence) * 5 / 9;
    if (g->mpMax < 1) g->mp = g->mpMax = g->brains * 10 / 9;
    g->training = Clamp(g->training, 0, 100);
    g->morale = Clamp(g->morale, 0, 100);
}

// Rebuilds the town's lists from every general whose townId points here.
void World::RecomputeTown(int id) {
    Town* t = FindTown(id);
    if (!t) return;
    t->scale = Clamp(t->scale, 1, 5);
    t->generalCount = t->prisonerCount = t->freeCount = 0;
    t->soldierTotal = 0;
    std::fill(std::begin(t->pending), std::end(t->pending), 0);
    for (int i = 0; i < s_.generals.count; ++i) {
        General* g = GetGeneral(i);
        if (!g || g->townId != id || g->status == kStatusGone) continue;
        // A prisoner held by his own King's town is set free to serve.
        if (g->status == kStatusPrisoner && t->kingId != 0 && g->kingId == t->kingId) {
            g->status = kStatusServing;
            g->work = kWorkRest;
        }
        if (g->status == kStatusServing && g->kingId == t->kingId && t->kingId != 0) {
            if (g->work < 0 || g->work >= kWorkCodeCount) g->work = kWorkRest;
            if (t->generalCount < kTownGeneralSlots) t->generals[t->generalCount++] = g->id;
            t->soldierTotal += g->soldierTotal;
            // Soldiers being conscripted are added per kind (workParam 1..8) into pending.
            if (g->work == kWorkConscript && g->workParam >= 1 && g->workParam <= 8)
                t->pending[g->workParam - 1] += std::max(g->workParam2, 0);
        } else if (g->status == kStatusPrisoner) {
            if (t->prisonerCount < kTownPrisonerSlots) t->prisoners[t->prisonerCount++] = g->id;
        } else if (g->status == kStatusFree) {
            g->kingId = 0;
            if (t->freeCount < kTownFreeSlots) t->freeMen[t->freeCount++] = g->id;
        } else {
            continue;  // serving another King: not counted here
        }
        // Only counted generals move to the town's position.
        g->x = t->x;
        g->y = t->y;
    }
    for (int i = t->generalCount; i < kTownGeneralSlots; ++i) t->generals[i] = 0;
    for (int i = t->prisonerCount; i < kTownPrisonerSlots; ++i) t->prisoners[i] = 0;
    for (int i = t->freeCount; i < kTownFreeSlots; ++i) t->freeMen[i] = 0;
    // A town with no serving general loses its King and governor, and the player is told when it
    // was his.
    if (t->generalCount == 0 && t->kingId != 0) {
        bool player = t->kingId == s_.playerKingId;
        t->kingId = 0;
        t->governorId = 0;
        if (player) {
            WorldMessage m;
            m.kind = kMsgReport;
            const std::string name(t->name, strnlen(t->name, sizeof(t->name)));
            m.text = English() ? Sentence("REPORT_TOWN_EMPTY", DisplayName(name))
                               : name + InterfaceText("IDS_STR_EMPTY");
            PostMessage(m);
        }
    }
    // A governor who is no longer among the town's generals is replaced.
    bool governorHere = false;
    for (int i = 0; i < t->generalCount; ++i)
        if (t->generals[i] == t->governorId) governorHere = true;
    if (!governorHere) t->governorId = t->generalCount > 0 ? t->generals[0] : 0;
    t->reserveTotal = 0;
    for (int r : t->reserve) t->reserveTotal += r;
    // For example, population 12000 with 100 people per place gives room for 120 reserve soldiers.
    t->reserveCapacity = t->population / std::max(tuning_.populationPerReservePlace, 1);
    t->treasureCount = LeadingNonZero(t->treasures, kTownTreasureSlots);
    t->hiddenCount = LeadingNonZero(t->hiddenTreasures, kTownTreasureSlots);
}

// Rebuilds the King's lists from scratch. soldierTotal here sums only his serving generals, while
// moneyTotal adds towns and corps.
void World::RecomputeKing(int id) {
    King* k = FindKing(id);
    if (!k) return;
    k->generalCount = k->townCount = k->corpsCount = 0;
    k->soldierTotal = k->populationTotal = k->moneyTotal = 0;
    for (int i = 0; i < s_.generals.count; ++i) {
        General* g = GetGeneral(i);
        if (!g || g->status != kStatusServing || g->kingId != id) continue;
        g->flagColour = k->flagColour;
        if (k->generalCount < kKingGeneralSlots) k->generals[k->generalCount++] = g->id;
        k->soldierTotal += g->soldierTotal;
    }
    for (int i = 0; i < s_.towns.count; ++i) {
        Town* t = GetTown(i);
        if (!t || t->kingId != id) continue;
        if (k->townCount < kKingTownSlots) k->towns[k->townCount++] = t->id;
        k->populationTotal += t->population;
        k->moneyTotal += t->money;
    }
    // Corps are scanned by slot because they can sit at any index.
    for (auto& slot : s_.corps.slots) {
        if (!slot || slot->kingId != id) continue;
        if (k->corpsCount < kKingCorpsSlots) k->corps[k->corpsCount++] = slot->id;
        k->moneyTotal += slot->money;
    }
    for (int i = k->generalCount; i < kKingGeneralSlots; ++i) k->generals[i] = 0;
    for (int i = k->townCount; i < kKingTownSlots; ++i) k->towns[i] = 0;
    for (int i = k->corpsCount; i < kKingCorpsSlots; ++i) k->corps[i] = 0;
}

// Every member of the corps becomes serving and busy in it, and every prisoner becomes a prisoner;
// all of them leave their towns and take the corps' position.
void World::RecomputeCorps(int id) {
    Corps* c = FindCorps(id);
    if (!c) return;
    c->generalCount = Clamp(c->generalCount, 0, kCorpsGeneralSlots);
    c->prisonerCount = Clamp(c->prisonerCount, 0, kCorpsPrisonerSlots);
    c->soldierTotal = 0;
    for (int i = 0; i < c->generalCount; ++i) {
        General* g = FindGeneral(c->generals[i]);
        if (!g) continue;
        g->status = kStatusServing;
        g->work = kWorkInCorps;
        g->townId = 0;
        g->x = c->x;
        g->y = c->y;
        c->soldierTotal += g->soldierTotal;
    }
    for (int i = 0; i < c->prisonerCount; ++i) {
        General* g = FindGeneral(c->prisoners[i]);
        if (!g) continue;
        g->status = kStatusPrisoner;
        g->work = kWorkInCorps;
        g->townId = 0;
        g->x = c->x;
        g->y = c->y;
    }
}

// Unlike RecomputeKing, the soldier total here comes from the towns' and corps' totals rather than
// from the generals.
void World::RecomputeKingTotals() {
    for (auto& ks : s_.kings.slots) {
        if (!ks) continue;
        King* k = ks.get();
        k->populationTotal = k->moneyTotal = k->soldierTotal = 0;
        for (int i = 0; i < s_.towns.count; ++i) {
            Town* t = GetTown(i);
            if (!t || t->kingId != k->id) continue;
            k->populationTotal += t->population;
            k->moneyTotal += t->money;
            k->soldierTotal += t->soldierTotal;
        }
        for (auto& c : s_.corps.slots) {
            if (!c || c->kingId != k->id) continue;
            k->moneyTotal += c->money;
            k->soldierTotal += c->soldierTotal;
        }
    }
}

// The order matters: towns read the generals' soldier totals, and RecomputeKing reads the towns'.
// Corps are not recomputed here.
void World::RecomputeAll() {
    for (int i = 0; i < kMaxGenerals; ++i)
        if (General* g = GetGeneral(i)) RecomputeGeneral(g->id);
    for (int i = 0; i < kMaxTowns; ++i)
        if (Town* t = GetTown(i)) RecomputeTown(t->id);
    for (int i = 0; i < kMaxKings; ++i)
        if (King* k = GetKing(i)) RecomputeKing(k->id);
}

// --- strength

int World::KindStrength(const General& g, int k) const {
    // Kind k uses soldier kind id k + 1, and a kind that does not exist adds nothing. With morale
    // 80, training 60, 100 soldiers and factor 2, the strength is 240 x 100 x 2 / 200 = 240.
    if (k < 0 || k >= 8 || !FindSoldierKind(k + 1)) return 0;
    int64_t v =
        int64_t{g.morale + g.training + 100} * g.soldiers[k].count * kStrengthFactor[k] / 200;
    return static_cast<int>(v);
}

// The player's generals also count brains and mp. For a computer general with attack 80, defence
// 70 and stamina 120, the strength is (150 + 100) x 120 / 3000 = 10.
int World::OwnStrength(const General& g) const {
    bool player = s_.playerKingId != 0 && g.kingId == s_.playerKingId;
    int64_t body = int64_t{g.attack} + g.attackBonus + g.defence + g.defenceBonus;
    if (player)
        return static_cast<int>((body + g.brains + g.brainsBonus + 100) * (g.stamina + g.mp) /
                                3000);
    return static_cast<int>((body + 100) * g.stamina / 3000);
}

int World::GeneralStrength(const General& g) const {
    int sum = OwnStrength(g);
    for (int k = 0; k < 8; ++k) sum += KindStrength(g, k);
    return sum;
}

int World::TownStrength(const Town& t, bool bare) const {
    if (t.kingId == 0) return 0;
    int64_t sum = 0;
    for (int i = 0; i < std::min(t.generalCount, kTownGeneralSlots); ++i)
        if (const General* g = FindGeneral(t.generals[i])) sum += GeneralStrength(*g);
    // The walls' factor is a whole number: the strength doubles only at defence 100.
    if (!bare) sum *= (t.defence + 100) / 100;
    return static_cast<int>(sum);
}

int World::CorpsStrength(const Corps& c) const {
    if (c.kingId == 0 || !FindKing(c.kingId)) return 0;
    int sum = 0;
    for (int i = 0; i < std::min(c.generalCount, kCorpsGeneralSlots); ++i)
        if (const General* g = FindGeneral(c.generals[i])) sum += GeneralStrength(*g);
    return sum;
}

// Weight is each soldier's hit points plus five per point of stamina, summed over the members.
int World::CorpsWeight(const Corps& c) const {
    int sum = 0;
    for (int i = 0; i < std::min(c.generalCount, kCorpsGeneralSlots); ++i) {
        const General* g = FindGeneral(c.generals[i]);
        if (!g) continue;
        for (int k = 0; k < 8; ++k) {
            const SoldierKind* kind = FindSoldierKind(k + 1);
            if (kind) sum += g->soldiers[k].count * kind->values[kSoldierHitPoints];
        }
        sum += g->stamina * 5;
    }
    return sum;
}

// --- calendar, messages, log

void World::SetDate(int year, int month, int day) {
    s_.year = year;
    s_.month = month;
    s_.day = day;
    dateText_ = DateText(year, month, day);
}

// A negative scenario frees every table and leaves the scenario number as it was.
void World::SetScenario(int s) {
    if (s < 0) {
        s_.FreeTables(kSectionAll);
        return;
    }
    s_.scenario = s >= kScenarioCount ? 0 : s;
}

void World::SetPlayerKing(int id) {
    s_.playerKingId = FindKing(id) ? id : 0;
}

void World::Report(const std::string& text) {
    reports_.push_back(text);
}

// Reports bypass the queue. When the queue is full, new messages are dropped. An empty-text
// message right after another empty-text one is dropped too, except for a refresh.
void World::PostMessage(const WorldMessage& message) {
    if (message.kind == kMsgReport) {
        Report(message.text);
        return;
    }
    if (static_cast<int>(queue_.size()) >= kMessageQueueSize) return;
    if (!queue_.empty() && message.text.empty() && queue_.back().text.empty() &&
        message.kind != kMsgReportRefresh)
        return;
    queue_.push_back(message);
}

// The message is consumed even when nullptr is returned for a repeat. The pointer stays valid
// until the next PopMessage or ClearMessages call.
const WorldMessage* World::PopMessage() {
    if (queue_.empty()) return nullptr;
    WorldMessage m = std::move(queue_.front());
    queue_.pop_front();
    // Only report-like messages are merged; a decision must always reach the player, or the
    // corps that asked would wait for an answer forever.
    bool decision = m.kind >= kMsgCorpsAttacksPlayerTown && m.kind <= kMsgPlayerMeetsCpuCorps;
    bool repeat = current_ && current_->kind == m.kind && current_->text == m.text &&
                  m.kind != kMsgReportRefresh && !decision;
    current_ = std::move(m);
    return repeat ? nullptr : &*current_;
}

void World::ClearMessages() {
    queue_.clear();
    current_.reset();
}

// Removes queued messages whose kind and both parameters match, and returns how many were removed.
int World::DropMessages(int kind, int first, int second) {
    const auto before = queue_.size();
    std::erase_if(queue_, [&](const WorldMessage& m) {
        return m.kind == kind && m.first == first && m.second == second;
    });
    return static_cast<int>(before - queue_.size());
}

// An entry keeps the language it was written in, date and text alike: the save keeps the
// chronicle as text.
void World::AddLogEntry(const std::string& text) {
    // Each entry is two lines: a coloured date line, then the text indented by four spaces.
    s_.eventLog.push_back("@RGB(120,255,200)" + (English() ? ShownDateText(*this) : dateText_));
    s_.eventLog.push_back("    " + text);
}

// --- map

void World::AttachMap(const StrategicMap& map) {
    howgo_ = std::make_unique<Howgo>(map.mesh);
    places_ = map.places;
}

void World::DetachMap() {
    howgo_.reset();
    places_.clear();
}

// Returns -1 when no map is attached, when no picture is hit, or when the hit picture names no
// town. The first opaque hit decides; pictures beneath it are not tried.
int World::TownAt(int x, int y) const {
    if (!howgo_) return -1;
    // The topmost picture first (the last drawn), hit on its opaque pixels only.
    for (auto it = places_.rbegin(); it != places_.rend(); ++it) {
        const MapPlace& p = *it;
        if (p.name.empty()) continue;
        if (x < p.x || y < p.y || x >= p.x + p.width || y >= p.y + p.height) continue;
        // The opaque mask is row-major, one entry per pixel of the picture.
        const size_t at = static_cast<size_t>(y - p.y) * p.width + (x - p.x);
        if (at >= p.opaque.size() || !p.opaque[at]) continue;
        const Town* t = FindTownByName(p.name);
        return t ? t->id : -1;
    }
    return -1;
}

}  // namespace velmora
