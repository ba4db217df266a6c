// A small world source of our own (every section, a few records a scenario), shared by the world
// fuzz target and the generator of its seeds: saves made from it load against it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/world_file.h"

namespace velmora::fuzz {

// What the world fuzz target does with the bytes after the first: the first byte modulo 3.
enum WorldInput : uint8_t { kWorldFileInput = 0, kSaveInput = 1, kSourceInput = 2 };

inline std::vector<uint8_t> SmallWorldSource() {
    std::vector<uint8_t> out;
    AppendSourceSection(&out, "m_ObjectNum",
                        {"# id,name,image,type,value", "1,Sword,IDG_OBJ1,1,10",
                         "2,Book,IDG_OBJ2,3,12", "3,Seal,IDG_OBJ3,201,5"});
    AppendSourceSection(&out, "m_SoldierNum",
                        {"1,Foot,IDG_SOLDIER1,0,20,10,10,3,100,30,10",
                         "2,Horse,IDG_SOLDIER2,0,25,12,12,3,100,40,12"});
    AppendSourceSection(&out, "m_TopskillNum", {"1,Fire,IDG_SKILL1,20,200,80,0,60,0,fire.avi"});
    AppendSourceSection(&out, "m_LineupNum", {"1,Wedge,IDG_LINEUP1,0,text, with a comma"});
    for (int s = 0; s < 4; ++s) {
        const std::string year = std::to_string(190 + s * 6);
        AppendSourceSection(&out, "m_DateNum",
                            {"# start", "1,start," + year + ",1,1,1,0,0,0,0,Unrest",
                             "2,hide," + year + ",3,1,3,1,2,0,0,"});
        std::vector<std::string> generals = {"# generals"};
        for (int i = 1; i <= 4; ++i) {
            const int king = i <= 2 ? 1 : (i == 3 ? 3 : 0);
            const int town = i <= 2 ? 1 : (i == 3 ? 2 : 3);
            const std::string list = i == 1 ? "1 2" : "0";
            const std::string treasures = i == 1 ? "1;3" : (i == 2 ? "2" : "0");
            generals.push_back(
                std::to_string(i) + ",G" + std::to_string(i) + ",IDG_FACE" + std::to_string(i) +
                "," + std::to_string(160 + i) + ",60," + std::to_string(king ? 3 : 1) + "," +
                std::to_string(king) + "," + std::to_string(town) + ",10,20,5,15,0,10,0,0,0,0," +
                "150,50,80,0,0,0,0,80,70,60,50,70," + list + "," + list + "," + treasures);
        }
        AppendSourceSection(&out, "m_GeneralsNum", generals);
        AppendSourceSection(
            &out, "m_TownNum",
            {"1,North,300000,5000,8000,80,60,70,1,1,,4,2 3,town1.map,war1.map",
             "2,West,200000,3000,6000,70,50,60,3,3,,3,1,town2.map,war2.map", "# unowned",
             "3,South,100000,1000,2000,50,40,30,0,0,,2,1,town3.map,war3.map"});
        AppendSourceSection(&out, "m_KingNum", {"1,G1,3,80", "3,G3,5,60"});
    }
    return out;
}

// The compiled small world; empty when the source no longer compiles.
inline const std::vector<uint8_t>& SmallWorldFile() {
    static const std::vector<uint8_t> file = [] {
        std::vector<uint8_t> out;
        std::string error;
        if (!CompileWorldSourceBytes(SmallWorldSource(), nullptr, &out, &error)) out.clear();
        return out;
    }();
    return file;
}

}  // namespace velmora::fuzz
