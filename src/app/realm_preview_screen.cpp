#include "app/realm_preview_screen.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "app/gallery_screen.h"
#include "data/language_texts.h"
#include "dialogs/general_choice.h"
#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "gui/effects.h"
#include "gui/map_view.h"
#include "gui/mini_map.h"
#include "gui/shared_parts.h"
#include "panels/campaign.h"
#include "panels/info_texts.h"
#include "panels/world_panels.h"
#include "panels/world_views.h"
#include "platform/gbk.h"
#include "platform/platform.h"
#include "shell/main_window.h"
#include "simulation/simulation.h"
#include "simulation/strategic_map.h"
#include "simulation/world_ui.h"
#include "strategy/town_screen.h"
#include "text/font_library.h"
#include "text/rich_text.h"

namespace velmora {

using graphics::Canvas;

namespace {

constexpr int kMapBottom = 330;
constexpr int kKeyM = 'M';
constexpr int kKeyT = 'T';

// A serving general of the King who stays in a town and is not the ruler.
General* Marcher(World& w, const King& k) {
    for (int i = 0; i < kMaxGenerals; ++i) {
        General* g = w.GetGeneral(i);
        if (g && g->kingId == k.id && g->id != k.id && g->status == kStatusServing &&
            g->work != kWorkInCorps && w.FindTown(g->townId))
            return g;
    }
    return nullptr;
}

}  // namespace

RealmPreviewScreen::RealmPreviewScreen() : campaign_(std::make_shared<Campaign>()) {}
RealmPreviewScreen::~RealmPreviewScreen() = default;

void RealmPreviewScreen::Open(MainWindow* window) {
    Screen::Open(window);
    SetRect(0, 0, 640, 480);
    page_ = 0;
    frame_ = 0;
    OpenWorldImageLibraries();
    gui::EnsureColourTables();
    BuildFlagColourTables();
    World& w = campaign_->GetWorld();
    view_ = std::make_unique<MapView>();
    loaded_ = TellFileFailure(w.LoadScenario(0), w) && view_->Load(kStrategicMapName);
    if (!loaded_) return;
    view_->SetWindow(0, 0, 640, kMapBottom);
    view_->drawMesh = false;
    StrategicMap strategic;
    if (StrategicMapFromInterfaceMap(*view_, &strategic)) w.AttachMap(strategic);
    if (const King* first = w.GetKing(0)) w.SetPlayerKing(first->id);
    w.RecomputeAll();
    // A few corps on the march, one for each of the first Kings.
    campaign_->RestartRules();
    Simulation& sim = campaign_->Sim();
    selectedCorps_ = 0;
    for (int i = 0; i < 4; ++i) {
        const King* k = w.GetKing(i);
        General* g = k ? Marcher(w, *k) : nullptr;
        const Town* from = g ? w.FindTown(g->townId) : nullptr;
        if (!from || from->neighbourCount <= 0) continue;
        const int id = sim.CreateCorps(from->x, from->y, 500, 500, g->id);
        const Town* to = w.FindTown(from->neighbours[0]);
        if (id <= 0 || !to) continue;
        sim.OrderCorps(id, kCommandMove, to->x, to->y);
        for (int step = 0; step < 60; ++step) sim.CorpsStep();
        if (!selectedCorps_) selectedCorps_ = id;
    }
    WorldViews& views = campaign_->Views();
    views.CreateMapSprites();
    views.AttachMapSprites(view_.get());
    views.SelectCorpsSprite(selectedCorps_);
    const King* player = w.PlayerKing();
    const Town* capital = player ? w.FindTown(player->towns[0]) : w.GetTown(0);
    selectedTown_ = capital ? capital->id : 0;
    views.SelectTownSprite(selectedTown_);
    if (const Corps* c = w.FindCorps(selectedCorps_)) {
        view_->CentreOn(c->x, c->y);
    } else if (capital) {
        view_->CentreOn(capital->x, capital->y);
    }
    int x = 0, y = 0;
    view_->GetTarget(&x, &y);
    view_->JumpTo(x, y);
    // The mini-map widget of the strategic screen, its dots drawn by the World's panels.
    graphics::ImageLibrary* craf = graphics::FindLibrary(World::kCrafLibrary);
    miniMap_ = &Add<MiniMap>(this, 8, kMapBottom + 10, 216, 125, 1, craf,
                             craf ? craf->IndexOf("IDG_MAP") : -1);
    miniMap_->LinkView(view_.get());
    miniMap_->SetDrawCallback([this](Canvas& canvas, int scaleX, int scaleY) {
        panels::DrawMiniMapDots(canvas, campaign_->GetWorld(), scaleX, scaleY, false, frame_ / 8);
    });
    // Reports as the World gives them: each falls as a notice with its sound.
    campaign_->Views().ReportList().noticeArea = {400, 40, 0, kMapBottom - 8};
    w.PostMessage({kMsgReport, 0, 0, 0, 0, ScreenText("PREVIEW_CORPS_MARCHES", "曹操军团出征")});
    w.PostMessage({kMsgReport, 0, 0, 0, 0, ScreenText("PREVIEW_POPULATION", "洛阳人口增加")});
    panels::ShowReports(w, campaign_->Views());
}

void RealmPreviewScreen::OnClose() {
    WorldViews& views = campaign_->Views();
    views.DetachMapSprites();
    views.ReportList().Clear();
    views.MapSprites().Clear();
    miniMap_ = nullptr;  // deleted with the screen's widgets
    view_.reset();
}

void RealmPreviewScreen::OnUpdate() {
    if (!loaded_) return;
    ++frame_;
    view_->Update();
    // The map's animation timer runs at half the frame rate.
    if (frame_ % 2 == 0) {
        World& w = campaign_->GetWorld();
        campaign_->Sim().CorpsStep();
        campaign_->Views().UpdateMapSprites();
        panels::ShowReports(w, campaign_->Views());
    }
}

void RealmPreviewScreen::DrawBackground(Canvas& canvas, int, int) {
    canvas.FillRect(0, 0, 639, 479, canvas.MakeColour(40, 24, 16));
    if (!loaded_) {
        text::DrawText(canvas, text::GetDefaultFonts().large, 20, 20,
                       "scenario 0 or craf.map missing", canvas.MakeColour(255, 255, 255));
        return;
    }
    if (page_ == 0) {
        DrawMapPage(canvas);
    } else {
        DrawPanelPage(canvas);
    }
}

void RealmPreviewScreen::DrawMapPage(Canvas& canvas) {
    World& w = campaign_->GetWorld();
    const int font = text::GetDefaultFonts().tooltip;
    view_->DrawBackground(canvas);
    campaign_->Views().DrawMapSprites();
    view_->DrawForeground(canvas);
    campaign_->Views().DrawMapSpriteLabels(canvas, font);
    // The info window of the selected town over the map, on the left.
    if (const Town* t = w.FindTown(selectedTown_))
        DrawInfoWindow(canvas, font, 6, 6, 150, TownText(w, *t));
    // The bottom: the mini-map (a widget) on the left, then the three bars.
    int x = 232;
    if (const Town* t = w.FindTown(selectedTown_))
        panels::DrawTownBar(canvas, font, x, kMapBottom + 12, w, *t);
    if (const Corps* c = w.FindCorps(selectedCorps_))
        panels::DrawCorpsBar(canvas, font, x + 76, kMapBottom + 12, w, *c);
    if (const King* k = w.PlayerKing()) {
        panels::DrawKingBar(canvas, font, x + 152, kMapBottom + 12, w, *k);
    }
}

void RealmPreviewScreen::DrawPanelPage(Canvas& canvas) {
    World& w = campaign_->GetWorld();
    const int font = text::GetDefaultFonts().tooltip;
    const King* k = w.PlayerKing();
    const Town* t = w.FindTown(selectedTown_);
    const General* ruler = k ? w.FindGeneral(k->id) : nullptr;
    if (!k || !t || !ruler) return;
    // The town screen's bottom bar with its sheet and the ruler's line.
    graphics::ImageLibrary* craf = graphics::FindLibrary(World::kCrafLibrary);
    if (craf) craf->DrawByName(canvas, 0, 340, "IDG_BARTOWN", 0);
    panels::DrawTownSheet(canvas, font, 12, 340, w, *t);
    panels::DrawGeneralLine(canvas, font, 12, 430, *ruler);
    if (const SoldierKind* kind = w.GetSoldierKind(0))
        panels::DrawSoldierBar(canvas, font, 392, 346, w, *kind, *t);
    panels::DrawKingHeader(canvas, font, 6, 6, w, *k);
    panels::DrawGeneralCard(canvas, font, 6, 140, w, *ruler);
    DrawInfoWindow(canvas, font, 244, 6, 190, GeneralText(w, *ruler));
    DrawInfoWindow(canvas, font, 444, 6, 190, KingText(w, *k));
    // A line per treasure type of the world's treasures.
    InfoText treasures;
    treasures.title = ScreenText("PREVIEW_TREASURES", "宝物");
    for (int i = 0; i < kMaxTreasures && treasures.lines.size() < 8; ++i)
        if (const Treasure* tr = w.GetTreasure(i))
            treasures.lines.push_back(
                DisplayName(std::string(tr->name, strnlen(tr->name, sizeof(tr->name)))) + "  " +
                TreasureText(w, *tr));
    DrawInfoWindow(canvas, font, 444, 140, 190, treasures);
}

void RealmPreviewScreen::DrawForeground(Canvas& canvas, int, int) {
    if (loaded_ && page_ == 0) campaign_->Views().ReportList().DrawAll(canvas);
}

void RealmPreviewScreen::OnKeyPress(int key, int, uint32_t) {
    if (key == kKeyM) page_ = 1 - page_;
    // T: the town screen of the player's first town, over this screen as over the strategic map.
    const King* player = campaign_->GetWorld().PlayerKing();
    if (key == kKeyT && player && player->townCount > 0 &&
        strategy::OpenTownScreen(this, campaign_, player->towns[0])) {
        return;
    }
    // 0 to 6: the general choice in that mode over the generals of the player's first town, to
    // look at every title and set of buttons of the dialog.
    if (key >= '0' && key <= '6' && player && player->townCount > 0) {
        if (const Town* town = campaign_->GetWorld().FindTown(player->towns[0])) {
            const int count = std::clamp(town->generalCount, 0, kTownGeneralSlots);
            dialogs::ChooseGeneral(*campaign_, town->generals, count, key - '0', town->governorId,
                                   false);
        }
        return;
    }
    if (miniMap_) miniMap_->hidden = page_ != 0;
    // Back to the gallery that showed this page.
    if (key == platform::kKeyEscape && MainWindow::Get() && Parent())
        MainWindow::Get()->SetCurrentScreen(Parent());
}

std::string RealmPreviewScreen::Describe() const {
    std::ostringstream out;
    out << "realm-page=" << page_ << " loaded=" << (loaded_ ? 1 : 0)
        << " sprites=" << campaign_->Views().MapSprites().Count()
        << " notices=" << campaign_->Views().ReportList().Count();
    return out.str();
}

}  // namespace velmora
