/*
 * Converts interface maps to and from a line-based text source and checks them for problems. The
 * reader takes the "map" line first, then directives, and loads PNG pictures from the source's own
 * directory. It stores pixels as 5-5-5 values in bottom-up rows and keeps each distinct tile only
 * once. Errors are gathered as "name:line: message", and a build succeeds only when it adds none.
 * WriteMapSource writes PNG files and a text the reader accepts, stopping at the first thing the
 * text cannot hold. CheckMapForGame reports doubtful sub-animation texts, frames and overlapping
 * clickable pictures without changing the map.
 */
#include "gui/map_source.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/gbk.h"
#include "platform/png_file.h"

namespace velmora {

namespace {

constexpr uint16_t kDefaultKey = 0x7C1F;  // magenta
constexpr int kMaxMapSide = 1 << 15;
constexpr int kMaxTilesPerPage = 1024;

// Only '/' separates directories; a bare file name gives ".", and BaseOf then returns the whole
// path.
std::string DirOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Escapes of source texts: \n \r \t \\ and \xHH for a byte that is not UTF-8.
bool Unescape(const std::string& in, std::string* out) {
    std::string utf8;
    std::string raw;  // bytes given as \xHH, kept as they are
    std::string result;
    auto flush = [&]() {
        result += Utf8ToGbk(utf8);
        utf8.clear();
    };
    for (size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c != '\\') {
            utf8 += c;
            continue;
        }
        if (i + 1 >= in.size()) return false;
        char e = in[++i];
        if (e == 'n')
            utf8 += '\n';
        else if (e == 'r')
            utf8 += '\r';
        else if (e == 't')
            utf8 += '\t';
        else if (e == '\\')
            utf8 += '\\';
        else if (e == 'x' && i + 2 < in.size()) {
            unsigned value = 0;
            if (std::sscanf(in.substr(i + 1, 2).c_str(), "%2x", &value) != 1) return false;
            flush();
            result += static_cast<char>(value);
            i += 2;
        } else {
            return false;
        }
    }
    flush();
    *out = result;
    return true;
}

// Text that survives the GBK→UTF-8→GBK round trip is written as UTF-8 with four escapes. Otherwise
// the whole string is written byte by byte, keeping printable ASCII except the backslash and
// writing every other byte as \xHH. Unescape reads both forms back.
std::string Escape(const std::string& gbk) {
    std::string utf8 = GbkToUtf8(gbk);
    // Bytes that do not survive the conversion are written as \xHH.
    if (Utf8ToGbk(utf8) != gbk) {
        std::string out;
        char buffer[8];
        for (unsigned char c : gbk) {
            if (c >= 0x20 && c < 0x7F && c != '\\') {
                out += static_cast<char>(c);
            } else {
                std::snprintf(buffer, sizeof(buffer), "\\x%02x", c);
                out += buffer;
            }
        }
        return out;
    }
    std::string out;
    for (char c : utf8) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

// Accepts only a whole base-10 number from −2^30 to 2^30. "12x", an empty string and larger values
// fail.
bool ParseInt(const std::string& s, int* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || v < -(1L << 30) || v > (1L << 30)) return false;
    *out = static_cast<int>(v);
    return true;
}

// Needs exactly count comma-separated numbers, so "1,2" passes for 2 while "1,2,3" fails. Numbers
// are stored as they parse, so a failed list can still change the first entries of out.
bool ParseInts(const std::string& s, int count, int* out) {
    std::stringstream ss(s);
    std::string part;
    int n = 0;
    while (std::getline(ss, part, ',')) {
        if (n >= count || !ParseInt(part, &out[n])) return false;
        ++n;
    }
    return n == count;
}

// A picture as 5-5-5 pixels, rows bottom-up; transparent pixels become the key.
std::vector<uint16_t> To555(const RgbaPicture& p, int x0, int y0, int w, int h, uint16_t key) {
    std::vector<uint16_t> out(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        uint16_t* row = out.data() + static_cast<size_t>(h - 1 - y) * w;
        for (int x = 0; x < w; ++x) {
            const uint8_t* px = p.At(x0 + x, y0 + y);
            row[x] = px[3] < 128 ? key : Rgb555(px[0], px[1], px[2]);
        }
    }
    return out;
}

// The inverse of To555, writing at (x0, y0) in an existing picture. Every pixel gets alpha 255, so
// keyed pixels come back as the key colour, which To555 turns into the same key on reading.
void From555(const uint16_t* pixels, int w, int h, RgbaPicture* p, int x0, int y0) {
    for (int y = 0; y < h; ++y) {
        const uint16_t* row = pixels + static_cast<size_t>(h - 1 - y) * w;
        for (int x = 0; x < w; ++x) {
            int r, g, b;
            Unpack555(row[x], &r, &g, &b);
            uint8_t* px = p->rgba.data() + (static_cast<size_t>(y0 + y) * p->width + x0 + x) * 4;
            px[0] = static_cast<uint8_t>(r);
            px[1] = static_cast<uint8_t>(g);
            px[2] = static_cast<uint8_t>(b);
            px[3] = 255;
        }
    }
}

// A zero-filled RGBA picture of the given size.
RgbaPicture NewPicture(int w, int h) {
    RgbaPicture p;
    p.width = w;
    p.height = h;
    p.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    return p;
}

// Codes 0 and 1 use '#' and '.', 2 to 9 their digit and 10 to 35 a letter. Anything higher gives
// '?', which WriteMapSource refuses.
char MeshChar(uint8_t code) {
    if (code == 0) return '#';
    if (code == 1) return '.';
    if (code < 10) return static_cast<char>('0' + code);
    if (code < 36) return static_cast<char>('A' + code - 10);
    return '?';
}

// Both '#' and '0' read as 0, and both '.' and '1' as 1. Any other character gives -1.
int MeshCode(char c) {
    if (c == '#') return 0;
    if (c == '.') return 1;
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return -1;
}

// Holds the parse state for one build: the current line, whether the size was seen, and image
// names mapped to sub-image indexes.
class SourceReader {
  public:
    SourceReader(const std::string& dir, const std::string& name, InterfaceMap* map,
                 MapSourceOptions* options, std::vector<std::string>* errors)
        : dir_(dir), name_(name), map_(map), options_(options), errors_(errors) {}

    // The map is cleared and given version 100 before parsing, so missing lines leave defaults.
    // Trailing CRs are stripped. Lines that are blank, or whose first non-blank character is '#',
    // are skipped. A mesh grid moves line_ past its rows itself, so the loop resumes after them.
    bool Run(const std::string& text) {
        map_->Clear();
        map_->version = 100;
        std::vector<std::string> lines;
        std::stringstream ss(text);
        std::string line;
        while (std::getline(ss, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        for (line_ = 0; line_ < lines.size(); ++line_) {
            const std::string& l = lines[line_];
            size_t start = l.find_first_not_of(" \t");
            if (start == std::string::npos || l[start] == '#') continue;
            Line(l.substr(start), lines);
        }
        // Reported at line_, which is one past the last line by now.
        if (!sawSize_) Error("no \"map WIDTH HEIGHT\" line");
        // The default mesh of one open cell covers the whole map.
        if (map_->mesh.empty() && sawSize_) {
            // Without a mesh line the map has one open cell over all of it.
            map_->meshCellWidth = map_->width;
            map_->meshCellHeight = map_->height;
            map_->meshColumns = map_->meshRows = 1;
            map_->mesh.assign(1, 1);
        }
        // Only errors added by this run count, so errors already in the vector do not make it
        // fail.
        return errors_->size() == errorsBefore_;
    }

  private:
    // Lines are reported from 1.
    void Error(const std::string& what) {
        errors_->push_back(name_ + ":" + std::to_string(line_ + 1) + ": " + what);
    }

    // Picture files are named relative to the source's directory.
    bool Picture(const std::string& file, RgbaPicture* p) {
        std::string error;
        if (!ReadPngFile(dir_ + "/" + file, p, &error)) {
            Error(error);
            return false;
        }
        return true;
    }

    // The first word picks the directive and the rest are split on whitespace. A token starting
    // "text=" ends the arguments, and everything after the first "text=" in the line, spaces
    // included, becomes rest. Only anim lines receive that text.
    void Line(const std::string& l, const std::vector<std::string>& lines) {
        std::stringstream ss(l);
        std::string word;
        ss >> word;
        std::vector<std::string> args;
        std::string rest;  // the text after "text=" of an anim line, or after the numbers
        std::string token;
        while (ss >> token) {
            if (token.rfind("text=", 0) == 0) {
                size_t at = l.find("text=");
                rest = l.substr(at + 5);
                hasText_ = true;
                break;
            }
            args.push_back(token);
        }
        // The flag is cleared every line so the text cannot carry over to a later one.
        bool hadText = hasText_;
        hasText_ = false;
        // Any directive before the size is an error, so "map" must be the first line that is
        // neither blank nor a comment.
        if (word != "map" && !sawSize_) {
            Error("the first line must be \"map WIDTH HEIGHT\"");
            return;
        }
        if (word == "map") return SizeLine(args);
        // The version must be 0 to 100 and the quality 0 to 255.
        if (word == "version") return IntLine(args, &map_->version, 0, 100);
        if (word == "quality") return IntLine(args, &map_->quality, 0, 255);
        if (word == "fill") return FillLine(args);
        if (word == "storage") return StorageLine(args);
        if (word == "explanation") return ExplanationLine(l);
        if (word == "background") return BackgroundLine(args);
        if (word == "tiles") return TilesLine(args);
        if (word == "blockkind") return BlockKindLine(args);
        if (word == "image") return ImageLine(args);
        if (word == "anim") return AnimLine(args, hadText ? &rest : nullptr);
        if (word == "mesh") return MeshLine(args, lines);
        if (word == "rect") return RectLine(l);
        if (word == "pos") return PosLine(args);
        Error("unknown line \"" + word + "\"");
    }

    // Both sizes must be 1 to 32768, and only one size line is allowed.
    void SizeLine(const std::vector<std::string>& a) {
        if (sawSize_) return Error("the size is given twice");
        if (a.size() != 2 || !ParseInt(a[0], &map_->width) || !ParseInt(a[1], &map_->height) ||
            map_->width <= 0 || map_->height <= 0 || map_->width > kMaxMapSide ||
            map_->height > kMaxMapSide) {
            return Error("expected \"map WIDTH HEIGHT\" with sizes from 1 to 32768");
        }
        sawSize_ = true;
    }

    void IntLine(const std::vector<std::string>& a, int* out, int low, int high) {
        if (a.size() != 1 || !ParseInt(a[0], out) || *out < low || *out > high) {
            Error("expected one number from " + std::to_string(low) + " to " +
                  std::to_string(high));
        }
    }

    // The fill values are not range-checked.
    void FillLine(const std::vector<std::string>& a) {
        if (a.size() != 3 || !ParseInt(a[0], &map_->fillRed) || !ParseInt(a[1], &map_->fillGreen) ||
            !ParseInt(a[2], &map_->fillBlue)) {
            Error("expected \"fill R G B\"");
        }
    }

    // Storage choices go into the options, not the map. The JPEG quality is optional and must be 1
    // to 100.
    void StorageLine(const std::vector<std::string>& a) {
        if (a.empty() || a.size() > 2) return Error("expected \"storage raw|lzw|jpeg [QUALITY]\"");
        if (a[0] == "raw")
            options_->storage = InterfaceMap::Storage::kRaw;
        else if (a[0] == "lzw")
            options_->storage = InterfaceMap::Storage::kLzw;
        else if (a[0] == "jpeg")
            options_->storage = InterfaceMap::Storage::kJpeg;
        else
            return Error("storage is raw, lzw or jpeg");
        if (a.size() == 2 && (!ParseInt(a[1], &options_->jpegQuality) ||
                              options_->jpegQuality < 1 || options_->jpegQuality > 100)) {
            Error("the JPEG quality is 1 to 100");
        }
    }

    // Takes the raw line after the keyword and at most one space, so further spaces and the text's
    // own words survive. Repeated explanation lines are joined with CR LF.
    void ExplanationLine(const std::string& l) {
        size_t at = l.find("explanation") + 11;
        if (at < l.size() && l[at] == ' ') ++at;
        std::string text;
        if (!Unescape(l.substr(at), &text)) return Error("bad escape in the explanation");
        if (!map_->explanation.empty()) map_->explanation += "\r\n";
        map_->explanation += text;
    }

    // At most one background; its position defaults to 0,0. Transparent pixels become 0, and the
    // rows are stored unpadded at two bytes per pixel.
    void BackgroundLine(const std::vector<std::string>& a) {
        if (a.size() != 1 && a.size() != 3) return Error("expected \"background FILE.png [X Y]\"");
        if (map_->bkImageNum > 0) return Error("the background is given twice");
        RgbaPicture p;
        if (!Picture(a[0], &p)) return;
        int x = 0, y = 0;
        if (a.size() == 3 && (!ParseInt(a[1], &x) || !ParseInt(a[2], &y))) {
            return Error("bad background position");
        }
        map_->bkImageNum = 1;
        map_->bkX = x;
        map_->bkY = y;
        map_->bkWidth = p.width;
        map_->bkHeight = p.height;
        map_->bkLineBytes = p.width * 2;
        map_->background = To555(p, 0, 0, p.width, p.height, 0);
    }

    // The picture is cut into tiles in row order. A repeated tile reuses the entry of its first
    // copy, found through a map keyed on its pixels. A new tile goes on the last page, and a fresh
    // page starts when that one holds perPage tiles. The entry is page<<16 | index: with perPage
    // 256, the 300th distinct tile is index 299, page 1, slot 43, giving (1<<16)|43 = 65579.
    void TilesLine(const std::vector<std::string>& a) {
        int tw = 0, th = 0, perPage = 256;
        if ((a.size() != 3 && a.size() != 4) || !ParseInt(a[1], &tw) || !ParseInt(a[2], &th) ||
            (a.size() == 4 && !ParseInt(a[3], &perPage)) || tw <= 0 || th <= 0 || perPage <= 0 ||
            perPage > kMaxTilesPerPage) {
            return Error("expected \"tiles FILE.png TILEWIDTH TILEHEIGHT [TILESPERPAGE]\"");
        }
        if (!map_->tilePages.empty()) return Error("the tiles are given twice");
        RgbaPicture p;
        if (!Picture(a[0], &p)) return;
        if (p.width % tw != 0 || p.height % th != 0) {
            return Error("the tile picture is not a whole number of tiles");
        }
        int columns = p.width / tw, rows = p.height / th;
        std::map<std::vector<uint16_t>, uint32_t> seen;
        map_->tileIds.assign(static_cast<size_t>(columns) * rows, 0);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                std::vector<uint16_t> tile = To555(p, c * tw, r * th, tw, th, 0);
                auto it = seen.find(tile);
                uint32_t entry;
                if (it != seen.end()) {
                    entry = it->second;
                } else {
                    if (map_->tilePages.empty() ||
                        map_->tilePages.back().record.tileCount >= perPage) {
                        // At most 90 pages; the line fails at that point with the pages made so
                        // far left in place.
                        if (map_->tilePages.size() >= 90) return Error("more than 90 tile pages");
                        InterfaceMap::TilePage page;
                        page.record.tileWidth = tw;
                        page.record.tileHeight = th;
                        page.record.rowBytes = tw * 2;
                        map_->tilePages.push_back(std::move(page));
                    }
                    InterfaceMap::TilePage& page = map_->tilePages.back();
                    entry = (static_cast<uint32_t>(map_->tilePages.size() - 1) << 16) |
                            static_cast<uint32_t>(page.record.tileCount);
                    page.pixels.insert(page.pixels.end(), tile.begin(), tile.end());
                    page.record.tileCount += 1;
                    page.record.dataSize = static_cast<int32_t>(page.pixels.size() * 2);
                    seen.emplace(std::move(tile), entry);
                }
                map_->tileIds[static_cast<size_t>(r) * columns + c] = entry;
            }
        }
        map_->tileGrid.cellWidth = tw;
        map_->tileGrid.cellHeight = th;
        map_->tileGrid.columns = columns;
        map_->tileGrid.rows = rows;
        // Each tile id takes 4 bytes.
        map_->tileGrid.idSize = columns * rows * 4;
    }

    // All arguments are joined into one hex string, so spaces between byte pairs are allowed. A
    // shorter record is padded with zeros to kMapBlockKindBytes, and at most 5 kinds are kept.
    void BlockKindLine(const std::vector<std::string>& a) {
        std::string hex;
        for (const std::string& s : a) hex += s;
        if (hex.size() > static_cast<size_t>(kMapBlockKindBytes) * 2 || hex.size() % 2 != 0) {
            return Error("a block kind is at most 208 bytes in hexadecimal");
        }
        std::vector<uint8_t> record(kMapBlockKindBytes, 0);
        for (size_t i = 0; i < hex.size() / 2; ++i) {
            unsigned v = 0;
            if (std::sscanf(hex.substr(i * 2, 2).c_str(), "%2x", &v) != 1) {
                return Error("bad hexadecimal in a block kind");
            }
            record[i] = static_cast<uint8_t>(v);
        }
        if (map_->blockKinds.size() >= 5) return Error("more than 5 block kinds");
        map_->blockKinds.push_back(std::move(record));
    }

    // The name must be new, since later anim lines find the image by it; an image must come before
    // the anims that use it. The picture holds the frames side by side: a 96-wide picture with
    // frames=3 gives 32-wide frames, stored one after another.
    void ImageLine(const std::vector<std::string>& a) {
        if (a.size() < 2)
            return Error("expected \"image NAME FILE.png [frames=N] [hot=X,Y] [key=R,G,B]\"");
        if (imageIndex_.count(a[0])) return Error("image \"" + a[0] + "\" is given twice");
        if (map_->subImages.size() >= 500) return Error("more than 500 sub-images");
        int frames = 1, hot[2] = {0, 0}, key[3] = {-1, -1, -1};
        // Options follow the name and file. An unknown option leaves ok false and fails the line.
        for (size_t i = 2; i < a.size(); ++i) {
            const std::string& o = a[i];
            bool ok = false;
            if (o.rfind("frames=", 0) == 0)
                ok = ParseInt(o.substr(7), &frames) && frames > 0;
            else if (o.rfind("hot=", 0) == 0)
                ok = ParseInts(o.substr(4), 2, hot);
            else if (o.rfind("key=", 0) == 0)
                ok = ParseInts(o.substr(4), 3, key);
            if (!ok) return Error("bad image option \"" + o + "\"");
        }
        RgbaPicture p;
        if (!Picture(a[1], &p)) return;
        if (p.width % frames != 0) return Error("the picture width is not frames x frame width");
        int w = p.width / frames;
        // Without key= the default key is used; either way, transparent pixels are stored as the
        // key.
        uint16_t keyPixel = key[0] < 0 ? kDefaultKey : Rgb555(key[0], key[1], key[2]);
        InterfaceMap::SubImage image;
        image.record.width = w;
        image.record.height = p.height;
        image.record.rowBytes = w * 2;
        image.record.frames = frames;
        image.record.hotX = hot[0];
        image.record.hotY = hot[1];
        image.record.colourKey = keyPixel;
        for (int f = 0; f < frames; ++f) {
            std::vector<uint16_t> frame = To555(p, f * w, 0, w, p.height, keyPixel);
            image.pixels.insert(image.pixels.end(), frame.begin(), frame.end());
        }
        imageIndex_[a[0]] = static_cast<int>(map_->subImages.size());
        map_->subImages.push_back(std::move(image));
    }

    // Defaults are mode 1, one tick per frame, the image's frame count and not animated. The hit
    // box's corner defaults to the position minus the hot spot: x 100, y 50 with hot 16,8 gives
    // 84,42. An explicit hit= replaces it. At most 1,024 sub-animations are kept.
    void AnimLine(const std::vector<std::string>& a, const std::string* text) {
        if (a.size() < 3) return Error("expected \"anim IMAGE X Y [options] [text=TEXT]\"");
        if (map_->subAnimations.size() >= 1024) return Error("more than 1,024 sub-animations");
        auto it = imageIndex_.find(a[0]);
        if (it == imageIndex_.end()) return Error("no image \"" + a[0] + "\" before this line");
        const MapSubImage& img = map_->subImages[static_cast<size_t>(it->second)].record;
        InterfaceMap::SubAnimation anim;
        MapSubAnimation& r = anim.record;
        r.image = it->second;
        if (!ParseInt(a[1], &r.x) || !ParseInt(a[2], &r.y)) return Error("bad position");
        r.mode = 1;
        r.ticksPerFrame = 1;
        r.frameCount = img.frames;
        r.animated = 0;
        int hit[2] = {r.x - img.hotX, r.y - img.hotY};
        for (size_t i = 3; i < a.size(); ++i) {
            const std::string& o = a[i];
            size_t eq = o.find('=');
            std::string k = eq == std::string::npos ? o : o.substr(0, eq);
            std::string v = eq == std::string::npos ? "" : o.substr(eq + 1);
            bool ok = false;
            if (k == "mode")
                ok = ParseInt(v, &r.mode);
            else if (k == "layer")
                ok = ParseInt(v, &r.layer);
            else if (k == "animated")
                ok = ParseInt(v, &r.animated);
            else if (k == "frame")
                ok = ParseInt(v, &r.frame) && r.frame >= 0 && r.frame < img.frames;
            else if (k == "tick")
                ok = ParseInt(v, &r.tick);
            else if (k == "ticks")
                ok = ParseInt(v, &r.ticksPerFrame) && r.ticksPerFrame > 0;
            else if (k == "param")
                ok = ParseInt(v, &r.parameter);
            else if (k == "hit")
                ok = ParseInts(v, 2, hit);
            if (!ok) return Error("bad anim option \"" + o + "\"");
        }
        r.hitLeft = hit[0];
        r.hitTop = hit[1];
        if (text) {
            std::string gbk;
            if (!Unescape(*text, &gbk)) return Error("bad escape in the text");
            // The text is refused if it holds a zero byte.
            if (gbk.find('\0') != std::string::npos) return Error("a zero byte inside the text");
            anim.argument = gbk;
        }
        map_->subAnimations.push_back(std::move(anim));
    }

    // Two forms: a picture, whose pixels are the cells with each cell's code taken from the red
    // channel, or "grid", which reads the next ROWS lines as characters. Grid rows are read
    // directly, not through Run, so a row starting with '#' is a cell row, not a comment. line_
    // moves with each row, so errors name the row at fault.
    void MeshLine(const std::vector<std::string>& a, const std::vector<std::string>& lines) {
        int cw = 0, ch = 0;
        if (a.size() < 3 || !ParseInt(a[0], &cw) || !ParseInt(a[1], &ch) || cw <= 0 || ch <= 0) {
            return Error(
                "expected \"mesh CELLWIDTH CELLHEIGHT FILE.png\" or \"... COLUMNS ROWS grid\"");
        }
        if (!map_->mesh.empty()) return Error("the mesh is given twice");
        map_->meshCellWidth = cw;
        map_->meshCellHeight = ch;
        if (a.size() == 3) {
            RgbaPicture p;
            if (!Picture(a[2], &p)) return;
            map_->meshColumns = p.width;
            map_->meshRows = p.height;
            map_->mesh.resize(static_cast<size_t>(p.width) * p.height);
            for (int y = 0; y < p.height; ++y) {
                for (int x = 0; x < p.width; ++x) {
                    map_->mesh[static_cast<size_t>(y) * p.width + x] = p.At(x, y)[0];
                }
            }
            return;
        }
        int columns = 0, rows = 0;
        if (a.size() != 5 || a[4] != "grid" || !ParseInt(a[2], &columns) ||
            !ParseInt(a[3], &rows) || columns <= 0 || rows <= 0 || columns > 4096 || rows > 4096) {
            return Error("expected \"mesh CELLWIDTH CELLHEIGHT COLUMNS ROWS grid\"");
        }
        map_->meshColumns = columns;
        map_->meshRows = rows;
        map_->mesh.assign(static_cast<size_t>(columns) * rows, 0);
        size_t first = line_ + 1;
        for (int y = 0; y < rows; ++y) {
            line_ = first + static_cast<size_t>(y);
            if (line_ >= lines.size()) return Error("the mesh grid ends early");
            std::string row = lines[line_];
            while (!row.empty() && (row.back() == ' ' || row.back() == '\t')) row.pop_back();
            if (row.size() != static_cast<size_t>(columns)) {
                return Error("a mesh row must have " + std::to_string(columns) + " cells");
            }
            for (int x = 0; x < columns; ++x) {
                int code = MeshCode(row[static_cast<size_t>(x)]);
                if (code < 0) return Error("mesh cells are # . 0-9 or A-Z");
                map_->mesh[static_cast<size_t>(y) * columns + x] = static_cast<uint8_t>(code);
            }
        }
    }

    // At most 100 rectangles. With version 3 the text must stay under 2,048 bytes. textLength
    // counts the terminating zero, so "ab" gives 3.
    void AddRect(int x, int y, int w, int h, const std::string& gbk) {
        if (map_->subRects.size() >= 100) return Error("more than 100 sub-rectangles");
        if (map_->version == 3 && gbk.size() >= 2048) return Error("a use text over 2,047 bytes");
        InterfaceMap::SubRect rect;
        rect.record.x = x;
        rect.record.y = y;
        rect.record.width = w;
        rect.record.height = h;
        rect.text = gbk;
        rect.record.textLength = static_cast<int32_t>(gbk.size() + 1);
        map_->subRects.push_back(std::move(rect));
    }

    // Reparses the raw line so the text keeps its inner spaces. After the four numbers, one
    // separating space is dropped and the rest is unescaped.
    void RectLine(const std::string& l) {
        std::stringstream ss(l);
        std::string word, xs, ys, ws, hs;
        ss >> word >> xs >> ys >> ws >> hs;
        int v[4];
        if (!ParseInt(xs, &v[0]) || !ParseInt(ys, &v[1]) || !ParseInt(ws, &v[2]) ||
            !ParseInt(hs, &v[3])) {
            return Error("expected \"rect X Y W H TEXT\"");
        }
        std::string text;
        std::getline(ss, text);
        if (!text.empty() && text[0] == ' ') text.erase(0, 1);
        std::string gbk;
        if (!Unescape(text, &gbk) || gbk.find('\0') != std::string::npos) {
            return Error("bad text");
        }
        AddRect(v[0], v[1], v[2], v[3], gbk);
    }

    // A named point stored as a rectangle whose text is "POS:" plus the name; the size defaults to
    // 1 by 1.
    void PosLine(const std::vector<std::string>& a) {
        int v[4] = {0, 0, 1, 1};
        if ((a.size() != 3 && a.size() != 5) || !ParseInt(a[1], &v[0]) || !ParseInt(a[2], &v[1]) ||
            (a.size() == 5 && (!ParseInt(a[3], &v[2]) || !ParseInt(a[4], &v[3])))) {
            return Error("expected \"pos NAME X Y [W H]\"");
        }
        std::string gbk;
        if (!Unescape(a[0], &gbk)) return Error("bad name");
        AddRect(v[0], v[1], v[2], v[3], "POS:" + gbk);
    }

    std::string dir_, name_;
    InterfaceMap* map_;
    MapSourceOptions* options_;
    std::vector<std::string>* errors_;
    // The error count at the start of the build, set through SetErrorsBefore before Run.
    size_t errorsBefore_ = 0;
    size_t line_ = 0;
    bool sawSize_ = false;
    bool hasText_ = false;
    std::map<std::string, int> imageIndex_;

  public:
    void SetErrorsBefore(size_t n) { errorsBefore_ = n; }
};

// First checks whether the two hit boxes, each the size of its image, overlap. If they do, it
// tests each shared pixel of frame 0 and returns true at the first one that is not the key in both
// pictures. The rows are bottom-up, so a local row ly is read from stored row height−1−ly.
bool Overlap(const InterfaceMap& map, const InterfaceMap::SubAnimation& a,
             const InterfaceMap::SubAnimation& b) {
    const MapSubImage& ia = map.subImages[static_cast<size_t>(a.record.image)].record;
    const MapSubImage& ib = map.subImages[static_cast<size_t>(b.record.image)].record;
    int al = a.record.hitLeft, at = a.record.hitTop, bl = b.record.hitLeft, bt = b.record.hitTop;
    if (al >= bl + ib.width || bl >= al + ia.width) return false;
    if (at >= bt + ib.height || bt >= at + ia.height) return false;
    // Overlapping boxes: they matter only where both pictures are opaque.
    for (int y = std::max(at, bt); y < std::min(at + ia.height, bt + ib.height); ++y) {
        for (int x = std::max(al, bl); x < std::min(al + ia.width, bl + ib.width); ++x) {
            auto opaque = [&](const InterfaceMap::SubAnimation& s, const InterfaceMap::SubImage& i,
                              int px, int py) {
                const uint16_t* f = i.Frame(0);
                if (!f) return false;
                int lx = px - s.record.hitLeft, ly = py - s.record.hitTop;
                uint16_t p = f[static_cast<size_t>(i.record.height - 1 - ly) *
                                   static_cast<size_t>(i.record.rowBytes / 2) +
                               static_cast<size_t>(lx)];
                return p != i.record.colourKey;
            };
            if (opaque(a, map.subImages[static_cast<size_t>(a.record.image)], x, y) &&
                opaque(b, map.subImages[static_cast<size_t>(b.record.image)], x, y)) {
                return true;
            }
        }
    }
    return false;
}

// Drawing order: by depth key (y minus 16,384 per layer), then x.
bool DrawnAfter(const MapSubAnimation& a, const MapSubAnimation& b) {
    int64_t ka = static_cast<int64_t>(a.y) - 16384LL * a.layer;
    int64_t kb = static_cast<int64_t>(b.y) - 16384LL * b.layer;
    if (ka != kb) return ka > kb;
    return a.x > b.x;
}

// Matches a "btn" prefix in any mix of cases.
bool StartsWithBtn(const std::string& t) {
    return t.size() >= 3 && (t[0] == 'B' || t[0] == 'b') && (t[1] == 'T' || t[1] == 't') &&
           (t[2] == 'N' || t[2] == 'n');
}

}  // namespace

// Keeps the top 5 bits of each channel, with red in bits 10 to 14. (255,128,0) gives
// (31<<10)|(16<<5)|0 = 0x7E00.
uint16_t Rgb555(int r, int g, int b) {
    return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

// Copies each channel's top bits into its low bits, so 31 becomes (31<<3)|(31>>2) = 255 and 0
// stays 0.
void Unpack555(uint16_t p, int* r, int* g, int* b) {
    int r5 = (p >> 10) & 31, g5 = (p >> 5) & 31, b5 = p & 31;
    *r = (r5 << 3) | (r5 >> 2);
    *g = (g5 << 3) | (g5 >> 2);
    *b = (b5 << 3) | (b5 >> 2);
}

// Each platform result gets its own message. kDamaged and any value not listed fall through to the
// damaged message.
bool ReadPngFile(const std::string& path, RgbaPicture* picture, std::string* error) {
    switch (
        platform::ReadPngRgba(path, 1 << 15, &picture->rgba, &picture->width, &picture->height)) {
        case platform::PngRead::kOk:
            return true;
        case platform::PngRead::kUnreadable:
            *error = "cannot read the picture " + path;
            return false;
        case platform::PngRead::kTooLarge:
            *error = "the picture " + path + " is empty or too large";
            return false;
        case platform::PngRead::kDamaged:
            break;
    }
    *error = "the picture " + path + " is damaged";
    return false;
}

bool WritePngFile(const std::string& path, const RgbaPicture& picture) {
    return platform::WritePngPixels(path, picture.rgba.data(), picture.width, picture.height, 4);
}

// A null options pointer uses a local copy, so storage lines then have no effect outside. errors
// must not be null. dir locates the pictures and name prefixes the error messages.
bool BuildMapFromText(const std::string& text, const std::string& dir, const std::string& name,
                      InterfaceMap* map, MapSourceOptions* options,
                      std::vector<std::string>* errors) {
    MapSourceOptions local;
    SourceReader reader(dir, name, map, options ? options : &local, errors);
    reader.SetErrorsBefore(errors->size());
    return reader.Run(text);
}

bool BuildMapFromSource(const std::string& path, InterfaceMap* map, MapSourceOptions* options,
                        std::vector<std::string>* errors) {
    // The file is read whole in binary mode; Run strips any CRs.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors->push_back("cannot read " + path);
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return BuildMapFromText(ss.str(), DirOf(path), BaseOf(path), map, options, errors);
}

// Writes name.txt and name_<suffix>.png pictures into dir. The text starts with the size and lists
// images before the anims that name them, as the reader needs. Images are named i<index>, so each
// anim refers to its image by index. Storage options are not written. On failure the pictures
// already written stay on disk.
bool WriteMapSource(const InterfaceMap& map, const std::string& dir, const std::string& name,
                    std::string* error) {
    std::ostringstream out;
    // An empty result means the picture could not be written, and error is then set.
    auto png = [&](const std::string& suffix, const RgbaPicture& p) {
        std::string file = name + "_" + suffix + ".png";
        if (!WritePngFile(dir + "/" + file, p)) {
            *error = "cannot write " + dir + "/" + file;
            return std::string();
        }
        return file;
    };
    out << "# Interface map source written by vtool\n";
    out << "map " << map.width << " " << map.height << "\n";
    out << "version " << map.version << "\n";
    out << "quality " << map.quality << "\n";
    out << "fill " << map.fillRed << " " << map.fillGreen << " " << map.fillBlue << "\n";
    // Splits on CR LF to match the reader, which joins the lines with CR LF again.
    if (!map.explanation.empty()) {
        // One line per line of the text, so that it reads well; joined again with CR LF.
        std::string text = map.explanation;
        size_t at = 0;
        while (true) {
            size_t next = text.find("\r\n", at);
            out << "explanation "
                << Escape(text.substr(at, next == std::string::npos ? next : next - at)) << "\n";
            if (next == std::string::npos) break;
            at = next + 2;
        }
    }
    if (map.bkImageNum > 0 && !map.background.empty()) {
        // From555 assumes rows of exactly width×2 bytes, so padded rows are refused.
        if (map.bkLineBytes != map.bkWidth * 2) {
            *error = "a background with padded rows cannot be written as a picture";
            return false;
        }
        RgbaPicture p = NewPicture(map.bkWidth, map.bkHeight);
        From555(map.background.data(), map.bkWidth, map.bkHeight, &p, 0, 0);
        std::string file = png("background", p);
        if (file.empty()) return false;
        out << "background " << file << " " << map.bkX << " " << map.bkY << "\n";
    }
    // Rebuilds the whole tile picture from the id grid. Every tile must have the grid's size and
    // unpadded rows, since the reader cuts a picture into equal tiles.
    if (!map.tilePages.empty()) {
        const MapTileGrid& g = map.tileGrid;
        int tw = g.cellWidth, th = g.cellHeight;
        if (tw <= 0 || th <= 0 || g.columns <= 0 || g.rows <= 0) {
            *error = "the tile grid is empty";
            return false;
        }
        RgbaPicture p = NewPicture(g.columns * tw, g.rows * th);
        for (int r = 0; r < g.rows; ++r) {
            for (int c = 0; c < g.columns; ++c) {
                size_t i = static_cast<size_t>(r) * g.columns + c;
                const uint16_t* tile =
                    i < map.tileIds.size() ? map.TilePixels(map.tileIds[i]) : nullptr;
                // The high 16 bits of an id name its page.
                uint32_t page = i < map.tileIds.size() ? map.tileIds[i] >> 16 : 0;
                if (!tile || map.tilePages[page].record.tileWidth != tw ||
                    map.tilePages[page].record.tileHeight != th ||
                    map.tilePages[page].record.rowBytes != tw * 2) {
                    *error = "a tile that the source format cannot hold";
                    return false;
                }
                From555(tile, tw, th, &p, c * tw, r * th);
            }
        }
        // The first page's tile count becomes the page size for rereading; max keeps it positive,
        // as the reader requires.
        int perPage = map.tilePages[0].record.tileCount;
        std::string file = png("tiles", p);
        if (file.empty()) return false;
        out << "tiles " << file << " " << tw << " " << th << " " << std::max(1, perPage) << "\n";
    }
    // Each record is written as continuous hex, trailing zeros included.
    for (const std::vector<uint8_t>& kind : map.blockKinds) {
        out << "blockkind ";
        char buffer[4];
        for (uint8_t b : kind) {
            std::snprintf(buffer, sizeof(buffer), "%02x", b);
            out << buffer;
        }
        out << "\n";
    }
    // Frames are laid side by side as the reader expects. The key is written as 8-bit values whose
    // top 5 bits are the stored ones, so Rgb555 on reading gives back the same key.
    for (size_t i = 0; i < map.subImages.size(); ++i) {
        const InterfaceMap::SubImage& img = map.subImages[i];
        const MapSubImage& r = img.record;
        if (r.rowBytes != r.width * 2 || r.frames <= 0 || r.width <= 0 || r.height <= 0) {
            *error = "sub-image " + std::to_string(i) + " cannot be written as a picture";
            return false;
        }
        RgbaPicture p = NewPicture(r.width * r.frames, r.height);
        for (int f = 0; f < r.frames; ++f)
            From555(img.Frame(f), r.width, r.height, &p, f * r.width, 0);
        std::string file = png("image" + std::to_string(i), p);
        if (file.empty()) return false;
        int kr, kg, kb;
        Unpack555(r.colourKey, &kr, &kg, &kb);
        out << "image i" << i << " " << file << " frames=" << r.frames << " hot=" << r.hotX << ","
            << r.hotY << " key=" << kr << "," << kg << "," << kb << "\n";
    }
    // Every field is written explicitly, hit included, so the reader's defaults, such as a hit
    // taken from the hot spot, cannot change them.
    for (const InterfaceMap::SubAnimation& a : map.subAnimations) {
        const MapSubAnimation& r = a.record;
        out << "anim i" << r.image << " " << r.x << " " << r.y << " mode=" << r.mode
            << " layer=" << r.layer << " animated=" << r.animated << " frame=" << r.frame
            << " tick=" << r.tick << " ticks=" << r.ticksPerFrame << " param=" << r.parameter
            << " hit=" << r.hitLeft << "," << r.hitTop;
        // The text comes last because the reader takes everything after "text=".
        if (!a.argument.empty()) out << " text=" << Escape(a.argument);
        out << "\n";
    }
    // The mesh is always written in grid form, so codes above 35 are refused.
    if (!map.mesh.empty()) {
        out << "mesh " << map.meshCellWidth << " " << map.meshCellHeight << " " << map.meshColumns
            << " " << map.meshRows << " grid\n";
        for (int y = 0; y < map.meshRows; ++y) {
            for (int x = 0; x < map.meshColumns; ++x) {
                char c = MeshChar(map.mesh[static_cast<size_t>(y) * map.meshColumns + x]);
                if (c == '?') {
                    *error = "a mesh code above 35 cannot be written as a grid";
                    return false;
                }
                out << c;
            }
            out << "\n";
        }
    }
    // Named points written by PosLine are stored as rectangles with "POS:" texts, and they come
    // back unchanged as rect lines.
    for (const InterfaceMap::SubRect& r : map.subRects) {
        out << "rect " << r.record.x << " " << r.record.y << " " << r.record.width << " "
            << r.record.height << " " << Escape(r.text) << "\n";
    }
    // The stream is checked after writing, so a failed write is caught as well as a failed open.
    std::ofstream file(dir + "/" + name + ".txt", std::ios::binary);
    file << out.str();
    if (!file) {
        *error = "cannot write " + dir + "/" + name + ".txt";
        return false;
    }
    return true;
}

// Appends every problem found and never stops early or changes the map.
void CheckMapForGame(const InterfaceMap& map, std::vector<std::string>* problems) {
    static const char* const kKeys[] = {"Tips", "PlayWave", "Map", "PlayMid", "SentMsg"};
    auto say = [&](size_t i, const std::string& what) {
        problems->push_back("sub-animation " + std::to_string(i) + ": " + what);
    };
    for (size_t i = 0; i < map.subAnimations.size(); ++i) {
        const InterfaceMap::SubAnimation& a = map.subAnimations[i];
        const MapSubAnimation& r = a.record;
        // A bad image index skips the other checks for that sub-animation.
        if (r.image < 0 || static_cast<size_t>(r.image) >= map.subImages.size()) {
            say(i, "names sub-image " + std::to_string(r.image) + ", which does not exist");
            continue;
        }
        const MapSubImage& img = map.subImages[static_cast<size_t>(r.image)].record;
        // The frame count must be 1 to the picture's frames. The current frame must be below the
        // frame count, or below 1 when that count is 0 or less.
        if (r.frameCount < 1 || r.frameCount > img.frames || r.frame < 0 ||
            r.frame >= std::max(1, r.frameCount)) {
            say(i, "frame count or current frame outside its picture's frames");
        }
        // argLength counts the terminating zero, so the text must be shorter than it.
        if (r.argLength > 0 && a.argument.size() >= static_cast<size_t>(r.argLength)) {
            say(i, "argument text without its terminating zero");
        }
        const std::string& t = a.argument;
        bool button = StartsWithBtn(t);
        for (const char* key : kKeys) {
            size_t n = std::strlen(key);
            // Outside a button text, one report per key is enough, so the search stops there.
            // Inside one, each occurrence must be followed by '='. It must also sit at position 4
            // or later, after ',', '|' or ' ', or exactly at position 4. "Btn,Map=3" passes: Map
            // is at 4.
            for (size_t at = t.find(key); at != std::string::npos; at = t.find(key, at + 1)) {
                if (!button) {
                    say(i, std::string("\"") + key + "\" inside a text that is not a button");
                    break;
                }
                bool startsCommand = at >= 4 && (t[at - 1] == ',' || t[at - 1] == '|' ||
                                                 t[at - 1] == ' ' || at == 4);
                bool hasEquals = at + n < t.size() && t[at + n] == '=';
                if (!startsCommand || !hasEquals) {
                    say(i, std::string("\"") + key + "\" appears where it is not a command (" +
                               "the game finds keys anywhere in the text)");
                }
            }
            // The first occurrence is the one the game uses; a second is never read.
            size_t first = t.find(key);
            // A key given twice in a button text is reported once.
            if (button && first != std::string::npos &&
                t.find(key, first + 1) != std::string::npos) {
                say(i, std::string("\"") + key + "\" given twice; only the first counts");
            }
        }
    }
    for (size_t at = map.explanation.find("AddEagle"); at != std::string::npos;
         at = map.explanation.find("AddEagle", at + 1)) {
        // at+8 is the character just after the eight letters of "AddEagle", which must be '='.
        if (at + 8 >= map.explanation.size() || map.explanation[at + 8] != '=') {
            problems->push_back("explanation: \"AddEagle\" without \"=\"");
        }
    }
    // Hits are tried from the last sub-animation to the first; where two with texts overlap the
    // later one must also be drawn on top, or a click would go to the one underneath.
    for (size_t j = 0; j < map.subAnimations.size(); ++j) {
        const auto& b = map.subAnimations[j];
        if (b.argument.empty() || b.record.image < 0 ||
            static_cast<size_t>(b.record.image) >= map.subImages.size()) {
            continue;
        }
        for (size_t i = 0; i < j; ++i) {
            const auto& a = map.subAnimations[i];
            if (a.argument.empty() || a.record.image < 0 ||
                static_cast<size_t>(a.record.image) >= map.subImages.size()) {
                continue;
            }
            // Only pairs where both have texts and valid images are compared. Each is reported
            // under the later sub-animation.
            if (DrawnAfter(a.record, b.record) && Overlap(map, a, b)) {
                say(j, "overlaps sub-animation " + std::to_string(i) +
                           " and is tested first for clicks but drawn beneath it");
            }
        }
    }
    // A map without a positive width and height is reported, whatever else it holds.
    if (map.width <= 0 || map.height <= 0) problems->push_back("the map has no size");
    if (map.bkImageNum > 0 && map.background.empty()) {
        problems->push_back("the background picture is missing");
    }
}

}  // namespace velmora
