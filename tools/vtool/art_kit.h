// The painting kit of the interface pictures: colours, a picture with a colour key, text through
// FreeType, labels, button plaques and list cells. art.cpp draws the shared libraries with it and
// craf_dialog_art.cpp the strategic screens' dialogs, so both share one look.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/image_library.h"
#include "picture_words.h"

namespace velmora::vtool::paint {

using graphics::GlbImage;
using graphics::Pixel;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

inline constexpr const char* kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
// The English words are painted in the family of the game's English fonts: DejaVu Sans, bold for
// plaques and titles, condensed bold where a word needs the room.
inline constexpr const char* kLatinBoldFont =
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline constexpr const char* kLatinNarrowFont =
    "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf";

inline constexpr Rgb kParchment{239, 217, 192};
inline constexpr Rgb kParchmentDark{206, 176, 140};
inline constexpr Rgb kLacquer{158, 30, 24};
inline constexpr Rgb kLacquerDark{92, 14, 12};
inline constexpr Rgb kLacquerLight{204, 70, 50};
inline constexpr Rgb kInk{28, 20, 16};
inline constexpr Rgb kGold{214, 172, 72};
inline constexpr Rgb kGoldLight{250, 224, 130};
inline constexpr Rgb kGoldDark{140, 100, 36};
// The colour key of every keyed picture: magenta, 5-5-5 0x7C1F.
inline constexpr Pixel kKey = 0x7C1F;

Rgb Mix(Rgb a, Rgb b, double t);
Rgb Shade(Rgb c, int delta);
// A 5-5-5 pixel, never the key by accident.
Pixel To555(Rgb c);
// A fixed hash noise, 0..1.
double Noise(int x, int y, int seed);

// A picture being drawn: RGB with a key mask, w x h.
struct Canvas24 {
    int w = 0, h = 0;
    std::vector<Rgb> px;
    std::vector<uint8_t> keyed;
    Canvas24(int width, int height)
        : w(width), h(height), px(width * height), keyed(width * height, 1) {}
    void Set(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        px[y * w + x] = c;
        keyed[y * w + x] = 0;
    }
    void Blend(int x, int y, Rgb c, double a) {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
        const size_t i = static_cast<size_t>(y) * w + x;
        px[i] = keyed[i] ? c : Mix(px[i], c, a);
        if (keyed[i] && a < 0.5) return;
        keyed[i] = 0;
    }
    bool Keyed(int x, int y) const { return keyed[y * w + x] != 0; }
    void AppendTo(std::vector<Pixel>* out) const {
        for (size_t i = 0; i < px.size(); ++i) out->push_back(keyed[i] ? kKey : To555(px[i]));
    }
};

// --- text through FreeType

class Fonts {
  public:
    // Painting English (CurrentPictureWords()), the Latin faces are opened as well.
    Fonts() {
        if (FT_Init_FreeType(&library_) != 0) return;
        if (FT_New_Face(library_, kCjkFont, 0, &face_) != 0) face_ = nullptr;
        if (!CurrentPictureWords().English()) return;
        if (FT_New_Face(library_, kLatinBoldFont, 0, &bold_) != 0) bold_ = nullptr;
        if (FT_New_Face(library_, kLatinNarrowFont, 0, &narrow_) != 0) narrow_ = nullptr;
    }
    ~Fonts() {
        for (FT_Face face : {face_, bold_, narrow_})
            if (face) FT_Done_Face(face);
        if (library_) FT_Done_FreeType(library_);
    }
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
    bool Ok() const {
        return face_ != nullptr &&
               (!CurrentPictureWords().English() || (bold_ != nullptr && narrow_ != nullptr));
    }

    // Coverage mask of a UTF-8 word at a pixel size; width and height of the mask returned. In
    // English the word's English form, at most maxWidth pixels wide when that is given: the size
    // steps down, then the narrow face, to at least 8 pixels.
    std::vector<uint8_t> Render(const std::string& utf8, int size, int* width, int* height,
                                int maxWidth = 0) {
        if (!CurrentPictureWords().English()) return RenderWith(face_, utf8, size, width, height);
        const std::string english = CurrentPictureWords()(utf8);
        std::vector<uint8_t> mask;
        for (FT_Face face : {bold_, narrow_}) {
            for (int s = size; s >= 8; --s) {
                mask = RenderWith(face, english, s, width, height);
                if (maxWidth <= 0 || *width <= maxWidth) return mask;
            }
        }
        return mask;
    }

  private:
    std::vector<uint8_t> RenderWith(FT_Face face, const std::string& utf8, int size, int* width,
                                    int* height) {
        std::vector<uint32_t> codes = Decode(utf8);
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
        const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
        const int total =
            static_cast<int>((face->size->metrics.ascender - face->size->metrics.descender) >> 6);
        int pen = 0;
        struct Glyph {
            int x, top, w, rows;
            std::vector<uint8_t> c;
        };
        std::vector<Glyph> glyphs;
        for (uint32_t code : codes) {
            if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) continue;
            const FT_Bitmap& b = face->glyph->bitmap;
            Glyph g{pen + face->glyph->bitmap_left,
                    ascent - face->glyph->bitmap_top,
                    static_cast<int>(b.width),
                    static_cast<int>(b.rows),
                    {}};
            for (int r = 0; r < g.rows; ++r) {
                for (int c = 0; c < g.w; ++c) g.c.push_back(b.buffer[r * b.pitch + c]);
            }
            glyphs.push_back(std::move(g));
            pen += static_cast<int>(face->glyph->advance.x >> 6);
        }
        *width = std::max(1, pen);
        *height = std::max(1, total);
        std::vector<uint8_t> mask(static_cast<size_t>(*width) * *height, 0);
        for (const Glyph& g : glyphs) {
            for (int r = 0; r < g.rows; ++r) {
                for (int c = 0; c < g.w; ++c) {
                    const int x = g.x + c, y = g.top + r;
                    if (x < 0 || y < 0 || x >= *width || y >= *height) continue;
                    uint8_t& m = mask[y * *width + x];
                    m = std::max(m, g.c[r * g.w + c]);
                }
            }
        }
        return mask;
    }

    static std::vector<uint32_t> Decode(const std::string& s) {
        std::vector<uint32_t> out;
        for (size_t i = 0; i < s.size();) {
            const uint8_t c = static_cast<uint8_t>(s[i]);
            int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            uint32_t code = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
            for (int k = 1; k < n && i + k < s.size(); ++k) code = (code << 6) | (s[i + k] & 0x3F);
            out.push_back(code);
            i += n;
        }
        return out;
    }
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    FT_Face bold_ = nullptr;
    FT_Face narrow_ = nullptr;
};

// Draws a text mask onto a picture with an outline and a drop shadow.
void DrawLabel(Canvas24& c, const std::vector<uint8_t>& mask, int mw, int mh, int x0, int y0,
               Rgb top, Rgb bottom, Rgb outline, bool shadow);
// An image of the frames, keyed with kKey.
GlbImage MakeImage(const std::string& utf8Name, int w, int h, const std::vector<Canvas24>& frames,
                   int hotX = 0, int hotY = 0);
Rgb ParchmentAt(int x, int y);
// Four frames (normal, under the pointer, pressed, disabled) of a lacquer plaque with a gold rim
// and a gold caption of textSize pixels; arrow 1 left, 2 right, 3 up, 4 down, 5 a cross.
std::vector<Canvas24> ButtonFrames(Fonts& fonts, int w, int h, const std::string& caption,
                                   int textSize, int arrow);
// Three frames (normal, lit, disabled) of a dark list cell with a caption band of height band.
std::vector<Canvas24> CellFrames(int w, int h, int band);

}  // namespace velmora::vtool::paint
