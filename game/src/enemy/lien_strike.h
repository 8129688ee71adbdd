#pragma once

#include "core/records/enemy_record.h"
#include "records/telegraph.h"

namespace hv::enemy {

// Whether a strike telegraph of a lien-engine stays while the engine is
// re-placed: only the strikes of its current windup on arms still whole.
// An engine record of another kind is fatal (enemy state error).
bool lien_keep_strike(const TelegraphRecord& telegraph, const EnemyRecord& engine);

} // namespace hv::enemy
