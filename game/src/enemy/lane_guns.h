#pragma once

#include <cstdint>
#include <utility>

#include "enemy/context.h"

namespace hv::enemy {

// The tollbooth: a fixed gun that fires heavy volleys down the lane it faces
// while it is open.
void step_tollbooth(EnemyRecord& enemy, EnemyContext& context);
// The sentry: patrols, turns to a ship, locks on and fires bursts.
void step_sentry(EnemyRecord& enemy, EnemyContext& context);

// What a lane gun (tollbooth or culverin) would shoot at: (ship id, marked
// solid id), each -1 when none. A marked solid in the lane wins over a ship.
// A positive reach in the gun's state replaces range. Other kinds are fatal.
std::pair<int64_t, int64_t> lane_gun_pick(const EnemyRecord& enemy, const EnemyContext& context, int64_t range,
                                          int64_t lane_cos);

} // namespace hv::enemy
