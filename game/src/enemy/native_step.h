#pragma once

#include <cstdint>
#include <string>

#include "enemy/context.h"
#include "enemy/shared_ops.h"
#include "math/fixed.h"
#include "math/vec.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

// Steps an enemy of the ten natively stepped kinds (burr, chimera,
// chimera-shard, executioner, grapnel, impactor, lien-coupler, lien-engine,
// obsidian-fang, sapper) and answers true. Any other kind, or one of the ten
// whose step this build does not carry, answers false and touches nothing. A
// record of the ten whose kind state is missing or of another kind is fatal.
[[nodiscard]] bool try_native_step(EnemyRecord& enemy, EnemyContext& context);

// A projectile request from the enemy: source "enemy:<kind>", owner the
// enemy's supportOwner when set, heavy unset.
EnemyShot make_enemy_shot(Vec pos, Vec vel, int64_t damage, int64_t life, const std::string& name,
                          const EnemyRecord& shooter);

// The volley clock of kinds that fire at a rate between whole ticks:
// fire_ticks is in 16.16 ticks, fire_tick negative means never fired. Answers
// whether a shot is due (aim_ok and enough time saved up) and, when due,
// restarts the clock carrying a surplus below one tick.
[[nodiscard]] bool fire_cadence(int64_t& fire_debt, int64_t& fire_tick, int64_t tick, int64_t fire_ticks, bool aim_ok);

// The vector turned a quarter turn toward +y.
inline Vec perp(Vec v) { return {wrap_neg(v.y), v.x}; }
// v turned by the rotor (cos, sin), each product floored on its own.
Vec rotate_by(Vec v, Vec rotor);

// The ship of the list with that id when it exists and is not downed.
const ShipRecord* live_ship(const EnemyContext::ShipList& ships, int64_t id);

// The director's rows for a kind at the context's seat count (1 and 1000
// for a kind without a row).
[[nodiscard]] int64_t director_step(const EnemyContext& context, EnemyKind kind);
[[nodiscard]] int64_t director_hp_milli(const EnemyContext& context, EnemyKind kind);

// A spawn request of a child placed exactly, for the context's seat count.
SpawnRequest& add_child_request(EnemyContext& context, const EnemyRecord& parent, EnemyKind kind, Vec pos);

} // namespace hv::enemy
