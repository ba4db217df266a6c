// JPEG pictures as the game stores them: decoded from memory into 5-5-5 pixels (rows top first),
// and encoded from them for our tools. Three-component streams are read as RGB, one-component
// streams as grey; each pixel becomes (R >> 3) << 10 | (G >> 3) << 5 | (B >> 3).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velmora {

// Pictures above this many pixels are refused before anything is allocated.
inline constexpr int64_t kJpegMaxPixels = int64_t{1} << 24;

// Decodes a JPEG stream into 5-5-5 pixels, top row first. A stream without Huffman tables is read
// with the standard ones (see WithStandardHuffmanTables). False (with a reason in *error, if given)
// for anything libjpeg cannot decode, an unsupported colour layout or a picture of more than
// maxPixels (at most kJpegMaxPixels), refused before it is decoded.
bool DecodeJpeg555(std::span<const uint8_t> jpeg, std::vector<uint16_t>* pixels, int* width,
                   int* height, std::string* error = nullptr, int64_t maxPixels = kJpegMaxPixels);

// Motion-JPEG frames (cameras, capture cards, AVI files) often leave out the Huffman tables and
// expect the decoder to use the standard ones. This returns the stream with the four standard
// tables (luminance and chrominance, DC and AC) inserted before its first scan when no table comes
// before that scan; any other stream, damaged ones included, comes back as it is.
std::vector<uint8_t> WithStandardHuffmanTables(std::span<const uint8_t> jpeg);

// Encodes 5-5-5 pixels (top row first) as a baseline RGB JPEG of the given quality.
bool EncodeJpeg555(std::span<const uint16_t> pixels, int width, int height, int quality,
                   std::vector<uint8_t>* jpeg);

// Encodes 8-bit RGB triples (top row first) as a baseline JPEG of the given quality.
bool EncodeJpegRgb(std::span<const uint8_t> rgb, int width, int height, int quality,
                   std::vector<uint8_t>* jpeg);

}  // namespace velmora
