// What the battle takes from the units' pictures: the frame counts of every unit kind's stand,
// walk, fight and death pictures in the action library. The battle screen and the battle runner
// (which draws nothing) both read them, so the rules time the same blows with or without a display.
#pragma once

#include "battle/battle.h"
#include "graphics/image_library.h"

namespace velmora::battle {

// The battle's pictures: the action library with the units, missiles and effects.
inline constexpr char kActionLibrary[] = "sgact.glb";

// The frame counts of a unit kind's pictures in the action library (its stand picture per
// direction, its first walk, fight and death pictures); a picture the library lacks keeps the
// fixed count, and a kind without walk pictures walks on its stand picture.
UnitFrames ReadUnitFrames(const graphics::ImageLibrary& library, int kind);
// Gives the battle the frame counts of every unit kind from the library.
void UseUnitPictures(Battle& battle, const graphics::ImageLibrary& library);

}  // namespace velmora::battle
