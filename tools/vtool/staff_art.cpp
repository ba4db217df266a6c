// `vtool staff-art OUT.glb` draws the library of the staff screen with Cairo: the background
// (index 0, 640 x 480: an ink-wash landscape on silk with a lacquer frame where the pictures show
// and the credits on a scroll below it) and the pictures of the slide show IDG_PHOTO0,
// IDG_PHOTO1, ... (200 x 160 each, one after the other): landscapes, the game's name and the
// team's credits. The same on every run.
#include <cairo.h>

#include <cmath>
#include <string>
#include <vector>

#include "cairo_picture.h"
#include "graphics/image_library.h"
#include "vtool.h"

namespace velmora::vtool {
namespace {

constexpr int kPhotoWidth = 200, kPhotoHeight = 160;
// Where the staff screen shows the pictures.
constexpr int kFrameLeft = 417, kFrameTop = 38;

// A vertical wash from one colour to another over the whole height.
void Sky(cairo_t* cr, int w, int h, const int top[3], const int bottom[3]) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, top[0] / 255.0, top[1] / 255.0, top[2] / 255.0);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom[0] / 255.0, bottom[1] / 255.0, bottom[2] / 255.0);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// A ridge of mountains: a wavy line from left to right at the base height, filled downwards.
void Ridge(cairo_t* cr, int w, int h, double base, double height, double waves, double phase, int r,
           int g, int b, double alpha) {
    cairo_move_to(cr, 0, h);
    for (int x = 0; x <= w; x += 2) {
        double t = static_cast<double>(x) / w;
        double y = base - height * (0.55 + 0.3 * std::sin(t * waves + phase) +
                                    0.15 * std::sin(t * waves * 2.7 + phase * 1.9));
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    Ink(cr, r, g, b, alpha);
    cairo_fill(cr);
}

graphics::GlbImage Background() {
    Picture pic(640, 480);
    cairo_t* cr = *pic;
    const int top[3] = {238, 226, 200}, bottom[3] = {214, 196, 160};
    Sky(cr, 640, 480, top, bottom);
    Sun(cr, 110, 110, 34, 196, 64, 44);
    Ridge(cr, 640, 480, 330, 140, 7, 0.4, 150, 146, 140, 0.55);
    Ridge(cr, 640, 480, 390, 120, 11, 2.1, 96, 92, 88, 0.7);
    Ridge(cr, 640, 480, 450, 70, 17, 4.0, 48, 44, 40, 0.85);
    // A river across the foreground.
    cairo_move_to(cr, 0, 452);
    cairo_curve_to(cr, 200, 430, 420, 470, 640, 440);
    cairo_line_to(cr, 640, 480);
    cairo_line_to(cr, 0, 480);
    cairo_close_path(cr);
    Ink(cr, 172, 190, 196, 0.8);
    cairo_fill(cr);
    Text(cr, "Velmora", 56, 200, 250, 60, 36, 28, true);
    Text(cr, "三国 · 制作人员", 30, 200, 300, 140, 28, 22);
    Text(cr, "按 Esc 返回主菜单 · 右键换下一幅", 15, 200, 340, 70, 56, 44);
    // The credits on a silk scroll under the pictures, role and maker on each line.
    Frame(cr, kFrameLeft - 12, 236, kPhotoWidth + 24, 196);
    Ink(cr, 244, 234, 212, 0.94);
    cairo_rectangle(cr, kFrameLeft - 4, 244, kPhotoWidth + 8, 180);
    cairo_fill(cr);
    Text(cr, "制作人员", 18, kFrameLeft + kPhotoWidth / 2, 270, 140, 28, 22, true);
    const char* const credits[][2] = {{"设计 · 程序", "Velmora 制作组"},
                                      {"画面 · 影片", "vtool 绘制"},
                                      {"音乐 · 音效", "vsynth 合成"},
                                      {"字体", "文泉驿正黑"},
                                      {"测试", "无数个不眠之夜"}};
    for (int i = 0; i < 5; ++i) {
        Text(cr, credits[i][0], 13, kFrameLeft + 48, 300 + i * 25, 120, 40, 30);
        Text(cr, credits[i][1], 13, kFrameLeft + 140, 300 + i * 25, 40, 30, 24);
    }
    // The frame around the pictures, which the water covers.
    Frame(cr, kFrameLeft - 12, kFrameTop - 12, kPhotoWidth + 24, kPhotoHeight + 24);
    Ink(cr, 30, 24, 20);
    cairo_rectangle(cr, kFrameLeft, kFrameTop, kPhotoWidth, kPhotoHeight);
    cairo_fill(cr);
    return pic.Image("IDG_STAFFBK");
}

// Mountains at dawn.
void Mountains(cairo_t* cr) {
    Sun(cr, 140, 70, 18, 250, 240, 200);
    Ridge(cr, kPhotoWidth, kPhotoHeight, 110, 60, 6, 1.0, 120, 90, 110, 0.8);
    Ridge(cr, kPhotoWidth, kPhotoHeight, 140, 50, 9, 3.0, 60, 44, 60, 0.9);
    Ridge(cr, kPhotoWidth, kPhotoHeight, 165, 30, 14, 5.0, 24, 18, 24, 1);
}

// The game's name on red lacquer.
void Title(cairo_t* cr) {
    Text(cr, "三国", 48, 100, 78, 250, 224, 130, true);
    Text(cr, "Velmora", 30, 100, 120, 240, 210, 140);
}

// The credits, on silk.
void Credits(cairo_t* cr) {
    Text(cr, "Velmora 制作组", 18, 100, 38, 140, 28, 22, true);
    Text(cr, "程序  画面  声音  剧本", 13, 100, 66, 40, 30, 24);
    Text(cr, "全部出自我们自己的工具", 13, 100, 88, 40, 30, 24);
    Text(cr, "vtool  ·  vsynth", 13, 100, 112, 90, 60, 40);
    Text(cr, "感谢您的游玩", 15, 100, 138, 140, 28, 22);
}

// A river at night with a boat under the moon.
void River(cairo_t* cr) {
    Sun(cr, 50, 40, 14, 240, 236, 210);
    Ridge(cr, kPhotoWidth, kPhotoHeight, 100, 40, 5, 2.0, 20, 26, 44, 1);
    Ink(cr, 40, 60, 96);
    cairo_rectangle(cr, 0, 100, kPhotoWidth, 60);
    cairo_fill(cr);
    // The moon's path on the water.
    for (int i = 0; i < 8; ++i) {
        Ink(cr, 230, 226, 200, 0.6);
        cairo_rectangle(cr, 40 + (i % 3) * 3, 106 + i * 6, 22 - (i % 3) * 6, 2);
        cairo_fill(cr);
    }
    // The boat and its sail.
    cairo_move_to(cr, 110, 128);
    cairo_line_to(cr, 170, 128);
    cairo_line_to(cr, 160, 138);
    cairo_line_to(cr, 118, 138);
    cairo_close_path(cr);
    Ink(cr, 12, 10, 10);
    cairo_fill(cr);
    cairo_move_to(cr, 140, 126);
    cairo_line_to(cr, 140, 88);
    cairo_line_to(cr, 162, 122);
    cairo_close_path(cr);
    Ink(cr, 200, 180, 140);
    cairo_fill(cr);
}

// The slide show in order: a wash from the top colour to the bottom one, a frame or not, and
// what is painted over it.
struct Photo {
    int top[3];
    int bottom[3];
    bool framed;
    void (*paint)(cairo_t* cr);
};
const Photo kPhotos[] = {
    {{250, 214, 160}, {238, 150, 110}, false, Mountains},
    {{170, 36, 28}, {110, 18, 14}, true, Title},
    {{244, 234, 212}, {226, 210, 178}, true, Credits},
    {{24, 32, 64}, {60, 80, 120}, false, River},
};

int StaffArt(const Args& given) {
    Args args = given;
    if (!TakeEnglishOption(&args)) return 1;
    if (args.size() != 1) return Fail("usage: vtool staff-art OUT.glb [--english WORDS.txt]");
    std::vector<graphics::GlbImage> images = {Background()};
    for (const Photo& photo : kPhotos) {
        Picture pic(kPhotoWidth, kPhotoHeight);
        Sky(*pic, kPhotoWidth, kPhotoHeight, photo.top, photo.bottom);
        if (photo.framed) Frame(*pic, 0, 0, kPhotoWidth, kPhotoHeight);
        photo.paint(*pic);
        images.push_back(pic.Image("IDG_PHOTO" + std::to_string(images.size() - 1)));
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!graphics::WriteGlb(images, &bytes, &error)) return Fail(error);
    if (!CheckPictureWords()) return 1;
    if (!WriteFile(args[0], bytes)) return Fail("cannot write " + args[0]);
    return 0;
}

// The staff screen draws image 0 as its background and photo n from the index n places after
// IDG_PHOTO0, all in the 200 x 160 water: the photos must follow each other.
void CheckStaffLibrary(CheckReport& report) {
    const std::string path = report.Find("Graphics/sgLogo.glb");
    std::vector<uint8_t> bytes;
    if (path.empty() || !ReadFile(path, &bytes)) {
        report.Missing("Graphics/sgLogo.glb");
        return;
    }
    graphics::ImageLibrary library("sgLogo.glb", std::move(bytes));
    report.Checked();
    const graphics::ImageRecord* back = library.Record(0);
    if (!back || back->width != 640 || back->height != 480) {
        report.Problem(path + ": image 0 is not a 640 x 480 background");
    }
    const int first = library.IndexOf("IDG_PHOTO0");
    int count = first < 0 ? 0 : 1;
    while (first >= 0 && library.IndexOf("IDG_PHOTO" + std::to_string(count)) >= 0) ++count;
    if (count < 2) report.Problem(path + ": fewer than two pictures IDG_PHOTO0, IDG_PHOTO1, ...");
    for (int n = 0; n < count; ++n) {
        const std::string name = "IDG_PHOTO" + std::to_string(n);
        const graphics::ImageRecord* r = library.Record(first + n);
        if (library.IndexOf(name) != first + n || !r) {
            report.Problem(path + ": " + name + " does not follow the picture before it");
        } else if (r->width != kPhotoWidth || r->height != kPhotoHeight) {
            report.Problem(path + ": " + name + " is not 200 x 160");
        }
    }
}

VTOOL_DATA_CHECK(staff_art, "staff pictures", CheckStaffLibrary);

VTOOL_COMMAND(staff_art, "staff-art", "OUT.glb [--english WORDS.txt]",
              "draws the staff screen's background and slide-show pictures", StaffArt);

}  // namespace
}  // namespace velmora::vtool
