#pragma once

#include <cstdint>

#include "records/enemy_record.h"
#include "records/spawn_request.h"

namespace hv::enemy {

struct EnemyContext;

inline constexpr int64_t ENEMY_ARCHIVIST_IDLE = 0;
inline constexpr int64_t ENEMY_ARCHIVIST_APPROACH = 20;
inline constexpr int64_t ENEMY_ARCHIVIST_CHANNEL = 21;
inline constexpr int64_t ENEMY_FACET_IDLE = 0;
inline constexpr int64_t ENEMY_FACET_WINDUP = 18;
inline constexpr int64_t ENEMY_FACET_FIRE = 19;

// The step of the archivist, facet, minelayer, regent-hinge and umbra-regent; false (the
// enemy untouched) for any other kind.
[[nodiscard]] bool step_archivist_group(EnemyRecord& enemy, EnemyContext& context);

// The support enemy that finds damaged facets and channels repairs into them.
void archivist(EnemyRecord& enemy, EnemyContext& context);
// The shielded turret that drifts near home, broods glints and fires bolts.
void facet(EnemyRecord& enemy, EnemyContext& context);

// The repair an archivist's channel tick leaves for its ward.
struct ArchivistRepair {
    bool heal_hp = false;  // false: the shield
    int64_t amount = 0;
    int64_t hp = 0;         // the facet block's HP
    int64_t shield_hp = 0;  // the facet block's SHIELD_HP

    void operator()(EnemyRecord& target) const;
};

// The brood cadence: true when a vent is due now. next_vent books the next
// one: one interval after room appears, -1 while the brood is full.
[[nodiscard]] bool vent_due(int64_t& next_vent, int64_t now, int64_t interval, int64_t live, int64_t cap);

// A brooding parent's vent figures (BROOD_SEATS, VENT_INTERVAL_TICKS, VENT_STEP,
// VENT_R) and its vent record (nextVent, vented, ventTick).
struct BroodTuning {
    int64_t seats = 0;
    int64_t interval = 0;
    int64_t step = 0;
    int64_t r = 0;
};
struct BroodCount {
    int64_t& next_vent;
    int64_t& vented;
    int64_t& vent_tick;
};

// Vents one child of kind at the parent's rim when the brood (seats x the
// child's step at the seat count) has room and a vent is due; the rim point
// follows the facing at the moment of the vent, turned a step per vent.
// Returns the request it added, or null.
SpawnRequest* vent_brood(const EnemyRecord& parent, EnemyContext& context, EnemyKind kind, const BroodTuning& brood,
                         BroodCount count);
template <typename State, typename Tuning>
SpawnRequest* vent_brood(const EnemyRecord& parent, State& s, EnemyContext& context, const Tuning& t, EnemyKind kind) {
    return vent_brood(parent, context, kind, {t.BROOD_SEATS, t.VENT_INTERVAL_TICKS, t.VENT_STEP, t.VENT_R},
                      {s.nextVent, s.vented, s.ventTick});
}

// A visible ship in range, marked ships first, the nearer (later on ties)
// within a class; -1 for none.
[[nodiscard]] int64_t pick_ship_target(const EnemyRecord& enemy, const EnemyContext& context, int64_t range);

} // namespace hv::enemy
