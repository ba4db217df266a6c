// F9 screenshots: the display picture saved as KX0001.JPG .. KX0899.JPG in the user directory,
// under the first free number, as a baseline JPEG of quality 70.
#pragma once

#include <cstdint>
#include <string>

namespace velmora::graphics {
class Canvas;
}

namespace velmora {

// Encodes a 16-bit canvas picture (rows bottom-up when flip is set) as a JPEG file. A failed write
// leaves no file behind.
bool WriteJpeg(const std::string& path, const graphics::Canvas& canvas, int quality, bool flip);

// Saves the canvas under the first free name in directory (made when missing); the path written,
// or empty when nothing was. When the folder cannot be made or the picture cannot be written,
// error (if given) says so; it stays empty when every number is taken.
std::string TakeScreenshot(const graphics::Canvas& canvas, const std::string& directory,
                           std::string* error = nullptr);

}  // namespace velmora
