/*
 * Runs the game with no window against a virtual clock. PumpInput, which the game calls when it
 * reads messages, drives RunScript; RunScript plays the script one step at a time through RunStep,
 * which turns input steps into queued messages. CheckStall then fails the run when no step
 * completes in time. Present keeps a copy of the last frame and moves game time on by at least
 * frameMs, so waits, shots and pixel checks see what was drawn. With monkey options, RunMonkey
 * appends the monkey's lines as parsed steps whenever the script runs out, and a watchdog thread
 * ends the process when neither PumpInput nor Present refreshes the heartbeat for hangMs of real
 * time.
 */
#include "platform/headless/headless_platform.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/gbk.h"
#include "platform/png_writer.h"

namespace velmora::platform {

namespace {
// Wall-clock time on the steady clock, used for the real-time limits and the heartbeat and kept
// apart from now_, the game's virtual clock.
uint64_t RealMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

HeadlessPlatform::HeadlessPlatform(HeadlessOptions options) : options_(std::move(options)) {
    realStart_ = RealMilliseconds();
    // The heartbeat starts here, so the watchdog measures hangMs from construction until the first
    // pump or frame.
    heartbeat_ = realStart_;
    if (options_.monkey) {
        monkey_ = std::make_unique<Monkey>(*options_.monkey);
        // The run's own length plus room to finish before it counts as hung.
        options_.realTimeoutMs = (uint64_t{options_.monkey->seconds} + 120) * 1000;
        // Started last so that heartbeat_ already holds a real time when Watch first reads it; a
        // zero there would look like a long hang.
        watchdog_ = std::thread([this] { Watch(); });
    }
}

HeadlessPlatform::~HeadlessPlatform() {
    // The thread must be joined before the member is destroyed; stopWatch_ ends its loop within
    // one 200 ms sleep.
    if (watchdog_.joinable()) {
        stopWatch_ = true;
        watchdog_.join();
    }
    // A monkey run that reaches here without finished_ was quit by the game, not by RunMonkey or
    // Fail; ForcedExitStatus returns 4 for the same case.
    if (monkey_ && !finished_) FinishMonkey("the game ended by itself, which it must not");
}

// A game that stops reading input and drawing frames is caught here: the main thread cannot
// report a loop it is stuck in.
void HeadlessPlatform::Watch() {
    while (!stopWatch_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // heartbeat_ is atomic because the game thread writes it in PumpInput and Present while
        // this thread reads it.
        if (RealMilliseconds() - heartbeat_ > options_.hangMs) {
            std::fprintf(stderr, "velmora: monkey: the game stopped answering for %u s\n",
                         options_.hangMs / 1000);
            WriteMonkeyLog();
            std::fflush(stderr);
            // _Exit skips destructors and exit handlers, so the stuck game thread is never waited
            // for; stderr is flushed by hand first for that reason.
            std::_Exit(3);
        }
    }
}

void HeadlessPlatform::WriteMonkeyLog() {
    if (!monkey_ || options_.monkeyLogPath.empty()) return;
    // The mutex keeps this write, which the watchdog thread may run, from reading the log while
    // Monkey::Next appends to it on the game thread.
    std::lock_guard<std::mutex> lock(monkeyLogMutex_);
    std::error_code ec;
    // Errors are ignored here; a folder that cannot be made shows up as a failed write below.
    std::filesystem::create_directories(std::filesystem::path(options_.monkeyLogPath).parent_path(),
                                        ec);
    std::ofstream out(options_.monkeyLogPath);
    out << "# args: " << options_.monkeyReplayArgs << "\n";
    out << "# Random play by the monkey, seed " << monkey_->Options().seed
        << "; replays the run.\n";
    for (const std::string& line : monkey_->Log()) out << line << '\n';
    out.close();
    // The stream is checked after close, so an error while flushing also counts as a failed write.
    if (out) {
        std::fprintf(stderr, "velmora: monkey: its actions are in %s\n",
                     options_.monkeyLogPath.c_str());
    } else {
        std::fprintf(stderr, "velmora: monkey: cannot write its actions to %s\n",
                     options_.monkeyLogPath.c_str());
    }
}

// Only reports; the callers set finished_ or fail the run themselves.
void HeadlessPlatform::FinishMonkey(const std::string& outcome) {
    std::string screens;
    // ScreensSeen is a std::set, so the list comes out sorted, with each name once.
    for (const std::string& name : monkey_->ScreensSeen())
        screens += (screens.empty() ? "" : ", ") + name;
    std::fprintf(stderr,
                 "velmora: monkey: %llu actions in %llu s of real time and %u s of game time; "
                 "deepest nesting of dialogs %d; screens reached: %s\nvelmora: monkey: %s\n",
                 static_cast<unsigned long long>(monkey_->Actions()),
                 static_cast<unsigned long long>((RealMilliseconds() - realStart_) / 1000),
                 now_ / 1000, monkey_->DeepestNesting(), screens.c_str(), outcome.c_str());
}

// The monkey's next actions once the script is played; false when the run is over.
bool HeadlessPlatform::RunMonkey() {
    const std::string state = DumpState();
    // The end conditions are checked in order: the awaited text, then the real-time budget (60
    // seconds ends after 60000 ms), then maxActions when it is nonzero. Any of them ends the run
    // well with status 0.
    if (monkey_->Reached(state)) {
        FinishMonkey("reached \"" + options_.monkey->untilText + "\", nothing found");
    } else if (RealMilliseconds() - realStart_ >= options_.monkey->seconds * 1000ull) {
        FinishMonkey("time is up, nothing found");
    } else if (options_.monkey->maxActions && monkey_->Actions() >= options_.monkey->maxActions) {
        FinishMonkey("all its actions are played, nothing found");
    } else {
        std::string fault;
        std::vector<std::string> lines;
        {
            // Next appends to the monkey's log, which WriteMonkeyLog may read from the watchdog
            // thread.
            std::lock_guard<std::mutex> lock(monkeyLogMutex_);
            lines = monkey_->Next(state, &fault);
        }
        // On a fault Fail sets finished_ and posts status 1, and the log is then written so that
        // the run can be replayed up to the fault.
        if (!fault.empty()) {
            FinishMonkey("found a fault");
            Fail("monkey: " + fault, 1);
            WriteMonkeyLog();
            return false;
        }
        std::string text;
        for (const std::string& line : lines) text += line + '\n';
        std::vector<ScriptStep> steps;
        std::string error;
        // The monkey's lines go through the same parser as a script file, so its actions become
        // ordinary steps.
        if (!ParseScript(text, &steps, &error)) {
            Fail("monkey: " + error, 1);
            return false;
        }
        for (ScriptStep& step : steps) {
            step.line = static_cast<int>(monkey_->Log().size() - lines.size()) + step.line + 2;
        }
        // next_ now points at the first new step, so RunScript goes on without returning.
        options_.script.insert(options_.script.end(), steps.begin(), steps.end());
        return true;
    }
    // Setting finished_ stops RunScript and keeps the destructor from reporting that the game
    // ended by itself.
    finished_ = true;
    PostQuit(0);
    return false;
}

bool HeadlessPlatform::CreateWindow(const std::string&, int width, int height) {
    lastWidth_ = width;
    lastHeight_ = height;
    return true;
}

void HeadlessPlatform::ShowWindow() {
    // A shown window gets the activation, as on a desktop.
    Message m;
    m.kind = kMsgActivateApp;
    m.param = 1;
    Enqueue(m);
}

// With force565 the 555 format is refused, so only 565 can open; every other format is always
// refused.
bool HeadlessPlatform::OpenDisplay(int format) {
    if (format == kFormat555 && options_.force565) return false;
    if (format != kFormat555 && format != kFormat565) return false;
    displayFormat_ = format;
    return true;
}

void HeadlessPlatform::Present(const uint16_t* pixels, int width, int height, int format) {
    // While no display is open, frames are dropped: they are not kept or counted, and they do not
    // move time.
    if (displayFormat_ == 0) return;
    // The count is widened to size_t before multiplying.
    lastFrame_.assign(pixels, pixels + static_cast<size_t>(width) * height);
    lastWidth_ = width;
    lastHeight_ = height;
    lastFormat_ = format;
    ++frames_;
    // A frame takes at least frameMs of game time.
    if (now_ - lastPresent_ < options_.frameMs) now_ = lastPresent_ + options_.frameMs;
    // With frameMs 16, a frame at now_ 100 after one at 90 moves now_ to 106, while a frame at 130
    // leaves it at 130.
    lastPresent_ = now_;
    heartbeat_ = RealMilliseconds();
    // Checking here too times out a game that keeps drawing but never reads input.
    CheckStall();
}

uint32_t HeadlessPlatform::Milliseconds() {
    return now_;
}

void HeadlessPlatform::GetCursorPos(int* x, int* y) {
    *x = mouseX_;
    *y = mouseY_;
}

// Each text is kept in boxLog_ for expectbox steps. Answers queued by answer steps or QueueAnswer
// are used first, in the order they were queued; with none queued, an OK box gets OK and any other
// box gets Yes.
int HeadlessPlatform::MessageBox(const std::string& textGbk, const std::string& captionGbk,
                                 BoxButtons buttons, BoxIcon) {
    std::string text = GbkToUtf8(textGbk);
    boxLog_.push_back(text);
    int answer;
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.erase(answers_.begin());
    } else {
        answer = (buttons == BoxButtons::kOk || buttons == BoxButtons::kOkCancel) ? kAnswerOk
                                                                                  : kAnswerYes;
    }
    if (!options_.quiet) {
        std::fprintf(stderr, "[box] %s: %s -> %d\n", GbkToUtf8(captionGbk).c_str(), text.c_str(),
                     answer);
    }
    return answer;
}

void HeadlessPlatform::PostInput(MessageKind kind, int param, int x, int y, uint32_t flags) {
    Message m;
    m.kind = kind;
    m.param = param;
    m.x = x;
    m.y = y;
    m.flags = flags;
    m.repeat = 1;
    Enqueue(m);
}

void HeadlessPlatform::Fail(const std::string& reason, int status) {
    // The first failure wins: later calls keep its reason and status.
    if (failed_) return;
    failed_ = true;
    failStatus_ = status;
    failReason_ = reason;
    std::fprintf(stderr, "velmora: script failed: %s\n", reason.c_str());
    finished_ = true;
    PostQuit(status);
}

void HeadlessPlatform::CheckStall() {
    // No checks once the run is finished, nor after the script when the program is not to quit (a
    // test drives the game itself).
    if (finished_ || (!options_.quitWhenScriptEnds && ScriptDone())) return;
    // lastProgress_ moves only when a step completes. The unsigned subtraction stays correct when
    // now_ wraps.
    if (now_ - lastProgress_ > options_.stallMs) {
        Fail("no step completed for " + std::to_string(options_.stallMs) + " ms of game time", 3);
    } else if (RealMilliseconds() - realStart_ > options_.realTimeoutMs) {
        Fail("the run took longer than " + std::to_string(options_.realTimeoutMs / 1000) +
                 " s of real time",
             3);
    }
}

// Returns false only for wait and frames steps that are not yet met. Checks complete at once and
// return true; input steps break out and make the next step wait for a frame.
bool HeadlessPlatform::RunStep(const ScriptStep& step) {
    const uint32_t flagsLeft = kMouseLeft, flagsRight = kMouseRight;
    auto where = "line " + std::to_string(step.line) + ": ";
    switch (step.kind) {
        case StepKind::kWait:
            // A wait 500 begun at now_ 1000 completes once now_ reaches 1500.
            return now_ - stepStartTime_ >= static_cast<uint32_t>(step.a);
        case StepKind::kFrames:
            return frames_ - stepStartFrame_ >= static_cast<uint64_t>(step.a);
        case StepKind::kKey:
            PostInput(kMsgKeyDown, step.a, 0, 0, 0);
            PostInput(kMsgKeyUp, step.a, 0, 0, (1u << 30) | (1u << 31));
            break;
        case StepKind::kKeyDown:
            PostInput(kMsgKeyDown, step.a, 0, 0, 0);
            break;
        case StepKind::kKeyUp:
            PostInput(kMsgKeyUp, step.a, 0, 0, (1u << 30) | (1u << 31));
            break;
        case StepKind::kType:
            for (char c : step.text) {
                // A space is mapped by hand; every other character is looked up as a one-letter
                // key name.
                int code = c == ' ' ? kKeySpace : KeyCodeForName(std::string(1, c));
                PostInput(kMsgKeyDown, code, 0, 0, 0);
                PostInput(kMsgKeyUp, code, 0, 0, (1u << 30) | (1u << 31));
            }
            break;
        case StepKind::kClick:
        case StepKind::kDoubleClick:
            // The cursor moves before the messages are posted, so GetCursorPos agrees with them.
            mouseX_ = step.a, mouseY_ = step.b;
            PostInput(kMsgLButtonDown, 0, step.a, step.b, flagsLeft);
            PostInput(kMsgLButtonUp, 0, step.a, step.b, 0);
            if (step.kind == StepKind::kDoubleClick) {
                // A double click posts down, up, double-click, up.
                PostInput(kMsgLButtonDblClk, 0, step.a, step.b, flagsLeft);
                PostInput(kMsgLButtonUp, 0, step.a, step.b, 0);
            }
            break;
        case StepKind::kRightClick:
            mouseX_ = step.a, mouseY_ = step.b;
            PostInput(kMsgRButtonDown, 0, step.a, step.b, flagsRight);
            PostInput(kMsgRButtonUp, 0, step.a, step.b, 0);
            break;
        case StepKind::kPress:
        case StepKind::kRelease:
        case StepKind::kRightPress:
        case StepKind::kRightRelease: {
            // One half of a click: the button's message with the button held while it is down.
            const bool right =
                step.kind == StepKind::kRightPress || step.kind == StepKind::kRightRelease;
            const bool down = step.kind == StepKind::kPress || step.kind == StepKind::kRightPress;
            const MessageKind kind = right ? (down ? kMsgRButtonDown : kMsgRButtonUp)
                                           : (down ? kMsgLButtonDown : kMsgLButtonUp);
            mouseX_ = step.a, mouseY_ = step.b;
            PostInput(kind, 0, step.a, step.b, down ? (right ? flagsRight : flagsLeft) : 0);
            break;
        }
        case StepKind::kMove:
            mouseX_ = step.a, mouseY_ = step.b;
            break;
        case StepKind::kAnswer:
            // Kept for the next message box; it completes without waiting for a frame.
            answers_.push_back(step.a);
            return true;
        case StepKind::kShot: {
            if (lastFrame_.empty()) {
                Fail(where + "no picture has been shown yet", 1);
                return true;
            }
            std::error_code ec;
            std::filesystem::create_directories(options_.shotsDir, ec);
            std::string path = options_.shotsDir + "/" + step.text;
            // The shot uses the last frame with its own size and format.
            if (!WritePng(path, lastFrame_.data(), lastWidth_, lastHeight_, lastFormat_)) {
                Fail(where + "cannot write " + path, 1);
            }
            return true;
        }
        case StepKind::kDump: {
            std::error_code ec;
            std::filesystem::create_directories(options_.shotsDir, ec);
            std::ofstream out(options_.shotsDir + "/" + step.text);
            out << DumpState() << '\n';
            // The stream is checked after writing, so a file that could not be opened fails here.
            if (!out) Fail(where + "cannot write " + step.text, 1);
            return true;
        }
        case StepKind::kWatch:
            AddStateWatch(step.text);
            return true;
        case StepKind::kExpect: {
            std::string state = DumpState();
            if (state.find(step.text) == std::string::npos) {
                Fail(where + "expected \"" + step.text + "\" in the state: " + state, 1);
            }
            return true;
        }
        case StepKind::kExpectBox: {
            bool found = false;
            // Only boxes shown since the last expectbox are searched, and afterwards all of them
            // count as checked, even those after the match.
            for (size_t i = boxesChecked_; i < boxLog_.size() && !found; ++i) {
                found = boxLog_[i].find(step.text) != std::string::npos;
            }
            boxesChecked_ = boxLog_.size();
            if (!found) Fail(where + "no message box said \"" + step.text + "\"", 1);
            return true;
        }
        case StepKind::kExpectText: {
            const std::vector<std::string> shown = ShownTexts();
            const bool found = std::any_of(shown.begin(), shown.end(), [&](const std::string& t) {
                return t.find(step.text) != std::string::npos;
            });
            if (!found) {
                // Each text once, in the order drawn.
                std::string all;
                std::vector<std::string> told;
                for (const std::string& t : shown) {
                    // Repeated texts are listed once, at their first place.
                    if (std::find(told.begin(), told.end(), t) != told.end()) continue;
                    told.push_back(t);
                    all += "\n  " + t;
                }
                Fail(where + "no text drawn said \"" + step.text + "\"; the last frame drew:" + all,
                     1);
            }
            return true;
        }
        case StepKind::kExpectPixel: {
            if (lastFrame_.empty() || step.a < 0 || step.b < 0 || step.a >= lastWidth_ ||
                step.b >= lastHeight_) {
                Fail(where + "no such pixel in the last picture", 1);
                return true;
            }
            uint16_t p =
                lastFrame_[static_cast<size_t>(lastHeight_ - 1 - step.b) * lastWidth_ + step.a];
            std::vector<uint8_t> rgb = PixelsToRgb(&p, 1, 1, lastFormat_);
            // Packs the pixel as 0xRRGGBB to compare with the expected colour in step.c.
            int got = (rgb[0] << 16) | (rgb[1] << 8) | rgb[2];
            if (got != step.c) {
                char text[80];
                std::snprintf(text, sizeof(text), "pixel (%d, %d) is %06X, expected %06X", step.a,
                              step.b, got, step.c);
                Fail(where + text, 1);
            }
            return true;
        }
        case StepKind::kExpectFile: {
            // A path that starts with $NAME starts in the folder that environment variable names
            // (scripts check the player's folder through $XDG_DATA_HOME).
            std::string path = step.text;
            // "$XDG_DATA_HOME/x/save" becomes the variable's value followed by "/x/save"; without
            // a slash the whole rest is the name. An unset variable gives an empty prefix.
            if (path.size() > 1 && path[0] == '$') {
                const size_t slash = path.find('/');
                const std::string name =
                    path.substr(1, slash == std::string::npos ? slash : slash - 1);
                const char* value = std::getenv(name.c_str());
                path = std::string(value ? value : "") +
                       (slash == std::string::npos ? "" : path.substr(slash));
            }
            std::error_code ec;
            if (!std::filesystem::exists(path, ec)) Fail(where + "no file " + path, 1);
            return true;
        }
        case StepKind::kActivate: {
            Message m;
            m.kind = kMsgActivateApp;
            m.param = step.a;
            Enqueue(m);
            break;
        }
        case StepKind::kClose: {
            Message m;
            m.kind = kMsgClose;
            m.param = kCloseByPlayer;
            Enqueue(m);
            break;
        }
        case StepKind::kQuit:
            finished_ = true;
            PostQuit(step.a);
            return true;
    }
    // Input steps: the next step waits for one more drawn frame, as a person would.
    waitingForFrame_ = true;
    // Completes the input step, but the next step waits for the frame after this one.
    frameToWaitFor_ = frames_ + 1;
    return true;
}

void HeadlessPlatform::RunScript() {
    while (!finished_) {
        // After an input step the next waits for one more frame, or for 4 × frameMs of game time
        // (64 ms at 16) since the input step ended.
        if (waitingForFrame_) {
            // While the game draws no frames (inactive, or blocked) time still settles the wait.
            if (frames_ < frameToWaitFor_ && now_ - stepStartTime_ < options_.frameMs * 4) return;
            waitingForFrame_ = false;
        }
        // A spent script asks the monkey for more steps; false means the monkey run has stopped.
        if (next_ >= options_.script.size() && monkey_ && !RunMonkey()) return;
        if (next_ >= options_.script.size()) {
            // The script is over: the program ends like a closed window would.
            if (!options_.quitWhenScriptEnds) return;
            finished_ = true;
            PostQuit(0);
            return;
        }
        const ScriptStep& step = options_.script[next_];
        // The start is kept across calls, so a wait that spans several pumps counts from its first
        // call.
        if (!stepStarted_) {
            stepStarted_ = true;
            stepStartTime_ = now_;
            stepStartFrame_ = frames_;
        }
        if (!RunStep(step)) return;
        ++next_;
        stepStarted_ = false;
        // Restarting the clock here makes the frame wait after an input step count from this
        // moment.
        stepStartTime_ = now_;
        // Completion is the progress CheckStall measures.
        lastProgress_ = now_;
    }
}

void HeadlessPlatform::PumpInput(uint32_t waitMs) {
    // Reading input counts as a sign of life for the watchdog.
    heartbeat_ = RealMilliseconds();
    RunScript();
    CheckStall();
    if (waitMs == 0) {
        // The game polls between frames; game time creeps on so that paced frames come due.
        ++now_;
        return;
    }
    // The game waits for a message: jump to the next moment something can happen.
    uint32_t step = waitMs;
    // Time jumps to the game's own timeout, the next frame, or the rest of a running wait,
    // whichever is soonest. For example, with waitMs 1000 and a wait 500 begun 480 ms ago, the
    // jump is 20; a wait already met jumps 1.
    if (!finished_) {
        uint32_t scriptStep = options_.frameMs;
        if (next_ < options_.script.size() && options_.script[next_].kind == StepKind::kWait &&
            stepStarted_) {
            uint32_t want = static_cast<uint32_t>(options_.script[next_].a);
            uint32_t gone = now_ - stepStartTime_;
            scriptStep = want > gone ? want - gone : 1;
        }
        if (scriptStep < step) step = scriptStep;
    }
    // Only reached after finished_, when nothing caps the jump; a wait of UINT32_MAX would then
    // have nothing to end it.
    if (step == UINT32_MAX) {
        Fail("the game waits for input that can never come", 3);
        return;
    }
    // The script runs again at the new time, so steps that were due complete in this same call.
    now_ += step;
    RunScript();
    CheckStall();
}

}  // namespace velmora::platform
