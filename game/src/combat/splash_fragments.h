#pragma once

#include <cstdint>
#include <vector>

#include "math/vec.h"
#include "records/bolt.h"

namespace hv {
struct Random;
}

namespace hv::combat {

struct CombatRules;

// Sprays SPLASH_COUNT fragments back along the parent's path from point.
// Every fragment draws its speed and angle and takes an id, also when the
// list already holds MAX_PROJECTILES bolts and the fragment is not made, so
// later draws and ids do not depend on the limit.
void spawn_splash(std::vector<BoltRecord>& bolts, const CombatRules& rules, Random& random, int64_t& nextId,
                  int64_t tick, Vec point, const BoltRecord& parent);

} // namespace hv::combat
