// What the rules of the campaign need from the screens: message boxes and the few questions the
// player answers. The screens implement it; the rules never call a screen directly. The counting
// implementation answers every question the same way and is used by tests and the campaign
// runner.
#pragma once

#include <string>
#include <vector>

#include "world/world.h"

namespace velmora {

// After a file operation of the World (load, save, compile): when it failed, shows the World's
// FailureText() in the platform's error box, as every caller that the player started does.
// Returns ok.
bool TellFileFailure(bool ok, const World& world);

// How the player answers a meeting with an enemy (a decision message).
enum class DecisionAnswer {
    kAutoBattle,  // declined: the meeting is decided by the strength rule
    kPlayerWon,   // a fought battle that the player's side won
    kPlayerLost,  // a fought battle that the player's side lost
};

class WorldUi {
  public:
    virtual ~WorldUi() = default;
    // A message box with a RichText (GBK).
    virtual void ShowBox(const std::string& text) = 0;
    // The player picks the new ruler among these general ids (never empty); returns one of them.
    virtual int ChooseSuccessor(const std::vector<int>& generalIds) = 0;
    // The player picks a retreat town among these town ids (never empty); returns one of them.
    virtual int ChooseRetreatTown(const std::vector<int>& townIds) = 0;
    // The player answers a decision message (kinds 2 to 5).
    virtual DecisionAnswer Decide(const WorldMessage& message) = 0;
};

// Answers with the first choice and a fixed decision; counts every call.
class CountingWorldUi : public WorldUi {
  public:
    explicit CountingWorldUi(DecisionAnswer answer = DecisionAnswer::kAutoBattle)
        : answer_(answer) {}
    void ShowBox(const std::string& text) override {
        ++boxes;
        lastBox = text;
    }
    int ChooseSuccessor(const std::vector<int>& ids) override {
        ++successorChoices;
        return ids.empty() ? 0 : ids.front();
    }
    int ChooseRetreatTown(const std::vector<int>& ids) override {
        ++retreatChoices;
        return ids.empty() ? 0 : ids.front();
    }
    DecisionAnswer Decide(const WorldMessage&) override {
        ++decisions;
        return answer_;
    }

    int boxes = 0;
    int successorChoices = 0;
    int retreatChoices = 0;
    int decisions = 0;
    std::string lastBox;

  private:
    DecisionAnswer answer_;
};

}  // namespace velmora
