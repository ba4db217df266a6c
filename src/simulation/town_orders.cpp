// The orders the player gives in his town: soldiers between the reserve and a general, the
// reward of the governor's office and the food trade. The screens ask the player for the amounts
// and show the outcome; the arithmetic, the checks and the changes are here. Every change of
// money, food or soldiers also moves the totals that count them, so the King's header is right at
// once and not only after the next daily recount.
#include <algorithm>

#include "simulation/rules_util.h"
#include "simulation/simulation.h"
#include "world/tuning.h"

namespace velmora {

using namespace rules;

namespace {

CommandResult Refused(OrderRefusal why) {
    return OrderRefused(why);
}

// The corps that lists general id among its generals, or null.
Corps* CorpsOf(const World& w, int id) {
    for (int i = 0; i < kMaxCorps; ++i) {
        Corps* c = w.GetCorps(i);
        if (!c) continue;
        for (int j = 0; j < std::min(c->generalCount, kCorpsGeneralSlots); ++j)
            if (c->generals[j] == id) return c;
    }
    return nullptr;
}

}  // namespace

void Simulation::AddSoldierChange(const General& g, int delta) {
    if (delta == 0 || g.status != kStatusServing) return;
    Town* t = w_.FindTown(g.townId);
    if (t && t->kingId != 0 && t->kingId == g.kingId)
        t->soldierTotal = std::max(t->soldierTotal + delta, 0);
    if (King* k = w_.FindKing(g.kingId)) k->soldierTotal = std::max(k->soldierTotal + delta, 0);
    if (Corps* c = CorpsOf(w_, g.id)) c->soldierTotal = std::max(c->soldierTotal + delta, 0);
}

namespace {

template <typename Holder>
void ChangeHolderStores(World& w, Holder& holder, int money, int food) {
    holder.money += money;
    holder.food += food;
    if (King* k = w.FindKing(holder.kingId)) k->moneyTotal += money;
}

}  // namespace

void Simulation::ChangeStores(Town& t, int money, int food) {
    ChangeHolderStores(w_, t, money, food);
}

void Simulation::ChangeStores(Corps& c, int money, int food) {
    ChangeHolderStores(w_, c, money, food);
}

CommandResult Simulation::MoveSoldiers(int town, int general, int kind, bool toGeneral, bool all) {
    Town* t = w_.FindTown(town);
    General* g = w_.FindGeneral(general);
    if (!t) return Refused(OrderRefusal::kNoSuchTown);
    if (!g) return Refused(OrderRefusal::kNoSuchGeneral);
    if (kind < 1 || kind > kMaxSoldierKinds) return Refused(OrderRefusal::kNoSuchKind);
    SoldierSlot& slot = g->soldiers[kind - 1];
    int& reserve = t->reserve[kind - 1];
    // Room on the side the soldiers join comes first: a full side refuses even with nobody to
    // send, which is what the screen tells the player.
    const int room = toGeneral ? slot.limit - slot.count : t->reserveCapacity - t->reserveTotal;
    if (room <= 0)
        return Refused(toGeneral ? OrderRefusal::kGeneralFull : OrderRefusal::kReserveFull);
    const int there = toGeneral ? reserve : slot.count;
    if (there <= 0) return Refused(OrderRefusal::kNoSoldiers);
    const int n = all ? std::min(there, room) : 1;
    const int toHim = toGeneral ? n : -n;
    reserve -= toHim;
    t->reserveTotal -= toHim;
    slot.count += toHim;
    g->soldierTotal += toHim;
    AddSoldierChange(*g, toHim);
    return OrderDone(n);
}

int Simulation::RewardCeiling(int town) const {
    const Town* t = w_.FindTown(town);
    return t ? Clamp(t->money, 0, kMostReward) : 0;
}

int Simulation::RewardCeiling(int town, int general) const {
    const General* g = w_.FindGeneral(general);
    if (!g) return 0;
    return std::min(RewardCeiling(town), std::max(100 - g->loyalty, 0) * kRewardPerLoyalty);
}

CommandResult Simulation::Reward(int town, int general, int amount) {
    Town* t = w_.FindTown(town);
    General* g = w_.FindGeneral(general);
    if (!t) return Refused(OrderRefusal::kNoSuchTown);
    if (!g || g->townId != t->id) return Refused(OrderRefusal::kNoSuchGeneral);
    if (amount <= 0) return Refused(OrderRefusal::kNothingAsked);
    if (g->loyalty >= 100) return Refused(OrderRefusal::kAtTop);
    if (RewardCeiling(town) < kLeastReward) return Refused(OrderRefusal::kNotEnoughMoney);
    amount = std::min(amount, RewardCeiling(town, general));
    if (amount < kLeastReward) return Refused(OrderRefusal::kTooLittle);
    ChangeStores(*t, -amount, 0);
    g->loyalty = std::min(g->loyalty + amount / kRewardPerLoyalty, 100);
    return OrderDone(amount);
}

int Simulation::FoodTradeLimit(int town, bool buy) const {
    const Town* t = w_.FindTown(town);
    if (!t) return 0;
    const int limit = buy ? std::min(std::max(t->money, 0) / kFoodBuyPrice, kMoneyCap - t->food)
                          : std::min(t->food, (kMoneyCap - t->money) / kFoodSellPrice);
    return std::max(limit, 0);
}

CommandResult Simulation::TradeFood(int town, bool buy, int units) {
    Town* t = w_.FindTown(town);
    if (!t) return Refused(OrderRefusal::kNoSuchTown);
    if (units <= 0) return Refused(OrderRefusal::kNothingAsked);
    const int limit = FoodTradeLimit(town, buy);
    if (limit <= 0) {
        if (buy && t->money < kFoodBuyPrice) return Refused(OrderRefusal::kNotEnoughMoney);
        if (!buy && t->food <= 0) return Refused(OrderRefusal::kNotEnoughFood);
        return Refused(OrderRefusal::kStoresFull);
    }
    units = std::min(units, limit);
    if (buy) {
        ChangeStores(*t, -kFoodBuyPrice * units, units);
    } else {
        ChangeStores(*t, kFoodSellPrice * units, -units);
    }
    return OrderDone(units);
}

}  // namespace velmora
