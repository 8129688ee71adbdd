#include "combat/event_derivation.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "records/encounter_state.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"
#include "world/step_records.h"

namespace hv::tick {

namespace {

class Emitter {
public:
    Emitter(EventList& list, const EventContext& context) : list_(list), context_(context) {}

    void append(EventKind kind, int64_t entity, EventPayload payload) {
        const int64_t ordinal = context_.first_ordinal + static_cast<int64_t>(list_.size());
        list_.emplace_back(context_.tick, ordinal, kind, entity, std::move(payload));
    }

private:
    EventList& list_;
    const EventContext& context_;
};

[[nodiscard]] bool same_encounter(const WorldState& a, const WorldState& b) {
    if (!a.encounter || !b.encounter) return !a.encounter && !b.encounter;
    return a.encounter->id == b.encounter->id;
}

void seat_events(Emitter& out, const WorldState& before, const WorldState& after, const EventContext& context) {
    if (!same_encounter(before, after)) return;
    const int64_t t = context.tick;
    const std::size_t seats = std::min(before.crew.size(), after.crew.size());
    for (std::size_t i = 0; i < seats; ++i) {
        if (!before.crew[i] || !after.crew[i]) continue;
        const ShipRecord& b = *before.crew[i];
        const ShipRecord& a = *after.crew[i];
        if (a.id != b.id) continue;
        const int64_t seat = static_cast<int64_t>(i);

        if (a.lastSigTick == t && b.lastSigTick != t) {
            out.append(EventKind::SIGNATURE_CAST, a.id, SignatureSeatPayload{a.hullId, seat});
        }
        if (a.lastFireTick == t && !a.sustainFromTick) {
            const int64_t ramp = context.gun_units_of(a, static_cast<uint64_t>(i), after).RAMP_TICKS;
            const int64_t since = a.hullId == "lance" && a.k.rampSinceTick ? *a.k.rampSinceTick : -1;
            // T - since in a width where it cannot overflow
            const bool ramped = ramp > 0 && since >= 0 && static_cast<__int128>(t) - since >= ramp;
            const bool charged = a.hullId == "herald" && a.k.firedCharged ? *a.k.firedCharged : false;
            out.append(EventKind::WEAPON_FIRED, a.id, WeaponFiredPayload{a.hullId, seat, charged, false, ramped});
        }
        if (a.run && a.run->anchor && !(b.run && b.run->anchor)) {
            out.append(EventKind::ANCHOR_PICKUP, a.id, EmptyPayload{});
        }
        if (!b.anchorShot && a.anchorShot) out.append(EventKind::ANCHOR_CAST, a.id, EmptyPayload{});
        if (!b.anchored && a.anchored) {
            out.append(EventKind::ANCHOR_LATCH, a.id, AnchorLatchPayload{a.anchorBody, a.anchorX, a.anchorY});
        }
        if (b.anchored && a.anchored && a.anchorLen < b.anchorLen) {
            out.append(EventKind::ANCHOR_REEL, a.id, AnchorReelPayload{a.anchorLen});
        }
        if (b.anchored && !a.anchored) out.append(EventKind::ANCHOR_RELEASE, a.id, EmptyPayload{});
        if (!b.downed && a.downed) out.append(EventKind::PILOT_DOWNED, a.id, PilotDownedPayload{a.downBy});
        if (b.downed && !a.downed) out.append(EventKind::PILOT_RESPAWN, a.id, EmptyPayload{});
    }
}

template <typename State>
const State& kind_state(const EnemyRecord& enemy) {
    const State* state = enemy.state.get_if<State>();
    if (!state) enemy_state_kind_error(enemy.state.kind(), State::kKind);
    return *state;
}

std::shared_ptr<const EnemyRecord> snapshot(const EnemyRecord& enemy) {
    return std::make_shared<const EnemyRecord>(enemy);
}

} // namespace

EventList derive_events(const WorldState& before, const WorldState& after, const std::vector<EnemyRecord>& stepped,
                        const std::vector<TelegraphRecord>& telegraphs, const EventContext& context) {
    EventList events = context.module_events_of();
    Emitter out(events, context);
    const int64_t t = context.tick;

    if (context.module_flag) seat_events(out, before, after, context);

    if (before.clears < after.clears) {
        const std::string id = before.encounter ? before.encounter->id : std::string();
        out.append(EventKind::RAID_CLEARED, -1, RaidClearedPayload{id, after.clears});
    }

    // Later lists win: an enemy is known by its newest record.
    std::unordered_map<int64_t, const EnemyRecord*> index;
    std::unordered_set<int64_t> existed;
    for (const EnemyRecord& e : before.enemies) {
        index[e.id] = &e;
        existed.insert(e.id);
    }
    for (const EnemyRecord& e : stepped) index[e.id] = &e;
    for (const EnemyRecord& e : after.enemies) {
        index[e.id] = &e;
        if (!existed.count(e.id)) out.append(EventKind::ENEMY_BORN, e.id, EnemyPayload{snapshot(e)});
    }

    for (const EnemyRecord& e : stepped) {
        if (e.kind == EnemyKind::HIVE) {
            if (kind_state<HiveState>(e).ventTick == t) out.append(EventKind::HIVE_VENT, e.id, EnemyPayload{snapshot(e)});
        } else if (e.kind == EnemyKind::LEECH) {
            if (kind_state<LeechState>(e).impactTick == t) {
                out.append(EventKind::ENEMY_DETONATED, e.id, EnemyPayload{snapshot(e)});
            }
        } else if (e.kind == EnemyKind::TORCH) {
            if (kind_state<TorchState>(e).impactTick == t) {
                out.append(EventKind::ENEMY_DETONATED, e.id, EnemyPayload{snapshot(e)});
            }
        }
    }

    for (const DeathRecord& death : after.deaths) {
        if (death.tick != t) continue;
        const auto found = index.find(death.id);
        if (found == index.end()) continue;  // the callers never name an enemy they did not list
        auto copy = std::make_shared<EnemyRecord>(*found->second);
        copy->pos = death.pos;
        copy->facing = death.facing;
        copy->vel = death.vel;
        out.append(EventKind::ENEMY_DEPARTED, death.id,
                   EnemyDepartedPayload{std::shared_ptr<const EnemyRecord>(std::move(copy)), death.cause});
    }

    // Only bolts already ringing matter, so only those are indexed.
    std::unordered_set<int64_t> shocked_before;
    for (const BoltRecord& bolt : before.bolts)
        if (bolt.shockwaveFor) shocked_before.insert(bolt.body.id);
    for (const BoltRecord& bolt : after.bolts) {
        if (!bolt.shockwaveFor) continue;
        if (shocked_before.count(bolt.body.id)) continue;
        out.append(EventKind::EXPLOSIVE_IMPACT, bolt.body.id, ImpactPayload{bolt.body.pos});
    }

    std::unordered_set<int64_t> known_telegraphs;
    for (const TelegraphRecord& tg : before.telegraphs) known_telegraphs.insert(tg.body.id);
    for (const TelegraphRecord& tg : telegraphs) {
        if (tg.fillFor == 0 && tg.flashFor == context.flash_ticks) {
            out.append(EventKind::HAZARD_IMPACT, tg.body.id, HazardPayload{std::make_shared<const TelegraphRecord>(tg)});
        } else if (!known_telegraphs.count(tg.body.id)) {
            out.append(EventKind::HAZARD_BORN, tg.body.id, HazardPayload{std::make_shared<const TelegraphRecord>(tg)});
        }
    }
    return events;
}

} // namespace hv::tick
