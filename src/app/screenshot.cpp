/*
 * Saves the canvas as a JPEG screenshot. TakeScreenshot makes the folder, finds the first KX
 * number with no file yet and hands that path to WriteJpeg. WriteJpeg turns the canvas's 16-bit
 * pixels into RGB bytes from top row to bottom, encodes them, and writes them through a temporary
 * file that is renamed into place.
 */
#include "app/screenshot.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "data/jpeg.h"
#include "graphics/canvas.h"

namespace velmora {

bool WriteJpeg(const std::string& path, const graphics::Canvas& canvas, int quality, bool flip) {
    const graphics::Pixel* pixels = canvas.Pixels();
    const int width = canvas.Width(), height = canvas.Height();
    // A canvas with no pixel memory or no area writes nothing and reports failure.
    if (!pixels || width <= 0 || height <= 0) return false;
    // Three bytes per pixel, with rows top to bottom as the encoder takes them; the size is
    // multiplied in size_t rather than int.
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
    std::vector<uint8_t> jpeg;
    if (!EncodeJpegRgb(rgb, width, height, quality, &jpeg)) return false;
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(jpeg.data(), 1, jpeg.size(), file) == jpeg.size();
    // Each step still runs after an earlier one fails, so the file is always flushed and closed;
    // once any step fails, ok stays false.
    ok = std::fflush(file) == 0 && !std::ferror(file) && ok;
    ok = std::fclose(file) == 0 && ok;
    // Only a complete file is renamed; on any failure, including a failed rename, the temporary is
    // removed.
    if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temporary.c_str());
    return ok;
}

std::string TakeScreenshot(const graphics::Canvas& canvas, const std::string& directory,
                           std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (!std::filesystem::is_directory(directory, ec)) {
        if (error) *error = "The folder " + directory + " cannot be created.";
        return {};
    }
    // Numbers are tried from 1 upward, and a file counts as taken when it opens for reading; with
    // KX0001 and KX0002 already in "shots", the picture goes to shots/KX0003.JPG.
    for (int n = 1; n <= 899; ++n) {
        char name[16];
        std::snprintf(name, sizeof(name), "KX%04d.JPG", n);
        // A slash is added only when directory does not already end in one.
        std::string path = directory + (directory.ends_with('/') ? "" : "/") + name;
        if (FILE* existing = std::fopen(path.c_str(), "rb")) {
            std::fclose(existing);
            continue;
        }
        // A failed write ends the search; the next number is not tried.
        if (WriteJpeg(path, canvas, 70, true)) return path;
        if (error) *error = "The picture " + path + " cannot be written.";
        return {};
    }
    // When every number is taken, the result is empty and error is left untouched.
    return {};
}

}  // namespace velmora
