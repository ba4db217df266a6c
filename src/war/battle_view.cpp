/*
 * Draws a battle that a Battle object holds, and keeps the screen-side state that the battle
 * itself lacks: the scroll position, the visible size, two lazily made effect layers, the
 * looked-up picture indices and one open skill-cast video. The constructor installs two hooks on
 * the battle, and the destructor removes them. Through these the battle can ask which map area is
 * on screen and can empty the layers. Each frame, Update advances the layers. DrawUnits hands
 * units and missiles to the map view as sprites, then DrawOverlays and DrawSkillCasts draw on top
 * of them. SetPictures must run before any pictures appear, because until then every lookup yields
 * -1.
 */
#include "war/battle_view.h"

#include <algorithm>

#include "battle/battle.h"
#include "battle/unit.h"
#include "data/language_texts.h"
#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "gui/effects.h"
#include "gui/map_view.h"
#include "media/video.h"
#include "platform/gbk.h"
#include "text/font_library.h"
#include "text/rich_text.h"

namespace velmora::battle {

// Clamping t to at least 1 and v into 0..t keeps the divisions defined and the ratio within 0..1.
// Above two thirds the bar is green. For v equal to t the middle green is (120-121) wrapped into
// 0..255, which gives 255. Between one and two thirds it shades from dark orange to yellow, for
// example 50 of 100 gives outer {160,50,0} and middle {255,125,0}. At a third or less it is plain
// red.
LifeBarColours LifeBarColour(int v, int t) {
    t = std::max(t, 1);
    v = std::clamp(v, 0, t);
    if (v > 2 * t / 3) {
        return {{0, 100 * v / t + 60, 62}, {0, ((120 * v / t - 121) % 256 + 256) % 256, 85}};
    }
    if (v > t / 3) return {{160, 100 * v / t, 0}, {255, 250 * v / t, 0}};
    return {{160, 0, 0}, {230, 0, 0}};
}

// The multiplication is done in 64 bits so that a large width times a large t cannot overflow. For
// example, width 40 with v 30 of t 120 fills 10 pixels. A zero or negative t or width fills
// nothing.
int LifeBarFill(int v, int t, int width) {
    if (t <= 0 || width <= 0) return 0;
    return static_cast<int>(int64_t{width} * std::clamp(v, 0, t) / t);
}

BattleView::BattleView(Battle& battle) : battle_(battle) {
    BattleHooks& hooks = battle_.Hooks();
    // The hook captures this, so the destructor must clear it before the view is gone.
    hooks.visibleArea = [this] { return MapArea{scrollX_, scrollY_, width_, height_}; };
    hooks.cleared = [this] { ClearLayers(); };
}

BattleView::~BattleView() {
    BattleHooks& hooks = battle_.Hooks();
    hooks.visibleArea = nullptr;
    hooks.cleared = nullptr;
}

// Each access refreshes the view position, so effects added now are placed against the current
// scroll.
gui::EffectList& BattleView::TopLayer() {
    if (!topLayer_) topLayer_ = std::make_unique<gui::EffectList>();
    topLayer_->SetViewPos(scrollX_, scrollY_);
    return *topLayer_;
}

gui::EffectList& BattleView::GroundLayer() {
    if (!groundLayer_) groundLayer_ = std::make_unique<gui::EffectList>();
    groundLayer_->SetViewPos(scrollX_, scrollY_);
    return *groundLayer_;
}

void BattleView::Update() {
    // Layers that were never used, or that were cleared, are null and are skipped. They are only
    // made on their next access.
    for (gui::EffectList* layer : {topLayer_.get(), groundLayer_.get()}) {
        if (!layer) continue;
        layer->SetViewPos(scrollX_, scrollY_);
        layer->UpdateAll();
    }
}

// Dropping the lists discards every pending effect at once. The next TopLayer or GroundLayer call
// makes empty ones.
void BattleView::ClearLayers() {
    topLayer_.reset();
    groundLayer_.reset();
}

namespace {

// A death that stays on the ground as a corpse with its shadow: a plain animation would be
// drawn unshaded after its last frame, showing the shadow colour itself.
class DeathEffect : public gui::AnimEffect {
  public:
    using AnimEffect::AnimEffect;
    // Keeps mode 1 (shaded) through the base update when the effect started out shaded.
    void Update() override {
        const int shaded = mode;
        AnimEffect::Update();
        if (shaded == 1) mode = 1;
    }
};

}  // namespace

void BattleView::AddDeath(int x, int y, int image, bool players, int colourTable) {
    // Without the action library, or with no picture, no death is shown at all.
    if (!pictures_.act || image < 0) return;
    // Mode 2 is used for the player's units, which are drawn through colourTable. Mode 1 is used
    // for the others, which are shaded.
    gui::MakeEffect<DeathEffect>(&GroundLayer(), x, y, pictures_.act, image, 5, players ? 2 : 1,
                                 colourTable);
}

void BattleView::SetPictures(graphics::ImageLibrary* actions, graphics::ImageLibrary* marks) {
    pictures_.act = actions;
    pictures_.marks = marks;
    // Every entry is reset to -1 first, including kinds that are not listed below. Those kinds and
    // a null library therefore yield no picture.
    for (auto& kind : pictures_.firstImage) std::fill(std::begin(kind), std::end(kind), -1);
    if (!actions) return;
    for (int kind :
         {kKindSword, kKindSpear, kKindBow, kKindStoneThrower, kKindBigBow, kKindGeneral}) {
        for (int mode = 0; mode < 4; ++mode) {
            pictures_.firstImage[kind][mode] = actions->IndexOf(UnitImageName(kind, mode));
        }
    }
    pictures_.bomb = actions->IndexOf("IDG_ROCKBOMB");
    pictures_.flyingStone = actions->IndexOf("IDG_ROCKFLY");
    pictures_.bolt = actions->IndexOf("IDG_ATOMBIGBOW");
}

// Returns -1 for an out-of-range kind or mode, and also when no action library is set.
int BattleView::FirstImage(int kind, int mode) const {
    if (!pictures_.act || kind < 0 || kind > kKindGeneral || mode < 0 || mode > 3) return -1;
    return pictures_.firstImage[kind][mode];
}

int BattleView::UnitImage(const Unit& unit) const {
    const int kind = unit.Kind();
    if (kind < 0 || kind > kKindGeneral) return -1;
    // A unit's image counts 12 frames per animation part. For example, image 27 is part 2 (fight)
    // at offset 3, which gives firstImage[kind][2] + 3. The part is clamped to 0..3.
    const int part = std::clamp(unit.image / 12, 0, 3);
    const int first = pictures_.firstImage[kind][part];
    // A part that has no picture falls back to the first frame of the stand animation.
    if (first < 0) return pictures_.firstImage[kind][0];
    return first + unit.image % 12;
}

void BattleView::DrawUnits(graphics::Canvas& canvas, MapView& mapView) {
    const int vx = scrollX_, vy = scrollY_;
    for (int i = 0; i < battle_.Count(); ++i) {
        const BattleObject* o = battle_.At(i);
        int x = 0, y = 0;
        o->GetPosition(&x, &y);
        if (o->IsUnit()) {
            const auto& unit = static_cast<const Unit&>(*o);
            // The selection mark goes straight onto the canvas in screen coordinates. The map view
            // draws its sprites afterwards, so the mark ends up beneath the unit.
            if (unit.IsSelected() && pictures_.marks) {
                const char* mark = unit.Kind() == kKindGeneral ? "IDG_GSSEL"
                                   : IsEngineKind(unit.Kind()) ? "IDG_ROCKSEL"
                                                               : "IDG_MANSEL";
                pictures_.marks->DrawKeyedByName(canvas, x - vx, y - vy, mark, 0);
            }
            const int image = UnitImage(unit);
            if (pictures_.act && image >= 0) {
                // Sprites take map coordinates, not screen ones. A selected unit's draw parameter
                // is raised by one.
                mapView.AddSprite(unit.drawMode, unit.drawParam + (unit.IsSelected() ? 1 : 0), 0, x,
                                  y, pictures_.act, image, unit.frame);
            }
            continue;
        }
        if (!pictures_.act) continue;
        if (const auto* stone = dynamic_cast<const Stone*>(o)) {
            // A stone that has landed shows its burst at the target, with the frame capped at 19.
            // In flight it is lifted by its height above its ground position.
            if (stone->state == Projectile::kArrived) {
                mapView.AddSprite(5, 0, 0, stone->targetX, stone->targetY, pictures_.act,
                                  pictures_.bomb, std::min(stone->burstFrame, 19));
            } else {
                mapView.AddSprite(5, 0, 0, x, y - stone->height, pictures_.act,
                                  pictures_.flyingStone, stone->flightFrame);
            }
        } else if (const auto* bolt = dynamic_cast<const BigArrow*>(o)) {
            // The bolt's frame is kept within 0..35.
            mapView.AddSprite(5, 0, 0, x, y, pictures_.act, pictures_.bolt,
                              std::clamp(bolt->Frame(), 0, 35));
        }
    }
}

void BattleView::DrawLifeBar(graphics::Canvas& canvas, int x1, int x2, int y, int life,
                             int maxLife) {
    const LifeBarColours c = LifeBarColour(life, maxLife);
    // For example, x1 100, x2 140 and life 30 of 120 give fill 110. Pixels 100..109 are coloured,
    // and the dark part runs from 110 through 140.
    const int fill = x1 + LifeBarFill(life, maxLife, x2 - x1);
    const graphics::Pixel outer = canvas.MakeColour(c.outer[0], c.outer[1], c.outer[2]);
    const graphics::Pixel middle = canvas.MakeColour(c.middle[0], c.middle[1], c.middle[2]);
    const graphics::Pixel darkOuter = canvas.MakeColour(20, 20, 20);
    const graphics::Pixel darkMiddle = canvas.MakeColour(110, 110, 110);
    if (fill > x1) {
        canvas.HLine(x1, fill - 1, y, outer);
        canvas.HLine(x1, fill - 1, y + 1, middle);
        canvas.HLine(x1, fill - 1, y + 2, outer);
    }
    if (fill < x2) {
        canvas.HLine(fill, x2, y, darkOuter);
        canvas.HLine(fill, x2, y + 1, darkMiddle);
        canvas.HLine(fill, x2, y + 2, darkOuter);
    }
}

void BattleView::DrawOverlays(graphics::Canvas& canvas) {
    const int vx = scrollX_, vy = scrollY_;
    const int font = text::GetDefaultFonts().tooltip;
    const graphics::Pixel white = canvas.MakeColour(255, 255, 230);
    for (int i = 0; i < battle_.Count(); ++i) {
        const BattleObject* o = battle_.At(i);
        if (o->IsUnit()) {
            const auto& unit = static_cast<const Unit&>(*o);
            const int sx = unit.X() - vx, sy = unit.Y() - vy;
            // Units more than 60 pixels outside the visible area are skipped, since their names
            // and marks could not reach the screen.
            if (sx < -60 || sx > width_ + 60 || sy < -60 || sy > height_ + 60) continue;
            if (unit.Kind() == kKindGeneral) {
                const auto& g = static_cast<const GeneralUnit&>(unit);
                const std::string name = DisplayName(g.name);
                int w = 0, h = 0;
                text::MeasureText(font, &w, &h, name.c_str());
                // A dark shadow keeps the name legible on any ground.
                text::DrawText(canvas, font, sx - w / 2 + 1, sy + 5, name.c_str(), 0);
                text::DrawText(canvas, font, sx - w / 2, sy + 4, name.c_str(), white);
                // The general's life bar sits 8 pixels above the top of its box, spanning the
                // box's width.
                DrawLifeBar(canvas, sx + g.boxLeft, sx + g.boxRight, sy + g.boxTop - 8, g.life,
                            g.maxLife);
            } else if (unit.IsSelected() && unit.Group() <= 9 && pictures_.marks) {
                pictures_.marks->DrawKeyedByName(canvas, sx + unit.boxRight + 2,
                                                 sy + unit.boxBottom - 5, "IDG_SELECTCHAR",
                                                 unit.Group());
            }
        } else if (const auto* missile = dynamic_cast<const Projectile*>(o)) {
            DrawProjectile(canvas, *missile);
        }
    }
}

void BattleView::DrawSkillCasts(graphics::Canvas& canvas) {
    const int font = text::GetDefaultFonts().large;
    for (const SkillCast& cast : battle_.SkillCasts()) {
        // Darkness values from 1 to 15 dim the whole visible area. Zero, and 16 or more, leave it
        // as it is.
        if (cast.darkness > 0 && cast.darkness < 16) {
            canvas.DarkenRect(0, 0, width_, height_, cast.darkness);
        }
        if (media::VideoClip* clip = cast.counter >= 0 ? CastVideo(cast) : nullptr) {
            int w = 0, h = 0;
            clip->GetSize(&w, &h);
            // Counters past the clip's end hold on the last frame. A clip with no frames uses
            // frame 0.
            const int last = std::max(clip->FrameCount() - 1, 0);
            clip->DrawFrame(canvas, std::min(cast.counter, last), cast.x - scrollX_ - w / 2,
                            cast.y - scrollY_ - h / 2);
        }
        text::DrawText(canvas, font, 15, cast.captionY, cast.caption.c_str(),
                       canvas.MakeColour(255, 230, 120));
    }
}

media::VideoClip* BattleView::CastVideo(const SkillCast& cast) {
    // One clip is kept open: the video of the cast drawn last, opened again only when another
    // cast or its next video comes.
    if (!video_ || videoSerial_ != cast.serial || videoName_ != cast.ShownVideo()) {
        video_ = std::make_unique<media::VideoClip>();
        videoSerial_ = cast.serial;
        videoName_ = cast.ShownVideo();
        if (!video_->Open(videoName_)) {
            videoOk_ = false;
            return nullptr;
        }
        video_->SetMode(2, 1);  // drawn additively over the darkened field
        videoOk_ = true;
    }
    return videoOk_ ? video_.get() : nullptr;
}

void BattleView::DrawProjectile(graphics::Canvas& canvas, const Projectile& missile) const {
    if (!missile.IsArrow()) return;
    int mx = 0, my = 0;
    missile.GetPosition(&mx, &my);
    const int x = mx - scrollX_, y = my - scrollY_ - 15;
    // The pen set here stays on the canvas after the call.
    canvas.pen = canvas.MakeColour(120, 80, 20);
    canvas.Line(x, y, x + missile.lineX, y + missile.lineY);
}

void BattleView::DrawMinimapDot(graphics::Canvas& canvas, const Unit& unit, int scaleX,
                                int scaleY) const {
    // A zero or negative scale would divide by zero, so nothing is drawn.
    if (scaleX <= 0 || scaleY <= 0) return;
    const int frameCounter = battle_.FrameCounter();
    graphics::Pixel colour = unit.Side() == 1   ? canvas.MakeColour(240, 1, 5)
                             : unit.Side() == 2 ? canvas.MakeColour(10, 0, 240)
                                                : canvas.MakeColour(150, 150, 155);
    if (unit.state == kStateFighting) {
        // While fighting, the dot keeps its side colour for two frames of every four, then turns
        // grey 140 and grey 190.
        const int g = frameCounter % 4;
        if (g > 1) colour = canvas.MakeColour(g * 50 + 40, g * 50 + 40, g * 50 + 40);
    } else if (unit.IsSelected()) {
        // While selected, the grey steps through 30, 50, and so on up to 170 over eight frames,
        // then starts again.
        const int grey = (frameCounter % 8) * 20 + 30;
        colour = canvas.MakeColour(grey, grey, grey);
    }
    canvas.PutPixel(unit.X() / scaleX, unit.Y() / scaleY, colour);
}

}  // namespace velmora::battle
