/*
 * Reads and writes .gda tables. ReadGdaCell scans one bracketed cell from a ByteSource.
 * GdaFile::Load reads the tagged header fields, then the column names, then each row through it,
 * keeping rows as vectors of strings; IndexOf, Get, Count and GetRandom search column keyColumn_
 * of those rows. For writing, ParseGdaSource turns tab-separated UTF-8 source into a GdaTable of
 * GBK texts, CheckGdaTable enforces the limits that Load and ReadGdaCell apply, and WriteGda emits
 * the field order Load expects.
 */
#include "data/gda.h"

#include <cstdlib>
#include <cstring>

#include "data/fatal.h"
#include "data/paths.h"
#include "data/tagged.h"
#include "data/text.h"
#include "platform/gbk.h"
#include "platform/random.h"

namespace velmora {

namespace {
// Out-of-range lookups return a reference to this, so the reference stays valid after the call.
const std::string kEmpty;
}

bool ReadGdaCell(ByteSource& in, std::string* text, size_t maxStored, bool* cut) {
    text->clear();
    if (cut) *cut = false;
    // Kept so that every failure can put the source back where the cell began.
    int64_t start = in.Tell();
    char head[4];
    if (!in.ReadExact(head, 4)) return false;
    // Not a cell: the position goes back, so the caller may read something else here.
    if (std::memcmp(head, "DAT(", 4) != 0) {
        in.Seek(start);
        return false;
    }
    // Brackets are counted from 1: "(" adds one, ")" takes one, and the ")" that brings the count
    // to 0 ends the cell. Neither byte can be the second byte of a GBK character, so counting bytes
    // is safe. The file is read in blocks to keep this fast on files as well as in memory.
    int64_t depth = 1;
    bool longer = false;
    char block[4096];
    for (;;) {
        // The block read runs past the closing bracket, so the position is set back to just after
        // it. If a block starts at byte 100 and the bracket is its 8th byte (i = 7), the next read
        // starts at 108.
        int64_t blockStart = in.Tell();
        size_t n = in.Read(block, sizeof(block));
        // The input ended before the brackets closed. The partial text is dropped and the position
        // restored.
        if (n == 0) {
            in.Seek(start);
            text->clear();
            return false;
        }
        for (size_t i = 0; i < n; ++i) {
            char c = block[i];
            if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                in.Seek(blockStart + static_cast<int64_t>(i) + 1);
                // Up to maxStored + 1 bytes are collected. With maxStored 90, a 95-byte cell
                // collects 91 bytes and sets longer, then is cut to at most 90 bytes without
                // splitting a two-byte character. A cell of exactly 90 bytes is kept whole.
                if (longer || text->size() > maxStored) {
                    text->resize(GbkCutLength(*text, maxStored));
                    if (cut) *cut = true;
                }
                return true;
            }
            // One byte more than is kept is collected, so that the cut can see whether the last
            // kept byte starts a character that the cut would split.
            if (text->size() <= maxStored) {
                text->push_back(c);
            } else {
                longer = true;
            }
        }
    }
}

// Open's result is not returned; RowCount or FatalAborted tell whether it loaded.
GdaFile::GdaFile(const std::string& fileName) {
    Open(fileName);
}

bool GdaFile::Open(const std::string& fileName) {
    std::string path = FindDataFile(kDataUser, fileName);
    if (path.empty()) {
        // Cleared here because LoadFile, which clears on its own, is not reached.
        Clear();
        FatalError("FGDat %s Not find!", fileName.c_str());
        return false;
    }
    if (!LoadFile(path)) {
        FatalError("Load Game Data %s failed!", fileName.c_str());
        return false;
    }
    return true;
}

bool GdaFile::LoadFile(const std::string& path, std::string* error) {
    // Cleared before opening, so an unopenable path leaves the object empty.
    Clear();
    DataFile file;
    if (!file.Open(path, OpenMode::kRead)) {
        if (error) *error = "cannot open " + path;
        return false;
    }
    return Load(file, error);
}

void GdaFile::Clear() {
    version_ = 0;
    columnCount_ = 0;
    columnNames_.clear();
    rows_.clear();
}

bool GdaFile::Load(ByteSource& in, std::string* error) {
    Clear();
    auto fail = [&](const std::string& why) {
        // The byte position is taken when the failure is seen. After a failed cell read the
        // position is back at the cell's start, so it names the faulty cell.
        if (error) *error = why + " at byte " + std::to_string(in.Tell());
        return false;
    };
    int32_t version, width, height, line;
    if (!ReadTaggedInt(in, "GameDataVer", &version)) return fail("no \"GameDataVer\" field");
    if (version > kGdaMaxVersion) return fail("version " + std::to_string(version) + " above 100");
    // Stored before the later checks, so a failed load still reports the version.
    version_ = version;
    if (!ReadTaggedInt(in, "Width", &width)) return fail("no \"Width\" field");
    if (!ReadTaggedInt(in, "Height", &height)) return fail("no \"Height\" field");
    if (!ReadTaggedInt(in, "Line", &line)) return fail("no \"Line\" field");
    // More columns than a row holds, or names longer than their field, are refused outright.
    if (width < 0 || width > kGdaMaxColumns) {
        return fail("width " + std::to_string(width) + " outside 0 to 30");
    }
    std::string cell;
    for (int c = 0; c < width; ++c) {
        bool cut = false;
        if (!ReadGdaCell(in, &cell, kGdaMaxColumnName, &cut)) {
            return fail("column name " + std::to_string(c) + " is not a cell");
        }
        // A column name over 90 bytes fails the load, whereas an over-long data cell is cut
        // silently.
        if (cut) return fail("column name " + std::to_string(c) + " longer than 90 bytes");
        columnNames_.push_back(cell);
    }
    // Set only after all names were read, so a failure among the names leaves ColumnCount 0.
    columnCount_ = width;
    // Height counts the header line, so Height 5 gives rows 1 to 4, four data rows. A Height of 1
    // or less gives none.
    for (int64_t r = 1; r < height; ++r) {
        if (!ReadTaggedInt(in, "Line", &line)) {
            return fail("no \"Line\" field for line " + std::to_string(r));
        }
        // A new row is taken before its cells are read: a failure keeps what was read.
        if (rows_.size() == rows_.capacity()) rows_.reserve(rows_.size() + 31);
        // The row starts as width empty strings, and each cell is read straight into its place.
        rows_.emplace_back(static_cast<size_t>(width));
        for (int c = 0; c < width; ++c) {
            // Data cells are cut to 2,037 bytes without failing.
            if (!ReadGdaCell(in, &rows_.back()[c], kGdaMaxCell, nullptr)) {
                return fail("line " + std::to_string(r) + " column " + std::to_string(c) +
                            " is not a cell");
            }
        }
    }
    return true;
}

const std::string& GdaFile::ColumnName(int column) const {
    if (column < 0 || column >= static_cast<int>(columnNames_.size())) return kEmpty;
    return columnNames_[column];
}

const std::string& GdaFile::CellText(int row, int column) const {
    // Every stored row holds columnCount_ cells, so these bounds cover all rows.
    if (row < 0 || row >= RowCount() || column < 0 || column >= columnCount_) return kEmpty;
    return rows_[row][column];
}

const char* GdaFile::GetCell(int row, int column) const {
    const std::string& text = CellText(row, column);
    // An empty cell and an out-of-range one both give nullptr, so callers cannot tell them apart.
    return text.empty() ? nullptr : text.c_str();
}

int GdaFile::GetCellInt(int row, int column) const {
    const char* text = GetCell(row, column);
    return text ? std::atoi(text) : 0;
}

int GdaFile::IndexOf(std::string_view key) const {
    for (int r = 0; r < RowCount(); ++r) {
        // With a width of 0 there is no key column, and every row is passed over.
        if (keyColumn_ < columnCount_ && rows_[r][keyColumn_] == key) return r;
    }
    return -1;
}

const char* GdaFile::Get(std::string_view key, int column) const {
    int row = IndexOf(key);
    if (row < 0) return "???";
    return GetCell(row, column);
}

int GdaFile::Count(std::string_view key) const {
    int n = 0;
    for (int r = 0; r < RowCount(); ++r) {
        if (keyColumn_ < columnCount_ && rows_[r][keyColumn_] == key) ++n;
    }
    return n;
}

const char* GdaFile::GetRandom(std::string_view key, int column, int* row) const {
    int first = IndexOf(key);
    if (first < 0) return "???";
    // Count is at least 1 here because IndexOf found a row. Keys on rows 3, 4 and 5 give Count 3
    // and a pick from 3 + 0 to 3 + 2.
    int pick = first + Random() % Count(key);
    if (row) *row = pick;
    return GetCell(pick, column);
}

namespace {

// True when the text's brackets close exactly at its end, so that "DAT(" text ")" reads back as
// the same text.
bool BracketsBalanced(const std::string& text) {
    // Counting starts at 1, as ReadGdaCell does. A ")" that reaches 0 would close the cell early,
    // and ending above 1 would leave it open. "a)b" fails at its ")"; "(x" ends at 2 and fails.
    int64_t depth = 1;
    for (char c : text) {
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) return false;
    }
    return depth == 1;
}

}  // namespace

bool CheckGdaTable(const GdaTable& table, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // The same limits Load enforces, so whatever passes can be read back.
    if (table.version > kGdaMaxVersion) return fail("version above 100");
    if (table.columns.size() > kGdaMaxColumns) return fail("more than 30 columns");
    for (size_t c = 0; c < table.columns.size(); ++c) {
        if (table.columns[c].size() > kGdaMaxColumnName) {
            return fail("column name " + std::to_string(c) + " longer than 90 bytes");
        }
        if (!BracketsBalanced(table.columns[c])) {
            return fail("column name " + std::to_string(c) + " has unbalanced brackets");
        }
    }
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const auto& row = table.rows[r];
        std::string where = "row " + std::to_string(r + 1);
        // Load reads exactly Width cells per row, so a shorter or longer row would shift every
        // cell after it.
        if (row.size() != table.columns.size()) {
            return fail(where + " has " + std::to_string(row.size()) + " cells, the header " +
                        std::to_string(table.columns.size()));
        }
        for (size_t c = 0; c < row.size(); ++c) {
            if (row[c].size() > kGdaMaxCell) {
                return fail(where + " column " + std::to_string(c) + " longer than 2037 bytes");
            }
            if (!BracketsBalanced(row[c])) {
                return fail(where + " column " + std::to_string(c) + " has unbalanced brackets");
            }
        }
    }
    // Height is written as rows + 1 in an int32 field.
    if (table.rows.size() + 1 > static_cast<size_t>(INT32_MAX)) return fail("too many rows");
    return true;
}

bool WriteGda(ByteSink& out, const GdaTable& table, std::string* error) {
    if (!CheckGdaTable(table, error)) return false;
    auto cell = [&](const std::string& text) {
        return out.Write("DAT(", 4) && out.WriteText(text) && out.Write(")", 1);
    };
    // The fields go in the order Load reads them. Height is rows + 1 because Load reads rows 1 to
    // Height - 1, and the first "Line" value is 0.
    bool ok = WriteTaggedInt(&out, "GameDataVer", table.version) &&
              WriteTaggedInt(&out, "Width", static_cast<int32_t>(table.columns.size())) &&
              WriteTaggedInt(&out, "Height", static_cast<int32_t>(table.rows.size() + 1)) &&
              WriteTaggedInt(&out, "Line", 0);
    // ok short-circuits, so nothing more is written after the first failed write.
    for (const std::string& name : table.columns) ok = ok && cell(name);
    for (size_t r = 0; ok && r < table.rows.size(); ++r) {
        // Rows are numbered from 1; Load reads this field but does not compare its value.
        ok = WriteTaggedInt(&out, "Line", static_cast<int32_t>(r + 1));
        for (const std::string& text : table.rows[r]) ok = ok && cell(text);
    }
    // Only write failures are reported here; a failed check has already set *error.
    if (!ok && error) *error = "write failed";
    return ok;
}

namespace {

// Splits a source line at tabs and resolves the escapes \t \n \r \\ and \#.
bool SplitSourceLine(std::string_view line, std::vector<std::string>* cells, std::string* error) {
    // Starting with one empty cell means a line without tabs is one cell. "a\t\tb" gives three
    // cells with an empty middle one, and a trailing tab gives a trailing empty cell.
    cells->assign(1, std::string());
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\t') {
            cells->emplace_back();
        } else if (c == '\\') {
            // A lone backslash at the end has nothing to escape and is refused.
            if (i + 1 >= line.size()) {
                *error = "a backslash ends the line";
                return false;
            }
            // The character after the backslash is consumed here, so it is never read as a tab or
            // as a second escape.
            char e = line[++i];
            switch (e) {
                case 't':
                    cells->back() += '\t';
                    break;
                case 'n':
                    cells->back() += '\n';
                    break;
                case 'r':
                    cells->back() += '\r';
                    break;
                case '\\':
                    cells->back() += '\\';
                    break;
                // "\#" lets a line begin with a "#" cell, because the comment test looks at the
                // raw line.
                case '#':
                    cells->back() += '#';
                    break;
                default:
                    *error = std::string("unknown escape \\") + e;
                    return false;
            }
        } else {
            cells->back() += c;
        }
    }
    return true;
}

}  // namespace

bool ParseGdaSource(std::string_view utf8, GdaTable* table, std::string* error) {
    *table = GdaTable();
    bool haveHeader = false;
    size_t lineNo = 0;
    size_t pos = 0;
    std::string why;
    auto fail = [&](const std::string& message) {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + message;
        return false;
    };
    if (utf8.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;  // a byte-order mark some editors add
    while (pos < utf8.size()) {
        size_t end = utf8.find('\n', pos);
        if (end == std::string_view::npos) end = utf8.size();
        std::string_view line = utf8.substr(pos, end - pos);
        // On a last line with no newline, end equals the size, and pos moves past it to end the
        // loop.
        pos = end + 1;
        // Every line is counted, blank and comment lines too, so error messages give the line of
        // the source.
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Lines of only spaces and tabs are skipped.
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        // A comment must start in the first column; a "#" after spaces is read as a cell.
        if (line[0] == '#') continue;
        // "@version" is honoured only before the header line; after it, such a line is an ordinary
        // row. A number atoi cannot read gives version 0.
        if (!haveHeader && line.substr(0, 9) == "@version ") {
            table->version = std::atoi(std::string(line.substr(9)).c_str());
            continue;
        }
        std::vector<std::string> cells;
        if (!SplitSourceLine(line, &cells, &why)) return fail(why);
        for (size_t i = 0; i < cells.size(); ++i) {
            std::string& text = cells[i];
            std::string gbk = Utf8ToGbk(text);
            // The conversion is accepted only if converting back gives the same UTF-8. Any other
            // result means the text cannot be stored as GBK.
            if (GbkToUtf8(gbk) != text) return fail("text not in GBK or not UTF-8: " + text);
            text = std::move(gbk);
            std::string where = "column " + std::to_string(i) + ": ";
            if (!BracketsBalanced(text)) return fail(where + "unbalanced brackets");
            // Header cells are column names, limited to 90 bytes; later rows are data cells of up
            // to 2,037 bytes.
            size_t limit = haveHeader ? kGdaMaxCell : kGdaMaxColumnName;
            if (text.size() > limit) {
                return fail(where + std::to_string(text.size()) + " bytes in GBK, at most " +
                            std::to_string(limit));
            }
        }
        if (!haveHeader) {
            table->columns = std::move(cells);
            haveHeader = true;
            continue;
        }
        // Fewer cells than the header are padded below, but more cannot be placed and are refused.
        // With a four-column header, "a\tb" becomes "a", "b", "", "".
        if (cells.size() > table->columns.size()) {
            return fail(std::to_string(cells.size()) + " cells, the header has only " +
                        std::to_string(table->columns.size()));
        }
        cells.resize(table->columns.size());  // trailing empty cells may be left out
        table->rows.push_back(std::move(cells));
    }
    // An empty source, or one with only comments and "@version", ends here.
    if (!haveHeader) return fail("no header line with the column names");
    std::string check;
    // The final check adds the version limit and the row-count limit. Its message has no "line N:"
    // prefix because it concerns the whole table.
    if (!CheckGdaTable(*table, &check)) {
        if (error) *error = check;
        return false;
    }
    return true;
}

}  // namespace velmora
