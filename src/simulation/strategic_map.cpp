/*
 * Builds the marching mesh and the named town places from one loaded interface map, and the table
 * of town positions that the world compiler uses. StrategicMapFromInterfaceMap clears *out and
 * copies the mesh size. It then turns every mesh code into a 0/1 passable flag and adds one place
 * for each sub-animation that has argument text. Each place is sized from its sub-image and gets a
 * per-pixel opaque mask from the hit test. TownPositionsFromMap reads positions from the same
 * sub-animations, and StrategicMapTownPositions first loads the map by its name.
 */
#include "simulation/strategic_map.h"

#include <algorithm>

namespace velmora {

bool StrategicMapFromInterfaceMap(const InterfaceMap& map, StrategicMap* out) {
    *out = StrategicMap{};
    int cw = 0, ch = 0, columns = 0, rows = 0;
    if (!map.GetMesh(&cw, &ch, &columns, &rows) || cw <= 0 || ch <= 0 || columns <= 0 ||
        rows <= 0) {
        return false;
    }
    out->mesh.cellWidth = cw;
    out->mesh.cellHeight = ch;
    out->mesh.columns = columns;
    out->mesh.rows = rows;
    out->mesh.passable.resize(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            // The flags are stored by rows: cell (x, y) is at y * columns + x, so on a 4-column
            // mesh cell (1, 2) is index 9.
            out->mesh.passable[static_cast<size_t>(y) * columns + x] =
                map.GetMeshCode(x, y) != 0 ? 1 : 0;
        }
    }
    for (size_t i = 0; i < map.subAnimations.size(); ++i) {
        const InterfaceMap::SubAnimation& a = map.subAnimations[i];
        // A sub-animation without argument text is not a town and is skipped; the others keep
        // their map order, and duplicate names are kept too.
        if (a.argument.empty()) continue;
        MapPlace place;
        place.name = a.argument;
        place.x = a.record.hitLeft;
        place.y = a.record.hitTop;
        // When the image index is out of range, the place keeps its default size and an empty
        // mask.
        if (a.record.image >= 0 && static_cast<size_t>(a.record.image) < map.subImages.size()) {
            const MapSubImage& img = map.subImages[static_cast<size_t>(a.record.image)].record;
            place.width = std::max(img.width, 0);
            place.height = std::max(img.height, 0);
            place.opaque.resize(static_cast<size_t>(place.width) * place.height);
            for (int y = 0; y < place.height; ++y)
                for (int x = 0; x < place.width; ++x)
                    place.opaque[static_cast<size_t>(y) * place.width + x] =
                        map.HitSubAnimation(static_cast<int>(i), place.x + x, place.y + y) ? 1 : 0;
        }
        out->places.push_back(std::move(place));
    }
    return true;
}

TownPositions TownPositionsFromMap(const InterfaceMap& map) {
    TownPositions positions;
    for (const InterfaceMap::SubAnimation& a : map.subAnimations) {
        // The first sub-animation of a name is the one the game finds by name.
        if (!a.argument.empty())
            positions.emplace(a.argument, std::make_pair(a.record.x, a.record.y));
    }
    return positions;
}

bool StrategicMapTownPositions(TownPositions* positions) {
    InterfaceMap map;
    if (!map.Load(kStrategicMapName)) return false;
    *positions = TownPositionsFromMap(map);
    // A map that loads but names no town counts as a failure, yet *positions has already been
    // replaced.
    return !positions->empty();
}

}  // namespace velmora
