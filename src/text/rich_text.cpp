#include "text/rich_text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "text/canvas_text.h"
#include "text/font_library.h"

namespace velmora::text {

namespace {

// Pen moves are kept within this bound so that no text, however long, overflows a coordinate.
constexpr int64_t kPenLimit = int64_t{1} << 30;

struct MarkupState {
    MarkupImageSource* source = nullptr;
    MarkupLibrary current = nullptr;
};

MarkupState& Markup() {
    static MarkupState state;
    return state;
}

int Move(int value, int64_t delta) {
    return static_cast<int>(std::clamp<int64_t>(value + delta, -kPenLimit, kPenLimit));
}

// Decimal integer as the commands read it: leading blanks, an optional sign, digits up to the
// first non-digit. Saturates instead of overflowing.
int64_t ParseInt(const char* s) {
    while (*s == ' ' || *s == '\t') ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    int64_t value = 0;
    while (*s >= '0' && *s <= '9') {
        value = std::min<int64_t>(value * 10 + (*s++ - '0'), kPenLimit);
    }
    return negative ? -value : value;
}

int SlotHeight(int slot) {
    return FontLoaded(slot) ? GetFontHeight(slot) : 0;
}

int FontWidth(int slot) {
    const MixccFont* font = GetFont(slot);
    return font && font->loaded ? font->m_FontWidth : 0;
}

// True when the text at p starts with name, ASCII letters in any case.
bool MatchName(const uint8_t* p, const char* name) {
    for (; *name; ++p, ++name) {
        const int a = *p, b = static_cast<uint8_t>(*name);
        if (a == 0) return false;
        const int la = (a >= 'A' && a <= 'Z') ? a + 32 : a;
        const int lb = (b >= 'A' && b <= 'Z') ? b + 32 : b;
        if (la != lb) return false;
    }
    return true;
}

// Copies the argument after a command name: up to ")", the end of the text or 78 characters;
// then one more character (normally the ")") is skipped unless the text has ended.
const uint8_t* ReadArgument(const uint8_t* p, char* out) {
    int n = 0;
    while (*p && *p != ')' && n < kMarkupArgumentChars) out[n++] = static_cast<char>(*p++);
    out[n] = 0;
    if (*p) ++p;
    return p;
}

enum class Command { kNone, kDx, kDy, kImg, kImgScale3, kLib, kFont, kRgb };

struct CommandName {
    Command command;
    const char* name;
};
// Tried in this order; the first that matches is carried out.
constexpr CommandName kCommands[] = {
    {Command::kDx, "dx("},   {Command::kDy, "dy("},
    {Command::kImg, "img("}, {Command::kImgScale3, "imgscale3("},
    {Command::kLib, "Lib("}, {Command::kFont, "Font("},
    {Command::kRgb, "RGB("},
};

int FontOfArgument(const char* argument) {
    switch (argument[0]) {
        case 'T':
        case 't':
            return kFontSlotT;
        case 'S':
        case 's':
            return kFontSlotS;
        case 'M':
        case 'm':
            return kFontSlotM;
        case 'L':
        case 'l':
            return kFontSlotL;
        case 'H':
        case 'h':
            return kFontSlotH;
        default: {
            // A number outside the slots names no font at all.
            const int64_t n = ParseInt(argument);
            return n >= 0 && n < kFontSlots ? static_cast<int>(n) : -1;
        }
    }
}

// The pen walk shared by drawing (canvas given) and measuring (canvas null).
class Walk {
  public:
    Walk(Canvas* canvas, int font, int x, int y, Pixel colour)
        : canvas_(canvas),
          font_(font),
          colour_(colour),
          x_(x),
          startX_(x),
          y_(y),
          lineHeight_(SlotHeight(font)) {}

    void Run(const char* text) {
        const auto* p = reinterpret_cast<const uint8_t*>(text);
        while (*p) {
            const uint8_t c = *p;
            if (c == '@') {
                p = RunCommand(p + 1);
            } else if (c == '\n') {
                LineFeed();
                ++p;
            } else if (c == '\r') {
                CarriageReturn();
                ++p;
            } else if (c >= 0x80) {
                if (p[1] == 0) break;  // a lead byte at the end of the text ends it
                if (canvas_) DrawMixccGlyph(font_, *canvas_, x_, y_, p[0], p[1], colour_);
                x_ = Move(x_, FontWidth(font_));
                p += 2;
            } else if (const LatinGlyph* glyph = GetLatinGlyph(font_, c)) {
                // The English font's own letter, as wide as it is.
                if (canvas_) DrawLatinChar(font_, *canvas_, x_, y_, c, colour_);
                x_ = Move(x_, glyph->advance);
                ++p;
            } else {
                if (canvas_) DrawMixccChar(font_, *canvas_, x_, y_, c, colour_);
                x_ = Move(x_, FontWidth(font_) / 2);
                ++p;
            }
        }
        width_ = std::max(width_, x_);
    }

    int Width() const { return width_; }
    int Height() const { return std::max(Move(y_, SlotHeight(font_)), imageBottom_); }

  private:
    void LineFeed() {
        y_ = Move(y_, lineHeight_);
        lineHeight_ = SlotHeight(font_);
    }
    void CarriageReturn() {
        width_ = std::max(width_, x_);
        x_ = startX_;
    }

    // Carries out the command after an "@"; returns where the text goes on.
    const uint8_t* RunCommand(const uint8_t* p) {
        if (*p == 'r') {
            LineFeed();
            CarriageReturn();
            return p + 1;
        }
        for (const CommandName& entry : kCommands) {
            if (!MatchName(p, entry.name)) continue;
            char argument[kMarkupArgumentChars + 2];
            const uint8_t* next = ReadArgument(p + std::strlen(entry.name), argument);
            Execute(entry.command, argument);
            return next;
        }
        return p;  // not a command: the "@" is dropped, what follows is text
    }

    void Execute(Command command, const char* argument) {
        switch (command) {
            case Command::kDx:
                x_ = Move(x_, ParseInt(argument));
                break;
            case Command::kDy:
                y_ = Move(y_, ParseInt(argument));
                break;
            case Command::kImg:
                Image(argument, 1);
                break;
            case Command::kImgScale3:
                Image(argument, 3);
                break;
            case Command::kLib: {
                MarkupImageSource* source = Markup().source;
                Markup().current = source ? source->FindLibrary(argument) : nullptr;
                break;
            }
            case Command::kFont: {
                const int slot = FontOfArgument(argument);
                if (slot >= 0 && FontLoaded(slot)) font_ = slot;
                lineHeight_ = std::max(lineHeight_, slot >= 0 ? SlotHeight(slot) : 0);
                break;
            }
            case Command::kRgb:
                if (canvas_) Colour(argument);
                break;
            case Command::kNone:
                break;
        }
    }

    void Image(const char* argument, int factor) {
        MarkupImageSource* source = Markup().source;
        const MarkupLibrary library = Markup().current;
        if (!argument[0] || !source || !library) return;
        // Drawing takes an argument that starts with a digit as an index; measuring looks every
        // argument up by name.
        const bool byIndex = canvas_ && argument[0] >= '0' && argument[0] <= '9';
        const int64_t index = byIndex ? ParseInt(argument) : source->FindImage(library, argument);
        int width = 0, height = 0;
        if (index < 0 || index > INT32_MAX ||
            !source->ImageSize(library, static_cast<int>(index), &width, &height)) {
            return;
        }
        if (canvas_) source->DrawImage(library, *canvas_, x_, y_, static_cast<int>(index), factor);
        x_ = Move(x_, width / factor);
        lineHeight_ = std::max(lineHeight_, height / factor);
        imageBottom_ = std::max(imageBottom_, Move(y_, height / factor));
    }

    void Colour(const char* argument) {
        const char* first = std::strchr(argument, ',');
        const char* second = first ? std::strchr(first + 1, ',') : nullptr;
        if (!second) return;
        const auto channel = [](const char* s) {
            return static_cast<int>(std::clamp<int64_t>(ParseInt(s), 0, 255));
        };
        colour_ = canvas_->MakeColour(channel(argument), channel(first + 1), channel(second + 1));
    }

    Canvas* canvas_;
    int font_;
    Pixel colour_;
    int x_, startX_, y_;
    int lineHeight_;
    int width_ = 0;
    int imageBottom_ = 0;
};

// The start font: the slot when it holds a font, else slot 0, else none (-1).
int StartFont(int font) {
    if (FontLoaded(font)) return font;
    return FontLoaded(0) ? 0 : -1;
}

}  // namespace

void SetMarkupImageSource(MarkupImageSource* source) {
    Markup().source = source;
    Markup().current = nullptr;
}

MarkupImageSource* GetMarkupImageSource() {
    return Markup().source;
}

MarkupLibrary CurrentMarkupLibrary() {
    return Markup().current;
}

void SetCurrentMarkupLibrary(MarkupLibrary library) {
    Markup().current = library;
}

void ForgetMarkupLibrary(MarkupLibrary library) {
    if (library && Markup().current == library) Markup().current = nullptr;
}

void DrawText(Canvas& canvas, int font, int x, int y, const char* text, Pixel colour) {
    const int start = StartFont(font);
    if (start < 0) {
        DrawSystemTextF(canvas, x, y, "???");
        return;
    }
    if (!text) return;
    Walk walk(&canvas, start, x, y, colour);
    walk.Run(text);
}

void DrawTextF(Canvas& canvas, int font, int x, int y, const char* format, ...) {
    char buffer[kFormatBufferSize];
    va_list args;
    va_start(args, format);
    FormatBounded(buffer, sizeof buffer, format, args);
    va_end(args);
    DrawText(canvas, font, x, y, buffer, canvas.textColours[0]);
}

void MeasureText(int font, int* width, int* height, const char* text) {
    int w = 0, h = 0;
    const int start = StartFont(font);
    if (start >= 0) {
        Walk walk(nullptr, start, 0, 0, 0);
        walk.Run(text ? text : "");
        w = walk.Width();
        h = walk.Height();
    }
    if (width) *width = w;
    if (height) *height = h;
}

}  // namespace velmora::text
