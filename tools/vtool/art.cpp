// vtool art: draws the shared interface pictures (lacquer red, ink black, gold on parchment) and
// writes them as the libraries NNel2Public.GLB, SgMsgBK.GLB, SgAtom.GLB and SgOption.GLB.
// Everything is computed here, from shapes, a fixed noise and text rendered with FreeType, so the
// output is the same on every run.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "art_kit.h"
#include "graphics/image_library.h"
#include "platform/gbk.h"
#include "vtool.h"

namespace velmora::vtool {

namespace paint {

// Interpolates each channel linearly and rounds to the nearest integer, with t clamped to 0..1 so
// overshooting factors stop at an end colour. Example: Mix({0,0,0}, {255,100,10}, 0.5) gives
// {128,50,5}, since lround takes 127.5 up to 128.
Rgb Mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {static_cast<int>(std::lround(a.r + (b.r - a.r) * t)),
            static_cast<int>(std::lround(a.g + (b.g - a.g) * t)),
            static_cast<int>(std::lround(a.b + (b.b - a.b) * t))};
}

// Adds the same delta to all three channels and clamps each to 0..255 on its own. Near the ends
// this changes the hue as well as the lightness: Shade({250,100,0}, 28) gives {255,128,28}.
Rgb Shade(Rgb c, int delta) {
    return {std::clamp(c.r + delta, 0, 255), std::clamp(c.g + delta, 0, 255),
            std::clamp(c.b + delta, 0, 255)};
}

// Keeps the top five bits of each clamped channel and packs red into bits 10 to 14, green into 5
// to 9 and blue into 0 to 4. Example: {255,128,8} becomes 31<<10 | 16<<5 | 1 = 0x7E01. A result
// equal to the images' colour key is swapped for another value, so painted pixels never match the
// key.
Pixel To555(Rgb c) {
    Pixel p =
        static_cast<Pixel>(((std::clamp(c.r, 0, 255) >> 3) << 10) |
                           ((std::clamp(c.g, 0, 255) >> 3) << 5) | (std::clamp(c.b, 0, 255) >> 3));
    // Never the key by accident.
    return p == kKey ? static_cast<Pixel>(0x7C1E) : p;
}

// A fixed hash noise, 0..1.
double Noise(int x, int y, int seed) {
    // Spreads the coordinates and the seed with fixed multipliers under 32-bit wrap-around. The
    // same x, y and seed always give the same value, which keeps every run's pictures identical.
    // Different seeds give unrelated patterns for the same pixel.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    // An xor-shift followed by a multiply, then another xor-shift, moves the high bits into the
    // low sixteen that are kept.
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Dividing by 65535 makes both ends reachable: 0 maps to 0.0 and 0xFFFF maps to 1.0.
    return (h & 0xFFFF) / 65535.0;
}

// Draws a text mask onto a picture with an outline and a drop shadow.
void DrawLabel(Canvas24& c, const std::vector<uint8_t>& mask, int mw, int mh, int x0, int y0,
               Rgb top, Rgb bottom, Rgb outline, bool shadow) {
    // Reads outside the mask return zero, so the neighbourhood scans below need no bounds checks
    // and the outline can reach one pixel past the mask.
    auto at = [&](int x, int y) -> int {
        if (x < 0 || y < 0 || x >= mw || y >= mh) return 0;
        return mask[y * mw + x];
    };
    // The shadow is the mask moved two pixels right and down, drawn only where coverage exceeds
    // 90. It comes first so that the outline and the fill cover it.
    if (shadow) {
        for (int y = 0; y < mh; ++y)
            for (int x = 0; x < mw; ++x)
                if (at(x - 2, y - 2) > 90) c.Blend(x0 + x, y0 + y, kInk, 0.8);
    }
    // Outline pass over the mask grown by one pixel on every side. Each pixel takes the largest
    // coverage in its 3 by 3 neighbourhood, which dilates the glyphs. Pixels above 60 are blended
    // at m/255 + 0.3, so the rim is darker than the text's own anti-aliasing.
    for (int y = -1; y <= mh; ++y) {
        for (int x = -1; x <= mw; ++x) {
            int m = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) m = std::max(m, at(x + dx, y + dy));
            if (m > 60) c.Blend(x0 + x, y0 + y, outline, m / 255.0 + 0.3);
        }
    }
    // The fill is drawn last, at the glyph's own coverage. Its colour runs from top to bottom by
    // y/mh, so every line of a wrapped caption shares one gradient across the whole mask.
    for (int y = 0; y < mh; ++y) {
        for (int x = 0; x < mw; ++x) {
            const int m = at(x, y);
            if (m)
                c.Blend(x0 + x, y0 + y, Mix(top, bottom, static_cast<double>(y) / mh), m / 255.0);
        }
    }
}

// The name is converted to GBK before it is stored. framesFirst holds the frame count. The frames'
// pixels are appended one after another in the given order, and nothing here checks that each
// frame is w by h.
GlbImage MakeImage(const std::string& utf8Name, int w, int h, const std::vector<Canvas24>& frames,
                   int hotX, int hotY) {
    GlbImage image;
    image.name = Utf8ToGbk(utf8Name);
    image.width = w;
    image.height = h;
    image.framesFirst = static_cast<int>(frames.size());
    image.hotX = hotX;
    image.hotY = hotY;
    image.colourKey = kKey;
    for (const Canvas24& f : frames) f.AppendTo(&image.pixels);
    return image;
}

Rgb ParchmentAt(int x, int y) {
    // Sixty percent fine noise plus forty percent noise sampled at one third of the resolution
    // gives blotches about three pixels wide over the grain.
    const double n = Noise(x, y, 1) * 0.6 + Noise(x / 3, y / 3, 2) * 0.4;
    // The blend n lies in 0..1, so the parchment shifts by at most 8 either way; n = 0.75 gives
    // Shade by +4. Noise over x/7 stays the same across runs of seven columns, and about 7 percent
    // of those runs turn into darker horizontal fibres.
    Rgb c = Shade(kParchment, static_cast<int>((n - 0.5) * 16));
    // Faint fibres running across.
    if (Noise(x / 7, y, 3) > 0.93) c = Mix(c, kParchmentDark, 0.35);
    return c;
}

// --- buttons: lacquer plaques with a gold rim and a gold caption.

std::vector<Canvas24> ButtonFrames(Fonts& fonts, int w, int h, const std::string& caption,
                                   int textSize, int arrow) {
    // Four looks per button, in this order. Look 0 is plain. Look 1 has a brightened body and a
    // light gold rim. Look 2 has a darker body and moves the caption and the arrow one pixel right
    // and down. Look 3 is grey.
    std::vector<Canvas24> frames;
    int mw = 0, mh = 0;
    std::vector<uint8_t> mask;
    // The caption is rendered once for all four looks, limited to the button's width less 8. Arrow
    // buttons have an empty caption, so their mask stays empty and no label is drawn.
    if (!caption.empty()) mask = fonts.Render(caption, textSize, &mw, &mh, w - 8);
    // Arrow buttons use half the shorter side, which makes a 22 by 22 button a full circle.
    // Captioned buttons use 0.3 of it: 6.6 for a 36 by 22 button.
    const double radius = std::min(w, h) * (arrow ? 0.5 : 0.3);
    for (int look = 0; look < 4; ++look) {
        Canvas24 c(w, h);
        const int shift = look == 2 ? 1 : 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Rounded rectangle: distance inside the rounded shape.
                const double qx = std::max({radius - x - 0.5, x + 0.5 - (w - radius), 0.0});
                const double qy = std::max({radius - y - 0.5, y + 0.5 - (h - radius), 0.0});
                const double out = std::hypot(qx, qy) - radius;
                if (out > 0) continue;
                // d is the depth inside the outline, measured in pixels.
                const double d = -out;
                Rgb body = Mix(kLacquerLight, kLacquerDark, static_cast<double>(y) / h);
                if (look == 1) body = Shade(body, 28);
                if (look == 2)
                    body = Shade(Mix(kLacquerDark, kLacquer, static_cast<double>(y) / h), -10);
                Rgb colour = body;
                // The rim is banded by depth: ink under 1.2, then gold under 2.4, then dark gold
                // under 3.2, then the body.
                if (d < 1.2)
                    colour = kInk;
                else if (d < 2.4)
                    colour = look == 1 ? kGoldLight : kGold;
                else if (d < 3.2)
                    colour = kGoldDark;
                if (look == 3) {
                    // Luminance uses 30/59/11 percent weights. The grey is then tinted 20 percent
                    // towards dark parchment.
                    const int grey = (colour.r * 30 + colour.g * 59 + colour.b * 11) / 100;
                    colour = Mix(Rgb{grey, grey, grey}, kParchmentDark, 0.2);
                }
                c.Set(x, y, colour);
            }
        }
        // The caption and arrow gradient colours follow the look: a paler gold for look 1 and
        // greys for look 3.
        const Rgb top =
            look == 3 ? Rgb{200, 200, 200} : (look == 1 ? Rgb{255, 248, 200} : kGoldLight);
        const Rgb bottom = look == 3 ? Rgb{150, 150, 150} : kGold;
        if (!mask.empty()) {
            // Centred in the button and moved by shift, drawn with an outline but no shadow.
            DrawLabel(c, mask, mw, mh, (w - mw) / 2 + shift, (h - mh) / 2 + shift, top, bottom,
                      look == 3 ? Rgb{60, 60, 60} : kLacquerDark, false);
        }
        if (arrow) {
            // A gold triangle: 1 left, 2 right, 3 up, 4 down; 5 a cross.
            const double cx = w / 2.0 + shift, cy = h / 2.0 + shift, s = std::min(w, h) * 0.28;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    // u and v are measured from the button's centre. Mirroring or swapping them
                    // turns the single left-pointing test below into all four directions. For
                    // arrow 3 the swap makes v = -s the tip, which is up because y grows
                    // downwards. Arrow 4 swaps and then negates, putting the tip at v = +s.
                    double u = x + 0.5 - cx, v = y + 0.5 - cy;
                    bool in = false;
                    if (arrow == 5) {
                        in = (std::abs(u - v) < 1.6 || std::abs(u + v) < 1.6) && std::abs(u) < s &&
                             std::abs(v) < s;
                    } else {
                        if (arrow == 2) u = -u;
                        if (arrow == 3) std::swap(u, v);
                        if (arrow == 4) {
                            std::swap(u, v);
                            u = -u;
                        }
                        // Pointing left: tip at u = -s.
                        in = u > -s && u < s * 0.7 && std::abs(v) < (u + s) * 0.6;
                    }
                    // Drawn after the caption, so an arrow covers any label beneath it.
                    if (in)
                        c.Set(x, y,
                              look == 3 ? Rgb{190, 190, 190}
                                        : Mix(top, bottom, static_cast<double>(y) / h));
                }
            }
        }
        frames.push_back(std::move(c));
    }
    return frames;
}

// --- list cells: dark lacquer panels with a gold rim and a caption band.

std::vector<Canvas24> CellFrames(int w, int h, int band) {
    // Three looks. Look 0 is plain, look 1 has a lighter band and a double gold rim, and look 2 is
    // a flat, muted brown.
    std::vector<Canvas24> frames;
    for (int look = 0; look < 3; ++look) {
        Canvas24 c(w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // d is the distance to the nearest edge, so d = 0 is the outer ring of pixels.
                const int d = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
                Rgb body = look == 2
                               ? Rgb{70, 52, 40}
                               : Mix(Rgb{96, 60, 40}, Rgb{60, 34, 24}, static_cast<double>(y) / h);
                // Noise changes the body by at most 4 levels either way.
                body = Shade(body, static_cast<int>((Noise(x, y, 11) - 0.5) * 8));
                // The band is the bottom band rows. For the 68 by 68 town cell with band 16, that
                // is rows 52 to 67.
                if (y >= h - band)
                    body = look == 1 ? kLacquerLight : (look == 2 ? Rgb{60, 44, 34} : kLacquerDark);
                Rgb colour = body;
                if (d == 0)
                    colour = kInk;
                else if (d == 1)
                    colour = look == 1 ? kGoldLight : (look == 2 ? Rgb{110, 96, 70} : kGold);
                else if (d == 2 && look == 1)
                    colour = kGold;
                // A rule runs on the row just above the band (row 51 in that example), leaving the
                // two outer rings of the rim unbroken.
                if (y == h - band - 1 && d > 1) colour = look == 2 ? Rgb{110, 96, 70} : kGoldDark;
                c.Set(x, y, colour);
            }
        }
        frames.push_back(std::move(c));
    }
    return frames;
}

}  // namespace paint

namespace {

using namespace paint;

// --- colour tables: every 15-bit colour lightened, darkened or turned grey.

Pixel Light(int k) {
    // Each 5-bit channel moves a third of the way towards 31, rounded down. Example: 10 becomes 10
    // + 21/3 = 17, while 31 stays 31.
    const int r = (k >> 10) & 31, g = (k >> 5) & 31, b = k & 31;
    return static_cast<Pixel>(((r + (31 - r) / 3) << 10) | ((g + (31 - g) / 3) << 5) |
                              (b + (31 - b) / 3));
}
// Each channel is scaled to two thirds, rounded down: 10 becomes 6.
Pixel Dark(int k) {
    const int r = (k >> 10) & 31, g = (k >> 5) & 31, b = k & 31;
    return static_cast<Pixel>(((r * 2 / 3) << 10) | ((g * 2 / 3) << 5) | (b * 2 / 3));
}
// The same 30/59/11 weighting as the grey buttons, applied to 5-bit values. The result never
// exceeds 31, so it fits every field.
Pixel Grey(int k) {
    const int r = (k >> 10) & 31, g = (k >> 5) & 31, b = k & 31;
    const int y = (r * 30 + g * 59 + b * 11) / 100;
    return static_cast<Pixel>((y << 10) | (y << 5) | y);
}

// 256 by 128 is exactly 32768 entries, one for each 15-bit colour, so entry k holds the mapped
// value of colour k itself. Values are stored as they are, without To555, and the key is 0.
GlbImage ColourTable(const char* name, Pixel (*f)(int)) {
    GlbImage image;
    image.name = name;
    image.width = 256;
    image.height = 128;
    image.colourKey = 0;
    image.pixels.resize(32768);
    for (int k = 0; k < 32768; ++k) image.pixels[k] = f(k);
    return image;
}

// --- the nine-piece dialog background: a red lacquer band with gold lines around parchment.

Rgb FrameAt(int x, int y, int size) {
    // Bands by distance from the edge: 0 to 1 are ink, 2 to 8 lacquer, 9 to 11 gold from light to
    // dark, and 12 is a half-ink seam. Everything inside that is parchment.
    const int d = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
    if (d < 2) return kInk;
    if (d < 9) {
        // t runs from 0 at d = 2 to 1 at d = 8. The lacquer is lightest at t = 0.3, which makes
        // the band look rounded.
        const double t = (d - 2) / 6.0;
        Rgb c = Mix(kLacquerLight, kLacquerDark, std::abs(t - 0.3));
        return Shade(c, static_cast<int>((Noise(x, y, 7) - 0.5) * 10));
    }
    if (d == 9) return kGoldLight;
    if (d == 10) return kGold;
    if (d == 11) return kGoldDark;
    if (d == 12) return Mix(kInk, ParchmentAt(x, y), 0.5);
    // Taking the coordinates modulo 32 makes the inner parchment repeat with the 32 pixel piece
    // size.
    return ParchmentAt(x % 32, y % 32);
}

std::vector<Canvas24> DialogPieces() {
    // The frame is painted whole at 96 by 96 and then cut into nine 32 by 32 pieces, so the bands
    // line up across piece borders.
    constexpr int S = 32, F = 3 * S;
    Canvas24 whole(F, F);
    for (int y = 0; y < F; ++y)
        for (int x = 0; x < F; ++x) whole.Set(x, y, FrameAt(x, y, F));
    // Gold corner knots.
    for (int cy : {0, F - S}) {
        for (int cx : {0, F - S}) {
            for (int y = 0; y < S; ++y) {
                for (int x = 0; x < S; ++x) {
                    const int px = cx + x, py = cy + y;
                    // lx and ly mirror the coordinates for the right and bottom corners. Each knot
                    // therefore sits 5.5 pixels in from its own outer corner, as a gold disc of
                    // radius 5.5 ringed with ink out to 6.5.
                    const int lx = cx ? S - 1 - x : x, ly = cy ? S - 1 - y : y;
                    const double r = std::hypot(lx - 5.5, ly - 5.5);
                    if (r < 5.5) whole.Set(px, py, Mix(kGoldLight, kGoldDark, r / 5.5));
                    if (r >= 5.5 && r < 6.5) whole.Set(px, py, kInk);
                }
            }
        }
    }
    std::vector<Canvas24> pieces;
    // Pieces are stored row by row: top-left, top, top-right, left, centre, right, bottom-left,
    // bottom, bottom-right.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            Canvas24 piece(S, S);
            for (int y = 0; y < S; ++y) {
                for (int x = 0; x < S; ++x) {
                    piece.Set(x, y, whole.px[(row * S + y) * F + column * S + x]);
                }
            }
            pieces.push_back(std::move(piece));
        }
    }
    return pieces;
}

// --- the message scroll: rollers left and right, parchment between, shadows.

Rgb RollerAt(int x, int width) {
    const double t = (x + 0.5) / width;  // across the rod
    // A sine across the rod's width is zero at both edges and peaks in the middle, shading it like
    // a cylinder.
    const double light = std::sin(t * 3.14159);
    Rgb c = Mix(kLacquerDark, kLacquerLight, light * 0.9);
    // A pale stripe at 30 to 42 percent of the width acts as a highlight.
    if (t > 0.3 && t < 0.42) c = Mix(c, Rgb{255, 190, 160}, 0.5);
    return c;
}

// Piece of 16 x 16 at piece column pc (0 left, 1 middle, 2 right) and row pr.
Canvas24 ScrollPiece(int pc, int pr) {
    Canvas24 c(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // gy is the row used for parchment noise: 0, 16 or 48 plus y, for the top, middle and
            // bottom rows of pieces.
            const int gy = pr == 0 ? y : (pr == 1 ? 16 + y : 48 + y);
            if (pc == 1) {
                // Paper: from row 5 at the top to row 10 of the bottom pieces.
                if (pr == 0 && y < 5) continue;
                if (pr == 2 && y > 9) continue;
                Rgb p = ParchmentAt(x, gy);
                // Red rules are drawn on rows 8 and 10 of the top pieces and rows 3 and 5 of the
                // bottom pieces. The paper's edge rows (5 at the top, 9 at the bottom) are
                // darkened.
                if ((pr == 0 && (y == 8 || y == 10)) || (pr == 2 && (y == 5 || y == 3)))
                    p = Mix(p, kLacquer, 0.8);
                if (pr == 0 && y == 5) p = Mix(p, kParchmentDark, 0.7);
                if (pr == 2 && y == 9) p = Mix(p, kParchmentDark, 0.7);
                c.Set(x, y, p);
                continue;
            }
            // Rollers: 10 pixels wide, on the inner side of the piece.
            const int rx = pc == 0 ? x - 6 : x;
            if (rx < 0 || rx >= 10) {
                // Paper continues under the roller's inner side only between the rods.
                continue;
            }
            Rgb r = RollerAt(rx, 10);
            // The knobs are discs of radius 4.6, centred at (4.5, 3.5) in the top pieces and (4.5,
            // 12.5) in the bottom ones. Pixels outside a disc are left unset.
            if (pr == 0 && y < 4) {
                // Gold knob at the top.
                const double d = std::hypot(rx - 4.5, y - 3.5);
                if (d > 4.6) continue;
                r = Mix(kGoldLight, kGoldDark, d / 4.6);
            } else if (pr == 2 && y > 11) {
                const double d = std::hypot(rx - 4.5, y - 12.5);
                if (d > 4.6) continue;
                r = Mix(kGoldLight, kGoldDark, d / 4.6);
            } else if ((pr == 0 && (y == 5 || y == 6)) || (pr == 2 && (y == 9 || y == 10))) {
                r = Mix(kGold, kGoldDark, rx / 10.0);
            }
            // Both edge columns of the rod are ink, and this also overrides the knobs and collars.
            if (rx == 0 || rx == 9) r = kInk;
            c.Set(x, y, r);
        }
    }
    return c;
}

// Shadow pieces for the keyed contrast blit: grey 128 changes nothing, darker darkens.
Canvas24 ShadowPiece(int w, int h, int kind) {
    // Kinds 9 to 13 each select one shadow shape. s mixes grey 128 (no change) towards 70 (full
    // shadow).
    Canvas24 c(w, h);
    const Rgb none{128, 128, 128};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double s = 0;  // 0 none, 1 full shadow
            switch (kind) {
                case 9:  // start of the bottom shadow, fading in from the left
                    // Fades in over columns 4 to 14, at half strength on the top two rows.
                    // Example: x = 9, y = 3 gives s = 0.5, which is grey 99.
                    s = std::clamp((x - 4) / 10.0, 0.0, 1.0) * (y >= 2 ? 1 : 0.5);
                    break;
                case 10:
                    s = y >= 2 ? 1 : 0.5;
                    break;
                case 11:  // corner: below row 10 or right of column 10, rounded
                    // An L of columns 10 to 13 and rows 11 to 13. The far corner beyond 14 stays
                    // clear, and a 2 by 2 patch at 12..13 is softened to 0.6.
                    s = (x >= 10 && y < 14) || (y >= 11 && x < 14) ? 1 : 0;
                    if (x >= 14 && y >= 14) s = 0;
                    if (x >= 12 && y >= 12 && x < 14 && y < 14) s = 0.6;
                    break;
                case 12:  // start of the right shadow, fading in from the top
                    // A 4 pixel column (10 to 13) that fades in over rows 2 to 12.
                    s = x >= 10 && x < 14 ? std::clamp((y - 2) / 10.0, 0.0, 1.0) : 0;
                    break;
                case 13:
                    s = x >= 10 && x < 14 ? 1 : 0;
                    break;
            }
            c.Set(x, y, Mix(none, Rgb{70, 70, 70}, s));
        }
    }
    return c;
}

// --- the eagle, seen from above, in 36 headings and 5 wing positions; and its shadow.

bool EagleShape(double u, double v, int wing, Rgb* colour) {
    // The entries are indexed by wing position 0 to 4. Smaller spans have more sweep, so the wings
    // fold back as they shorten.
    static constexpr double kSpan[5] = {21, 18, 14, 10, 16};
    static constexpr double kSweep[5] = {0.10, 0.18, 0.28, 0.40, 0.05};
    const double span = kSpan[wing];
    // u runs along the heading, with positive values towards the beak, and v runs across it. The
    // tests are made in order and the first match wins, so the body covers the wing roots.
    const double av = std::abs(v);
    // Tail: a fan behind the body.
    if (u < -7 && u > -15 && av < 1.8 + (-7 - u) * 0.45) {
        *colour = Mix(Rgb{235, 230, 220}, Rgb{200, 195, 185}, (-7 - u) / 8);
        return true;
    }
    // Body.
    if (std::abs(u) < 9 && av < 2.8 * std::sqrt(std::max(0.0, 1 - (u / 9) * (u / 9)))) {
        *colour = Rgb{84, 58, 38};
        return true;
    }
    // Head and beak.
    if (std::hypot(u - 9.5, v) < 2.4) {
        *colour = Rgb{236, 230, 216};
        return true;
    }
    if (u >= 11.5 && u < 13.5 && av < 1.0) {
        *colour = Rgb{236, 190, 40};
        return true;
    }
    // Wings: a leading edge swept back with the span, feathered tips.
    if (av < span && av > 1) {
        // The leading edge moves back by sweep per unit of span. Example, wing 0 at av = 18: lead
        // = 4 - 1.8 = 2.2 and trail = -3.5 - 1.08 = -4.58.
        const double lead = 4 - av * kSweep[wing];
        double trail = -3.5 - av * kSweep[wing] * 0.6;
        if (av > span * 0.75) {
            // Finger feathers at the tip.
            const double f = std::fmod(av, 2.2);
            // Beyond 75 percent of the span, every 2.2 units of av a 0.9 wide strip pulls the
            // trailing edge forward by 1.8, cutting gaps between the feathers. The chord also
            // narrows outwards. In the example, fmod gives 0.4, so trail becomes -2.78, and then
            // -1.43 after the taper.
            if (f < 0.9) trail += 1.8;
            trail += (av - span * 0.75) * 0.6;
        }
        if (u < lead && u > trail) {
            // t runs from 0 at the leading edge to 1 at the trailing edge. The max with 1.0 keeps
            // it within range where the chord is shorter than a pixel.
            const double t = (lead - u) / std::max(1.0, lead - trail);
            Rgb c = Mix(Rgb{128, 94, 62}, Rgb{58, 40, 28}, t);
            // The outer 30 percent of the span is drawn in a single dark colour.
            if (av > span * 0.7) c = Rgb{40, 30, 24};
            *colour = c;
            return true;
        }
    }
    return false;
}

std::vector<GlbImage> AtomLibrary() {
    // 36 headings times 5 wing positions gives 180 frames per image, stored heading by heading.
    // Frame heading*5 + wing is that pose.
    constexpr int S = 48;
    std::vector<Canvas24> eagles, shadows;
    for (int heading = 0; heading < 36; ++heading) {
        // Headings are 10 degrees apart.
        const double a = heading * 10 * 3.14159265358979 / 180;
        const double ca = std::cos(a), sa = std::sin(a);
        for (int wing = 0; wing < 5; ++wing) {
            Canvas24 e(S, S), s(S, S);
            for (int y = 0; y < S; ++y) {
                for (int x = 0; x < S; ++x) {
                    const double dx = x + 0.5 - S / 2.0, dy = y + 0.5 - S / 2.0;
                    // Heading 0 flies east, 90 north (up the screen).
                    const double u = dx * ca - dy * sa;
                    const double v = dx * sa + dy * ca;
                    Rgb c;
                    if (EagleShape(u, v, wing, &c)) {
                        e.Set(x, y, c);
                        // The shadow is a dithered dark shape, so that the ground shows through.
                        if ((x + y) % 2 == 0) s.Set(x, y, Rgb{36, 40, 30});
                    }
                }
            }
            eagles.push_back(std::move(e));
            shadows.push_back(std::move(s));
        }
    }
    std::vector<GlbImage> images;
    // Both images are 48 by 48 with the hot spot at the centre, so each pose turns about the
    // bird's middle.
    images.push_back(MakeImage("IDG_EAGLE", S, S, eagles, S / 2, S / 2));
    images.push_back(MakeImage("IDG_EAGLESHADOW", S, S, shadows, S / 2, S / 2));
    return images;
}

// --- NNel2Public.GLB

std::vector<GlbImage> PublicLibrary(Fonts& fonts) {
    std::vector<GlbImage> images;
    images.push_back(ColourTable("IDG_COLORTABLIGHT", Light));
    images.push_back(ColourTable("IDG_COLORTABDRAK", Dark));
    images.push_back(ColourTable("IDG_COLORTABGRAY", Grey));
    // Nine 32 by 32 frames, in the row-by-row order of DialogPieces.
    images.push_back(MakeImage("IDG_DEFAULTDLGBK0", 32, 32, DialogPieces()));

    // Message panel: parchment with a red rim, laid out by its hot spot.
    {
        // The hot spot at (380, 140) lies 20 pixels in from the bottom-right corner.
        constexpr int W = 400, H = 160, HX = 380, HY = 140;
        Canvas24 c(W, H);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const int d = std::min(std::min(x, y), std::min(W - 1 - x, H - 1 - y));
                Rgb p = ParchmentAt(x, y);
                if (d == 0)
                    p = kInk;
                else if (d < 3)
                    p = kLacquer;
                else if (d == 3)
                    p = kGold;
                c.Set(x, y, p);
            }
        }
        images.push_back(MakeImage("IDG_DEFAULTMSGBK0", W, H, {c}, HX, HY));
    }

    // Loading bar: a lacquer plaque around the bar, and a gold tile.
    {
        constexpr int W = 480, H = 63;
        Canvas24 c(W, H);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const int d = std::min(std::min(x, y), std::min(W - 1 - x, H - 1 - y));
                // The lacquer is lightest on row 20 and darkens towards both edges. The largest
                // distance, 43, is reached at the bottom row (62).
                Rgb p = Mix(kLacquerLight, kLacquerDark, std::abs(y - 20) / 43.0);
                p = Shade(p, static_cast<int>((Noise(x, y, 9) - 0.5) * 12));
                if (d < 2)
                    p = kInk;
                else if (d == 2)
                    p = kGoldLight;
                else if (d == 3)
                    p = kGold;
                else if (d == 4)
                    p = kGoldDark;
                // Gold studs along the plaque.
                if ((x - 10) % 40 == 0 && (y == 10 || y == H - 11)) p = kGoldLight;
                c.Set(x, y, p);
            }
        }
        images.push_back(MakeImage("IDG_LOADBARBK", W, H, {c}, 20, 20));
        Canvas24 bar(16, 23);
        for (int y = 0; y < 23; ++y) {
            for (int x = 0; x < 16; ++x) {
                Rgb g = Mix(kGoldLight, kGoldDark, std::abs(y - 7) / 15.0);
                // Bright diagonal stripes where (x + y) % 16 < 3. The period equals the tile's
                // width, so tiles laid side by side continue the stripes.
                if ((x + y) % 16 < 3) g = Shade(g, 24);
                bar.Set(x, y, g);
            }
        }
        images.push_back(MakeImage("IDG_LOADBAR", 16, 23, {bar}));
    }

    // Snow: 8 layers of 8 flakes, larger and brighter in the nearer layers; black adds nothing.
    {
        std::vector<Canvas24> flakes;
        for (int layer = 0; layer < 8; ++layer) {
            for (int k = 0; k < 8; ++k) {
                Canvas24 f(12, 12);
                // The radius grows by 0.55 per layer, plus up to 0.5 from noise. Brightness rises
                // from 120 in layer 0 to 232 in layer 7, and blue gets 8 more, at most 240.
                const double radius = 0.8 + layer * 0.55 + Noise(layer, k, 5) * 0.5;
                const double bright = 120 + layer * 16;
                for (int y = 0; y < 12; ++y) {
                    for (int x = 0; x < 12; ++x) {
                        const double d = std::hypot(x + 0.5 - 6 - (k % 3 - 1) * 0.3, y + 0.5 - 6);
                        // Alpha is 1.2 - d/radius, so the core saturates. Layers 4 to 7 add a
                        // faint cross through the centre. Each flake's centre is moved by (k % 3 -
                        // 1) * 0.3 horizontally.
                        double a = std::clamp(1.2 - d / radius, 0.0, 1.0);
                        if (layer > 3 && (std::abs(x - 6) == 0 || std::abs(y - 6) == 0))
                            a = std::min(1.0, a + 0.25);
                        const int v = static_cast<int>(bright * a);
                        f.Set(x, y, Rgb{v, v, std::min(255, v + 8)});
                    }
                }
                flakes.push_back(std::move(f));
            }
        }
        // 64 frames, layer by layer, with the hot spot at the flake's centre.
        GlbImage snow = MakeImage("IDG_SNOW", 12, 12, flakes, 6, 6);
        images.push_back(std::move(snow));
    }

    // Standard buttons.
    struct ButtonLook {
        const char* name;
        int w, h;
        const char* caption;
        int size, arrow;
    } buttons[] = {
        {"IDG_BTNOK", 36, 22, "确定", 13, 0},    {"IDG_BTNCANCEL", 36, 22, "取消", 13, 0},
        {"IDG_BTNOKBIG", 56, 35, "确定", 18, 0}, {"IDG_BTNCANCELBIG", 56, 35, "取消", 18, 0},
        {"IDG_BTNEXIT", 56, 35, "退出", 18, 0},  {"IDG_BTNLEFT", 22, 22, "", 0, 1},
        {"IDG_BTNRIGHT", 22, 22, "", 0, 2},      {"IDG_BTNUP", 22, 22, "", 0, 3},
        {"IDG_BTNDOWN", 22, 22, "", 0, 4},       {"IDG_BTNCLOSE", 24, 24, "", 0, 5},
    };
    // Every button image has the four looks of ButtonFrames.
    for (const ButtonLook& b : buttons) {
        images.push_back(
            MakeImage(b.name, b.w, b.h, ButtonFrames(fonts, b.w, b.h, b.caption, b.size, b.arrow)));
    }
    return images;
}

// --- SgMsgBK.GLB

const char* const kTitles[] = {
    "选择君主",     "选择出征将领", "选择军团主将", "选择太守", "招降俘虏", "选择工作将领",
    "选择当前将领", "选择战斗将领", "选择逃跑城市", "起始年代", "存储进度", "调入进度",
    "徵兵",         "宴请",         "贸易",         "买粮",     "卖粮",     "太守府",
    "赏赐",         "招降",         "搜寻将领",     "筑城",     "治水",     "开发",
    "训练",         "搜寻宝物",     "买卖粮食",
};

std::vector<GlbImage> MessageLibrary(Fonts& fonts) {
    std::vector<GlbImage> images;
    // Pieces 0..8 in the order TL, left, BL, top, centre, bottom, TR, right, BR, each with its
    // hot spot on the corner that meets the centre.
    const int order[9][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1},
                             {1, 2}, {2, 0}, {2, 1}, {2, 2}};
    // This order is column by column, unlike DialogPieces. TL gets the hot spot (16,16), BL gets
    // (16,0), TR gets (0,16) and all other pieces get (0,0).
    const char* names[9] = {"IDG_MSGTL", "IDG_MSGL",  "IDG_MSGBL", "IDG_MSGT", "IDG_MSGC",
                            "IDG_MSGB",  "IDG_MSGTR", "IDG_MSGR",  "IDG_MSGBR"};
    for (int i = 0; i < 9; ++i) {
        const int pc = order[i][0], pr = order[i][1];
        int hx = 0, hy = 0;
        if (i == 0) hx = 16, hy = 16;
        if (i == 2) hx = 16;
        if (i == 6) hy = 16;
        images.push_back(MakeImage(names[i], 16, 16, {ScrollPiece(pc, pr)}, hx, hy));
    }
    // Kinds 9 to 13 map onto the five shadow pieces, and each piece's size is passed to both
    // MakeImage and ShadowPiece.
    images.push_back(MakeImage("IDG_MSGSHADOWB0", 16, 7, {ShadowPiece(16, 7, 9)}));
    images.push_back(MakeImage("IDG_MSGSHADOWB", 8, 7, {ShadowPiece(8, 7, 10)}));
    images.push_back(MakeImage("IDG_MSGSHADOWBR", 16, 16, {ShadowPiece(16, 16, 11)}));
    images.push_back(MakeImage("IDG_MSGSHADOWR0", 16, 16, {ShadowPiece(16, 16, 12)}));
    images.push_back(MakeImage("IDG_MSGSHADOWR", 16, 8, {ShadowPiece(16, 8, 13)}));

    // The caption band is as tall as the list's caption row: the start era's cells write their
    // names in a row of 26 pixels below the picture.
    struct CellLook {
        const char* name;
        int w, h, band;
    } cells[] = {{"IDG_TABLETOWNBK", 68, 68, 16},
                 {"IDG_TABLECROPSBK", 47, 63, 16},
                 {"IDG_TABLE64BK", 68, 84, 16},
                 {"IDG_TABLE64BKGS", 68, 84, 16},
                 {"IDG_TABLEDATEBK", 124, 120, 28}};
    for (const CellLook& c : cells) {
        // Three frames per cell, from CellFrames.
        images.push_back(MakeImage(c.name, c.w, c.h, CellFrames(c.w, c.h, c.band)));
    }

    // Titles: the caption in gold on nothing, with a red outline, a shadow and gold rules.
    for (const char* title : kTitles) {
        int mw = 0, mh = 0;
        // Titles are rendered at size 26 with no width limit.
        std::vector<uint8_t> mask = fonts.Render(title, 26, &mw, &mh);
        // 32 pixels are added on each side for the rules and diamonds, and 6 in height to make
        // room for the outline and shadow.
        const int w = mw + 64, h = mh + 6;
        Canvas24 c(w, h);
        for (int side = 0; side < 2; ++side) {
            for (int x = 0; x < 24; ++x) {
                const int px = side ? w - 1 - x : x;
                const int y = h / 2;
                // Three rows at mid-height form a 24 pixel rule at each end: light gold, then
                // gold, then ink. Each rule brightens towards the centre.
                c.Set(px, y - 1, Mix(kGoldDark, kGoldLight, x / 24.0));
                c.Set(px, y, Mix(kGoldDark, kGold, x / 24.0));
                c.Set(px, y + 1, kInk);
            }
            // Diamonds with a Manhattan radius of 3 sit at x = 26 and w - 27, with an ink edge
            // where |x| + |y| = 3.
            const int dx = side ? w - 27 : 26, dy = h / 2;
            for (int y = -3; y <= 3; ++y)
                for (int x = -3; x <= 3; ++x)
                    if (std::abs(x) + std::abs(y) <= 3)
                        c.Set(dx + x, dy + y, std::abs(x) + std::abs(y) == 3 ? kInk : kGoldLight);
        }
        // The text starts at x = 32, just inside the rules, and is drawn with a shadow.
        DrawLabel(c, mask, mw, mh, 32, 2, kGoldLight, kGold, kLacquerDark, true);
        // The image name appends the title's own text, converted to GBK with the rest of the name
        // in MakeImage.
        images.push_back(MakeImage(std::string("IDG_TITEL_") + title, w, h, {c}));
    }
    return images;
}

// --- SgOption.GLB: the options panel, a lacquered board with a parchment face, the word 选项 at
// the top and recessed grooves behind the three level bars (at y 154, 206 and 232).

std::vector<GlbImage> OptionLibrary(Fonts& fonts) {
    constexpr int w = 216, h = 316;
    Canvas24 c(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int d = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
            // The board uses the same band scheme as FrameAt but narrower: ink under 2, lacquer up
            // to 7, then one light and one dark gold line, then parchment.
            Rgb px = d < 2 ? kInk
                     : d < 8
                         ? Shade(Mix(kLacquerLight, kLacquerDark, std::abs((d - 2) / 5.0 - 0.3)),
                                 static_cast<int>((Noise(x, y, 7) - 0.5) * 10))
                     : d == 8 ? kGoldLight
                     : d == 9 ? kGoldDark
                              : ParchmentAt(x, y);
            c.Set(x, y, px);
        }
    }
    int mw = 0, mh = 0;
    // The language button sits at the top right: an English word keeps clear of it.
    std::vector<uint8_t> mask = fonts.Render("选项", 24, &mw, &mh, 72);
    DrawLabel(c, mask, mw, mh, (w - mw) / 2, 14, kGoldLight, kGold, kLacquerDark, true);
    // Each groove is 18 rows tall, with a dark first row and first column that read as a recessed
    // edge.
    const struct { int x, y, width; } grooves[] = {{28, 152, 164}, {28, 204, 164}, {90, 230, 84}};
    for (const auto& g : grooves) {
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < g.width; ++x)
                c.Set(g.x + x, g.y + y,
                      y == 0 || x == 0 ? kParchmentDark : Shade(ParchmentAt(x, y), -24));
    }
    return {MakeImage("IDG_OPTIONBK", w, h, {c})};
}

bool Write(const std::vector<GlbImage>& images, const std::filesystem::path& path) {
    // Stops before encoding when CheckPictureWords reports false.
    if (!CheckPictureWords()) return false;
    std::vector<uint8_t> bytes;
    std::string error;
    // The library is encoded in memory first and written only if encoding succeeds. Errors are
    // reported with the path prefixed.
    if (!graphics::WriteGlb(images, &bytes, &error)) {
        Fail(path.string() + ": " + error);
        return false;
    }
    if (!WriteFile(path.string(), bytes)) {
        Fail(path.string() + ": cannot write");
        return false;
    }
    return true;
}

int RunArt(const Args& given) {
    // A copy is made because TakeEnglishOption edits the argument list.
    Args args = given;
    if (!TakeEnglishOption(&args)) return 1;
    if (args.size() != 1 && args.size() != 2)
        return Fail("usage: vtool art OUTDIR [LIBRARY] [--english WORDS.txt]");
    // The optional second argument limits the run to one library. A name that matches none writes
    // nothing and still returns 0.
    const std::string only = args.size() == 2 ? args[1] : std::string();
    auto wanted = [&](const char* name) { return only.empty() || only == name; };
    Fonts fonts;
    if (!fonts.Ok()) return Fail(std::string("cannot open the font ") + kCjkFont);
    const std::filesystem::path dir(args[0]);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Libraries are written in a fixed order and the run stops at the first failure. Files written
    // before that failure are left in place.
    if (wanted("NNel2Public.GLB") && !Write(PublicLibrary(fonts), dir / "NNel2Public.GLB"))
        return 1;
    if (wanted("SgMsgBK.GLB") && !Write(MessageLibrary(fonts), dir / "SgMsgBK.GLB")) return 1;
    if (wanted("SgAtom.GLB") && !Write(AtomLibrary(), dir / "SgAtom.GLB")) return 1;
    if (wanted("SgOption.GLB") && !Write(OptionLibrary(fonts), dir / "SgOption.GLB")) return 1;
    return 0;
}

// Declares the art command with its usage line and description, handled by RunArt.
VTOOL_COMMAND(
    art, "art", "OUTDIR [LIBRARY] [--english WORDS.txt]",
    "draws the interface pictures into NNel2Public.GLB, SgMsgBK.GLB, SgAtom.GLB and SgOption.GLB "
    "(with --english their words in English)",
    RunArt);

}  // namespace

}  // namespace velmora::vtool
