// The strategic screens' dialog backgrounds, amount boards and buttons of "sgcraf.glb"
// (craf_dialog_art.cpp).
#pragma once

#include <vector>

#include "graphics/image_library.h"

namespace velmora::vtool {

// Appends the pictures; the ruler choice's realm map is made of the mini-map picture.
bool DialogPictures(const graphics::GlbImage& miniMap, std::vector<graphics::GlbImage>* images);

}  // namespace velmora::vtool
