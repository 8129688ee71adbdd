#pragma once

#include <cstdint>

#include "records/enemy_record.h"

namespace hv::enemy {

struct EnemyContext;

// The four-armed siege boss: animates its arms, flings ships on the beat
// of its wings, walks its orbit to the target and challenges its wings one
// after the other (hinge, strike telegraph, windup, strike, recovery).
void umbra_regent(EnemyRecord& regent, EnemyContext& context);
// Books the next fling beat at tick at, on the first wing after from that is
// enabled (and not striking); none when every wing is out.
void schedule_beat(EnemyRecord& regent, int64_t at, int64_t from);
// Begins the current challenge; without a free spot for its hinge the regent
// gives up the cycle and asks for its next target.
void start_challenge(EnemyRecord& regent, EnemyContext& context);

} // namespace hv::enemy
