// The pixel formats of the game and the process-wide pixel buffer registry. Every picture file
// holds 5-5-5 pixels; a buffer registered here is converted to the current format at once and again
// whenever the format changes, so drawing code only ever meets pixels of the current format.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace velmora::graphics {

// One 16-bit pixel: 0RRRRRGGGGGBBBBB (format 3) or RRRRRGGGGGGBBBBB (format 4).
using Pixel = uint16_t;

using platform::kFormat555;
using platform::kFormat565;

// 5-5-5 to 5-6-5: red and green move up one bit, the new low green bit is 0.
constexpr Pixel Convert555To565(Pixel p) {
    return static_cast<Pixel>(((p >> 5) << 6) | (p & 0x1F));
}
// 5-6-5 to 5-5-5: the low green bit is dropped.
constexpr Pixel Convert565To555(Pixel p) {
    return static_cast<Pixel>(((p >> 6) << 5) | (p & 0x1F));
}
// Converts count pixels in place from one format to the other; nothing when the formats are the
// same or either is not 3 or 4.
void ConvertPixels(Pixel* pixels, size_t count, int fromFormat, int toFormat);

// The format all pictures are kept in; 3 until the display sets it.
int CurrentPixelFormat();
// Sets the current format (3 or 4; other values are ignored) and converts every registered buffer
// whose content is in the other format.
void SetPixelFormat(int format);

// Records a buffer of bytes / 2 pixels whose content is in the given format, converting it now when
// that is not the current format. Registering a buffer again replaces its entry. False (and nothing
// recorded) for a null buffer or a format other than 3 and 4. The storage grows as needed.
bool RegisterPixels(Pixel* buffer, size_t bytes, int format);
// Forgets a buffer; the other entries keep their order. False when it was not registered.
bool UnregisterPixels(const Pixel* buffer);
// Number of registered buffers, and the format recorded for one (0 when not registered).
size_t RegisteredPixelBufferCount();
int RegisteredPixelFormat(const Pixel* buffer);

}  // namespace velmora::graphics
