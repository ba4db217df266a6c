// vtool plot: the towns each ruler holds, year by year, from the campaign runner's CSV report, as
// a stacked area picture, so a person sees at a glance who rose, who fell and whether the realm
// stood still; beneath it a strip of small maps, one a decade, with every town in its owner's
// colour.
#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cairo_picture.h"
#include "vtool.h"

namespace velmora::vtool {

namespace {

// A town on one of the decade maps.
struct TownMark {
    // Raw map coordinates from the report; DrawMapStrip rescales them to fit each box.
    int x = 0, y = 0;
    std::string owner;  // empty: unowned
};

// Filled by ReadReport. A non-empty error means the other fields are incomplete and must not be
// drawn.
struct Report {
    std::vector<int> years;                           // in order of appearance
    std::vector<std::string> kings;                   // in order of first appearance
    // A king with no row for some year has no entry for that year, and the chart counts that as
    // zero towns.
    std::map<std::string, std::map<int, int>> towns;  // king -> year -> towns held
    // Keyed by year, so std::map order puts the decade maps left to right by year.
    std::map<int, std::vector<TownMark>> maps;        // year -> every town and its owner
    std::string error;
};

// std::getline with a ',' delimiter yields no final empty cell after a trailing comma, so
// "1450,@a,3,4," gives four cells, not five.
std::vector<std::string> SplitCsv(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, ',')) cells.push_back(cell);
    return cells;
}

// The nine-digit cap keeps the value under 1,000,000,000, so it cannot overflow int; signs, spaces
// and empty text are rejected.
bool ParseInt(const std::string& text, int* out) {
    if (text.empty() || text.size() > 9) return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    *out = v;
    return true;
}

Report ReadReport(std::istream& in) {
    Report r;
    std::string line;
    // lineNumber below starts at 1 for this header, so error messages count lines the way a text
    // editor does.
    if (!std::getline(in, line)) {
        r.error = "empty report";
        return r;
    }
    const std::vector<std::string> head = SplitCsv(line);
    if (head.size() < 3 || head[0] != "year" || head[1] != "king" || head[2] != "towns") {
        r.error = "not a campaign report (its first line must start with year,king,towns)";
        return r;
    }
    int lineNumber = 1;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::vector<std::string> cells = SplitCsv(line);
        // The final summary row has "winner ..." in the king column and no towns number, so it is
        // skipped before the numeric checks.
        if (cells.size() >= 2 && cells[1].rfind("winner ", 0) == 0) continue;  // the last line
        if (cells.size() >= 2 && !cells[1].empty() && cells[1][0] == '@') {
            // A town's owner at the end of a decade: year,@town,x,y,owner.
            int year = 0;
            TownMark mark;
            // Restores the owner cell that SplitCsv drops when an unowned town's row ends in a
            // comma.
            if (cells.size() == 4) cells.push_back("");  // an unowned town ends with the comma
            if (cells.size() != 5 || !ParseInt(cells[0], &year) || !ParseInt(cells[2], &mark.x) ||
                !ParseInt(cells[3], &mark.y)) {
                r.error = "line " + std::to_string(lineNumber) + ": expected year,@town,x,y,owner";
                return r;
            }
            mark.owner = cells[4];
            r.maps[year].push_back(mark);
            continue;
        }
        int year = 0, towns = 0;
        if (cells.size() < 3 || !ParseInt(cells[0], &year) || !ParseInt(cells[2], &towns)) {
            r.error = "line " + std::to_string(lineNumber) + ": expected year,king,towns";
            return r;
        }
        const std::string& king = cells[1];
        // Rows for one year usually come together, so the scan of years only runs when the year
        // changes; a year that shows up again later is not added twice.
        if (r.years.empty() || r.years.back() != year) {
            if (std::find(r.years.begin(), r.years.end(), year) == r.years.end())
                r.years.push_back(year);
        }
        // The check runs before the assignment below creates the key, so kings keeps
        // first-appearance order. That order sets each ruler's colour and stacking position.
        if (!r.towns.count(king)) r.kings.push_back(king);
        // A second row for the same king and year overwrites the first.
        r.towns[king][year] = towns;
    }
    if (r.years.empty()) r.error = "the report has no years";
    return r;
}

// A colour for ruler i: hues spread around the wheel, alternating light and dark.
void RulerColour(int i, double* red, double* green, double* blue) {
    // Converts HSV to RGB, stepping the hue a fixed fraction of the wheel per ruler. For i = 0:
    // hue 0, sector 0, v 0.85, p = t = 0.85 × 0.45 = 0.3825, giving (0.85, 0.3825, 0.3825). For i
    // = 1: hue about 3.708, sector 3, and v drops to 0.62.
    const double hue = std::fmod(i * 0.618033988749895, 1.0) * 6.0;
    const double v = i % 2 ? 0.62 : 0.85, s = 0.55;
    const int sector = static_cast<int>(hue) % 6;
    const double f = hue - std::floor(hue);
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    const double table[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    *red = table[sector][0];
    *green = table[sector][1];
    *blue = table[sector][2];
}

// The decade maps side by side in the band below the chart: every town a dot in its owner's
// colour (the chart's), unowned towns hollow.
void DrawMapStrip(cairo_t* cr, const Report& r, int top, int width, int height) {
    // Bounds are taken over every decade, so all maps share one scale and offset and a town sits
    // at the same spot in each box.
    int minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
    for (const auto& [year, marks] : r.maps)
        for (const TownMark& m : marks) {
            minX = std::min(minX, m.x);
            minY = std::min(minY, m.y);
            maxX = std::max(maxX, m.x);
            maxY = std::max(maxY, m.y);
        }
    const double gap = 8, margin = 20;
    const int count = static_cast<int>(r.maps.size());
    // Box width for count maps. With width 960 and five decades: (960 − 40 − 32) / 5 = 177.6.
    const double cell = (width - 2 * margin - gap * (count - 1)) / count;
    // The 44 pixels left over hold the strip's title above the boxes and the year labels beneath
    // them.
    const double mapHeight = height - 44;
    const double scale =
        std::min((cell - 8) / std::max(maxX - minX, 1), (mapHeight - 8) / std::max(maxY - minY, 1));
    // Dots grow with the scale but stay between 2 and 5 pixels in radius.
    const double dot = std::clamp(scale * 14, 2.0, 5.0);
    // The map sits in the middle of its box.
    const double padX = (cell - (maxX - minX) * scale) / 2;
    const double padY = (mapHeight - (maxY - minY) * scale) / 2;
    Ink(cr, 60, 40, 30);
    cairo_set_font_size(cr, 13);
    cairo_move_to(cr, margin, top);
    cairo_show_text(cr, "Who holds each town, at the end of every decade");
    double left = margin;
    for (const auto& [year, marks] : r.maps) {
        const double boxTop = top + 10;
        Ink(cr, 236, 228, 208);
        cairo_rectangle(cr, left, boxTop, cell, mapHeight);
        cairo_fill(cr);
        for (const TownMark& m : marks) {
            const double x = left + padX + (m.x - minX) * scale;
            const double y = boxTop + padY + (m.y - minY) * scale;
            cairo_arc(cr, x, y, dot, 0, 2 * M_PI);
            // The owner's index in kings gives the chart's colour. An owner with no
            // year,king,towns row is drawn hollow, the same as an unowned town.
            const auto k = std::find(r.kings.begin(), r.kings.end(), m.owner);
            if (m.owner.empty() || k == r.kings.end()) {
                Ink(cr, 120, 110, 100);
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
                continue;
            }
            double red, green, blue;
            RulerColour(static_cast<int>(k - r.kings.begin()), &red, &green, &blue);
            cairo_set_source_rgb(cr, red, green, blue);
            // fill_preserve keeps the circle path so the same dot can be outlined afterwards.
            cairo_fill_preserve(cr);
            Ink(cr, 60, 40, 30, 0.5);
            cairo_set_line_width(cr, 0.6);
            cairo_stroke(cr);
        }
        Ink(cr, 60, 40, 30);
        cairo_set_font_size(cr, 12);
        cairo_move_to(cr, left + cell / 2 - 14, boxTop + mapHeight + 16);
        cairo_show_text(cr, std::to_string(year).c_str());
        left += cell + gap;
    }
}

int Plot(const Args& args) {
    if (args.size() != 2) return Fail("usage: vtool plot REPORT.csv OUT.png");
    std::ifstream in(args[0]);
    if (!in) return Fail("cannot read " + args[0]);
    const Report r = ReadReport(in);
    if (!r.error.empty()) return Fail(args[0] + ": " + r.error);

    constexpr int kWidth = 960, kChartHeight = 540, kStripHeight = 170;
    constexpr double kLeft = 60, kTop = 50, kRight = 720, kBottom = 490;
    // The strip's height is added only when the report has town rows, so a report without them
    // gets a chart-only picture.
    const int kHeight = kChartHeight + (r.maps.empty() ? 0 : kStripHeight);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    Ink(cr, 246, 240, 226);
    cairo_paint(cr);

    // The total at each year sets the vertical scale (towns of every ruler, unowned ones not
    // drawn).
    int most = 1;
    // most is the largest stacked total in any year and is at least 1, so yAt never divides by
    // zero.
    for (int year : r.years) {
        int sum = 0;
        for (const std::string& k : r.kings) {
            auto it = r.towns.at(k).find(year);
            if (it != r.towns.at(k).end()) sum += it->second;
        }
        most = std::max(most, sum);
    }
    const size_t n = r.years.size();
    // A single year puts every point at kLeft, so its bands have no width.
    auto xAt = [&](size_t i) {
        return n > 1 ? kLeft + (kRight - kLeft) * static_cast<double>(i) / (n - 1) : kLeft;
    };
    // For most = 40, 20 towns lie at 490 − 440 × 20 / 40 = 270.
    auto yAt = [&](int towns) { return kBottom - (kBottom - kTop) * towns / most; };

    // Stacked bands, the first ruler at the bottom.
    std::vector<int> below(n, 0);
    for (size_t k = 0; k < r.kings.size(); ++k) {
        const std::map<int, int>& held = r.towns.at(r.kings[k]);
        // above starts from the running top of the bands below. Each band is drawn left to right
        // along its top, then back right to left along its bottom, and closed into one polygon.
        std::vector<int> above(below);
        for (size_t i = 0; i < n; ++i) {
            auto it = held.find(r.years[i]);
            if (it != held.end()) above[i] += it->second;
        }
        double red, green, blue;
        RulerColour(static_cast<int>(k), &red, &green, &blue);
        cairo_set_source_rgb(cr, red, green, blue);
        cairo_move_to(cr, xAt(0), yAt(above[0]));
        for (size_t i = 1; i < n; ++i) cairo_line_to(cr, xAt(i), yAt(above[i]));
        for (size_t i = n; i-- > 0;) cairo_line_to(cr, xAt(i), yAt(below[i]));
        cairo_close_path(cr);
        cairo_fill_preserve(cr);
        Ink(cr, 60, 40, 30, 0.35);
        cairo_set_line_width(cr, 0.6);
        cairo_stroke(cr);
        // The next ruler's band starts on this ruler's top edge.
        below = above;
    }

    // Axes, the years along the bottom and the town counts up the side.
    Ink(cr, 60, 40, 30);
    cairo_set_line_width(cr, 1.2);
    cairo_rectangle(cr, kLeft, kTop, kRight - kLeft, kBottom - kTop);
    cairo_stroke(cr);
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    // Labels about ten years. For 35 years the step is 3, giving labels at indices 0, 3, …, 33.
    const size_t yearStep = std::max<size_t>(1, n / 10);
    for (size_t i = 0; i < n; i += yearStep) {
        cairo_move_to(cr, xAt(i) - 14, kBottom + 18);
        cairo_show_text(cr, std::to_string(r.years[i]).c_str());
    }
    // For most = 40 the step is 5, giving labels 0 to 40 in nine ticks.
    const int townStep = std::max(1, most / 8);
    for (int t = 0; t <= most; t += townStep) {
        cairo_move_to(cr, kLeft - 30, yAt(t) + 4);
        cairo_show_text(cr, std::to_string(t).c_str());
    }
    cairo_set_font_size(cr, 16);
    cairo_move_to(cr, kLeft, kTop - 18);
    cairo_show_text(
        cr, ("Towns held by each ruler, year by year: " + args[0].substr(args[0].rfind('/') + 1))
                .c_str());

    // The legend: the rulers still holding towns at the end first, with their last count.
    std::vector<std::pair<int, size_t>> order;
    for (size_t k = 0; k < r.kings.size(); ++k) {
        const std::map<int, int>& held = r.towns.at(r.kings[k]);
        // The count at the final year; a ruler missing from that year counts as 0.
        auto it = held.find(r.years.back());
        order.push_back({it != held.end() ? it->second : 0, k});
    }
    // stable_sort keeps rulers with equal final counts in order of first appearance.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    cairo_set_font_size(cr, 12);
    double y = kTop + 6;
    for (const auto& [last, k] : order) {
        // Stops the legend before it runs below the chart area instead of drawing into the map
        // strip.
        if (y > kChartHeight - 14) break;
        double red, green, blue;
        RulerColour(static_cast<int>(k), &red, &green, &blue);
        cairo_set_source_rgb(cr, red, green, blue);
        cairo_rectangle(cr, kRight + 20, y - 10, 14, 12);
        cairo_fill(cr);
        Ink(cr, 60, 40, 30);
        cairo_move_to(cr, kRight + 40, y);
        const std::string label = r.kings[k] + "  " + std::to_string(last);
        cairo_show_text(cr, label.c_str());
        y += 17;
    }

    if (!r.maps.empty()) DrawMapStrip(cr, r, kChartHeight, kWidth, kStripHeight);

    cairo_destroy(cr);
    const cairo_status_t written = cairo_surface_write_to_png(surface, args[1].c_str());
    cairo_surface_destroy(surface);
    // The surface is already destroyed at this point, so failure here leaks nothing.
    if (written != CAIRO_STATUS_SUCCESS) return Fail("cannot write " + args[1]);
    return 0;
}

}  // namespace

VTOOL_COMMAND(plot, "plot", "REPORT.csv OUT.png",
              "draw the towns each ruler holds, year by year, from a campaign report", Plot);

}  // namespace velmora::vtool
