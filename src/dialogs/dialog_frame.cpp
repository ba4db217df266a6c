#include "dialogs/dialog_frame.h"

#include <algorithm>

#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "gui/controls.h"
#include "gui/item_list.h"
#include "gui/shared_parts.h"
#include "panels/world_panels.h"
#include "platform/gbk.h"
#include "shell/main_window.h"
#include "text/font_library.h"
#include "world/world.h"

namespace velmora::dialogs {

namespace {
// How much of a background picture's right or bottom side is its frame.
constexpr int kPictureEdge = 24;
}  // namespace

// The size of a background picture of the craf library, or the plain frame's size without it.
bool BackgroundSize(const char* imageName, int* width, int* height) {
    // Opened here when no screen has it open yet (the load screen of the main menu).
    graphics::ImageLibrary* craf = gui::SharedLibrary(World::kCrafLibrary);
    const graphics::ImageRecord* record = craf ? craf->Record(craf->IndexOf(imageName)) : nullptr;
    if (!record) return false;
    *width = record->width;
    *height = record->height;
    return true;
}

void DrawBackgroundPicture(graphics::Canvas& canvas, bool picture, const char* imageName, int width,
                           int height) {
    graphics::ImageLibrary* craf = gui::SharedLibrary(World::kCrafLibrary);
    const int image = craf ? craf->IndexOf(imageName) : -1;
    const graphics::ImageRecord* record = craf ? craf->Record(image) : nullptr;
    if (picture && record) {
        craf->Draw(canvas, 0, 0, image, 0);
        // A dialog narrower or lower than its picture (the general choice shrinks to the generals
        // it shows) still gets the picture's right and bottom edges: they are drawn again over
        // the cut.
        const int edge = std::min({kPictureEdge, width, height});
        if (width < record->width) {
            canvas.PushClip();
            canvas.SetClip(width - edge, 0, width, height);  // the origin moves to the clip
            craf->Draw(canvas, edge - record->width, 0, image, 0);
            canvas.PopClip();
        }
        if (height < record->height) {
            canvas.PushClip();
            canvas.SetClip(0, height - edge, width, height);
            craf->Draw(canvas, 0, edge - record->height, image, 0);
            canvas.PopClip();
        }
    } else {
        gui::DrawDialogBackground(canvas, 0, 0, width, height, 0);
    }
}

// Centres a dialog of this size on the window's canvas.
void Centre(Screen* dialog, MainWindow* window, int width, int height) {
    const int cw = window && window->GetCanvas() ? window->GetCanvas()->Width() : 640;
    const int ch = window && window->GetCanvas() ? window->GetCanvas()->Height() : 480;
    dialog->SetRect((cw - width) / 2, (ch - height) / 2, width, height);
}

const gui::Item* SelectedItem(gui::ItemList* list) {
    if (!list) return nullptr;
    for (int i = 0; i < list->Count(); ++i)
        if (const gui::Item* item = list->GetItem(i); item && item->selected) return item;
    return nullptr;
}

gui::Button* CommandButton(Screen* owner, int x, int y, int id, const char* libraryName,
                           const std::string& imageName, const std::string& caption) {
    if (!owner) return nullptr;
    graphics::ImageLibrary* library = graphics::FindLibrary(libraryName);
    const int image = library ? library->IndexOf(imageName) : -1;
    if (library && library->Record(image)) {
        // Drawn keyed, so a rounded plaque shows what is behind its corners; only its painted
        // pixels take clicks.
        auto* picture = &owner->Add<gui::PixelButton>();
        picture->CreatePicture(owner, x, y, id, library, image, caption);
        return picture;
    }
    auto* button = &owner->Add<gui::Button>();
    button->CreateText(owner, x, y, 0, 0, id, caption, "");
    return button;
}

void CreateOkCancel(Screen* dialog, int width, int height, bool withCancel) {
    gui::SharedLibrary(gui::kMessageLibraryName);
    if (withCancel) {
        gui::CreateStandardButton(dialog, width - 130, height - 45, 2);
        gui::CreateStandardButton(dialog, width - 70, height - 45, 3);
    } else {
        gui::CreateStandardButton(dialog, width - 70, height - 45, 2);
    }
}

void DrawLabelledGeneralLine(graphics::Canvas& canvas, int x, int y, const General& general) {
    constexpr int kLeft = 4, kRight = 244, kHeight = 38;
    gui::DrawControlBox(canvas, gui::kBoxRaised, x + kLeft - 1, y - 1, x + kRight + 1,
                        y + kHeight + 1, 1);
    graphics::ImageLibrary* craf = graphics::FindLibrary(World::kCrafLibrary);
    const int bar = craf ? craf->IndexOf("IDG_BARTOWN") : -1;
    if (bar >= 0) {
        canvas.PushClip();
        canvas.SetClip(x + kLeft, y, x + kRight, y + kHeight);
        // SetClip moves the origin to the clip's corner.
        craf->Draw(canvas, -kLeft - panels::kTownBarLineX, -panels::kTownBarLineY, bar, 0);
        canvas.PopClip();
    }
    panels::DrawGeneralLine(canvas, text::GetDefaultFonts().tooltip, x, y, general);
}

void DrawDialogTitle(graphics::Canvas& canvas, int width, const char* titleUtf8) {
    gui::DrawTitleImage(canvas, 0, width, gui::kMessageLibraryName, Gbk(titleUtf8));
}

}  // namespace velmora::dialogs
