// Mark-up text: every game text is drawn and measured through these operations. A text is GBK
// with inline commands introduced by "@":
//
//   @r               new line (lower-case r only)
//   @dx(n) @dy(n)    move the pen
//   @img(name)       frame 0 of an image of the current mark-up image library (a decimal index
//                    when the argument starts with a digit; measuring looks names up only)
//   @imgscale3(name) the same image reduced to a third
//   @Lib(file)       selects the loaded image library of that file name as the current one
//   @Font(f)         T, S, M, L, H or a slot number
//   @RGB(r,g,b)      text colour
//
// Names other than "r" are matched without regard to case; an argument is at most 78 characters
// and ends at ")". A line feed moves down one line (x stays), a carriage return puts x back to the
// start. Drawing and measuring never wrap: a text wrapped to a width by WrapText has its breaks
// written in.
//
// Images come from a MarkupImageSource installed at start-up, which connects the mark-up to the
// image libraries. The current mark-up library outlives the texts: a later text may use @img with
// the library an earlier one selected.
#pragma once

#include <functional>
#include <memory>

#include <string>
#include <string_view>

#include "graphics/canvas.h"

namespace velmora::text {

using graphics::Canvas;
using graphics::Pixel;

// Arguments are copied into buffers of this size: 78 characters and the terminating zero, and one
// byte to spare.
inline constexpr int kMarkupArgumentChars = 78;

// A loaded image library as the mark-up sees it: an opaque handle of the image-library code.
using MarkupLibrary = const void*;

class MarkupImageSource {
  public:
    virtual ~MarkupImageSource() = default;
    // The loaded library whose file name (the part after the last "\" or "/") equals fileName,
    // ignoring case; nullptr when none. Libraries are never loaded by this call.
    virtual MarkupLibrary FindLibrary(std::string_view fileName) = 0;
    // The index of the image of that name (compared exactly), or -1.
    virtual int FindImage(MarkupLibrary library, std::string_view name) = 0;
    // Size of frame 0 of the image; false when the index has no image.
    virtual bool ImageSize(MarkupLibrary library, int index, int* width, int* height) = 0;
    // Draws frame 0 of the image with its top-left at (x, y), reduced by factor (1 or 3), with
    // the library's own hot spot and the canvas's clipping.
    virtual void DrawImage(MarkupLibrary library, Canvas& canvas, int x, int y, int index,
                           int factor) = 0;
};

// Installs the source of the images (nullptr: no images), kept until another is installed. The
// current library is cleared.
void SetMarkupImageSource(std::shared_ptr<MarkupImageSource> source);
MarkupImageSource* GetMarkupImageSource();

// The current mark-up image library, set by @Lib while drawing or measuring.
MarkupLibrary CurrentMarkupLibrary();
void SetCurrentMarkupLibrary(MarkupLibrary library);
// Called by whoever unloads a library: when it is the current one, there is none afterwards.
void ForgetMarkupLibrary(MarkupLibrary library);

// Draws a text with its top-left corner at (x, y) in a MIXCC font slot and colour. An empty slot
// falls back to slot 0; when that is empty too, "???" is drawn with the system font instead.
void DrawText(Canvas& canvas, int font, int x, int y, const char* text, Pixel colour);
// Formats with printf rules into a 2,048-byte buffer (cut at a character boundary when longer)
// and draws it in the canvas's first text colour row.
void DrawTextF(Canvas& canvas, int font, int x, int y, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// The size of the box DrawText would cover. Width and height 0 when neither the slot nor slot 0
// holds a font.
void MeasureText(int font, int* width, int* height, const char* text);

// The watch on cut texts, for checking a translation: while a watch is set, every text DrawText
// draws from inside the clip rectangle is handed to it, with where it was drawn and whether it
// runs past the clip's right or bottom edge (so the player sees only part of it). A box that
// unrolls cuts its texts for a moment, so a text is cut only when it is never drawn whole. Texts
// that begin outside the clip (notices sliding away) are not handed over; neither are those
// drawn while a CutTextWatchPause lives (labels that scroll with the map).
struct CutText {
    std::string text;           // as drawn (GBK mark-up)
    int x = 0, y = 0;           // its top-left corner on the canvas
    int width = 0, height = 0;  // its size
    int clipRight = 0, clipBottom = 0;
    bool cut = false;  // it runs past the clip's right or bottom edge
};
void SetCutTextWatch(std::function<void(const CutText&)> watch);
class CutTextWatchPause {
  public:
    CutTextWatchPause();
    ~CutTextWatchPause();
    CutTextWatchPause(const CutTextWatchPause&) = delete;
    CutTextWatchPause& operator=(const CutTextWatchPause&) = delete;
};

}  // namespace velmora::text

namespace velmora::text {

// A text laid out in a box by WrapText.
struct TextLayout {
    std::string text;           // the text with "@r" written in where lines break
    int width = 0, height = 0;  // its size, as MeasureText gives it
    bool tooWide = false;       // a word, character or picture is wider than the box (a word
                                // is then broken between its characters)
    bool tooTall = false;       // the lines are higher than the box (when a height is given)
    bool Fits() const { return !tooWide && !tooTall; }
};

// Breaks a text into lines no wider than width pixels, as MeasureText would measure them in that
// font. English breaks at spaces (the spaces at a break are dropped) and never inside a word,
// unless the word alone is wider than the line; Chinese may break between any two characters,
// except before closing punctuation (，。、；：？！）》」』”’】〕…—·〉) and after opening
// punctuation (（《「『“‘【〔〈); a Latin word next to a Chinese character may break from it, but a
// Latin mark (, . ; : ! ? ) ] } %) stays with what it follows. Mark-up commands stay with the word
// they stand in (colours, fonts and pictures are measured as drawn); line breaks written in the
// text are kept. With a height (not negative), tooTall tells whether the lines overflow it: the
// text does not fit its box when Fits() is false, and drawing it would spill or be cut.
TextLayout WrapText(int font, int width, const char* text, int height = -1);

}  // namespace velmora::text
