// Table files (.gda): a small table of GBK text cells with named columns, stored as tagged fields:
//
//   "GameDataVer" (at most 100), "Width" W (at most 30), "Height" H (lines including the header),
//   "Line", W column-name cells, then H - 1 times: "Line" and W cells.
//
// A cell is "DAT(" text ")"; brackets inside the text are allowed when balanced. A GdaFile loads a
// whole table and answers lookups by row key (the text in column 0) or by row and column.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/byte_io.h"

namespace velmora {

inline constexpr int kGdaMaxVersion = 100;
inline constexpr int kGdaMaxColumns = 30;
inline constexpr size_t kGdaMaxColumnName = 90;  // bytes
inline constexpr size_t kGdaMaxCell = 2037;      // bytes of a cell that are kept

// Reads one cell "DAT(...)" at the position. The text keeps at most maxStored bytes, cut without
// splitting a two-byte character; the rest of a longer cell is read over to its closing bracket
// (*cut, if given, tells). False, with the position restored, when there is no "DAT(" here or the
// cell never closes.
bool ReadGdaCell(ByteSource& in, std::string* text, size_t maxStored, bool* cut);

class GdaFile {
  public:
    GdaFile() = default;
    // Finds the file in the user directory through the data-file lookup and loads it. A missing
    // file is reported as "FGDat %s Not find!", a damaged one as "Load Game Data %s failed!",
    // both through FatalError.
    explicit GdaFile(const std::string& fileName);

    // The same as the constructor, on an existing object.
    bool Open(const std::string& fileName);
    // Loads from a path (no lookup) or from memory without reporting anything; *error says why a
    // load failed. What was read before the failure stays in the object.
    bool LoadFile(const std::string& path, std::string* error = nullptr);
    bool Load(ByteSource& in, std::string* error = nullptr);
    void Clear();

    // The cell text, nullptr when the row or column is out of range or the cell is empty.
    const char* GetCell(int row, int column) const;
    // The cell as a decimal number (C atoi rules), 0 when absent.
    int GetCellInt(int row, int column) const;
    // The first row whose key cell equals key byte for byte; -1 if none.
    int IndexOf(std::string_view key) const;
    // The cell of row IndexOf(key); "???" when no row has the key (the cell may be nullptr).
    const char* Get(std::string_view key, int column) const;
    int Count(std::string_view key) const;
    // One of the rows with this key, at random (they are expected to stand together); *row (if
    // given) receives its number. "???" when no row has the key.
    const char* GetRandom(std::string_view key, int column, int* row = nullptr) const;

    int RowCount() const { return static_cast<int>(rows_.size()); }
    int ColumnCount() const { return columnCount_; }
    int Version() const { return version_; }
    const std::string& ColumnName(int column) const;
    // The whole cell text, empty when out of range.
    const std::string& CellText(int row, int column) const;

  private:
    int version_ = 0;
    int columnCount_ = 0;
    int keyColumn_ = 0;
    std::vector<std::string> columnNames_;
    std::vector<std::vector<std::string>> rows_;
};

// A table to write: column names and rows of GBK texts.
struct GdaTable {
    int version = kGdaMaxVersion;
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;  // each row has columns.size() cells
};

// Checks that the table can be written and read back unchanged: at most 30 columns, names of at
// most 90 bytes, cells of at most 2,037 bytes with balanced brackets, rows as wide as the header.
bool CheckGdaTable(const GdaTable& table, std::string* error);
bool WriteGda(ByteSink& out, const GdaTable& table, std::string* error = nullptr);

// Reads the readable table source our content is written in (UTF-8 text, see
// tools/vtool/README.md) into a table of GBK texts.
bool ParseGdaSource(std::string_view utf8, GdaTable* table, std::string* error);

}  // namespace velmora
