#include "battle/lineup_editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "../data/test_util.h"
#include "data/byte_io.h"
#include "gui/map_view.h"
#include "platform/gbk.h"

namespace velmora::battle {
namespace {

// A figure of a lineup map: sub-image index and map point.
struct Figure {
    int image, x, y;
};

std::unique_ptr<MapView> LineupMap(const std::vector<Figure>& figures,
                                   const std::string& explanation = "line4.dat|a wedge") {
    auto map = std::make_unique<MapView>();
    map->width = map->height = 32 * 40;
    map->explanation = explanation;
    for (const Figure& f : figures) {
        InterfaceMap::SubAnimation a;
        a.record.image = f.image;
        a.record.x = f.x;
        a.record.y = f.y;
        map->subAnimations.push_back(a);
    }
    return map;
}

// A general at the middle of cell (10, 10), so that offsets are easy to read.
constexpr int kGx = 10 * 32 + 16, kGy = 10 * 32 + 16;

class LineupEditorTest : public test::DataState {
  protected:
    // Opens the map and converts it; the message shown.
    std::string Convert(const std::vector<Figure>& figures) {
        editor.OpenMap(LineupMap(figures));
        std::string message;
        EXPECT_TRUE(editor.Convert(&message));
        return message;
    }
    LineupEditor editor;
    test::TempDir dir;
};

TEST_F(LineupEditorTest, ConvertsFiguresToCellsAroundTheGeneralNearestFirst) {
    const std::string message = Convert({
        {0, kGx, kGy + 64},       // bow two cells down the map
        {6, kGx + 32, kGy},       // not a figure of the editor
        {3, kGx, kGy},            // the general
        {3, kGx + 96, kGy},       // a second general counts for nothing
        {0, kGx, kGy + 32},       // bow, nearer: sorted first
        {1, kGx - 64, kGy - 96},  // spear up and left: negative offsets
        {2, kGx + 31, kGy - 17},  // stone thrower: only the cell counts
        {4, kGx - 17, kGy},       // sword one pixel into the cell to the left
        {5, 5, -7},               // big crossbow off the map's corner: cell (0, -1)
    });
    const Lineup& l = editor.Edited();
    EXPECT_EQ(l.name, "line4.dat");
    EXPECT_EQ(l.facing, 270);
    EXPECT_EQ(l.xScale, 32);
    EXPECT_EQ(l.yScale, 32);
    EXPECT_EQ(l.count, (std::array<int, 6>{1, 1, 2, 1, 1, 0}));
    struct Slot {
        int kind, index, x, y;
    } slots[] = {{2, 0, 0, 1},  {2, 1, 0, 2},  {1, 0, -2, -3},
                 {3, 0, 1, -1}, {0, 0, -1, 0}, {4, 0, -10, -11}};
    for (const Slot& s : slots) {
        EXPECT_EQ(l.x[s.kind][s.index], s.x) << s.kind << "/" << s.index;
        EXPECT_EQ(l.y[s.kind][s.index], s.y) << s.kind << "/" << s.index;
    }
    // Six slots and the general.
    EXPECT_EQ(message, Gbk("line4.dat转换完毕!@r共加入 7 人"));
    EXPECT_EQ(editor.Map(), nullptr);  // converting closes the map
}

TEST_F(LineupEditorTest, WithoutAGeneralFigureNothingIsConverted) {
    EXPECT_EQ(Convert({{0, 10, 10}, {4, 50, 10}}), Gbk("地图上没有将领，无法转换!"));
    EXPECT_EQ(editor.Edited().count, (std::array<int, 6>{}));
    EXPECT_NE(editor.Map(), nullptr);  // still open to be mended
    // And with no map at all there is nothing to convert.
    editor.CloseMap();
    std::string message;
    EXPECT_FALSE(editor.Convert(&message));
    EXPECT_EQ(message, "");
}

TEST_F(LineupEditorTest, AKindWithMoreThan80FiguresKeepsTheNearest80AndSaysSo) {
    std::vector<Figure> figures = {{3, kGx, kGy}};
    // 85 spears in a row to the right, the farthest first.
    for (int i = 85; i >= 1; --i) figures.push_back({1, kGx + 32 * i, kGy});
    figures.push_back({4, kGx, kGy - 32});
    const std::string message = Convert(figures);
    const Lineup& l = editor.Edited();
    ASSERT_EQ(l.count[1], 80);
    EXPECT_EQ(l.x[1][0], 1);
    EXPECT_EQ(l.x[1][79], 80);
    EXPECT_EQ(l.count[0], 1);
    EXPECT_NE(message.find(Gbk("共加入 82 人")), std::string::npos) << message;
    EXPECT_NE(message.find(Gbk("第 1 类多出 5 人（每类至多 80 人），未加入")), std::string::npos)
        << message;
}

TEST_F(LineupEditorTest, ConvertedLineupSavesAsTheFileNumberAndReadsBack) {
    Convert({{3, kGx, kGy}, {0, kGx - 32, kGy + 64}, {5, kGx + 64, kGy - 32}, {4, kGx, kGy - 32}});
    editor.fileNumber = 7;  // the map said line4.dat: the box decides
    const std::string folder = dir.Path() + "/";
    std::string message;
    ASSERT_TRUE(editor.Save(folder, &message));
    EXPECT_EQ(message, folder + "line7.dat" + Gbk(" 已存盘!@r此后的战斗都使用这个阵法。"));
    EXPECT_FALSE(std::filesystem::exists(dir / "line4.dat"));

    std::ifstream in(dir / "line7.dat", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    Lineup back;
    ASSERT_EQ(ReadLineup(bytes.data(), bytes.size(), &back), LineupError::kNone);
    EXPECT_EQ(back.count, editor.Edited().count);
    EXPECT_EQ(back.x, editor.Edited().x);
    EXPECT_EQ(back.y, editor.Edited().y);
    EXPECT_EQ(back.x[2][0], -1);
    EXPECT_EQ(back.y[2][0], 2);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

// A save is undone by removing the player's copy; nothing to remove says so.
TEST_F(LineupEditorTest, ASaveIsUndoneByRemovingThePlayersCopy) {
    Convert({{3, kGx, kGy}, {4, kGx, kGy - 32}});
    editor.fileNumber = 5;
    const std::string folder = dir.Path() + "/";
    std::string message;
    ASSERT_TRUE(editor.Save(folder, &message));
    ASSERT_TRUE(std::filesystem::exists(dir / "line5.dat"));
    EXPECT_TRUE(editor.RemovePlayerCopy(folder, &message));
    EXPECT_EQ(message,
              Gbk("已删除 ") + folder + "line5.dat" + Gbk("@r此后的战斗恢复使用游戏原有的阵法。"));
    EXPECT_FALSE(std::filesystem::exists(dir / "line5.dat"));
    EXPECT_FALSE(editor.RemovePlayerCopy(folder, &message));
    EXPECT_EQ(message, folder + "line5.dat" + Gbk(" 不存在，战斗使用游戏原有的阵法"));
}

TEST_F(LineupEditorTest, AFailedSaveSaysSoAndKeepsWhatWasThere) {
    Convert({{3, kGx, kGy}, {4, kGx, kGy - 32}});
    const std::string folder = dir.Path() + "/";
    struct Case {
        const char* what;
        std::string folder;
    } cases[] = {
        {"a file in the folder's place", folder + "plain-file/"},
        {"a folder in the file's place", folder},
    };
    std::filesystem::create_directory(dir / "line1.dat");
    dir.Write("plain-file", std::string("not a folder"));
    for (const Case& c : cases) {
        std::string message;
        EXPECT_FALSE(editor.Save(c.folder, &message)) << c.what;
        EXPECT_EQ(message.rfind(Gbk("存盘失败：") + c.folder + "line1.dat@r", 0), 0u) << message;
        EXPECT_EQ(message.find(Gbk("已存盘")), std::string::npos) << c.what;
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / "line1.dat"));
}

TEST_F(LineupEditorTest, SavingWaitsUntilTheMapIsConverted) {
    editor.OpenMap(LineupMap({{3, kGx, kGy}}));
    std::string message;
    EXPECT_FALSE(editor.Save(dir.Path() + "/", &message));
    EXPECT_EQ(message, "");
    EXPECT_FALSE(std::filesystem::exists(dir / "line1.dat"));
}

TEST_F(LineupEditorTest, AMissingOrDamagedMapIsToldWithoutEndingTheGame) {
    AddDataRoots(dir.Path());
    dir.Write("Graphics/Line2.map", std::string("BKMAPVER"));
    editor.fileNumber = 1;
    std::string message;
    EXPECT_FALSE(editor.LoadMap(&message));
    EXPECT_EQ(message, "Line1.map not found!");
    editor.fileNumber = 2;
    EXPECT_FALSE(editor.LoadMap(&message));
    EXPECT_EQ(message, "Line2.map is damaged!");
    EXPECT_EQ(editor.Map(), nullptr);
    EXPECT_FALSE(FatalAborted());
}

// The map's y offsets count down the map and are forward: the preview at facing 270 (down, as
// converting sets it) keeps them down the screen, at facing 90 they point up the screen, where
// the battle puts "ahead" for a side facing up.
TEST_F(LineupEditorTest, PreviewTurnsForwardOnTheMapToTheFacing) {
    Convert({{3, kGx, kGy}, {4, kGx, kGy + 32}, {1, kGx + 32, kGy}});
    editor.scale = 32;
    struct Case {
        int facing, swordDx, swordDy, spearDx, spearDy;
    } cases[] = {{270, 0, 31, -31, 0}, {90, 0, -32, 32, 0}, {0, 31, 0, 0, 31}};
    for (const Case& c : cases) {
        editor.facing = c.facing;
        const Lineup preview = editor.Preview();
        int dx = 0, dy = 0;
        ASSERT_TRUE(SlotPosition(preview, 0, 0, &dx, &dy));
        EXPECT_EQ(dx, c.swordDx) << c.facing;
        EXPECT_EQ(dy, c.swordDy) << c.facing;
        ASSERT_TRUE(SlotPosition(preview, 1, 0, &dx, &dy));
        EXPECT_EQ(dx, c.spearDx) << c.facing;
        EXPECT_EQ(dy, c.spearDy) << c.facing;
    }
}

}  // namespace
}  // namespace velmora::battle
