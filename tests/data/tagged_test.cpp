/*
 * Tests for the tagged field format, reading it from a ByteReader in memory and from a DataFile on
 * disk. Le32, IntField and DataField build streams by hand, so the readers are checked against the
 * byte layout rather than against the writers. An integer field is "i", the key, "=" and four
 * little-endian bytes. A data field is "d", the key, "=", a 32-bit length, the bytes and a
 * "datacheck" trailer. Packed fields hold LZW or JPEG blocks. The later tests cover write-progress
 * counting, peeking at a field's length, scanning fields without knowing their keys, and decoding
 * one-component JPEG.
 */
#include "data/tagged.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "data/jpeg.h"
#include "data/lzw.h"
#include "test_util.h"

namespace velmora {
namespace {

using test::Bytes;

// Little-endian bytes of a 32-bit value.
std::string Le32(int32_t v) {
    std::string s(4, '\0');
    // The value is cast to unsigned so that shifting never sign-extends: -5 becomes FB FF FF FF.
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)));
    return s;
}

// For example, IntField("Width", 3) is "iWidth=" plus 03 00 00 00, which is 11 bytes, the size
// that TaggedIntSize reports below.
std::string IntField(const std::string& key, int32_t v) {
    return "i" + key + "=" + Le32(v);
}
// Passing another check string builds a block whose trailer is damaged but whose length is
// unchanged.
std::string DataField(const std::string& key, const std::string& bytes,
                      const std::string& check = "datacheck") {
    return "d" + key + "=" + Le32(static_cast<int32_t>(bytes.size())) + bytes + check;
}

// The stream starts with Height, so asking for Width must fail without consuming anything;
// otherwise Height would be lost.
TEST(TaggedInt, MismatchedTagLeavesThePositionSoTheNextFieldCanBeRead) {
    std::string s = IntField("Height", 7) + IntField("Width", 3);
    ByteReader in(s.data(), s.size());
    int32_t v = 99;
    EXPECT_FALSE(ReadTaggedInt(in, "Width", &v));
    // On a mismatch the output is set to 0 rather than left at its old value of 99.
    EXPECT_EQ(v, 0);
    EXPECT_EQ(in.Tell(), 0);
    ASSERT_TRUE(ReadTaggedInt(in, "Height", &v));
    EXPECT_EQ(v, 7);
    ASSERT_TRUE(ReadTaggedInt(in, "Width", &v));
    EXPECT_EQ(v, 3);
    EXPECT_EQ(in.Remaining(), 0);
}

TEST(TaggedInt, TooFewBytesFailAndLeaveThePosition) {
    // "iWid" is shorter than the tag. substr(0, 9) keeps "iWidth=" and only two of the four value
    // bytes.
    for (std::string s : {std::string("iWid"), IntField("Width", 5).substr(0, 9)}) {
        ByteReader in(s.data(), s.size());
        int32_t v;
        EXPECT_FALSE(ReadTaggedInt(in, "Width", &v)) << s.size();
        EXPECT_EQ(in.Tell(), 0);
    }
}

// The same rules hold for a file on disk as for a cursor in memory.
TEST(TaggedInt, FileSideMatchesMemorySide) {
    test::TempDir dir;
    std::string path = dir.Write("t.bin", IntField("Height", -5) + IntField("Width", 3));
    DataFile f;
    ASSERT_TRUE(f.Open(path, OpenMode::kRead));
    int32_t v;
    EXPECT_FALSE(ReadTaggedInt(f, "Width", &v));
    EXPECT_EQ(f.Tell(), 0);
    ASSERT_TRUE(ReadTaggedInt(f, "Height", &v));
    EXPECT_EQ(v, -5);
    ASSERT_TRUE(ReadTaggedInt(f, "Width", &v));
    EXPECT_EQ(v, 3);
}

// One case for a data block: the bytes stored in the stream, the caller's buffer size, and what
// the buffer should hold after the read.
struct DataCase {
    const char* name;
    std::string stored;  // the block in the stream
    size_t bufferSize;
    std::string expected;  // the buffer afterwards
};

TEST(TaggedData, ShortExactAndLongBlocks) {
    const DataCase cases[] = {
        {"exact", "abcd", 4, "abcd"},
        {"shorter block zero-fills the rest", "ab", 5, std::string("ab\0\0\0", 5)},
        {"longer block fills and skips the rest", "abcdefgh", 3, "abc"},
        {"empty block", "", 2, std::string("\0\0", 2)},
    };
    for (const DataCase& c : cases) {
        // The trailing After field shows where the reader stopped; reading it works only if the
        // whole block and its check were consumed.
        std::string s = DataField("Pix", c.stored) + IntField("After", 1);
        // Each case runs twice through the same ByteSource pointer, once from memory and once from
        // a file.
        for (int fromFile = 0; fromFile < 2; ++fromFile) {
            test::TempDir dir;
            DataFile file;
            ByteReader memory(s.data(), s.size());
            ByteSource* in = &memory;
            if (fromFile) {
                ASSERT_TRUE(file.Open(dir.Write("d.bin", s), OpenMode::kRead));
                in = &file;
            }
            // The buffer is prefilled with 'x', so zero-filling and untouched bytes are both
            // visible.
            std::string buffer(c.bufferSize, 'x');
            ASSERT_TRUE(ReadTaggedData(*in, "Pix", buffer.data(), buffer.size())) << c.name;
            EXPECT_EQ(buffer, c.expected) << c.name;
            int32_t after;
            EXPECT_TRUE(ReadTaggedInt(*in, "After", &after)) << c.name << " stream misplaced";
        }
    }
}

TEST(TaggedData, BadDatacheckFailsAfterTheBlock) {
    // "dataCHECK" is as long as "datacheck". The block's bounds are intact and the reader still
    // moves past it, which lets After be read.
    std::string s = DataField("Pix", "abc", "dataCHECK") + IntField("After", 1);
    ByteReader in(s.data(), s.size());
    char buffer[3];
    EXPECT_FALSE(ReadTaggedData(in, "Pix", buffer, sizeof(buffer)));
    int32_t after;
    EXPECT_TRUE(ReadTaggedInt(in, "After", &after));
}

TEST(TaggedData, LengthsThatDoNotFitAreRefusedWithoutMoving) {
    // Three refusals: a negative length, a length of 0x7FFFFFFF with only three bytes present, and
    // a trailer with only 6 of its 9 bytes.
    const std::string cases[] = {
        "dPix=" + Le32(-1) + "datacheck",                  // negative
        "dPix=" + Le32(0x7FFFFFFF) + "abc" + "datacheck",  // far beyond the data
        "dPix=" + Le32(3) + "abc" + "datach",              // check cut off
    };
    for (const std::string& s : cases) {
        ByteReader in(s.data(), s.size());
        char buffer[8];
        EXPECT_FALSE(ReadTaggedData(in, "Pix", buffer, sizeof(buffer)));
        EXPECT_EQ(in.Tell(), 0);
        // The vector form of the read must refuse the same headers and also leave the position at
        // 0.
        std::vector<uint8_t> all;
        EXPECT_FALSE(ReadTaggedDataVector(in, "Pix", &all));
        EXPECT_EQ(in.Tell(), 0);
    }
}

TEST(TaggedWrite, RoundTripAndSizesAgreeWithTheStream) {
    // The running total is cleared so that the dry run below counts only these three fields.
    ResetWriteProgress();
    std::vector<uint8_t> block(300);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7);
    // First pass without a sink: only the total grows.
    EXPECT_TRUE(WriteTaggedInt(nullptr, "Width", 3));
    EXPECT_TRUE(WriteTaggedData(nullptr, "Blk", block.data(), block.size()));
    EXPECT_TRUE(WriteTaggedLzw(nullptr, "Pk", block.data(), block.size()));
    int64_t total = WriteProgressTotal();

    std::vector<std::pair<int64_t, int64_t>> calls;
    // The callback receives the bytes done and the total. Three fields give three calls, one after
    // each field.
    BeginWriteProgress([&](int64_t done, int64_t t) { calls.push_back({done, t}); });
    ByteWriter out;
    ASSERT_TRUE(WriteTaggedInt(&out, "Width", 3));
    ASSERT_TRUE(WriteTaggedData(&out, "Blk", block.data(), block.size()));
    ASSERT_TRUE(WriteTaggedLzw(&out, "Pk", block.data(), block.size()));
    EndWriteProgress();
    // The dry run counted exactly what was then written.
    EXPECT_EQ(total, static_cast<int64_t>(out.Bytes().size()));
    ASSERT_EQ(calls.size(), 3u);
    // After the second field, done equals 11 + (5 + 4 + 300 + 9) = 329.
    EXPECT_EQ(calls[1].first,
              static_cast<int64_t>(TaggedIntSize("Width") + TaggedDataSize("Blk", block.size())));
    EXPECT_EQ(calls.back().first, static_cast<int64_t>(out.Bytes().size()));
    EXPECT_EQ(calls.back().second, total);
    EXPECT_EQ(TaggedIntSize("Width"), 11u);                // "iWidth=" + 4
    EXPECT_EQ(TaggedDataSize("Blk", 300), 3u + 300 + 15);  // the size rule of the format

    int64_t lastDone = 0;
    // The read side reports progress against the stream size, and after the last field it must
    // have reached that size.
    BeginReadProgress(static_cast<int64_t>(out.Bytes().size()),
                      [&](int64_t done, int64_t) { lastDone = done; });
    ByteReader in(out.Bytes());
    int32_t w;
    std::vector<uint8_t> back(300), unpacked(300);
    ASSERT_TRUE(ReadTaggedInt(in, "Width", &w));
    ASSERT_TRUE(ReadTaggedData(in, "Blk", back.data(), back.size()));
    size_t produced = 0;
    // A field written by WriteTaggedLzw is read back with ReadTaggedPacked.
    ASSERT_TRUE(ReadTaggedPacked(in, "Pk", unpacked.data(), unpacked.size(), &produced));
    EndReadProgress();
    EXPECT_EQ(w, 3);
    EXPECT_EQ(back, block);
    EXPECT_EQ(unpacked, block);
    EXPECT_EQ(produced, block.size());
    EXPECT_EQ(lastDone, static_cast<int64_t>(out.Bytes().size()));
}

TEST(TaggedPacked, FailuresLeaveTheStreamUsable) {
    std::vector<uint8_t> data(100, 'z');
    struct Case {
        const char* name;
        int method, parameter;
        size_t room;
    };
    // Method 1 with parameter 8 is the pairing the reader unpacks; each case changes one thing: an
    // unknown method, another parameter, or room for 99 of the 100 bytes.
    const Case cases[] = {
        {"unknown method", 3, 8, 100},
        {"LZW with another parameter", 1, 7, 100},
        {"output too small", 1, 8, 99},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> packed = LzwPack(data);
        ByteWriter out;
        WriteTaggedPacked(&out, "P", c.method, c.parameter, packed.data(), packed.size());
        WriteTaggedInt(&out, "After", 1);
        ByteReader in(out.Bytes());
        std::vector<uint8_t> buffer(c.room);
        EXPECT_FALSE(ReadTaggedPacked(in, "P", buffer.data(), buffer.size())) << c.name;
        // Unlike a bad check, these failures are found before the block is consumed, so the
        // position stays at 0.
        EXPECT_EQ(in.Tell(), 0) << c.name;
    }
    // A wrong "check" fails after the block.
    std::vector<uint8_t> packed = LzwPack(data);
    ByteWriter out;
    WriteTaggedPacked(&out, "P", 1, 8, packed.data(), packed.size());
    // The last five bytes of the packed field are overwritten, damaging the trailer without
    // changing any length.
    std::memcpy(out.Bytes().data() + out.Bytes().size() - 5, "CHECK", 5);
    WriteTaggedInt(&out, "After", 1);
    ByteReader in(out.Bytes());
    std::vector<uint8_t> buffer(100);
    EXPECT_FALSE(ReadTaggedPacked(in, "P", buffer.data(), buffer.size()));
    int32_t after;
    EXPECT_TRUE(ReadTaggedInt(in, "After", &after));
}

TEST(TaggedPeek, TellsTheStoredLengthAndKeepsThePosition) {
    std::vector<uint8_t> data(300, 'z');
    std::vector<uint8_t> packed = LzwPack(data);
    ByteWriter out;
    WriteTaggedData(&out, "D", data.data(), 7);
    WriteTaggedPacked(&out, "P", 1, 8, packed.data(), packed.size());
    WriteTaggedInt(&out, "I", 5);
    ByteReader in(out.Bytes());
    bool packedField = true;
    // A plain data field reports its length of 7 and clears packedField.
    EXPECT_EQ(PeekTaggedLength(in, "D", &packedField), 7);
    EXPECT_FALSE(packedField);
    // The next field is D, so asking for P gives -1.
    EXPECT_EQ(PeekTaggedLength(in, "P"), -1);  // another key
    EXPECT_EQ(in.Tell(), 0);
    std::vector<uint8_t> buffer(7);
    ASSERT_TRUE(ReadTaggedData(in, "D", buffer.data(), buffer.size()));
    EXPECT_EQ(PeekTaggedLength(in, "P", &packedField), static_cast<int64_t>(packed.size()));
    EXPECT_TRUE(packedField);
    std::vector<uint8_t> unpacked(300);
    ASSERT_TRUE(ReadTaggedPacked(in, "P", unpacked.data(), unpacked.size()));
    // The position is now at the integer field I, which has no block length to report.
    EXPECT_EQ(PeekTaggedLength(in, "I"), -1);  // an integer stores no block
    // A header cut short or with a negative length names no block.
    ByteReader cut(out.Bytes().data(), 4);
    EXPECT_EQ(PeekTaggedLength(cut, "D"), -1);
    std::string negative = "dD=" + Le32(-3);
    ByteReader bad(reinterpret_cast<const uint8_t*>(negative.data()), negative.size());
    EXPECT_EQ(PeekTaggedLength(bad, "D"), -1);
    EXPECT_EQ(bad.Tell(), 0);
}

TEST(TaggedPacked, JpegFieldUnpacksTo555Pixels) {
    const int w = 16, h = 8;
    std::vector<uint16_t> pixels(w * h);
    for (int y = 0; y < h; ++y) {
        // In 5-5-5 form, 0x7C00 is full red in bits 10 to 14 and 0x001F is full blue in bits 0 to
        // 4.
        for (int x = 0; x < w; ++x) pixels[y * w + x] = y < 4 ? 0x7C00 : 0x001F;  // red over blue
    }
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(EncodeJpeg555(pixels, w, h, 95, &jpeg));
    ByteWriter out;
    // JPEG fields are written with method kPackJpeg and parameter 0.
    ASSERT_TRUE(WriteTaggedPacked(&out, "Img", kPackJpeg, 0, jpeg.data(), jpeg.size()));

    test::TempDir dir;
    DataFile f;
    ASSERT_TRUE(f.Open(dir.Write("j.bin", out.Bytes()), OpenMode::kRead));
    // The unpacked output takes two bytes per pixel, which is 256 bytes for 16 by 8.
    std::vector<uint8_t> raw(w * h * 2);
    size_t produced = 0;
    ASSERT_TRUE(ReadTaggedPacked(f, "Img", raw.data(), raw.size(), &produced));
    EXPECT_EQ(produced, raw.size());
    // Each pixel is rebuilt from its low byte followed by its high byte.
    auto at = [&](int x, int y) { return raw[(y * w + x) * 2] | raw[(y * w + x) * 2 + 1] << 8; };
    // Top row first: the top is red, the bottom blue (within JPEG's tolerance).
    EXPECT_GE((at(3, 1) >> 10) & 31, 28);
    EXPECT_LE(at(3, 1) & 31, 3);
    EXPECT_GE(at(3, 6) & 31, 28);
    EXPECT_LE((at(3, 6) >> 10) & 31, 3);

    // Too small an output is refused rather than overrun.
    ByteReader again(out.Bytes());
    // w * h bytes is half of what the picture needs.
    std::vector<uint8_t> small(w * h);
    EXPECT_FALSE(ReadTaggedPacked(again, "Img", small.data(), small.size()));
}

// A one-component JPEG, written with libjpeg directly: the game reads it as grey, R = G = B.
std::vector<uint8_t> GreyJpeg(int w, int h, uint8_t level) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null pointer, libjpeg allocates the output buffer itself, and that buffer is released
    // with std::free once it has been copied.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = w;
    info.image_height = h;
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    // jpeg_set_defaults reads in_color_space, so the colour space must be set before this call.
    jpeg_set_defaults(&info);
    // Quality 100 keeps the decoded grey level within a step of the one written.
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(w, level);
    // The same row is written once per scanline until next_scanline reaches the height.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

TEST(Jpeg, GreyStreamsGiveEqualComponentsAndDamageFailsCleanly) {
    std::vector<uint8_t> jpeg = GreyJpeg(8, 8, 200);
    std::vector<uint16_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(DecodeJpeg555(jpeg, &pixels, &w, &h));
    ASSERT_EQ(w * h, 64);
    // Pixel 27 is row 3, column 3. Its three 5-bit channels must be equal and near 200 >> 3 = 25.
    const uint16_t p = pixels[27];
    EXPECT_EQ((p >> 10) & 31, p & 31);
    EXPECT_EQ((p >> 5) & 31, p & 31);
    EXPECT_NEAR(p & 31, 200 >> 3, 1);

    std::string error;
    // Twenty bytes cut the stream inside its headers, so decoding must fail with a message.
    std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + 20);
    EXPECT_FALSE(DecodeJpeg555(cut, &pixels, &w, &h, &error));
    EXPECT_FALSE(error.empty());
    // The junk buffer of 0x55 bytes carries no JPEG markers at all.
    std::vector<uint8_t> junk(100, 0x55);
    EXPECT_FALSE(DecodeJpeg555(junk, &pixels, &w, &h, &error));
}

TEST(TaggedScan, ReadsEveryKindOfFieldWithoutKnowingTheKeys) {
    ByteWriter out;
    WriteTaggedInt(&out, "GameDataVer", 100);
    WriteTaggedData(&out, "Name", "ab", 2);
    WriteTaggedLzw(&out, "Pk", "xyz", 3);
    // A cell field keeps its nested parentheses: the scanner returns "a(b)c" as its bytes.
    out.WriteText("DAT(a(b)c)");
    out.WriteText("junk");
    ByteReader in(out.Bytes());
    TaggedField f;
    std::string error;
    ASSERT_TRUE(ScanTaggedField(in, &f, &error));
    EXPECT_EQ(f.kind, TaggedField::kInt);
    EXPECT_EQ(f.key, "GameDataVer");
    EXPECT_EQ(f.value, 100);
    ASSERT_TRUE(ScanTaggedField(in, &f, &error));
    EXPECT_EQ(f.kind, TaggedField::kData);
    EXPECT_EQ(f.bytes, Bytes("ab"));
    ASSERT_TRUE(ScanTaggedField(in, &f, &error));
    EXPECT_EQ(f.kind, TaggedField::kPacked);
    // WriteTaggedLzw records method 1.
    EXPECT_EQ(f.method, 1);
    ASSERT_TRUE(ScanTaggedField(in, &f, &error));
    EXPECT_EQ(f.kind, TaggedField::kCell);
    EXPECT_EQ(f.bytes, Bytes("a(b)c"));
    // "junk" matches no field kind, so the scan fails and leaves the position where it was.
    int64_t at = in.Tell();
    EXPECT_FALSE(ScanTaggedField(in, &f, &error));
    EXPECT_EQ(in.Tell(), at);
}

}  // namespace
}  // namespace velmora
