// `vtool bkart OUT.glb` draws sgbk.glb with Cairo: the small pictures shown at the top of message
// boxes and dialogs (disasters, town works, rewards, the governor's seal, an army marching out,
// a banquet, the grain trade). Each is a 200 x 120 ink drawing on paper in a lacquer frame. The
// same on every run.
#include <cairo.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cairo_picture.h"
#include "graphics/image_library.h"
#include "platform/gbk.h"
#include "vtool.h"

namespace velmora::vtool {
namespace {

constexpr int kWidth = 200, kHeight = 120;

void Paper(cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, kHeight);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.95, 0.91, 0.82);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.86, 0.79, 0.65);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

void Ground(cairo_t* cr, double y, int r, int g, int b) {
    Ink(cr, r, g, b);
    cairo_rectangle(cr, 10, y, kWidth - 20, kHeight - 10 - y);
    cairo_fill(cr);
}

// A small standing figure: head, body and legs, facing right when dir > 0.
void Figure(cairo_t* cr, double x, double y, double scale, int r, int g, int b, double dir = 1) {
    Ink(cr, r, g, b);
    cairo_arc(cr, x, y - 26 * scale, 5 * scale, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_line_width(cr, 3 * scale);
    cairo_move_to(cr, x, y - 21 * scale);
    cairo_line_to(cr, x, y - 9 * scale);
    cairo_line_to(cr, x - 5 * scale, y);
    cairo_move_to(cr, x, y - 9 * scale);
    cairo_line_to(cr, x + 5 * scale, y);
    cairo_move_to(cr, x - 6 * scale * dir, y - 16 * scale);
    cairo_line_to(cr, x + 7 * scale * dir, y - 18 * scale);
    cairo_stroke(cr);
}

void Spear(cairo_t* cr, double x, double y, double length) {
    Ink(cr, 70, 50, 30);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, y - length);
    cairo_stroke(cr);
    Ink(cr, 190, 190, 200);
    cairo_move_to(cr, x - 3, y - length);
    cairo_line_to(cr, x, y - length - 8);
    cairo_line_to(cr, x + 3, y - length);
    cairo_fill(cr);
}

void Banner(cairo_t* cr, double x, double y, int r, int g, int b) {
    Spear(cr, x, y, 50);
    Ink(cr, r, g, b);
    cairo_move_to(cr, x, y - 48);
    cairo_line_to(cr, x + 22, y - 44);
    cairo_line_to(cr, x + 18, y - 36);
    cairo_line_to(cr, x + 22, y - 28);
    cairo_line_to(cr, x, y - 30);
    cairo_fill(cr);
}

void Waves(cairo_t* cr, double y0, int rows) {
    cairo_set_line_width(cr, 2);
    for (int row = 0; row < rows; ++row) {
        Ink(cr, 40, 80 + row * 10, 140 + row * 10);
        const double y = y0 + row * 9;
        cairo_move_to(cr, 10, y);
        for (int x = 10; x <= kWidth - 10; x += 4)
            cairo_line_to(cr, x, y + 3 * std::sin((x + row * 17) / 9.0));
        cairo_stroke(cr);
    }
}

void House(cairo_t* cr, double x, double y, double w) {
    Ink(cr, 120, 90, 60);
    cairo_rectangle(cr, x, y - w * 0.6, w, w * 0.6);
    cairo_fill(cr);
    Ink(cr, 60, 40, 30);
    cairo_move_to(cr, x - 6, y - w * 0.6);
    cairo_line_to(cr, x + w / 2, y - w * 1.05);
    cairo_line_to(cr, x + w + 6, y - w * 0.6);
    cairo_fill(cr);
}

void Wall(cairo_t* cr, double top) {
    for (int row = 0; top + row * 10 < kHeight - 14; ++row) {
        for (int col = -1; col < 12; ++col) {
            const double x = 12 + col * 18 + (row % 2) * 9, y = top + row * 10;
            Ink(cr, 150 - row * 4, 130 - row * 4, 110 - row * 4);
            cairo_rectangle(cr, std::max(12.0, x), y, 16 - (x < 12 ? 12 - x : 0), 8);
            cairo_fill(cr);
        }
    }
}

void Chest(cairo_t* cr, double x, double y) {
    Ink(cr, 120, 60, 20);
    cairo_rectangle(cr, x, y - 26, 46, 26);
    cairo_fill(cr);
    Ink(cr, 214, 172, 72);
    cairo_set_line_width(cr, 3);
    cairo_rectangle(cr, x, y - 26, 46, 26);
    cairo_stroke(cr);
    cairo_move_to(cr, x, y - 16);
    cairo_line_to(cr, x + 46, y - 16);
    cairo_stroke(cr);
    Ink(cr, 250, 224, 130, 0.8);
    for (int i = 0; i < 5; ++i) {
        cairo_arc(cr, x + 8 + i * 8, y - 30 - (i % 2) * 4, 3, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

void Sack(cairo_t* cr, double x, double y) {
    Ink(cr, 190, 160, 100);
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x - 16, y - 4, x - 14, y - 30, x, y - 32);
    cairo_curve_to(cr, x + 14, y - 30, x + 16, y - 4, x, y);
    cairo_fill(cr);
    Ink(cr, 110, 80, 40);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, x - 5, y - 30);
    cairo_line_to(cr, x + 5, y - 30);
    cairo_stroke(cr);
}

void Cup(cairo_t* cr, double x, double y) {
    Ink(cr, 160, 40, 30);
    cairo_move_to(cr, x - 8, y - 14);
    cairo_line_to(cr, x + 8, y - 14);
    cairo_line_to(cr, x + 4, y - 4);
    cairo_line_to(cr, x - 4, y - 4);
    cairo_fill(cr);
    cairo_rectangle(cr, x - 1, y - 4, 2, 4);
    cairo_rectangle(cr, x - 5, y, 10, 2);
    cairo_fill(cr);
}

void Swarm(cairo_t* cr, int count, int r, int g, int b) {
    Ink(cr, r, g, b);
    for (int i = 0; i < count; ++i) {
        const double x = 20 + std::fmod(i * 37.7, 160.0), y = 18 + std::fmod(i * 23.3, 70.0);
        cairo_arc(cr, x, y, 1.6 + (i % 3) * 0.6, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

struct Scene {
    const char* name;
    std::function<void(cairo_t*)> draw;
};

std::vector<Scene> Scenes() {
    return {
        {"IDG_RAINY",
         [](cairo_t* cr) {
             House(cr, 40, 70, 30);
             House(cr, 120, 74, 26);
             Waves(cr, 62, 5);
         }},
        {"IDG_DROUGHT",
         [](cairo_t* cr) {
             Sun(cr, 150, 36, 18, 230, 120, 30);
             Ground(cr, 70, 170, 130, 80);
             Ink(cr, 90, 60, 30);
             cairo_set_line_width(cr, 1.5);
             for (int i = 0; i < 9; ++i) {
                 cairo_move_to(cr, 20 + i * 19, 72);
                 cairo_line_to(cr, 26 + i * 19, 88);
                 cairo_line_to(cr, 18 + i * 19, 104);
             }
             cairo_stroke(cr);
         }},
        {"IDG_LOCUST",
         [](cairo_t* cr) {
             Ground(cr, 80, 120, 150, 60);
             Swarm(cr, 90, 70, 80, 20);
         }},
        {"IDG_WIND",
         [](cairo_t* cr) {
             Ink(cr, 80, 90, 110);
             cairo_set_line_width(cr, 2.5);
             for (int i = 0; i < 4; ++i) {
                 cairo_arc(cr, 60 + i * 30, 50 + (i % 2) * 12, 14 + i * 3, 0.3, 5.2);
                 cairo_stroke(cr);
             }
             House(cr, 130, 100, 24);
         }},
        {"IDG_PLAGUE",
         [](cairo_t* cr) {
             Ink(cr, 90, 110, 60, 0.6);
             for (int i = 0; i < 6; ++i) {
                 cairo_arc(cr, 40 + i * 25, 40 + (i % 2) * 10, 22, 0, 2 * M_PI);
                 cairo_fill(cr);
             }
             Figure(cr, 70, 104, 1.0, 60, 60, 60);
             Figure(cr, 120, 104, 0.9, 60, 60, 60, -1);
         }},
        {"IDG_REBEL",
         [](cairo_t* cr) {
             for (int i = 0; i < 5; ++i) Figure(cr, 40 + i * 30, 104, 1.0, 70, 40, 30);
             Banner(cr, 60, 100, 200, 160, 40);
             Ink(cr, 240, 120, 20);
             cairo_arc(cr, 150, 40, 8, 0, 2 * M_PI);
             cairo_fill(cr);
         }},
        {"IDG_征兵",
         [](cairo_t* cr) {
             for (int i = 0; i < 6; ++i) {
                 Figure(cr, 30 + i * 26, 104, 0.9, 50, 50, 70);
                 Spear(cr, 38 + i * 26, 104, 44);
             }
         }},
        {"IDG_搜寻宝物", [](cairo_t* cr) { Chest(cr, 76, 100); }},
        {"IDG_招降",
         [](cairo_t* cr) {
             Figure(cr, 70, 104, 1.2, 40, 40, 90);
             Figure(cr, 130, 104, 1.2, 90, 60, 40, -1);
             Ink(cr, 200, 170, 60);
             cairo_arc(cr, 100, 50, 10, 0, 2 * M_PI);
             cairo_fill(cr);
         }},
        {"IDG_搜寻人才",
         [](cairo_t* cr) {
             Figure(cr, 80, 104, 1.2, 50, 50, 50);
             Ink(cr, 240, 170, 60);
             cairo_rectangle(cr, 96, 62, 12, 16);
             cairo_fill(cr);
             Ink(cr, 250, 220, 120, 0.35);
             cairo_arc(cr, 102, 70, 26, 0, 2 * M_PI);
             cairo_fill(cr);
         }},
        {"IDG_筑城", [](cairo_t* cr) { Wall(cr, 46); }},
        {"IDG_治水",
         [](cairo_t* cr) {
             Waves(cr, 30, 3);
             Ink(cr, 140, 110, 70);
             cairo_rectangle(cr, 10, 62, kWidth - 20, 12);
             cairo_fill(cr);
             Ground(cr, 74, 110, 150, 70);
         }},
        {"IDG_开发",
         [](cairo_t* cr) {
             Ground(cr, 60, 150, 170, 80);
             Ink(cr, 90, 120, 40);
             cairo_set_line_width(cr, 2);
             for (int i = 0; i < 8; ++i) {
                 cairo_move_to(cr, 100, 60);
                 cairo_line_to(cr, 14 + i * 24, 110);
             }
             cairo_stroke(cr);
         }},
        {"IDG_训练",
         [](cairo_t* cr) {
             for (int i = 0; i < 4; ++i) {
                 Figure(cr, 40 + i * 40, 104, 1.1, 60, 40, 40);
                 Spear(cr, 50 + i * 40, 92, 40);
             }
         }},
        {"IDG_赏赐",
         [](cairo_t* cr) {
             Ink(cr, 214, 172, 72);
             for (int i = 0; i < 5; ++i) {
                 cairo_move_to(cr, 50 + i * 22, 90);
                 cairo_curve_to(cr, 50 + i * 22, 70, 70 + i * 22, 70, 70 + i * 22, 90);
                 cairo_close_path(cr);
                 cairo_fill(cr);
             }
         }},
        {"IDG_太守",
         [](cairo_t* cr) {
             Ink(cr, 170, 30, 30);
             cairo_rectangle(cr, 76, 40, 48, 48);
             cairo_fill(cr);
             Text(cr, "印", 34, 100, 78, 250, 224, 130, true);
         }},
        {"IDG_出征",
         [](cairo_t* cr) {
             for (int i = 0; i < 5; ++i) Figure(cr, 30 + i * 32, 104, 1.0, 50, 50, 70);
             Banner(cr, 50, 100, 170, 30, 30);
             Banner(cr, 130, 100, 170, 30, 30);
         }},
        {"IDG_宴请",
         [](cairo_t* cr) {
             Ink(cr, 110, 60, 30);
             cairo_rectangle(cr, 30, 80, 140, 10);
             cairo_fill(cr);
             for (int i = 0; i < 4; ++i) Cup(cr, 50 + i * 33, 80);
         }},
        {"IDG_买卖粮食",
         [](cairo_t* cr) {
             for (int i = 0; i < 4; ++i) Sack(cr, 50 + i * 34, 104 - (i % 2) * 4);
         }},
        {"IDG_搜寻将领",
         [](cairo_t* cr) {
             Ink(cr, 230, 210, 170);
             cairo_rectangle(cr, 50, 36, 100, 56);
             cairo_fill(cr);
             Ink(cr, 90, 50, 30);
             cairo_set_line_width(cr, 1.5);
             for (int i = 0; i < 6; ++i) {
                 cairo_move_to(cr, 60 + i * 16, 44);
                 cairo_line_to(cr, 60 + i * 16, 84);
             }
             cairo_stroke(cr);
         }},
    };
}

int RunBkArt(const Args& args) {
    if (args.size() != 1) return Fail("usage: vtool bkart OUT.glb");
    std::vector<graphics::GlbImage> images;
    for (const Scene& scene : Scenes()) {
        Picture pic(kWidth, kHeight);
        cairo_t* cr = *pic;
        Paper(cr);
        scene.draw(cr);
        Frame(cr, 0, 0, kWidth, kHeight);
        images.push_back(pic.Image(Utf8ToGbk(scene.name)));
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!graphics::WriteGlb(images, &bytes, &error)) return Fail(args[0] + ": " + error);
    if (!WriteFile(args[0], bytes)) return Fail(args[0] + ": cannot write");
    return 0;
}

// Every picture the message boxes and dialogs name must be there.
void CheckBkLibrary(CheckReport& report) {
    const std::string path = report.Find("Graphics/sgbk.glb");
    std::vector<uint8_t> bytes;
    if (path.empty() || !ReadFile(path, &bytes)) {
        report.Missing("Graphics/sgbk.glb");
        return;
    }
    graphics::ImageLibrary library("sgbk.glb", std::move(bytes));
    for (const Scene& scene : Scenes()) {
        report.Checked();
        if (library.IndexOf(Utf8ToGbk(scene.name)) < 0)
            report.Problem(path + ": no picture " + scene.name);
    }
}

VTOOL_DATA_CHECK(bk_art, "message box pictures", CheckBkLibrary);

VTOOL_COMMAND(bkart, "bkart", "OUT.glb",
              "draws sgbk.glb, the pictures at the top of message boxes and dialogs", RunBkArt);

}  // namespace
}  // namespace velmora::vtool
