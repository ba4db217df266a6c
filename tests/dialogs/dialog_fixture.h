// A headless main window with the small test world loaded and a plain screen under the dialogs,
// for the tests of dialogs and of the town screen. Dialogs are driven modeless: one is open while
// it is the screen's child. Message boxes are answered by a queue of answers and logged.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "../shell/shell_fixture.h"
#include "../world/world_test_util.h"
#include "data/registry.h"
#include "dialogs/ask.h"
#include "panels/campaign.h"
#include "world/world.h"

namespace velmora::testing {

class WorldDialogTest : public ShellTest {
  protected:
    void SetUp() override { SetUpWorld(4); }
    void SetUpWorld(int generals) {
        ShellTest::SetUp();
        ResetPaths();
        std::filesystem::create_directories(dir_.Path() + "/User");
        SetupPaths("VelmoraDialogTest", dir_.Path());
        // Saves go to the scratch tree's User folder, never to the player's folder.
        WriteRegString("", "UserPath", dir_ / "User");
        dir_.Write("User/gamedata.dat", test::CompileSmall(generals));
        campaign_ = std::make_shared<Campaign>();
        ASSERT_TRUE(W().LoadScenario(0)) << W().LastError();
        W().SetPlayerKing(1);
        campaign_->RestartRules();
        screen_ = &Make<RecordingScreen>();
        Start(screen_);
        screen_->SetRect(0, 0, 640, 480);
        dialogs::SetAskFunction([this](int buttons, const std::string& text) {
            told_.push_back(text);
            if (buttons != 2) return 1;
            if (answers_.empty()) {
                ADD_FAILURE() << "an unexpected question";
                return 0;
            }
            const int answer = answers_.front();
            answers_.pop_front();
            return answer;
        });
    }
    void TearDown() override {
        dialogs::SetAskFunction(nullptr);
        ShellTest::TearDown();
        ResetPaths();
    }
    bool IsOpen() const { return screen_->ChildCount() > 0; }
    // The campaign of the test, made afresh for each.
    World& W() { return campaign_->GetWorld(); }
    Simulation& Sim() { return campaign_->Sim(); }
    General& G(int id) { return *W().FindGeneral(id); }
    Town& T(int id) { return *W().FindTown(id); }
    // Makes general id a prisoner held in the town.
    void Imprison(int id, int townId) {
        General& g = G(id);
        g.status = kStatusPrisoner;
        g.kingId = 0;
        g.townId = townId;
        Town& t = T(townId);
        t.prisoners[t.prisonerCount++] = id;
    }

    test::TempDir dir_;
    std::shared_ptr<Campaign> campaign_;
    RecordingScreen* screen_ = nullptr;
    std::vector<std::string> told_;  // every text shown or asked, GBK
    std::deque<int> answers_;        // to the yes/no questions: 1 yes, 0 no
};

}  // namespace velmora::testing
