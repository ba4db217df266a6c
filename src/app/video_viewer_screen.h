// The video viewer, reached from the main menu: asks for an AVI file and plays it frame by frame
// at (0, 30). Esc goes back; any other key asks for another file.
#pragma once

#include <memory>

#include "media/video.h"
#include "shell/screen.h"

namespace velmora {

class VideoViewerScreen : public Screen {
  public:
    const char* Name() const override { return "VideoViewer"; }
    void Open(MainWindow* window) override;
    void OnClose() override;
    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnKeyPress(int key, int repeat, uint32_t flags) override;

    // The clip being shown, or null when no file was chosen or it could not be opened.
    media::VideoClip* Clip() const { return video_.get(); }

    static VideoViewerScreen& Instance();

  private:
    // The file dialog; a chosen file replaces the clip shown so far.
    void ChooseFile();
    std::unique_ptr<media::VideoClip> video_;
};

}  // namespace velmora
