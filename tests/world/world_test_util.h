// Shared pieces of the world tests: a small world source of our own, compiled by the game's
// compiler, and a fixture with a scratch data tree.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../data/test_util.h"
#include "content_compiler/content_source.h"
#include "platform/gbk.h"
#include "world/world.h"
#include "world/world_file.h"

namespace velmora::test {

// The world file ("gamedata.dat") compiled from our content sources, as the game builds it.
inline std::vector<uint8_t> CompiledContentWorld() {
    ContentBuild build;
    std::string error;
    std::vector<uint8_t> dat;
    EXPECT_TRUE(BuildWorldSourceFromContent(VELMORA_SOURCE_DIR "/content/world", &build, &error))
        << error;
    EXPECT_TRUE(CompileWorldSourceBytes(build.source, &build.positions, &dat, &error)) << error;
    return dat;
}

// A source with every section, two comment lines per scenario and a few records; GBK.
inline std::vector<uint8_t> SmallSource(int generalsPerScenario = 4) {
    std::vector<uint8_t> out;
    auto g = [](const char* utf8) { return Utf8ToGbk(utf8); };
    AppendSourceSection(
        &out, "m_ObjectNum",
        {"# id,name,image,type,value", "1," + g("倚天剑") + ",IDG_OBJ1,1,10",
         "2," + g("青釭剑") + ",IDG_OBJ2,2,8", "3," + g("孙子兵法") + ",IDG_OBJ3,3,12",
         "4," + g("玉玺") + ",IDG_OBJ4,201,5"});
    AppendSourceSection(&out, "m_SoldierNum",
                        {"1," + g("刀兵") + ",IDG_SOLDIER1,0,20,10,10,3,100,30,10",
                         "2," + g("枪兵") + ",IDG_SOLDIER2,0,25,12,12,3,100,40,12"});
    AppendSourceSection(&out, "m_TopskillNum",
                        {"1," + g("火计") + ",IDG_SKILL1,20,200,80,0,60,0,fire.avi"});
    AppendSourceSection(&out, "m_LineupNum",
                        {"1," + g("鱼鳞阵") + ",IDG_LINEUP1,0,text, with a comma"});
    for (int s = 0; s < 4; ++s) {
        int year = 190 + s * 6;
        AppendSourceSection(
            &out, "m_DateNum",
            {g("# 开始"), "1,start," + std::to_string(year) + ",1,1,1,0,0,0,0," + g("天下大乱"),
             "2,hide," + std::to_string(year) + ",3,1,3,1,2,0,0,"});
        std::vector<std::string> generals = {"# generals"};
        for (int i = 1; i <= generalsPerScenario; ++i) {
            int king = i <= 2 ? 1 : (i == 3 ? 3 : 0);
            int status = king ? 3 : 1;
            int town = i <= 2 ? 1 : (i == 3 ? 2 : 3);
            std::string list = i == 1 ? "1 2" : "0";
            std::string treasures = i == 1 ? "1;3" : (i == 2 ? "2" : "0");
            int birth = i == 4 ? 0 : 160 + i;
            generals.push_back(
                std::to_string(i) + ",G" + std::to_string(i) + ",IDG_FACE" + std::to_string(i) +
                "," + std::to_string(birth) + ",60," + std::to_string(status) + "," +
                std::to_string(king) + "," + std::to_string(town) + ",10,20,5,15,0,10,0,0,0,0," +
                "150,50,80,0,0,0,0,80,70,60,50,70," + list + "," + list + "," + treasures);
        }
        AppendSourceSection(&out, "m_GeneralsNum", generals);
        AppendSourceSection(
            &out, "m_TownNum",
            {"1," + g("洛阳") + ",300000,5000,8000,80,60,70,1,1,,4,2 3,town1.map,war1.map",
             "2," + g("长安") + ",200000,3000,6000,70,50,60,3,3,,3,1,town2.map,war2.map",
             "# unowned",
             "3," + g("许昌") + ",100000,1000,2000,50,40,30,0,0,,2,1,town3.map,war3.map"});
        AppendSourceSection(&out, "m_KingNum", {"1,G1,3,80", "3,G3,5,60"});
    }
    return out;
}

inline std::vector<uint8_t> CompileSmall(int generalsPerScenario = 4) {
    std::vector<uint8_t> dat;
    std::string error;
    TownPositions positions = {{Utf8ToGbk("洛阳"), {1000, 600}}, {Utf8ToGbk("长安"), {800, 620}}};
    EXPECT_TRUE(CompileWorldSourceBytes(SmallSource(generalsPerScenario), &positions, &dat, &error))
        << error;
    return dat;
}

// Finds the n-th occurrence of a field tag and returns the offset of its value (after the tag,
// and for data fields after the length word).
inline size_t ValueOffset(const std::vector<uint8_t>& bytes, const std::string& tag, int n = 0) {
    size_t from = 0;
    for (;;) {
        auto it = std::search(bytes.begin() + static_cast<long>(from), bytes.end(), tag.begin(),
                              tag.end());
        if (it == bytes.end()) return std::string::npos;
        size_t at = static_cast<size_t>(it - bytes.begin());
        if (n-- == 0) return at + tag.size() + (tag[0] == 'd' ? 4 : 0);
        from = at + 1;
    }
}

inline void PutInt(std::vector<uint8_t>* bytes, size_t offset, int32_t v) {
    std::memcpy(bytes->data() + offset, &v, 4);
}

// A world with a data tree in a scratch folder.
class WorldFiles : public DataState {
  protected:
    void SetUp() override {
        DataState::SetUp();
        std::filesystem::create_directories(dir.Path() + "/User");
        SetupPaths("VelmoraWorldTest", dir.Path());
        // Saves go to the scratch tree's User folder, never to the player's folder.
        WriteRegString("", "UserPath", dir / "User");
        worldFile = CompileSmall();
        dir.Write("User/gamedata.dat", worldFile);
        ResetW();
    }
    // The World of the test; ResetW makes a fresh one.
    World& W() { return *world_; }
    void ResetW() { world_ = std::make_unique<World>(); }
    std::unique_ptr<World> world_;
    TempDir dir;
    std::vector<uint8_t> worldFile;
};

}  // namespace velmora::test
