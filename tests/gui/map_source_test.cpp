// Map sources: every field kind built from text and pictures, written back and built again to
// the same bytes; the checks of what the game relies on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "data/byte_io.h"
#include "graphics/graphics_state.h"
#include "gui/map_source.h"

namespace velmora {
namespace {

class MapSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The registry is global, so a buffer left in it by an earlier test could be converted
        // here.
        graphics::ResetGraphicsState();
        // One folder per test and process: ctest runs the tests of this file side by side.
        dir = std::filesystem::temp_directory_path() /
              ("velmora_map_source_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        RgbaPicture p;
        // The strip's red channel runs 0, 8, 16 and so on across its 32 pixels, so no two pixels
        // in it are equal.
        p.width = 8;  // two frames of 4 x 4
        p.height = 4;
        p.rgba.assign(8 * 4 * 4, 255);
        for (int i = 0; i < 32; ++i)
            p.rgba[static_cast<size_t>(i) * 4] = static_cast<uint8_t>(i * 8);
        p.rgba[3] = 0;  // one transparent pixel: becomes the key
        ASSERT_TRUE(WritePngFile((dir / "strip.png").string(), p));
        p.width = 16;
        p.height = 8;
        p.rgba.assign(16 * 8 * 4, 200);
        // Eight tiles of 4 x 4; the last is a copy of the first.
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 16; ++x) {
                // Tiles are numbered left to right, then top to bottom, four to a row: x 5, y 6
                // lies in tile 1 + 4 = 5.
                int tile = x / 4 + (y / 4) * 4;
                p.rgba[(static_cast<size_t>(y) * 16 + x) * 4] =
                    static_cast<uint8_t>(tile == 7 ? 0 : tile * 24);
            }
        }
        ASSERT_TRUE(WritePngFile((dir / "tiles.png").string(), p));
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload reports a failure to remove the folder instead of throwing, so
        // cleanup cannot fail the test.
        std::filesystem::remove_all(dir, ignored);
    }

    std::vector<uint8_t> Bytes(const InterfaceMap& map, InterfaceMap::Storage s) {
        ByteWriter out;
        // On failure EXPECT only records the error, so the caller still gets whatever bytes were
        // written.
        EXPECT_TRUE(map.Write(out, s));
        return out.Bytes();
    }

    std::filesystem::path dir;
};

TEST_F(MapSourceTest, EveryFieldKindSurvivesSourceAndFile) {
    const std::string text =
        "map 16 8\nfill 1 2 3\nexplanation AddEagle=2\nexplanation 第二行\n"
        "tiles tiles.png 4 4 3\nblockkind 0102ff\n"
        "image a strip.png frames=2 hot=1,2 key=0,255,0\n"
        "anim a 5 6 mode=4 layer=2 animated=1 ticks=3 param=9 text=Btn Tips=前进,SentMsg=3\n"
        "anim a 9 6\n"
        "mesh 4 4 4 2 grid\n#.9Z\n..#.\n"
        "pos gate 1 2 3 4\nrect 0 0 1 1 any text\n";
    // Both storages are run so the rebuilt map can be compared byte for byte in each.
    for (auto storage : {InterfaceMap::Storage::kRaw, InterfaceMap::Storage::kLzw}) {
        InterfaceMap map;
        std::vector<std::string> errors;
        ASSERT_TRUE(BuildMapFromText(text, dir.string(), "t.txt", &map, nullptr, &errors))
            << (errors.empty() ? "" : errors[0]);
        EXPECT_EQ(map.tilePages.size(), 3u) << "7 distinct tiles, 3 to a page";
        // Tile 4 is the fifth distinct tile. With three to a page, 4 / 3 gives page 1 and 4 % 3
        // gives slot 1, and the page goes in the high half.
        EXPECT_EQ(map.tileIds[4], 0x00010001u) << "the second tile of the second page";
        EXPECT_EQ(map.tileIds[7], map.tileIds[0]) << "a repeated tile is stored once";
        EXPECT_EQ(map.subImages[0].record.frames, 2);
        // The animation is placed at x 5 and its picture's hot spot x is 1; the test expects 4,
        // which is 5 - 1.
        EXPECT_EQ(map.subAnimations[0].record.hitLeft, 4);
        EXPECT_EQ(map.subAnimations[0].record.ticksPerFrame, 3);
        // Column 3 of the first mesh row is 'Z', read as 35, one past the digits 0 to 9 and 25
        // letters on.
        EXPECT_EQ(map.GetMeshCode(3, 0), 35);
        // The two explanation lines are joined with "\r\n", and the non-ASCII line is stored as
        // the bytes shown, not as its UTF-8 text.
        EXPECT_EQ(map.explanation, std::string("AddEagle=2\r\n") + "\xb5\xda\xb6\xfe\xd0\xd0");
        int x = 0, y = 0;
        EXPECT_EQ(map.FindPos("gate", &x, &y), 0);
        EXPECT_EQ(y, 2);
        std::vector<uint8_t> first = Bytes(map, storage);

        std::string error;
        // The map is written back out as source text with its pictures, under the name "back" in
        // the same folder.
        ASSERT_TRUE(WriteMapSource(map, dir.string(), "back", &error)) << error;
        InterfaceMap again;
        ASSERT_TRUE(BuildMapFromSource((dir / "back.txt").string(), &again, nullptr, &errors));
        // Rebuilding from the written source must give exactly the same file bytes, so the source
        // writer loses nothing.
        EXPECT_EQ(Bytes(again, storage), first);

        // And through the file: loads completely, with the same queries.
        ByteReader in(first.data(), first.size());
        InterfaceMap loaded;
        bool complete = false;
        // The bytes are read back with LoadFrom as well, which must reach the end without damage.
        ASSERT_TRUE(loaded.LoadFrom(in, &complete));
        EXPECT_TRUE(complete);
        EXPECT_EQ(loaded.subAnimations[0].argument, map.subAnimations[0].argument);
    }
}

TEST_F(MapSourceTest, SourceErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* line;
    } cases[] = {
        {"fill 1 2 3\n", ":1:"},
        {"map 8 8\nanim nothing 1 1\n", ":2:"},
        {"map 8 8\nmesh 4 4 2 2 grid\n..\n.\n", ":4:"},
        {"map 8 8\nimage a missing.png\n", ":2:"},
        {"map 8 8\nimage a strip.png frames=3\n", ":2:"},
    };
    // The cases are, in order: fill before any map line, an animation naming an unknown image, a
    // mesh row too short, a missing picture, and an 8-pixel-wide strip that cannot split into 3
    // frames.
    for (const Case& c : cases) {
        InterfaceMap map;
        std::vector<std::string> errors;
        EXPECT_FALSE(BuildMapFromText(c.text, dir.string(), "t.txt", &map, nullptr, &errors))
            << c.text;
        ASSERT_FALSE(errors.empty());
        // The error text carries the source name and line, so ":4:" points at the short mesh row.
        EXPECT_NE(errors[0].find(c.line), std::string::npos) << errors[0];
    }
}

TEST_F(MapSourceTest, ChecksWhatTheGameReliesOn) {
    struct Case {
        const char* anims;
        bool fine;
    } cases[] = {
        {"anim a 5 5 text=Btn Tips=Go,SentMsg=1\n", true},
        {"anim a 5 5 text=Btn Tips=Map of the realm,SentMsg=1\n", false},  // "Map" in a value
        {"anim a 5 5 text=Btn SentMsg=1,SentMsg=2\n", false},              // given twice
        {"anim a 5 5 text=Tips for a town\n", false},                      // key in a non-button
        // Overlapping buttons: the later one is tested first, so it must be drawn on top.
        {"anim a 5 5 text=Btn SentMsg=1\nanim a 6 6 text=Btn SentMsg=2\n", true},
        {"anim a 5 6 text=Btn SentMsg=1\nanim a 6 5 text=Btn SentMsg=2\n", false},
        {"anim a 5 5 layer=0 text=Btn SentMsg=1\nanim a 6 6 layer=1 text=Btn SentMsg=2\n", false},
    };
    for (const Case& c : cases) {
        InterfaceMap map;
        std::vector<std::string> errors, problems;
        // Every case gets the same 16 x 16 map and two-frame picture, so only the animation lines
        // differ.
        std::string text = std::string("map 16 16\nimage a strip.png frames=2\n") + c.anims;
        ASSERT_TRUE(BuildMapFromText(text, dir.string(), "t.txt", &map, nullptr, &errors))
            << c.anims;
        // Problems found by the check do not make the build fail; they are only collected in
        // problems.
        CheckMapForGame(map, &problems);
        EXPECT_EQ(problems.empty(), c.fine) << c.anims << (problems.empty() ? "" : problems[0]);
    }
}

}  // namespace
}  // namespace velmora
