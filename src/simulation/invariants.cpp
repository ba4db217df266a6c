// The invariants of the World that every rule keeps: each general in exactly one place that
// matches his status, every id resolves, governors in their towns, counts and values in range,
// the totals of generals, towns and corps equal to their recount; and the Kings' totals apart.
#include "simulation/invariants.h"

#include <algorithm>
#include <map>
#include <vector>

namespace velmora {

namespace {

// Builds a message naming the broken rule and the id it was found on, such as "town reserve total
// stale 12".
std::string Fault(const std::string& what, int id) {
    return what + " " + std::to_string(id);
}

// The totals kept beside what they count, each against its recount: a general's soldiers, a
// town's reserve and the soldiers of its generals, a corps' soldiers.
std::string CheckHeldTotals(const World& w) {
    // Each general's soldierTotal must equal the sum of his slots; gone generals are exempt.
    for (int i = 0; i < w.GeneralsCount(); ++i) {
        const General* g = w.GetGeneral(i);
        int soldiers = 0;
        for (const SoldierSlot& s : g->soldiers) soldiers += s.count;
        if (g->status != kStatusGone && g->soldierTotal != soldiers)
            return Fault("general soldier total stale", g->id);
    }
    // Sums soldierTotal over the listed generals, with the count clamped to 0..slots; an id that
    // does not resolve adds 0.
    auto led = [&w](const int32_t* ids, int count, int slots) {
        int soldiers = 0;
        for (int j = 0; j < std::clamp(count, 0, slots); ++j)
            if (const General* g = w.FindGeneral(ids[j])) soldiers += g->soldierTotal;
        return soldiers;
    };
    // A town's reserveTotal must equal the sum of its reserve slots, and its soldierTotal the
    // soldiers of its listed generals.
    for (int i = 0; i < w.TownsCount(); ++i) {
        const Town* t = w.GetTown(i);
        int reserve = 0;
        for (int r : t->reserve) reserve += r;
        if (t->reserveTotal != reserve) return Fault("town reserve total stale", t->id);
        if (t->soldierTotal != led(t->generals, t->generalCount, kTownGeneralSlots))
            return Fault("town soldier total stale", t->id);
    }
    for (int i = 0; i < kMaxCorps; ++i) {
        const Corps* c = w.GetCorps(i);
        if (c && c->soldierTotal != led(c->generals, c->generalCount, kCorpsGeneralSlots))
            return Fault("corps soldier total stale", c->id);
    }
    // An empty string means every total holds.
    return {};
}

}  // namespace

// Walks towns, corps, generals and Kings in that order and returns the first fault as text; when
// none is found it returns the result of CheckHeldTotals. kingChoosingHeir names the one King
// whose ruler may be out of service.
std::string CheckWorldInvariants(const World& w, int kingChoosingHeir) {
    // Each town's general, prisoner and free lists, and each corps' general and prisoner lists,
    // add one for every id they hold. Later, a gone general must be counted 0 times and any other
    // general exactly once.
    std::vector<int> places(kGeneralIdLimit, 0);  // general id -> number of lists he is in
    // Serving generals of each town's owner, counted from the generals' side.
    std::map<int, int> servingIn;
    // A town's generalCount must match this recount from the generals' side: serving generals
    // whose town belongs to their own King. An unowned town therefore gets no count and must list
    // no generals.
    for (int j = 0; j < w.GeneralsCount(); ++j) {
        const General* g = w.GetGeneral(j);
        if (g->status != kStatusServing || g->townId == 0) continue;
        if (const Town* t = w.FindTown(g->townId); t && t->kingId && g->kingId == t->kingId)
            ++servingIn[t->id];
    }
    auto count = [&](int id) {
        // Ids outside 1..kGeneralIdLimit-1 are not counted here; the loop over generals reports
        // them.
        if (id > 0 && id < kGeneralIdLimit) ++places[static_cast<size_t>(id)];
    };
    for (int i = 0; i < w.TownsCount(); ++i) {
        const Town* t = w.GetTown(i);
        if (t->kingId && !w.FindKing(t->kingId)) return Fault("town with a missing King", t->id);
        if (t->generalCount < 0 || t->generalCount > kTownGeneralSlots || t->prisonerCount < 0 ||
            t->prisonerCount > kTownPrisonerSlots || t->freeCount < 0 ||
            t->freeCount > kTownFreeSlots || t->treasureCount > kTownTreasureSlots ||
            t->hiddenCount > kTownTreasureSlots)
            return Fault("town list out of range", t->id);
        if (t->money < 0 || t->money > 999999 || t->food < 0 || t->food > 999999 ||
            t->population < 0)
            return Fault("town value out of range", t->id);
        // An owned town needs at least one general, and its governorId must be among them.
        if (t->kingId && t->generalCount == 0) return Fault("owned town without generals", t->id);
        if (t->kingId) {
            bool found = false;
            for (int j = 0; j < t->generalCount; ++j) found |= t->generals[j] == t->governorId;
            if (!found) return Fault("governor not of the town", t->id);
        }
        if (servingIn[t->id] != t->generalCount) return Fault("town general count stale", t->id);
        for (int j = 0; j < t->generalCount; ++j) {
            const General* g = w.FindGeneral(t->generals[j]);
            if (!g || g->status != kStatusServing || g->townId != t->id)
                return Fault("town lists a general who is elsewhere", t->id);
            count(g->id);
        }
        for (int j = 0; j < t->prisonerCount; ++j) {
            const General* g = w.FindGeneral(t->prisoners[j]);
            if (!g || g->status != kStatusPrisoner || g->townId != t->id)
                return Fault("town lists a wrong prisoner", t->id);
            count(g->id);
        }
        for (int j = 0; j < t->freeCount; ++j) {
            const General* g = w.FindGeneral(t->freeMen[j]);
            if (!g || g->status != kStatusFree || g->townId != t->id)
                return Fault("town lists a wrong free man", t->id);
            count(g->id);
        }
    }
    for (int i = 0; i < kMaxCorps; ++i) {
        const Corps* c = w.GetCorps(i);
        if (!c) continue;
        if (!w.FindKing(c->kingId)) return Fault("corps with a missing King", c->id);
        // A corps needs 1..kCorpsGeneralSlots generals, and the first must be the general whose id
        // is the corps' id.
        if (c->generalCount < 1 || c->generalCount > kCorpsGeneralSlots || c->prisonerCount < 0 ||
            c->prisonerCount > kCorpsPrisonerSlots)
            return Fault("corps list out of range", c->id);
        if (c->generals[0] != c->id) return Fault("corps not led by its id", c->id);
        for (int j = 0; j < c->generalCount; ++j) {
            const General* g = w.FindGeneral(c->generals[j]);
            // Corps generals must be serving, in no town and of the corps' King; corps prisoners
            // only need to be in no town.
            if (!g || g->status != kStatusServing || g->townId != 0 || g->kingId != c->kingId)
                return Fault("corps lists a wrong general", c->id);
            count(g->id);
        }
        for (int j = 0; j < c->prisonerCount; ++j) {
            const General* g = w.FindGeneral(c->prisoners[j]);
            if (!g || g->status != kStatusPrisoner || g->townId != 0)
                return Fault("corps lists a wrong prisoner", c->id);
            count(g->id);
        }
    }
    for (int i = 0; i < w.GeneralsCount(); ++i) {
        const General* g = w.GetGeneral(i);
        if (g->id <= 0 || g->id >= kGeneralIdLimit) return Fault("general id out of range", g->id);
        // A gone general must be in 0 lists; any other status requires exactly 1.
        int expected = g->status == kStatusGone ? 0 : 1;
        if (places[static_cast<size_t>(g->id)] != expected) {
            // What the general's own record says, to find where he went astray.
            return Fault("general not in exactly one place", g->id) + " (in " +
                   std::to_string(places[static_cast<size_t>(g->id)]) + " lists, status " +
                   std::to_string(g->status) + ", town " + std::to_string(g->townId) + ", King " +
                   std::to_string(g->kingId) + ")";
        }
        if (g->status == kStatusServing && !w.FindKing(g->kingId))
            return Fault("serving a missing King", g->id);
        if (g->loyalty < 0 || g->loyalty > 100 || g->training < 0 || g->training > 100 ||
            g->morale < 0 || g->morale > 100 || g->level < 1 || g->level > 100)
            return Fault("general value out of range", g->id);
        // Each slot's count must lie in 0..limit, with a negative limit treated as 0.
        for (const SoldierSlot& s : g->soldiers)
            if (s.count < 0 || s.count > std::max(s.limit, 0))
                return Fault("soldiers out of range", g->id);
    }
    for (int i = 0; i < kMaxKings; ++i) {
        const King* k = w.GetKing(i);
        if (!k) continue;
        const General* ruler = w.FindGeneral(k->id);
        // The King choosing an heir may have a ruler who is a prisoner, free or dead; every other
        // King's ruler must be serving that King.
        if (k->id == kingChoosingHeir) {
            // His ruler was captured (a prisoner, or set free where no corps had room for him)
            // or has died.
            if (!ruler || (ruler->status != kStatusPrisoner && ruler->status != kStatusFree &&
                           ruler->status != kStatusGone))
                return Fault("King choosing an heir without a captured or dead ruler", k->id);
        } else if (!ruler || ruler->kingId != k->id || ruler->status != kStatusServing) {
            return Fault("King without a serving ruler", k->id);
        }
        if (k->repute < 0 || k->repute > 100) return Fault("repute out of range", k->id);
    }
    // A player King id that is set must resolve to a King.
    if (w.PlayerKingId() && !w.PlayerKing()) return "dangling player King";
    return CheckHeldTotals(w);
}

// Each King's moneyTotal and soldierTotal must equal the sums over his towns and corps, summed in
// 64 bits. Unowned towns add to key 0.
std::string CheckKingTotals(const World& w) {
    std::map<int, int64_t> money, soldiers;
    for (int i = 0; i < w.TownsCount(); ++i) {
        const Town* t = w.GetTown(i);
        money[t->kingId] += t->money;
        soldiers[t->kingId] += t->soldierTotal;
    }
    for (int i = 0; i < kMaxCorps; ++i)
        if (const Corps* c = w.GetCorps(i)) {
            money[c->kingId] += c->money;
            soldiers[c->kingId] += c->soldierTotal;
        }
    for (int i = 0; i < kMaxKings; ++i) {
        const King* k = w.GetKing(i);
        if (!k) continue;
        if (k->moneyTotal != money[k->id]) return Fault("King money total stale", k->id);
        if (k->soldierTotal != soldiers[k->id]) return Fault("King soldier total stale", k->id);
    }
    return {};
}

}  // namespace velmora
