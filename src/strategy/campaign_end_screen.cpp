#include "strategy/campaign_end_screen.h"

#include <algorithm>

#include "data/language.h"
#include "graphics/canvas.h"
#include "media/sound_manager.h"
#include "media/video.h"
#include "platform/platform.h"
#include "shell/main_window.h"
#include "text/font_library.h"
#include "text/rich_text.h"
#include "world/world.h"

namespace velmora::strategy {

namespace {

// The colour commands and the spaces an entry starts with ("@RGB(250,250,10) ", "    ").
std::string LeadOf(const std::string& entry) {
    size_t at = 0;
    while (at < entry.size()) {
        if (entry[at] == ' ') {
            ++at;
        } else if (entry.compare(at, 5, "@RGB(") == 0) {
            const size_t close = entry.find(')', at);
            if (close == std::string::npos) break;
            at = close + 1;
        } else {
            break;
        }
    }
    return entry.substr(0, at);
}

// A break WrapText wrote in: "@r", but not the start of an "@RGB(" command.
bool IsBreak(const std::string& text, size_t at) {
    if (text.compare(at, 2, "@r") != 0) return false;
    return !(at + 5 <= text.size() && (text[at + 2] == 'g' || text[at + 2] == 'G') &&
             (text[at + 3] == 'b' || text[at + 3] == 'B') && text[at + 4] == '(');
}

}  // namespace

std::vector<std::string> WrapLogLines(const std::vector<std::string>& log, int font, int width) {
    std::vector<std::string> lines;
    for (const std::string& entry : log) {
        const std::string lead = LeadOf(entry);
        // The body is broken to the room the lead leaves, and each of its lines starts with it.
        int leadWidth = 0, leadHeight = 0;
        text::MeasureText(font, &leadWidth, &leadHeight, lead.c_str());
        const std::string body = entry.substr(lead.size());
        const std::string wrapped =
            text::WrapText(font, std::max(width - leadWidth, 1), body.c_str()).text;
        size_t start = 0;
        for (size_t at = 0; at <= wrapped.size(); ++at) {
            if (at < wrapped.size() && !IsBreak(wrapped, at)) continue;
            lines.push_back(lead + wrapped.substr(start, at - start));
            start = at + 2;
            ++at;
        }
    }
    return lines;
}

CampaignEndScreen::CampaignEndScreen(std::vector<std::string> log) : log_(std::move(log)) {}
CampaignEndScreen::~CampaignEndScreen() = default;

CampaignEndScreen* CampaignEndScreen::Show(Screen* from, Screen* back, bool won,
                                           std::vector<std::string> log) {
    MainWindow* mw = MainWindow::Get();
    if (!mw) return nullptr;
    CampaignEndScreen& end = mw->Own(std::make_unique<CampaignEndScreen>(std::move(log)));
    end.SetEnding(won);
    if (from) {
        from->SwitchTo(&end, back);
    } else {
        end.SetParent(back);
        mw->SetCurrentScreen(&end);
    }
    return &end;
}

void CampaignEndScreen::Open(MainWindow* mainWindow) {
    Screen::Open(mainWindow);
    SetRect(0, 0, 640, 480);
    video_ = std::make_unique<media::VideoClip>();
    if (!video_->Open(won_ ? "win.avi" : "over.avi")) video_.reset();
    media::SoundManager::Get().PlaySound(won_ ? "Winend.wav" : "OverLost.wav", 127, 320, 240, 1);
    videoFrame_ = 0;
    startMs_ = platform::Installed() ? platform::Get().Milliseconds() : 0;
    videoEnded_ = !video_;
    sinceEnd_ = 0;
    offset_ = 0;
    // English entries are longer than the Chinese: each is broken to the log's width once.
    if (English() && !wrapped_) {
        log_ = WrapLogLines(log_, text::GetDefaultFonts().large, kRight - kLeft);
        wrapped_ = true;
    }
    leaving_ = false;
}

void CampaignEndScreen::OnClose() {
    video_.reset();
}

int CampaignEndScreen::FirstLine() const {
    // The log starts below the rectangle and moves up one pixel a frame.
    return std::max(0, (offset_ - (kBottom - kTop)) / kLineHeight);
}

void CampaignEndScreen::OnUpdate() {
    // The video first; the campaign's log scrolls once it has ended.
    if (videoEnded_) ++offset_;
    if (!videoEnded_ && video_) {
        // The video keeps its own frame rate whatever the screen's.
        const uint32_t now = platform::Installed() ? platform::Get().Milliseconds() : startMs_;
        videoFrame_ =
            static_cast<int>((now - startMs_) / static_cast<uint32_t>(video_->FrameMilliseconds()));
        if (videoFrame_ >= video_->FrameCount()) videoEnded_ = true;
    }
    if (videoEnded_ && ++sinceEnd_ >= kFramesAfterVideo) Leave();
}

void CampaignEndScreen::DrawBackground(graphics::Canvas& canvas, int, int) {
    canvas.FillRect(0, 0, Width() - 1, Height() - 1, canvas.MakeColour(0, 0, 0));
    if (video_) {
        int w = 0, h = 0;
        video_->GetSize(&w, &h);
        video_->DrawFrame(canvas, std::min(videoFrame_, video_->FrameCount() - 1),
                          (Width() - w) / 2, (Height() - h) / 2);
    }
    // Once the video has ended its last picture dims, so that the log's white lines read over it.
    if (videoEnded_ && video_)
        canvas.DarkenRect(0, 0, Width() - 1, Height() - 1, std::max(6, 15 - sinceEnd_ / 2));
    const std::vector<std::string>& log = log_;
    canvas.PushClip();
    canvas.SetClip(kLeft, kTop, kRight, kBottom);
    // Line i sits at kBottom + i * 20 - offset (clip coordinates start at kTop).
    const int first = FirstLine();
    const int font = text::GetDefaultFonts().large;
    for (int i = first; i < static_cast<int>(log.size()) && i <= first + kVisibleLines; ++i) {
        const int y = (kBottom - kTop) + i * kLineHeight - offset_;
        text::DrawText(canvas, font, 0, y, log[static_cast<size_t>(i)].c_str(),
                       canvas.MakeColour(255, 255, 255));
    }
    canvas.PopClip();
}

void CampaignEndScreen::OnKeyPress(int, int, uint32_t) {
    Leave();
}

void CampaignEndScreen::Leave() {
    if (leaving_) return;
    leaving_ = true;
    media::SoundManager& sounds = media::SoundManager::Get();
    for (const char* name : {"Winend.wav", "OverLost.wav"})
        if (media::Sample* s = sounds.FindSound(name)) s->StopAll();
    if (Parent()) SwitchTo(Parent(), nullptr);
}

}  // namespace velmora::strategy
