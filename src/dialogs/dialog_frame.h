// What the command dialogs share: a background picture of "sgcraf.glb" that gives the dialog its
// size (a plain dialog frame of a default size without it), centring on the screen and the
// selected item of a list.
#pragma once

#include <string>

#include "shell/screen.h"

namespace velmora {
struct General;
}
namespace velmora::graphics {
class Canvas;
}
namespace velmora::gui {
class Button;
class ItemList;
struct Item;
}  // namespace velmora::gui

namespace velmora::dialogs {

// The size of a background picture of the craf library; false (sizes untouched) without it.
bool BackgroundSize(const char* imageName, int* width, int* height);
// The picture, or the plain frame when picture is false.
void DrawBackgroundPicture(graphics::Canvas& canvas, bool picture, const char* imageName, int width,
                           int height);
// Centres a dialog of this size on the window's canvas.
void Centre(Screen* dialog, MainWindow* window, int width, int height);
const gui::Item* SelectedItem(gui::ItemList* list);
// A picture button of a library (drawn keyed), or a text button with the caption (GBK) when the
// library or the picture is missing. (Our libraries hold other pictures at the places of the
// numbered stand-ins the old ones had, so a missing picture is never replaced by a number.)
gui::Button* CommandButton(Screen* owner, int x, int y, int id, const char* libraryName,
                           const std::string& imageName, const std::string& caption);
// The standard big OK at (w - 130, h - 45) and Cancel at (w - 70, h - 45); without Cancel the OK
// takes its place.
void CreateOkCancel(Screen* dialog, int width, int height, bool withCancel);
// The general line as the town bar shows it, readable on any background: the piece of the town bar
// that holds the labels, in a raised frame, with the general's numbers; 240 x 38 at (x + 4, y).
void DrawLabelledGeneralLine(graphics::Canvas& canvas, int x, int y, const General& general);
// A title picture of "sgmsgbk.glb" across the dialog's top.
void DrawDialogTitle(graphics::Canvas& canvas, int width, const char* titleUtf8);

}  // namespace velmora::dialogs
