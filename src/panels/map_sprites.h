// The World's figures on the strategic map: one sprite per town (its flag, name and owner) and one
// per corps (a marching figure in the King's colour with the leader's name). The list belongs to
// the world views (world_views.h); the strategic map attaches its map view, updates the list on
// its animation timer and draws it between the view's background and foreground.
//
// Flags and corps are recoloured through colour tables 0..18, one per flag colour: the pictures
// paint their cloth in shades of the key blue, and the tables turn those shades into the King's
// colour with the same brightness.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velmora::graphics {
class Canvas;
class ImageLibrary;
}  // namespace velmora::graphics

namespace velmora {

class World;
class MapView;
class InterfaceMap;
class MapSpriteList;

struct FlagRgb {
    int r = 0, g = 0, b = 0;
};
inline constexpr int kFlagColourCount = 19;
inline constexpr std::array<FlagRgb, kFlagColourCount> kFlagColourTable = {{
    {150, 150, 150}, {132, 0, 0},   {0, 0, 121},     {0, 255, 0},     {0, 145, 145},
    {250, 161, 10},  {142, 0, 142}, {253, 200, 125}, {250, 150, 150}, {32, 232, 232},
    {0, 0, 253},     {255, 3, 0},   {0, 253, 163},   {168, 78, 3},    {253, 0, 253},
    {255, 255, 0},   {148, 3, 253}, {0, 125, 0},     {214, 110, 3},
}};
// The colour of a King's flagColour value (taken mod 19; a negative value counts from the end).
int FlagIndex(int flagColour);
FlagRgb FlagColour(int flagColour);
// The key colour of the flag tables: cloth painted near it takes the King's colour.
inline constexpr uint16_t kFlagKey555 = 0x0C7E;
inline constexpr int kFlagTolerance = 40;
// Builds colour tables 0..18 from the flag colours (replacing what is there).
void BuildFlagColourTables();

// The battle's colours: the player's troops wear his ruler's flag colour (a lighter shade when
// selected), the enemy's its own ruler's, or a colour far from the player's when the two are
// alike, so the two sides never look the same.
struct SideColours {
    FlagRgb player, playerSelected, enemy;
};
SideColours ChooseSideColours(int playerFlag, int enemyFlag);
// Builds colour tables slot (player), slot + 1 (player selected) and slot + 2 (enemy).
void BuildSideColourTables(int slot, const SideColours& colours);

// Sprite ids: a corps sprite answers its corps id, a town sprite 1000 + the town id.
inline constexpr int kTownSpriteBase = 1000;

class MapSprite {
  public:
    virtual ~MapSprite() = default;
    // 0 once finished.
    virtual int Id() const = 0;
    virtual void Update(World& world, InterfaceMap* map) = 0;
    // Adds the pictures to the view (map coordinates, sorted with the map's own pictures).
    virtual void Draw(World& world, MapView& view, const MapSpriteList& list) = 0;
    // Writes the names onto the canvas (after the view's foreground, so pictures never hide them).
    virtual void DrawLabels(World& world, MapView& view, graphics::Canvas& canvas, int font) = 0;

    bool finished = false;
    bool selected = false;
};

class CorpsSprite : public MapSprite {
  public:
    CorpsSprite(World& world, int corpsId);
    int Id() const override { return finished ? 0 : corpsId; }
    void Update(World& world, InterfaceMap* map) override;
    void Draw(World& world, MapView& view, const MapSpriteList& list) override;
    void DrawLabels(World& world, MapView& view, graphics::Canvas& canvas, int font) override;
    // True when the corps position relative to the view lies within -10..650 x -10..350.
    static bool Visible(int relativeX, int relativeY);

    int corpsId = 0;
    int frame = 0;  // 0..11
    int flagColour = 0;
    std::string leaderName;  // GBK
};

class TownSprite : public MapSprite {
  public:
    TownSprite(World& world, int townId);
    int Id() const override { return finished ? 0 : kTownSpriteBase + townId; }
    void Update(World& world, InterfaceMap* map) override;
    void Draw(World& world, MapView& view, const MapSpriteList& list) override;
    void DrawLabels(World& world, MapView& view, graphics::Canvas& canvas, int font) override;
    // True when the town position relative to the view lies within -40..660 x -20..360.
    static bool Visible(int relativeX, int relativeY);

    int townId = 0;
    int flagFrame = 0;  // 0..20
    int flagColour = 0;
    std::string kingName;  // GBK, empty for a town without owner
    int colourPhase = 0;   // 0..18
    int lastOwner = -1;    // -1 before the first update
};

class MapSpriteList {
  public:
    static constexpr int kCorpsFrames = 12;
    static constexpr int kDirections = 12;
    static constexpr int kFlagFrames = 21;

    // Replaces the list by one sprite per town and per corps of the world, and looks the pictures
    // up in "sgcraf.glb" (when that library is open).
    void Create(World& world);
    void Clear() { sprites_.clear(); }
    void AddCorps(World& world, int corpsId);
    // Marks the sprite with this id finished; it leaves the list at the next update.
    void Remove(int id);
    void SelectCorps(int id);
    void SelectTown(int id);
    // Drops finished sprites, then updates the others. The map is where town pictures are
    // recoloured when their owner changes (may be null).
    void Update(World& world, InterfaceMap* map);
    void Draw(World& world, MapView& view);
    void DrawLabels(World& world, MapView& view, graphics::Canvas& canvas, int font);

    int Count() const { return static_cast<int>(sprites_.size()); }
    MapSprite* At(int i) const { return sprites_[static_cast<size_t>(i)].get(); }
    MapSprite* Find(int id) const;

    graphics::ImageLibrary* library = nullptr;
    int corpsImage = -1;  // "IDG_CROPSANI"; the selection marker is the next index
    int flagImage = -1;   // "IDG_FLAG0"

  private:
    void DropFinished();

    std::vector<std::unique_ptr<MapSprite>> sprites_;
};

}  // namespace velmora
