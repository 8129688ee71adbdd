#pragma once

#include "records/enemy_record.h"
#include "records/enemy_state.h"

namespace hv::enemy {

struct EnemyContext;

// The jawed siege boss: grows its chain of segments, circles the arena
// origin toward its target, winds up with crystals in its jaws and lunges.
void step_kilnmaw(EnemyRecord& kilnmaw, EnemyContext& context);
// A link of the chain: follows the next lower link (or the head) at the
// segment gap, and dies with its kilnmaw.
void step_kilnmaw_segment(EnemyRecord& segment, EnemyContext& context);
// The kilnmaw's kind state; a record holding another (or none) is fatal.
KilnmawState& kilnmaw_state(EnemyRecord& kilnmaw);

} // namespace hv::enemy
