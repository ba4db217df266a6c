/*
 * Runs short-lived visual effects and two full-screen extras, weather and a loading bar. An
 * EffectList owns heap effects: each Effect adds itself on construction, UpdateAll deletes the
 * dead and updates the rest, DrawAll draws them in list order offset by the list's view position,
 * and CheckAll lets effects veto a rectangle another wants to enter. Eagles wander an area,
 * notices fall to a floor and slide away, image effects animate or move. Weather keeps two private
 * flake arrays; the loading bar draws straight to the main window's canvas using state held in the
 * overlays.
 */
#include "gui/effects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "data/english_format.h"
#include "data/language.h"
#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "gui/interface_sound.h"
#include "gui/overlays.h"
#include "gui/shared_parts.h"
#include "platform/random.h"
#include "shell/main_window.h"
#include "shell/widget.h"
#include "text/font_library.h"
#include "text/rich_text.h"

namespace velmora::gui {

// ================================================================ Effect and EffectList

Effect::Effect(EffectList* owner) : list(owner) {
    // A refused effect (null owner or list full at kMaxEffects) is not in the list, so the list
    // never updates, draws or deletes it.
    if (owner) owner->Add(this);
}

Effect::~Effect() = default;

bool Effect::Check(Effect*, int, int, int, int) {
    return true;
}

EffectList::~EffectList() {
    Clear();
}

// Dead effects are deleted before being updated, so one marked dead in Update is still drawn once
// before the next call removes it. Effects added during Update are appended and updated in the
// same pass, since the bound is rechecked.
void EffectList::UpdateAll() {
    for (int i = 0; i < Count();) {
        if (effects_[i]->dead) {
            RemoveAt(i);
            continue;
        }
        effects_[i]->Update();
        ++i;
    }
}

void EffectList::DrawAll(Canvas& canvas) {
    for (Effect* effect : effects_) effect->Draw(canvas);
}

void EffectList::Clear() {
    // Emptying the vector first means destructors run against an empty list, so none can reach an
    // entry already freed through it.
    std::vector<Effect*> old;
    old.swap(effects_);
    for (Effect* effect : old) delete effect;
}

bool EffectList::Add(Effect* effect) {
    if (!effect || Count() >= kMaxEffects) return false;
    effects_.push_back(effect);
    return true;
}

void EffectList::RemoveAt(int index) {
    if (index < 0 || index >= Count()) return;
    Effect* effect = effects_[index];
    // Erased before deletion so the destructor runs with the effect already out of the list.
    effects_.erase(effects_.begin() + index);
    delete effect;
}

bool EffectList::CheckAll(Effect* effect, int left, int top, int right, int bottom) {
    for (Effect* other : effects_) {
        // The first objection wins; the asking effect is never consulted about itself.
        if (other != effect && !other->Check(effect, left, top, right, bottom)) return false;
    }
    return true;
}

void EffectList::GetViewPos(int* x, int* y) const {
    *x = viewX_;
    *y = viewY_;
}

bool EffectList::Contains(const Effect* effect) const {
    return std::find(effects_.begin(), effects_.end(), effect) != effects_.end();
}

// ================================================================ Eagle

namespace {

// rand() mod n for the flight range: an empty or reversed range gives 0 (the eagle starts at the
// minimum) instead of dividing by zero.
int RandomBelow(int n) {
    return n > 0 ? EffectRandom() % n : 0;
}
}  // namespace

Eagle::Eagle(EffectList* owner) : Effect(owner) {
    // Starts anywhere in the area, speed 1 to 3, turn rate -5 to 4 per update, first turn change
    // after 10 to 39 updates and first sound after 30 to 829 draws.
    const EffectList::EagleArea area = owner ? owner->eagleArea : EffectList::EagleArea{};
    x = area.minX + RandomBelow(area.maxX - area.minX);
    y = area.minY + RandomBelow(area.maxY - area.minY);
    heading = EffectRandom() % 360;
    wingFrame = 0;
    speed = EffectRandom() % 3 + 1;
    turnRate = EffectRandom() % 10 - 5;
    turnTimer = EffectRandom() % 30 + 10;
    glideLength = EffectRandom() % (std::abs(turnRate) + 3) + 2;
    glideCounter = 0;
    soundTimer = EffectRandom() % 800 + 30;
}

Eagle* SpawnEagle(EffectList* list) {
    return MakeEffect<Eagle>(list);
}

void Eagle::Update() {
    // When the timer runs out a new turn rate and a timer of 18 to 67 are drawn. Glides are short
    // on tight turns, 13 / (turn + 1) + 1 (turn 4 gives 3), but near-straight flight usually gets
    // 10 to 99; speed is 36 / (turn + 9), 4 at turn 0 and 2 at turn 5.
    if (--turnTimer < 0) {
        turnRate = EffectRandom() % 10 - 5;
        const int r = EffectRandom() % 50;
        turnTimer = r + 18;
        const int turn = std::abs(turnRate);
        glideLength = 13 / (turn + 1) + 1;
        if (r > 2 && turn < 2) glideLength = EffectRandom() % 90 + 10;
        speed = 36 / (turn + 9);
    }
    // Wing frames cycle 0 to 9, except that 2 is held as the glide pose until glideCounter passes
    // glideLength, then flapping resumes at 3.
    if (wingFrame == 2) {
        if (++glideCounter > glideLength) {
            glideCounter = 0;
            wingFrame = 3;
        }
    } else {
        wingFrame = (wingFrame + 1) % 10;
    }
    // Adding 360 keeps the heading non-negative, since the turn rate is never below -5.
    heading = (heading + turnRate + 360) % 360;
    x += std::cos(heading * kDegree) * speed;
    y -= std::sin(heading * kDegree) * speed;
    const EffectList::EagleArea area = list ? list->eagleArea : EffectList::EagleArea{};
    // Leaving the area points the eagle straight back in; y falls at heading 90, so above the area
    // it takes 270 and below it 90. At a corner the later test wins.
    if (x < area.minX) heading = 0;
    if (x > area.maxX) heading = 180;
    if (y < area.minY) heading = 270;
    if (y > area.maxY) heading = 90;
}

void Eagle::Draw(Canvas& canvas) {
    int vx = 0, vy = 0;
    if (list) list->GetViewPos(&vx, &vy);
    const int sx = static_cast<int>(x - vx), sy = static_cast<int>(y - vy);
    // 36 headings of 10 degrees with 5 wing images each: heading 127 and wing frame 7 give 12 * 5
    // + 3 = 63.
    const int frame = (heading / 10) * 5 + wingFrame / 2;
    ImageLibrary* library = SharedLibrary(kAtomLibraryName);
    // Image 1 goes first, 35 left and 120 below, so image 0 lands over it.
    library->DrawKeyed(canvas, sx - 35, sy + 120, 1, frame);
    library->DrawKeyed(canvas, sx, sy, 0, frame);
    // The timer counts draws; on expiry one of Eagle1.wav to Eagle6.wav plays and the next waits
    // 60 to 759 draws.
    if (--soundTimer < 0) {
        soundTimer = EffectRandom() % 700 + 60;
        char name[16];
        std::snprintf(name, sizeof(name), "Eagle%d.wav", EffectRandom() % 6 + 1);
        PlayInterfaceSound(name, 128, sx, sy, 3);
    }
}

// ================================================================ Notice

namespace {
constexpr int kScreenRight = 636;
int MessageFont() {
    return text::GetDefaultFonts().huge;
}
}  // namespace

Notice::Notice(EffectList* owner, const std::string& message) : Effect(owner) {
    text = CutGbk(English() ? TidySpaces(message) : message, kTextBytes - 1);
    const EffectList::NoticeArea area = owner ? owner->noticeArea : EffectList::NoticeArea{};
    x = area.x;
    y = area.startY;
    int tw = 0, th = 0;
    text::MeasureText(MessageFont(), &tw, &th, text.c_str());
    // An English report is longer than the Chinese ones the area was made for: it is broken into
    // lines that end before the screen's edge.
    if (English() && x + tw + 20 > kScreenRight) {
        text = text::WrapText(MessageFont(), kScreenRight - x - 20, text.c_str()).text;
        text::MeasureText(MessageFont(), &tw, &th, text.c_str());
    }
    // The text is drawn 10 pixels in from each side; y is the box's bottom edge, the box spanning
    // y - height to y.
    width = tw + 20;
    // The English letters hang below their line (g, p, y): the box keeps them off its frame.
    height = th + (English() ? 14 : 10);
    // A notice of several lines starts low enough for its top to stay on the screen.
    if (English()) y = std::max(y, height + 10);
    // livingNotices counts notices not yet destroyed; serial orders them by creation for Check's
    // tie-break.
    if (owner) {
        ++owner->livingNotices;
        serial = owner->noticesMade++;
    }
    PlayInterfaceSound("MsgDown.wav", 87, 320, 240, 3);
}

Notice::~Notice() {
    if (list) --list->livingNotices;
}

Notice* AddNotice(EffectList* list, const std::string& text) {
    return MakeEffect<Notice>(list, text);
}

bool Notice::Check(Effect* other, int l, int t, int r, int b) {
    if (other == this) return true;
    // A falling notice waits only for those below it, and one level with it for the older:
    // two that came at the same place would otherwise wait for each other forever.
    if (const auto* mover = dynamic_cast<const Notice*>(other)) {
        if (y < mover->y || (y == mover->y && serial > mover->serial)) return true;
    }
    // Boxes that touch or overlap clash.
    const bool apart = r < x || l > x + width || b < y - height || t > y;
    return apart;
}

void Notice::Update() {
    const int floor = list ? list->noticeArea.floorY : 0;
    // Resting on the floor, from count 61 the notice slides left, x = -((counter - 60) * width) /
    // 40 (width 200 at count 80 gives -100), and dies after 100. With more than 6 alive, any
    // resting over 2 updates dies at once.
    if (y == floor) {
        ++counter;
        if (counter >= 61) x = -((counter - 60) * width) / 40;
        if (counter > 100) dead = true;
        if (list && list->livingNotices > 6 && counter > 2) dead = true;
        return;
    }
    // The step shrinks near the floor, (floor - y) / 7 + 6: y 100 and floor 380 give 46. It is
    // clamped to the floor, so one already below it is put on it.
    int next = y + (y < floor ? (floor - y) / 7 + 1 : 0) + 5;
    if (next > floor) next = floor;
    // When the full step would clash it tries one pixel; if that clashes too it stays put this
    // update.
    if (list && !list->CheckAll(this, x, next - height, x + width, next)) {
        next = y + 1;
        if (!list->CheckAll(this, x, next - height, x + width, next)) return;
    }
    y = next;
}

void Notice::Draw(Canvas& canvas) {
    DrawMessageBackground(canvas, x, y - height, x + width, y, 0, 21);
    text::DrawText(canvas, MessageFont(), x + 10, y - height + 5, text.c_str(), 0);
}

// ================================================================ AnimEffect, MovingEffect

AnimEffect::AnimEffect(EffectList* owner, int px, int py, ImageLibrary* lib, int index,
                       int frameDelay, int drawMode, int param)
    : Effect(owner),
      x(px),
      y(py),
      library(lib),
      image(index),
      delay(frameDelay),
      mode(drawMode),
      parameter(param) {
    const graphics::ImageRecord* record = lib ? lib->Record(index) : nullptr;
    // The last frame index, or 0 when the library, image or frames are missing.
    lastFrame = record ? std::max(0, record->Frames() - 1) : 0;
}

AnimEffect::AnimEffect(EffectList* owner, int px, int py, ImageLibrary* lib,
                       const std::string& name, int frameDelay, int drawMode, int param)
    : AnimEffect(owner, px, py, lib, lib ? lib->IndexOf(name) : -1, frameDelay, drawMode, param) {}

void AnimEffect::Update() {
    // Each frame lasts delay + 1 updates, e.g. delay 2 advances on every third.
    if (++delayCounter <= delay) return;
    delayCounter = 0;
    // The last frame is shown for its delay like every other before the effect changes or ends.
    if (frame < lastFrame) {
        ++frame;
        return;
    }
    // At the end mode 1 becomes keyed drawing and mode 3 dies; any other mode holds the last
    // frame.
    if (mode == 1) mode = 0;
    if (mode == 3) dead = true;
}

void AnimEffect::Draw(Canvas& canvas) {
    if (!library || image < 0) return;
    int vx = 0, vy = 0;
    if (list) list->GetViewPos(&vx, &vy);
    // Mode 1 draws shaded, 2 remapped with parameter, every other mode, 3 included, keyed.
    switch (mode) {
        case 1:
            library->DrawShaded(canvas, x - vx, y - vy, image, frame);
            break;
        case 2:
            library->DrawRemapped(canvas, parameter, x - vx, y - vy, image, frame);
            break;
        default:
            library->DrawKeyed(canvas, x - vx, y - vy, image, frame);
            break;
    }
}

MovingEffect::MovingEffect(EffectList* owner, int px, int py, ImageLibrary* lib,
                           const std::string& name, bool hide)
    : Effect(owner), x(px), y(py), library(lib), hidden(hide) {
    image = lib ? lib->IndexOf(name) : -1;
    const graphics::ImageRecord* record = lib ? lib->Record(image) : nullptr;
    frameCount = record ? record->Frames() : 0;
}

void MovingEffect::Update() {
    x += dx;
    y += dy;
    // Lives frameCount updates, always showing frame 0; a hidden one still moves and expires, and
    // one with no frames dies on its first update.
    if (++counter >= frameCount) dead = true;
}

void MovingEffect::Draw(Canvas& canvas) {
    if (hidden || !library || image < 0) return;
    int vx = 0, vy = 0;
    if (list) list->GetViewPos(&vx, &vy);
    library->DrawKeyed(canvas, x - vx, y - vy, image, 0);
}

// ================================================================ snow

namespace {

constexpr int kLayers = 8;
constexpr int kFlakesPerLayer = 180;
constexpr int LayerCount(int i) {
    // Deeper layers hold fewer flakes: 180 for layer 0 down to 22 for layer 7, never above
    // kFlakesPerLayer.
    return (1440 - 180 * i) / 8;
}

struct Flake {
    int x = 0, y = 0;
};

struct SnowState {
    bool initialised = false;
    bool active = false;
    bool respawn = false;
    Flake flakes[kLayers][kFlakesPerLayer];
};

void InitSnow(SnowState& s) {
    for (auto& layer : s.flakes) {
        for (Flake& f : layer) {
            f.x = EffectRandom() % 640;
            // Starting up to a screen height above the top makes flakes fall in rather than appear
            // at once.
            f.y = EffectRandom() % 480 - 480;
        }
    }
    s.initialised = true;
}

int WrapX(int x, int wind) {
    // A flake leaving one side re-enters within abs(wind) + 1 pixels of the other, e.g. wind 3
    // leaving left gives 637 to 640.
    const int spread = std::abs(wind) + 1;
    if (x < 0) return 640 - EffectRandom() % spread;
    if (x > 640) return EffectRandom() % spread;
    return x;
}

}  // namespace

struct Weather::Layers : SnowState {};

Weather::Weather() : streaks_(std::make_unique<Layers>()), flakes_(std::make_unique<Layers>()) {}
Weather::~Weather() = default;

void Weather::ResetStreaks() {
    streaks_->initialised = false;
}

void Weather::DrawStreaks(Canvas& canvas, int wind) {
    SnowState& streaks = *streaks_;
    if (!streaks.initialised) InitSnow(streaks);
    const graphics::Pixel white = canvas.MakeColour(255, 255, 255);
    for (int j = 0; j < kLayers; ++j) {
        // Layer j streaks are 3 + 2j pixels long and fall 3j plus 0 to 4 per draw, with the blend
        // level rising along each; they always wrap back above the top.
        const int length = 3 + 2 * j;
        for (int k = 0; k < LayerCount(j); ++k) {
            Flake& f = streaks.flakes[j][k];
            for (int l = 0; l < length; ++l) canvas.BlendPixel(f.x, f.y + l, white, j / 2 + 3 + l);
            f.x = WrapX(f.x + wind, wind);
            f.y += EffectRandom() % 5 + 3 * j;
            if (f.y > 480) f.y = -(EffectRandom() % 10);
        }
    }
}

void Weather::StartFlakes() {
    // Flakes respawn until StopFlakes; then falling ones finish and DrawFlakes switches off.
    // ClearFlakes stops them at once.
    InitSnow(*flakes_);
    flakes_->respawn = true;
    flakes_->active = true;
}

void Weather::StopFlakes() {
    flakes_->respawn = false;
}

void Weather::ClearFlakes() {
    flakes_->respawn = false;
    flakes_->active = false;
}

bool Weather::FlakesActive() const {
    return flakes_->active;
}

void Weather::DrawFlakes(Canvas& canvas, int wind, int extraFall) {
    SnowState& snow = *flakes_;
    if (!snow.active) return;
    ImageLibrary* library = SharedLibrary(kPublicLibraryName);
    // -2 means not looked up yet, so the name is searched once and the result kept.
    if (snowImage_ == -2) snowImage_ = library->IndexOf("IDG_SNOW");
    const graphics::ImageRecord* record = library->Record(snowImage_);
    // With at least 64 frames, layer i picks at random among frames 8i to 8i + 7.
    const bool haveImage = record && record->Frames() >= 64;
    const graphics::Pixel white = canvas.MakeColour(255, 255, 255);
    static constexpr int kArmLevels[] = {10, 9, 8, 7, 6, 5, 4};
    // active stays on only while some flake is above 480, so after StopFlakes it goes off once all
    // have fallen out.
    snow.active = false;
    for (int i = 0; i < kLayers; ++i) {
        for (int k = 0; k < LayerCount(i); ++k) {
            Flake& f = snow.flakes[i][k];
            if (f.y < 480) snow.active = true;
            if (f.y < 480 && haveImage) {
                library->DrawAdditive(canvas, f.x, f.y, snowImage_, EffectRandom() % 8 + 8 * i);
            } else {
                canvas.BlendPixel(f.x, f.y, white, 14);
                canvas.BlendPixel(f.x + 1, f.y, white, 13);
                // Without the image a flake is a two-pixel core plus min(i, 7) arms, one pixel out
                // for the first four and two out after, each fainter.
                for (int a = 0; a < i && a < 7; ++a) {
                    const int d = a / 4 + 1;
                    const int dx[4] = {-d, 0, d + 1, 0}, dy[4] = {0, -d, 0, d};
                    canvas.BlendPixel(f.x + dx[a % 4], f.y + dy[a % 4], white, kArmLevels[a]);
                }
            }
            // g is 1 for layers 0 and 1 (no jitter) up to 7 for layers 6 and 7 (-3 to +3), added
            // to the wind.
            const int g = 2 * (i / 2) + 1;
            f.x = WrapX(f.x + EffectRandom() % g + wind - g / 2, wind);
            f.y += EffectRandom() % 5 + 3 * i / 2 + extraFall;
            if (snow.respawn && f.y > 480) f.y = -(EffectRandom() % 10);
        }
    }
}

// ================================================================ loading bar

void SetLoadingBar(int left, int top, int right, const char* caption) {
    Overlays::LoadingBar& bar = TheOverlays().loadingBar;
    bar.x = left;
    bar.y = top;
    bar.width = std::max(0, right - left);
    bar.height = 23;
    bar.colour = 15;
    bar.hasCaption = caption != nullptr;
    bar.caption = caption ? CutGbk(caption, 255) : std::string();
    // Clearing started makes the next LoadingProgress redraw the background; the caption is cut to
    // 255 bytes.
    bar.started = false;
}

// Progress past the total shows a full bar, not one that runs past its end.
int LoadingBarLength(int done, int total, int width) {
    if (done <= 0 || width <= 0) return 0;
    // Progress counts in thousands with 64-bit math: 50000 of 99999 across 200 pixels gives 50 *
    // 200 / 100 = 100. Under 1000 done shows nothing; a total of 0 or less divides by 1.
    const int64_t length = int64_t{done / 1000} * width / (std::max(0, total) / 1000 + 1);
    return static_cast<int>(std::min<int64_t>(length, width));
}

void LoadingProgress(int done, int total) {
    Overlays::LoadingBar& bar = TheOverlays().loadingBar;
    MainWindow* window = MainWindow::Get();
    Canvas* canvas = window ? window->GetCanvas() : nullptr;
    if (!canvas) return;
    ImageLibrary* library = SharedLibrary(kPublicLibraryName);
    const int x = bar.x, y = bar.y, w = bar.width, h = bar.height;
    // The first call after SetLoadingBar draws only the background, empty bar, frame and caption,
    // ignoring this progress; later calls redraw only when the length changes.
    if (!bar.started) {
        canvas->SetViewport(0, 0, canvas->Width(), canvas->Height());
        canvas->ResetClip();
        canvas->Clear(0);
        const int bk = library->IndexOf("IDG_LOADBARBK");
        if (const graphics::ImageRecord* r = library->Record(bk)) {
            library->Draw(*canvas, x + r->hotX, y + r->hotY, bk, 0);
        }
        canvas->FillRect(x, y, x + w - 1, y + h - 1, 0);
        canvas->DrawRaisedFrame(x - 1, y - 1, x + w + 1, y + h + 1, 1);
        if (bar.hasCaption) {
            text::DrawText(*canvas, text::GetDefaultFonts().huge, x, y - 20, bar.caption.c_str(),
                           canvas->MakeColour(245, 230, 0));
        }
        bar.started = true;
        bar.lastLength = 0;
    } else {
        const int length = LoadingBarLength(done, total, w);
        if (length != bar.lastLength) {
            bar.lastLength = length;
            canvas->SetViewport(0, 0, canvas->Width(), canvas->Height());
            // The clip limits the tile fill to the filled part of the bar.
            canvas->SetClip(x, y, x + length, y + h);
            const int tile = library->IndexOf("IDG_LOADBAR");
            if (library->Record(tile)) {
                library->FillClip(*canvas, tile, 0);
            } else {
                canvas->FillRect(0, 0, length, h, bar.colour);
            }
            canvas->ResetClip();
        }
    }
    // Presented on every call, changed or not.
    window->Present();
}

}  // namespace velmora::gui
