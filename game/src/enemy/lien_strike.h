#pragma once

#include <cstdint>
#include <vector>

#include "records/enemy_record.h"
#include "records/shape.h"
#include "records/telegraph.h"

namespace hv::enemy {

// Whether a strike telegraph of a lien-engine stays while the engine is
// re-placed: only the strikes of its current windup on arms still whole.
// An engine record of another kind is fatal (enemy state error).
[[nodiscard]] bool lien_keep_strike(const TelegraphRecord& telegraph, const EnemyRecord& engine);

struct EnemyTuning;
struct ArmShapes;

// The denial of a lien-engine in its windup or strike: the couplers of its
// attack destroyed mark their arms broken; both arms broken by the deadline
// deny the attack and start the engine's recovery.
void lien_check_arms(EnemyRecord& engine, const std::vector<EnemyRecord>& enemies, int64_t tick,
                     const EnemyTuning& tuning);

// The engine's hull and the arm shapes of arms still whole, each arm turned
// about its pivot by its angle.
std::vector<Shape> lien_posed_shapes(const EnemyRecord& engine, const ArmShapes& block);

} // namespace hv::enemy
