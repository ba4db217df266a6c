// PNG files of 8-bit pixels: read as RGBA, written from RGB or RGBA rows (top row first). libpng
// does it on the desktop (png_file.cpp), stb_image and stb_image_write in the browser build
// (web/png_file_stb.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::platform {

enum class PngRead { kOk, kUnreadable, kTooLarge, kDamaged };

// Reads the file as RGBA; a picture that is empty or wider or taller than maxSide is refused
// before its pixels are decoded.
PngRead ReadPngRgba(const std::string& path, int maxSide, std::vector<uint8_t>* rgba, int* width,
                    int* height);

// Writes width x height pixels of channels bytes each (3 = RGB, 4 = RGBA).
bool WritePngPixels(const std::string& path, const uint8_t* pixels, int width, int height,
                    int channels);

}  // namespace velmora::platform
