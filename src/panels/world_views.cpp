/*
 * Keeps a WorldViews attached to its World as a listener from construction to destruction, passes
 * sprite work on to the sprite list and the attached map view, and binds record pictures to
 * library image indices. On a load, pictures are rebound first, then the report list is emptied,
 * and sprites are remade only if a map view is attached. A corps that forms or is removed adds or
 * drops one sprite.
 */
#include "panels/world_views.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "graphics/image_library.h"
#include "gui/map_view.h"

namespace velmora {

// Registered here and removed in the destructor, so the World stops calling back once the views
// end.
WorldViews::WorldViews(World& world) : world_(world) {
    world_.AddListener(this);
}

WorldViews::~WorldViews() {
    world_.RemoveListener(this);
}

void WorldViews::CreateMapSprites() {
    mapSprites_.Create(world_);
}

void WorldViews::AddCorpsSprite(int corpsId) {
    mapSprites_.AddCorps(world_, corpsId);
}

void WorldViews::UpdateMapSprites() {
    mapSprites_.Update(world_, mapView_);
    reportList_.UpdateAll();
}

void WorldViews::DrawMapSprites() {
    // With no view attached there is nothing to draw into, so the sprites are skipped.
    if (mapView_) mapSprites_.Draw(world_, *mapView_);
}

void WorldViews::DrawMapSpriteLabels(graphics::Canvas& canvas, int font) {
    if (mapView_) mapSprites_.DrawLabels(world_, *mapView_, canvas, font);
}

void WorldViews::Loaded(World& world) {
    // Notices about any other World are ignored, since these views belong to one.
    if (&world != &world_) return;
    BindWorldImages(world);
    reportList_.Clear();
    // With no map view attached, the sprites are not remade here; CreateMapSprites must be called
    // once a view exists.
    if (mapView_) CreateMapSprites();
}

void WorldViews::CorpsFormed(World& world, int corpsId) {
    if (&world == &world_) AddCorpsSprite(corpsId);
}

void WorldViews::CorpsRemoved(World& world, int corpsId) {
    if (&world == &world_) RemoveMapSprite(corpsId);
}

void OpenWorldImageLibraries() {
    for (const char* name :
         {World::kCrafLibrary, World::kHeaderLibrary, World::kObjectLibrary, World::kIconLibrary})
        graphics::UseLibrary(name);
}

void BindWorldImages(World& world) {
    const graphics::ImageLibrary* header = graphics::FindLibrary(World::kHeaderLibrary);
    const graphics::ImageLibrary* objects = graphics::FindLibrary(World::kObjectLibrary);
    auto index = [](const graphics::ImageLibrary* lib, const char* key, size_t size) {
        // The keys are fixed-size char arrays that may fill their whole size with no terminator,
        // so strnlen stops at the array size. A library that is not open gives -1.
        return lib ? lib->IndexOf(std::string(key, strnlen(key, size))) : -1;
    };
    for (int i = 0; i < kMaxGenerals; ++i)
        if (General* g = world.GetGeneral(i))
            g->portraitImage = index(header, g->portraitKey, sizeof(g->portraitKey));
    const int firstTown = header ? header->IndexOf("IDG_TOWN1") : -1;
    for (int i = 0; i < kMaxTowns; ++i)
        if (Town* t = world.GetTown(i))
            t->townImage = firstTown < 0 ? -1 : firstTown + std::clamp(t->scale, 1, 5) - 1;
    for (int i = 0; i < kMaxTreasures; ++i)
        if (Treasure* t = world.GetTreasure(i))
            t->image = index(objects, t->imageKey, sizeof(t->imageKey));
    for (int i = 0; i < kMaxSoldierKinds; ++i)
        if (SoldierKind* k = world.GetSoldierKind(i))
            k->image = index(header, k->imageKey, sizeof(k->imageKey));
}

}  // namespace velmora
