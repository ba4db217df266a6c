// The interface parts every screen shares, from the library "NNel2Public.GLB": the colour tables
// for lightening, darkening and greying, the nine-piece dialog backgrounds, the message panels,
// the dialog titles and the standard buttons.
#pragma once

#include <string>

namespace velmora {
class Screen;
}
namespace velmora::graphics {
class Canvas;
class ImageLibrary;
}  // namespace velmora::graphics

namespace velmora::gui {

class Button;
class PixelButton;

inline constexpr char kPublicLibraryName[] = "NNel2Public.GLB";
inline constexpr char kMessageLibraryName[] = "SgMsgBK.GLB";
inline constexpr char kAtomLibraryName[] = "SgAtom.GLB";
// The pictures at the top of message boxes and dialogs ("@LIB(sgbk.glb)@img(...)" in their texts).
inline constexpr char kBoxPictureLibraryName[] = "sgbk.glb";

// The library of that file name: one already made (also one held in memory) or the game's file.
graphics::ImageLibrary* SharedLibrary(const char* fileName);

// Loads the lighten, darken and grey tables into slots 50, 55 and 60 where they are empty.
void EnsureColourTables();

// Nine pieces from frames 0..8 of one image (all w x h): corners copied, edges and centre tiled.
// Nothing when the rectangle is narrower than 2w or lower than 2h. Coordinates are the caller's.
void DrawTiledFrame(graphics::Canvas& canvas, int left, int top, int right, int bottom,
                    graphics::ImageLibrary* library, int image);
void DrawDialogBackground(graphics::Canvas& canvas, int left, int top, int right, int bottom,
                          int style);
// The panel "IDG_DEFAULTMSGBK<style>" laid out by its hot spot, blended at the given level.
void DrawMessageBackground(graphics::Canvas& canvas, int left, int top, int right, int bottom,
                           int style, int level);
// A title picture centred between left and right at y = 18.
void DrawTitleImage(graphics::Canvas& canvas, int left, int right, const std::string& libraryName,
                    const std::string& imageName);

// Standard buttons: 0 OK, 1 Cancel, 2 big OK, 3 big Cancel, 4 Exit, 5 left, 6 right, 7 up,
// 8 down, 9 close. Null when the kind or its image is missing.
inline constexpr int kStandardButtonKinds = 10;
const char* StandardButtonImage(int kind);
int StandardButtonValue(int kind);
// The standard button of that kind (0..9) with its picture; without the picture, a text button
// with the same value, so OK, Cancel and close never vanish. Null only for an unknown kind.
Button* CreateStandardButton(Screen* screen, int x, int y, int kind);

}  // namespace velmora::gui
