/*
 * Tests the table format. RawGda writes tagged header numbers and DAT(...) cells by hand, so
 * GdaFile::Load is checked against the layout itself rather than against the writer. Other tests
 * cover the shape limits the reader enforces, the cutting of long cells, and lookups that return a
 * placeholder or null instead of failing. They also cover the writer's round trip and refusals,
 * the tab-separated source parser, and the fatal reports of file lookups.
 */
#include "data/gda.h"

#include <gtest/gtest.h>

#include "data/tagged.h"
#include "platform/gbk.h"
#include "platform/random.h"
#include "test_util.h"

namespace velmora {
namespace {

// Builds a table file by hand, so that the reader is tested against the format itself.
struct RawGda {
    int version = 100;
    int width = 2;
    int height = 1;
    // Column names come first, then the cells of each row, with no row markers in between.
    std::vector<std::string> cells;  // column names, then line by line
    std::vector<uint8_t> Build() const {
        ByteWriter out;
        WriteTaggedInt(&out, "GameDataVer", version);
        WriteTaggedInt(&out, "Width", width);
        WriteTaggedInt(&out, "Height", height);
        WriteTaggedInt(&out, "Line", 0);
        size_t i = 0;
        for (int c = 0; c < width && i < cells.size(); ++c)
            out.WriteText("DAT(" + cells[i++] + ")");
        for (int line = 1; i < cells.size(); ++line) {
            WriteTaggedInt(&out, "Line", line);
            for (int c = 0; c < width && i < cells.size(); ++c) {
                out.WriteText("DAT(" + cells[i++] + ")");
            }
        }
        return out.Bytes();
    }
};

// The error text is optional, so callers that only check success can omit it.
bool Load(const RawGda& raw, GdaFile* gda, std::string* error = nullptr) {
    std::vector<uint8_t> bytes = raw.Build();
    ByteReader in(bytes);
    return gda->Load(in, error);
}

// A cell ends at the bracket that balances its "DAT(". Inner pairs such as "a(b)c" and "((x)(y))"
// are therefore kept whole, and "()" is a cell of two characters.
TEST(Gda, CellsCountTheirBrackets) {
    RawGda raw{100, 2, 3, {"Key", "Text", "a(b)c", "((x)(y))", "k", "()"}};
    GdaFile gda;
    ASSERT_TRUE(Load(raw, &gda));
    EXPECT_STREQ(gda.GetCell(0, 0), "a(b)c");
    EXPECT_STREQ(gda.GetCell(0, 1), "((x)(y))");
    EXPECT_STREQ(gda.GetCell(1, 1), "()");
    EXPECT_EQ(gda.ColumnName(1), "Text");
}

// The cases show the reader's limits. A version above 100 is refused, and 30 columns pass but 31
// do not. A 90-byte name passes but 91 bytes does not. Height counts the line of names, so height
// 1 means no rows, and height 3 with one data cell is short.
TEST(Gda, VersionAndShapeLimits) {
    struct Case {
        const char* name;
        RawGda raw;
        bool loads;
    };
    std::string name90(90, 'n'), name91(91, 'n');
    std::vector<std::string> cols31(31, "c"), cols30(30, "c");
    const Case cases[] = {
        {"version 100", {100, 1, 1, {"K"}}, true},
        {"version 101", {101, 1, 1, {"K"}}, false},
        {"30 columns", {100, 30, 1, cols30}, true},
        {"31 columns are refused", {100, 31, 1, cols31}, false},
        {"negative width", {100, -1, 1, {}}, false},
        {"name of 90 bytes", {100, 1, 1, {name90}}, true},
        {"name of 91 bytes is refused", {100, 1, 1, {name91}}, false},
        {"height 1: names, no rows", {100, 2, 1, {"a", "b"}}, true},
        {"rows missing", {100, 1, 3, {"K", "x"}}, false},
    };
    for (const Case& c : cases) {
        GdaFile gda;
        EXPECT_EQ(Load(c.raw, &gda), c.loads) << c.name;
    }
    GdaFile gda;
    ASSERT_TRUE(Load({100, 2, 1, {"a", "b"}}, &gda));
    // RowCount leaves out the line of column names.
    EXPECT_EQ(gda.RowCount(), 0);
    EXPECT_EQ(gda.ColumnCount(), 2);
}

TEST(Gda, CellWithoutDatOrClosingBracketFails) {
    std::vector<uint8_t> bytes = RawGda{100, 1, 2, {"K", "abc"}}.Build();
    // Dropping the last byte removes the closing bracket of "abc".
    std::vector<uint8_t> noClose(bytes.begin(), bytes.end() - 1);
    ByteReader in(noClose);
    GdaFile gda;
    std::string error;
    EXPECT_FALSE(gda.Load(in, &error));
    EXPECT_FALSE(error.empty());
    // What was read before the failure stays.
    EXPECT_EQ(gda.ColumnName(0), "K");
}

// A cell longer than the reader keeps is read to its closing bracket and cut without splitting a
// two-byte character; the next cell is read correctly.
TEST(Gda, LongCellIsCutOnACharacterBoundary) {
    // Prefixes of 0, 1 and 2 ASCII bytes shift where character boundaries fall relative to the
    // limit. The accepted sizes, kGdaMaxCell or one byte less, allow for a character that
    // straddles the limit being dropped.
    const std::string zhong = "\xD6\xD0";  // a two-byte character
    for (size_t asciiPrefix : {size_t{0}, size_t{1}, size_t{2}}) {
        std::string text(asciiPrefix, 'a');
        while (text.size() < 3000) text += zhong + "(" + zhong + ")";
        RawGda raw{100, 2, 2, {"K", "V", text, "next"}};
        GdaFile gda;
        ASSERT_TRUE(Load(raw, &gda));
        const std::string& got = gda.CellText(0, 0);
        EXPECT_LE(got.size(), kGdaMaxCell);
        EXPECT_GE(got.size(), kGdaMaxCell - 1);
        EXPECT_EQ(got, text.substr(0, got.size()));
        EXPECT_EQ(GbkToUtf8(got).find('?'), std::string::npos) << "split character";
        EXPECT_STREQ(gda.GetCell(0, 1), "next");
    }
}

TEST(Gda, LookupsNeverFail) {
    // The data rows are x, x, x, y and Y, at indexes 0 to 4. Row Y has an empty value.
    RawGda raw{100, 2, 6, {"Key", "V", "x", "1", "x", "2", "x", "3", "y", "-4z", "Y", ""}};
    GdaFile gda;
    ASSERT_TRUE(Load(raw, &gda));
    EXPECT_EQ(gda.IndexOf("y"), 3);
    EXPECT_EQ(gda.IndexOf("Y"), 4);  // case matters
    EXPECT_EQ(gda.IndexOf("zz"), -1);
    EXPECT_STREQ(gda.Get("zz", 1), "???");
    EXPECT_EQ(gda.Get("Y", 1), nullptr);  // the row exists, its cell is empty
    EXPECT_EQ(gda.GetCell(-1, 0), nullptr);
    EXPECT_EQ(gda.GetCell(0, 2), nullptr);
    EXPECT_EQ(gda.GetCell(5, 0), nullptr);
    // "-4z" reads as its leading number, -4, and a row past the end reads as 0.
    EXPECT_EQ(gda.GetCellInt(3, 1), -4);
    EXPECT_EQ(gda.GetCellInt(9, 1), 0);
    EXPECT_EQ(gda.Count("x"), 3);
    EXPECT_STREQ(gda.GetRandom("zz", 1), "???");
    // A fixed seed makes the 60 draws repeat from run to run. Each draw must report a row among
    // the three x rows whose cell matches the returned text, and every x row must come up at least
    // once.
    SeedRandom(1);
    bool seen[3] = {};
    for (int i = 0; i < 60; ++i) {
        int row = -1;
        const char* text = gda.GetRandom("x", 1, &row);
        ASSERT_GE(row, 0);
        ASSERT_LE(row, 2);
        EXPECT_STREQ(text, gda.GetCell(row, 1));
        seen[row] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

// A cell with brackets, a CR LF pair and an empty cell all survive the trip. The reader must also
// consume every byte the writer produced.
TEST(GdaWriter, RoundTripThroughTheReader) {
    GdaTable table;
    table.columns = {"Key", "Text", "More"};
    table.rows = {{"IDS_A", Utf8ToGbk("甲(乙)丙"), ""}, {"IDS_B", "x\r\ny", "3"}};
    ByteWriter out;
    ASSERT_TRUE(WriteGda(out, table));
    ByteReader in(out.Bytes());
    GdaFile gda;
    ASSERT_TRUE(gda.Load(in));
    ASSERT_EQ(gda.RowCount(), 2);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(gda.CellText(r, c), table.rows[r][c]);
    }
    EXPECT_EQ(in.Remaining(), 0);
}

// Each table has one flaw the reader would reject or misread, and each refusal must come with an
// error text.
TEST(GdaWriter, RefusesWhatCouldNotBeReadBack) {
    auto table = [](std::vector<std::string> columns, std::vector<std::string> row) {
        GdaTable t;
        t.columns = std::move(columns);
        t.rows.push_back(std::move(row));
        return t;
    };
    const std::pair<const char*, GdaTable> cases[] = {
        {"unbalanced ')'", table({"K"}, {"a)b"})},
        {"unbalanced '('", table({"K"}, {"a(b"})},
        {"too long", table({"K"}, {std::string(2038, 'x')})},
        {"31 columns", table(std::vector<std::string>(31, "c"), std::vector<std::string>(31))},
        {"row narrower than the header", table({"K", "V"}, {"k"})},
    };
    for (const auto& [name, t] : cases) {
        ByteWriter out;
        std::string error;
        EXPECT_FALSE(WriteGda(out, t, &error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

TEST(GdaSource, ReadsTabsEscapesAndComments) {
    const char* source =
        "# a comment\n"
        "@version 99\n"
        "Key\tText\tNote\r\n"
        "\n"
        "IDS_STR_OK\t确定\\r\\n要\n"
        "\\#hash\ta\\tb\\\\c\n";
    GdaTable t;
    std::string error;
    ASSERT_TRUE(ParseGdaSource(source, &t, &error)) << error;
    EXPECT_EQ(t.version, 99);
    ASSERT_EQ(t.columns.size(), 3u);
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0][1], Utf8ToGbk("确定\r\n要"));
    EXPECT_EQ(t.rows[0][2], "");  // left out at the end of the line
    EXPECT_EQ(t.rows[1][0], "#hash");
    EXPECT_EQ(t.rows[1][1], "a\tb\\c");

    // Each malformed source must fail with an error that names the line.
    const char* bad[] = {
        "K\tV\nk\tv\textra\n",  // more cells than columns
        "K\nk\\q\n",            // unknown escape
        "K\n\xC0\xC1\n",        // not UTF-8
        "# only a comment\n",   // no header
        "K\nk(\n",              // unbalanced bracket
    };
    for (const char* s : bad) {
        EXPECT_FALSE(ParseGdaSource(s, &t, &error)) << s;
        EXPECT_NE(error.find("line"), std::string::npos);
    }
}

class GdaFileLookup : public test::DataState {};

TEST_F(GdaFileLookup, MissingAndDamagedFilesAreFatal) {
    test::TempDir dir;
    dir.Write("User/broken.gda", "iGameDataVer=");
    SetupPaths("Velmora", dir.Path());
    GdaFile missing("nothere.gda");
    ASSERT_EQ(Reported().size(), 1u);
    EXPECT_EQ(Reported()[0].rfind("FGDat nothere.gda Not find!", 0), 0u);
    EXPECT_TRUE(FatalAborted());

    // Without the reset, a second fatal error adds no report, as the fatal tests show.
    ResetFatalError();
    // The file on disk is "broken.gda". The report is a load failure rather than "Not find", so
    // this name in other case still finds it.
    GdaFile broken("BROKEN.GDA");
    ASSERT_EQ(Reported().size(), 2u);
    EXPECT_EQ(Reported()[1].rfind("Load Game Data BROKEN.GDA failed!", 0), 0u);
}

}  // namespace
}  // namespace velmora
