// What the strategic screens show of the World beside its records: the map sprites, the map view
// they are drawn into and the report list of falling notices; and the binding of the records'
// pictures in the world's image libraries. The World itself holds no view: it tells the views, a
// WorldListener, when a corps is formed or removed and when a load has replaced the records.
#pragma once

#include "gui/effects.h"
#include "panels/map_sprites.h"
#include "panels/sort_order.h"
#include "world/world.h"

namespace velmora::graphics {
class Canvas;
}  // namespace velmora::graphics

namespace velmora {

class MapView;

// The views of one World (a Campaign's): they listen to it from their making to their end. Every
// load of it binds the records' pictures first (BindWorldImages), then clears the reports and
// remakes the sprites.
class WorldViews : public WorldListener {
  public:
    explicit WorldViews(World& world);
    ~WorldViews() override;
    WorldViews(const WorldViews&) = delete;
    WorldViews& operator=(const WorldViews&) = delete;

    // --- map sprites (map_sprites.h): one per town and corps, drawn on the strategic map
    void CreateMapSprites();
    void AddCorpsSprite(int corpsId);
    void RemoveMapSprite(int id) { mapSprites_.Remove(id); }
    void SelectCorpsSprite(int id) { mapSprites_.SelectCorps(id); }
    void SelectTownSprite(int id) { mapSprites_.SelectTown(id); }
    MapSpriteList& MapSprites() { return mapSprites_; }
    // The strategic map's view: town pictures on it are recoloured when their owner changes, and
    // the sprites are drawn into it. The view must stay alive until it is detached.
    void AttachMapSprites(MapView* view) { mapView_ = view; }
    void DetachMapSprites() { mapView_ = nullptr; }
    // Once per animation step: finished sprites leave the list, the others move on; the report
    // list's notices move too.
    void UpdateMapSprites();
    // Between the view's background and foreground: the sprites' pictures go to the view.
    void DrawMapSprites();
    // After the view's foreground: the names of corps and towns, in the given font slot.
    void DrawMapSpriteLabels(graphics::Canvas& canvas, int font);
    // The strategic map's report list: one falling notice per report line. Every load empties it.
    gui::EffectList& ReportList() { return reportList_; }

    // While the strategic map shows, a load gives it the sprites of the records just read: those
    // of the old ones would point at nothing.
    void Loaded(World& world) override;
    void CorpsFormed(World& world, int corpsId) override;
    void CorpsRemoved(World& world, int corpsId) override;

    // The order of the general lists, kept from one list to the next.
    SortOrder& GeneralSortOrder() { return generalSort_; }

  private:
    World& world_;
    MapSpriteList mapSprites_;
    MapView* mapView_ = nullptr;
    gui::EffectList reportList_;
    SortOrder generalSort_;
};

// Opens the four libraries of the world (World::kCrafLibrary ...; a missing one is the usual fatal
// error); libraries already open are kept, so calling it again does nothing more.
void OpenWorldImageLibraries();
// Image indices of the records, looked up by key in the world's libraries that are open: portraits,
// town pictures and soldier kinds in "sgheader.glb", treasures in "SgObject.glb". A library that
// is not open or a key it lacks gives -1, which draws nothing.
void BindWorldImages(World& world);

}  // namespace velmora
