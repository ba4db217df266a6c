// The canvas's text operations with the system font pair, and the text colour rows.
//
// Coordinates are relative to the canvas origin, as for every drawing operation. A two-byte
// character is a byte of 0x80 or above followed by its trail byte; only GB2312 codes (lead 0xA1 to
// 0xF8 in the system font, trail 0xA1 to 0xFE) have glyphs, other codes draw nothing and advance.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "graphics/canvas.h"

namespace velmora::text {

using graphics::Canvas;
using graphics::Pixel;

// Size of the buffers of the formatted text operations (with the terminating zero).
inline constexpr size_t kFormatBufferSize = 2048;

// Sets the 16 text colour rows of the canvas:
//   c2 = 0, c3 = 0: all rows c1;
//   c2 != 0, c3 = 0: a gradient from c1 (row 0) to c2 (row 15);
//   c3 != 0: c1 to c2 over rows 0 to 7, then on to c3 at row 15.
// A zero second colour means "none", so black cannot be the middle of a two-colour gradient.
void SetTextColour(Canvas& canvas, Pixel c1, Pixel c2, Pixel c3);

// Draws the 16 x 16 glyph at this byte offset of the system Chinese table, row r in text colour
// r; set bits are plotted, clear bits leave the canvas. An offset outside the table draws nothing.
void DrawSystemGlyph(Canvas& canvas, int x, int y, size_t offset);
// Draws the 8 x 16 system glyph of c the same way.
void DrawSystemChar(Canvas& canvas, int x, int y, uint8_t c);
// Draws a text: two-byte characters at (x, y), 16 wide; Latin characters at (x, y + 2), 8 wide.
// Returns the final x; does nothing (returns x) while the system fonts are not loaded.
int DrawSystemText(Canvas& canvas, int x, int y, const char* text);
// The same with every character below the previous one (y grows by 16); returns the final y.
int DrawSystemTextVertical(Canvas& canvas, int x, int y, const char* text);
// Formats with printf rules into a 2,048-byte buffer (cut at a character boundary when longer)
// and draws it with DrawSystemText.
int DrawSystemTextF(Canvas& canvas, int x, int y, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// printf into a fixed buffer, never past its end: a longer result is cut so that no two-byte
// character is split, and the buffer is always terminated. Returns the length written.
size_t FormatBounded(char* buffer, size_t size, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));
// Cuts a text of this length to at most limit bytes without splitting a two-byte character;
// returns the new length.
size_t CutAtCharacter(const char* text, size_t length, size_t limit);

}  // namespace velmora::text
