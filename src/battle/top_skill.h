// A top skill being cast: the start video plays over a darkening war map while every unit
// stands still, then the skill's own video plays at the target and its hits land in step with
// the video's frames. The battle runs the cast; the battle view draws it.
#pragma once

#include <string>

namespace velmora::battle {

// The fixed parts of a top skill as the battle uses them.
struct TopSkill {
    int id = 0;
    std::string name;   // GBK
    std::string icon;   // picture in the command-panel library
    std::string video;  // the effect video; may be missing
    int mpCost = 0, range = 0, damage = 0, radius = 0;
};

// The video every cast starts with.
inline constexpr const char* kSkillStartVideo = "T_1.avi";

struct SkillCast {
    enum Phase { kFinished = 0, kStart = 1, kSkill = 2 };

    int serial = 0;  // tells the view which video it has open
    int phase = kStart;
    int x = 0, y = 0;  // where the video is shown: the caster, then the target
    int targetX = 0, targetY = 0;
    int counter = -8;  // the video frame shown (negative: none yet)
    bool tick = false;
    int darkness = 15;  // the war map is darkened to darkness/16 while 0 < darkness < 16
    int frames = 0;     // frames of the video now shown
    int damage = 0, damagePerHit = 0, radius = 0;
    std::string video, endSound, caption;
    int captionY = 0;

    // The file of the video now shown.
    const std::string& ShownVideo() const;
};

}  // namespace velmora::battle
