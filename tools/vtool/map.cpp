// Interface maps: `vtool map SOURCE.txt OUT.map` builds a map from its readable source (a text
// file naming PNG pictures), `vtool map-source MAP DIR NAME` writes a map back as source,
// `vtool map-picture MAP OUT.png` draws it with the game's own map view, `vtool info` prints maps
// and `vtool check-data` loads every map the game names.
#include <cctype>
#include <cstring>
#include <iostream>
#include <map>

#include "data/byte_io.h"
#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "gui/map_source.h"
#include "gui/map_view.h"
#include "platform/png_writer.h"
#include "simulation/strategic_map.h"
#include "text/font_library.h"
#include "text/rich_text.h"
#include "vtool.h"
#include "world/howgo.h"
#include "world/records.h"
#include "world/world_file.h"

namespace velmora::vtool {
namespace {

// Reads the whole file into memory and hands it to the map's own loader. It returns false only
// when the file cannot be read or the loader rejects it. `*complete` separately says whether the
// loader reached the end, so a caller may still accept a partly read map.
bool LoadMapFile(const std::string& path, InterfaceMap* map, bool* complete) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, &bytes)) return false;
    ByteReader in(bytes.data(), bytes.size());
    return map->LoadFrom(in, complete);
}

// The order matters: the source is built, then checked against what the game expects, and only
// then encoded. Any build error or game problem returns 1 before OUT.map is touched.
int BuildMap(const Args& args) {
    if (args.size() != 2) return Fail("usage: vtool map SOURCE.txt OUT.map");
    InterfaceMap map;
    MapSourceOptions options;
    std::vector<std::string> errors;
    // Besides the map, this fills `options`, whose storage kind and JPEG quality are what `Write`
    // below encodes with.
    if (!BuildMapFromSource(args[0], &map, &options, &errors)) {
        for (const std::string& e : errors) std::cerr << e << "\n";
        return 1;
    }
    std::vector<std::string> problems;
    // Each problem is printed with the source path in front, so a failing build points back at the
    // text file given.
    CheckMapForGame(map, &problems);
    if (!problems.empty()) {
        for (const std::string& p : problems) std::cerr << args[0] << ": " << p << "\n";
        return 1;
    }
    ByteWriter out;
    if (!map.Write(out, options.storage, options.jpegQuality)) return Fail("cannot encode the map");
    if (!WriteFile(args[1], out.Bytes())) return Fail("cannot write " + args[1]);
    return 0;
}

VTOOL_COMMAND(map, "map", "SOURCE.txt OUT.map",
              "builds an interface map from its source text and PNG pictures", BuildMap);

// Writes DIR/NAME.txt and its pictures through `WriteMapSource`, then appends a "storage" line
// guessed from the raw map bytes. A later `vtool map` on that text can then pick the same pixel
// storage.
int MapSource(const Args& args) {
    if (args.size() != 3) return Fail("usage: vtool map-source MAP DIR NAME");
    InterfaceMap map;
    bool complete = false;
    // A partly read map is refused here, unlike in map-picture, because the written source would
    // describe only the part that was read.
    if (!LoadMapFile(args[0], &map, &complete) || !complete) {
        return Fail(args[0] + ": not a complete interface map");
    }
    std::string error;
    if (!WriteMapSource(map, args[1], args[2], &error)) return Fail(error);
    // How the pixels were stored: the kind byte of the first packed picture field.
    std::vector<uint8_t> bytes;
    // The map is read again as plain bytes and searched as text for the first of three field tags,
    // tried in the listed order; the byte right after that tag decides the storage.
    ReadFile(args[0], &bytes);
    std::string all(bytes.begin(), bytes.end());
    const char* storage = "raw";
    for (const char* key : {"pkm_BkImgPtr=", "pkm_DataImgPtr=", "pkImgData="}) {
        size_t at = all.find(key);
        // A tag at the very end of the file has no kind byte after it, so it is skipped like a
        // missing one. If no tag qualifies, storage stays "raw".
        if (at == std::string::npos || at + std::strlen(key) >= all.size()) continue;
        // A kind byte of 2 gives "jpeg" and any other value gives "lzw". For example, "pkImgData="
        // followed by the byte 0x02 yields the line "storage jpeg".
        storage = all[at + std::strlen(key)] == 2 ? "jpeg" : "lzw";
        break;
    }
    std::string text = std::string("storage ") + storage + "\n";
    // This path must be where `WriteMapSource` put the text. The storage line goes after
    // everything it wrote, so the text is read back whole and rewritten.
    std::string path = args[1] + "/" + args[2] + ".txt";
    std::vector<uint8_t> source;
    if (!ReadFile(path, &source)) return Fail("cannot read " + path);
    source.insert(source.end(), text.begin(), text.end());
    if (!WriteFile(path, source)) return Fail("cannot write " + path);
    return 0;
}

VTOOL_COMMAND(map_source, "map-source", "MAP DIR NAME",
              "writes a map back as source: DIR/NAME.txt and its pictures", MapSource);

// Digits of 3 x 5 pixels for numbering the places of a map on its picture.
const char* const kDigits[10] = {
    "111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
    "111100111001111", "111100111101111", "111001001010010", "111101111101111", "111101111001111"};

// Draws a label whose box spans from (x-1, y-1) to (x+w, y+11): filled with 0x7FFF (all three
// 5-bit channels full) and framed in 0. For 12, w = 2 * 8 + 2 = 18. Each digit is a 3 x 5 glyph
// doubled to 6 x 10.
void DrawNumber(graphics::Canvas& canvas, int x, int y, int number) {
    std::string text = std::to_string(number);
    int w = static_cast<int>(text.size()) * 8 + 2;
    canvas.pen = 0x7FFF;
    canvas.FillRectPen(x - 1, y - 1, x + w, y + 11);
    canvas.pen = 0;
    canvas.FrameRect(x - 1, y - 1, x + w, y + 11);
    for (size_t i = 0; i < text.size(); ++i) {
        // The index assumes every character is a digit; callers pass counts starting at 1, so
        // there is no minus sign.
        const char* glyph = kDigits[text[i] - '0'];
        for (int gy = 0; gy < 5; ++gy) {
            for (int gx = 0; gx < 3; ++gx) {
                if (glyph[gy * 3 + gx] != '1') continue;
                // Digit i starts at x + 1 + 8i and each glyph cell becomes a 2 x 2 block, so the
                // 6-pixel-wide digits sit 2 pixels apart.
                int px = x + 1 + static_cast<int>(i) * 8 + gx * 2, py = y + gy * 2;
                canvas.PutPixel(px, py, 0);
                canvas.PutPixel(px + 1, py, 0);
                canvas.PutPixel(px, py + 1, 0);
                canvas.PutPixel(px + 1, py + 1, 0);
            }
        }
    }
}

// Options: --view X Y W H (default the whole map), --mesh (mesh cells over the map), --numbers
// (the places with argument texts numbered in file order, for a legend), --names FONT.mix (the
// argument texts themselves written beside their places with the game's text code).
int MapPicture(const Args& args) {
    if (args.size() < 2) {
        return Fail(
            "usage: vtool map-picture MAP OUT.png [--view X Y W H] [--mesh] [--numbers] "
            "[--names FONT.mix]");
    }
    MapView view;
    bool complete = false;
    // Unlike map-source, a damaged map is still drawn from whatever was read, with only a warning.
    if (!LoadMapFile(args[0], &view, &complete)) return Fail(args[0] + ": not an interface map");
    if (!complete) std::cerr << "vtool: " << args[0] << ": damaged; drawing what was read\n";
    // Without --view, the picture is the whole map seen from its origin.
    int vx = 0, vy = 0, vw = view.width, vh = view.height;
    bool numbers = false;
    std::string namesFont;
    // The mesh is switched off here so that only --mesh turns it on, whatever the view starts
    // with.
    view.drawMesh = false;
    // --names and --view only count when their arguments follow. For example, "--view 0 0 640"
    // with nothing after it fails the i + 4 test and ends as "unknown option --view".
    for (size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--mesh") {
            view.drawMesh = true;
        } else if (args[i] == "--numbers") {
            numbers = true;
        } else if (args[i] == "--names" && i + 1 < args.size()) {
            namesFont = args[++i];
        } else if (args[i] == "--view" && i + 4 < args.size()) {
            // `atoi` gives 0 for text that is not a number. A bad width or height is caught by the
            // size check below, but a bad x or y just becomes 0.
            vx = std::atoi(args[i + 1].c_str());
            vy = std::atoi(args[i + 2].c_str());
            vw = std::atoi(args[i + 3].c_str());
            vh = std::atoi(args[i + 4].c_str());
            i += 4;
        } else {
            return Fail("unknown option " + args[i]);
        }
    }
    // Caps each side at 16384 before any canvas memory is asked for.
    if (vw <= 0 || vh <= 0 || vw > 16384 || vh > 16384) return Fail("bad picture size");
    // The font hooks are installed before the canvas is created, ahead of the font loading that
    // depends on that canvas.
    text::InstallCanvasFontHooks();
    graphics::Canvas555 canvas;
    if (!canvas.Create(vw, vh)) return Fail("cannot make a canvas of that size");
    // The font is loaded once the canvas exists: the first canvas sets up the font slots.
    constexpr int kNameSlot = 4;
    if (!namesFont.empty()) {
        std::vector<uint8_t> font;
        if (!ReadFile(namesFont, &font) ||
            !text::LoadFontFromMemory(kNameSlot, font.data(), font.size())) {
            return Fail("cannot load the font " + namesFont);
        }
    }
    // The window covers the whole canvas, then the view jumps to the requested corner. Labels
    // later use the origin that `GetView` reports, not vx and vy.
    view.SetWindow(0, 0, vw, vh);
    view.JumpTo(vx, vy);
    // Background first, then foreground; numbers and names come afterwards so they sit on top of
    // the map.
    view.DrawBackground(canvas);
    view.DrawForeground(canvas);
    if (numbers) {
        int n = 0;
        int viewX = 0, viewY = 0;
        view.GetView(&viewX, &viewY);
        // Only sub-animations with argument text are counted, in file order. A place whose text is
        // the third one is labelled 3 even if it is entry 7 of the list.
        for (const InterfaceMap::SubAnimation& a : view.subAnimations) {
            if (a.argument.empty()) continue;
            ++n;
            // The label's corner is 12 pixels right of and 6 pixels above the sub-animation's
            // position, moved into picture coordinates.
            DrawNumber(canvas, a.record.x - viewX + 12, a.record.y - viewY - 6, n);
        }
    }
    if (!namesFont.empty()) {
        int viewX = 0, viewY = 0;
        view.GetView(&viewX, &viewY);
        const graphics::Pixel ink = canvas.MakeColour(60, 20, 16);
        const graphics::Pixel halo = canvas.MakeColour(244, 232, 200);
        for (const InterfaceMap::SubAnimation& a : view.subAnimations) {
            if (a.argument.empty()) continue;
            int x = a.record.x - viewX + 12, y = a.record.y - viewY - 8;
            // A pale halo keeps the name legible over rivers and mountains.
            for (int d = 0; d < 4; ++d) {
                text::DrawText(canvas, kNameSlot, x + (d == 0) - (d == 1), y + (d == 2) - (d == 3),
                               a.argument.c_str(), halo);
            }
            text::DrawText(canvas, kNameSlot, x, y, a.argument.c_str(), ink);
        }
    }
    // The canvas pixels are written as 555 data, matching the `Canvas555` made above.
    if (!platform::WritePng(args[1], canvas.Pixels(), vw, vh, graphics::kFormat555)) {
        return Fail("cannot write " + args[1]);
    }
    return 0;
}

VTOOL_COMMAND(map_picture, "map-picture",
              "MAP OUT.png [--view X Y W H] [--mesh] [--numbers] [--names FONT.mix]",
              "draws a map with the game's map view", MapPicture);

// Claims a file only if it starts with the ten tag characters (the terminator is excluded by the -
// 1) and has at least four bytes after them, so a file holding just the tag is not taken.
bool DetectMap(const InfoInput& in) {
    static const char kTag[] = "iBKMAPVER=";
    return in.bytes.size() >= sizeof(kTag) - 1 + 4 &&
           std::memcmp(in.bytes.data(), kTag, sizeof(kTag) - 1) == 0;
}

// Prints the map as one JSON line or as readable text. Either way the result is 0 only when the
// map was read to its end and the game check found no problems.
int PrintMap(const InfoInput& in, bool json, std::ostream& out) {
    InterfaceMap map;
    ByteReader reader(in.bytes.data(), in.bytes.size());
    bool complete = false;
    if (!map.LoadFrom(reader, &complete)) {
        std::cerr << "vtool: " << in.path << ": not an interface map\n";
        return 1;
    }
    std::vector<std::string> problems;
    CheckMapForGame(map, &problems);
    size_t open = 0;
    // "Open" counts mesh cells with any non-zero value.
    for (uint8_t c : map.mesh) open += c != 0;
    if (json) {
        // In JSON, the background is its width and height when `bkImageNum` is positive and null
        // otherwise.
        out << "{\"format\": \"interface map\", \"version\": " << map.version
            << ", \"complete\": " << (complete ? "true" : "false") << ", \"width\": " << map.width
            << ", \"height\": " << map.height << ", \"fill\": [" << map.fillRed << ", "
            << map.fillGreen << ", " << map.fillBlue
            << "], \"explanation\": " << JsonString(Display(map.explanation))
            << ", \"background\": "
            << (map.bkImageNum > 0
                    ? "[" + std::to_string(map.bkWidth) + ", " + std::to_string(map.bkHeight) + "]"
                    : std::string("null"))
            << ", \"tilePages\": " << map.tilePages.size() << ", \"subImages\": [";
        for (size_t i = 0; i < map.subImages.size(); ++i) {
            const MapSubImage& r = map.subImages[i].record;
            out << (i ? ", " : "") << "{\"width\": " << r.width << ", \"height\": " << r.height
                << ", \"frames\": " << r.frames << ", \"hot\": [" << r.hotX << ", " << r.hotY
                << "], \"key\": " << r.colourKey << "}";
        }
        out << "], \"subAnimations\": [";
        // Sub-animation texts go through `Display` and `JsonString`, so text read from the map is
        // never written raw into the JSON.
        for (size_t i = 0; i < map.subAnimations.size(); ++i) {
            const MapSubAnimation& r = map.subAnimations[i].record;
            out << (i ? ", " : "") << "{\"image\": " << r.image << ", \"x\": " << r.x
                << ", \"y\": " << r.y << ", \"mode\": " << r.mode << ", \"layer\": " << r.layer
                << ", \"parameter\": " << r.parameter
                << ", \"text\": " << JsonString(Display(map.subAnimations[i].argument)) << "}";
        }
        out << "], \"mesh\": {\"cell\": [" << map.meshCellWidth << ", " << map.meshCellHeight
            << "], \"size\": [" << map.meshColumns << ", " << map.meshRows
            << "], \"open\": " << open << "}, \"rects\": [";
        for (size_t i = 0; i < map.subRects.size(); ++i) {
            const MapSubRect& r = map.subRects[i].record;
            out << (i ? ", " : "") << "{\"x\": " << r.x << ", \"y\": " << r.y
                << ", \"width\": " << r.width << ", \"height\": " << r.height
                << ", \"text\": " << JsonString(Display(map.subRects[i].text)) << "}";
        }
        out << "], \"problems\": [";
        for (size_t i = 0; i < problems.size(); ++i)
            out << (i ? ", " : "") << JsonString(problems[i]);
        out << "]}\n";
    } else {
        // The text form adds fields the JSON leaves out: quality, background position, tile pages,
        // block kinds and animation timing.
        out << "interface map, version " << map.version
            << (complete ? "" : " (DAMAGED: stops early)") << "\n"
            << "size " << map.width << " x " << map.height << ", fill " << map.fillRed << " "
            << map.fillGreen << " " << map.fillBlue << ", quality " << map.quality << "\n";
        if (!map.explanation.empty()) out << "explanation: " << Display(map.explanation) << "\n";
        if (map.bkImageNum > 0) {
            out << "background " << map.bkWidth << " x " << map.bkHeight << " at " << map.bkX << ","
                << map.bkY << "\n";
        }
        if (!map.tilePages.empty()) {
            int tiles = 0;
            // Tiles are summed over all pages, so "3 pages, 40 tiles" is the total over the three.
            for (const auto& p : map.tilePages) tiles += p.record.tileCount;
            out << "tiles: " << map.tilePages.size() << " pages, " << tiles << " tiles, grid "
                << map.tileGrid.columns << " x " << map.tileGrid.rows << " cells of "
                << map.tileGrid.cellWidth << " x " << map.tileGrid.cellHeight << "\n";
        }
        if (!map.blockKinds.empty()) out << "block kinds: " << map.blockKinds.size() << "\n";
        out << "sub-images: " << map.subImages.size() << "\n";
        for (size_t i = 0; i < map.subImages.size(); ++i) {
            const MapSubImage& r = map.subImages[i].record;
            out << "  " << i << ": " << r.width << " x " << r.height << ", " << r.frames
                << " frames, hot spot " << r.hotX << "," << r.hotY << ", key 0x" << std::hex
                << r.colourKey << std::dec << "\n";
        }
        out << "sub-animations: " << map.subAnimations.size() << "\n";
        for (size_t i = 0; i < map.subAnimations.size(); ++i) {
            const MapSubAnimation& r = map.subAnimations[i].record;
            out << "  " << i << ": image " << r.image << " at " << r.x << "," << r.y << " mode "
                << r.mode << " layer " << r.layer << " param " << r.parameter;
            if (r.animated) out << " animated every " << r.ticksPerFrame << " ticks";
            if (!map.subAnimations[i].argument.empty()) {
                out << " \"" << Display(map.subAnimations[i].argument) << "\"";
            }
            out << "\n";
        }
        out << "mesh: " << map.meshColumns << " x " << map.meshRows << " cells of "
            << map.meshCellWidth << " x " << map.meshCellHeight << ", " << open << " open\n";
        out << "sub-rectangles: " << map.subRects.size() << "\n";
        for (const auto& r : map.subRects) {
            out << "  " << r.record.x << "," << r.record.y << " " << r.record.width << " x "
                << r.record.height << " \"" << Display(r.text) << "\"\n";
        }
        for (const std::string& p : problems) out << "problem: " << p << "\n";
    }
    // A damaged map returns 1 even when it was printed fully, as does any game problem.
    return complete && problems.empty() ? 0 : 1;
}

VTOOL_INFO_FORMAT(map, "interface map", 20, DetectMap, PrintMap);

}  // namespace
}  // namespace velmora::vtool

// ---------------------------------------------------------------- check-data

namespace velmora::vtool {
namespace {

// Returns false both when the file is absent (nothing reported) and when it does not load
// completely (a problem is reported). Callers call `Find` again to tell these apart. `Checked` is
// counted only for files that exist.
bool LoadCheckedMap(CheckReport& report, const std::string& name, InterfaceMap* map) {
    std::string path = report.Find("Graphics/" + name);
    if (path.empty()) return false;
    bool complete = false;
    report.Checked();
    if (!LoadMapFile(path, map, &complete) || !complete) {
        report.Problem("Graphics/" + name + ": does not load completely");
        return false;
    }
    std::vector<std::string> problems;
    CheckMapForGame(*map, &problems);
    for (const std::string& p : problems) report.Problem("Graphics/" + name + ": " + p);
    return true;
}

// The strategic map against the world file: the same towns at the same places, each on an open
// cell and hit where it stands, and every pair of neighbours joined by the path finder.
void CheckStrategicMap(CheckReport& report, const InterfaceMap& map) {
    const std::string where = "Graphics/craf.map: ";
    StrategicMap strategic;
    // Every later step needs a valid marching mesh, so a missing one ends the check after a single
    // problem.
    if (!StrategicMapFromInterfaceMap(map, &strategic) || !strategic.mesh.Valid()) {
        report.Problem(where + "no marching mesh");
        return;
    }
    // Width and height must be the same whole multiple. For example, 864 x 500 passes (4 and 4),
    // while 864 x 375 fails (4 against 3).
    if (map.width % 216 != 0 || map.height % 125 != 0 || map.width / 216 != map.height / 125) {
        report.Problem(where + "size is not a whole multiple of the 216 x 125 mini-map picture");
    }
    std::string path = report.Find("User/gamedata.dat");
    std::vector<uint8_t> bytes;
    // A world file that is absent, unreadable or unparsed ends the check silently here.
    if (path.empty() || !ReadFile(path, &bytes)) return;  // the world check reports it
    ByteReader r(bytes.data(), bytes.size());
    WorldState w;
    std::string error;
    if (!ReadWorldFile(r, 0, &w, &error)) return;
    // Map towns are looked up by name; each entry holds an x, y pair that is compared with the
    // world file's position.
    TownPositions onMap = TownPositionsFromMap(map);
    Howgo howgo(strategic.mesh);
    const WorldMesh& mesh = strategic.mesh;
    for (int i = 0; i < w.towns.count; ++i) {
        const Town* t = w.towns.Get(i);
        // The name array may fill its whole size without a terminator; `strnlen` keeps the string
        // inside it.
        std::string name(t->name, strnlen(t->name, sizeof(t->name)));
        std::string what = where + "town " + Display(name) + ": ";
        report.Checked();
        auto it = onMap.find(name);
        if (it == onMap.end()) {
            report.Problem(what + "not on the map");
            continue;
        }
        if (it->second.first != t->x || it->second.second != t->y) {
            report.Problem(what + "the world file places it elsewhere");
        }
        int index = map.FindSubAnimation(name);
        if (index < 0 || !map.HitSubAnimation(index, t->x, t->y)) {
            report.Problem(what + "its picture is not opaque at its position");
        }
        // The cell comes from integer division. With a cell width of 16, x = 37 falls in column 2.
        if (!mesh.Open(t->x / mesh.cellWidth, t->y / mesh.cellHeight)) {
            report.Problem(what + "stands on a blocked mesh cell");
        }
        for (int n = 0; n < t->neighbourCount; ++n) {
            // Each stored neighbour value minus one is the index passed to `Get`. A null result is
            // skipped.
            const Town* o = w.towns.Get(t->neighbours[n] - 1);
            // Skipping neighbours with a lower id checks each pair once, from the town with the
            // lower id.
            if (!o || o->id < t->id) continue;
            std::vector<PathPoint> path = howgo.FindPath(t->x, t->y, o->x, o->y);
            report.Checked();
            // A path counts when its last point lies in the same mesh cell as the neighbour, not
            // on its exact pixel.
            if (path.empty() || path.back().x / mesh.cellWidth != o->x / mesh.cellWidth ||
                path.back().y / mesh.cellHeight != o->y / mesh.cellHeight) {
                report.Problem(what + "no way to neighbour " +
                               Display(std::string(o->name, strnlen(o->name, sizeof(o->name)))));
            }
        }
    }
    // Towns that are on the map but not in the world file are caught only by this count.
    if (onMap.size() != static_cast<size_t>(w.towns.count)) {
        report.Problem(where + "has " + std::to_string(onMap.size()) + " towns, the world " +
                       std::to_string(w.towns.count));
    }
}

// A war map: the forward directions in its explanation, the generals' start points and the
// run-away points of both sides on passable cells, all joined by the path finder to the first
// player's start point, and a mini-map picture in sgWarMap.GLB of which the map is a whole
// multiple.
void CheckWarMap(CheckReport& report, const std::string& name, const InterfaceMap& map) {
    const std::string where = "Graphics/" + name + ": ";
    // Only the presence of each key in the explanation text is checked, not what follows it.
    for (const char* key : {"UserForword=", "CpuForword="}) {
        report.Checked();
        if (map.explanation.find(key) == std::string::npos)
            report.Problem(where + "the explanation has no " + key);
    }
    WorldMesh mesh;
    mesh.cellWidth = map.meshCellWidth;
    mesh.cellHeight = map.meshCellHeight;
    mesh.columns = map.meshColumns;
    // The battle does not walk on the last row.
    mesh.rows = map.meshRows - 1;
    // The copy needs the stored mesh to hold all full rows; otherwise `passable` stays empty and
    // `Valid` below reports no mesh.
    if (mesh.rows > 0 && map.mesh.size() >= static_cast<size_t>(mesh.columns) * map.meshRows) {
        mesh.passable.resize(static_cast<size_t>(mesh.columns) * mesh.rows);
        // Only the lowest bit of each stored cell decides whether it is passable.
        for (size_t i = 0; i < mesh.passable.size(); ++i) mesh.passable[i] = map.mesh[i] & 1;
    }
    report.Checked();
    if (!mesh.Valid()) {
        report.Problem(where + "no mesh to walk on");
        return;
    }
    Howgo howgo(mesh);
    int startX = 0, startY = 0;
    // `FindPos` gives a negative result for a missing position. Without U1, the positions are
    // still checked for presence and passable cells, but not for paths.
    const bool haveStart = map.FindPos("U1", &startX, &startY) >= 0;
    std::vector<std::string> names;
    // Twelve positions in all: U1, C1, U2, C2 and so on up to U5, C5, then URUN and CRUN.
    for (int i = 1; i <= 5; ++i) {
        names.push_back("U" + std::to_string(i));
        names.push_back("C" + std::to_string(i));
    }
    names.push_back("URUN");
    names.push_back("CRUN");
    for (const std::string& pos : names) {
        int x = 0, y = 0;
        report.Checked();
        if (map.FindPos(pos, &x, &y) < 0) {
            report.Missing(where + "position POS:" + pos);
            continue;
        }
        const int cx = x / mesh.cellWidth, cy = y / mesh.cellHeight;
        if (!mesh.Open(cx, cy)) {
            report.Problem(where + "position POS:" + pos + " is not on a passable cell");
            continue;
        }
        // U1 is the start of every path, so it is not path-checked itself.
        if (!haveStart || pos == "U1") continue;
        const std::vector<PathPoint> path = howgo.FindPath(startX, startY, x, y);
        if (path.empty() || path.back().x / mesh.cellWidth != cx ||
            path.back().y / mesh.cellHeight != cy) {
            report.Problem(where + "no way from POS:U1 to POS:" + pos);
        }
    }
    std::string upper = name;
    // The whole file name is upper-cased, extension included, so "map5.map" looks for the picture
    // "IDG_MAP5.MAP".
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string libraryPath = report.Find("Graphics/sgWarMap.GLB");
    std::vector<uint8_t> bytes;
    report.Checked();
    if (libraryPath.empty() || !ReadFile(libraryPath, &bytes)) {
        report.Missing("Graphics/sgWarMap.GLB (for the mini-map of " + name + ")");
        return;
    }
    graphics::ImageLibrary library("sgWarMap.GLB", std::move(bytes));
    const graphics::ImageRecord* mini = library.Record(library.IndexOf("IDG_" + upper));
    if (!mini) {
        report.Missing("Graphics/sgWarMap.GLB picture IDG_" + upper);
        return;
    }
    // The mini-map must be at most 188 x 98, and the map must be the same whole multiple of it on
    // both sides. For example, a 188 x 98 picture with a 752 x 392 map gives 4 and 4 and passes.
    if (mini->width > 188 || mini->height > 98 || mini->width <= 0 || mini->height <= 0 ||
        map.width % mini->width != 0 || map.height % mini->height != 0 ||
        map.width / mini->width != map.height / mini->height) {
        report.Problem(where +
                       "size is not a whole multiple of its mini-map picture (at most 188 x 98)");
    }
}

// Essential and war maps are reported missing when absent; the optional maps are checked only when
// they exist.
void CheckMaps(CheckReport& report) {
    static const char* const kEssential[] = {"mainface.map", "craf.map", "gswar1.map"};
    static const char* const kOptional[] = {"town5.map", "Line1.map", "Line2.map"};
    static const char* const kWarMaps[] = {"map5.map", "map6.map", "map8.map", "map11.map"};
    for (const char* name : kEssential) {
        InterfaceMap map;
        if (!LoadCheckedMap(report, name, &map)) {
            if (report.Find(std::string("Graphics/") + name).empty()) {
                report.Missing(std::string("Graphics/") + name);
            }
            continue;
        }
        // Only craf.map is also compared against the world file and the path finder.
        if (std::string(name) == "craf.map") CheckStrategicMap(report, map);
    }
    for (const char* name : kOptional) {
        InterfaceMap map;
        LoadCheckedMap(report, name, &map);
    }
    // Every town names one of the war maps.
    for (const char* name : kWarMaps) {
        InterfaceMap map;
        // A war map is checked further only when it loaded completely; a damaged one has already
        // been reported by `LoadCheckedMap`.
        if (LoadCheckedMap(report, name, &map)) {
            CheckWarMap(report, name, map);
        } else if (report.Find(std::string("Graphics/") + name).empty()) {
            report.Missing(std::string("Graphics/") + name);
        }
    }
}

VTOOL_DATA_CHECK(maps, "maps", CheckMaps);

}  // namespace
}  // namespace velmora::vtool
