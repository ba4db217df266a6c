/*
 * Connects a Battle to the screen. It reads each unit kind's picture frame counts into the battle,
 * and it draws arrows and minimap dots. BattleView installs two hooks on the battle: one reports
 * the scrolled visible area, and one drops the effect layers when the battle is cleared. The
 * destructor removes both hooks, because the lambdas capture the view itself. The top and ground
 * effect layers are made on first use and follow the current scroll on every fetch and update.
 */
#include "battle/battle_view.h"

#include <algorithm>

#include "battle/battle.h"
#include "battle/unit.h"
#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "gui/effects.h"

namespace velmora::battle {

UnitFrames ReadUnitFrames(const graphics::ImageLibrary& library, int kind) {
    UnitFrames frames;
    auto count = [&](int mode) {
        const graphics::ImageRecord* r = library.Find(UnitImageName(kind, mode));
        return r ? r->Frames() : -1;
    };
    // The stand count is divided by 12 with a floor of 1, so 24 pictures give 2 and 5 give 1. A
    // missing picture counts -1, so stand, fight and die then keep UnitFrames' own values, while a
    // missing walk picture sets walk to 0.
    if (const int stand = count(kModeStand); stand > 0) frames.stand = std::max(stand / 12, 1);
    const int walk = count(kModeWalk);
    frames.walk = walk > 0 ? walk : 0;
    if (const int fight = count(kModeFight); fight > 0) frames.fight = fight;
    if (const int die = count(kModeDie); die > 0) frames.die = die;
    return frames;
}

void UseUnitPictures(Battle& battle, const graphics::ImageLibrary& library) {
    for (int kind :
         {kKindSword, kKindSpear, kKindBow, kKindStoneThrower, kKindBigBow, kKindGeneral}) {
        battle.SetUnitFrames(kind, ReadUnitFrames(library, kind));
    }
}

BattleView::BattleView(Battle& battle) : battle_(battle) {
    BattleHooks& hooks = battle_.Hooks();
    // The lambdas read the scroll and size when the battle calls them, so they always report the
    // current view.
    hooks.visibleArea = [this] { return MapArea{scrollX_, scrollY_, width_, height_}; };
    hooks.cleared = [this] { ClearLayers(); };
}

BattleView::~BattleView() {
    // Emptied here so the battle never calls a view that no longer exists.
    BattleHooks& hooks = battle_.Hooks();
    hooks.visibleArea = nullptr;
    hooks.cleared = nullptr;
}

gui::EffectList& BattleView::TopLayer() {
    // The view position is set on every fetch, so an effect added now is placed against the
    // current scroll.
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
    for (gui::EffectList* layer : {topLayer_.get(), groundLayer_.get()}) {
        if (!layer) continue;
        layer->SetViewPos(scrollX_, scrollY_);
        layer->UpdateAll();
    }
}

// Called through the battle's cleared hook. The next TopLayer or GroundLayer call starts a new,
// empty list.
void BattleView::ClearLayers() {
    topLayer_.reset();
    groundLayer_.reset();
}

void BattleView::DrawProjectile(graphics::Canvas& canvas, const Projectile& missile) const {
    // Only arrows are drawn here. The line starts 15 pixels above the screen position and runs by
    // the missile's lineX and lineY.
    if (!missile.IsArrow()) return;
    int mx = 0, my = 0;
    missile.GetPosition(&mx, &my);
    const int x = mx - scrollX_, y = my - scrollY_ - 15;
    canvas.pen = canvas.MakeColour(120, 80, 20);
    canvas.Line(x, y, x + missile.lineX, y + missile.lineY);
}

void BattleView::DrawMinimapDot(graphics::Canvas& canvas, const Unit& unit, int scaleX,
                                int scaleY) const {
    // A zero or negative scale would divide by zero below, so nothing is drawn.
    if (scaleX <= 0 || scaleY <= 0) return;
    const int frameCounter = battle_.FrameCounter();
    graphics::Pixel colour = unit.Side() == 1   ? canvas.MakeColour(240, 1, 5)
                             : unit.Side() == 2 ? canvas.MakeColour(10, 0, 240)
                                                : canvas.MakeColour(150, 150, 155);
    // A fighting unit takes precedence over a selected one. Frames 2 and 3 of every four show grey
    // 140 and 190, and frames 0 and 1 keep the side colour, so the dot flashes.
    if (unit.state == kStateFighting) {
        const int g = frameCounter % 4;
        if (g > 1) colour = canvas.MakeColour(g * 50 + 40, g * 50 + 40, g * 50 + 40);
    } else if (unit.IsSelected()) {
        // The grey steps through 30, 50 … 170 over eight frames and then starts again.
        const int grey = (frameCounter % 8) * 20 + 30;
        colour = canvas.MakeColour(grey, grey, grey);
    }
    canvas.PutPixel(unit.X() / scaleX, unit.Y() / scaleY, colour);
}

}  // namespace velmora::battle
