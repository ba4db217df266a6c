/*
 * Runs a duel between two generals. The free functions hold the rules: picture variant, blow,
 * loss, experience awards and the speech box text. Start copies both generals' records into the
 * two fighters and queues their opening lines. Each Update moves, attacks and taunts for the
 * player's fighter and then the enemy's, and it writes each fighter's stamina into the World every
 * frame. Finish writes the staminas a last time and awards experience, once only. Every random
 * roll comes from the replaceable random source, so tests can fix the whole course of a duel.
 */
#include "battle/duel.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "battle/battle.h"
#include "battle/battle_path.h"
#include "platform/random.h"
#include "simulation/simulation.h"
#include "world/world.h"

namespace velmora::battle {

namespace {

// Indexes into kBattleSounds: the blow's sound and the fall's sound.
constexpr int kSwordFamily = 4;
constexpr int kDeathFamily = 5;

// The record's fixed-size char arrays may fill their whole size without a terminator, so strnlen
// stops at the array's end.
std::string Field(const char* text, size_t size) {
    return std::string(text, strnlen(text, size));
}

// A negative difference, such as a general who ended with more stamina than he began with, gives
// 0.
int ClampToInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, 0, INT_MAX));
}

}  // namespace

// ---------------------------------------------------------------- rules

int DuelImageVariant(const char* name, size_t length) {
    // Adding 300 keeps every term positive, even for bytes at or above 0x80 read as signed, so the
    // modulo is never negative. For example, "AB" gives 365 + 366 = 731, which is odd, so the
    // variant is 2.
    int64_t sum = 0;
    for (size_t i = 0; i < length; ++i) sum += static_cast<signed char>(name[i]) + 300;
    return static_cast<int>(sum % 2) + 1;
}

int64_t DuelBlow(int64_t strength, int roll) {
    // For example, strength 50 and roll 140 give 50 × 200 / 100 = 100.
    return std::max<int64_t>(strength, 0) * (roll % 200 + 60) / 100;
}

int64_t DuelLoss(int64_t defence, int64_t defenceBonus, int64_t damage, int roll) {
    // The product can pass 64 bits for extreme values; after the division by 100 it fits again.
    const __int128 term = static_cast<__int128>(180 - defenceBonus - defence - roll % 30) * damage;
    const auto loss = static_cast<int64_t>((term / 100 + 8) / 2);
    return std::max<int64_t>(loss, 1);
}

DuelAwards DuelExperience(int64_t p0, int64_t p1, int64_t e0, int64_t e1) {
    DuelAwards awards;
    // For example, P0 50, P1 30, E0 40 and E1 0 fall to the second case: the player gains 200
    // (reported) and the enemy gains 40.
    if (e1 > 1) {
        awards.player = ClampToInt((e0 - e1) * 2);
        awards.enemy = ClampToInt((p0 - p1) * 6);
    } else {
        awards.player = ClampToInt((e0 - e1) * 5);
        awards.enemy = ClampToInt((p0 - p1) * 2);
        awards.reportPlayer = true;
    }
    return awards;
}

std::string DuelSpeechText(const std::string& portraitKey, const std::string& taunt,
                           const std::string& speaker, const std::string& other) {
    std::string out = "@Lib(sgHeader.GLB)@imgscale3(" + portraitKey + ")@dy(28)";
    for (size_t i = 0; i < taunt.size(); ++i) {
        const char c = taunt[i];
        // Copying the trailing byte together with its lead byte keeps it from being read as "$" or
        // as a line break. A lone high byte at the end is copied by the last branch.
        if (static_cast<unsigned char>(c) >= 0x80 && i + 1 < taunt.size()) {
            // A two-byte character is copied whole.
            out += c;
            out += taunt[++i];
        } else if (c == '$' && i + 1 < taunt.size() &&
                   (taunt[i + 1] == 'M' || taunt[i + 1] == 'E')) {
            out += taunt[++i] == 'M' ? speaker : other;
        } else if (c == '\r' || c == '\n') {
            // "\r\n" counts as a single break.
            if (c == '\r' && i + 1 < taunt.size() && taunt[i + 1] == '\n') ++i;
            out += "@r@dx(42)";
        } else {
            out += c;
        }
    }
    return out;
}

// ---------------------------------------------------------------- fighters

int DuelFighter::AttackFrames() const {
    // The clamp keeps the index in 0..2 even when the fighter is not attacking.
    const int type = std::clamp(state, kDuelAttackFirst, kDuelAttackLast) - kDuelAttackFirst;
    return std::max(frames.attack[type], kDuelStrikeFrame + 1);
}

int DuelFighter::ShownFrame() const {
    switch (state) {
        case kDuelRun:
            return frames.run > 0 ? runFrame % frames.run : 0;
        case kDuelDying:
            // Each death picture is held for four game frames and stays on the last one.
            return std::clamp(frame / 4, 0, std::max(frames.death - 1, 0));
        case kDuelStand:
            return 0;
        default:
            return std::clamp(frame, 0, std::max(frames.attack[state - kDuelAttackFirst] - 1, 0));
    }
}

// By default the rolls come from the platform's Random.
Duel::Duel() : random_([] { return Random(); }) {}

bool Duel::Start(World& world, int playerGeneral, int enemyGeneral) {
    const General* generals[2] = {world.FindGeneral(playerGeneral),
                                  world.FindGeneral(enemyGeneral)};
    // Cleared first, so a failed Start leaves Started false.
    world_ = nullptr;
    if (!generals[0] || !generals[1] || generals[0] == generals[1]) return false;
    world_ = &world;
    ended_ = finished_ = false;
    speeches_.clear();
    for (int side = 0; side < 2; ++side) {
        const General& g = *generals[side];
        DuelFighter& f = fighters_[side];
        // The frame counts survive the reset, so SetFrames may be called before Start.
        const DuelFrames frames = f.frames;
        f = DuelFighter{};
        f.frames = frames;
        f.side = side;
        f.opponent = 1 - side;
        f.generalId = g.id;
        f.portrait = g.portraitImage;
        f.portraitKey = Field(g.portraitKey, sizeof g.portraitKey);
        f.name = Field(g.name, sizeof g.name);
        f.attack = g.attack;
        f.attackBonus = g.attackBonus;
        f.defence = g.defence;
        f.defenceBonus = g.defenceBonus;
        f.life = int64_t{g.stamina} * kDuelLifePerStamina;
        f.maxLife = int64_t{g.staminaMax} * kDuelLifePerStamina;
        f.x = kDuelStartX[side];
        f.y = kDuelStartY;
        f.facing = side == 0 ? 0 : 180;
        // The first taunt of the fight comes after two to four attack frames.
        f.speechCounter = Roll() % 3 + 2;
        f.variant = DuelImageVariant(g.name, strnlen(g.name, sizeof g.name));
        startStamina_[side] = g.stamina;
    }
    // Opening lines are queued only once both fighters are set up, because Say reads the
    // opponent's general id.
    for (const DuelFighter& f : fighters_) {
        Say(f, f.Strength() > kDuelStrongOpening ? "A1" : "A2");
    }
    return true;
}

void Duel::SetFrames(int side, const DuelFrames& frames) {
    fighters_[side & 1].frames = frames;
}

void Duel::Update() {
    if (!world_ || finished_) return;
    // The player's fighter goes first, so in a frame where both reach the strike frame, the
    // player's blow lands first.
    UpdateFighter(fighters_[0]);
    UpdateFighter(fighters_[1]);
}

void Duel::UpdateFighter(DuelFighter& f) {
    if (f.state == kDuelDying) {
        // A fallen fighter only counts frames; after 45 of them the duel has ended.
        if (++f.frame > kDuelEndDelay) ended_ = true;
        return;
    }
    WriteStamina(f);
    DuelFighter& o = fighters_[f.opponent];
    const int d = static_cast<int>(Distance(f.x, f.y, o.x, o.y));
    // Because d is above 110 here, the division is safe. For example, with 600 pixels straight
    // along x, the step is 600 × 6 / 600 = 6 pixels.
    if (d > kDuelCloseRange) {
        f.x += (o.x - f.x) * kDuelRunStep / d;
        f.y += (o.y - f.y) * kDuelRunStep / d;
        f.state = kDuelRun;
        f.runFrame = (f.runFrame + 1) % kDuelRunFrames;
    } else if (o.life <= 0) {
        f.state = kDuelStand;
    } else {
        // An attack type is picked only when a new attack starts, and it is kept until that
        // attack's frames run out.
        if (!f.Attacking()) f.state = Roll() % 3 + kDuelAttackFirst;
        if (f.attackDelay > 0) {
            --f.attackDelay;
        } else {
            ++f.frame;
            SpeechCheck(f);
            if (f.frame == kDuelStrikeFrame) {
                ReceiveDamage(o, DuelBlow(f.Strength(), Roll()));
                PlayFamily(kSwordFamily, f);
            }
            if (f.frame >= f.AttackFrames()) {
                f.frame = 0;
                f.state = kDuelStand;
                // The fighter rests 0 to 4 frames before the next attack.
                f.attackDelay = Roll() % 5;
            }
        }
    }
    f.facing = AngleTo(f.x, f.y, o.x, o.y);
}

void Duel::ReceiveDamage(DuelFighter& f, int64_t damage) {
    // Blows on a fighter who is already down are ignored, so the death sound plays once.
    if (f.life <= 0) return;
    f.life -= DuelLoss(f.defence, f.defenceBonus, damage, Roll());
    if (f.life <= 0) {
        f.life = 0;
        f.state = kDuelDying;
        f.frame = 0;
        PlayFamily(kDeathFamily, f);
    }
}

void Duel::SpeechCheck(DuelFighter& f) {
    if (f.speechCounter > 0) {
        --f.speechCounter;
        return;
    }
    const DuelFighter& o = fighters_[f.opponent];
    // Lives here are in life units (stamina × 20). Unless the opponent is at 34 or below while the
    // speaker still has 16 or more, which gives "B4", the speaker says "B1" when ahead and "B2"
    // otherwise.
    if (o.life > 34 || f.life < 16) {
        Say(f, f.life > o.life ? "B1" : "B2");
    } else {
        Say(f, "B4");
    }
    // The next taunt comes 122 to 176 attack frames later.
    f.speechCounter = Roll() % 55 + 122;
}

void Duel::Say(const DuelFighter& f, const char* key) {
    // Once 20 taunts are queued, further ones are dropped until TakeSpeeches empties the queue.
    if (static_cast<int>(speeches_.size()) >= kDuelSpeechLimit) return;
    speeches_.push_back({f.generalId, fighters_[f.opponent].generalId, key});
}

std::vector<DuelSpeech> Duel::TakeSpeeches() {
    std::vector<DuelSpeech> taken;
    taken.swap(speeches_);
    return taken;
}

void Duel::WriteStamina(const DuelFighter& f) {
    if (General* g = world_ ? world_->FindGeneral(f.generalId) : nullptr) {
        // For example, life 359 writes stamina 17.
        g->stamina =
            static_cast<int32_t>(std::clamp<int64_t>(f.life / kDuelLifePerStamina, 0, INT32_MAX));
    }
}

void Duel::PlayFamily(int family, const DuelFighter& f) {
    const BattleSound& sound = kBattleSounds[family];
    char file[32];
    // The pattern takes a variant number from 1 to sound.variants. The roll is drawn even when no
    // hook is set, so the random sequence stays the same with or without sound.
    std::snprintf(file, sizeof file, sound.pattern, Roll() % sound.variants + 1);
    if (sound_) sound_(file, std::min(sound.volume, 127), f.x, f.y);
}

std::string Duel::Finish(Simulation& simulation) {
    if (!world_ || finished_) return {};
    finished_ = true;
    for (const DuelFighter& f : fighters_) WriteStamina(f);
    // Experience is measured from the stamina each fighter started with to what is left now. The
    // enemy's report is not returned.
    const DuelAwards awards =
        DuelExperience(startStamina_[0], fighters_[0].life / kDuelLifePerStamina, startStamina_[1],
                       fighters_[1].life / kDuelLifePerStamina);
    std::string report = simulation.GainExperience(fighters_[0].generalId, awards.player);
    simulation.GainExperience(fighters_[1].generalId, awards.enemy);
    return awards.reportPlayer ? report : std::string();
}

}  // namespace velmora::battle
