// The shadow every painted figure and piece of scenery stands on, shared by the painters of the
// battle's pictures.
#pragma once

#include <cairo.h>

namespace velmora::vtool {

// An ellipse of radii (rx, ry) around (x, y) in the shadow colour (128, 0, 128) with hard edges,
// which the game draws as a darkening of what lies below.
inline void GroundShadow(cairo_t* cr, double x, double y, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * 3.14159265358979323846);
    cairo_restore(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 128 / 255.0, 0, 128 / 255.0);
    cairo_fill(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
}

}  // namespace velmora::vtool
