// The player's expedition: a corps formed in one command from what the expedition dialog marked,
// and the rules of who is busy that the town's screens share.
#include <algorithm>
#include <cstdio>

#include "platform/gbk.h"
#include "simulation/rules_util.h"
#include "simulation/simulation.h"

namespace velmora {

using namespace rules;

bool IsBusy(const General& g) {
    return g.work != kWorkRest && g.work != kWorkWait;
}

const General* PersuaderOf(const World& world, int prisonerId, const Town* town) {
    if (town) {
        for (int i = 0; i < std::min(town->generalCount, kTownGeneralSlots); ++i) {
            const General* g = world.FindGeneral(town->generals[i]);
            if (g && g->work == kWorkPersuade && g->workParam == prisonerId) return g;
        }
        return nullptr;
    }
    for (int i = 0; i < world.GeneralsCount(); ++i)
        if (const General* o = world.GetGeneral(i);
            o && o->id != prisonerId && o->status == kStatusServing && o->work == kWorkPersuade &&
            o->workParam == prisonerId)
            return o;
    return nullptr;
}

std::string ExpeditionReport(const std::string& townName, const std::string& corpsName,
                             int generals, int money, int food, int prisoners, int foodDays) {
    char buffer[64];
    std::string report = Gbk("@LIB(sgbk.glb)@img(IDG_出征)@r");
    report += townName + corpsName;
    std::snprintf(buffer, sizeof(buffer), Gbk("带领%d员大将"), generals);
    report += buffer;
    if (money > 0 || food > 0) {
        report += Gbk("@r携带");
        if (money > 0) {
            std::snprintf(buffer, sizeof(buffer), Gbk(" %d 金"), money);
            report += buffer;
        }
        // "加" joins the food to the money; food alone follows "携带" at once.
        if (food > 0) {
            std::snprintf(buffer, sizeof(buffer), money > 0 ? Gbk("加 %d 粮") : Gbk(" %d 粮"),
                          food);
            report += buffer;
        }
    }
    if (prisoners > 0) {
        std::snprintf(buffer, sizeof(buffer), Gbk("@r并携带 %d 名俘虏"), prisoners);
        report += buffer;
    }
    report += Gbk("出征了@r");
    if (foodDays <= 0) {
        report += Gbk("未带粮草!!!");
    } else {
        std::snprintf(buffer, sizeof(buffer), Gbk("所带粮草够军团%d天所需"), foodDays);
        report += buffer;
    }
    return report;
}

CommandResult Simulation::FormExpedition(const ExpeditionOrder& order) {
    if (order.generals.empty()) return CommandRefused(Gbk("没选择将"));
    // The leader is chosen among the marked generals; anything else is no choice at all.
    if (std::find(order.generals.begin(), order.generals.end(), order.leader) ==
        order.generals.end())
        return CommandRefused("");
    const Town* town = w_.FindTown(order.town);
    if (!town) return CommandRefused("");
    // The dialog asks before it marks a busy general; one still at a work of the town was never
    // let go. One who has marched off meanwhile (another dialog formed his corps) is refused by
    // the forming itself.
    for (int id : order.generals)
        if (const General* g = w_.FindGeneral(id); g && g->work != kWorkInCorps && IsBusy(*g))
            return CommandRefused(Name(*g) + Text(WorkLabel(g->work)) + Gbk("中"));
    const int corps = CreateCorps(town->x, town->y, order.money, order.food, order.leader);
    const Corps* c = corps > 0 ? w_.FindCorps(corps) : nullptr;
    if (!c) return CommandRefused(Gbk("建立失败!"));
    for (int id : order.generals)
        if (id != order.leader) AddGeneralToCorps(corps, id);
    for (int id : order.prisoners) AddPrisonerToCorps(corps, id);
    const General* head = w_.FindGeneral(order.leader);
    CommandResult result = CommandDone(ExpeditionReport(
        Name(*town), head ? Name(*head) : std::string(), static_cast<int>(order.generals.size()),
        c->money, c->food, static_cast<int>(order.prisoners.size()), CorpsFoodDays(corps)));
    result.id = corps;
    return result;
}

}  // namespace velmora
