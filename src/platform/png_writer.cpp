/*
 * Turns the game's 16-bit bottom-up frames into top-down 8-bit RGB and saves them as PNG.
 */
#include "platform/png_writer.h"

#include <cstdio>

#include "platform/platform.h"
#include "platform/png_file.h"

namespace velmora::platform {

std::vector<uint8_t> PixelsToRgb(const uint16_t* pixels, int width, int height, int format) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        // Output row y comes from stored row height-1-y, which flips the bottom-up picture; with
        // 480 rows, output row 0 reads stored row 479.
        const uint16_t* row = pixels + static_cast<size_t>(height - 1 - y) * width;
        uint8_t* out = rgb.data() + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            uint16_t p = row[x];
            int r, g, b;
            if (format == kFormat565) {
                r = (p >> 11) & 31;
                g = (p >> 5) & 63;
                b = p & 31;
                // A 6-bit green is widened by repeating its top bits in the low ones, so 63 gives
                // 252|3 = 255 and 0 stays 0, covering the full 0..255 range.
                out[1] = static_cast<uint8_t>((g << 2) | (g >> 4));
            } else {
                // Any format other than 5-6-5 is read as 5-5-5, with bit 15 ignored.
                r = (p >> 10) & 31;
                g = (p >> 5) & 31;
                b = p & 31;
                out[1] = static_cast<uint8_t>((g << 3) | (g >> 2));
            }
            // A 5-bit value 31 gives 248|7 = 255, and 16 gives 128|4 = 132.
            out[0] = static_cast<uint8_t>((r << 3) | (r >> 2));
            out[2] = static_cast<uint8_t>((b << 3) | (b >> 2));
            out += 3;
        }
    }
    return rgb;
}

bool WritePng(const std::string& path, const uint16_t* pixels, int width, int height, int format) {
    if (!pixels || width <= 0 || height <= 0) return false;
    std::vector<uint8_t> rgb = PixelsToRgb(pixels, width, height, format);
    // The file is written under a temporary name and renamed only after a full write, so the
    // target name never holds a half-written file; a failed write removes the temporary one.
    std::string temp = path + ".part";
    if (!WritePngPixels(temp, rgb.data(), width, height, 3)) {
        std::remove(temp.c_str());
        return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace velmora::platform
