// The strategic map on a headless main window with the small test world: game time and its
// speed, pause, the World's messages, wars and their results, the pointer in both button modes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../shell/shell_fixture.h"
#include "../world/world_test_util.h"
#include "data/byte_io.h"
#include "gui/effects.h"
#include "gui/item_list.h"
#include "gui/map_source.h"
#include "media/avi_file.h"
#include "media/sound_manager.h"
#include "media/wav_file.h"
#include "panels/campaign.h"
#include "panels/info_texts.h"
#include "panels/world_panels.h"
#include "panels/world_views.h"
#include "strategy/campaign_end_screen.h"
#include "strategy/strategic_map_screen.h"
#include "text/font_library.h"
#include "world/world.h"

namespace velmora::strategy {
namespace {

using velmora::testing::ShellTest;

// The map with its doors to other screens and dialogs replaced by records.
class TestMap : public StrategicMapScreen {
  public:
    using StrategicMapScreen::StrategicMapScreen;
    int ticks = 0;
    std::vector<std::string> log;
    int defenders = 0;      // what the expedition dialog returns
    int retreatPick = -1;   // index of the town the retreat dialog picks, -1 for none
    int warOutcome = 1;     // what the war writes
    int optionsAnswer = 0;  // what the options panel returns
    int loadAnswer = 0;     // what the load screen returns (slot + 1)

    void AdvanceGameTime() override {
        ++ticks;
        StrategicMapScreen::AdvanceGameTime();
    }
    std::function<void()> duringDefence;  // runs while the expedition dialog would be open
    int ChooseDefenders(int townId) override {
        log.push_back("defenders " + std::to_string(townId));
        if (duringDefence) duringDefence();
        return defenders;
    }
    int ChooseRetreatTown(const std::vector<int>& ids) override {
        log.push_back("retreat");
        return retreatPick >= 0 && retreatPick < static_cast<int>(ids.size())
                   ? ids[static_cast<size_t>(retreatPick)]
                   : 0;
    }
    void RunWar(int own, int other, const std::string& map, bool attacks, int ownBonus,
                int otherBonus) override {
        log.push_back("war " + std::to_string(own) + " " + std::to_string(other) + " " + map +
                      (attacks ? " attack " : " defend ") + std::to_string(ownBonus) + " " +
                      std::to_string(otherBonus));
        warResult_ = warOutcome;
    }
    void ShowCampaignEnd(bool won) override { log.push_back(won ? "end won" : "end lost"); }
    void OpenTownScreen(int townId) override { log.push_back("town " + std::to_string(townId)); }
    void ShowBox(const std::string&) override { log.push_back("box"); }
    int AskOptions() override { return optionsAnswer; }
    int AskLoadSlot() override { return loadAnswer; }
    void AskSave() override { log.push_back("save"); }
    int ChooseSuccessor(const std::vector<int>& ids) override { return ids.front(); }
};

class StrategicMapTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        ResetPaths();
        std::filesystem::create_directories(dir_.Path() + "/User");
        SetupPaths("VelmoraStrategicTest", dir_.Path());
        // Saves go to the scratch tree's User folder, never to the player's folder.
        WriteRegString("", "UserPath", dir_ / "User");
        dir_.Write("User/gamedata.dat", test::CompileSmall(6));
        WriteMap();
        campaign_ = std::make_shared<Campaign>();
        World& w = W();
        ASSERT_TRUE(w.LoadScenario(0)) << w.LastError();
        w.SetPlayerKing(1);
        campaign_->RestartRules();
        Sim().options().autoSave = [](World&) {};
        Options().gameSpeed = 3;
        Options().useLBtn = 1;
        map_ = &Make<TestMap>(campaign_);
        Start(map_);
        ASSERT_EQ(map_->ViewHeight(), 330);  // no bar picture in the test tree
        ASSERT_TRUE(map_->MapLoaded());
        map_->View()->JumpTo(0, 0);
        map_->OnUpdate();
        ASSERT_EQ(map_->ScrollX(), 0);
        ASSERT_EQ(map_->ScrollY(), 0);
    }
    void TearDown() override {
        if (window_) window_->SetCurrentScreen(nullptr);
        ShellTest::TearDown();
        ResetPaths();
    }
    // A 2000 x 1500 craf.map whose towns are 20-pixel squares centred on Luoyang (1000, 600),
    // Chang'an (800, 620) and Xuchang (1200, 700), named by their argument texts.
    void WriteMap() {
        RgbaPicture square;
        square.width = square.height = 20;
        square.rgba.assign(20 * 20 * 4, 255);
        ASSERT_TRUE(WritePngFile(dir_.Path() + "/town.png", square));
        const std::string text =
            "map 2000 1500\nexplanation AddEagle=2\nimage town town.png hot=10,10\n"
            "anim town 1000 600 text=洛阳\nanim town 800 620 text=长安\n"
            "anim town 1200 700 text=许昌\n";
        InterfaceMap built;
        std::vector<std::string> errors;
        ASSERT_TRUE(BuildMapFromText(text, dir_.Path(), "craf.txt", &built, nullptr, &errors))
            << (errors.empty() ? "" : errors[0]);
        ByteWriter out;
        ASSERT_TRUE(built.Write(out));
        dir_.Write("Graphics/craf.map", out.Bytes());
    }
    // Timer events after the start delay.
    void PassStartDelay() {
        for (int i = 0; i < StrategicMapScreen::kStartDelay; ++i)
            map_->OnTimer(StrategicMapScreen::kGameTimer);
    }
    // A corps of general `leader` standing at (x, y).
    int CorpsAt(int leader, int x, int y) {
        const int id = Sim().CreateCorps(x, y, 100, 100, leader);
        EXPECT_GT(id, 0);
        map_->RefreshCorpsList();
        return id;
    }
    std::vector<std::string> Log() {
        std::vector<std::string> out;
        out.swap(map_->log);
        return out;
    }
    test::TempDir dir_;
    // The campaign the map shows (a load from its menus makes a new one).
    Campaign& C() { return map_ ? *map_->GetCampaign() : *campaign_; }
    World& W() { return C().GetWorld(); }
    Simulation& Sim() { return C().Sim(); }
    std::shared_ptr<Campaign> campaign_;
    TestMap* map_ = nullptr;
};

TEST_F(StrategicMapTest, TheGameSpeedDividesTheTimerAndTheStartDelaySkipsTenEvents) {
    struct Case {
        int speed;
        int ticksIn30Events;  // one event every 30 ms: speed 1 and 2 tick every 30 and 60 ms
    } cases[] = {{1, 30}, {2, 15}, {3, 10}, {5, 6}};
    for (const Case& c : cases) {
        Options().gameSpeed = c.speed;
        window_->SetCurrentScreen(map_);
        map_->ticks = 0;
        W().PostMessage({kMsgRain, 1, 0, 0, 0, "rain"});
        PassStartDelay();
        EXPECT_EQ(map_->ticks, 0) << c.speed;
        EXPECT_FALSE(map_->Raining()) << "no message is taken during the delay";
        for (int i = 0; i < 30; ++i) map_->OnTimer(StrategicMapScreen::kGameTimer);
        EXPECT_EQ(map_->ticks, c.ticksIn30Events) << c.speed;
        EXPECT_TRUE(map_->Raining());
        W().PostMessage({kMsgRain, 0, 0, 0, 0, "dry"});
        map_->HandleWorldMessages();
    }
}

TEST_F(StrategicMapTest, TheEaglesTheMapAsksForFlyOverIt) {
    auto* flock = dynamic_cast<gui::EagleFlock*>(map_->View()->Eagles());
    ASSERT_NE(flock, nullptr);
    EXPECT_EQ(flock->list.Count(), 2);
}

TEST_F(StrategicMapTest, ClosingTheMapForgetsItsSounds) {
    media::SoundManager& sounds = media::SoundManager::Get();
    sounds.SetFileReader([](const std::string&, std::vector<uint8_t>* bytes) {
        const uint8_t pcm[4] = {0, 0, 0, 0};
        *bytes = media::EncodeWav(platform::AudioFormat{}, pcm, sizeof(pcm));
        return true;
    });
    sounds.soundOn = 1;
    sounds.volume = 1000;
    ASSERT_TRUE(sounds.PlaySound("rain.wav", 127, 320, 240, 1));
    ASSERT_GT(sounds.CachedCount(), 0u);
    map_->Deactivate();
    EXPECT_EQ(sounds.CachedCount(), 0u);
    sounds.SetFileReader(nullptr);
}

TEST_F(StrategicMapTest, PStopsTheTicksButMessagesAndAnimationGoOn) {
    Options().gameSpeed = 1;
    PassStartDelay();
    map_->OnKeyPress('P', 0, 0);
    ASSERT_TRUE(map_->Paused());
    const int tickBefore = W().Clock().tick;
    W().PostMessage({kMsgSnow, 1, 0, 0, 0, "snow"});
    for (int i = 0; i < 5; ++i) map_->OnTimer(StrategicMapScreen::kGameTimer);
    EXPECT_EQ(map_->ticks, 0);
    EXPECT_EQ(W().Clock().tick, tickBefore);
    EXPECT_TRUE(map_->Snowing());
    map_->OnKeyPress('P', 0, 0);
    map_->OnTimer(StrategicMapScreen::kGameTimer);
    EXPECT_EQ(map_->ticks, 1);
    EXPECT_NE(W().Clock().tick, tickBefore);
}

TEST_F(StrategicMapTest, EachMessageKindIsHandledAsItsTableSays) {
    World& w = W();
    const int own = CorpsAt(2, 1000, 600);   // the player's general G2
    const int enemy = CorpsAt(3, 800, 620);  // King 3's ruler
    struct Case {
        WorldMessage message;
        std::vector<std::string> log;
    } cases[] = {
        {{kMsgCpuMeetsPlayerCorps, enemy, own, 0, 0, "meet"},
         {"box", "war " + std::to_string(own) + " " + std::to_string(enemy) + "  defend 0 0"}},
        {{kMsgPlayerMeetsCpuCorps, own, enemy, 0, 0, "meet"},
         {"box", "war " + std::to_string(own) + " " + std::to_string(enemy) + "  attack 0 0"}},
        {{kMsgDynastyEnded, 0, 0, 0, 0, "lost"}, {"end lost"}},
        {{kMsgRealmWon, 0, 0, 0, 0, "won"}, {"end won"}},
    };
    for (const Case& c : cases) {
        w.ClearMessages();
        w.PostMessage(c.message);
        w.PostMessage({kMsgRain, 1, 0, 0, 0, "rain"});
        map_->HandleWorldMessages();
        EXPECT_EQ(Log(), c.log) << c.message.kind;
        EXPECT_EQ(w.QueuedMessages(), 1) << "handling stops after kind " << c.message.kind;
    }
    // Reports and refreshes go on to the next message.
    w.ClearMessages();
    const int notices = C().Views().ReportList().Count();
    w.PostMessage({kMsgReportRefresh, 0, 0, 0, 0, "refresh"});
    w.PostMessage({kMsgReportRefresh, 0, 0, 0, 0, ""});
    w.PostMessage({kMsgPlayerSucceeded, 0, 0, 0, 0, "heir"});
    w.PostMessage({kMsgRain, 1, 0, 0, 0, "rain"});
    map_->HandleWorldMessages();
    EXPECT_EQ(C().Views().ReportList().Count(), notices + 2);
    EXPECT_TRUE(map_->Raining());
    EXPECT_EQ(map_->CorpsList()->Count(), 1);
    w.PostMessage({kMsgSnow, 1, 0, 0, 0, "snow"});
    map_->HandleWorldMessages();
    EXPECT_TRUE(map_->Snowing());
    EXPECT_FALSE(map_->Raining());
    w.PostMessage({kMsgRain, 1, 0, 0, 0, "rain"});
    map_->HandleWorldMessages();
    EXPECT_FALSE(map_->Snowing());
}

TEST_F(StrategicMapTest, TownWarsGiveTheDefenceToTheSideHoldingTheTown) {
    World& w = W();
    Town& luoyang = *w.FindTown(1);  // the player's
    Town& changan = *w.FindTown(2);  // King 3's, with G3 in it
    luoyang.defence = 40;
    changan.defence = 70;
    const int own = CorpsAt(2, changan.x, changan.y);
    w.PostMessage({kMsgPlayerAttacksTown, own, changan.id, 0, 0, "attack"});
    map_->HandleWorldMessages();
    std::vector<std::string> log = Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].rfind("war " + std::to_string(own) + " ", 0), 0u) << log[1];
    EXPECT_NE(log[1].find("war2.map attack 0 70"), std::string::npos) << log[1];
    EXPECT_TRUE(map_->WarPending());
}

TEST_F(StrategicMapTest, DefendersFormedInTheExpeditionDialogFightWithTheTownsDefence) {
    World& w = W();
    Town& luoyang = *w.FindTown(1);
    luoyang.defence = 40;
    const int attacker = CorpsAt(3, luoyang.x, luoyang.y);
    ASSERT_GT(attacker, 0);
    const int defenders = CorpsAt(1, luoyang.x, luoyang.y);
    map_->defenders = defenders;
    w.PostMessage({kMsgCorpsAttacksPlayerTown, attacker, luoyang.id, 0, 0, "gates"});
    map_->HandleWorldMessages();
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"box", "defenders 1",
                                        "war " + std::to_string(defenders) + " " +
                                            std::to_string(attacker) + " war1.map defend 40 0"}));
}

TEST_F(StrategicMapTest, AnAttackBeingAnsweredIsNotAskedAgainAndTimeStandsStill) {
    World& w = W();
    Town& luoyang = *w.FindTown(1);
    const int attacker = CorpsAt(3, luoyang.x, luoyang.y);
    PassStartDelay();
    const std::string date = w.DateTextNow();
    const int ticks = map_->ticks;
    // While the player chooses, timers reach the map and the attack is announced again.
    map_->duringDefence = [&] {
        w.PostMessage({kMsgCorpsAttacksPlayerTown, attacker, luoyang.id, 0, 0, "again"});
        for (int i = 0; i < 50; ++i) map_->OnTimer(StrategicMapScreen::kGameTimer);
        map_->HandleWorldMessages();
    };
    map_->defenders = 0;
    map_->retreatPick = -1;  // the player keeps the town
    w.PostMessage({kMsgCorpsAttacksPlayerTown, attacker, luoyang.id, 0, 0, "gates"});
    w.PostMessage({kMsgCorpsAttacksPlayerTown, attacker, luoyang.id, 0, 0, "gates"});
    map_->HandleWorldMessages();
    EXPECT_EQ(Log(), (std::vector<std::string>{"box", "defenders 1", "retreat"}));
    EXPECT_EQ(map_->ticks, ticks);
    EXPECT_EQ(w.DateTextNow(), date);
    // Once answered, the repeats queued meanwhile are gone; a new attack is asked again.
    EXPECT_EQ(w.QueuedMessages(), 0);
    map_->duringDefence = nullptr;
    w.PostMessage({kMsgCorpsAttacksPlayerTown, attacker, luoyang.id, 0, 0, "later"});
    map_->HandleWorldMessages();
    EXPECT_EQ(Log(), (std::vector<std::string>{"box", "defenders 1", "retreat"}));
}

TEST_F(StrategicMapTest, WithoutDefendersTheGarrisonLeavesForTheChosenTown) {
    World& w = W();
    Town& luoyang = *w.FindTown(1);
    const int attacker = CorpsAt(3, luoyang.x, luoyang.y);
    map_->defenders = 0;
    map_->retreatPick = 0;  // the first neighbour
    const int neighbour = luoyang.neighbours[0];
    w.PostMessage({kMsgCorpsAttacksPlayerTown, attacker, luoyang.id, 0, 0, "gates"});
    w.PostMessage({kMsgRain, 1, 0, 0, 0, "rain"});
    map_->HandleWorldMessages();
    EXPECT_EQ(Log(), (std::vector<std::string>{"box", "defenders 1", "retreat"}));
    EXPECT_FALSE(map_->Raining()) << "handling stops";
    EXPECT_FALSE(map_->WarPending());
    // The evacuated corps marches to the neighbour.
    const Town* to = w.FindTown(neighbour);
    ASSERT_TRUE(to);
    bool marching = false;
    for (int i = 0; i < kMaxCorps; ++i)
        if (const Corps* c = w.GetCorps(i); c && c->kingId == 1 && c->goalX == to->x &&
                                            c->goalY == to->y && c->command == kCommandMove)
            marching = true;
    EXPECT_TRUE(marching);
}

TEST_F(StrategicMapTest, AWarResultIsAppliedAtTheFirstTimerEventBeforeNewMessages) {
    World& w = W();
    const int own = CorpsAt(2, 500, 500);
    const int enemy = CorpsAt(3, 505, 500);
    PassStartDelay();
    w.PostMessage({kMsgPlayerMeetsCpuCorps, own, enemy, 0, 0, "meet"});
    map_->OnTimer(StrategicMapScreen::kGameTimer);
    ASSERT_EQ(Log().size(), 2u);
    ASSERT_TRUE(map_->WarPending());
    // The same meeting again: it must find the enemy beaten and gone, not start a second war.
    w.PostMessage({kMsgPlayerMeetsCpuCorps, own, enemy, 0, 0, "again"});
    map_->OnTimer(StrategicMapScreen::kGameTimer);
    EXPECT_FALSE(map_->WarPending());
    EXPECT_EQ(w.FindCorps(enemy), nullptr);
    EXPECT_NE(w.FindCorps(own), nullptr);
    for (const std::string& line : Log()) EXPECT_EQ(line.rfind("war", 0), std::string::npos);
}

TEST_F(StrategicMapTest, TypingReedGaleEndsTheGameAsLostAtTheNextTimerEvent) {
    PassStartDelay();
    for (char c : std::string("REED GALE")) Send(platform::kMsgKeyUp, c);
    map_->Update();
    EXPECT_TRUE(Log().empty());
    map_->OnTimer(StrategicMapScreen::kGameTimer);
    EXPECT_EQ(Log(), (std::vector<std::string>{"end lost"}));
    EXPECT_FALSE(W().EventLog().empty());
}

TEST_F(StrategicMapTest, CorpsAreHitInANineteenPixelBoxAboveTheirFootFirstSlotFirst) {
    const int a = CorpsAt(2, 500, 400);
    const int b = CorpsAt(3, 505, 400);
    struct Case {
        int x, y, expected;
    } cases[] = {
        {491, 381, a}, {509, 399, a}, {490, 390, 0}, {500, 380, 0},
        {500, 400, 0}, {514, 390, b}, {515, 390, 0}, {500, 390, a},
    };
    for (const Case& c : cases) EXPECT_EQ(map_->CorpsAt(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(StrategicMapTest, CursorsFollowWhatIsUnderThePointer) {
    const int own = CorpsAt(2, 100, 100);
    CorpsAt(3, 200, 100);
    struct Case {
        bool selected;
        int x, y, cursor;
    } cases[] = {
        {false, 100, 95, StrategicMapScreen::kCursorOwnCorps},
        {false, 200, 95, StrategicMapScreen::kCursorForeign},
        {true, 200, 95, StrategicMapScreen::kCursorAttack},
        {true, 300, 200, StrategicMapScreen::kCursorNormal},
        {false, 100, 331, StrategicMapScreen::kCursorNormal},
    };
    for (const Case& c : cases) {
        map_->SelectCorps(c.selected ? own : -1);
        EXPECT_EQ(map_->CursorFor(c.x - map_->ScrollX(), c.y - map_->ScrollY()), c.cursor)
            << c.x << "," << c.y;
    }
}

TEST_F(StrategicMapTest, TheGameMenuSavesLoadsAndLeaves) {
    World& w = W();
    ASSERT_TRUE(w.SaveGame(3));
    const int year = w.Year();
    w.SetDate(year + 5, 6, 7);
    map_->optionsAnswer = 2;
    map_->OnKeyPress(platform::kKeyEscape, 0, 0);
    EXPECT_EQ(Log(), (std::vector<std::string>{"save"}));
    // Loading slot 3: the saved date, and the view around the capital, Luoyang (1000, 600).
    // The campaign left behind was paused in the snow: the loaded one has no snow, and waits
    // paused for the player to look before its days go on.
    map_->OnKeyPress('P', 0, 0);
    w.PostMessage({kMsgSnow, 1, 0, 0, 0, "snow"});
    map_->HandleWorldMessages();
    ASSERT_TRUE(map_->Paused() && map_->Snowing() && map_->FlakesFalling());
    // The loaded game is a new campaign: the old one, which only the map held, is gone, and the
    // map shows the new one.
    std::weak_ptr<Campaign> old = campaign_;
    campaign_.reset();
    map_->optionsAnswer = 3;
    map_->loadAnswer = 4;
    map_->OnEvent(kEventButton, StrategicMapScreen::kMenuEvent, 0);
    EXPECT_TRUE(old.expired());
    EXPECT_EQ(W().Year(), year);
    EXPECT_TRUE(map_->Active());
    EXPECT_FALSE(map_->Snowing() || map_->Raining() || map_->FlakesFalling());
    EXPECT_TRUE(map_->Paused());
    EXPECT_EQ(map_->TownList()->Count(), 1);
    EXPECT_EQ(map_->ScrollX(), 1000 - 320);
    EXPECT_EQ(map_->ScrollY(), 600 - 165);
    // A load that fails leaves the campaign as it was, on the map.
    const Campaign* loaded = map_->GetCampaign().get();
    W().SetDate(year + 2, 1, 1);
    map_->loadAnswer = 30;
    map_->OnEvent(kEventButton, StrategicMapScreen::kMenuEvent, 0);
    EXPECT_TRUE(map_->Active());
    EXPECT_EQ(map_->GetCampaign().get(), loaded);
    EXPECT_EQ(W().Year(), year + 2);
    // Leaving goes back to the screen the map was opened from.
    auto& menu = Make<velmora::testing::RecordingScreen>();
    map_->SetParent(&menu);
    map_->optionsAnswer = 1;
    map_->OnEvent(kEventButton, StrategicMapScreen::kMenuEvent, 0);
    EXPECT_EQ(window_->CurrentScreen(), &menu);
}

TEST_F(StrategicMapTest, AListClickSurvivesARefreshBeforeItsEventIsTaken) {
    World& w = W();
    Click(270, 360);  // the first cell of the town list: Luoyang
    // A timer event comes first and refreshes the lists.
    w.PostMessage({kMsgReportRefresh, 0, 0, 0, 0, "refresh"});
    map_->HandleWorldMessages();
    map_->Update();
    EXPECT_EQ(map_->SelectedTown(), 1);
    int x = 0, y = 0;
    map_->View()->GetTarget(&x, &y);
    EXPECT_EQ(x, 1000 - 320);
}

TEST_F(StrategicMapTest, TownsAreHitOnTheirPicturesAndGiveTheirCursors) {
    const int own = CorpsAt(2, 100, 100);
    EXPECT_EQ(map_->TownAt(1000, 600), 1);
    EXPECT_EQ(map_->TownAt(990, 590), 1);
    EXPECT_EQ(map_->TownAt(1010, 600), 0);
    EXPECT_EQ(map_->TownAt(800, 620), 2);
    struct Case {
        bool selected;
        int x, y, cursor;
    } cases[] = {
        {false, 1000, 600, StrategicMapScreen::kCursorOwnTown},
        {true, 1000, 600, StrategicMapScreen::kCursorMarchTo},
        {false, 800, 620, StrategicMapScreen::kCursorForeign},  // King 3's
        {true, 800, 620, StrategicMapScreen::kCursorAttack},
        {false, 1200, 700, StrategicMapScreen::kCursorForeign},  // nobody's
        {true, 1200, 700, StrategicMapScreen::kCursorMarchTo},
    };
    map_->View()->JumpTo(700, 400);
    map_->OnUpdate();
    for (const Case& c : cases) {
        map_->SelectCorps(c.selected ? own : -1);
        EXPECT_EQ(map_->CursorFor(c.x - map_->ScrollX(), c.y - map_->ScrollY()), c.cursor)
            << c.x << "," << c.y << " " << c.selected;
    }
}

TEST_F(StrategicMapTest, ClicksOnTownsSelectTakeAndOpenThem) {
    World& w = W();
    const int own = CorpsAt(2, 100, 100);
    map_->View()->JumpTo(700, 400);
    map_->OnUpdate();
    auto at = [&](int mapX, int mapY) {
        return std::pair{mapX - map_->ScrollX(), mapY - map_->ScrollY()};
    };
    auto [lx, ly] = at(1000, 600);
    map_->OnLButtonDown(0, lx, ly);
    map_->OnLButtonUp(0, lx, ly);
    EXPECT_EQ(map_->SelectedTown(), 1);
    // With a corps selected, a click on another King's town orders it taken.
    map_->SelectCorps(own);
    EXPECT_EQ(map_->SelectedTown(), -1);
    auto [cx, cy] = at(800, 620);
    map_->OnLButtonDown(0, cx, cy);
    map_->OnLButtonUp(0, cx, cy);
    const Corps& corps = *w.FindCorps(own);
    EXPECT_EQ(corps.command, kCommandOccupy);
    EXPECT_EQ(corps.goalX, w.FindTown(2)->x);
    EXPECT_EQ(map_->SelectedCorps(), -1);
    // A double click opens one of the player's towns, never another's.
    EXPECT_TRUE(map_->OnLButtonDblClk(0, lx, ly));
    EXPECT_FALSE(map_->OnLButtonDblClk(0, cx, cy));
    EXPECT_EQ(Log(), (std::vector<std::string>{"town 1"}));
}

TEST_F(StrategicMapTest, ACorpsClickTakesTheMarkOffTheTownList) {
    World& w = W();
    const int own = CorpsAt(2, 950, 560);
    const int enemy = CorpsAt(3, 1050, 560);
    auto townMarked = [&] {
        for (int i = 0; i < map_->TownList()->Count(); ++i)
            if (map_->TownList()->GetItem(i)->selected) return true;
        return false;
    };
    for (int corps : {own, enemy}) {
        Click(270, 360);  // Luoyang in the town list
        map_->Update();
        ASSERT_EQ(map_->SelectedTown(), 1);
        ASSERT_TRUE(townMarked());
        map_->View()->JumpTo(700, 400);
        map_->OnUpdate();
        const Corps& c = *w.FindCorps(corps);
        const int x = c.x - map_->ScrollX(), y = c.y - 10 - map_->ScrollY();
        map_->OnLButtonDown(0, x, y);
        map_->OnLButtonUp(0, x, y);
        EXPECT_EQ(map_->SelectedTown(), -1) << corps;
        EXPECT_FALSE(townMarked()) << corps;
    }
}

TEST_F(StrategicMapTest, ADragOfThreePixelsIsAClickAndALargerOneSelects) {
    World& w = W();
    const int own = CorpsAt(2, 100, 100);
    struct Case {
        int dx, dy;
        bool moved;  // a click on empty ground moves the selected corps there
    } cases[] = {{3, 3, true}, {3, 40, true}, {40, 3, true}, {4, 4, false}};
    for (const Case& c : cases) {
        Corps& corps = *w.FindCorps(own);
        corps.goalX = corps.x;
        corps.goalY = corps.y;
        map_->SelectCorps(own);
        const int x = 300 - map_->ScrollX(), y = 200 - map_->ScrollY();
        map_->OnLButtonDown(0, x, y);
        map_->OnLButtonUp(0, x + c.dx, y + c.dy);
        EXPECT_EQ(corps.goalX != corps.x, c.moved) << c.dx << "," << c.dy;
        EXPECT_EQ(map_->SelectedCorps(), -1) << "moved, or an empty rectangle clears";
    }
    // A rectangle around the corps selects it.
    map_->OnLButtonDown(0, 80 - map_->ScrollX(), 80 - map_->ScrollY());
    map_->OnLButtonUp(0, 120 - map_->ScrollX(), 120 - map_->ScrollY());
    EXPECT_EQ(map_->SelectedCorps(), own);
}

// An order is confirmed at once (a ring closing on the goal), and the selected corps shows its
// way there: small bright marks ringed in dark, every 12 pixels.
TEST_F(StrategicMapTest, AnOrderedCorpsShowsItsWayWhileSelected) {
    Options().useLBtn = 0;
    World& w = W();
    const int own = CorpsAt(2, 100, 100);
    map_->SelectCorps(own);
    map_->OnRButtonDown(0, 300, 200);
    map_->OnRButtonUp(0, 300, 200);
    ASSERT_EQ(w.FindCorps(own)->command, kCommandMove);
    ASSERT_EQ(map_->SelectedCorps(), own);
    platform_->SetCursorPos(320, 300);
    window_->RenderFrame();
    graphics::Canvas& canvas = *window_->GetCanvas();
    const std::vector<PathPoint> marks = panels::CorpsWayMarks(w, *w.FindCorps(own), 12);
    ASSERT_GT(marks.size(), 10u);
    const graphics::Pixel bright = canvas.MakeColour(255, 232, 120);
    const graphics::Pixel dark = canvas.MakeColour(40, 30, 20);
    for (size_t i = 0; i + 1 < marks.size(); i += 4) {
        EXPECT_EQ(canvas.GetPixel(marks[i].x - 1, marks[i].y - 1), bright) << i;
        EXPECT_EQ(canvas.GetPixel(marks[i].x - 2, marks[i].y - 2), dark) << i;
    }
    // The goal's ring, and the order's ring around it, wider.
    EXPECT_EQ(canvas.GetPixel(300 + 8, 200), bright);
    EXPECT_EQ(canvas.GetPixel(300 + 6 + panels::kOrderMarkFrames, 200),
              canvas.MakeColour(255, 255, 255));
    // Unselected, the way is not drawn.
    map_->SelectCorps(-1);
    window_->RenderFrame();
    EXPECT_NE(canvas.GetPixel(marks[4].x - 1, marks[4].y - 1), bright);
}

// The sheet of another King's town, held with the right button, is drawn over the bar and its
// widgets and stays wholly on the screen, however near the edge the pointer is.
TEST_F(StrategicMapTest, TheSheetOfAnotherTownIsDrawnLastAndWhollyOnScreen) {
    map_->View()->JumpTo(700, 400);
    map_->OnUpdate();
    const int x = 800 - map_->ScrollX(), y = 620 - map_->ScrollY();
    map_->OnRButtonDown(0, x, y);
    ASSERT_EQ(map_->InfoTown(), 2);
    // A widget of the bar drawn as a solid plate, as the real bar's lists and mini-map are.
    struct Plate : Widget {
        void Draw(graphics::Canvas& canvas, int, int) override {
            canvas.FillRect(left, top, right, bottom, canvas.MakeColour(0, 0, 200));
        }
    };
    map_->Add<Plate>().Create(map_, 0, 330, 640, 150, kEventButton, 4242);
    graphics::Canvas& canvas = *window_->GetCanvas();
    const graphics::Pixel edge = canvas.MakeColour(214, 190, 140);
    const InfoText info = TownText(W(), *W().FindTown(2));
    const int font = text::GetDefaultFonts().tooltip;
    for (auto [mx, my] : {std::pair{x, y}, {630, 320}, {5, 470}}) {
        SCOPED_TRACE(std::to_string(mx) + "," + std::to_string(my));
        platform_->SetCursorPos(mx, my);
        window_->RenderFrame();
        const SheetPlace place = PlaceSheet(font, info, mx, my);
        const int bottom = place.y + InfoWindowHeight(info) - 1;
        EXPECT_GE(place.x, 0);
        EXPECT_LE(place.x + place.width, 640);
        EXPECT_LE(bottom, 479);
        // The frame is whole: its four corners and its left edge down through the bar.
        EXPECT_EQ(canvas.GetPixel(place.x, place.y), edge);
        EXPECT_EQ(canvas.GetPixel(place.x + place.width - 1, bottom), edge);
        for (int row = place.y; row <= bottom; ++row)
            ASSERT_EQ(canvas.GetPixel(place.x, row), edge) << row;
    }
    map_->OnRButtonUp(0, x, y);
    EXPECT_EQ(map_->InfoTown(), -1);
}

TEST_F(StrategicMapTest, InTwoButtonModeOnlyTheRightButtonGivesOrders) {
    Options().useLBtn = 0;
    World& w = W();
    const int own = CorpsAt(2, 100, 100);
    Corps& corps = *w.FindCorps(own);
    const int x = 300 - map_->ScrollX(), y = 200 - map_->ScrollY();
    map_->SelectCorps(own);
    map_->OnLButtonDown(0, x, y);
    map_->OnLButtonUp(0, x, y);
    EXPECT_EQ(corps.goalX, corps.startX);
    EXPECT_EQ(map_->SelectedCorps(), own);
    map_->OnRButtonDown(0, x, y);
    map_->OnRButtonUp(0, x, y);
    EXPECT_EQ(corps.command, kCommandMove);
    EXPECT_EQ(corps.goalX, 300);
    EXPECT_EQ(corps.goalY, 200);
    // A left press on an enemy corps shows its panel until the button comes up.
    const int enemy = CorpsAt(3, 400, 200);
    map_->OnLButtonDown(0, 400 - map_->ScrollX(), 195 - map_->ScrollY());
    EXPECT_EQ(map_->InfoCorps(), enemy);
    map_->OnLButtonUp(0, 400 - map_->ScrollX(), 195 - map_->ScrollY());
    EXPECT_EQ(map_->InfoCorps(), -1);
}

}  // namespace
}  // namespace velmora::strategy

namespace velmora::strategy {
namespace {

class CampaignEndTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        ResetPaths();
        SetupPaths("VelmoraEndTest", dir_.Path());  // no videos here: the ending is the log alone
        menu_ = &Make<velmora::testing::RecordingScreen>();
        Start(menu_);
        for (int i = 0; i < 30; ++i) log_.push_back("line " + std::to_string(i));
    }
    void TearDown() override {
        ShellTest::TearDown();
        ResetPaths();
    }
    test::TempDir dir_;
    velmora::testing::RecordingScreen* menu_ = nullptr;
    std::vector<std::string> log_;
};

TEST_F(CampaignEndTest, TheLogScrollsAPixelAFrameAndTheScreenClosesFortyFramesAfterTheVideo) {
    CampaignEndScreen& end = *CampaignEndScreen::Show(menu_, menu_, true, log_);
    ASSERT_EQ(window_->CurrentScreen(), &end);
    EXPECT_TRUE(end.VideoEnded());
    for (int frame = 1; frame < CampaignEndScreen::kFramesAfterVideo; ++frame) {
        end.OnUpdate();
        ASSERT_EQ(window_->CurrentScreen(), &end) << frame;
    }
    EXPECT_EQ(end.ScrollOffset(), CampaignEndScreen::kFramesAfterVideo - 1);
    EXPECT_EQ(end.FirstLine(), 0);
    end.OnUpdate();
    EXPECT_EQ(window_->CurrentScreen(), menu_);
}

TEST_F(CampaignEndTest, TheLogWaitsForTheVideoToEnd) {
    // A four-frame ending at 10 frames a second: 400 ms of video before the log moves.
    media::AviContent video;
    video.video = {10, 1, 0, 8, 8, 24};
    for (int f = 0; f < 4; ++f)
        video.frames.emplace_back(static_cast<size_t>(media::AviRowBytes(8, 24)) * 8, 40);
    dir_.Write("Movies/win.avi", media::EncodeAvi(video));
    CampaignEndScreen& end = *CampaignEndScreen::Show(menu_, menu_, true, log_);
    ASSERT_FALSE(end.VideoEnded());
    for (int frame = 0; frame < 10 && !end.VideoEnded(); ++frame) {
        EXPECT_EQ(end.ScrollOffset(), 0) << frame;
        platform::Get().Sleep(50);
        end.OnUpdate();
    }
    ASSERT_TRUE(end.VideoEnded());
    EXPECT_EQ(end.ScrollOffset(), 0);
    end.OnUpdate();
    EXPECT_EQ(end.ScrollOffset(), 1);
}

TEST_F(CampaignEndTest, AKeyGoesBackAtOnce) {
    CampaignEndScreen& end = *CampaignEndScreen::Show(menu_, menu_, false, log_);
    ASSERT_EQ(window_->CurrentScreen(), &end);
    Send(platform::kMsgKeyDown, platform::kKeySpace);
    EXPECT_EQ(window_->CurrentScreen(), menu_);
}

}  // namespace
}  // namespace velmora::strategy
