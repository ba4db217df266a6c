/*
 * Turns the World's towns and corps into map sprites and decides the flag colours both here and in
 * battle. MapSpriteList::Create builds one TownSprite per town and one CorpsSprite per corps. On
 * each tick Update drops finished sprites and advances the rest. Draw then hands their pictures to
 * the MapView, and DrawLabels writes their names straight onto the canvas. Sprites keep only ids
 * and look their records up again on every call, so a town or corps that has vanished is simply
 * skipped. The colour tables built here recolour the key-blue cloth, using the flag index that
 * each sprite passes to the view.
 */
#include "panels/map_sprites.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "data/language_texts.h"
#include "graphics/canvas.h"
#include "graphics/colour_table.h"
#include "graphics/image_library.h"
#include "gui/map_view.h"
#include "platform/random.h"
#include "text/rich_text.h"
#include "world/world.h"

namespace velmora {

using graphics::Canvas;
using graphics::Pixel;

namespace {

// Packs 8-bit channels into 15-bit 5-5-5 by dropping the low three bits of each, red in bits
// 10..14: (255, 3, 0) gives 31 << 10 = 0x7C00.
Pixel To555(const FlagRgb& c) {
    return static_cast<Pixel>(((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3));
}

// Record names are fixed-size char arrays that may fill the whole array with no terminating NUL;
// strnlen stops at the first NUL or at size, whichever comes first.
std::string Field(const char* text, size_t size) {
    return std::string(text, strnlen(text, size));
}

// Where a map point appears on the canvas.
void ToCanvas(const MapView& view, int mapX, int mapY, int* x, int* y) {
    int viewX = 0, viewY = 0;
    view.GetView(&viewX, &viewY);
    *x = view.WindowX() + mapX - viewX;
    *y = view.WindowY() + mapY - viewY;
}

// Unlike ToCanvas, this leaves out the window's own offset, so the result can be tested against
// the Visible bounds, which are relative to the view.
void RelativeToView(const MapView& view, int mapX, int mapY, int* x, int* y) {
    int viewX = 0, viewY = 0;
    view.GetView(&viewX, &viewY);
    *x = mapX - viewX;
    *y = mapY - viewY;
}

// A name ringed by a one-pixel outline, centred on x: it reads over the light plains, the
// rivers and the mountains alike. The outline is dark, or parchment for a dark name.
void ShadowedName(Canvas& canvas, int font, int centreX, int y, const std::string& name,
                  Pixel colour, bool darkName = false) {
    int w = 0, h = 0;
    text::MeasureText(font, &w, &h, name.c_str());
    const int x = centreX - w / 2;
    const Pixel ring = darkName ? canvas.MakeColour(239, 217, 192) : canvas.MakeColour(0, 0, 0);
    // The name is first drawn in the ring colour, shifted one pixel in each direction, and then
    // drawn in its own colour on top.
    for (const auto& [dx, dy] : {std::pair{1, 1}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}})
        text::DrawText(canvas, font, x + dx, y + dy, name.c_str(), ring);
    text::DrawText(canvas, font, x, y, name.c_str(), colour);
}

}  // namespace

// The double modulo keeps negative values in range: -1 gives ((-1 % 19) + 19) % 19 = 18, and 20
// gives 1.
int FlagIndex(int flagColour) {
    return ((flagColour % kFlagColourCount) + kFlagColourCount) % kFlagColourCount;
}

FlagRgb FlagColour(int flagColour) {
    return kFlagColourTable[static_cast<size_t>(FlagIndex(flagColour))];
}

SideColours ChooseSideColours(int playerFlag, int enemyFlag) {
    // The distance between two colours is the sum of their per-channel differences, from 0 to 765.
    auto apart = [](const FlagRgb& a, const FlagRgb& b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    SideColours c;
    c.player = FlagColour(playerFlag);
    // Selected: halfway to white, so a chosen troop stands out from the rest of the army.
    c.playerSelected = {(c.player.r + 255) / 2, (c.player.g + 255) / 2, (c.player.b + 255) / 2};
    c.enemy = FlagColour(enemyFlag);
    constexpr int kApart = 200;
    // Example: player flag 10 (0,0,253) selects as (127,127,254). Enemy flag 2 (0,0,121) is only
    // 132 away, so candidates are tried. The first, (0,0,253), is 0 from the player and is
    // refused. The second, (255,3,0), is 511 from the player and 506 from the selected shade, so
    // it is taken. If no candidate passes, the enemy keeps its own colour.
    if (apart(c.player, c.enemy) < kApart || apart(c.playerSelected, c.enemy) < kApart / 2) {
        for (const FlagRgb& other :
             {FlagRgb{0, 0, 253}, FlagRgb{255, 3, 0}, FlagRgb{255, 255, 0}}) {
            if (apart(c.player, other) >= kApart && apart(c.playerSelected, other) >= kApart / 2) {
                c.enemy = other;
                break;
            }
        }
    }
    return c;
}

// Each table maps shades near kFlagKey555, within kFlagTolerance, to one side's colour. The three
// slots follow one another, so the caller must leave slot..slot+2 free.
void BuildSideColourTables(int slot, const SideColours& colours) {
    graphics::BuildTintTable(slot, kFlagKey555, To555(colours.player), kFlagTolerance);
    graphics::BuildTintTable(slot + 1, kFlagKey555, To555(colours.playerSelected), kFlagTolerance);
    graphics::BuildTintTable(slot + 2, kFlagKey555, To555(colours.enemy), kFlagTolerance);
}

void BuildFlagColourTables() {
    for (int i = 0; i < kFlagColourCount; ++i)
        graphics::BuildTintTable(i, kFlagKey555, To555(kFlagColourTable[static_cast<size_t>(i)]),
                                 kFlagTolerance);
}

// --- corps

CorpsSprite::CorpsSprite(World& world, int id) : corpsId(id) {
    // The leader is the general whose id equals the corps id. Without a corps or leader, the
    // sprite keeps colour 0 and an empty name.
    if (const Corps* c = world.FindCorps(id)) {
        flagColour = c->flagColour;
        if (const General* leader = world.FindGeneral(c->id))
            leaderName = DisplayName(Field(leader->name, sizeof(leader->name)));
    }
}

bool CorpsSprite::Visible(int x, int y) {
    return x >= -10 && x <= 650 && y >= -10 && y <= 350;
}

void CorpsSprite::Update(World& world, InterfaceMap*) {
    // The marching animation only advances while the world has a path finder, so without one the
    // figure stands still on frame 0.
    if (!world.PathFinder()) return;
    frame = (frame + 1) % MapSpriteList::kCorpsFrames;
}

void CorpsSprite::Draw(World& world, MapView& view, const MapSpriteList& list) {
    const Corps* c = world.FindCorps(corpsId);
    if (!c || finished) return;
    int rx = 0, ry = 0;
    RelativeToView(view, c->x, c->y, &rx, &ry);
    // The visibility test uses the view-relative position; the sprite itself is given in map
    // coordinates, and the view places it.
    if (!Visible(rx, ry) || !list.library || list.corpsImage < 0) return;
    // The selection marker is the picture right after the corps picture, and it is added before
    // the figure.
    if (selected) view.AddSprite(1, 0, 0, c->x, c->y, list.library, list.corpsImage + 1, 0);
    // The frame is picked from a 12-frames-per-direction strip: direction 3 on animation frame 5
    // gives 5 + 12 * 3 = 41. Out-of-range directions are clamped to 0..11.
    const int direction = std::clamp(c->direction, 0, MapSpriteList::kDirections - 1);
    view.AddSprite(8, FlagIndex(flagColour), 0, c->x, c->y, list.library, list.corpsImage,
                   frame + MapSpriteList::kCorpsFrames * direction);
}

void CorpsSprite::DrawLabels(World& world, MapView& view, Canvas& canvas, int font) {
    // The labels scroll with the map: one at the view's edge is not cut by a box.
    text::CutTextWatchPause scrolling;
    const Corps* c = world.FindCorps(corpsId);
    if (!c || finished) return;
    int rx = 0, ry = 0;
    RelativeToView(view, c->x, c->y, &rx, &ry);
    if (!Visible(rx, ry)) return;
    int x = 0, y = 0;
    ToCanvas(view, c->x, c->y, &x, &y);
    // The white copy, one pixel down and right, sits under the black copy and serves as its
    // highlight.
    text::DrawText(canvas, font, x + 11, y - 39, leaderName.c_str(),
                   canvas.MakeColour(255, 255, 255));
    text::DrawText(canvas, font, x + 10, y - 40, leaderName.c_str(), canvas.MakeColour(0, 0, 0));
}

// --- towns

TownSprite::TownSprite(World& world, int id) : townId(id) {
    // colourPhase is set here once and is not read again in this file.
    colourPhase = Random() % kFlagColourCount;
    if (const Town* t = world.FindTown(id))
        if (const King* k = world.FindKing(t->kingId)) {
            flagColour = k->flagColour;
            kingName = DisplayName(Field(k->name, sizeof(k->name)));
        }
}

bool TownSprite::Visible(int x, int y) {
    return x >= -40 && x <= 660 && y >= -20 && y <= 360;
}

void TownSprite::Update(World& world, InterfaceMap* map) {
    flagFrame = (flagFrame + 1) % MapSpriteList::kFlagFrames;
    const Town* t = world.FindTown(townId);
    if (!t) return;
    // A kingId of 0 or less means no owner, so no king is looked up. The colour falls back to 0
    // (grey) and the name to empty.
    const King* k = t->kingId > 0 ? world.FindKing(t->kingId) : nullptr;
    flagColour = k ? k->flagColour : 0;
    kingName = k ? DisplayName(Field(k->name, sizeof(k->name))) : std::string();
    const int owner = k ? k->id : 0;
    // Only a change of owner recolours the map picture. Because lastOwner starts at -1, the first
    // update always gets past this check, even for an unowned town (owner 0).
    if (owner == lastOwner) return;
    lastOwner = owner;
    if (!map) return;
    // The town's animated picture on the map is found by the town's name. Its record is switched
    // to mode 8 with the new flag index, so the map picture takes on the owner's colour.
    const int a = map->FindSubAnimation(Field(t->name, sizeof(t->name)));
    if (a < 0) return;
    MapSubAnimation& r = map->subAnimations[static_cast<size_t>(a)].record;
    r.mode = 8;
    r.parameter = FlagIndex(flagColour);
}

void TownSprite::Draw(World& world, MapView& view, const MapSpriteList& list) {
    const Town* t = world.FindTown(townId);
    if (!t || finished || !list.library || list.flagImage < 0) return;
    int rx = 0, ry = 0;
    RelativeToView(view, t->x, t->y, &rx, &ry);
    // Unowned towns show no flag, although their names are still drawn by DrawLabels.
    if (!Visible(rx, ry) || !world.FindKing(t->kingId)) return;
    view.AddSprite(8, FlagIndex(flagColour), 0, t->x, t->y, list.library, list.flagImage,
                   flagFrame);
}

void TownSprite::DrawLabels(World& world, MapView& view, Canvas& canvas, int font) {
    // The labels scroll with the map: one at the view's edge is not cut by a box.
    text::CutTextWatchPause scrolling;
    const Town* t = world.FindTown(townId);
    if (!t || finished) return;
    int rx = 0, ry = 0;
    RelativeToView(view, t->x, t->y, &rx, &ry);
    if (!Visible(rx, ry)) return;
    int x = 0, y = 0;
    ToCanvas(view, t->x, t->y, &x, &y);
    const std::string name = DisplayName(Field(t->name, sizeof(t->name)));
    // The name sits below the town, lower for a larger scale: scale 2 puts it 20 pixels under the
    // town point.
    const int nameY = y + 2 * t->scale + 16;
    int w = 0, h = 0;
    text::MeasureText(font, &w, &h, name.c_str());
    const Pixel white = canvas.MakeColour(255, 255, 255);
    if (selected) {
        // (w + 1) / 2 rounds the right half up, so an odd width stays centred. For w = 41 the box
        // runs from x - 23 to x + 23.
        const int left = x - w / 2 - 3, right = x + (w + 1) / 2 + 2;
        const int top = nameY - 2, bottom = nameY + h + 1;
        canvas.DarkenRect(left, top, right, bottom, 16);
        canvas.HLine(left, right, top, white);
        canvas.HLine(left, right, bottom, white);
        canvas.VLine(top, bottom, left, white);
        canvas.VLine(top, bottom, right, white);
        text::DrawText(canvas, font, x - w / 2, nameY, name.c_str(), white);
    } else {
        ShadowedName(canvas, font, x, nameY, name, white);
    }
    if (!kingName.empty()) {
        const FlagRgb c = FlagColour(flagColour);
        // Weighted brightness (3:6:1, ten parts) is compared with 100 on average. For (132,0,0),
        // 396 < 1000, so the name is dark and gets a parchment ring. For (0,255,0), 1530 gives a
        // black ring.
        const bool dark = c.r * 3 + c.g * 6 + c.b < 1000;
        ShadowedName(canvas, font, x, nameY - h - 2, kingName, canvas.MakeColour(c.r, c.g, c.b),
                     dark);
    }
}

// --- the list

void MapSpriteList::Create(World& world) {
    sprites_.clear();
    // Without the library, both picture indices stay -1, and the Draw methods then add no
    // pictures, while labels are still written.
    library = graphics::FindLibrary(World::kCrafLibrary);
    corpsImage = library ? library->IndexOf("IDG_CROPSANI") : -1;
    flagImage = library ? library->IndexOf("IDG_FLAG0") : -1;
    // Towns are added before corps, so towns come first in the list and are drawn first on every
    // pass.
    for (int i = 0; i < kMaxTowns; ++i)
        if (const Town* t = world.GetTown(i))
            sprites_.push_back(std::make_unique<TownSprite>(world, t->id));
    for (int i = 0; i < kMaxCorps; ++i)
        if (const Corps* c = world.GetCorps(i)) AddCorps(world, c->id);
}

void MapSpriteList::AddCorps(World& world, int corpsId) {
    if (!world.FindCorps(corpsId)) return;
    // Corps come and go also while no screen updates the list (the campaign runner): finished
    // sprites leave here too, so the list never outgrows the corps and towns there are.
    DropFinished();
    sprites_.push_back(std::make_unique<CorpsSprite>(world, corpsId));
}

MapSprite* MapSpriteList::Find(int id) const {
    for (const auto& s : sprites_)
        if (s->Id() == id && id != 0) return s.get();
    return nullptr;
}

void MapSpriteList::Remove(int id) {
    // Every sprite with this id is marked, not just the first. It stays in the list until the next
    // Update or AddCorps.
    for (auto& s : sprites_)
        if (s->Id() == id && id != 0) s->finished = true;
}

void MapSpriteList::SelectCorps(int id) {
    for (auto& s : sprites_)
        if (auto* c = dynamic_cast<CorpsSprite*>(s.get())) c->selected = c->Id() == id;
}

void MapSpriteList::SelectTown(int id) {
    for (auto& s : sprites_)
        if (auto* t = dynamic_cast<TownSprite*>(s.get()))
            t->selected = t->Id() == kTownSpriteBase + id;
}

void MapSpriteList::DropFinished() {
    std::erase_if(sprites_, [](const std::unique_ptr<MapSprite>& s) { return s->finished; });
}

void MapSpriteList::Update(World& world, InterfaceMap* map) {
    // Dropping comes first, so sprites marked by Remove are never updated or drawn again.
    DropFinished();
    for (auto& s : sprites_) s->Update(world, map);
}

void MapSpriteList::Draw(World& world, MapView& view) {
    for (auto& s : sprites_) s->Draw(world, view, *this);
}

void MapSpriteList::DrawLabels(World& world, MapView& view, Canvas& canvas, int font) {
    for (auto& s : sprites_) s->DrawLabels(world, view, canvas, font);
}

}  // namespace velmora
