// The duel's rules: blows and losses at their edges, the opening and mid-duel taunts, a fall and
// the end 45 frames later, the experience of both ways a duel ends, and values too large for 32
// bits.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "../simulation/sim_test_util.h"
#include "battle/duel.h"

namespace velmora::test {
namespace {

using battle::Duel;
using battle::DuelFighter;

// The small world's generals 1 (the player's) and 3 (the enemy's) meet; every roll is the next
// number of a list (0 once the list is used up), so each case sets exactly what it tests.
class DuelTest : public SmallWorld {
  protected:
    void SetUp() override {
        SmallWorld::SetUp();
        W().SetPlayerKing(1);
        duel.SetRandom([this] { return next < rolls.size() ? rolls[next++] : 0; });
    }
    void Begin() { ASSERT_TRUE(duel.Start(W(), 1, 3)); }
    // Both fighters within reach of each other.
    void CloseIn() {
        duel.Fighter(0).x = 300;
        duel.Fighter(1).x = 400;
    }
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        for (const auto& s : duel.Speeches()) keys.push_back(s.key);
        return keys;
    }

    Duel duel;
    std::vector<int> rolls;
    size_t next = 0;
};

TEST(DuelRules, BlowIsStrengthTimesRollMod200Plus60Percent) {
    struct Case {
        int64_t strength;
        int roll;
        int64_t blow;
    } cases[] = {
        {100, 0, 60},
        {100, 199, 259},
        {100, 200, 60},
        {100, 32767, 227},
        {99, 1, 60},
        {0, 150, 0},
        {-50, 199, 0},                   // bad data deals nothing
        {4294967294, 199, 11123965291},  // two INT_MAX values added
    };
    for (const Case& c : cases) {
        EXPECT_EQ(battle::DuelBlow(c.strength, c.roll), c.blow) << c.strength << " roll " << c.roll;
    }
}

TEST(DuelRules, LossFollowsDefencesRollAndHalvingWithAtLeastOne) {
    struct Case {
        int64_t defence, bonus, damage;
        int roll;
        int64_t loss;
    } cases[] = {
        {50, 10, 100, 0, 64},   // (120 + 8) / 2
        {50, 10, 100, 29, 49},  // (91 + 8) / 2, rounded down
        {50, 10, 100, 30, 64},  // the roll is taken mod 30
        {0, 0, 1, 0, 4},        // 180 / 100 = 1, (1 + 8) / 2
        {0, 0, 50, 0, 49},      // (90 + 8) / 2
        {300, 0, 100, 0, 1},    // negative: one point
        {187, 0, 100, 0, 1},    // (-7 + 8) / 2 = 0 would be no loss at all: one point too
        {172, 0, 100, 0, 8},    // (8 + 8) / 2
        // Defences far below zero against a blow of two INT_MAX attacks: beyond 64 bits until
        // the division.
        {INT32_MIN, INT32_MIN, 11123965291, 0, 238885345644989381},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(battle::DuelLoss(c.defence, c.bonus, c.damage, c.roll), c.loss)
            << c.defence << "+" << c.bonus << " damage " << c.damage << " roll " << c.roll;
    }
}

TEST(DuelRules, PictureVariantFromNameBytesAsSignedPlus300) {
    struct Case {
        const char* name;
        int variant;
    } cases[] = {
        {"", 1},
        {"A", 2},                 // 365
        {"AA", 1},                // 730
        {"\xB3", 2},              // -77 + 300 = 223: a plain signed sum would give -77 % 2 = -1
        {"\xB2", 1},              // 222
        {"\xB2\xDC\xB2\xD9", 2},  // 222 + 264 + 222 + 261
    };
    for (const Case& c : cases) {
        EXPECT_EQ(battle::DuelImageVariant(c.name, std::strlen(c.name)), c.variant) << c.name;
    }
}

TEST(DuelRules, ExperienceOfBothEndings) {
    struct Case {
        int64_t p0, p1, e0, e1;
        int player, enemy;
        bool report;
    } cases[] = {
        {100, 80, 100, 50, 100, 120, false},  // the enemy still stands: x2 and x6
        {100, 100, 100, 2, 196, 0, false},
        {100, 80, 100, 1, 495, 40, true},  // the enemy is beaten: x5 reported and x2
        {100, 80, 100, 0, 500, 40, true},
        {INT_MAX, 0, INT_MAX, 0, INT_MAX, INT_MAX, true},  // kept within an int
    };
    for (const Case& c : cases) {
        const battle::DuelAwards a = battle::DuelExperience(c.p0, c.p1, c.e0, c.e1);
        EXPECT_EQ(a.player, c.player) << c.e1;
        EXPECT_EQ(a.enemy, c.enemy) << c.e1;
        EXPECT_EQ(a.reportPlayer, c.report) << c.e1;
    }
}

TEST(DuelRules, SpeechTextReplacesNamesAndLineBreaksOnly) {
    // "$M" and "$E" become the names, each line break an indented new line, other "$" stay; a
    // two-byte character is never taken apart.
    EXPECT_EQ(battle::DuelSpeechText("face1", "$M: hi\n$E $X $\r\nend \xB2\xDC", "Cao", "Liu"),
              "@Lib(sgHeader.GLB)@imgscale3(face1)@dy(28)Cao: hi@r@dx(42)Liu $X $@r@dx(42)end "
              "\xB2\xDC");
}

TEST_F(DuelTest, FightersTakeTheirRecordsAndOpenByStrength) {
    General* player = W().FindGeneral(1);
    player->attack = 50;
    player->attackBonus = 12;  // 62: strong
    player->stamina = 70;
    player->staminaMax = 90;
    W().FindGeneral(3)->attack = 61;  // not above 61
    Begin();
    const DuelFighter& f = duel.Fighter(0);
    EXPECT_EQ(f.life, 70 * 20);
    EXPECT_EQ(f.maxLife, 90 * 20);
    EXPECT_EQ(f.x, 100);
    EXPECT_EQ(duel.Fighter(1).x, 700);
    EXPECT_EQ(f.y, 280);
    EXPECT_EQ(f.speechCounter, 2);  // roll 0 mod 3 + 2
    EXPECT_EQ(Keys(), (std::vector<std::string>{"A1", "A2"}));
    EXPECT_EQ(duel.Speeches()[0].speaker, 1);
    EXPECT_EQ(duel.Speeches()[0].other, 3);
    EXPECT_FALSE(duel.Start(W(), 1, 1));
    EXPECT_FALSE(duel.Start(W(), 1, 99));
}

TEST_F(DuelTest, FightersRunAtEachOtherUntilWithinReach) {
    Begin();
    int frames = 0;
    while (duel.Fighter(0).state != battle::kDuelAttackFirst && frames < 100) {
        duel.Update();
        ++frames;
        if (frames == 1) {
            EXPECT_EQ(duel.Fighter(0).x, 106);
            EXPECT_EQ(duel.Fighter(1).x, 694);
            EXPECT_EQ(duel.Fighter(0).state, battle::kDuelRun);
            EXPECT_EQ(duel.Fighter(1).facing, 180);
        }
    }
    // 600 pixels apart, closing by 12 a frame: within 110 after 41 frames.
    EXPECT_EQ(frames, 42);
    EXPECT_LE(duel.Fighter(1).x - duel.Fighter(0).x, 110);
}

TEST_F(DuelTest, StrikeAtFrameFiveKillsAndTheDuelEnds45FramesLater) {
    Begin();
    CloseIn();
    duel.Fighter(1).life = 1;
    for (int i = 0; i < 4; ++i) duel.Update();
    EXPECT_EQ(duel.Fighter(1).life, 1);
    EXPECT_EQ(duel.Fighter(0).frame, 4);
    duel.Update();  // frame 5: the blow
    EXPECT_EQ(duel.Fighter(1).state, battle::kDuelDying);
    EXPECT_EQ(duel.Fighter(1).life, 0);
    for (int i = 0; i < 44; ++i) duel.Update();
    EXPECT_FALSE(duel.Ended());
    EXPECT_EQ(duel.Fighter(0).state, battle::kDuelStand);  // nobody left to hit
    duel.Update();
    EXPECT_TRUE(duel.Ended());
    // The winner's stamina was written every frame; the fallen one's at the end.
    const std::string report = duel.Finish(*sim);
    EXPECT_EQ(W().FindGeneral(3)->stamina, 0);
    EXPECT_EQ(W().FindGeneral(1)->stamina, 100);
    EXPECT_FALSE(report.empty());  // the enemy was beaten: the player is told
    EXPECT_EQ(W().FindGeneral(1)->experience, 500);
}

TEST_F(DuelTest, AttackWaitsForItsDelayAndEveryAttackLands) {
    Begin();
    CloseIn();
    // Pictures with too few frames still reach the blow.
    battle::DuelFrames frames;
    frames.attack = {3, 3, 3};
    duel.SetFrames(0, frames);
    DuelFighter& f = duel.Fighter(0);
    f.attackDelay = 2;
    duel.UpdateFighter(f);
    duel.UpdateFighter(f);
    EXPECT_EQ(f.frame, 0);
    EXPECT_EQ(f.attackDelay, 0);
    const int64_t before = duel.Fighter(1).life;
    // The taunt at frame 3, the blow, the loss and the sound at frame 5, the delay at the end.
    rolls = {0, 0, 0, 0, 3};
    next = 0;
    for (int i = 0; i < 6; ++i) duel.UpdateFighter(f);
    EXPECT_LT(duel.Fighter(1).life, before);
    EXPECT_EQ(f.state, battle::kDuelStand);
    EXPECT_EQ(f.frame, 0);
    EXPECT_EQ(f.attackDelay, 3);
}

TEST_F(DuelTest, MidDuelTauntDependsOnBothLives) {
    struct Case {
        int64_t own, other;
        const char* key;
    } cases[] = {
        {100, 50, "B1"}, {50, 100, "B2"}, {50, 50, "B2"}, {100, 34, "B4"},
        {16, 34, "B4"},  {15, 34, "B2"},  {15, 10, "B1"}, {16, 35, "B2"},
    };
    for (const Case& c : cases) {
        Begin();
        CloseIn();
        duel.TakeSpeeches();
        DuelFighter& f = duel.Fighter(0);
        f.state = battle::kDuelAttackFirst;
        f.life = c.own;
        duel.Fighter(1).life = c.other;
        f.speechCounter = 1;
        duel.UpdateFighter(f);  // the counter runs down first
        EXPECT_TRUE(duel.Speeches().empty());
        rolls = {57};
        next = 0;
        duel.UpdateFighter(f);
        ASSERT_EQ(duel.Speeches().size(), 1u);
        EXPECT_EQ(duel.Speeches()[0].key, c.key) << c.own << " against " << c.other;
        EXPECT_EQ(f.speechCounter, 57 % 55 + 122);
    }
}

TEST_F(DuelTest, AtMostTwentyTauntsWait) {
    Begin();
    CloseIn();
    for (int i = 0; i < 30; ++i) {
        duel.Fighter(0).speechCounter = 0;
        duel.Fighter(0).attackDelay = 0;
        duel.UpdateFighter(duel.Fighter(0));
    }
    EXPECT_EQ(duel.Speeches().size(), 20u);
    EXPECT_EQ(duel.TakeSpeeches().size(), 20u);
    EXPECT_TRUE(duel.Speeches().empty());
}

TEST_F(DuelTest, EscapeWithBothStandingIsScoredByTheFirstRule) {
    Begin();
    duel.Update();
    // Both hurt, neither down: stamina 75 and 45 of 100.
    duel.Fighter(0).life = 75 * 20 + 19;
    duel.Fighter(1).life = 45 * 20;
    EXPECT_TRUE(duel.Finish(*sim).empty());  // nothing to tell the player
    EXPECT_EQ(W().FindGeneral(1)->stamina, 75);
    EXPECT_EQ(W().FindGeneral(3)->stamina, 45);
    EXPECT_EQ(W().FindGeneral(1)->experience, (100 - 45) * 2);
    EXPECT_EQ(W().FindGeneral(3)->experience, (100 - 75) * 6);
    // Only the first end counts.
    EXPECT_TRUE(duel.Finish(*sim).empty());
    EXPECT_EQ(W().FindGeneral(1)->experience, (100 - 45) * 2);
}

TEST_F(DuelTest, LargeAttackAndStaminaStayPositive) {
    General* player = W().FindGeneral(1);
    player->attack = INT_MAX;
    player->attackBonus = INT_MAX;
    General* enemy = W().FindGeneral(3);
    enemy->stamina = enemy->staminaMax = INT_MAX;
    Begin();
    EXPECT_EQ(duel.Fighter(0).Strength(), int64_t{INT_MAX} * 2);
    EXPECT_EQ(Keys()[0], "A1");  // a wrapped sum would be -2 and open with "A2"
    EXPECT_EQ(duel.Fighter(1).life, int64_t{INT_MAX} * 20);
    CloseIn();
    rolls = {0, 0, 199, 0};  // the attack type, the taunt, the blow, the loss
    next = 0;
    DuelFighter& f = duel.Fighter(0);
    for (int i = 0; i < 5; ++i) duel.UpdateFighter(f);
    // (180 - 60) x 11123965291 / 100 + 8, halved.
    EXPECT_EQ(duel.Fighter(1).life, int64_t{INT_MAX} * 20 - 6674379178);
    EXPECT_EQ(enemy->stamina, INT_MAX);
    duel.UpdateFighter(duel.Fighter(1));
    EXPECT_EQ(enemy->stamina, (int64_t{INT_MAX} * 20 - 6674379178) / 20);
}

}  // namespace
}  // namespace velmora::test
