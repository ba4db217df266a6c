// Screens made when they are entered and destroyed once they have been left: the main window owns
// them, keeps the ones on the current screen's way back alive, and destroys the others only
// between the frame loop's messages, when none of their code runs.
#include <string>
#include <vector>

#include "shell_fixture.h"

namespace velmora::testing {
namespace {

// A screen that writes its making and its end into a shared log.
class LoggedScreen : public Screen {
  public:
    LoggedScreen(std::vector<std::string>* log, std::string name)
        : log_(log), name_(std::move(name)) {
        log_->push_back("make " + name_);
    }
    ~LoggedScreen() override { log_->push_back("end " + name_); }
    void Open(MainWindow* window) override {
        Screen::Open(window);
        ++opened;
    }
    int opened = 0;

  private:
    std::vector<std::string>* log_;
    std::string name_;
};

class ScreenOwner : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        Start(nullptr);
    }
    std::vector<std::string> log_;
};

TEST_F(ScreenOwner, LeftScreensGoAtTheNextSafePointAndTheWayBackStays) {
    MainWindow& w = *window_;
    LoggedScreen& menu = w.Enter<LoggedScreen>(nullptr, &log_, "menu");
    LoggedScreen& map = w.Enter<LoggedScreen>(&menu, &log_, "map");
    LoggedScreen& war = w.Enter<LoggedScreen>(&map, &log_, "war");
    EXPECT_EQ(w.CurrentScreen(), &war);
    EXPECT_EQ(war.Parent(), &map);
    EXPECT_EQ(w.LiveScreenCount(), 3);
    // The war ends: back to the map, which was kept (not made again) and is opened again.
    war.Close(0);
    EXPECT_EQ(w.CurrentScreen(), &map);
    EXPECT_EQ(map.opened, 2);
    EXPECT_EQ(w.LiveScreenCount(), 2);
    // The left screen lives until the frame loop's safe point: its own code may still run.
    EXPECT_EQ(log_.back(), "make war");
    w.DestroyLeftScreens();
    EXPECT_EQ(log_.back(), "end war");
    // Leaving the game from the map goes straight to the menu: the map goes too.
    w.SetCurrentScreen(&menu);
    w.DestroyLeftScreens();
    EXPECT_EQ(w.LiveScreenCount(), 1);
    EXPECT_EQ(log_, (std::vector<std::string>{"make menu", "make map", "make war", "end war",
                                              "end map"}));
}

TEST_F(ScreenOwner, AScreenMadeTwiceStartsFreshEachTime) {
    MainWindow& w = *window_;
    LoggedScreen& menu = w.Enter<LoggedScreen>(nullptr, &log_, "menu");
    for (int round = 0; round < 2; ++round) {
        LoggedScreen& map = w.Enter<LoggedScreen>(&menu, &log_, "map");
        EXPECT_EQ(map.opened, 1) << round;
        map.Close(0);
        EXPECT_EQ(w.CurrentScreen(), &menu);
        w.DestroyLeftScreens();
    }
    EXPECT_EQ(log_, (std::vector<std::string>{"make menu", "make map", "end map", "make map",
                                              "end map"}));
}

TEST_F(ScreenOwner, AScreenShownOverAnotherWithoutASwitchIsKeptUntilItIsLeft) {
    // The town screen's way: owned first, then made current directly over the map.
    MainWindow& w = *window_;
    LoggedScreen& map = w.Enter<LoggedScreen>(nullptr, &log_, "map");
    LoggedScreen& town = w.Own(std::make_unique<LoggedScreen>(&log_, "town"));
    town.SetParent(&map);
    w.SetScreenDirect(&town);
    w.DestroyLeftScreens();
    EXPECT_EQ(w.LiveScreenCount(), 2);
    w.SetScreenDirect(&map);
    w.DestroyLeftScreens();
    EXPECT_EQ(log_.back(), "end town");
    // Closing the window destroys what is left.
    w.ShutdownDisplay();
    EXPECT_EQ(log_.back(), "end map");
    EXPECT_EQ(w.LiveScreenCount(), 0);
}

}  // namespace
}  // namespace velmora::testing
