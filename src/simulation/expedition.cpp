// The player's expedition: a corps formed in one command from what the expedition dialog marked,
// and the rules of who is busy that the town's screens share.
#include <algorithm>
#include <cstdio>

#include "data/english_format.h"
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

namespace {
// An amount as the report writes it: with thousands separated in English ("10,500").
std::string Amount(int n) {
    return English() ? FormatNumber(n) : std::to_string(n);
}
}  // namespace

std::string ExpeditionReport(const std::string& townName, const std::string& corpsName,
                             int generals, int money, int food, int prisoners, int foodDays) {
    char buffer[64];
    std::string report = Gbk("@LIB(sgbk.glb)@img(IDG_出征)@r");
    // In English the town stands apart from the corps' leader: "Luoyang: Dong Zhuo leads ...".
    report += townName + (English() && !townName.empty() ? ": " : "") + corpsName;
    // English counts one general in the singular.
    std::snprintf(buffer, sizeof(buffer),
                  generals == 1 ? ScreenText("EXPEDITION_LEADS_ONE", "带领%d员大将")
                                : ScreenText("EXPEDITION_LEADS", "带领%d员大将"),
                  generals);
    report += buffer;
    if (money > 0 || food > 0) {
        report += ScreenText("EXPEDITION_TAKING", "@r携带");
        if (money > 0) {
            std::snprintf(buffer, sizeof(buffer), ScreenText("EXPEDITION_GOLD", " %s 金"),
                          Amount(money).c_str());
            report += buffer;
        }
        // "加" joins the food to the money; food alone follows "携带" at once.
        if (food > 0) {
            std::snprintf(buffer, sizeof(buffer),
                          money > 0 ? ScreenText("EXPEDITION_ADD_FOOD", "加 %s 粮")
                                    : ScreenText("EXPEDITION_FOOD", " %s 粮"),
                          Amount(food).c_str());
            report += buffer;
        }
    }
    if (prisoners > 0) {
        std::snprintf(buffer, sizeof(buffer),
                      ScreenText("EXPEDITION_WITH_PRISONERS", "@r并携带 %d 名俘虏"), prisoners);
        report += buffer;
    }
    report += ScreenText("EXPEDITION_MARCHES", "出征了@r");
    if (foodDays <= 0) {
        report += ScreenText("EXPEDITION_NO_FOOD", "未带粮草!!!");
    } else {
        std::snprintf(buffer, sizeof(buffer),
                      ScreenText("EXPEDITION_FOOD_DAYS", "所带粮草够军团%d天所需"), foodDays);
        report += buffer;
    }
    return report;
}

CommandResult Simulation::FormExpedition(const ExpeditionOrder& order) {
    if (order.generals.empty())
        return CommandRefused(ScreenText("EXPEDITION_NO_GENERAL", "没选择将"));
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
        if (const General* g = w_.FindGeneral(id); g && g->work != kWorkInCorps && IsBusy(*g)) {
            char line[160];
            std::snprintf(line, sizeof(line), ScreenText("GENERAL_BUSY", "%s%s中"),
                          Name(*g).c_str(), Text(WorkLabel(g->work)).c_str());
            return CommandRefused(line);
        }
    const int corps = CreateCorps(town->x, town->y, order.money, order.food, order.leader);
    const Corps* c = corps > 0 ? w_.FindCorps(corps) : nullptr;
    if (!c) return CommandRefused(ScreenText("EXPEDITION_FAILED", "建立失败!"));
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
