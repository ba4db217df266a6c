// The JPEG codec of the browser build: stb_image decodes and stb_image_write encodes. Only the
// browser build compiles this file (cmake/web.cmake); the desktop uses libjpeg (../jpeg_codec.cpp).
#include <cstdlib>
#include <limits>

#include "data/jpeg_codec.h"

#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace velmora::jpeg_codec {

bool Decode(std::span<const uint8_t> jpeg, int64_t maxPixels, std::vector<uint16_t>* pixels,
            int* width, int* height, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    // stb_image takes the length as an int, so longer streams are refused here rather than
    // truncated.
    if (jpeg.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        return fail("JPEG stream too large");
    }
    const int size = static_cast<int>(jpeg.size());
    int w = 0, h = 0, components = 0;
    // The header alone first: the size is checked before anything is allocated.
    if (!stbi_info_from_memory(jpeg.data(), size, &w, &h, &components)) {
        return fail(stbi_failure_reason() ? stbi_failure_reason() : "JPEG decoding failed");
    }
    // Only grey and colour streams are accepted before the decoder is asked to force three
    // channels.
    if (components != 1 && components != 3) {
        return fail("JPEG stream with neither 1 nor 3 components");
    }
    // The product is taken in 64 bits, so large sides cannot overflow int. Checking it against
    // maxPixels bounds the allocation before any pixels are decoded.
    if (w <= 0 || h <= 0 || int64_t{w} * h > maxPixels)
        return fail("JPEG picture size out of range");
    // The last argument forces three components per pixel, so a grey picture arrives as equal R, G
    // and B bytes.
    stbi_uc* rgb = stbi_load_from_memory(jpeg.data(), size, &w, &h, &components, 3);
    if (!rgb) return fail(stbi_failure_reason() ? stbi_failure_reason() : "JPEG decoding failed");
    pixels->resize(static_cast<size_t>(w) * h);
    // Each channel keeps its top five bits, with red in bits 10 to 14. For (255, 128, 0), that is
    // 31 << 10 | 16 << 5 | 0 = 0x7E00.
    for (size_t i = 0; i < pixels->size(); ++i) {
        const stbi_uc* p = rgb + i * 3;
        (*pixels)[i] = static_cast<uint16_t>((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
    }
    // The width and height are written only on success; on any failure they and the caller's
    // pixels are left as they were.
    stbi_image_free(rgb);
    *width = w;
    *height = h;
    return true;
}

bool EncodeRgb(std::span<const uint8_t> rgb, int width, int height, int quality,
               std::vector<uint8_t>* jpeg) {
    jpeg->clear();
    // The lambda captures nothing, so it converts to the plain function pointer stb expects, and
    // the vector travels as the context.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        const auto* bytes = static_cast<const uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    // With three components given, rgb must hold width * height * 3 bytes. A zero from stb means
    // failure.
    return stbi_write_jpg_to_func(append, jpeg, width, height, 3, rgb.data(), quality) != 0;
}

}  // namespace velmora::jpeg_codec
