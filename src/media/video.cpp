/*
 * Plays AVI videos in two ways. PlayVideo finds the file and queues the start of its sound as one
 * voice through TakeVideoSound. It then walks the frames against one clock with PlanVideoFrame,
 * drawing each with DrawFullScreenFrame, presenting it and pumping window messages until the end
 * or an interrupt. VideoClip instead keeps an AviFile open between calls, so a screen can draw one
 * frame at a time at its own position and advance by its step. Its mode and step survive Close and
 * Open.
 */
#include "media/video.h"

#include <algorithm>

#include "data/language.h"
#include "data/paths.h"
#include "graphics/canvas.h"
#include "graphics/pixel_format.h"
#include "platform/platform.h"
#include "shell/main_window.h"

namespace velmora::media {

namespace {

// Frames further than this from their time are skipped (late) or waited for (early).
constexpr int64_t kFrameSlackMs = 30;

// Handles the waiting window messages. True when playback must end: Esc or Space, a mouse
// button, or the window being closed. A close or quit is left in the queue so that the loops
// below still see it and the program ends.
bool PumpVideoMessages(MainWindow& window) {
    platform::Platform& p = platform::Get();
    platform::Message m;
    while (p.PeekMessage(&m)) {
        if (m.kind == platform::kMsgQuit || m.kind == platform::kMsgClose) return true;
        p.GetMessage(&m);
        switch (m.kind) {
            case platform::kMsgKeyDown:
                if (m.param == platform::kKeyEscape || m.param == platform::kKeySpace) return true;
                break;
            // A second quick press arrives as a double click: it is a press all the same.
            case platform::kMsgLButtonDown:
            case platform::kMsgLButtonDblClk:
            case platform::kMsgRButtonDown:
                return true;
            default:
                break;
        }
        // Messages that do not end playback are still passed to the window's own handler.
        window.HandleMessage(m);
    }
    return false;
}

// The path of a video: the name itself when it is a file, else the Movies folder; in English the
// English copy of a video with words (Movies/en/) first.
std::string FindVideo(const std::string& name) {
    if (name.empty()) return std::string();
    // Only a bare name, with neither slash nor backslash, is tried in the English folder; a name
    // with a folder part goes straight to the general lookup.
    if (English() && name.find_first_of("/\\") == std::string::npos) {
        const std::string english = FindDataFile(kDataMovies, kEnglishPictureFolder + name);
        if (!english.empty()) return english;
    }
    return FindDataFile(kDataMovies, name);
}

}  // namespace

// Frame 30 at 15 fps is due at 2000 ms. At 2040 ms elapsed (past 2030) it is skipped, at 1950 ms
// it sleeps 50 ms, and from 1970 to 2030 it is drawn at once. A rate of 0 or less counts as 1 fps.
FramePlan PlanVideoFrame(int frame, int fps, int64_t elapsedMs) {
    FramePlan plan;
    const int64_t due = int64_t{frame} * 1000 / std::max(1, fps);
    if (elapsedMs > due + kFrameSlackMs) {
        plan.draw = false;
    } else if (elapsedMs < due - kFrameSlackMs) {
        plan.sleepMs = static_cast<uint32_t>(due - elapsedMs);
    }
    return plan;
}

// Reads consecutively from byte 0 of the stream; format is written before any samples are read, so
// it can change even when false comes back.
bool TakeVideoSound(AviFile& file, platform::AudioFormat* format, std::vector<uint8_t>* pcm) {
    pcm->clear();
    if (!file.HasAudio()) return false;
    const uint32_t sampleSize = file.AudioSampleSize();
    // A sample larger than one buffer would leave no whole sample per buffer, so such sound is
    // refused.
    if (sampleSize < 1 || sampleSize > static_cast<uint32_t>(kVideoSoundBufferBytes)) return false;
    const AviWaveFormat& wave = file.Wave();
    // Tag 1 is the WAVE tag for plain PCM; compressed sound is not queued.
    if (wave.formatTag != 1) return false;
    format->channels = wave.channels;
    // Capped at 2^30 so the cast to int cannot overflow.
    format->sampleRate = static_cast<int>(std::min<uint32_t>(wave.samplesPerSec, 1u << 30));
    format->bitsPerSample = wave.bitsPerSample;
    if (!format->Valid()) return false;
    // Buffers hold whole samples only: a 4-byte sample gives 8192 samples (32,768 bytes), a 3-byte
    // sample 10,922 samples (32,766 bytes).
    const uint64_t perBuffer = kVideoSoundBufferBytes / sampleSize;
    uint64_t left = file.AudioSamples();
    uint64_t from = 0;
    for (int b = 0; b < kVideoSoundBuffers && left > 0; ++b) {
        const uint64_t samples = std::min(perBuffer, left);
        const size_t bytes = static_cast<size_t>(samples * sampleSize);
        const size_t at = pcm->size();
        // Grown first so ReadAudio writes straight into the vector, then cut back to what was
        // read; a short read ends the loop.
        pcm->resize(at + bytes);
        const size_t got = file.ReadAudio(from, pcm->data() + at, bytes);
        pcm->resize(at + got);
        if (got < bytes) break;
        from += bytes;
        left -= samples;
    }
    return !pcm->empty();
}

void DrawFullScreenFrame(graphics::Canvas& canvas, const AviVideoInfo& video, uint8_t* frame) {
    const int w = video.width, h = video.height;
    const int x = std::max(0, (canvas.Width() - w) / 2);
    if (video.bitCount == 24) {
        // Line-doubled, a frame of height h covers 2h rows, so Height/2 - h centres it: on 480
        // rows an h of 120 starts at row 120.
        const int y = std::max(0, canvas.Height() / 2 - h);
        canvas.BlitRGB24(x, y, frame, w, h, AviRowBytes(w, 24), 2);
        return;
    }
    auto* pixels = reinterpret_cast<graphics::Pixel*>(frame);
    // Anything not 24-bit is taken as 5-5-5 and converted in place, so the frame buffer no longer
    // holds the file's pixels afterwards.
    graphics::ConvertPixels(pixels, static_cast<size_t>(w) * h, graphics::kFormat555,
                            canvas.Format());
    canvas.Blit(x, std::max(0, (canvas.Height() - h) / 2), pixels, w, h);
}

// Returns 0 also when playback is cut short or a frame cannot be read.
int PlayVideo(MainWindow& window, const std::string& name) {
    const std::string path = FindVideo(name);
    if (path.empty()) return -1;
    AviFile file;
    if (!file.Open(path)) return 1;
    platform::Platform& p = platform::Get();

    // Sound problems leave the video silent.
    platform::AudioOutput& audio = platform::Audio();
    platform::VoiceId voice = 0;
    platform::AudioFormat format;
    std::vector<uint8_t> pcm;
    if (TakeVideoSound(file, &format, &pcm)) {
        // A voice that is created but will not start is destroyed at once and voice goes back to
        // 0, so the clean-up below only touches a voice Play accepted.
        voice = audio.CreateVoice(format, pcm.data(), pcm.size(), name);
        if (voice && !audio.Play(voice, false)) {
            audio.DestroyVoice(voice);
            voice = 0;
        }
    }

    graphics::Canvas* canvas = window.GetCanvas();
    // Without a canvas the frames are still timed and presented, only not drawn.
    if (canvas) canvas->ResetClip();
    const int frames = file.FrameCount();
    const int fps = file.FramesPerSecond();
    // Every frame is timed against this one start, so a slow frame is caught up by skipping later
    // ones rather than shifting them all; the unsigned subtraction stays right across one wrap of
    // the counter.
    const uint32_t start = p.Milliseconds();
    for (int n = 0; n < frames; ++n) {
        const FramePlan plan =
            PlanVideoFrame(n, fps, static_cast<int64_t>(p.Milliseconds() - start));
        if (!plan.draw) continue;
        if (plan.sleepMs) p.Sleep(plan.sleepMs);
        uint8_t* frame = file.GetFrame(n);
        // A frame that cannot be read ends the video early; skipped frames are never decoded.
        if (!frame) break;
        if (canvas) DrawFullScreenFrame(*canvas, file.Video(), frame);
        window.Present();
        if (PumpVideoMessages(window)) break;
    }

    if (voice) {
        audio.Stop(voice);
        audio.DestroyVoice(voice);
    }
    file.Close();
    p.Sleep(10);
    return 0;
}

// ---------------------------------------------------------------- VideoClip

VideoClip::VideoClip() = default;
VideoClip::~VideoClip() = default;

bool VideoClip::Open(const std::string& name) {
    // file_ is set only on the last step, so every failing path returns with nothing open, even if
    // a clip was open before.
    Close();
    const std::string path = FindVideo(name);
    if (path.empty()) {
        error_ = "no such file";
        return false;
    }
    auto file = std::make_unique<AviFile>();
    if (!file->Open(path)) {
        error_ = file->Error();
        return false;
    }
    info_ = file->Video();
    frameCount_ = file->FrameCount();
    currentFrame_ = 0;
    file_ = std::move(file);
    return true;
}

// No range check: any other mode draws nothing for 24-bit frames and a plain Blit for 16-bit ones.
void VideoClip::SetMode(int newMode, int newStep) {
    mode_ = newMode;
    step_ = newStep;
}

void VideoClip::DrawFrame(graphics::Canvas& canvas, int frame, int x, int y) {
    if (!file_) return;
    uint8_t* data = file_->GetFrame(frame);
    // error_ is cleared only once a frame is read, so it keeps the reason of the last failed read
    // until then.
    if (!data) {
        error_ = file_->Error();
        return;
    }
    error_.clear();
    const int w = info_.width, h = info_.height;
    if (info_.bitCount == 24) {
        // Additive mode has no 24-bit path, so such frames are left undrawn with error_ empty.
        if (mode_ != kNormal && mode_ != kLineDoubled) return;
        canvas.BlitRGB24(x, y, data, w, h, AviRowBytes(w, 24), mode_ == kLineDoubled ? 2 : 1);
        return;
    }
    // The frame is 5-5-5; registering it converts it to the display's format for the blit.
    auto* pixels = reinterpret_cast<graphics::Pixel*>(data);
    const size_t bytes = static_cast<size_t>(w) * h * 2;
    if (!graphics::RegisterPixels(pixels, bytes, graphics::kFormat555)) return;
    // kLineDoubled does not double 16-bit frames: they take the plain Blit like kNormal.
    if (mode_ == kAdditive) {
        canvas.BlitAdditive(x, y, pixels, w, h);
    } else {
        canvas.Blit(x, y, pixels, w, h);
    }
    graphics::UnregisterPixels(pixels);
}

void VideoClip::DrawNext(graphics::Canvas& canvas, int x, int y) {
    DrawFrame(canvas, currentFrame_, x, y);
    // With 10 frames, frame 8 and a step of 3 give frame 1; with no frames the position stays 0.
    if (frameCount_ > 0) currentFrame_ = (currentFrame_ + step_) % frameCount_;
}

void VideoClip::GetSize(int* width, int* height) const {
    *width = file_ ? info_.width : 0;
    *height = file_ ? (mode_ == kLineDoubled ? info_.height * 2 : info_.height) : 0;
}

int VideoClip::FrameMilliseconds() const {
    if (!file_) return 0;
    if (info_.rate == 0) return 1000;
    // Frame time is scale / rate seconds, computed in 64 bits: scale 1 and rate 15 give 66 ms,
    // held between 1 ms and one minute.
    return static_cast<int>(
        std::clamp<uint64_t>(uint64_t{1000} * info_.scale / info_.rate, 1, 60000));
}

void VideoClip::Close() {
    file_.reset();
    error_.clear();
    info_ = {};
    // mode_ and step_ are not reset, so a SetMode made before still holds for the next clip.
    currentFrame_ = frameCount_ = 0;
}

}  // namespace velmora::media
