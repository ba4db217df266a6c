// Shared pieces of the data tests: a scratch folder, a platform that records message boxes, and a
// fixture that puts the process-wide data state back to its start.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/fatal.h"
#include "data/game_settings.h"
#include "data/paths.h"
#include "data/registry.h"
#include "platform/platform.h"
#include "platform/settings_store.h"

namespace velmora::test {

// A fresh folder, removed with everything in it at the end.
class TempDir {
  public:
    TempDir() {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("velmora-data-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string Path() const { return path_.string(); }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

    // Writes a file below the folder, creating its folders.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::filesystem::path p = path_ / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }
    std::string Write(const std::string& name, const std::string& text) const {
        return Write(name, std::vector<uint8_t>(text.begin(), text.end()));
    }

  private:
    std::filesystem::path path_;
};

// A platform that only answers message boxes and remembers them.
class FakePlatform : public platform::Platform {
  public:
    struct Box {
        std::string text, caption;
        platform::BoxIcon icon;
    };
    std::vector<Box>* boxes;
    explicit FakePlatform(std::vector<Box>* log) : boxes(log) {}

    const char* Name() const override { return "fake"; }
    bool CreateWindow(const std::string&, int, int) override { return true; }
    void ShowWindow() override {}
    void DestroyWindow() override {}
    bool OpenDisplay(int) override { return true; }
    void CloseDisplay() override {}
    void Present(const uint16_t*, int, int, int) override {}
    uint32_t Milliseconds() override { return 0; }
    void Sleep(uint32_t) override {}
    void GetCursorPos(int* x, int* y) override { *x = *y = 0; }
    void ShowCursor(bool) override {}
    void SetCursor(int) override {}
    int MessageBox(const std::string& text, const std::string& caption, platform::BoxButtons,
                   platform::BoxIcon icon) override {
        boxes->push_back({text, caption, icon});
        return platform::kAnswerOk;
    }

  protected:
    void PumpInput(uint32_t) override {}
};

// Resets paths, settings, the fatal-error flag and the game settings around each test, and
// installs the recording platform.
class DataState : public ::testing::Test {
  protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override {
        ResetAll();
        platform::Uninstall();
    }
    void ResetAll() {
        ResetPaths();
        ResetRegistry();
        ResetFatalError();
        ResetGameSettings();
        platform::SettingsStore::Reset();
        boxes.clear();
        reports.clear();
        platform::Install(std::make_unique<FakePlatform>(&boxes));
    }
    // The fatal-error reports handed out so far, as the shell would show them (readers record an
    // error; they never show a box themselves).
    const std::vector<std::string>& Reported() {
        std::string report = TakeFatalErrorReport();
        if (!report.empty()) reports.push_back(report);
        return reports;
    }

    std::vector<FakePlatform::Box> boxes;
    std::vector<std::string> reports;
};

inline std::vector<uint8_t> Bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

}  // namespace velmora::test
