// Image libraries: `vtool glb SOURCE.txt OUT.glb` builds one from PNG pictures (or solid fills)
// described by a small text source, `vtool info` prints one, and `vtool check-data` reads every
// library the program names.
#include <png.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "graphics/image_library.h"
#include "platform/gbk.h"
#include "vtool.h"

namespace velmora::vtool {

// Decodes a PNG through libpng's simplified API as RGBA and packs each pixel into 15 bits: red in
// bits 10-14, green in bits 5-9 and blue in bits 0-4, each channel losing its low three bits. For
// example, (255, 128, 8, 255) becomes 0x7C00 | 0x200 | 1 = 0x7E01. On failure it sets error and
// returns false, and width and height are set only on success.
bool ReadPng(const std::string& path, graphics::Pixel key, std::vector<graphics::Pixel>* pixels,
             int* width, int* height, std::string* error) {
    // The simplified API needs a zeroed png_image with its version set before reading begins.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        *error = "cannot read PNG " + path + ": " + image.message;
        return false;
    }
    // The format is set after the header is read, so finish_read converts any source layout to
    // four bytes per pixel in R, G, B, A order, which the loop below indexes as p[0..3].
    image.format = PNG_FORMAT_RGBA;
    // The picture is capped at 2^26 = 67,108,864 pixels. The product is taken in 64 bits, so width
    // * height cannot overflow before the comparison. The image is freed here because finish_read
    // is never reached on this path.
    if (uint64_t{image.width} * image.height > (uint64_t{1} << 26)) {
        png_image_free(&image);
        *error = path + ": picture too large";
        return false;
    }
    // With the RGBA format and row stride 0, the buffer holds width * height * 4 tightly packed
    // bytes, which matches the i * 4 indexing below.
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    // A null background keeps alpha as it is instead of compositing it, and stride 0 means rows
    // have no padding.
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        *error = "cannot decode PNG " + path + ": " + image.message;
        return false;
    }
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    // The multiplication is done in size_t, and the 2^26 cap keeps both dimensions within int.
    pixels->resize(static_cast<size_t>(*width) * *height);
    for (size_t i = 0; i < pixels->size(); ++i) {
        // Alpha works as a hard threshold: 0-127 become the colour key, and 128-255 are opaque
        // with their alpha dropped.
        const uint8_t* p = &rgba[i * 4];
        (*pixels)[i] =
            p[3] < 128
                ? key
                : static_cast<graphics::Pixel>((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
    }
    return true;
}

namespace {

using graphics::GlbImage;
using graphics::ImageLibrary;
using graphics::ImageRecord;
using graphics::Pixel;

// Uses the same 5-5-5 packing as ReadPng. For example, (255, 0, 255) becomes 0x7C00 | 31 = 0x7C1F.
Pixel To555(int r, int g, int b) {
    return static_cast<Pixel>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}

// Carriage returns are stripped along with spaces and tabs, so sources with CRLF line ends parse
// the same. An all-blank string yields an empty one.
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// One image of the source as read so far; the picture is made when the block ends.
struct SourceImage {
    // The record handed to WriteGlb once Finish has filled in its pixels and per-frame size.
    GlbImage image;
    // The png and jpegFile names are relative to the source's folder. Finish uses the first of
    // png, fill and jpegFile that is set, in that order.
    std::string png;
    std::string jpegFile;
    bool fill = false;
    int fillR = 0, fillG = 0, fillB = 0;
    // The line of the block's "image" word, which becomes the line number reported for errors
    // raised in Finish.
    int line = 0;
};

// Entries marked empty or nodata pass through untouched. PNG and fill pictures hold every frame
// stacked vertically, so their height must divide by framesFirst * framesSecond, and the stored
// height becomes that of one frame. For example, a 32 x 96 PNG with "frames 3" ends up 32 wide and
// 32 high per frame.
bool Finish(SourceImage& s, const std::filesystem::path& dir, std::string* error) {
    GlbImage& image = s.image;
    if (image.empty || image.noData) return true;
    const int frames = image.framesFirst * image.framesSecond;
    if (frames <= 0) {
        *error = "frame counts must be positive";
        return false;
    }
    int w = 0, h = 0;
    if (!s.png.empty()) {
        if (!ReadPng((dir / s.png).string(), image.colourKey, &image.pixels, &w, &h, error)) {
            return false;
        }
    } else if (s.fill) {
        // "fill W H" gives the size of one frame, so the picture is built W by H * frames and then
        // divided back to H below.
        w = image.width;
        h = image.height * frames;
        if (w <= 0 || h <= 0) {
            *error = "fill needs a positive size";
            return false;
        }
        // Every pixel gets the same colour, and the colour key is not consulted.
        image.pixels.assign(static_cast<size_t>(w) * h, To555(s.fillR, s.fillG, s.fillB));
    } else if (!s.jpegFile.empty()) {
        // The file is stored as it is, without decoding, and its kind is forced to JPEG over any
        // "storage" word. Its per-frame size must therefore come from "size".
        if (!ReadFile((dir / s.jpegFile).string(), &image.storedData)) {
            *error = "cannot read " + s.jpegFile;
            return false;
        }
        image.kind = graphics::kStorageJpeg;
        if (image.width <= 0 || image.height <= 0) {
            *error = "a stored JPEG needs \"size W H\" (the size of one frame)";
            return false;
        }
        // Returns early, before the multiple-of-frames check, because the stored bytes are not
        // split into frames here.
        return true;
    } else {
        *error = "no picture (png, fill, jpegfile or nodata)";
        return false;
    }
    // For fill this always holds, since h was built as a multiple of frames.
    if (h % frames != 0) {
        *error = "picture height " + std::to_string(h) + " is not a multiple of " +
                 std::to_string(frames) + " frames";
        return false;
    }
    image.width = w;
    image.height = h / frames;
    return true;
}

// "image NAME" opens a block, "empty" adds a placeholder that takes no further words, and every
// other word sets a field of the latest block. Pictures are made only after the whole text is
// read, so the order of words inside a block does not matter. Output keeps source order, empty
// entries included. Images already finished stay in images when a later block fails.
bool ParseSource(const std::string& text, const std::filesystem::path& dir,
                 std::vector<GlbImage>* images, std::string* error) {
    std::istringstream in(text);
    std::string raw;
    int lineNumber = 0;
    std::vector<SourceImage> sources;
    // lineNumber is captured by reference, so errors from Finish report the line that the loop
    // below sets.
    auto fail = [&](const std::string& why) {
        *error = "line " + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    while (std::getline(in, raw)) {
        ++lineNumber;
        // '#' cuts the line anywhere, even inside a name. When '#' is absent, find returns npos
        // and substr keeps the whole line.
        std::string line = Trim(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "empty") {
            sources.emplace_back();
            sources.back().image.empty = true;
            continue;
        }
        if (word == "image") {
            std::string name;
            // The name is the rest of the line, with inner spaces kept. It is converted from the
            // source's UTF-8 to GBK.
            std::getline(words, name);
            name = Trim(name);
            if (name.empty()) return fail("image needs a name");
            sources.emplace_back();
            sources.back().image.name = Utf8ToGbk(name);
            sources.back().line = lineNumber;
            continue;
        }
        // Attribute words before any image, or after an "empty" line, are rejected because an
        // empty entry takes none.
        if (sources.empty() || sources.back().image.empty)
            return fail("\"" + word + "\" outside an image");
        SourceImage& s = sources.back();
        GlbImage& image = s.image;
        bool ok = true;
        if (word == "png") {
            // A repeated word overwrites the earlier value, so the last one counts.
            ok = static_cast<bool>(words >> s.png);
        } else if (word == "jpegfile") {
            ok = static_cast<bool>(words >> s.jpegFile);
        } else if (word == "fill") {
            s.fill = true;
            // fill writes the same width and height as "size", so whichever of the two comes later
            // wins.
            ok = static_cast<bool>(words >> image.width >> image.height >> s.fillR >> s.fillG >>
                                   s.fillB);
        } else if (word == "size") {
            ok = static_cast<bool>(words >> image.width >> image.height);
        } else if (word == "frames") {
            ok = static_cast<bool>(words >> image.framesFirst);
            // The second frame count is optional and defaults to 1. Only a missing first count
            // makes ok false.
            if (!(words >> image.framesSecond)) image.framesSecond = 1;
        } else if (word == "hot") {
            ok = static_cast<bool>(words >> image.hotX >> image.hotY);
        } else if (word == "key") {
            int r = 0, g = 0, b = 0;
            ok = static_cast<bool>(words >> r >> g >> b);
            // Finish passes this key to ReadPng, so a "key" line may come before or after "png".
            image.colourKey = To555(r, g, b);
        } else if (word == "nodata") {
            image.noData = true;
        } else if (word == "storage") {
            std::string kind;
            // A missing kind leaves the string empty, which falls into the error branch.
            words >> kind;
            if (kind == "raw") {
                image.kind = graphics::kStorageRaw;
            } else if (kind == "tiled") {
                image.kind = graphics::kStorageTiled;
            } else if (kind == "jpeg") {
                image.kind = graphics::kStorageJpeg;
                if (!(words >> image.jpegQuality)) image.jpegQuality = 90;
            } else {
                return fail("storage is raw, tiled or jpeg");
            }
        } else {
            return fail("unknown word \"" + word + "\"");
        }
        // ok is false when a number or file name is missing or unreadable. Extra words on the line
        // are ignored.
        if (!ok) return fail("\"" + word + "\" needs numbers or a file");
    }
    // Blocks are finished in source order, and the first one that fails stops the parse.
    for (SourceImage& s : sources) {
        lineNumber = s.line;
        std::string why;
        if (!Finish(s, dir, &why)) return fail(s.image.name + ": " + why);
        images->push_back(std::move(s.image));
    }
    return true;
}

int BuildGlb(const Args& args) {
    if (args.size() != 2) return Fail("usage: vtool glb SOURCE.txt OUT.glb");
    std::vector<uint8_t> source;
    if (!ReadFile(args[0], &source)) return Fail("cannot read " + args[0]);
    std::vector<GlbImage> images;
    std::string error;
    // parent_path of a bare file name is empty, and joining the empty path with a picture name
    // gives the name alone, relative to the working directory.
    const std::filesystem::path dir = std::filesystem::path(args[0]).parent_path();
    if (!ParseSource(std::string(source.begin(), source.end()), dir, &images, &error)) {
        return Fail(args[0] + ": " + error);
    }
    std::vector<uint8_t> bytes;
    if (!graphics::WriteGlb(images, &bytes, &error)) return Fail(args[0] + ": " + error);
    // Read back with the game's own reader, every picture decoded, before anything is written.
    ImageLibrary check(args[1], bytes);
    if (!check.Ok()) return Fail(args[0] + ": the library does not read back: " + check.Error());
    for (int i = 0; i < check.ImageCount(); ++i) {
        // Entries without data (empty or nodata) are skipped.
        if (check.HasData(i) && !check.LoadImage(i)) {
            return Fail(args[0] + ": image " + std::to_string(i) +
                        " does not load: " + check.Error());
        }
    }
    if (!WriteFile(args[1], bytes)) return Fail("cannot write " + args[1]);
    return 0;
}

VTOOL_COMMAND(glb, "glb", "SOURCE.txt OUT.glb",
              "builds an image library from PNG pictures (see tools/vtool/README.md)", BuildGlb);

// Matches the five bytes "GLIB " at the start of the file, so files shorter than five bytes never
// match.
bool DetectGlb(const InfoInput& input) {
    return input.bytes.size() >= 5 && std::equal(input.bytes.begin(), input.bytes.begin() + 5,
                                                 reinterpret_cast<const uint8_t*>("GLIB "));
}

// Every kind value at or above kStorageJpeg is named jpeg, and any value other than tiled below it
// is named raw.
const char* KindName(uint8_t kind) {
    return kind == graphics::kStorageTiled  ? "tiled"
           : kind >= graphics::kStorageJpeg ? "jpeg"
                                            : "raw";
}

// Prints the header fields and then one entry per image, as text or JSON. Each picture with data
// is decoded to test it and unloaded right away. Library and image failures are gathered in
// problems, and the function returns 1 if there are any, 0 otherwise. The header is printed even
// when the library did not read.
int PrintGlb(const InfoInput& input, bool json, std::ostream& out) {
    // Messages of failing pictures go to the report, not to standard error.
    graphics::ShowImageMessages(false);
    ImageLibrary library(input.path, input.bytes);
    const graphics::GlibHeader& h = library.Header();
    // The magic field may fill its whole array without a terminator, so strnlen bounds its length
    // by the array size.
    std::string magic(h.magic, ::strnlen(h.magic, sizeof(h.magic)));
    bool ok = library.Ok();
    std::vector<std::string> problems;
    if (!ok) problems.push_back(library.Error());
    if (json) {
        out << "{\"format\":\"glb\",\"magic\":" << JsonString(magic) << ",\"version\":" << h.version
            << ",\"imageCount\":" << h.imageCount << ",\"tilePoolPresent\":" << h.tilePoolPresent
            << ",\"tilePoolSize\":" << h.tilePoolSize << ",\"tiles\":" << library.TileCount()
            << ",\"entriesRead\":" << library.ImageCount()
            << ",\"totalPixelBytes\":" << library.TotalPixelBytes() << ",\n \"images\":[";
    } else {
        out << input.path << ": image library \"" << magic << "\", version " << h.version << ", "
            << h.imageCount << " entries, tile pool " << h.tilePoolSize << " bytes ("
            << library.TileCount() << " tiles), " << library.TotalPixelBytes() << " pixel bytes\n";
    }
    bool first = true;
    for (int i = 0; i < library.ImageCount(); ++i) {
        const ImageRecord* r = library.Record(i);
        std::string status = "ok";
        // A null record is an empty entry. Such entries, and entries without data, keep the status
        // "ok".
        if (r && library.HasData(i) && !library.LoadImage(i)) {
            status = library.Error();
            problems.push_back("image " + std::to_string(i) + ": " + status);
        }
        // Unloading runs for every index, including entries that were never loaded.
        library.UnloadImage(i);
        if (json) {
            out << (first ? "\n  " : ",\n  ") << "{\"index\":" << i;
            first = false;
            if (!r) {
                out << ",\"empty\":true}";
                continue;
            }
            out << ",\"name\":" << JsonString(Display(r->name)) << ",\"width\":" << r->width
                << ",\"height\":" << r->height << ",\"framesFirst\":" << r->framesFirst
                << ",\"framesSecond\":" << r->framesSecond << ",\"frames\":" << r->Frames()
                << ",\"hotX\":" << r->hotX << ",\"hotY\":" << r->hotY
                << ",\"colourKey\":" << r->colourKey << ",\"kind\":" << int{r->kind}
                << ",\"storage\":\"" << KindName(r->kind) << "\",\"dataSize\":" << r->dataSize
                << ",\"hasData\":" << (library.HasData(i) ? "true" : "false")
                << ",\"dataOffset\":" << library.DataOffset(i)
                << ",\"status\":" << JsonString(status) << "}";
        } else if (!r) {
            out << "  " << i << ": empty\n";
        } else {
            // Four hex digits and the terminator fit in the buffer. For example, 0x7C1F prints as
            // 7C1F.
            char key[8];
            std::snprintf(key, sizeof(key), "%04X", r->colourKey);
            out << "  " << i << ": " << Display(r->name) << "  " << r->width << " x " << r->height
                << ", " << r->framesFirst << " x " << r->framesSecond << " frames, hot spot ("
                << r->hotX << ", " << r->hotY << "), key 0x" << key << ", " << KindName(r->kind)
                << " (kind " << int{r->kind} << "), ";
            if (library.HasData(i)) {
                out << r->dataSize << " bytes at " << library.DataOffset(i);
            } else {
                out << "no pixel data";
            }
            if (status != "ok") out << "  DAMAGED: " << status;
            out << "\n";
        }
    }
    if (json) {
        out << "],\n \"ok\":" << (problems.empty() ? "true" : "false") << ",\"problems\":[";
        for (size_t i = 0; i < problems.size(); ++i) {
            out << (i ? "," : "") << JsonString(problems[i]);
        }
        out << "]}\n";
    } else {
        for (const std::string& p : problems) out << "DAMAGED: " << p << "\n";
    }
    // The exit status is 1 if any problem was found, library-level or per image.
    return problems.empty() ? 0 : 1;
}

VTOOL_INFO_FORMAT(glb, "glb", 20, DetectGlb, PrintGlb);

// The seventeen libraries the program names.
const char* const kLibraries[] = {
    "NNel2Public.GLB", "SgMsgBK.GLB",    "sgLogo.glb",   "sgbk.glb",      "sgcraf.glb",
    "sgheader.glb",    "SgObject.glb",   "sgicon.glb",   "SgAtom.GLB",    "SgOption.GLB",
    "sgWarSel.glb",    "sgWarFrame.glb", "sgWarMap.GLB", "ActPublic.GLB", "sgact.glb",
    "SgActBtnLib.glb", "sgGsWar.glb",
};

// For each name it looks up Graphics/NAME, opens the library and decodes every picture that has
// data, reporting each failure. A file that is not found is recorded as missing and skipped. Only
// files that were read count as checked.
void CheckLibraries(CheckReport& report) {
    graphics::ShowImageMessages(false);
    for (const char* name : kLibraries) {
        std::string path = report.Find(std::string("Graphics/") + name);
        if (path.empty()) {
            // Every library is named by a screen the game has.
            report.Missing(std::string("Graphics/") + name);
            continue;
        }
        std::vector<uint8_t> bytes;
        if (!ReadFile(path, &bytes)) {
            report.Problem(path + ": cannot read");
            continue;
        }
        ImageLibrary library(name, std::move(bytes));
        report.Checked();
        if (!library.Ok()) {
            report.Problem(path + ": " + library.Error());
            continue;
        }
        for (int i = 0; i < library.ImageCount(); ++i) {
            if (!library.HasData(i)) continue;
            if (!library.LoadImage(i)) {
                report.Problem(path + ": image " + std::to_string(i) + ": " + library.Error());
            }
            // The picture is unloaded whether or not it loaded, so a failed load never holds its
            // buffer into the next image.
            library.UnloadImage(i);
        }
    }
}

VTOOL_DATA_CHECK(glb, "image libraries", CheckLibraries);

}  // namespace

}  // namespace velmora::vtool
