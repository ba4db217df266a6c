// Fuzzes the interface map reader: the load, every query, the strategic map and town positions
// taken from it, a few frames of animation, and drawing it through a map view onto a small canvas
// in both pixel formats.
#include <cstddef>
#include <cstdint>
#include <string>

#include "battle/occupancy_grid.h"
#include "data/byte_io.h"
#include "graphics/canvas.h"
#include "graphics/graphics_state.h"
#include "graphics/pixel_format.h"
#include "gui/map_view.h"
#include "simulation/strategic_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    using namespace velmora::graphics;
    ResetGraphicsState();
    // The first byte picks the display format the map is loaded in; the other is switched to
    // while the map is held, so its buffers are converted both ways.
    const bool start565 = size > 0 && (data[0] & 1);
    SetPixelFormat(start565 ? kFormat565 : kFormat555);
    {
        MapView map;
        ByteReader in(data, size);
        bool complete = false;
        map.LoadFrom(in, &complete);

        // Queries, at points the map itself names and at a few fixed ones.
        int x = 0, y = 0;
        map.FindPos("", &x, &y);
        map.FindPos("A", &x, &y);
        for (const auto& rect : map.subRects) {
            if (rect.text.size() > 4) map.FindPos(rect.text.substr(4), &x, &y);
        }
        const int count = static_cast<int>(map.subAnimations.size());
        for (int i = -1; i <= count && i < 64; ++i) {
            if (i >= 0 && i < count) {
                const MapSubAnimation& r = map.subAnimations[i].record;
                map.HitSubAnimation(i, r.hitLeft, r.hitTop);
                map.FindSubAnimationAt(r.hitLeft, r.hitTop);
                map.FindSubAnimation(map.subAnimations[i].argument);
            }
            map.HitSubAnimation(i, 1, 1);
        }
        map.FindSubAnimationAt(0, 0);
        map.FindSubAnimationAt(-5, 7);
        for (uint32_t entry : {0u, 1u, 0x10000u, 0xFFFFFFFFu}) map.TilePixels(entry);
        for (size_t i = 0; i < map.tileIds.size() && i < 256; ++i) map.TilePixels(map.tileIds[i]);
        int cw = 0, ch = 0, columns = 0, rows = 0;
        map.GetMesh(&cw, &ch, &columns, &rows);
        for (int r : {-1, 0, rows / 2, rows - 1, rows}) {
            for (int c : {-1, 0, columns / 2, columns - 1, columns}) map.GetMeshCode(c, r);
        }
        battle::OccupancyGrid grid;
        grid.Make(&map);
        if (!grid.Empty()) grid.Set(grid.Columns() - 1, grid.Rows() - 1, nullptr);
        StrategicMap strategic;
        StrategicMapFromInterfaceMap(map, &strategic);
        TownPositionsFromMap(map);

        // Draw it: a window inside the canvas, at the origin and at the far corner of the map.
        Canvas555 c555;
        Canvas565 c565;
        c555.Create(40, 30);
        c565.Create(40, 30);
        map.SetWindow(3, 2, 35, 27);
        for (int round = 0; round < 2; ++round) {
            Canvas& canvas = CurrentPixelFormat() == kFormat565 ? static_cast<Canvas&>(c565)
                                                                : static_cast<Canvas&>(c555);
            map.JumpTo(round == 0 ? 0 : map.width, round == 0 ? 0 : map.height);
            map.DrawBackground(canvas);
            map.DrawForeground(canvas);
            map.Update();
            SetPixelFormat(CurrentPixelFormat() == kFormat555 ? kFormat565 : kFormat555);
        }
        map.Clear();
    }
    ResetGraphicsState();
    return 0;
}
