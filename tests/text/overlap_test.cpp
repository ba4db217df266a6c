// Texts that run into a neighbour on one frame: out of their widget's sides, into a widget beside
// their own, partly under a widget, over another text; and what is no fault (a label inside its
// widget, a shadow, a dialog over the screen, boxes that only touch).
#include <gtest/gtest.h>

#include <vector>

#include "text/text_overlap.h"

namespace velmora::text {
namespace {

// Only the addresses of these two ints matter: each one names a layer, and their values are never
// read.
const int kScreen = 0, kDialog = 0;

// A text defaults to the screen layer and to no widget.
CutText Text(const char* text, int x, int y, int w, int h, const void* layer = &kScreen) {
    CutText t;
    t.text = text;
    t.x = x, t.y = y, t.width = w, t.height = h;
    t.layer = layer;
    return t;
}

// A text drawn by a widget is judged against that widget's own box.
CutText ByWidget(CutText t, TextBox widget) {
    t.byWidget = true;
    t.widget = widget;
    return t;
}

TEST(TextOverlaps, TellsTheTextsThatRunIntoANeighbour) {
    // Boxes are left, top, right and bottom, matching the names such as 100,100-160,120 in the
    // messages.
    const TextBox okButton{100, 100, 160, 120}, cancelButton{170, 100, 230, 120};
    const TextBox list{0, 0, 300, 200};
    // The third box is on the dialog layer.
    const std::vector<WidgetBoxSeen> widgets = {
        {&kScreen, okButton}, {&kScreen, cancelButton}, {&kDialog, {0, 0, 50, 50}}};
    struct Case {
        const char* what;
        std::vector<CutText> texts;
        std::vector<WidgetBoxSeen> widgets;
        std::vector<size_t> overlapping;  // indices of the texts told
    };
    // Worked edges: "Accept" at 110 ends at 165, 5 past the button's right side, and is told,
    // while ending at 162 is not; "Troops" ending at 102 runs 2 into the widget at 100 and is not
    // told, and ending at 120 is; a caption higher than its button is no fault unless it enters
    // another widget; texts overlapping by 2 rows or shifted by 1 pixel are not told, but a 10
    // pixel crossing is.
    const Case cases[] = {
        {"a caption inside its button",
         {ByWidget(Text("OK", 110, 104, 30, 12), okButton)},
         widgets,
         {}},
        {"a caption running into the next button",
         {ByWidget(Text("Accept all", 110, 104, 80, 12), okButton)},
         widgets,
         {0}},
        {"a caption out of its own button's side, into nothing",
         {ByWidget(Text("Accept", 110, 104, 55, 12), okButton)},
         widgets,
         {0}},
        {"a caption out of its own button's side, within the slack",
         {ByWidget(Text("Accept", 110, 104, 52, 12), okButton)},
         widgets,
         {}},
        {"a caption higher than its button",
         {ByWidget(Text("OK", 110, 96, 30, 30), okButton)},
         widgets,
         {}},
        {"a widget's text running down into the widget below",
         {ByWidget(Text("Gold", 110, 85, 30, 20), {100, 80, 160, 98})},
         widgets,
         {0}},
        {"a row of a list over the widgets inside the list",
         {ByWidget(Text("row", 90, 100, 200, 14), list)},
         {{&kScreen, list}, {&kScreen, okButton}},
         {}},
        {"the screen's label inside a widget", {Text("OK", 110, 104, 30, 12)}, widgets, {}},
        {"the screen's label partly under a widget",
         {Text("Troops", 60, 104, 60, 12)},
         widgets,
         {0}},
        {"a label beside a widget, touching it", {Text("Troops", 60, 104, 42, 12)}, widgets, {}},
        {"two texts crossing",
         {Text("Food", 10, 10, 40, 12), Text("12,000", 40, 10, 40, 12)},
         {},
         {0, 1}},
        {"lines set close together",
         {Text("one", 10, 10, 40, 12), Text("two", 10, 20, 40, 12)},
         {},
         {}},
        {"a text and its shadow",
         {Text("Food", 10, 10, 40, 12), Text("Food", 11, 11, 40, 12)},
         {},
         {}},
        {"a dialog's text over the screen's",
         {Text("Food", 10, 10, 40, 12), Text("Save", 10, 10, 40, 12, &kDialog)},
         widgets,
         {}},
        {"a blank text over another",
         {Text("Food", 10, 10, 40, 12), Text("   ", 10, 10, 40, 12)},
         {},
         {}},
    };
    for (const Case& c : cases) {
        std::vector<size_t> told;
        // Each overlap names the index of the text at fault together with a description of what it
        // runs into.
        for (const TextOverlap& o : FindTextOverlaps(c.texts, c.widgets)) {
            told.push_back(o.text);
            EXPECT_FALSE(o.what.empty()) << c.what;
        }
        EXPECT_EQ(told, c.overlapping) << c.what;
    }
}

// The found order follows the texts: an overflow past its widget's sides, entry into another
// widget, then each of the two crossing texts named by the other.
TEST(TextOverlaps, NamesWhatTheTextRunsInto) {
    const auto found =
        FindTextOverlaps({ByWidget(Text("Accept all", 110, 104, 80, 12), {100, 100, 160, 120}),
                          ByWidget(Text("Gold", 110, 85, 30, 20), {100, 80, 160, 98}),
                          Text("Food", 10, 10, 40, 12), Text("Gold", 30, 12, 40, 12)},
                         {{&kScreen, {100, 100, 160, 120}}, {&kScreen, {170, 100, 230, 120}}});
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].what, "the sides of its widget 100,100-160,120");
    EXPECT_EQ(found[1].what, "widget 100,100-160,120");
    EXPECT_EQ(found[2].what, "\"Gold\"");
    EXPECT_EQ(found[3].what, "\"Food\"");
}

}  // namespace
}  // namespace velmora::text
