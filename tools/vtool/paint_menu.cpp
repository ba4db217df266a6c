// `vtool paint-menu SOURCE.txt OUT_DIR` paints the pictures of the main menu map (a parchment
// scene with a red seal band, and one three-frame button per menu entry with its own emblem) and
// copies the map source next to them, ready for `vtool map`.
#include <cmath>
#include <fstream>
#include <sstream>

#include "gui/map_source.h"
#include "vtool.h"

namespace velmora::vtool {
namespace {

RgbaPicture Blank(int w, int h) {
    RgbaPicture p;
    p.width = w;
    p.height = h;
    p.rgba.assign(static_cast<size_t>(w) * h * 4, 255);
    return p;
}

void Put(RgbaPicture* p, int x, int y, int r, int g, int b) {
    if (x < 0 || y < 0 || x >= p->width || y >= p->height) return;
    uint8_t* px = p->rgba.data() + (static_cast<size_t>(y) * p->width + x) * 4;
    px[0] = static_cast<uint8_t>(std::clamp(r, 0, 255));
    px[1] = static_cast<uint8_t>(std::clamp(g, 0, 255));
    px[2] = static_cast<uint8_t>(std::clamp(b, 0, 255));
    px[3] = 255;
}

uint32_t Mix32(uint32_t h) {
    h = (h ^ (h >> 15)) * 2246822519u;
    return h ^ (h >> 13);
}

RgbaPicture Background() {
    RgbaPicture p = Blank(640, 480);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            double dx = (x - 320) / 320.0, dy = (y - 240) / 240.0;
            double v = 1 - 0.35 * (dx * dx + dy * dy);
            int grain = static_cast<int>(Mix32(static_cast<uint32_t>(y * 640 + x)) % 9) - 4;
            Put(&p, x, y, static_cast<int>(225 * v) + grain, static_cast<int>(204 * v) + grain,
                static_cast<int>(158 * v) + grain);
            // A red band for the title seal at the top, framed in dark ink.
            if (y >= 60 && y < 150 && x >= 170 && x < 470) {
                bool edge = y < 64 || y >= 146 || x < 174 || x >= 466;
                Put(&p, x, y, edge ? 80 : 168 + grain, edge ? 30 : 38, edge ? 24 : 30);
            }
            if (x < 6 || y < 6 || x >= 634 || y >= 474 || (x >= 12 && x < 14) ||
                (y >= 12 && y < 14) || (x >= 626 && x < 628) || (y >= 466 && y < 468)) {
                Put(&p, x, y, 70, 48, 32);
            }
        }
    }
    return p;
}

// One button of 180 x 44 in three frames; emblem 0 a sun, 1 a scroll, 2 three figures, 3 a gate.
RgbaPicture Button(int emblem) {
    RgbaPicture p = Blank(540, 44);
    for (int f = 0; f < 3; ++f) {
        for (int y = 0; y < 44; ++y) {
            for (int x = 0; x < 180; ++x) {
                int X = f * 180 + x;
                // Rounded plate; the corners are the colour key.
                double cx = std::max(0, std::max(8 - x, x - 171)),
                       cy = std::max(0, std::max(8 - y, y - 35));
                if (cx * cx + cy * cy > 64) {
                    Put(&p, X, y, 255, 0, 255);
                    continue;
                }
                int base = f == 0 ? 120 : f == 1 ? 150 : 95;
                bool rim = cx * cx + cy * cy > 30 || x < 2 || y < 2 || x > 177 || y > 41;
                int shade = base + (f == 2 ? y / 3 : -y / 3);
                if (rim)
                    Put(&p, X, y, 60, 36, 24);
                else
                    Put(&p, X, y, shade + 40, shade / 2 + 10, shade / 3);
            }
        }
        auto dot = [&](int x, int y, int r) {
            for (int yy = -r; yy <= r; ++yy)
                for (int xx = -r; xx <= r; ++xx)
                    if (xx * xx + yy * yy <= r * r)
                        Put(&p, f * 180 + x + xx, y + yy + (f == 2), 240, 214, 150);
        };
        switch (emblem) {
            case 0:
                dot(90, 22, 9);
                for (int k = 0; k < 8; ++k)
                    dot(90 + static_cast<int>(14 * std::cos(k * 0.785)),
                        22 + static_cast<int>(14 * std::sin(k * 0.785)), 2);
                break;
            case 1:
                for (int x = 68; x <= 112; ++x) dot(x, 22, 5);
                dot(66, 22, 8);
                dot(114, 22, 8);
                break;
            case 2:
                for (int k = -1; k <= 1; ++k) {
                    dot(90 + k * 20, 15, 4);
                    for (int y = 20; y <= 32; ++y) dot(90 + k * 20, y, 3);
                }
                break;
            default:
                for (int y = 10; y <= 34; ++y) {
                    dot(74, y, 2);
                    dot(106, y, 2);
                }
                for (int x = 68; x <= 112; ++x) dot(x, 10, 2);
                break;
        }
    }
    return p;
}

int PaintMenu(const Args& args) {
    if (args.size() != 2) return Fail("usage: vtool paint-menu SOURCE.txt OUT_DIR");
    std::vector<uint8_t> source;
    if (!ReadFile(args[0], &source)) return Fail("cannot read " + args[0]);
    const std::string& out = args[1];
    const char* names[4] = {"new", "load", "staff", "exit"};
    bool ok = WritePngFile(out + "/menu_background.png", Background());
    for (int i = 0; i < 4; ++i) {
        ok = ok && WritePngFile(out + "/menu_" + names[i] + ".png", Button(i));
    }
    ok = ok && WriteFile(out + "/mainface.txt", source);
    return ok ? 0 : Fail("cannot write the menu pictures in " + out);
}

VTOOL_COMMAND(paint_menu, "paint-menu", "SOURCE.txt OUT_DIR",
              "paints the main menu pictures and puts its map source next to them", PaintMenu);

}  // namespace
}  // namespace velmora::vtool
