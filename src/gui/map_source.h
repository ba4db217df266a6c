// The readable source of an interface map: a text file that names its pictures (PNG files next to
// it) and lists the map's size, background or tiles, sub-images, placed pictures with their
// scripts, the mesh, named positions and the explanation text. vtool builds maps from it and
// writes it back from a map; the format is described in tools/vtool/README.md.
//
// Also here: the checks of what the game relies on in a map (script keys, terminated texts, hit
// tests in drawing order), shared by the builder and the data-tree check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/interface_map.h"

namespace velmora {

// An RGBA picture, top row first, 4 bytes a pixel.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int y) const {
        return rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4;
    }
};
bool ReadPngFile(const std::string& path, RgbaPicture* picture, std::string* error);
bool WritePngFile(const std::string& path, const RgbaPicture& picture);
// 5-5-5 pixel of an RGB colour, and back (the 5-bit channels widened as the screenshots do).
uint16_t Rgb555(int r, int g, int b);
void Unpack555(uint16_t p, int* r, int* g, int* b);

struct MapSourceOptions {
    InterfaceMap::Storage storage = InterfaceMap::Storage::kRaw;
    int jpegQuality = 85;
};

// Reads a map source file; pictures are found relative to its folder. Errors name the line
// ("craf.txt:12: ..."). The map holds 5-5-5 pixels, ready for InterfaceMap::Write.
bool BuildMapFromSource(const std::string& path, InterfaceMap* map, MapSourceOptions* options,
                        std::vector<std::string>* errors);
// The same from a text already in memory; dir is where its pictures are.
bool BuildMapFromText(const std::string& text, const std::string& dir, const std::string& name,
                      InterfaceMap* map, MapSourceOptions* options,
                      std::vector<std::string>* errors);

// Writes the source of a map (5-5-5 pixels, as read by LoadFrom before any change of the display
// format) as dir/name.txt with its pictures dir/name_*.png, so that building it again gives the
// same map.
bool WriteMapSource(const InterfaceMap& map, const std::string& dir, const std::string& name,
                    std::string* error);

// What the game relies on in a map; every finding is one line in problems:
// - the script keys ("Tips", "PlayWave", "Map", "PlayMid", "SentMsg") are found by substring
//   search, so in a button text each must appear only as a command ("Key=" after a separator),
//   and never inside other argument texts; "AddEagle" in the explanation likewise;
// - argument texts are stored with their terminating zero;
// - sub-images named by sub-animations exist and have their frames;
// - where two sub-animations with argument texts overlap, the one tested first for a hit (the
//   later one) is also drawn on top (it sorts after the other by layer, y and x).
void CheckMapForGame(const InterfaceMap& map, std::vector<std::string>* problems);

}  // namespace velmora
