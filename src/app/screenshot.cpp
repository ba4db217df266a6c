#include "app/screenshot.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "graphics/canvas.h"

namespace velmora {

namespace {
std::string g_directory = "User";

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void OnJpegError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    std::longjmp(manager->jump, 1);
}
}  // namespace

void SetScreenshotDirectory(const std::string& dir) {
    g_directory = dir;
}

bool WriteJpeg(const std::string& path, const graphics::Canvas& canvas, int quality, bool flip) {
    const graphics::Pixel* pixels = canvas.Pixels();
    const int width = canvas.Width(), height = canvas.Height();
    if (!pixels || width <= 0 || height <= 0) return false;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int row = 0; row < height; ++row) {
        // Memory row r holds picture row height - 1 - r.
        int memoryRow = flip ? height - 1 - row : row;
        const graphics::Pixel* src = pixels + static_cast<size_t>(memoryRow) * width;
        uint8_t* out = rgb.data() + static_cast<size_t>(row) * width * 3;
        for (int x = 0; x < width; ++x) {
            out[0] = static_cast<uint8_t>(canvas.RedOf(src[x]));
            out[1] = static_cast<uint8_t>(canvas.GreenOf(src[x]));
            out[2] = static_cast<uint8_t>(canvas.BlueOf(src[x]));
            out += 3;
        }
    }
    // The picture goes to a temporary file that is renamed when complete, so a failed or broken-off
    // write never leaves a partial picture that would block its number.
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    jpeg_compress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnJpegError;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::fclose(file);
        std::remove(temporary.c_str());
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = rgb.data() + static_cast<size_t>(info.next_scanline) * width * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    bool ok = std::fflush(file) == 0 && !std::ferror(file);
    ok = std::fclose(file) == 0 && ok;
    if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temporary.c_str());
    return ok;
}

std::string TakeScreenshot(const graphics::Canvas& canvas, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(g_directory, ec);
    if (!std::filesystem::is_directory(g_directory, ec)) {
        if (error) *error = "The folder " + g_directory + " cannot be created.";
        return {};
    }
    for (int n = 1; n <= 899; ++n) {
        char name[16];
        std::snprintf(name, sizeof(name), "KX%04d.JPG", n);
        std::string path = g_directory + (g_directory.ends_with('/') ? "" : "/") + name;
        if (FILE* existing = std::fopen(path.c_str(), "rb")) {
            std::fclose(existing);
            continue;
        }
        if (WriteJpeg(path, canvas, 70, true)) return path;
        if (error) *error = "The picture " + path + " cannot be written.";
        return {};
    }
    return {};
}

}  // namespace velmora
