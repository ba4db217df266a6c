// The video viewer, reached from the main menu: asks for an AVI file and plays it frame by frame
// at (0, 30). A file it cannot play, or a frame it cannot show, is named on the screen with the
// reason. Esc goes back; any other key asks for another file.
#pragma once

#include <memory>
#include <string>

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
    // What the screen tells about the chosen file when it cannot be played, or about the frame
    // that could not be shown (in UTF-8); empty while all goes well.
    std::string Message() const;

    static VideoViewerScreen& Instance();

  private:
    // The file dialog; a chosen file replaces the clip shown so far.
    void ChooseFile();
    // What went wrong and why, when something did.
    bool Problem(std::string* what, std::string* why) const;
    std::unique_ptr<media::VideoClip> video_;
    std::string name_;   // file name of the last choice
    std::string error_;  // why it could not be opened
};

}  // namespace velmora
