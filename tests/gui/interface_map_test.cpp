// Interface maps: the writer and reader agree, damaged files stop cleanly, and the queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "../data/test_util.h"
#include "data/byte_io.h"
#include "data/fatal.h"
#include "data/paths.h"
#include "graphics/graphics_state.h"
#include "graphics/interface_map.h"
#include "graphics/pixel_format.h"

namespace velmora {
namespace {

constexpr uint16_t kKey = 0x7C1F;  // magenta, the colour key

// A small map with every part: background, two tile pages, a sub-image of two frames, three
// sub-animations (one without argument), a mesh and named rectangles.
void Fill(InterfaceMap& m, int version = 100) {
    m.version = version;
    m.width = 64;
    m.height = 32;
    m.fillRed = 10;
    m.fillGreen = 20;
    m.fillBlue = 30;
    m.explanation = "Tips=hello";
    m.bkImageNum = 1;
    m.bkWidth = 64;
    m.bkHeight = 32;
    m.bkLineBytes = 128;
    for (int i = 0; i < 64 * 32; ++i)
        m.background.push_back(static_cast<uint16_t>((i * 37) & 0x7FFF));
    for (int p = 0; p < 4; ++p) {
        InterfaceMap::TilePage page;
        page.record.tileWidth = 8;
        page.record.tileHeight = 8;
        page.record.rowBytes = 16;
        page.record.tileCount = 6;
        page.record.dataSize = 6 * 8 * 16;
        for (int t = 0; t < 6; ++t) {
            for (int i = 0; i < 64; ++i) page.pixels.push_back(static_cast<uint16_t>(p * 100 + t));
        }
        m.tilePages.push_back(page);
    }
    m.tileGrid.cellWidth = 8;
    m.tileGrid.cellHeight = 8;
    m.tileGrid.columns = 2;
    m.tileGrid.rows = 1;
    m.tileIds = {(3u << 16) | 5u, 1u};
    m.blockKinds.push_back(std::vector<uint8_t>(kMapBlockKindBytes, 7));
    InterfaceMap::SubImage image;
    image.record.width = 4;
    image.record.height = 3;
    image.record.rowBytes = 8;
    image.record.frames = 2;
    image.record.hotX = 1;
    image.record.colourKey = kKey;
    // Frame 0: the top row (stored last) is transparent, the rest opaque; frame 1 all opaque.
    for (int f = 0; f < 2; ++f) {
        for (int row = 0; row < 3; ++row) {
            for (int x = 0; x < 4; ++x) {
                image.pixels.push_back(f == 0 && row == 2 ? kKey : static_cast<uint16_t>(0x1234));
            }
        }
    }
    m.subImages.push_back(image);
    const char* args[] = {"gate", "", "tower"};
    for (int a = 0; a < 3; ++a) {
        InterfaceMap::SubAnimation animation;
        animation.record.image = 0;
        animation.record.x = 10 * a;
        animation.record.hitLeft = 10 * a;
        animation.record.hitTop = 5;
        animation.record.animated = a == 2;
        animation.record.ticksPerFrame = 2;
        animation.record.frameCount = 2;
        animation.argument = args[a];
        m.subAnimations.push_back(animation);
    }
    m.meshCellWidth = 16;
    m.meshCellHeight = 16;
    m.meshColumns = 4;
    m.meshRows = 2;
    m.mesh = {0, 1, 2, 3, 4, 5, 6, 7};
    const char* uses[] = {"POS:gate2", "POS:gate", "other"};
    for (int r = 0; r < 3; ++r) {
        InterfaceMap::SubRect rect;
        rect.record.x = 100 + r;
        rect.record.y = 200 + r;
        rect.record.width = 5;
        rect.record.height = 6;
        rect.text = uses[r];
        m.subRects.push_back(rect);
    }
}

std::vector<uint8_t> Bytes(const InterfaceMap& m,
                           InterfaceMap::Storage storage = InterfaceMap::Storage::kRaw) {
    ByteWriter out;
    EXPECT_TRUE(m.Write(out, storage));
    return out.Bytes();
}

class InterfaceMapTest : public ::testing::Test {
  protected:
    void SetUp() override { graphics::ResetGraphicsState(); }
    void TearDown() override { graphics::ResetGraphicsState(); }
};

TEST_F(InterfaceMapTest, WhatIsWrittenReadsBackForEveryVersionAndStorage) {
    struct Case {
        int version;
        InterfaceMap::Storage storage;
    } cases[] = {{100, InterfaceMap::Storage::kRaw},
                 {100, InterfaceMap::Storage::kLzw},
                 {3, InterfaceMap::Storage::kRaw},
                 {42, InterfaceMap::Storage::kLzw}};
    for (const Case& c : cases) {
        InterfaceMap source;
        Fill(source, c.version);
        std::vector<uint8_t> bytes = Bytes(source, c.storage);
        ByteReader in(bytes.data(), bytes.size());
        InterfaceMap m;
        bool complete = false;
        ASSERT_TRUE(m.LoadFrom(in, &complete)) << c.version;
        EXPECT_TRUE(complete) << c.version;
        EXPECT_EQ(in.Remaining(), 0);
        EXPECT_EQ(m.version, c.version);
        EXPECT_EQ(m.width, 64);
        EXPECT_EQ(m.fillBlue, 30);
        EXPECT_EQ(m.explanation, "Tips=hello");
        EXPECT_EQ(m.background, source.background);
        ASSERT_EQ(m.tilePages.size(), 4u);
        EXPECT_EQ(m.tilePages[3].pixels, source.tilePages[3].pixels);
        EXPECT_EQ(m.tileIds, source.tileIds);
        EXPECT_EQ(m.blockKinds.size(), 1u);
        ASSERT_EQ(m.subImages.size(), 1u);
        EXPECT_EQ(m.subImages[0].pixels, source.subImages[0].pixels);
        EXPECT_EQ(m.subImages[0].record.hotX, 1);
        ASSERT_EQ(m.subAnimations.size(), 3u);
        EXPECT_EQ(m.subAnimations[2].argument, "tower");
        EXPECT_EQ(m.subAnimations[1].argument, "");
        EXPECT_EQ(m.mesh, source.mesh);
        ASSERT_EQ(m.subRects.size(), 3u);
        EXPECT_EQ(m.subRects[1].text, "POS:gate");
        EXPECT_EQ(m.subRects[2].record.y, 202);
    }
}

TEST_F(InterfaceMapTest, JpegBackgroundReadsLikeARawOne) {
    InterfaceMap source;
    Fill(source);
    // A smooth picture survives JPEG well.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            source.background[y * 64 + x] =
                static_cast<uint16_t>(((x / 4) << 10) | ((y / 2) << 5) | 12);
        }
    }
    std::vector<uint8_t> bytes = Bytes(source, InterfaceMap::Storage::kJpeg);
    ByteReader in(bytes.data(), bytes.size());
    InterfaceMap m;
    bool complete = false;
    ASSERT_TRUE(m.LoadFrom(in, &complete));
    ASSERT_TRUE(complete);
    ASSERT_EQ(m.background.size(), source.background.size());
    int worst = 0;
    for (size_t i = 0; i < m.background.size(); ++i) {
        for (int shift : {0, 5, 10}) {
            int a = (m.background[i] >> shift) & 31, b = (source.background[i] >> shift) & 31;
            worst = std::max(worst, std::abs(a - b));
        }
    }
    EXPECT_LE(worst, 3);
    // Sub-images never go through JPEG, so their colour keys stay exact.
    EXPECT_EQ(m.subImages[0].pixels, source.subImages[0].pixels);
}

TEST_F(InterfaceMapTest, MissingBlockKindCountMeansNone) {
    InterfaceMap source;
    Fill(source);
    source.blockKinds.clear();
    std::vector<uint8_t> bytes = Bytes(source);
    const std::string tag = "im_BlockKindNum=";
    auto at = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
    ASSERT_NE(at, bytes.end());
    bytes.erase(at, at + tag.size() + 4);
    ByteReader in(bytes.data(), bytes.size());
    InterfaceMap m;
    bool complete = false;
    ASSERT_TRUE(m.LoadFrom(in, &complete));
    EXPECT_TRUE(complete);
    EXPECT_TRUE(m.blockKinds.empty());
    EXPECT_EQ(m.subRects.size(), 3u);
}

TEST_F(InterfaceMapTest, DamagedFilesStopWithoutHarm) {
    InterfaceMap source;
    Fill(source);
    std::vector<uint8_t> good = Bytes(source);
    // Every cut of the file stops the reading cleanly somewhere.
    for (size_t cut = 0; cut < good.size(); cut += 7) {
        ByteReader in(good.data(), cut);
        InterfaceMap m;
        bool complete = true;
        m.LoadFrom(in, &complete);
        EXPECT_FALSE(complete) << cut;
    }
    // Counts and sizes out of all reason are refused before anything is allocated: the good
    // file with one number changed.
    struct Case {
        const char* tag;  // the field, as it stands in the file
        size_t offset;    // of the number after the tag (data fields: after their length)
        int32_t value;
    } cases[] = {
        {"im_BkImgLineByte=", 0, -128},
        {"dSUBIMGTYPE=", 4 + 16, 0x7FFFFFFF},  // frames
        {"dSUBIMGTYPE=", 4 + 12, 2},           // a row shorter than the width
        {"dBLOCKIMGPAGETYPE=", 4 + 16, 1000},  // more tiles than the page holds
        {"im_MeshXNum=", 0, 1 << 30},
        {"im_SubAniNum=", 0, -1},
        {"im_SubImgNum=", 0, 1 << 24},
        // Sizes the file cannot hold: refused before the buffer is made, not zero-filled.
        {"im_BkImgHeight=", 0, 1 << 20},
        {"dSUBIMGTYPE=", 4 + 8, 100000},       // height
        {"dBLOCKDATATYPE=", 4 + 16, 1 << 20},  // tile grid columns
        {"im_MeshYNum=", 0, 1 << 20},
        // A picture wider than its rows, so wide that its size is beyond all reason.
        {"im_BkImgWidth=", 0, 8847384},
        // Cells so large that drawing the mesh or the tiles would never end.
        {"im_MeshIconHeight=", 0, 1 << 30},
        {"dBLOCKDATATYPE=", 4 + 8, 0x7FFFFFFF},
        // Widths whose doubling does not fit in 32 bits.
        {"dBLOCKIMGPAGETYPE=", 4 + 4, -1543503864},
        {"dSUBIMGTYPE=", 4 + 4, 0x40000001},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        std::string tag = c.tag;
        auto at = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
        ASSERT_NE(at, bytes.end()) << c.tag;
        std::memcpy(&*(at + tag.size() + c.offset), &c.value, 4);
        ByteReader in(bytes.data(), bytes.size());
        InterfaceMap m;
        bool complete = true;
        // The load reports the damage; what came before it is kept.
        EXPECT_FALSE(m.LoadFrom(in, &complete));
        EXPECT_FALSE(complete) << c.tag << " " << c.offset;
        EXPECT_EQ(m.width, 64);
    }
    // A map size the view cannot scroll over is refused and kept within range.
    for (int32_t side : {-5, INT32_MIN, INT32_MAX}) {
        std::vector<uint8_t> bytes = good;
        std::string tag = "im_Width=";
        auto at = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
        std::memcpy(&*(at + tag.size()), &side, 4);
        ByteReader in(bytes.data(), bytes.size());
        InterfaceMap m;
        EXPECT_FALSE(m.LoadFrom(in)) << side;
        EXPECT_GE(m.width, 0);
        EXPECT_LE(m.width, 1 << 20);
    }
    // A version above 100 is not read at all.
    InterfaceMap future;
    Fill(future, 101);
    std::vector<uint8_t> bytes = Bytes(future);
    ByteReader in(bytes.data(), bytes.size());
    InterfaceMap m;
    EXPECT_FALSE(m.LoadFrom(in));
}

TEST_F(InterfaceMapTest, TilesWithAnEmptyGridReadBack) {
    InterfaceMap source;
    Fill(source);
    source.tileGrid.columns = 0;
    source.tileIds.clear();
    std::vector<uint8_t> bytes = Bytes(source);
    ByteReader in(bytes.data(), bytes.size());
    InterfaceMap m;
    bool complete = false;
    EXPECT_TRUE(m.LoadFrom(in, &complete));
    EXPECT_TRUE(complete);
    EXPECT_EQ(m.tilePages.size(), 4u);
    EXPECT_TRUE(m.tileIds.empty());
    EXPECT_EQ(m.subRects.size(), 3u);
}

TEST_F(InterfaceMapTest, QueriesFindPositionsPicturesAndTiles) {
    InterfaceMap m;
    Fill(m);
    int x = -1, y = -1;
    // "gate" is a prefix of the first rectangle's "POS:gate2".
    EXPECT_EQ(m.FindPos("gate", &x, &y), 0);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(m.FindPos("tower", &x, &y), -1);
    EXPECT_EQ(x, 0);
    // The picture is 4 x 3 at (0, 5); its top row is transparent in frame 0 only.
    EXPECT_FALSE(m.HitSubAnimation(0, 1, 5));
    EXPECT_TRUE(m.HitSubAnimation(0, 1, 6));
    EXPECT_FALSE(m.HitSubAnimation(0, 4, 6));  // past the right edge
    m.subAnimations[0].record.frame = 1;       // the frame shown does not matter
    EXPECT_FALSE(m.HitSubAnimation(0, 1, 5));
    // The animation without argument text is never found by position; the later one wins.
    EXPECT_EQ(m.FindSubAnimationAt(21, 6), 2);
    EXPECT_EQ(m.FindSubAnimationAt(11, 6), -1);
    EXPECT_EQ(m.FindSubAnimation("tower"), 2);
    EXPECT_EQ(m.FindSubAnimation("tow"), -1);
    // Tile entry with high half 3 and low half 5: tile 5 of page 3.
    const uint16_t* tile = m.TilePixels((3u << 16) | 5u);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile[0], 305);
    EXPECT_EQ(m.TilePixels((4u << 16) | 0u), nullptr);
    EXPECT_EQ(m.TilePixels((0u << 16) | 6u), nullptr);
    EXPECT_EQ(m.GetMeshCode(3, 1), 7);
    EXPECT_EQ(m.GetMeshCode(4, 0), 0);
    EXPECT_EQ(m.GetMeshCode(-1, 0), 0);
}

TEST_F(InterfaceMapTest, BadSubAnimationsAreLeftOutOrKeptInRange) {
    InterfaceMap source;
    Fill(source);
    source.subAnimations[0].record.image = 7;       // no such picture: left out
    source.subAnimations[1].record.frameCount = 9;  // the picture has 2 frames
    source.subAnimations[1].record.frame = 5;
    source.subAnimations[2].record.ticksPerFrame = 0;  // counts as 1
    std::vector<uint8_t> bytes = Bytes(source);
    ByteReader in(bytes.data(), bytes.size());
    InterfaceMap m;
    bool complete = true;
    EXPECT_FALSE(m.LoadFrom(in, &complete));
    ASSERT_EQ(m.subAnimations.size(), 2u);
    EXPECT_EQ(m.subRects.size(), 3u);  // the rest of the file is still read
    EXPECT_EQ(m.subAnimations[0].record.frameCount, 2);
    EXPECT_EQ(m.subAnimations[0].record.frame, 0);
    m.AdvanceAnimations();
    EXPECT_EQ(m.subAnimations[1].record.frame, 1);
    m.AdvanceAnimations();
    EXPECT_EQ(m.subAnimations[1].record.frame, 0);
}

TEST_F(InterfaceMapTest, MissingFileIsAFatalError) {
    ResetFatalError();
    InterfaceMap m;
    Fill(m);
    EXPECT_FALSE(m.Load("no-such-scene.map"));
    EXPECT_EQ(FatalErrorMessage(), "Bk no-such-scene.map not find!");
    EXPECT_EQ(m.width, 64);  // unchanged
    ResetFatalError();
}

// A scene that is there but damaged is as fatal as a missing one: the game cannot show it.
TEST_F(InterfaceMapTest, DamagedFileIsAFatalError) {
    InterfaceMap source;
    Fill(source);
    const std::vector<uint8_t> good = Bytes(source);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"cut in half", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)}},
        {"empty", {}},
        {"not a map", test::Bytes("BKMAPVER is not here")},
        {"whole", good},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetPaths();
        ResetFatalError();
        dir.Write("Graphics/scene.map", c.bytes);
        SetupPaths("Velmora", dir.Path());
        InterfaceMap m;
        const bool whole = c.bytes == good;
        EXPECT_EQ(m.Load("scene.map"), whole);
        EXPECT_EQ(FatalErrorMessage(), whole ? "" : "Bk scene.map Load err!");
    }
    ResetPaths();
    ResetFatalError();
}

TEST_F(InterfaceMapTest, AnimationsAdvanceAndWrap) {
    InterfaceMap m;
    Fill(m);
    std::vector<int> frames;
    for (int i = 0; i < 8; ++i) {
        m.AdvanceAnimations();
        frames.push_back(m.subAnimations[2].record.frame);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 0, 0, 1, 1, 0}));
    EXPECT_EQ(m.subAnimations[0].record.frame, 0);  // not animated
}

TEST_F(InterfaceMapTest, PixelsFollowTheDisplayFormat) {
    InterfaceMap source;
    Fill(source);
    std::vector<uint8_t> bytes = Bytes(source);
    ByteReader in(bytes.data(), bytes.size());
    InterfaceMap m;
    ASSERT_TRUE(m.LoadFrom(in));
    size_t before = graphics::RegisteredPixelBufferCount();
    EXPECT_GE(before, 7u);  // background, four pages, frames, key
    graphics::SetPixelFormat(graphics::kFormat565);
    EXPECT_EQ(m.subImages[0].record.colourKey, graphics::Convert555To565(kKey));
    EXPECT_EQ(m.background[1], graphics::Convert555To565(source.background[1]));
    EXPECT_FALSE(m.HitSubAnimation(0, 1, 5));  // the key still matches its pixels
    m.Clear();
    EXPECT_EQ(graphics::RegisteredPixelBufferCount(), 0u);
}

}  // namespace
}  // namespace velmora
