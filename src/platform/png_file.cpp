/*
 * Reads and writes PNG files through libpng's simplified png_image API, which takes care of any
 * PNG colour type and bit depth and converts to or from plain 8-bit RGB or RGBA rows.
 */
#include "platform/png_file.h"

#include <png.h>

namespace velmora::platform {

PngRead ReadPngRgba(const std::string& path, int maxSide, std::vector<uint8_t>* rgba, int* width,
                    int* height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Reading the header only gives the size and colour type, so an oversized picture is refused
    // before any pixel memory is allocated.
    if (!png_image_begin_read_from_file(&image, path.c_str())) return PngRead::kUnreadable;
    if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(maxSide) ||
        image.height > static_cast<png_uint_32>(maxSide)) {
        png_image_free(&image);
        return PngRead::kTooLarge;
    }
    // Asking for RGBA makes libpng convert palette, grey and 16-bit files to 4 bytes per pixel, so
    // a 100 x 50 picture fills 20000 bytes.
    image.format = PNG_FORMAT_RGBA;
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    rgba->assign(PNG_IMAGE_SIZE(image), 0);
    // A row stride of 0 means rows packed tightly, width * 4 bytes each, top row first.
    if (!png_image_finish_read(&image, nullptr, rgba->data(), 0, nullptr)) {
        png_image_free(&image);
        return PngRead::kDamaged;
    }
    return PngRead::kOk;
}

bool WritePngPixels(const std::string& path, const uint8_t* pixels, int width, int height,
                    int channels) {
    if (!pixels || width <= 0 || height <= 0 || (channels != 3 && channels != 4)) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // The stride is width * channels, e.g. 1920 bytes per row for a 640-pixel RGB picture.
    return png_image_write_to_file(&image, path.c_str(), 0, pixels, width * channels, nullptr) != 0;
}

}  // namespace velmora::platform
