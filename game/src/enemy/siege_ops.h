#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "math/vec.h"
#include "records/enemy_record.h"
#include "records/telegraph.h"

namespace hv {
struct ArenaBounds;
struct Random;
}

namespace hv::enemy {

// The siege elites' phases, shared by all six: 80 approach, 81 the windup,
// 82 the strike or launch, 83 recovery, and the kilnborn's stomp.
enum : int64_t {
    ENEMY_BELLOWS_APPROACH = 80,
    ENEMY_BELLOWS_COMPRESS = 81,
    ENEMY_BELLOWS_LAUNCH = 82,
    ENEMY_BELLOWS_RECOVER = 83,
    ENEMY_KILNBORN_APPROACH = 80,
    ENEMY_KILNBORN_WINDUP = 81,
    ENEMY_KILNBORN_RECOVER = 83,
    ENEMY_KILNBORN_STOMP = 84,
    ENEMY_KILNMAW_APPROACH = 80,
    ENEMY_KILNMAW_WINDUP = 81,
    ENEMY_KILNMAW_LUNGE = 82,
    ENEMY_KILNMAW_RECOVER = 83,
    ENEMY_SUTURE_APPROACH = 80,
    ENEMY_SUTURE_FILL = 81,
    ENEMY_SUTURE_RECOVER = 83,
    ENEMY_UMBRA_REGENT_APPROACH = 80,
    ENEMY_UMBRA_REGENT_WINDUP = 81,
    ENEMY_UMBRA_REGENT_STRIKE = 82,
    ENEMY_UMBRA_REGENT_RECOVER = 83,
};

struct EnemyContext;

// One objective a siege elite may take as its target.
struct SiegeCandidate {
    int64_t id = 0;
    Vec pos;
};

// What the siege target policy hands an elite: the candidate objectives,
// the random source, the objective radius, the arena and the tick.
struct SiegePolicyContext {
    std::span<const SiegeCandidate> candidates;
    Random* random = nullptr;
    int64_t objective_r = 0;
    const ArenaBounds* bounds = nullptr;
    int64_t tick = 0;
};

// In the windup or strike phase (any kind).
[[nodiscard]] bool is_striking(const EnemyRecord& enemy);
// The elite is striking and the part belongs to its current attack.
[[nodiscard]] bool part_of_attack(const EnemyRecord& elite, const EnemyRecord& part);
// Starts the elite's RECOVER until tick + ticks. Only the six siege elites
// have one; any other kind is fatal.
void enter_recovery(EnemyRecord& elite, int64_t tick, int64_t ticks);
// The elite's RECOVER began on its denial tick (a denied or staggered attack).
[[nodiscard]] bool denied_recovery(const EnemyRecord& elite);

// The elite's mark point (markX, markY); fatal for a kind that is not an elite.
[[nodiscard]] Vec siege_mark(const EnemyRecord& elite);
// The id of the elite's mark, -1 for none; fatal for a kind that is not an elite.
[[nodiscard]] int64_t siege_mark_id(const EnemyRecord& elite);
// Who denied the elite's attack on that tick (denialBy when denialTick is
// the tick), else -1; fatal for a kind that is not an elite.
[[nodiscard]] int64_t denied_by_at(const EnemyRecord& elite, int64_t tick);
// The enemy's kind ties it to an attack and its attack tick is value.
[[nodiscard]] bool attack_tick_is(const EnemyRecord& enemy, int64_t value);

// Walks the elite to its home while it faces its mark. On the tick it
// arrives within arrive_r the elite stops and begins its windup (phase 81,
// attack tick now) and the answer is true. Without a mark it stands still.
bool siege_approach(EnemyRecord& elite, EnemyContext& context, int64_t speed, int64_t accel, int64_t arrive_r);
// Lays the elite's strike at point, owned by the elite and aimed at its
// mark; returns it so that the caller can give it an outline.
TelegraphRecord& siege_strike_telegraph(EnemyContext& context, const EnemyRecord& elite, Vec point, int64_t radius,
                                        int64_t damage, int64_t ticks);

// The target assignment every siege elite shares: an elite whose mark has
// gone leaves its attack (RECOVER for recovery_ticks) and, unless it
// recovers, takes a random candidate; outside an attack its home is placed
// radius + standoff + the objective radius from the target, on its side.
void choose_siege_target(EnemyRecord& elite, const SiegePolicyContext& policy, int64_t radius, int64_t standoff,
                         int64_t recovery_ticks);

// The candidate next counter-clockwise about the arena origin from point
// (equal turns go to the smaller id), passing over the one with id mark
// unless it is the only one; null without candidates.
[[nodiscard]] const SiegeCandidate* next_counter_clockwise(std::span<const SiegeCandidate> candidates, int64_t mark,
                                                           Vec point);

// The six siege elites and the parts they put out (geode shards and pulsar
// ejecta share the part class but belong to no elite).
[[nodiscard]] bool is_siege_elite(EnemyKind kind);
[[nodiscard]] bool is_elite_part(EnemyKind kind);

} // namespace hv::enemy
