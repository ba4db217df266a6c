#include "app/video_viewer_screen.h"

#include <filesystem>

#include "graphics/canvas.h"
#include "platform/gbk.h"
#include "platform/platform.h"
#include "text/font_library.h"
#include "text/rich_text.h"

namespace velmora {

VideoViewerScreen& VideoViewerScreen::Instance() {
    static VideoViewerScreen screen;
    return screen;
}

void VideoViewerScreen::Open(MainWindow* window) {
    Screen::Open(window);
    SetRect(0, 0, 640, 480);
    ChooseFile();
}

void VideoViewerScreen::ChooseFile() {
    std::string path;
    if (!platform::Get().PickFile("Avi File (*.Avi)|*.Avi|AVI (*.AVI)|*.AVI|All files (*.*)|*.*||",
                                  "*.AVI", Gbk("Avi File to load"), true, &path)) {
        return;
    }
    auto clip = std::make_unique<media::VideoClip>();
    name_ = std::filesystem::path(path).filename().string();
    if (clip->Open(path)) {
        video_ = std::move(clip);
        error_.clear();
    } else {
        video_.reset();
        error_ = clip->Error();
    }
}

std::string VideoViewerScreen::Message() const {
    std::string what, why;
    if (!Problem(&what, &why)) return {};
    return what + ": " + why;
}

bool VideoViewerScreen::Problem(std::string* what, std::string* why) const {
    if (!error_.empty()) {
        *what = "Cannot play " + name_;
        *why = error_;
    } else if (video_ && !video_->Error().empty()) {
        *what = "In " + name_;
        *why = video_->Error();
    } else {
        return false;
    }
    return true;
}

void VideoViewerScreen::OnClose() {
    video_.reset();
    name_.clear();
    error_.clear();
}

void VideoViewerScreen::DrawBackground(graphics::Canvas& canvas, int, int) {
    canvas.FillRect(0, 0, Width() - 1, Height() - 1, 0);
    if (video_) video_->DrawNext(canvas, 0, 30);
    // A file that cannot be played is told in the middle of the black screen; a frame that
    // cannot be shown under the picture.
    std::string what, why;
    if (Problem(&what, &why)) {
        const int font = text::GetDefaultFonts().large;
        const int y = video_ ? 430 : 210;
        const graphics::Pixel white = canvas.MakeColour(255, 255, 255);
        text::DrawText(canvas, font, 20, y, Utf8ToGbk(what).c_str(), white);
        text::DrawText(canvas, font, 20, y + 24, Utf8ToGbk(why).c_str(), white);
    }
}

void VideoViewerScreen::OnKeyPress(int key, int, uint32_t) {
    if (key == platform::kKeyEscape) {
        Close(0);
    } else {
        ChooseFile();
    }
}

}  // namespace velmora
