// Videos: the full-screen player, which plays a whole AVI file (pictures and sound) over the
// display before the program goes on, and VideoClip, which keeps a file open and draws one frame
// at a time inside a screen's own drawing. Files are found in the Movies folder of the data roots.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/avi_file.h"
#include "platform/audio.h"

namespace velmora {
class MainWindow;
}
namespace velmora::graphics {
class Canvas;
}

namespace velmora::media {

// Plays the named video full screen on the window's display, with its sound, until its end or
// until the player presses Esc or Space, clicks, or closes the window (a close or quit stays
// queued for the loops below). -1 when the name is not a file, 1 when the file is not a video
// this player can show, 0 after playing.
int PlayVideo(MainWindow& window, const std::string& name);

// How the player keeps time: frame n of a video at fps frames a second is due n * 1000 / fps ms
// after the start. A frame more than 30 ms late is skipped; a frame more than 30 ms early is
// drawn after sleeping until it is due.
struct FramePlan {
    bool draw = true;
    uint32_t sleepMs = 0;
};
FramePlan PlanVideoFrame(int frame, int fps, int64_t elapsedMs);

// The sound the player queues: at most 32 buffers of 32,768 bytes, each with as many whole
// samples as fit, taken once from the start of the stream; anything after that is not played.
inline constexpr int kVideoSoundBuffers = 32;
inline constexpr int kVideoSoundBufferBytes = 32768;
// False (the video plays silent) when the file has no sound this player can queue.
bool TakeVideoSound(AviFile& file, platform::AudioFormat* format, std::vector<uint8_t>* pcm);

// Draws a decoded frame of the file onto the 640 x 480 display canvas the way the full-screen
// player does: 24-bit frames line-doubled from y = 240 - height, 16-bit frames centred. The
// 16-bit frame is converted in place to the canvas's pixel format.
void DrawFullScreenFrame(graphics::Canvas& canvas, const AviVideoInfo& video, uint8_t* frame);

// One video kept open and drawn frame by frame onto a canvas; it has no sound.
class VideoClip {
  public:
    enum Mode { kNormal = 0, kLineDoubled = 1, kAdditive = 2 };

    VideoClip();
    ~VideoClip();
    VideoClip(const VideoClip&) = delete;
    VideoClip& operator=(const VideoClip&) = delete;

    // Opens the named file of the Movies folder (or a path); false, with nothing open and Error()
    // set, on any failure. The next frame is then frame 0.
    bool Open(const std::string& name);
    // 0 normal, 1 line-doubled (24-bit frames fill every other row of twice their height),
    // 2 additive (16-bit frames only: 24-bit frames draw nothing); step = frames per DrawNext.
    void SetMode(int mode, int step);
    // Draws that frame with its top-left corner at (x, y); a frame that cannot be read is not
    // drawn, and Error() says why until a frame is drawn again.
    void DrawFrame(graphics::Canvas& canvas, int frame, int x, int y);
    // Draws the current frame and moves on by the step, back to the start after the last.
    void DrawNext(graphics::Canvas& canvas, int x, int y);
    // Size of frame 0; in mode 1 the height is doubled. 0 x 0 when nothing is open.
    void GetSize(int* width, int* height) const;
    void Close();

    bool IsOpen() const { return file_ != nullptr; }
    // Why the last Open failed or the last frame was not drawn; empty when all went well.
    const std::string& Error() const { return error_; }
    int CurrentFrame() const { return currentFrame_; }
    int FrameCount() const { return frameCount_; }
    // How long each frame is shown by the file's frame rate, in milliseconds (at least 1); 0 when
    // nothing is open.
    int FrameMilliseconds() const;

  private:
    std::unique_ptr<AviFile> file_;
    std::string error_;
    AviVideoInfo info_;
    int currentFrame_ = 0;
    int frameCount_ = 0;
    int step_ = 1;
    int mode_ = kNormal;
};

}  // namespace velmora::media
