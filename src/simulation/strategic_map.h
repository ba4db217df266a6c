// The strategic map as the World needs it, read from the interface map: craf.map gives the
// marching mesh (code 0 blocked, anything else open), the towns (one sub-animation per town, its
// argument text the town's name, placed at the town) and so the town positions that the world
// compiler writes into the world file. Taking them all from the one map keeps the map and the
// world data in agreement. The World itself never sees the interface map.
#pragma once

#include <string>

#include "graphics/interface_map.h"
#include "world/world.h"
#include "world/world_file.h"

namespace velmora {

inline constexpr const char* kStrategicMapName = "craf.map";

// The mesh and the places of the towns (each place is the box of its picture, from the hit box
// corner). False when the map has no mesh.
bool StrategicMapFromInterfaceMap(const InterfaceMap& map, StrategicMap* out);
// Town name (GBK) -> placement position of every sub-animation with an argument text.
TownPositions TownPositionsFromMap(const InterfaceMap& map);
// The towns' places on the strategic map (craf.map, through the data-file lookup), for the world
// compiler. False when the map cannot be read or places no town.
bool StrategicMapTownPositions(TownPositions* positions);

}  // namespace velmora
