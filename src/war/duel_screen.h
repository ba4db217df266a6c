// The duel on screen: the arena "gswar1.map" with the two fighters of "sgGsWar.glb", each
// general's portrait and life bar at the top, names under the figures, and the taunts in a speech
// box one after another. Without the arena or the fighters' pictures the duel still runs on a
// plain field with a plain figure for each fighter.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "battle/duel.h"
#include "shell/screen.h"

namespace velmora {
class Campaign;
}

namespace velmora {
class MapView;
namespace graphics {
class ImageLibrary;
}
}  // namespace velmora

namespace velmora::battle {

inline constexpr char kDuelArenaMap[] = "gswar1.map";
inline constexpr char kDuelFighterLibrary[] = "sgGsWar.glb";
inline constexpr char kDuelTauntFile[] = "gssay.gda";

// Switches from the council to the duel of the two generals. When the duel is over (a fighter
// fell, or the player pressed Escape) the staminas are written back, experience is awarded (the
// player's report shown in a box when the rules say so), the council is the current screen again
// and done is called. Nothing happens but the call of done when either general is missing or
// there is no screen to switch from.
bool StartDuel(Screen* council, const std::shared_ptr<Campaign>& campaign, int playerGeneral,
               int enemyGeneral, std::function<void()> done);

// The taunt of the key from "gssay.gda" (one of its rows at random), empty when the file or the
// key is missing.
std::string DuelTaunt(const char* key);

// A taunt: the speaker's portrait and words on a parchment box sized to the text, centred on
// (320, 340); any key or click closes it.
class SpeechBox : public Dialog {
  public:
    static constexpr int kCentreX = 320, kCentreY = 340;
    static constexpr int kMargin = 30;
    explicit SpeechBox(std::string text) : text_(std::move(text)) {}
    const char* Name() const override { return "SpeechBox"; }
    void Open(MainWindow* window) override;
    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnKeyPress(int key, int repeat, uint32_t flags) override;
    bool OnLButtonDown(uint32_t flags, int x, int y) override;
    bool OnRButtonDown(uint32_t flags, int x, int y) override;
    const std::string& Text() const { return text_; }

  private:
    std::string text_;
};

class DuelScreen : public Screen {
  public:
    static constexpr int kEdgeScroll = 30;
    static constexpr int kPlainArenaWidth = 800;  // the plain field when the arena is missing
    explicit DuelScreen(std::shared_ptr<Campaign> campaign) : campaign_(std::move(campaign)) {}
    // The duel the next opening sets up, and who is told when it is over.
    void Prepare(int playerGeneral, int enemyGeneral, std::function<void()> done);

    const char* Name() const override { return "DuelScreen"; }
    void Open(MainWindow* mainWindow) override;
    void OnClose() override;
    void OnUpdate() override;
    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnKeyPress(int key, int repeat, uint32_t flags) override;
    // Closing the window during the war asks first.
    bool ConfirmClose() override;

    Duel& Model() { return duel_; }
    // Arena point at the top-left corner of the screen.
    void ViewPoint(int* x, int* y) const;
    // The state for scripted runs.
    std::string Describe() const override;

  private:
    void LoadArena();
    void LoadFighters();
    void ScrollAtEdges(int x, int y);
    void ScrollTo(int x, int y, bool jump);
    void ShowSpeeches();
    void EndDuel();
    void DrawPlainArena(graphics::Canvas& canvas, int viewX, int viewY);
    // The fighter's picture for its state, -1 without one.
    int PictureOf(const DuelFighter& f) const;
    void DrawFighter(graphics::Canvas& canvas, const DuelFighter& f, int viewX, int viewY);
    void DrawPlainFighter(graphics::Canvas& canvas, const DuelFighter& f, int sx, int sy);
    void DrawPanel(graphics::Canvas& canvas, const DuelFighter& f);

    std::shared_ptr<Campaign> campaign_;
    Duel duel_;
    int playerGeneral_ = 0, enemyGeneral_ = 0;
    std::function<void()> done_;
    std::unique_ptr<MapView> arena_;  // null while the arena map is missing
    graphics::ImageLibrary* fighters_ = nullptr;
    graphics::ImageLibrary* headers_ = nullptr;
    // The fighters' pictures by side and state (stand, run, three attacks, death); -1 missing.
    int images_[2][6] = {{-1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1}};
    int plainViewX_ = 0, plainViewY_ = 0;
    bool running_ = false;
};

}  // namespace velmora::battle
