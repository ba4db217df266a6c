// How the player commands a battle, without the screen: the selection by point, rectangle,
// group, kind and all; the orders to the selection (Shift appends them); the two mouse styles;
// the keys with their double presses; the aimed top skill; the command panel's pages, which of
// their buttons are enabled and what a button does. The battle screen feeds it the mouse and the
// keys in map coordinates and draws what it decides; the tests drive it directly.
#pragma once

#include <cstdint>
#include <functional>

#include "battle/battle.h"
#include "battle/battle_session.h"

namespace velmora::battle {

class GeneralUnit;

// What a command-panel button does; its value and the general's place in the battle's list
// (0..4, -1 for none) say with what.
enum PanelAction {
    kActNone = 0,
    kActRunAway,
    kActSelect,
    kActPage,
    kActCentre,
    kActSkill,
    kActLineup,
    kActFacing,
    kActRetreat,
    kActStop,
};

// Command-panel pages; a general's pages add its place in the battle's list.
inline constexpr int kPageNormal = 100, kPageSoldiers = 200, kPageGeneral = 300, kPageLineups = 400,
                     kPageFacing = 500, kPageSkills = 600;

class BattleControls {
  public:
    // A press shorter than this on either axis is a click, not a rectangle.
    static constexpr int kClickSlack = 5;
    static constexpr uint32_t kDoublePressMs = 500;
    static constexpr int kKeyF5 = 116;

    struct Hooks {
        std::function<void(int x, int y)> centreView;      // on a map point
        std::function<void(int x, int y)> moveMarker;      // a walk or attack order's target
        std::function<void(const std::string& text)> say;  // a short line for the player
        std::function<void()> askRunAway;                  // the player asks to leave
        std::function<void(int page)> showPage;            // a button opens a page
    };

    BattleControls(Battle& battle, BattleSession& session) : battle_(battle), session_(session) {}
    Hooks& GetHooks() { return hooks_; }
    void Reset();

    // --- mouse (map points; the screen offsets tell a drag from a click)
    void LeftDown(int mapX, int mapY, int screenX, int screenY, bool shift);
    void LeftUp(int mapX, int mapY, int screenX, int screenY, bool shift);
    void RightUp(int mapX, int mapY, bool shift);
    // A point chosen on the mini-map.
    void MiniMapPoint(int mapX, int mapY);
    bool Dragging() const { return dragging_; }
    static bool IsRectangle(int dx, int dy) { return dx > kClickSlack && dy > kClickSlack; }

    // --- keys
    void KeyDown(int key, uint32_t timeMs);
    void SetShift(bool on) { shift_ = on; }
    void SetCtrl(bool on) { ctrl_ = on; }
    bool SingleKeyStyle() const { return singleKey_; }
    void SetSingleKeyStyle(bool on) { singleKey_ = on; }

    // --- selection and orders
    void GiveOrders(int mapX, int mapY);
    void SelectAt(int mapX, int mapY, bool append);
    void SelectInRect(int x1, int y1, int x2, int y2, bool append);
    void SendToSelected(const BattleOrder& order);

    // --- top skills
    bool Targeting() const { return targeting_; }
    // The aimed skill's general, or null (targeting ends when he is gone).
    GeneralUnit* TargetingGeneral();
    int TargetingSkill() const { return targetSkill_; }
    // Whether the aimed skill reaches the point with the general's MP.
    bool SkillReaches(int mapX, int mapY);
    // Why the general's skill cannot be cast at the point ("" when it can): MP short, too far.
    std::string SkillRefusal(const GeneralUnit& general, int skillId, int mapX, int mapY) const;

    // --- the command panel
    // The player's general at a place of the battle's list, or null once gone.
    GeneralUnit* PlayerGeneral(int index) const;
    int ChoosePage(int current) const;
    bool Enabled(int action, int value, int general) const;
    void Act(int action, int value, int general);

  private:
    Battle& battle_;
    BattleSession& session_;
    Hooks hooks_;
    bool singleKey_ = false;
    bool shift_ = false, ctrl_ = false;
    int lastKey_ = 0;
    uint32_t lastKeyTime_ = 0;
    bool dragging_ = false;
    int dragX_ = 0, dragY_ = 0, pressX_ = 0, pressY_ = 0;
    bool targeting_ = false;
    int targetSkill_ = 0;
    int targetGeneral_ = 0;  // the object id of the general
};

}  // namespace velmora::battle
