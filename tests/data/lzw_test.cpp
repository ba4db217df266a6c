#include "data/lzw.h"

#include <gtest/gtest.h>

#include "platform/random.h"

namespace velmora {
namespace {

// Writes codes least significant bit first, as the packed format stores them; the tests build
// streams with it by hand so that the unpacker is checked against the format, not the packer.
class Codes {
  public:
    void Put(int code, int width) {
        for (int i = 0; i < width; ++i) {
            if (bit_ % 8 == 0) bytes_.push_back(0);
            if (code >> i & 1) bytes_.back() |= static_cast<uint8_t>(1 << (bit_ % 8));
            ++bit_;
        }
    }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
    size_t bit_ = 0;
};

std::vector<uint8_t> Unpack(const std::vector<uint8_t>& packed, size_t room, LzwResult* result) {
    std::vector<uint8_t> out(room);
    size_t produced = 0;
    *result = LzwUnpack(packed, out, &produced);
    out.resize(produced);
    return out;
}

// Every code after the first one following a clear defines an entry, and the width grows right
// after codes 511, 1,023 and 2,047 are defined. A stream of single-byte codes written with those
// widths must unpack to exactly those bytes; one written a code too late or too early must not.
TEST(Lzw, WidthGrowsRightAfterCodes511And1023And2047AreDefined) {
    const int kLiterals = 3000;  // defines up to code 3,256: crosses all three changes
    for (int shift : {0, -1, 1}) {
        Codes c;
        c.Put(256, 9);
        std::vector<uint8_t> expected;
        int defined = 257;  // highest defined code
        for (int i = 0; i < kLiterals; ++i) {
            int next = defined + 1;
            // The width the unpacker reads this code with, shifted by one code for the bad cases.
            int probe = next + shift;
            int width = probe < 512 ? 9 : probe < 1024 ? 10 : probe < 2048 ? 11 : 12;
            int byte = (i * 37) & 0xFF;
            c.Put(byte, width);
            expected.push_back(static_cast<uint8_t>(byte));
            if (i > 0) ++defined;
        }
        int probe = defined + 1 + shift;
        c.Put(257, probe < 512 ? 9 : probe < 1024 ? 10 : probe < 2048 ? 11 : 12);
        LzwResult r;
        std::vector<uint8_t> out = Unpack(c.Bytes(), kLiterals * 2, &r);
        if (shift == 0) {
            ASSERT_EQ(r, LzwResult::kOk);
            EXPECT_EQ(out, expected);
        } else {
            EXPECT_FALSE(r == LzwResult::kOk && out == expected) << "shift " << shift;
        }
    }
}

TEST(Lzw, CodeUsedAsItIsDefined) {
    // "a", then 258 before it exists: it stands for the previous string plus its first byte.
    Codes c;
    c.Put(256, 9);
    c.Put('a', 9);
    c.Put(258, 9);
    c.Put(259, 9);  // again: 258 + its first byte = "aaa"
    c.Put(257, 9);
    LzwResult r;
    std::vector<uint8_t> out = Unpack(c.Bytes(), 16, &r);
    ASSERT_EQ(r, LzwResult::kOk);
    EXPECT_EQ(std::string(out.begin(), out.end()), "aaaaaa");
}

TEST(Lzw, DamagedStreamsFailCleanly) {
    struct Case {
        const char* name;
        std::vector<int> codes;  // all 9 bits wide
        size_t room;
        LzwResult expected;
    };
    const Case cases[] = {
        {"code beyond the next free one", {256, 'a', 259, 257}, 16, LzwResult::kInvalidCode},
        {"undefined code right after a clear", {256, 258, 257}, 16, LzwResult::kInvalidCode},
        {"clear forgets the dictionary",
         {256, 'a', 'b', 256, 258, 257},
         16,
         LzwResult::kInvalidCode},
        {"no end code", {256, 'a', 'b'}, 16, LzwResult::kTruncated},
        {"more output than room", {256, 'a', 'b', 'c', 257}, 2, LzwResult::kOutputFull},
        {"empty data ends at once", {256, 257}, 0, LzwResult::kOk},
    };
    for (const Case& k : cases) {
        Codes c;
        for (int code : k.codes) c.Put(code, 9);
        LzwResult r;
        Unpack(c.Bytes(), k.room, &r);
        EXPECT_EQ(r, k.expected) << k.name;
    }
    LzwResult r;
    Unpack({}, 4, &r);
    EXPECT_EQ(r, LzwResult::kTruncated);
}

TEST(Lzw, DictionaryMayNotGrowBeyond4095) {
    // Literals without a clear: the 3,839th literal defines 4,095; one more would need 4,096.
    Codes c;
    c.Put(256, 9);
    int defined = 257;
    for (int i = 0; i < 3840; ++i) {
        int next = defined + 1;
        c.Put('x', next < 512 ? 9 : next < 1024 ? 10 : next < 2048 ? 11 : 12);
        if (i > 0) ++defined;
    }
    c.Put(257, 12);
    LzwResult r;
    Unpack(c.Bytes(), 10000, &r);
    EXPECT_EQ(r, LzwResult::kInvalidCode);
}

TEST(Lzw, PackerRoundTrips) {
    SeedRandom(7);
    std::vector<std::pair<const char*, std::vector<uint8_t>>> inputs;
    inputs.push_back({"empty", {}});
    inputs.push_back({"one byte", {42}});
    inputs.push_back(
        {"a long run (codes used as they are defined)", std::vector<uint8_t>(5000, 'a')});
    std::vector<uint8_t> noise(200000);
    for (auto& b : noise) b = static_cast<uint8_t>(Random());
    inputs.push_back({"noise (fills the dictionary many times)", noise});
    std::vector<uint8_t> text;
    for (int i = 0; i < 50000; ++i)
        text.push_back(static_cast<uint8_t>("the quick brown fox "[Random() % 20]));
    inputs.push_back({"text-like", text});
    for (const auto& [name, input] : inputs) {
        std::vector<uint8_t> packed = LzwPack(input);
        LzwResult r;
        std::vector<uint8_t> out = Unpack(packed, input.size(), &r);
        ASSERT_EQ(r, LzwResult::kOk) << name;
        EXPECT_EQ(out, input) << name;
    }
    // Repetitive data does shrink.
    EXPECT_LT(LzwPack(std::vector<uint8_t>(5000, 'a')).size(), 200u);
}

}  // namespace
}  // namespace velmora
