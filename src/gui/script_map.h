// Screens drawn entirely from an interface map whose placed pictures act as buttons. What a
// button does is written in its argument text: the word "Btn", an optional animation style
// ("Ani" or "LoopAni" from the fifth character on) and key=value commands anywhere after it:
//
//   Tips=text        tooltip after hovering
//   PlayWave=x.wav   sound of the click (default "Btn.wav")
//   Map=other.map    the widget shows that map instead
//   PlayMid=x.mid    accepted; there is no MIDI player
//   SentMsg=n        the owning screen gets the event (1, n, widget)
//
// for example "Btn Ani Tips=New game,SentMsg=1". A map's explanation text may carry
// "AddEagle=n": n eagles fly over it. Keys are found by plain substring search, so a key name
// must not occur inside other text of the same argument.
#pragma once

#include <memory>
#include <string>

#include "gui/map_view.h"
#include "shell/widget.h"

namespace velmora::gui {

enum class ButtonStyle { kPlain, kAni, kLoopAni };

// True when the text begins with "Btn" in any letter case.
bool IsButtonScript(const std::string& text);
// The animation style named from the fifth character on (any letter case).
ButtonStyle ScriptButtonStyle(const std::string& text);
// The value of a command: the first occurrence of the key (case-sensitive), the text after the
// first "=" behind it, up to the first "|" or "," that is not the value's first character, with
// leading spaces dropped. False when the key, or an "=" after it, is missing.
bool FindScriptValue(const std::string& text, const char* key, std::string* value);
// A number the way the scripts read it: an optional sign and digits, stopping at the first other
// character; 0 when there are no digits. Values past the int range are held at its ends.
int ScriptNumber(const std::string& value);

// The map view of a script widget (every map view starts the eagles of "AddEagle" on loading).
class ScriptMapView : public MapView {};

class ScriptMapWidget : public Widget {
  public:
    static constexpr EventType kKind = kEventButton;
    static constexpr int kDefaultScrollSpeed = 10;
    // Frames of hovering before the tip shows.
    static constexpr int kTipDelay = 16;

    // Placed on the owner at (x, y) with the given size; mapName, when not empty, is loaded.
    ScriptMapWidget(Screen* owner, int x, int y, int width, int height, int id,
                    const std::string& mapName);
    ~ScriptMapWidget() override;

    void UpdateHover(int mouseX, int mouseY) override;
    void OnLButtonDown(uint32_t flags, int x, int y) override;
    void OnLButtonUp(uint32_t flags, int x, int y) override;
    void Draw(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void Update() override;
    // Runs the commands of a button's argument text.
    virtual void RunButton(const std::string& text);

    // Scrolls by the speed each frame while the cursor lies beyond a threshold (screen points).
    void SetEdgeScroll(int left, int top, int right, int bottom, int speed);
    MapView* GetMap() const { return map_.get(); }
    bool Pressed() const { return pressed_ != 0; }

    // The argument text of the button whose tip was shown last (shared by every widget).
    static const std::string& LastShownTip();
    static void ResetLastShownTip();

  private:
    // The map point under a screen-local point.
    void MapPoint(int x, int y, int* mapX, int* mapY) const;
    void AnimateButtons(int mapX, int mapY);

    std::unique_ptr<ScriptMapView> map_;
    int pressed_ = 0;
    int edgeScroll_ = 0;
    int scrollSpeed_ = kDefaultScrollSpeed;
    int scrollLeft_ = 0, scrollTop_ = 0, scrollRight_ = 0, scrollBottom_ = 0;
};

}  // namespace velmora::gui
