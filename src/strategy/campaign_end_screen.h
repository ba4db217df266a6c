// The end of a campaign: the ending video (lost or won) with its sound, and over it the campaign's
// event log scrolling upwards. A key, or 40 frames after the video's last frame, goes back to the
// screen it was opened for (the main menu).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/screen.h"

namespace velmora::media {
class VideoClip;
}

namespace velmora::strategy {

// The log's entries as lines no wider than width pixels in the font: an entry too long is broken
// at spaces, and each further line keeps the entry's colour and indent. (The English log; the
// Chinese one is drawn as written.)
std::vector<std::string> WrapLogLines(const std::vector<std::string>& log, int font, int width);

class CampaignEndScreen : public Screen {
  public:
    static constexpr int kLeft = 20, kTop = 50, kRight = 600, kBottom = 450;
    static constexpr int kLineHeight = 20;
    static constexpr int kVisibleLines = 21;
    static constexpr int kFramesAfterVideo = 40;

    // The campaign's event log, scrolled over the video.
    explicit CampaignEndScreen(std::vector<std::string> log);
    ~CampaignEndScreen() override;
    // Makes an end screen (the main window owns it) and switches from the given screen to it; it
    // returns to `back`. Null without a main window.
    static CampaignEndScreen* Show(Screen* from, Screen* back, bool won,
                                   std::vector<std::string> log);

    const char* Name() const override { return "CampaignEnd"; }
    void SetEnding(bool won) { won_ = won; }
    void Open(MainWindow* mainWindow) override;
    void OnClose() override;
    void OnUpdate() override;
    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnKeyPress(int key, int repeat, uint32_t flags) override;

    // How far the log has moved up, in pixels.
    int ScrollOffset() const { return offset_; }
    // The first log line shown and how many are shown (at most 21).
    int FirstLine() const;
    bool VideoEnded() const { return videoEnded_; }
    int FramesSinceEnd() const { return sinceEnd_; }

  private:
    void Leave();
    std::vector<std::string> log_;
    std::unique_ptr<media::VideoClip> video_;
    bool won_ = false;
    int videoFrame_ = 0;
    uint32_t startMs_ = 0;
    bool videoEnded_ = false;
    int sinceEnd_ = 0;
    int offset_ = 0;
    bool leaving_ = false;
    bool wrapped_ = false;  // the English log is broken into lines once
};

}  // namespace velmora::strategy
