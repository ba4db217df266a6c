#include "dialogs/dialog_frame.h"

#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "gui/controls.h"
#include "gui/item_list.h"
#include "gui/shared_parts.h"
#include "platform/gbk.h"
#include "shell/main_window.h"
#include "world/world.h"

namespace velmora::dialogs {

// The size of a background picture of the craf library, or the plain frame's size without it.
bool BackgroundSize(const char* imageName, int* width, int* height) {
    graphics::ImageLibrary* craf = graphics::FindLibrary(World::kCrafLibrary);
    const graphics::ImageRecord* record = craf ? craf->Record(craf->IndexOf(imageName)) : nullptr;
    if (!record) return false;
    *width = record->width;
    *height = record->height;
    return true;
}

void DrawBackgroundPicture(graphics::Canvas& canvas, bool picture, const char* imageName, int width,
                           int height) {
    graphics::ImageLibrary* craf = graphics::FindLibrary(World::kCrafLibrary);
    if (picture && craf) {
        craf->Draw(canvas, 0, 0, craf->IndexOf(imageName), 0);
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
    auto* button = new gui::Button();
    graphics::ImageLibrary* library = graphics::FindLibrary(libraryName);
    if (library) {
        const int image = library->IndexOf(imageName);
        if (library->Record(image)) {
            button->CreatePicture(owner, x, y, id, library, image, caption);
            return button;
        }
    }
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

void DrawDialogTitle(graphics::Canvas& canvas, int width, const char* titleUtf8) {
    gui::DrawTitleImage(canvas, 0, width, gui::kMessageLibraryName, Gbk(titleUtf8));
}

}  // namespace velmora::dialogs
