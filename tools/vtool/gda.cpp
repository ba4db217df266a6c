// Table files: `vtool gda IN.txt OUT.gda` builds one from its UTF-8 source, and `vtool info`
// prints one back in the same source form (or as JSON).
#include <iostream>

#include "data/gda.h"
#include "data/tagged.h"
#include "vtool.h"

namespace velmora::vtool {

namespace {

// The cell written the way the source format wants it: tabs, line breaks and backslashes escaped.
std::string SourceCell(const std::string& gbk, bool first) {
    // Escaping runs over the text returned by Display, one byte at a time.
    std::string utf8 = Display(gbk);
    std::string out;
    // A '#' is escaped only as the first character of a row's first cell, where it would otherwise
    // open a line the way the '# ' header lines do.
    for (size_t i = 0; i < utf8.size(); ++i) {
        char c = utf8[i];
        if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\\')
            out += "\\\\";
        else if (c == '#' && i == 0 && first)
            out += "\\#";
        else
            out += c;
    }
    return out;
}

int BuildGda(const Args& args) {
    // Exactly two arguments, the source path and the output path, are accepted.
    if (args.size() != 2) return Fail("usage: vtool gda IN.txt OUT.gda");
    std::vector<uint8_t> source;
    if (!ReadFile(args[0], &source)) return Fail("cannot read " + args[0]);
    GdaTable table;
    std::string error;
    // The whole source buffer is parsed in place as a string_view.
    if (!ParseGdaSource(
            std::string_view(reinterpret_cast<const char*>(source.data()), source.size()), &table,
            &error)) {
        return Fail(args[0] + ": " + error);
    }
    ByteWriter out;
    if (!WriteGda(out, table, &error)) return Fail(args[0] + ": " + error);
    // Read it back with the game's own reader before anything is written.
    ByteReader back(out.Bytes());
    GdaFile check;
    // Load succeeding is not enough: the row count read back must also equal the parsed table's,
    // or the build fails.
    if (!check.Load(back, &error) || check.RowCount() != static_cast<int>(table.rows.size())) {
        return Fail(args[0] + ": the built table does not read back: " + error);
    }
    // The output file is written only after the read-back check passes, so a failed build never
    // touches the file at args[1].
    if (!WriteFile(args[1], out.Bytes())) return Fail("cannot write " + args[1]);
    return 0;
}

VTOOL_COMMAND(gda, "gda", "IN.txt OUT.gda",
              "builds a table file from its UTF-8 source (see tools/vtool/README.md)", BuildGda);

bool DetectGda(const InfoInput& input) {
    // Recognition rests only on the leading bytes matching this tag text.
    static const std::string kHead = "iGameDataVer=";
    return input.bytes.size() >= kHead.size() &&
           std::equal(kHead.begin(), kHead.end(), input.bytes.begin());
}

int PrintGda(const InfoInput& input, bool json, std::ostream& out) {
    ByteReader in(input.bytes);
    GdaFile gda;
    std::string error;
    bool ok = gda.Load(in, &error);
    // Bytes left over after a successful Load mark the table as damaged, but its contents are
    // still printed.
    if (ok && in.Remaining() > 0) {
        ok = false;
        error = std::to_string(in.Remaining()) + " bytes after the last line";
    }
    // The header fields as stored, for JSON.
    ByteReader head(input.bytes);
    // A second reader re-reads the header from the start; the ReadTaggedInt results are ignored,
    // so an unreadable field stays 0.
    int32_t version = 0, width = 0, height = 0;
    ReadTaggedInt(head, "GameDataVer", &version);
    ReadTaggedInt(head, "Width", &width);
    ReadTaggedInt(head, "Height", &height);
    if (json) {
        out << "{\"format\":\"gda\",\"version\":" << version << ",\"width\":" << width
            << ",\"height\":" << height << ",\"ok\":" << (ok ? "true" : "false");
        if (!ok) out << ",\"error\":" << JsonString(error);
        out << ",\n \"columns\":[";
        for (int c = 0; c < gda.ColumnCount(); ++c) {
            out << (c ? "," : "") << JsonString(Display(gda.ColumnName(c)));
        }
        out << "],\n \"rows\":[";
        for (int r = 0; r < gda.RowCount(); ++r) {
            out << (r ? ",\n  [" : "\n  [");
            for (int c = 0; c < gda.ColumnCount(); ++c) {
                out << (c ? "," : "") << JsonString(Display(gda.CellText(r, c)));
            }
            out << "]";
        }
        out << "]}\n";
    } else {
        // The source form, so that the output builds the same table again.
        out << "# " << input.path << ": table, version " << version << ", " << width << " columns, "
            << gda.RowCount() << " rows\n";
        // The damage note is itself a '#' line.
        if (!ok) out << "# DAMAGED: " << error << "\n";
        out << "@version " << version << "\n";
        // Row -1 stands for the header row, so the column names come out before the data rows,
        // each line tab-separated.
        for (int r = -1; r < gda.RowCount(); ++r) {
            for (int c = 0; c < gda.ColumnCount(); ++c) {
                const std::string& text = r < 0 ? gda.ColumnName(c) : gda.CellText(r, c);
                out << (c ? "\t" : "") << SourceCell(text, c == 0);
            }
            out << "\n";
        }
    }
    // Exit status 1 reports a damaged table even though output was produced.
    return ok ? 0 : 1;
}

VTOOL_INFO_FORMAT(gda, "gda", 10, DetectGda, PrintGda);

}  // namespace

}  // namespace velmora::vtool
