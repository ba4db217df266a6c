#include "app/video_viewer_screen.h"

#include "graphics/canvas.h"
#include "platform/gbk.h"
#include "platform/platform.h"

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
    video_ = clip->Open(path) ? std::move(clip) : nullptr;
}

void VideoViewerScreen::OnClose() {
    video_.reset();
}

void VideoViewerScreen::DrawBackground(graphics::Canvas& canvas, int, int) {
    canvas.FillRect(0, 0, Width() - 1, Height() - 1, 0);
    if (video_) video_->DrawNext(canvas, 0, 30);
}

void VideoViewerScreen::OnKeyPress(int key, int, uint32_t) {
    if (key == platform::kKeyEscape) {
        Close(0);
    } else {
        ChooseFile();
    }
}

}  // namespace velmora
