/*
 * Lets the player pick one King and returns his id, or 0. Open fills a portrait grid from every
 * King slot in the world and selects the first. DrawBackground shows the chosen King's panel and a
 * small realm map on which his towns are framed. A single click only changes chosen_; a double
 * click, OK or Return goes through Finish, which ends the dialog only for a King that exists.
 */
#include "dialogs/king_choice.h"

#include <algorithm>
#include <cstring>
#include <string>
#include "data/language_texts.h"
#include "dialogs/dialog_frame.h"

#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "gui/controls.h"
#include "gui/item_list.h"
#include "gui/shared_parts.h"
#include "panels/map_sprites.h"
#include "panels/world_panels.h"
#include "platform/gbk.h"
#include "platform/platform.h"
#include "shell/main_window.h"
#include "text/font_library.h"
#include "world/world.h"

namespace velmora::dialogs {

namespace {

constexpr int kDefaultWidth = 620, kDefaultHeight = 460;
constexpr int kGridX = 30, kGridY = 80;
// The realm map and the area its town dots are clipped to.
constexpr int kRealmX = 203, kRealmY = 100;
constexpr int kRealmRight = kRealmX + panels::kRealmPictureWidth;
constexpr int kRealmBottom = kRealmY + panels::kRealmPictureHeight;
// The King panel is placed from the dialog's bottom edge, so it follows the background's height.
constexpr int kPanelX = 220, kPanelFromBottom = 142;  // clear of the map and the frame band

}  // namespace

void KingChoice::Open(MainWindow* window) {
    Dialog::Open(window);
    int w = kDefaultWidth, h = kDefaultHeight;
    picture_ = BackgroundSize("IDG_KINGSEL", &w, &h);
    Centre(this, window, w, h);
    // In close-box mode there is no OK button: only a double click on a portrait can return a
    // King.
    if (closeBoxOnly_) {
        gui::SharedLibrary(gui::kMessageLibraryName);
        gui::CreateStandardButton(this, w - 70, h - 48, 9);
    } else {
        CreateOkCancel(this, w, h, true);
    }
    grid_ = &Add<gui::ItemList>();
    // Row by row, scrolled a row at a time by the up and down arrows.
    grid_->Create(this, kGridX, kGridY, 2, 4, 64, 64, false, 1);
    grid_->kind = kEventItemChosen;
    grid_->id = kKingGridId;
    grid_->SetCellBackground(gui::kMessageLibraryName, "IDG_TABLE64BK");
    auto* up = gui::CreateStandardButton(this, grid_->left + 22, grid_->bottom + 5, 7);
    auto* down = gui::CreateStandardButton(this, grid_->right - 44, grid_->bottom + 5, 8);
    grid_->SetScrollButtons(nullptr, nullptr, up, down);
    graphics::ImageLibrary* header = graphics::FindLibrary(World::kHeaderLibrary);
    const World& world = world_;
    // Empty King slots are skipped. Each portrait comes from the general with the King's id.
    for (int i = 0; i < kMaxKings; ++i) {
        const King* k = world.GetKing(i);
        if (!k) continue;
        const General* ruler = world.FindGeneral(k->id);
        const int portrait = ruler ? ruler->portraitImage : -1;
        grid_->AddItem(
            header && portrait >= 0 ? header : nullptr, portrait, k->id,
            gui::Item::kPictureHalf | gui::Item::kHasCaption,
            DisplayName(std::string(k->name, strnlen(k->name, sizeof(k->name)))).c_str());
    }
    // The first King starts chosen, so OK works at once. With no Kings, chosen_ stays 0 and Finish
    // does nothing.
    chosen_ = 0;
    if (grid_->Count() > 0) {
        grid_->Select(0);
        chosen_ = grid_->GetItem(0)->data;
    }
    SetBlendIn(true, 12);
}

void KingChoice::DrawBackground(graphics::Canvas& canvas, int, int) {
    DrawBackgroundPicture(canvas, picture_, "IDG_KINGSEL", Width(), Height());
    DrawDialogTitle(canvas, Width(), "IDG_TITEL_选择君主");
    // The panel is drawn only while the chosen id names a King.
    if (const King* k = world_.FindKing(chosen_))
        panels::DrawKingHeader(canvas, text::GetDefaultFonts().tooltip, kPanelX,
                               Height() - kPanelFromBottom, world_, *k);
    DrawRealm(canvas);
}

// The realm map with every town as a dot of its owner's colour; the chosen King's towns framed.
void KingChoice::DrawRealm(graphics::Canvas& canvas) {
    graphics::ImageLibrary* craf = graphics::FindLibrary(World::kCrafLibrary);
    if (craf) {
        const int map = craf->IndexOf("IDG_MAPM");
        if (map >= 0) craf->DrawKeyed(canvas, kRealmX, kRealmY, map, 0);
    }
    const World& world = world_;
    canvas.PushClip();
    canvas.SetClip(kRealmX, kRealmY, kRealmRight, kRealmBottom);
    const graphics::Pixel white = canvas.MakeColour(255, 255, 255);
    for (int i = 0; i < world.TownsCount(); ++i) {
        const Town* t = world.GetTown(i);
        if (!t) continue;
        const King* owner = world.FindKing(t->kingId);
        // A town whose owner is not found is drawn in the flag table's first colour.
        const FlagRgb c = owner ? FlagColour(owner->flagColour) : kFlagColourTable[0];
        // The map picture is the whole strategic map shrunk; the dots sit where their towns are,
        // relative to the clip's corner (the origin SetClip sets).
        const int x = t->x * panels::kRealmPictureWidth / panels::kRealmMapWidth;
        const int y = t->y * panels::kRealmPictureHeight / panels::kRealmMapHeight;
        // Each town is a 5-by-5 dot; a chosen King's town also gets a 9-by-9 white frame.
        canvas.FillRect(x - 2, y - 2, x + 2, y + 2, canvas.MakeColour(c.r, c.g, c.b));
        // The chosen_ > 0 test keeps towns with a kingId of 0 from being framed while no King is
        // chosen.
        if (t->kingId == chosen_ && chosen_ > 0) {
            canvas.pen = white;
            canvas.FrameRect(x - 4, y - 4, x + 4, y + 4);
        }
    }
    canvas.PopClip();
}

void KingChoice::Finish() {
    // An unknown id leaves the dialog open.
    if (world_.FindKing(chosen_)) EndModal(chosen_);
}

void KingChoice::OnEvent(EventType type, int value, intptr_t data) {
    const gui::Item* item = grid_ ? grid_->EventItem(data) : nullptr;
    if (type == kEventItemChosen && value == kKingGridId) {
        if (item) chosen_ = item->data;
    } else if (type == kEventDoubleClick && value == kKingGridId) {
        if (item) chosen_ = item->data;
        Finish();
    } else if (type == kEventButton) {
        if (value == 1) Finish();
        // Both Cancel (2) and value 4 return 0.
        if (value == 2 || value == 4) EndModal(0);
    }
}

void KingChoice::OnKeyPress(int key, int, uint32_t) {
    if (key == platform::kKeyEscape) EndModal(0);
    // Return acts as OK only when an OK button exists.
    if (key == platform::kKeyReturn && !closeBoxOnly_) Finish();
}

int ChooseKing(const World& world, bool closeBoxOnly) {
    MainWindow* window = MainWindow::Get();
    if (!window || !window->FocusScreen()) return 0;
    KingChoice dialog(world, closeBoxOnly);
    // The dialog lives on the stack for the whole modal run.
    return dialog.DoModal(window->FocusScreen(), false);
}

}  // namespace velmora::dialogs
