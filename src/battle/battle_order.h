// The orders that units receive on the war map: from the player's controls, the computer side,
// top skills and the units themselves when they strike.
#pragma once

#include <cstdint>

namespace velmora::battle {

// Flag bits of an order.
inline constexpr uint16_t kOrderImmediate = 0x0080;     // handled on receipt, never queued
inline constexpr uint16_t kOrderSide2Only = 0x0400;     // only the computer's objects take it
inline constexpr uint16_t kOrderSide1Only = 0x0800;     // only the player's objects take it
inline constexpr uint16_t kOrderSelectedOnly = 0x4000;  // only selected objects take it

// Order types; a..d are the order's values.
enum OrderType : uint16_t {
    kOrderClearQueue = 1001,
    kOrderSelectAtPoint = 1002,   // (a, b) hits me
    kOrderSelectGroup = 1003,     // my group number = a, else deselect
    kOrderSelectInRect = 1004,    // my position strictly inside (a, b)-(c, d)
    kOrderSelectKindWord = 1006,  // my kind word = a, else deselect
    kOrderSelect = 1007,
    kOrderSetGroup = 1008,  // group number = a
    kOrderDeselect = 1009,
    kOrderHit = 1011,      // damage a by attacker b (object id, 0 = none)
    kOrderAreaHit = 1012,  // centre (x << 16) | y in a, attacker b, (damage << 16) | radius in c
    kOrderCentreView = 1016,
    kOrderWalk = 2001,       // to (a, b)
    kOrderGroupWalk = 2002,  // to (a, b) keeping my offset from the group centre (c, d)
    kOrderStop = 2003,
    kOrderAttack = 2006,   // the object c (object id)
    kOrderRetreat = 2011,  // to my side's run-away point
};

// Objects named by an order (attacker, target) are carried as object ids and looked up in the
// object list before every use, so an object that is gone counts as none.
struct BattleOrder {
    uint16_t flags = 0;
    uint16_t type = 0;
    int32_t a = 0, b = 0, c = 0, d = 0;
};

inline BattleOrder MakeOrder(uint16_t type, int32_t a = 0, int32_t b = 0, int32_t c = 0,
                             int32_t d = 0, uint16_t flags = 0) {
    return BattleOrder{flags, type, a, b, c, d};
}
inline BattleOrder Immediate(uint16_t type, int32_t a = 0, int32_t b = 0, int32_t c = 0,
                             int32_t d = 0, uint16_t flags = 0) {
    return BattleOrder{static_cast<uint16_t>(flags | kOrderImmediate), type, a, b, c, d};
}

// Packs the centre and the damage and radius of an area hit.
inline int32_t PackPoint(int x, int y) {
    return static_cast<int32_t>((static_cast<uint32_t>(x) << 16) |
                                (static_cast<uint32_t>(y) & 0xFFFF));
}
// The damage and radius of an area hit, each kept within the 16 bits it travels in (a larger
// damage would come out negative).
inline int32_t PackDamage(int damage, int radius) {
    auto clamp = [](int v) { return v < 0 ? 0 : v > 32767 ? 32767 : v; };
    return PackPoint(clamp(damage), clamp(radius));
}
inline int UnpackHigh(int32_t v) {
    return static_cast<int16_t>(static_cast<uint32_t>(v) >> 16);
}
inline int UnpackLow(int32_t v) {
    return static_cast<int16_t>(static_cast<uint32_t>(v) & 0xFFFF);
}

}  // namespace velmora::battle
