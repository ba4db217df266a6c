#include "text/text_overlap.h"

#include <algorithm>
#include <cstdlib>

namespace velmora::text {

namespace {

TextBox BoxOf(const CutText& t) {
    return {t.x, t.y, t.x + t.width, t.y + t.height};
}

bool Empty(const TextBox& b) {
    return b.right <= b.left || b.bottom <= b.top;
}

// Whether two boxes cover each other by more than the slack in both directions.
bool Cross(const TextBox& a, const TextBox& b) {
    const int w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const int h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > kOverlapSlack && h > kOverlapSlack;
}

// Whether the box lies inside the other, give or take the slack.
bool Inside(const TextBox& inner, const TextBox& outer) {
    return inner.left >= outer.left - kOverlapSlack && inner.top >= outer.top - kOverlapSlack &&
           inner.right <= outer.right + kOverlapSlack &&
           inner.bottom <= outer.bottom + kOverlapSlack;
}

bool SameBox(const TextBox& a, const TextBox& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A text without a letter to show (spaces, or mark-up alone) covers nothing.
bool Blank(const std::string& text) {
    bool command = false;
    for (char c : text) {
        if (c == '@') command = true;
        if (c == ')') {
            command = false;
            continue;
        }
        if (!command && c != ' ') return false;
    }
    return true;
}

// What the text runs into among the widgets of its layer, or "".
std::string WidgetCrossed(const CutText& t, const std::vector<WidgetBoxSeen>& widgets) {
    const TextBox box = BoxOf(t);
    // A widget's text wider than the widget spills out at its sides.
    if (t.byWidget && !Empty(t.widget) &&
        (box.left < t.widget.left - kOverlapSlack || box.right > t.widget.right + kOverlapSlack)) {
        return "the sides of its widget " + std::to_string(t.widget.left) + "," +
               std::to_string(t.widget.top) + "-" + std::to_string(t.widget.right) + "," +
               std::to_string(t.widget.bottom);
    }
    for (const WidgetBoxSeen& w : widgets) {
        if (w.layer != t.layer || Empty(w.box) || !Cross(box, w.box)) continue;
        if (t.byWidget) {
            // A widget's text may lie over widgets its own box overlaps (a list and its rows);
            // running into a separate neighbour is the fault.
            if (SameBox(w.box, t.widget) || Cross(w.box, t.widget) || Inside(box, w.box)) {
                continue;
            }
        } else if (Inside(box, w.box)) {
            continue;  // the screen writes the widget's label inside it
        }
        return "widget " + std::to_string(w.box.left) + "," + std::to_string(w.box.top) + "-" +
               std::to_string(w.box.right) + "," + std::to_string(w.box.bottom);
    }
    return {};
}

}  // namespace

std::vector<TextOverlap> FindTextOverlaps(const std::vector<CutText>& texts,
                                          const std::vector<WidgetBoxSeen>& widgets) {
    std::vector<TextOverlap> found;
    for (size_t i = 0; i < texts.size(); ++i) {
        const CutText& t = texts[i];
        if (t.width <= 0 || t.height <= 0 || Blank(t.text)) continue;
        std::string what = WidgetCrossed(t, widgets);
        for (size_t j = 0; j < texts.size() && what.empty(); ++j) {
            const CutText& u = texts[j];
            if (j == i || u.layer != t.layer || u.width <= 0 || Blank(u.text)) continue;
            if (u.text == t.text && std::abs(u.x - t.x) <= kOverlapSlack &&
                std::abs(u.y - t.y) <= kOverlapSlack) {
                continue;  // its shadow, or itself again
            }
            if (Cross(BoxOf(t), BoxOf(u))) what = "\"" + u.text + "\"";
        }
        if (!what.empty()) found.push_back({i, what});
    }
    return found;
}

}  // namespace velmora::text
