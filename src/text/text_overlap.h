// Texts that overlap a neighbour on one frame: a text a widget draws wider than the widget (out
// of its sides) or running into a widget beside it, a text the screen draws that lies partly
// under (or over) a widget, and two texts that cross each other. Only texts and widgets of the
// same layer are compared: a dialog or a tooltip lies over what was drawn before it on purpose.
#pragma once

#include <string>
#include <vector>

#include "text/rich_text.h"

namespace velmora::text {

// Boxes that meet by this many pixels or fewer do not overlap: a font's box is a little higher
// than its letters, and lines or widgets set close together touch without covering each other.
inline constexpr int kOverlapSlack = 2;

struct TextOverlap {
    size_t text = 0;  // index of the text in the frame's texts
    // What it runs into: another text ("\"...\"", GBK), "widget L,T-R,B" or "the sides of its
    // widget L,T-R,B".
    std::string what;
};

// The overlaps of one frame's texts (in the order drawn) with each other and with the frame's
// widgets. A text drawn twice in nearly the same place (a shadow, an outline or the same frame
// drawn again) does not overlap itself; a text is told once, with the first thing it runs into.
std::vector<TextOverlap> FindTextOverlaps(const std::vector<CutText>& texts,
                                          const std::vector<WidgetBoxSeen>& widgets);

}  // namespace velmora::text
