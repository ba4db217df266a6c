// PNG files in the browser build: stb_image reads them and stb_image_write writes them. Only the
// browser build compiles this file; the desktop uses libpng (../png_file.cpp).
#include "platform/png_file.h"

#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace velmora::platform {

PngRead ReadPngRgba(const std::string& path, int maxSide, std::vector<uint8_t>* rgba, int* width,
                    int* height) {
    int w = 0, h = 0, components = 0;
    if (!stbi_info(path.c_str(), &w, &h, &components)) return PngRead::kUnreadable;
    if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) return PngRead::kTooLarge;
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &components, 4);
    if (!pixels) return PngRead::kDamaged;
    rgba->assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    *width = w;
    *height = h;
    return PngRead::kOk;
}

bool WritePngPixels(const std::string& path, const uint8_t* pixels, int width, int height,
                    int channels) {
    if (!pixels || width <= 0 || height <= 0 || (channels != 3 && channels != 4)) return false;
    return stbi_write_png(path.c_str(), width, height, channels, pixels, width * channels) != 0;
}

}  // namespace velmora::platform
