// A duel of two generals on the arena, without any drawing: two fighters run at each other, trade
// blows until one of them falls, and taunt each other now and then. The duel screen draws it and
// shows the taunts; the end writes the fighters' stamina back into the World and awards
// experience.
//
// Strength, blows and life are kept in 64 bits: a general's values come from data and a large
// attack or stamina must not wrap round into a negative blow or a negative life.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velmora {
class Simulation;
class World;
struct General;
}  // namespace velmora

namespace velmora::battle {

// What a fighter is doing.
inline constexpr int kDuelStand = 0;
inline constexpr int kDuelRun = 1;
inline constexpr int kDuelAttackFirst = 2;  // attack types 2, 3 and 4
inline constexpr int kDuelAttackLast = 4;
inline constexpr int kDuelDying = 5;

inline constexpr int kDuelLifePerStamina = 20;
inline constexpr int kDuelCloseRange = 110;  // within this distance the fighters trade blows
inline constexpr int kDuelRunStep = 6;       // pixels per frame
inline constexpr int kDuelRunFrames = 12;
inline constexpr int kDuelStrikeFrame = 5;  // the attack frame at which the blow lands
inline constexpr int kDuelEndDelay = 45;    // frames a fallen fighter lies before the duel ends
inline constexpr int kDuelSpeechLimit = 20;
inline constexpr int kDuelStrongOpening = 61;  // above this strength a fighter opens with "A1"

// Where the two fighters start on the arena.
inline constexpr int kDuelStartX[2] = {100, 700};
inline constexpr int kDuelStartY = 280;

// Frame counts of a fighter's pictures. The defaults stand in while the pictures are missing.
struct DuelFrames {
    int stand = 1;
    int run = kDuelRunFrames;
    std::array<int, 3> attack = {8, 8, 8};  // attack types 2, 3 and 4
    int death = 12;
};

struct DuelFighter {
    int side = 0;  // 0 the player's, 1 the enemy's
    int generalId = 0;
    int portrait = -1;
    std::string portraitKey;  // GBK, the portrait's picture name
    std::string name;         // GBK
    int64_t attack = 0, attackBonus = 0, defence = 0, defenceBonus = 0;
    int64_t life = 0, maxLife = 0;
    int x = 0, y = 0;
    int facing = 0;  // degrees, 0 east and 90 up
    int state = kDuelStand;
    int frame = 0;     // attack frame, or frames since falling while dying
    int runFrame = 0;  // 0..11
    int attackDelay = 0;
    int speechCounter = 0;
    int variant = 1;  // picture variant 1 or 2, from the name
    DuelFrames frames;
    int opponent = 1;  // index of the other fighter

    int64_t Strength() const { return attack + attackBonus; }
    bool Attacking() const { return state >= kDuelAttackFirst && state <= kDuelAttackLast; }
    // Frames of the picture shown now, and the frame of it to show.
    int ShownFrame() const;
    // Frames of the current attack; never fewer than the strike frame and one, so that every
    // attack lands even when a picture has too few frames.
    int AttackFrames() const;
};

// A taunt waiting to be shown: who says it to whom, and the key of its text in "gssay.gda".
struct DuelSpeech {
    int speaker = 0;  // general ids
    int other = 0;
    std::string key;
};

// The picture variant of a name: the sum over its bytes, taken as signed values, of byte + 300,
// modulo 2, plus 1.
int DuelImageVariant(const char* name, size_t length);

// The damage of a blow: strength x (roll mod 200 + 60) / 100; a negative strength deals none.
int64_t DuelBlow(int64_t strength, int roll);
// The life a blow of damage c takes: ((180 - defence bonus - defence - roll mod 30) x c / 100 + 8)
// / 2, at least 1.
int64_t DuelLoss(int64_t defence, int64_t defenceBonus, int64_t damage, int roll);

// Experience awarded at the end of a duel from the staminas at the start (P0, E0) and now (P1,
// E1). While the enemy keeps more than 1 stamina: the player gains (E0 - E1) x 2 and the enemy
// (P0 - P1) x 6; otherwise the player gains (E0 - E1) x 5, which is reported to the player, and
// the enemy (P0 - P1) x 2. Amounts are clamped into 0..INT_MAX.
struct DuelAwards {
    int player = 0;
    int enemy = 0;
    bool reportPlayer = false;
};
DuelAwards DuelExperience(int64_t p0, int64_t p1, int64_t e0, int64_t e1);

// The speech box's text: the speaker's portrait at a third of its size, then the taunt with "$M"
// as the speaker's name, "$E" as the other's and every line break as an indented new line; any
// other "$" stays as it is.
std::string DuelSpeechText(const std::string& portraitKey, const std::string& taunt,
                           const std::string& speaker, const std::string& other);

class Duel {
  public:
    using RandomSource = std::function<int()>;
    // A sound of the duel (file name, loudness 0..127) at an arena point.
    using SoundHook = std::function<void(const std::string& file, int loudness, int x, int y)>;

    Duel();

    // Sets up both fighters from the generals' records (side 0 the player's) and queues their
    // opening lines. False, with nothing set up, when either general is missing or they are one.
    bool Start(World& world, int playerGeneral, int enemyGeneral);
    void SetFrames(int side, const DuelFrames& frames);
    void SetRandom(RandomSource random) { random_ = std::move(random); }
    void SetSoundHook(SoundHook hook) { sound_ = std::move(hook); }

    // One frame: both fighters, the player's first.
    void Update();
    // The arena's end flag: set once a fallen fighter has lain long enough.
    bool Ended() const { return ended_; }
    bool Started() const { return world_ != nullptr; }

    DuelFighter& Fighter(int i) { return fighters_[i & 1]; }
    const DuelFighter& Fighter(int i) const { return fighters_[i & 1]; }
    // The taunts queued since the last call, oldest first.
    std::vector<DuelSpeech> TakeSpeeches();
    const std::vector<DuelSpeech>& Speeches() const { return speeches_; }

    // Writes both staminas back (life / 20) and awards experience through the simulation. Returns
    // the player's report when it is to be shown, else an empty text. Only the first call counts.
    std::string Finish(Simulation& simulation);
    bool Finished() const { return finished_; }

    // The fighter's frame: public for the tests of single blows.
    void UpdateFighter(DuelFighter& f);
    void ReceiveDamage(DuelFighter& f, int64_t damage);

  private:
    void SpeechCheck(DuelFighter& f);
    void Say(const DuelFighter& f, const char* key);
    void WriteStamina(const DuelFighter& f);
    void PlayFamily(int family, const DuelFighter& f);
    int Roll() { return random_(); }

    World* world_ = nullptr;
    std::array<DuelFighter, 2> fighters_;
    std::array<int64_t, 2> startStamina_ = {0, 0};
    std::vector<DuelSpeech> speeches_;
    RandomSource random_;
    SoundHook sound_;
    bool ended_ = false;
    bool finished_ = false;
};

}  // namespace velmora::battle
