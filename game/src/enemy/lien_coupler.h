#pragma once

#include <cstdint>
#include <string>

#include "records/enemy_record.h"
#include "records/enemy_state.h"
#include "records/ship_record.h"

namespace hv::enemy {

struct EnemyContext;

// A lien-engine's grappling arm: rides its seat beside the engine during the
// windup, marks a ship, casts a hook along a lane and tractors what it
// catches to the hook tip, striking it there. A cast that catches nothing
// drops its shield for a while.
void coupler(EnemyRecord& enemy, EnemyContext& context);

// The record's coupler state; any other record is fatal (enemy state error).
LienCouplerState& coupler_state(EnemyRecord& enemy);

// Ends a cast: with a ship id the tractor starts; with -1 the coupler rests
// with its shield down for the winch's exposure.
void coupler_set_hook(EnemyRecord& enemy, const EnemyContext& context, int64_t ship);
// Lets go of the hooked ship and rests.
void coupler_release(EnemyRecord& enemy, int64_t tick);

// A lance in its signature dash: casts pass it by and tractors let go of it.
[[nodiscard]] bool tractor_immune(const ShipRecord& ship);

// The ship after a lien strike of amount: the shield takes what it can, the
// rest comes off the hull, and a hull at 0 downs the ship with downBy set to
// by. An immune ship comes back unchanged.
ShipRecord lien_hit_ship(const ShipRecord& ship, int64_t amount, int64_t tick, const std::string& by);

} // namespace hv::enemy
