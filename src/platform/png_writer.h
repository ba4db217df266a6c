// Writes a 16-bit picture (rows bottom-up, 5-5-5 or 5-6-5) as an RGB PNG file, top row first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::platform {

// Expands 16-bit pixels to 8-bit RGB triples, top row first.
std::vector<uint8_t> PixelsToRgb(const uint16_t* pixels, int width, int height, int format);

bool WritePng(const std::string& path, const uint16_t* pixels, int width, int height, int format);

}  // namespace velmora::platform
