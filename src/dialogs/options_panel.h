// The options panel that slides down over the strategic map, the town screen or a battle: save,
// load, mouse style, sound, music, volume, game speed and leaving the game.
#pragma once

#include <optional>

#include "data/language.h"
#include "shell/screen.h"
#include "shell/widget.h"

namespace velmora {
class World;
}

namespace velmora::dialogs {

enum OptionsResult {
    kOptionsClosed = 0,
    kOptionsLeaveGame = 1,
    kOptionsSave = 2,
    kOptionsLoad = 3
};
// The id of the options panel's language button.
inline constexpr int kOptionsLanguageButton = 1111;

// A row of segments with one position lit up to; a click or a drag moves the position.
class LevelBar : public Widget {
  public:
    static constexpr int kSegmentWidth = 16;
    static constexpr int kHeight = 14;
    bool Create(Screen* owner, int x, int y, int positions, int id, int start);
    using Widget::Create;
    void Draw(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnLButtonDown(uint32_t flags, int x, int y) override;
    void OnLButtonUp(uint32_t flags, int x, int y) override;
    void Update() override;
    void SetPosition(int position);
    int Position() const { return position_; }
    int Positions() const { return positions_; }

  private:
    int PositionAt(int x) const;
    int positions_ = 1;
    int position_ = 0;
    bool dragging_ = false;
};

class OptionsPanel : public Dialog {
  public:
    static constexpr int kWidth = 216, kHeight = 316, kLeft = 424;
    static constexpr int kStartY = -300, kRestY = 10, kStep = 30;
    // The language button, at the top right beside the panel's title.
    static constexpr int kLanguageX = 150, kLanguageY = 18;

    const char* Name() const override { return "OptionsPanel"; }
    void Open(MainWindow* window) override;
    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnUpdate() override;
    void OnEvent(EventType type, int value, intptr_t data) override;
    void OnKeyPress(int key, int repeat, uint32_t flags) override;
    // Slides up and closes with the result (leaving the game closes at once).
    void Close(int result) override;

    // Save and load offered (not in a battle, where neither can be done).
    void AllowSaving(bool on) { allowSaving_ = on; }

    LevelBar* Volume() const { return volume_; }
    LevelBar* Speed() const { return speed_; }
    bool Closing() const { return closing_; }

  private:
    LevelBar* volume_ = nullptr;
    LevelBar* speed_ = nullptr;
    bool closing_ = false;
    bool allowSaving_ = true;
    int closeResult_ = 0;
};

// The language the settings give after the options panel's language button is pressed: the
// other language than the one spoken now, or, when that choice is already made (it takes effect
// at the next start), the current one again.
Language LanguageAfterChoice(Language current, std::optional<Language> setting);
// Writes it to the settings and tells the player when it takes effect.
void ChooseOtherLanguage();

// The question before the game is left ("确定退出游戏么？"): true on yes. With a campaign to keep
// (its World) it is first written to the automatic save (slot 0, which the load screen lists
// first); when that fails the player has been told why and is asked whether to leave all the same.
bool ConfirmLeaveGame(World* keep);

// Modal; what the player chose (the caller acts on it). Without saving (in a battle) the save and
// load buttons are shown greyed out.
int OpenOptions(bool allowSaving = true);

}  // namespace velmora::dialogs
