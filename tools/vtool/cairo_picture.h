// Pictures drawn with Cairo for the image libraries: a picture that turns into a library image
// (5-5-5 pixels), and the few drawing helpers the painters share.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "graphics/image_library.h"
#include "gui/map_source.h"
#include "picture_words.h"

namespace velmora::vtool {

// The font of every caption drawn with Cairo (PictureFont() where a word may be English).
inline constexpr const char* kFont = "WenQuanYi Zen Hei";

// A Cairo picture that becomes a library image.
class Picture {
  public:
    Picture(int w, int h)
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h)),
          cr_(cairo_create(surface_)) {}
    ~Picture() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    cairo_t* operator*() const { return cr_; }

    graphics::GlbImage Image(const std::string& name) {
        cairo_surface_flush(surface_);
        graphics::GlbImage image;
        image.name = name;
        image.width = cairo_image_surface_get_width(surface_);
        image.height = cairo_image_surface_get_height(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        const uint8_t* data = cairo_image_surface_get_data(surface_);
        for (int y = 0; y < image.height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
            for (int x = 0; x < image.width; ++x) {
                uint32_t p = row[x];
                image.pixels.push_back(static_cast<graphics::Pixel>(
                    (((p >> 19) & 31) << 10) | (((p >> 11) & 31) << 5) | ((p >> 3) & 31)));
            }
        }
        return image;
    }

  private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Cairo's premultiplied ARGB as an RGBA picture: opaque, or keeping the alpha (a pixel less than
// half covered then becomes the colour key when the picture is built into a map).
inline RgbaPicture SurfaceToRgba(cairo_surface_t* surface, bool opaque) {
    cairo_surface_flush(surface);
    RgbaPicture p;
    p.width = cairo_image_surface_get_width(surface);
    p.height = cairo_image_surface_get_height(surface);
    p.rgba.resize(static_cast<size_t>(p.width) * p.height * 4);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const uint32_t c = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
            uint8_t* px = p.rgba.data() + (static_cast<size_t>(y) * p.width + x) * 4;
            const int a = opaque ? 255 : static_cast<int>(c >> 24);
            auto channel = [&](int v) {
                return static_cast<uint8_t>(opaque || a == 0 ? v : std::min(255, v * 255 / a));
            };
            px[0] = channel((c >> 16) & 255);
            px[1] = channel((c >> 8) & 255);
            px[2] = channel(c & 255);
            px[3] = static_cast<uint8_t>(a);
        }
    }
    return p;
}

inline void Ink(cairo_t* cr, int r, int g, int b, double alpha = 1) {
    cairo_set_source_rgba(cr, r / 255.0, g / 255.0, b / 255.0, alpha);
}

// A word centred on centreX (its English form when painting English).
inline void Text(cairo_t* cr, const char* utf8, double size, double centreX, double baseline, int r,
                 int g, int b, bool bold = false) {
    const std::string word = CurrentPictureWords()(utf8);
    cairo_select_font_face(cr, PictureFont(), CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, word.c_str(), &e);
    // An English word longer than the room the picture has on both sides of its centre is made
    // smaller to fit.
    if (CurrentPictureWords().English()) {
        const double width = cairo_image_surface_get_width(cairo_get_target(cr));
        const double room = 2 * std::min(centreX, width - centreX) - 8;
        if (room > 0 && e.x_advance > room) {
            cairo_set_font_size(cr, size * room / e.x_advance);
            cairo_text_extents(cr, word.c_str(), &e);
        }
    }
    cairo_move_to(cr, centreX - e.x_advance / 2, baseline);
    Ink(cr, r, g, b);
    cairo_show_text(cr, word.c_str());
}

inline void Sun(cairo_t* cr, double x, double y, double radius, int r, int g, int b) {
    cairo_arc(cr, x, y, radius, 0, 2 * M_PI);
    Ink(cr, r, g, b);
    cairo_fill(cr);
}

// A lacquer frame with a gold line, inside the rectangle.
inline void Frame(cairo_t* cr, double l, double t, double w, double h) {
    cairo_set_line_width(cr, 6);
    Ink(cr, 140, 28, 22);
    cairo_rectangle(cr, l + 3, t + 3, w - 6, h - 6);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1);
    Ink(cr, 226, 186, 96);
    cairo_rectangle(cr, l + 7.5, t + 7.5, w - 15, h - 15);
    cairo_stroke(cr);
}

}  // namespace velmora::vtool
