#include "text/canvas_text.h"

#include <cstdio>
#include <cstring>

#include "text/font_library.h"
#include "text/system_font_data.h"

namespace velmora::text {

namespace {

// One channel of a gradient step; the division truncates toward zero.
int Step(int from, int to, int i, int steps) {
    return from + (to - from) * i / steps;
}

Pixel Between(const Canvas& canvas, Pixel a, Pixel b, int i, int steps) {
    return canvas.MakeColour(Step(canvas.RedOf(a), canvas.RedOf(b), i, steps),
                             Step(canvas.GreenOf(a), canvas.GreenOf(b), i, steps),
                             Step(canvas.BlueOf(a), canvas.BlueOf(b), i, steps));
}

// Plots the set bits of one glyph row, bit 7 of the first byte leftmost.
void PlotBits(Canvas& canvas, int x, int y, uint32_t bits, int count, Pixel colour) {
    for (int b = 0; b < count; ++b) {
        if (bits & (1u << (count - 1 - b))) canvas.PutPixel(x + b, y, colour);
    }
}

// The byte offset of a two-byte code in the system Chinese table, or -1 when it has no glyph.
int64_t SystemGlyphOffset(uint8_t lead, uint8_t trail) {
    if (lead < 0xA1 || lead > 0xA0 + kSystemChineseRows || trail < 0xA1 || trail > 0xFE) return -1;
    return int64_t{32} * ((lead - 0xA1) * 94 + (trail - 0xA1));
}

// Walks a text with the system fonts; each character is drawn at (x, y) and the pen moves by
// (dx, dy) per character width (16 for two-byte, 8 for Latin) or by 16 down when vertical.
int WalkSystemText(Canvas& canvas, int x, int y, const char* text, bool vertical) {
    if (!SystemFontLoaded() || !text) return vertical ? y : x;
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    while (*p) {
        if (*p >= 0x80) {
            if (p[1] == 0) break;  // a lead byte at the end of the text ends it
            const int64_t offset = SystemGlyphOffset(p[0], p[1]);
            if (offset >= 0) DrawSystemGlyph(canvas, x, y, static_cast<size_t>(offset));
            p += 2;
            if (vertical) {
                y += 16;
            } else {
                x += 16;
            }
        } else {
            DrawSystemChar(canvas, x, y + 2, *p);
            ++p;
            if (vertical) {
                y += 16;
            } else {
                x += 8;
            }
        }
    }
    return vertical ? y : x;
}

}  // namespace

void SetTextColour(Canvas& canvas, Pixel c1, Pixel c2, Pixel c3) {
    Pixel* rows = canvas.textColours;
    if (c3 != 0) {
        for (int i = 0; i < 8; ++i) rows[i] = Between(canvas, c1, c2, i, 7);
        for (int i = 8; i < 16; ++i) rows[i] = Between(canvas, c2, c3, i - 7, 8);
    } else if (c2 != 0) {
        for (int i = 0; i < 16; ++i) rows[i] = Between(canvas, c1, c2, i, 15);
    } else {
        for (int i = 0; i < 16; ++i) rows[i] = c1;
    }
}

void DrawSystemGlyph(Canvas& canvas, int x, int y, size_t offset) {
    if (offset > kSystemChineseBytes - 32) return;
    const uint8_t* glyph = kSystemChineseFont + offset;
    for (int r = 0; r < 16; ++r) {
        const uint32_t bits = static_cast<uint32_t>(glyph[2 * r] << 8 | glyph[2 * r + 1]);
        PlotBits(canvas, x, y + r, bits, 16, canvas.textColours[r]);
    }
}

void DrawSystemChar(Canvas& canvas, int x, int y, uint8_t c) {
    const uint8_t* glyph = kSystemLatinFont + size_t{c} * 16;
    for (int r = 0; r < 16; ++r) PlotBits(canvas, x, y + r, glyph[r], 8, canvas.textColours[r]);
}

int DrawSystemText(Canvas& canvas, int x, int y, const char* text) {
    return WalkSystemText(canvas, x, y, text, false);
}

int DrawSystemTextVertical(Canvas& canvas, int x, int y, const char* text) {
    return WalkSystemText(canvas, x, y, text, true);
}

int DrawSystemTextF(Canvas& canvas, int x, int y, const char* format, ...) {
    char buffer[kFormatBufferSize];
    va_list args;
    va_start(args, format);
    FormatBounded(buffer, sizeof buffer, format, args);
    va_end(args);
    return DrawSystemText(canvas, x, y, buffer);
}

size_t CutAtCharacter(const char* text, size_t length, size_t limit) {
    if (length <= limit) return length;
    size_t end = 0;
    // Walks whole characters from the start: a trail byte can look like anything.
    while (end < limit) {
        const size_t next = static_cast<uint8_t>(text[end]) >= 0x80 ? end + 2 : end + 1;
        if (next > limit) break;
        end = next;
    }
    return end;
}

size_t FormatBounded(char* buffer, size_t size, const char* format, va_list args) {
    if (size == 0) return 0;
    if (!format) {
        buffer[0] = 0;
        return 0;
    }
    const int n = std::vsnprintf(buffer, size, format, args);
    if (n < 0) {
        buffer[0] = 0;
        return 0;
    }
    size_t length = static_cast<size_t>(n);
    // vsnprintf wrote size - 1 bytes of a longer text; a two-byte character split there is
    // dropped.
    if (length >= size) length = CutAtCharacter(buffer, static_cast<size_t>(n), size - 1);
    buffer[length] = 0;
    return length;
}

}  // namespace velmora::text
