// The lineup editor, a screen for the people who make the game's formations, reached by typing
// "bead" on the main menu. A lineup is drawn as a map ("Line1.map" .. "Line10.map", see
// battle/lineup.h): the editor shows the map, converts its figures into a lineup, previews the
// lineup turned and scaled as a battle would place it, and saves it as "line<file number>.dat" in
// the player's folder, where the game looks first.
//
// LineupEditor holds what is edited and does the work; LineupEditorScreen shows it with its
// buttons and boxes and tells the results in message boxes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "battle/lineup.h"
#include "shell/screen.h"

namespace velmora {
class MapView;
namespace graphics {
class ImageLibrary;
}
}  // namespace velmora

namespace velmora::battle {

// The colour of each figure (by sub-image index) on the lineup maps and of the editor's plain
// markers.
struct FigureColour {
    int red, green, blue;
};
inline constexpr FigureColour kLineupFigureColours[kLineupFigureImages] = {
    {206, 136, 44}, {58, 146, 72}, {132, 104, 82}, {196, 36, 32}, {60, 104, 196}, {150, 72, 168}};

class LineupEditor {
  public:
    static constexpr int kFirstFile = 1, kLastFile = kLineupCount;
    static constexpr int kMaxAngle = 360;

    LineupEditor();
    ~LineupEditor();

    // Back to a new lineup and no map; the boxes keep their values.
    void ResetLineup() { lineup_ = Lineup(); }
    // "Line<file number>.map" from the Graphics folders, replacing the open map; the lineup is
    // reset. False with the text to show when the map is missing or damaged (no map is open then).
    bool LoadMap(std::string* message);
    // Takes a map already read (tests, tools).
    void OpenMap(std::unique_ptr<MapView> map);
    void CloseMap();
    MapView* Map() const { return map_.get(); }

    // Converts the open map into the lineup and closes the map; *message (GBK) is what to show:
    // that the map has no general (the map stays open), or the lineup's name with the number of
    // figures taken and the figures left out of a kind with more than 80. False without a map
    // (nothing to say).
    bool Convert(std::string* message);
    // Writes the lineup as "line<file number>.dat" into folder (ending in "/"), atomically. Only
    // when no map is open (false, nothing to say, otherwise). *message tells the path written or
    // why it failed; the table of lineups is read again before the next battle.
    bool Save(const std::string& folder, std::string* message);
    // Undoes a save: removes "line<file number>.dat" from folder, so that battles take the game's
    // own lineup again. *message (GBK) tells what was done or why not; false when nothing was
    // removed.
    bool RemovePlayerCopy(const std::string& folder, std::string* message);

    const Lineup& Edited() const { return lineup_; }
    // The lineup as previewed: turned to the facing box and scaled by the scale box.
    Lineup Preview() const;

    int32_t fileNumber = kFirstFile;
    int32_t facing = 90;
    int32_t scale = 16;

  private:
    Lineup lineup_;
    std::unique_ptr<MapView> map_;
};

class LineupEditorScreen : public Screen {
  public:
    // Button and box values.
    enum : int { kExit = 1, kConvert, kSave, kFileBox, kLoad, kFacingBox, kScaleBox };
    static constexpr int kColumnX = 580, kButtonWidth = 54, kButtonHeight = 24;
    static constexpr int kViewRight = 572;
    static constexpr int kPreviewX = 320, kPreviewY = 200;
    static constexpr char kFiguresLibrary[] = "sgact.glb";

    const char* Name() const override { return "LineupEditor"; }
    void Open(MainWindow* window) override;
    void OnClose() override;
    void OnUpdate() override;
    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnEvent(EventType type, int value, intptr_t data) override;
    void OnKeyPress(int key, int repeat, uint32_t flags) override;

    LineupEditor& Editor() { return editor_; }
    // For scripted runs: "lineup-file=3 facing=90 scale=16 map=Line3.map slots=..,..".
    std::string Describe() const override;

  private:
    void Load();
    void Show(const std::string& message);
    void DrawMap(graphics::Canvas& canvas);
    void DrawPreview(graphics::Canvas& canvas);
    void DrawTitle(graphics::Canvas& canvas, const std::string& title);
    // A figure at a preview point: its picture from sgact.glb, or a plain marker without one.
    void DrawFigure(graphics::Canvas& canvas, int picture, int figure, int x, int y);
    void FindPictures();

    LineupEditor editor_;
    std::string mapName_;
    graphics::ImageLibrary* figures_ = nullptr;
    // Picture indices in sgact.glb: the general, then kinds 0..4; -1 where there is none.
    int pictures_[6] = {-1, -1, -1, -1, -1, -1};
};

}  // namespace velmora::battle
