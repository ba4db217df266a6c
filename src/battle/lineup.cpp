/*
 * Reads, writes and applies formations, each holding up to 80 slot offsets from the general for
 * each soldier kind. ReadLineup and EncodeLineup convert between a Lineup and its file bytes.
 * ConvertLineupMap builds slots from a drawn lineup map, nearest first. The shared LineupTable
 * loads its ten lineups on first use. Deploy and Reform rescale a table entry to the battle's
 * cells, then ask SlotPosition for each soldier's rotated offset.
 */
#include "battle/lineup.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numeric>

#include "battle/battle.h"
#include "battle/battle_tables.h"
#include "battle/unit.h"
#include "data/byte_io.h"
#include "data/paths.h"
#include "graphics/interface_map.h"
#include "platform/settings_store.h"

namespace velmora::battle {

bool Lineup::AddSlot(int kind, int dx, int dy) {
    if (kind < 0 || kind >= kLineupKinds || count[kind] >= kLineupSlots) return false;
    x[kind][count[kind]] = dx;
    y[kind][count[kind]] = dy;
    ++count[kind];
    return true;
}

void Lineup::SortSlots() {
    for (int k = 0; k < kLineupKinds; ++k) {
        // Indices are sorted rather than the values, so each x stays paired with its y; only the
        // first count[k] entries take part, and the rest keep their places.
        std::array<int, kLineupSlots> order{};
        std::iota(order.begin(), order.end(), 0);
        auto squared = [&](int i) { return x[k][i] * x[k][i] + y[k][i] * y[k][i]; };
        std::stable_sort(order.begin(), order.begin() + count[k],
                         [&](int a, int b) { return squared(a) < squared(b); });
        // Copies of the kind's arrays, since the loop below overwrites x[k] and y[k] while it
        // still reads the old order.
        auto xs = x[k], ys = y[k];
        for (int i = 0; i < count[k]; ++i) {
            x[k][i] = xs[order[i]];
            y[k][i] = ys[order[i]];
        }
    }
}

const char* LineupErrorText(LineupError error) {
    switch (error) {
        case LineupError::kNone:
            return "ok";
        case LineupError::kTooShort:
            return "shorter than a lineup record (3944 bytes)";
        case LineupError::kBadHeader:
            return "not a lineup file (wrong header)";
        case LineupError::kBadCount:
            return "a slot count outside 0..80";
    }
    return "?";
}

LineupError ReadLineup(ByteSource& in, Lineup* out) {
    *out = Lineup();
    char header[kLineupHeaderSize];
    if (!in.ReadExact(header, sizeof header)) return LineupError::kTooShort;
    // The header is a text: what follows its terminating zero does not matter.
    if (std::strncmp(header, kLineupHeader, 50) != 0) return LineupError::kBadHeader;
    Lineup read;
    for (int k = 0; k < kLineupKinds; ++k) {
        int32_t count = 0;
        // All 80 x and 80 y values are read whatever the count, so the next kind starts at its
        // fixed place in the file.
        std::array<int32_t, 2 * kLineupSlots> values{};
        if (!in.ReadI32(&count)) return LineupError::kTooShort;
        for (int32_t& v : values) {
            if (!in.ReadI32(&v)) return LineupError::kTooShort;
        }
        // The count is checked only after the kind's whole block has been read; for example, a
        // count of 81 or -1 fails with kBadCount.
        if (count < 0 || count > kLineupSlots) return LineupError::kBadCount;
        read.count[k] = count;
        for (int i = 0; i < count; ++i) {
            read.x[k][i] = values[i];
            read.y[k][i] = values[kLineupSlots + i];
        }
    }
    *out = read;
    return LineupError::kNone;
}

LineupError ReadLineup(const uint8_t* data, size_t size, Lineup* out) {
    ByteReader in(data, size);
    return ReadLineup(in, out);
}

std::vector<uint8_t> EncodeLineup(const Lineup& lineup) {
    ByteWriter out;
    char header[kLineupHeaderSize] = {};
    std::memcpy(header, kLineupHeader, sizeof kLineupHeader);
    out.Write(header, sizeof header);
    for (int k = 0; k < kLineupKinds; ++k) {
        // The count is clamped so that the written file passes ReadLineup's count check; for
        // example, a count of 95 is written as 80 and its first 80 slots are kept.
        const int count = std::clamp(lineup.count[k], 0, kLineupSlots);
        out.WriteI32(count);
        for (int i = 0; i < kLineupSlots; ++i) out.WriteI32(i < count ? lineup.x[k][i] : 0);
        for (int i = 0; i < kLineupSlots; ++i) out.WriteI32(i < count ? lineup.y[k][i] : 0);
    }
    return std::move(out.Bytes());
}

bool WriteLineupFile(const Lineup& lineup, const std::string& path, std::string* error) {
    const std::vector<uint8_t> bytes = EncodeLineup(lineup);
    return platform::WriteFileAtomically(path, bytes.data(), bytes.size(), error);
}

std::string LineupFileName(int number) {
    return "line" + std::to_string(number) + ".dat";
}

namespace {
// Sub-image index -> soldier kind; the general (3) has none.
constexpr int kKindOfFigure[kLineupFigureImages] = {2, 1, 3, -1, 0, 4};

// The grid cell of a map coordinate, rounded down also left of or above the map's corner.
int GridCell(int v) {
    // Rounds toward minus infinity: 40 gives 1, -1 gives -1, -33 gives -2. Widening to int64_t
    // keeps the negation of the smallest int from overflowing.
    return v >= 0 ? v / kLineupGrid : -((-static_cast<int64_t>(v) + kLineupGrid - 1) / kLineupGrid);
}
}  // namespace

int LineupKindOfFigure(int subImage) {
    return subImage >= 0 && subImage < kLineupFigureImages ? kKindOfFigure[subImage] : -1;
}

int LineupFigureOfKind(int kind) {
    // The kind >= 0 test keeps -1 from matching the general's entry; kind 5 has no figure, so it
    // gets -1.
    for (int i = 0; i < kLineupFigureImages; ++i) {
        if (kKindOfFigure[i] == kind && kind >= 0) return i;
    }
    return -1;
}

LineupConversion ConvertLineupMap(const InterfaceMap& map, Lineup* out) {
    LineupConversion result;
    *out = Lineup();
    out->facing = 270;
    out->xScale = out->yScale = kLineupGrid;
    out->name = map.explanation.substr(0, map.explanation.find('|'));
    const InterfaceMap::SubAnimation* general = nullptr;
    for (const InterfaceMap::SubAnimation& a : map.subAnimations) {
        if (a.record.image == kLineupGeneralFigure) {
            general = &a;
            break;
        }
    }
    if (!general) return result;
    result.foundGeneral = true;
    out->originX = GridCell(general->record.x);
    out->originY = GridCell(general->record.y);
    // Every kind's figures first, so that a kind with too many keeps its nearest 80.
    std::array<std::vector<std::pair<int, int>>, kLineupKinds> cells;
    for (const InterfaceMap::SubAnimation& a : map.subAnimations) {
        const int kind = LineupKindOfFigure(a.record.image);
        if (kind < 0) continue;
        // Offsets are in grid cells relative to the general's cell; for example, a general at x 96
        // (cell 3) and a figure at x 160 (cell 5) give dx 2.
        cells[kind].emplace_back(GridCell(a.record.x) - out->originX,
                                 GridCell(a.record.y) - out->originY);
    }
    for (int k = 0; k < kLineupKinds; ++k) {
        auto squared = [](const std::pair<int, int>& c) {
            // Squared in int64_t so that offsets from far-off figures cannot overflow the
            // comparison.
            return int64_t{c.first} * c.first + int64_t{c.second} * c.second;
        };
        std::stable_sort(cells[k].begin(), cells[k].end(),
                         [&](const auto& a, const auto& b) { return squared(a) < squared(b); });
        for (const auto& [dx, dy] : cells[k]) {
            // Slots are offered nearest first, so once a kind holds 80, each farther figure of
            // that kind is counted in leftOut.
            if (out->AddSlot(k, dx, dy)) {
                ++result.added;
            } else {
                ++result.leftOut[k];
            }
        }
    }
    return result;
}

namespace {
// Offsets come from a file: one far out of reach stops at the edge of what an int holds.
int ClampedPixels(double v) {
    // A product of, for example, 3e9 pixels becomes INT_MAX instead of a conversion out of int's
    // range.
    return static_cast<int>(std::clamp(v, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}
}  // namespace

bool SlotPosition(const Lineup& lineup, int kind, int index, int* dx, int* dy) {
    if (kind < 0 || kind >= kLineupKinds || index < 0 || index >= lineup.count[kind]) return false;
    // The degree factor is the one the formations were made with: a hair below pi / 180.
    const double phi = ((lineup.facing + 270) % 360) * 0.017453292222222222;
    // Slot offsets are in cells, and the scales turn them into pixels: offset 2 at xScale 32 is 64
    // pixels.
    const double f = static_cast<double>(lineup.x[kind][index]) * lineup.xScale;
    const double m = static_cast<double>(lineup.y[kind][index]) * lineup.yScale;
    *dx = ClampedPixels(f * std::cos(phi) - m * std::sin(phi));
    *dy = ClampedPixels(-(m * std::cos(phi) + f * std::sin(phi)));
    return true;
}

namespace {
// The single table is held by the battle tables; Get creates it on first use, and Reset swaps in a
// fresh, unloaded one.
std::unique_ptr<LineupTable>& TableInstance() {
    return TheBattleTables().lineups;
}
}  // namespace

LineupTable& LineupTable::Get() {
    auto& table = TableInstance();
    if (!table) table = std::make_unique<LineupTable>();
    return *table;
}

void LineupTable::Reset() {
    TableInstance() = std::make_unique<LineupTable>();
}

void LineupTable::Load() {
    // Lineup k comes from file k + 1. ReadLineup's result is ignored because a failed read already
    // leaves the entry reset.
    for (int k = 0; k < kLineupCount; ++k) {
        lineups_[k] = Lineup();
        DataFile file;
        if (!OpenDataFile(kDataUser, "line" + std::to_string(k + 1) + ".dat", &file,
                          OpenMode::kRead)) {
            continue;
        }
        ReadLineup(file, &lineups_[k]);
    }
    loaded_ = true;
}

namespace {

// Changes the shared table entry itself, so its facing and scales stay those of the last Deploy or
// Reform.
void ScaleToMap(Lineup& lineup, int facing, const BattlePathFinder& finder) {
    lineup.facing = facing;
    lineup.xScale = finder.CellWidth();
    lineup.yScale = finder.CellHeight();
}

}  // namespace

void Deploy(GeneralUnit* general, int facing, const std::array<int, 5>& counts) {
    LineupTable& table = LineupTable::Get();
    table.LoadIfNeeded();
    Lineup& lineup = table.At(0);
    ScaleToMap(lineup, facing, general->Owner()->PathFinder());
    // For a slot index past the kind's count, SlotPosition returns false and dx, dy stay 0, so the
    // soldier is placed at the general's point.
    for (int k = 0; k < 5; ++k) {
        for (int j = 0; j < counts[k]; ++j) {
            int dx = 0, dy = 0;
            SlotPosition(lineup, k, j, &dx, &dy);
            // CreateSoldier fails once the troop is full or the battle refuses the unit; the rest
            // of that kind is skipped and the next kind is tried.
            if (!general->CreateSoldier(k, general->X() + dx, general->Y() + dy)) break;
        }
    }
    general->FinishDeployment();
}

void Reform(GeneralUnit* general, int lineupIndex) {
    if (lineupIndex < 0 || lineupIndex > 6) return;
    LineupTable& table = LineupTable::Get();
    table.LoadIfNeeded();
    Lineup& lineup = table.At(lineupIndex);
    ScaleToMap(lineup, general->formationFacing, general->Owner()->PathFinder());
    std::array<int, kLineupKinds> next{};
    // A copy is walked, so changes to general->soldiers while orders are delivered cannot disturb
    // the loop.
    const std::vector<SoldierUnit*> soldiers = general->soldiers;
    for (SoldierUnit* soldier : soldiers) {
        const int kind = soldier->Kind();
        int dx = 0, dy = 0;
        // next numbers each kind's slots in troop-list order; a soldier past its kind's slots, or
        // of a kind outside 0..5, keeps offset 0 and walks to the general.
        if (kind >= 0 && kind < kLineupKinds) SlotPosition(lineup, kind, next[kind]++, &dx, &dy);
        soldier->Receive(Immediate(kOrderClearQueue));
        soldier->Receive(Immediate(kOrderStop));
        soldier->Receive(Immediate(kOrderWalk, general->X() + dx, general->Y() + dy));
    }
}

}  // namespace velmora::battle
