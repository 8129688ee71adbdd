#pragma once

#include "records/enemy_record.h"

namespace hv::enemy {

struct EnemyContext;

// The jawed siege boss: grows its chain of segments, circles the arena
// origin toward its target, winds up with crystals in its jaws and lunges.
void step_kilnmaw(EnemyRecord& kilnmaw, EnemyContext& context);
// A link of the chain: follows the next lower link (or the head) at the
// segment gap, and dies with its kilnmaw.
void step_kilnmaw_segment(EnemyRecord& segment, EnemyContext& context);

} // namespace hv::enemy
