// The headless back end: no window, a virtual clock, input from a script, pictures of the screen
// on request. The real program runs on it in end-to-end tests.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/monkey.h"
#include "platform/headless/script.h"
#include "platform/platform.h"

namespace velmora::platform {

struct HeadlessOptions {
    std::vector<ScriptStep> script;
    std::string shotsDir = ".";
    uint32_t frameMs = 16;  // game time that one drawn frame takes
    bool force565 = false;
    // A run that completes no step for this much game time, or this much real time, has hung.
    uint32_t stallMs = 600000;
    uint64_t realTimeoutMs = 120000;
    bool quiet = false;  // do not log message boxes and steps to the terminal
    // The program quits when the script is over; tests that drive the game themselves turn it off.
    bool quitWhenScriptEnds = true;
    // Random play after the script: the monkey's actions follow its last step.
    std::optional<MonkeyOptions> monkey;
    std::string monkeyLogPath;     // where the replayable log of the monkey's actions goes
    std::string monkeyReplayArgs;  // the options that replay the run, for the log's first line
    uint32_t hangMs = 60000;       // real time without a frame or input read that counts as hung
};

class HeadlessPlatform : public Platform {
  public:
    explicit HeadlessPlatform(HeadlessOptions options);
    ~HeadlessPlatform() override;

    const char* Name() const override { return "headless"; }
    bool CreateWindow(const std::string& captionGbk, int width, int height) override;
    void ShowWindow() override;
    void DestroyWindow() override {}
    bool OpenDisplay(int format) override;
    void CloseDisplay() override { displayFormat_ = 0; }
    void Present(const uint16_t* pixels, int width, int height, int format) override;
    uint32_t Milliseconds() override;
    void Sleep(uint32_t ms) override { now_ += ms; }
    void GetCursorPos(int* x, int* y) override;
    void ShowCursor(bool show) override { cursorShown_ = show; }
    void SetCursor(int resourceId) override { cursorId_ = resourceId; }
    int MessageBox(const std::string& textGbk, const std::string& captionGbk, BoxButtons buttons,
                   BoxIcon icon) override;
    // A monkey run the game ended by itself did not do what was asked: it must stay in the game.
    int ForcedExitStatus() const override {
        return failed_ ? failStatus_ : (monkey_ && !finished_ ? 4 : -1);
    }

    // For tests and tools.
    bool Failed() const { return failed_; }
    const std::string& FailReason() const { return failReason_; }
    uint64_t FramesPresented() const { return frames_; }
    const std::vector<std::string>& BoxLog() const { return boxLog_; }
    const std::vector<uint16_t>& LastFrame() const { return lastFrame_; }
    int LastFrameFormat() const { return lastFormat_; }
    bool ScriptDone() const { return next_ >= options_.script.size(); }
    int CursorId() const { return cursorId_; }
    bool CursorShown() const { return cursorShown_; }
    void QueueAnswer(int answer) { answers_.push_back(answer); }
    void SetCursorPos(int x, int y) { mouseX_ = x, mouseY_ = y; }

  protected:
    void PumpInput(uint32_t waitMs) override;

  private:
    void RunScript();
    bool RunStep(const ScriptStep& step);  // false when the step must wait
    void PostInput(MessageKind kind, int param, int x, int y, uint32_t flags);
    void Fail(const std::string& reason, int status);
    void CheckStall();
    bool RunMonkey();  // false when the monkey has stopped
    void FinishMonkey(const std::string& outcome);
    void WriteMonkeyLog();
    void Watch();  // the watchdog thread of monkey runs

    HeadlessOptions options_;
    uint32_t now_ = 0;
    uint32_t lastPresent_ = 0;
    uint64_t frames_ = 0;
    size_t next_ = 0;
    bool stepStarted_ = false;
    uint32_t stepStartTime_ = 0;
    uint64_t stepStartFrame_ = 0;
    bool waitingForFrame_ = false;
    uint64_t frameToWaitFor_ = 0;
    uint32_t lastProgress_ = 0;
    uint64_t realStart_ = 0;
    bool finished_ = false;
    bool failed_ = false;
    int failStatus_ = 0;
    std::string failReason_;
    int displayFormat_ = 0;
    std::vector<uint16_t> lastFrame_;
    int lastWidth_ = 0, lastHeight_ = 0, lastFormat_ = 0;
    int mouseX_ = 0, mouseY_ = 0;
    bool cursorShown_ = true;
    int cursorId_ = 0;
    std::vector<int> answers_;
    std::vector<std::string> boxLog_;
    size_t boxesChecked_ = 0;
    std::unique_ptr<Monkey> monkey_;
    std::mutex monkeyLogMutex_;
    std::atomic<uint64_t> heartbeat_{0};
    std::atomic<bool> stopWatch_{false};
    std::thread watchdog_;
};

}  // namespace velmora::platform
