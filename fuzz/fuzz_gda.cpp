// Fuzzes the table reader and the table source parser of vtool.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/byte_io.h"
#include "data/gda.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    ByteReader in(data, size);
    GdaFile gda;
    gda.Load(in);
    // Every lookup on whatever was read.
    for (int r = -1; r <= gda.RowCount(); ++r) {
        for (int c = -1; c <= gda.ColumnCount(); ++c) {
            gda.GetCell(r, c);
            gda.GetCellInt(r, c);
        }
        const std::string& key = gda.CellText(r, 0);
        gda.Get(key, 1);
        gda.GetRandom(key, 1);
    }

    GdaTable table;
    std::string error;
    if (ParseGdaSource(std::string_view(reinterpret_cast<const char*>(data), size), &table,
                       &error)) {
        ByteWriter out;
        if (WriteGda(out, table)) {
            ByteReader back(out.Bytes());
            GdaFile again;
            // What the writer accepts must read back whole.
            if (!again.Load(back) || again.RowCount() != static_cast<int>(table.rows.size())) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
