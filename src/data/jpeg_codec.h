// The JPEG codec under data/jpeg.h: libjpeg on the desktop (jpeg_codec.cpp), stb_image and
// stb_image_write in the browser build (web/jpeg_codec_stb.cpp). The callers in jpeg.cpp have
// checked the sizes and put in missing Huffman tables already.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velmora::jpeg_codec {

// Decodes a non-empty stream into 5-5-5 pixels, top row first; refuses more than maxPixels.
bool Decode(std::span<const uint8_t> jpeg, int64_t maxPixels, std::vector<uint16_t>* pixels,
            int* width, int* height, std::string* error);

// Encodes width x height RGB triples (top row first) as a baseline JPEG.
bool EncodeRgb(std::span<const uint8_t> rgb, int width, int height, int quality,
               std::vector<uint8_t>* jpeg);

}  // namespace velmora::jpeg_codec
