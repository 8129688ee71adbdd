#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "enemy/context.h"
#include "records/bolt.h"

namespace hv {
struct GravityField;
}

namespace hv::enemy {

// What the enemy steps of a tick hand back to the tick.
struct EnemyStepResult {
    std::vector<EnemyRecord> enemies;
    std::vector<std::optional<ShipRecord>> seats;  // one per ship entry, empty where the seat is
    std::vector<TelegraphRecord> telegraphs;
    std::vector<int64_t> zone_drains;
    std::vector<EnemyShot> shots;
    std::vector<SpawnRequest> spawns;
    int64_t next_id = 0;
};

// A bastion's aegis and taunt as enemies meet them.
struct AegisView {
    int64_t radius = 0;
    int64_t cos_half_arc = 0;  // 16.16
    int64_t taunt_range = 0;
    int64_t taunt_ticks = 0;
};

// The ship's aegis: the bastion block, widened by the signature-bastion upgrade.
AegisView bastion_aegis(const EnemyTuning& tuning, const ShipRecord& ship);

// The ship after its aegis took damage: the aegis shrinks (breaking at 0)
// and the hull's charge timing is cleared.
ShipRecord absorb_in_aegis(const ShipRecord& ship, int64_t damage, int64_t tick);

// One kind's step: changes only its own record and hands the rest back
// through the context.
using KindStep = void (*)(EnemyRecord& enemy, EnemyContext& context);

// The kind's step, or null when no step takes the kind.
KindStep kind_step(EnemyKind kind);

// Runs one enemy's kind step after the pre-step; a kind that no step takes
// ends the process.
void dispatch(EnemyRecord& enemy, EnemyContext& context);

// Steps every enemy of the list once, in list order, then applies the
// deferred effects and the siege-part clearance. ships replaces the
// context's ship list; gravity may be null (no field).
EnemyStepResult step_enemies(const std::vector<EnemyRecord>& enemies, EnemyContext::ShipList ships,
                             EnemyContext& context, const GravityField* gravity,
                             std::span<const CollisionBody> blocking_pieces);

// The tick's entry: one shared copy per occupied seat, then step_enemies. A
// gravity field of kind "none" counts as no field.
EnemyStepResult step_world(const std::vector<EnemyRecord>& enemies,
                           std::span<const std::optional<ShipRecord>> seat_ships, EnemyContext& context,
                           const GravityField* gravity, std::span<const CollisionBody> blocking_pieces);

// The world bolt for a returned shot.
BoltRecord make_bolt(const EnemyShot& shot, int64_t id, int64_t tick);

} // namespace hv::enemy
