#pragma once

#include <cstdint>
#include <vector>

#include "records/enemy_record.h"
#include "records/shape.h"

namespace hv::enemy {

struct EnemyTuning;
struct ArmShapes;
struct SiegePolicyContext;

// The regent's branch of the siege target policy: keeps its visit, or moves
// on to the next objective counter-clockwise and starts a fresh visit (new
// colour, new wing order, beat and arms reset), then assigns the target and
// puts the home on the orbit while it approaches.
void umbra_regent_siege_target(EnemyRecord& regent, const SiegePolicyContext& policy, const EnemyTuning& tuning);

// The hinge belongs to the regent's current challenge: the regent winds up
// or strikes and the hinge's visit and challenge are the regent's.
[[nodiscard]] bool umbra_regent_hinge_in_challenge(const EnemyRecord& regent, const EnemyRecord& other);
// Ends any attack: back to the approach, no pulses, marked aborted.
void umbra_regent_abort(EnemyRecord& regent, int64_t tick);
// In the windup: a destroyed hinge of the challenge opens the regent's
// vulnerable window (RECOVER); otherwise the deadline starts the strike.
void umbra_regent_windup_check(EnemyRecord& regent, const std::vector<EnemyRecord>& enemies, int64_t tick,
                               const EnemyTuning& tuning);
// The regent's shapes with its arms turned about their pivots.
std::vector<Shape> umbra_regent_posed_shapes(const EnemyRecord& regent, const ArmShapes& block);

} // namespace hv::enemy
