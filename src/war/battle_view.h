// What the battle screen keeps and draws of a battle, apart from the battle itself: the scroll
// position of the war map, the two layers of short-lived effects, the missiles' lines and the
// mini-map dots. The battle screen owns one beside its Battle; the view tells the battle which
// part of the war map is on screen (for its sounds) and empties its layers when the battle is
// cleared, both through the battle's hooks.
#pragma once

#include <memory>
#include <string>

#include "battle/battle.h"
#include "battle/unit_pictures.h"

namespace velmora::graphics {
class Canvas;
class ImageLibrary;
}  // namespace velmora::graphics
namespace velmora::gui {
class EffectList;
}  // namespace velmora::gui
namespace velmora {
class MapView;
}
namespace velmora::media {
class VideoClip;
}

namespace velmora::battle {

class Projectile;
class Unit;

// The life bar's colours at life v of t for its three pixel rows (1 and 3 share one), and the
// filled width of a bar of the given width. A maximum of 0 and a life outside 0..t are clamped.
struct LifeBarColours {
    int outer[3], middle[3];
};
LifeBarColours LifeBarColour(int v, int t);
int LifeBarFill(int v, int t, int width);

class BattleView {
  public:
    // Installs the hooks visibleArea and cleared on the battle, and takes them off again when it
    // goes; the view must not outlive its battle.
    explicit BattleView(Battle& battle);
    ~BattleView();
    BattleView(const BattleView&) = delete;
    BattleView& operator=(const BattleView&) = delete;

    Battle& Model() const { return battle_; }
    void SetScroll(int x, int y) { scrollX_ = x, scrollY_ = y; }
    int ScrollX() const { return scrollX_; }
    int ScrollY() const { return scrollY_; }
    // The size of the war map's part on screen (the whole screen unless said otherwise).
    void SetVisibleSize(int width, int height) { width_ = width, height_ = height; }

    // A unit's death picture on the ground layer, its last frame staying as the corpse; the
    // player's drawn through their colour table, the computer's shaded.
    void AddDeath(int x, int y, int image, bool players, int colourTable);

    // The two layers of short-lived effects (move marker, blood, deaths, top skills), made on
    // first use, drawn at the scroll position and emptied when the battle is cleared: the top
    // one over the units, the ground one under them.
    gui::EffectList& TopLayer();
    gui::EffectList& GroundLayer();
    // After each battle frame (also while the battle is paused): the top and the ground layer.
    void Update();

    // The action library (units, missiles, effects) and the selection marks; the first picture
    // of every kind's animations is looked up once here.
    void SetPictures(graphics::ImageLibrary* actions, graphics::ImageLibrary* marks);
    // The first picture of a kind's stand, walk, fight or death animation (-1 for none).
    int FirstImage(int kind, int mode) const;
    // The picture a unit shows now, or -1.
    int UnitImage(const Unit& unit) const;

    // The field under the map's scenery: the selection marks at once, the units and missiles as
    // sprites of the map view, sorted with the scenery when the view draws its foreground.
    void DrawUnits(graphics::Canvas& canvas, MapView& mapView);
    // Over everything on the field: the generals' names and life bars, the group numbers of
    // selected soldiers, the arrows.
    void DrawOverlays(graphics::Canvas& canvas);
    // The top skills being cast: the darkened field, the video frame, the caption.
    void DrawSkillCasts(graphics::Canvas& canvas);
    // A life bar of three pixel rows from x1 to x2 at y.
    static void DrawLifeBar(graphics::Canvas& canvas, int x1, int x2, int y, int life, int maxLife);

    // An arrow: a line of 18 pixels 15 pixels above its point, pointing back to the shooter.
    // Bolts and stones are drawn with pictures of the action library by the battle screen.
    void DrawProjectile(graphics::Canvas& canvas, const Projectile& missile) const;
    // A unit's dot in its side's colour at the given scale; grey blinking while it fights, grey
    // cycling while it is selected.
    void DrawMinimapDot(graphics::Canvas& canvas, const Unit& unit, int scaleX, int scaleY) const;

  private:
    void ClearLayers();
    media::VideoClip* CastVideo(const SkillCast& cast);

    struct Pictures {
        graphics::ImageLibrary* act = nullptr;
        graphics::ImageLibrary* marks = nullptr;
        int firstImage[11][4];
        int bomb = -1, flyingStone = -1, bolt = -1;
    };

    Battle& battle_;
    Pictures pictures_{};
    std::unique_ptr<gui::EffectList> topLayer_, groundLayer_;
    std::unique_ptr<media::VideoClip> video_;
    int videoSerial_ = 0;
    std::string videoName_;
    bool videoOk_ = false;
    int scrollX_ = 0, scrollY_ = 0;
    int width_ = kScreenWidth, height_ = kScreenHeight;
};

}  // namespace velmora::battle
