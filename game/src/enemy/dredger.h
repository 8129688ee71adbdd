#pragma once

#include <cstdint>

#include "enemy/context.h"

namespace hv::enemy {

struct DredgerTuning;
struct BruteTuning;

// The dredger: walks to the mining site nearest its home, mines, hauls the
// load home and delivers it, over and over.
void step_dredger(EnemyRecord& enemy, EnemyContext& context);
// Pushes the dredger toward goal (and off the arena's edge), turning it
// along its motion; only the tick's damping limits its speed.
void haul_move(EnemyRecord& dredger, Vec goal, EnemyContext& context, const DredgerTuning& tuning);

// The cinder brute: guards an objective (or hunts ships when told to seek
// players) and lobs volleys of mortar shells at the ship nearest to it.
void step_cinder_brute(EnemyRecord& enemy, EnemyContext& context);
// Index in the context's visible ships of the ship in attack range nearest to
// the guarded objective, or -1.
int64_t brute_aim_target(const EnemyRecord& brute, const EnemyContext& context, const BruteTuning& tuning);
// The aim target when it lies in the firing arc and beyond the minimum range, else -1.
int64_t brute_fire_target(const EnemyRecord& brute, const EnemyContext& context, const BruteTuning& tuning);

} // namespace hv::enemy
