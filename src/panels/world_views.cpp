#include "panels/world_views.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "graphics/image_library.h"
#include "gui/map_view.h"

namespace velmora {

WorldViews::WorldViews() {
    AddWorldListener(this);
}

WorldViews::~WorldViews() {
    RemoveWorldListener(this);
}

void WorldViews::CreateMapSprites() {
    mapSprites_.Create(TheWorld());
}

void WorldViews::AddCorpsSprite(int corpsId) {
    mapSprites_.AddCorps(TheWorld(), corpsId);
}

void WorldViews::UpdateMapSprites() {
    mapSprites_.Update(TheWorld(), mapView_);
    reportList_.UpdateAll();
}

void WorldViews::DrawMapSprites() {
    if (mapView_) mapSprites_.Draw(TheWorld(), *mapView_);
}

void WorldViews::DrawMapSpriteLabels(graphics::Canvas& canvas, int font) {
    if (mapView_) mapSprites_.DrawLabels(TheWorld(), *mapView_, canvas, font);
}

void WorldViews::Loaded(World& world) {
    if (&world != &TheWorld()) return;
    reportList_.Clear();
    if (mapView_) CreateMapSprites();
}

void WorldViews::CorpsFormed(World& world, int corpsId) {
    if (&world == &TheWorld()) AddCorpsSprite(corpsId);
}

void WorldViews::CorpsRemoved(World& world, int corpsId) {
    if (&world == &TheWorld()) RemoveMapSprite(corpsId);
}

WorldViews& TheWorldViews() {
    static WorldViews views;
    return views;
}

void OpenWorldImageLibraries() {
    for (const char* name :
         {World::kCrafLibrary, World::kHeaderLibrary, World::kObjectLibrary, World::kIconLibrary})
        graphics::UseLibrary(name);
    BindWorldImagesOnLoad();
}

void BindWorldImages(World& world) {
    const graphics::ImageLibrary* header = graphics::FindLibrary(World::kHeaderLibrary);
    const graphics::ImageLibrary* objects = graphics::FindLibrary(World::kObjectLibrary);
    auto index = [](const graphics::ImageLibrary* lib, const char* key, size_t size) {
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

namespace {

class ImageBinder : public WorldListener {
  public:
    void Loaded(World& world) override { BindWorldImages(world); }
    void CorpsFormed(World&, int) override {}
    void CorpsRemoved(World&, int) override {}
};

}  // namespace

void BindWorldImagesOnLoad() {
    static ImageBinder binder;
    AddWorldListener(&binder);
}

}  // namespace velmora
