#pragma once

#include "enemy/context.h"

namespace hv::enemy {

// The warden: patrols around its home, hunts the nearest ship it can reach,
// tells, lunges and bites, then recovers; a stall pushes it back home.
void step_warden(EnemyRecord& enemy, EnemyContext& context);
// The lens mote: a short-lived homing mote that prefers marked ships and
// wobbles as it flies.
void step_lens_mote(EnemyRecord& enemy, EnemyContext& context);

} // namespace hv::enemy
