/*
 * Reads the frame counts of each unit kind's pictures from the action library and gives them to
 * the battle, so that pictures the library lacks keep the fixed counts.
 */
#include "battle/unit_pictures.h"

#include <algorithm>

#include "battle/unit.h"

namespace velmora::battle {

UnitFrames ReadUnitFrames(const graphics::ImageLibrary& library, int kind) {
    UnitFrames frames;
    auto count = [&](int mode) {
        const graphics::ImageRecord* r = library.Find(UnitImageName(kind, mode));
        // -1 marks a missing picture, so the checks below leave that count at its default.
        return r ? r->Frames() : -1;
    };
    // The stand picture holds all 12 directions as frames, so 24 frames give 2 per direction;
    // fewer than 12 still give 1.
    if (const int stand = count(kModeStand); stand > 0) frames.stand = std::max(stand / 12, 1);
    const int walk = count(kModeWalk);
    // A missing walk picture gives 0 rather than keeping the default.
    frames.walk = walk > 0 ? walk : 0;
    if (const int fight = count(kModeFight); fight > 0) frames.fight = fight;
    if (const int die = count(kModeDie); die > 0) frames.die = die;
    return frames;
}

void UseUnitPictures(Battle& battle, const graphics::ImageLibrary& library) {
    for (int kind :
         {kKindSword, kKindSpear, kKindBow, kKindStoneThrower, kKindBigBow, kKindGeneral}) {
        battle.SetUnitFrames(kind, ReadUnitFrames(library, kind));
    }
}

}  // namespace velmora::battle
