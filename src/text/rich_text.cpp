#include "text/rich_text.h"

#include <algorithm>
#include <array>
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
    std::shared_ptr<MarkupImageSource> source;
    MarkupLibrary current = nullptr;
    // The watch on cut texts and how many pauses of it are open.
    std::function<void(const CutText&)> cutWatch;
    int cutWatchPauses = 0;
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

// The kinds of the units a text is walked in.
enum class Unit { kCommand, kNewLine, kLineFeed, kReturn, kWide, kSpace, kLatin };

// The pen walk shared by drawing (canvas given), measuring (canvas null) and wrapping.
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
        Unit unit;
        while ((p = Step(p, &unit))) {
        }
        width_ = std::max(width_, x_);
    }

    // Carries out the one unit of the text at p (a command, a control character or a
    // character) and says which kind it was; returns where the next one starts, or nullptr at
    // the end of the text (a lead byte at the very end ends it too).
    const uint8_t* Step(const uint8_t* p, Unit* unit) {
        const uint8_t c = *p;
        if (c == 0) return nullptr;
        if (c == '@') {
            *unit = p[1] == 'r' ? Unit::kNewLine : Unit::kCommand;
            return RunCommand(p + 1);
        }
        if (c == '\n') {
            *unit = Unit::kLineFeed;
            LineFeed();
            return p + 1;
        }
        if (c == '\r') {
            *unit = Unit::kReturn;
            CarriageReturn();
            return p + 1;
        }
        if (c >= 0x80) {
            if (p[1] == 0) return nullptr;
            *unit = Unit::kWide;
            if (canvas_) DrawMixccGlyph(font_, *canvas_, x_, y_, p[0], p[1], colour_);
            x_ = Move(x_, FontWidth(font_));
            return p + 2;
        }
        *unit = c == ' ' ? Unit::kSpace : Unit::kLatin;
        if (const LatinGlyph* glyph = GetLatinGlyph(font_, c)) {
            // The English font's own letter, as wide as it is.
            if (canvas_) DrawLatinChar(font_, *canvas_, x_, y_, c, colour_);
            x_ = Move(x_, glyph->advance);
        } else {
            if (canvas_) DrawMixccChar(font_, *canvas_, x_, y_, c, colour_);
            x_ = Move(x_, FontWidth(font_) / 2);
        }
        return p + 1;
    }

    int X() const { return x_; }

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
                MarkupImageSource* source = Markup().source.get();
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
        MarkupImageSource* source = Markup().source.get();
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

// --- wrapping

// Two-byte punctuation that never starts a line (closing marks, pauses, ellipses and dashes) and
// that never ends one (opening marks), as Chinese is set; codes lead byte first.
constexpr std::array<uint16_t, 19> kNoLineStart = {
    0xA3AC, 0xA1A3, 0xA1A2, 0xA3BB, 0xA3BA, 0xA3BF, 0xA3A1, 0xA3A9, 0xA1B7, 0xA1B9,
    0xA1BB, 0xA1B1, 0xA1AF, 0xA1BF, 0xA1B3, 0xA1AD, 0xA1AA, 0xA1A4, 0xA1B5};
constexpr std::array<uint16_t, 9> kNoLineEnd = {0xA3A8, 0xA1B6, 0xA1B8, 0xA1BA, 0xA1B0,
                                                0xA1AE, 0xA1BE, 0xA1B2, 0xA1B4};

// Whether a line may break before a character, given the character before it. Latin letters and
// marks hold together (a word breaks only at its spaces); a two-byte character may go to a new
// line except when it is closing punctuation, after opening punctuation, or a Latin mark such
// as "," or ")" that follows it.
bool MayBreakBetween(const uint8_t* before, const uint8_t* at) {
    const bool wideBefore = before[0] >= 0x80, wideAt = at[0] >= 0x80;
    if (!wideBefore && !wideAt) return false;
    const auto code = [](const uint8_t* c) { return static_cast<uint16_t>(c[0] << 8 | c[1]); };
    const auto in = [](const auto& list, uint16_t c) {
        return std::find(list.begin(), list.end(), c) != list.end();
    };
    if (wideAt && in(kNoLineStart, code(at))) return false;
    if (wideBefore && in(kNoLineEnd, code(before))) return false;
    if (!wideAt && std::strchr(",.;:!?)]}%", at[0])) return false;
    if (!wideBefore && std::strchr("([{", before[0])) return false;
    return true;
}

// One unit of the text as the wrapper keeps it: its bytes and how far it moved the pen.
struct Piece {
    const uint8_t* begin;
    const uint8_t* end;
    int advance;
};

// Greedy line filling over the units of a walk: words (and runs of characters that hold
// together) go on the line while they fit, the spaces before a word that goes to a new line are
// dropped, and a word wider than a whole line is broken between its characters.
class Wrapper {
  public:
    Wrapper(int width, std::string* out) : width_(width), out_(out) {}

    void Add(Unit unit, const uint8_t* begin, const uint8_t* end, int advance) {
        switch (unit) {
            case Unit::kNewLine:
            case Unit::kReturn:
                EndWord();
                Emit(spaces_);
                Emit(begin, end);
                line_ = 0;
                break;
            case Unit::kLineFeed:  // down a line, the pen where it was
                EndWord();
                Emit(spaces_);
                Emit(begin, end);
                break;
            case Unit::kSpace:
                EndWord();
                spaces_.push_back({begin, end, advance});
                break;
            case Unit::kCommand:  // belongs to the word it stands in or before
                word_.push_back({begin, end, advance});
                break;
            case Unit::kWide:
            case Unit::kLatin:
                if (lastChar_ && MayBreakBetween(lastChar_, begin)) EndWord();
                word_.push_back({begin, end, advance});
                lastChar_ = begin;
                break;
        }
        if (unit != Unit::kWide && unit != Unit::kLatin && unit != Unit::kCommand)
            lastChar_ = nullptr;
    }

    void Finish() {
        EndWord();
        Emit(spaces_);
    }
    bool TooWide() const { return tooWide_; }

  private:
    static int Width(const std::vector<Piece>& pieces) {
        int w = 0;
        for (const Piece& p : pieces) w += p.advance;
        return w;
    }

    void Emit(const uint8_t* begin, const uint8_t* end) {
        out_->append(reinterpret_cast<const char*>(begin), static_cast<size_t>(end - begin));
    }
    void Emit(std::vector<Piece>& pieces) {
        for (const Piece& p : pieces) {
            Emit(p.begin, p.end);
            line_ += p.advance;
        }
        pieces.clear();
    }
    void NewLine() {
        out_->append("@r");
        line_ = 0;
    }

    // Puts the word ended here on the line, or on a new one.
    void EndWord() {
        if (word_.empty()) return;
        const int spaces = Width(spaces_), word = Width(word_);
        if (line_ > 0 && line_ + spaces + word > width_) {
            spaces_.clear();
            NewLine();
        }
        Emit(spaces_);
        if (line_ + word <= width_) {
            Emit(word_);
            return;
        }
        // Wider than a whole line: as many characters a line as fit, at least one. The text does
        // not fit its box.
        tooWide_ = true;
        for (const Piece& p : word_) {
            if (line_ > 0 && p.advance > 0 && line_ + p.advance > width_) NewLine();
            Emit(p.begin, p.end);
            line_ += p.advance;
        }
        word_.clear();
    }

    int width_;
    std::string* out_;
    int line_ = 0;  // the pen's distance from the line's start
    std::vector<Piece> spaces_, word_;
    const uint8_t* lastChar_ = nullptr;  // the last character of the word, for the break rules
    bool tooWide_ = false;
};

}  // namespace

TextLayout WrapText(int font, int width, const char* text, int height) {
    TextLayout layout;
    const int start = StartFont(font);
    if (!text) text = "";
    if (start < 0) {
        layout.text = text;
        return layout;
    }
    Walk walk(nullptr, start, 0, 0, 0);
    Wrapper wrapper(std::max(width, 0), &layout.text);
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    Unit unit;
    for (;;) {
        const int before = walk.X();
        const uint8_t* next = walk.Step(p, &unit);
        if (!next) break;
        wrapper.Add(unit, p, next, walk.X() - before);
        p = next;
    }
    wrapper.Finish();
    MeasureText(font, &layout.width, &layout.height, layout.text.c_str());
    layout.tooWide = wrapper.TooWide() || layout.width > width;
    layout.tooTall = height >= 0 && layout.height > height;
    return layout;
}

void SetMarkupImageSource(std::shared_ptr<MarkupImageSource> source) {
    Markup().source = std::move(source);
    Markup().current = nullptr;
}

MarkupImageSource* GetMarkupImageSource() {
    return Markup().source.get();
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

namespace {
void CheckCut(const Canvas& canvas, int start, int x, int y, const char* text) {
    Walk measure(nullptr, start, 0, 0, 0);
    measure.Run(text);
    CutText cut;
    cut.x = canvas.OriginX() + x;
    cut.y = canvas.OriginY() + y;
    cut.width = measure.Width();
    cut.height = measure.Height();
    cut.clipRight = canvas.ClipRight();
    cut.clipBottom = canvas.ClipBottom();
    const bool startsInside = cut.x >= canvas.ClipLeft() && cut.x < cut.clipRight &&
                              cut.y >= canvas.ClipTop() && cut.y < cut.clipBottom;
    if (!startsInside || cut.width <= 0) return;
    cut.cut = cut.x + cut.width > cut.clipRight || cut.y + cut.height > cut.clipBottom;
    cut.text = text;
    Markup().cutWatch(cut);
}
}  // namespace

void SetCutTextWatch(std::function<void(const CutText&)> watch) {
    Markup().cutWatch = std::move(watch);
}

CutTextWatchPause::CutTextWatchPause() {
    ++Markup().cutWatchPauses;
}

CutTextWatchPause::~CutTextWatchPause() {
    --Markup().cutWatchPauses;
}

void DrawText(Canvas& canvas, int font, int x, int y, const char* text, Pixel colour) {
    const int start = StartFont(font);
    if (start < 0) {
        DrawSystemTextF(canvas, x, y, "???");
        return;
    }
    if (!text) return;
    if (Markup().cutWatch && Markup().cutWatchPauses == 0) CheckCut(canvas, start, x, y, text);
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
