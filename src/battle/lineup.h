// Lineups (formations): for each soldier kind a list of slot offsets around the general, in
// cells of the war map. Ten are read from the files "line1.dat" .. "line10.dat" (lineup k from
// file k + 1); lineup 0 deploys every general's soldiers when a battle starts, the others are the
// formations a general can switch to.
//
// File (3,944 bytes, little-endian): an 80-byte header holding the header text padded with
// zeros, then for each of 6 kinds a slot count (int32, 0..80), 80 x offsets and 80 y offsets
// (int32 each; slots beyond the count are 0).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {
class ByteSource;
class InterfaceMap;
}  // namespace velmora

namespace velmora::battle {

class GeneralUnit;

inline constexpr int kLineupKinds = 6;
inline constexpr int kLineupSlots = 80;
inline constexpr int kLineupCount = 10;
inline constexpr int kLineupHeaderSize = 80;
inline constexpr int kLineupFileSize =
    kLineupHeaderSize + kLineupKinds * (4 + 2 * 4 * kLineupSlots);
inline constexpr char kLineupHeader[] = "2.00 KESTRIN LINEUP DATA.1998 QZT";
static_assert(kLineupFileSize == 3944);

struct Lineup {
    std::string name = "No Name";
    std::array<int, kLineupKinds> count{};
    std::array<std::array<int, kLineupSlots>, kLineupKinds> x{};
    std::array<std::array<int, kLineupSlots>, kLineupKinds> y{};
    int originX = 0, originY = 0;
    int facing = 0;
    int xScale = 1, yScale = 1;

    // Appends a slot; false when the kind is full or does not exist.
    bool AddSlot(int kind, int dx, int dy);
    // Sorts each kind's slots by increasing squared distance from the origin (stable).
    void SortSlots();
};

enum class LineupError { kNone, kTooShort, kBadHeader, kBadCount };
const char* LineupErrorText(LineupError error);

// Reads a lineup file's bytes; on an error the lineup is left empty (all counts 0). Offsets past
// a kind's count are not kept.
LineupError ReadLineup(ByteSource& in, Lineup* out);
LineupError ReadLineup(const uint8_t* data, size_t size, Lineup* out);
std::vector<uint8_t> EncodeLineup(const Lineup& lineup);

// Writes a lineup file atomically (a temporary file beside it, then renamed over it): false with
// the reason in *error, the old file untouched.
bool WriteLineupFile(const Lineup& lineup, const std::string& path, std::string* error);
// "line<number>.dat", the file of lineup number - 1.
std::string LineupFileName(int number);

// Lineup maps ("Line1.map" .. "Line10.map"): a lineup drawn as an interface map. Its figures are
// sub-animations on a grid of 32 pixels; the sub-image index tells what a figure stands for:
// 0 bow, 1 spear, 2 stone thrower, 3 the general, 4 sword, 5 big crossbow. The map's explanation
// text names the lineup up to the first "|".
inline constexpr int kLineupGrid = 32;
inline constexpr int kLineupGeneralFigure = 3;
inline constexpr int kLineupFigureImages = 6;
// The soldier kind of a figure's sub-image index; -1 for the general and unknown indices.
int LineupKindOfFigure(int subImage);
// The sub-image index that stands for a soldier kind (0..4); -1 for any other kind.
int LineupFigureOfKind(int kind);

struct LineupConversion {
    bool foundGeneral = false;
    int added = 0;  // slots added, over all kinds
    // Figures left out because their kind already had 80 slots (the farthest from the general).
    std::array<int, kLineupKinds> leftOut{};
};
// Turns the figures of a lineup map into *out: reset, facing 270, scales 32, named by the map's
// explanation; each figure's offset is its grid cell minus the general's (the first general
// figure); each kind's slots nearest first. Without a general figure *out is only reset. A kind
// with more than 80 figures keeps the 80 nearest.
LineupConversion ConvertLineupMap(const InterfaceMap& map, Lineup* out);

// The offset of a slot from the general, turned to the lineup's facing and scaled. False (and
// the outputs untouched) for a kind outside 0..5 or an index outside the kind's slots.
bool SlotPosition(const Lineup& lineup, int kind, int index, int* dx, int* dy);

class LineupTable {
  public:
    static LineupTable& Get();
    static void Reset();

    // Reads "line1.dat" .. "line10.dat" from the user data folders; missing or damaged files
    // leave their lineups empty. Sets the loaded flag in any case.
    void Load();
    void LoadIfNeeded() {
        if (!loaded_) Load();
    }
    bool Loaded() const { return loaded_; }
    Lineup& At(int k) { return lineups_[k]; }

  private:
    std::array<Lineup, kLineupCount> lineups_{};
    bool loaded_ = false;
};

// Both take a general already in a battle: the lineup is scaled to that battle's map cells.
// Places the general's soldiers with lineup 0 facing `facing`: for kinds 0..4 in that order,
// counts[k] soldiers each at the slots of their kind. Soldiers beyond a kind's slots stand on
// their general's point (and PlaceAt moves them to the nearest free cell of the row). Then the
// general's deployment is finished (GeneralUnit::FinishDeployment).
void Deploy(GeneralUnit* general, int facing, const std::array<int, 5>& counts);
// Orders the general's soldiers into the lineup with the given index (0..6; others ignored),
// facing the general's formation facing. Soldiers without a slot are ordered to their general.
void Reform(GeneralUnit* general, int lineupIndex);

}  // namespace velmora::battle
