/*
 * Keeps the current pixel format and a registry of pixel buffers in the shared GraphicsState.
 * RegisterPixels converts a buffer to the current format before recording it, so each entry's
 * recorded format is the current one. SetPixelFormat then walks the registry and converts every
 * entry whose recorded format differs. Buffers are identified by address alone.
 */
#include "graphics/pixel_format.h"

#include <algorithm>

#include "graphics/graphics_state.h"

namespace velmora::graphics {

namespace {

bool IsFormat(int format) {
    return format == kFormat555 || format == kFormat565;
}

// Linear search by address, so registering, unregistering and format queries cost time in
// proportion to the registry size.
std::vector<GraphicsState::RegisteredBuffer>::iterator Find(const Pixel* buffer) {
    auto& registry = GraphicsState::Get().registry;
    return std::find_if(
        registry.begin(), registry.end(),
        [buffer](const GraphicsState::RegisteredBuffer& e) { return e.buffer == buffer; });
}

}  // namespace

void ConvertPixels(Pixel* pixels, size_t count, int fromFormat, int toFormat) {
    if (!pixels || fromFormat == toFormat || !IsFormat(fromFormat) || !IsFormat(toFormat)) return;
    if (toFormat == kFormat565) {
        // Example: pure 5-5-5 red 0x7C00 shifts right 5 to 0x03E0, then left 6 to 0xF800, which is
        // pure 5-6-5 red.
        for (size_t i = 0; i < count; ++i) pixels[i] = Convert555To565(pixels[i]);
    } else {
        for (size_t i = 0; i < count; ++i) pixels[i] = Convert565To555(pixels[i]);
    }
}

int CurrentPixelFormat() {
    return GraphicsState::Get().format;
}

void SetPixelFormat(int format) {
    if (!IsFormat(format)) return;
    GraphicsState& state = GraphicsState::Get();
    state.format = format;
    for (auto& entry : state.registry) {
        if (entry.format != format) {
            // The byte count is halved to a pixel count, so an odd final byte is never touched.
            ConvertPixels(entry.buffer, entry.bytes / sizeof(Pixel), entry.format, format);
            entry.format = format;
        }
    }
}

bool RegisterPixels(Pixel* buffer, size_t bytes, int format) {
    if (!buffer || !IsFormat(format)) return false;
    GraphicsState& state = GraphicsState::Get();
    ConvertPixels(buffer, bytes / sizeof(Pixel), format, state.format);
    // A buffer registered twice would be converted twice by the next format change.
    auto it = Find(buffer);
    if (it != state.registry.end()) {
        it->bytes = bytes;
        it->format = state.format;
    } else {
        state.registry.push_back({buffer, bytes, state.format});
    }
    return true;
}

bool UnregisterPixels(const Pixel* buffer) {
    auto it = Find(buffer);
    // No registry entry can hold a null buffer, because RegisterPixels rejects null; a null
    // argument therefore always returns false.
    if (!buffer || it == GraphicsState::Get().registry.end()) return false;
    GraphicsState::Get().registry.erase(it);
    return true;
}

size_t RegisteredPixelBufferCount() {
    return GraphicsState::Get().registry.size();
}

int RegisteredPixelFormat(const Pixel* buffer) {
    auto it = Find(buffer);
    return (buffer && it != GraphicsState::Get().registry.end()) ? it->format : 0;
}

}  // namespace velmora::graphics
