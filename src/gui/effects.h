// Small self-running visuals: a list that owns short-lived effects (eagles flying over a map,
// falling notices, animations and moving pictures), two kinds of snow and the loading bar.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/map_view.h"

namespace velmora::graphics {
class Canvas;
class ImageLibrary;
}  // namespace velmora::graphics

namespace velmora::gui {

using graphics::Canvas;
using graphics::ImageLibrary;

class EffectList;

class Effect {
  public:
    // Joins the list (a full list deletes nothing here: see EffectList::Add).
    explicit Effect(EffectList* list);
    virtual ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;
    virtual void Draw(Canvas& canvas) = 0;
    virtual void Update() = 0;
    // True when this effect does not clash with the box (base: never clashes).
    virtual bool Check(Effect* other, int left, int top, int right, int bottom);

    bool dead = false;
    EffectList* list = nullptr;
};

class EffectList {
  public:
    static constexpr int kMaxEffects = 1024;

    EffectList() = default;
    virtual ~EffectList();
    EffectList(const EffectList&) = delete;
    EffectList& operator=(const EffectList&) = delete;

    virtual void UpdateAll();
    virtual void DrawAll(Canvas& canvas);
    virtual void Clear();
    // Takes ownership; false when the list is full, and the effect is then deleted by the caller
    // of its constructor's helpers (the spawning functions below do that).
    virtual bool Add(Effect* effect);
    virtual void RemoveAt(int index);
    virtual bool CheckAll(Effect* effect, int left, int top, int right, int bottom);
    virtual void GetViewPos(int* x, int* y) const;
    // Where this list's eagles fly and its notices fall (in the list's own coordinates), and
    // how many of its notices are falling or resting.
    struct EagleArea {
        int minX = 0, minY = 0, maxX = 640, maxY = 480;
    } eagleArea;
    struct NoticeArea {
        int x = 0, startY = 0, third = 0, floorY = 0;
    } noticeArea;
    int livingNotices = 0;
    int noticesMade = 0;  // numbers the notices in the order they come

    void SetViewPos(int x, int y) {
        viewX_ = x;
        viewY_ = y;
    }
    int Count() const { return static_cast<int>(effects_.size()); }
    Effect* At(int i) const { return effects_[i]; }
    bool Contains(const Effect* effect) const;

  private:
    std::vector<Effect*> effects_;
    int viewX_ = 0, viewY_ = 0;
};

// Creates an effect of type T in the list; null (and nothing leaked) when the list is full.
template <class T, class... Args>
T* MakeEffect(EffectList* list, Args&&... args) {
    T* effect = new T(list, static_cast<Args&&>(args)...);
    if (!list || !list->Contains(effect)) {
        delete effect;
        return nullptr;
    }
    return effect;
}

// --- eagles, flying over their list's eagleArea

class Eagle : public Effect {
  public:
    static constexpr double kDegree = 0.01745277777777778;
    explicit Eagle(EffectList* list);
    void Draw(Canvas& canvas) override;
    void Update() override;

    double x = 0, y = 0;
    int heading = 0;
    int wingFrame = 0;
    double speed = 1;
    int turnRate = 0;
    int turnTimer = 0;
    int glideLength = 0;
    int glideCounter = 0;
    int soundTimer = 0;
};

Eagle* SpawnEagle(EffectList* list);

// A flock of eagles over a map view, as its overlay.
class EagleFlock : public MapOverlay {
  public:
    void Update() override { list.UpdateAll(); }
    void Draw(Canvas& canvas, int viewX, int viewY) override {
        list.SetViewPos(viewX, viewY);
        list.DrawAll(canvas);
    }
    EffectList list;
};

// --- falling notices, in their list's noticeArea

class Notice : public Effect {
  public:
    static constexpr int kTextBytes = 256;
    Notice(EffectList* list, const std::string& text);
    ~Notice() override;
    void Draw(Canvas& canvas) override;
    void Update() override;
    bool Check(Effect* other, int left, int top, int right, int bottom) override;

    std::string text;
    int x = 0, y = 0;  // y is the bottom edge
    int width = 0, height = 0;
    int counter = 0;
    int serial = 0;  // its place in the order the list's notices came
};

Notice* AddNotice(EffectList* list, const std::string& text);

// --- animations and moving pictures
class AnimEffect : public Effect {
  public:
    AnimEffect(EffectList* list, int x, int y, ImageLibrary* library, int image, int delay,
               int mode, int parameter);
    AnimEffect(EffectList* list, int x, int y, ImageLibrary* library, const std::string& image,
               int delay, int mode, int parameter);
    void Draw(Canvas& canvas) override;
    void Update() override;

    int x = 0, y = 0;
    ImageLibrary* library = nullptr;
    int image = -1;
    int frame = 0, lastFrame = 0;
    int delay = 0, delayCounter = 0;
    int mode = 0, parameter = 0;
};

class MovingEffect : public Effect {
  public:
    MovingEffect(EffectList* list, int x, int y, ImageLibrary* library, const std::string& image,
                 bool hidden);
    void Draw(Canvas& canvas) override;
    void Update() override;

    int x = 0, y = 0, dx = 0, dy = 0;
    ImageLibrary* library = nullptr;
    int image = -1;
    int frameCount = 0;
    int counter = 0;
    bool hidden = false;
};

// --- rain and snow over a screen; each screen that shows weather has its own
class Weather {
  public:
    Weather();
    ~Weather();
    Weather(const Weather&) = delete;
    Weather& operator=(const Weather&) = delete;

    // Rain: streaks falling with the wind.
    void DrawStreaks(Canvas& canvas, int wind);
    void ResetStreaks();
    // Snow: flakes that start, fall until they are stopped, and end when the last has fallen.
    void StartFlakes();
    void DrawFlakes(Canvas& canvas, int wind, int extraFall);
    void StopFlakes();
    // No more flakes at once, not even those still falling (a new campaign starts in clear
    // weather).
    void ClearFlakes();
    bool FlakesActive() const;

  private:
    struct Layers;
    std::unique_ptr<Layers> streaks_;
    std::unique_ptr<Layers> flakes_;
    int snowImage_ = -2;  // the flake picture's index, looked up on first use
};

// --- loading bar
void SetLoadingBar(int left, int top, int right, const char* caption);
void LoadingProgress(int done, int total);
// The length the bar shows for a progress, never more than its width.
int LoadingBarLength(int done, int total, int width);

}  // namespace velmora::gui
