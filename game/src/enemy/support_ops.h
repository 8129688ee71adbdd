#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "enemy/context.h"
#include "math/fixed.h"

namespace hv::enemy {

// Small pieces the support and hive kinds share.

// The ships a player-seeking enemy follows: as they stood when its step began.
inline const EnemyContext::ShipList& seeking_ships(const EnemyContext& context) {
    return context.prepared ? context.ships_before : context.ships_visible;
}

[[nodiscard]] inline bool lists(const std::vector<int64_t>& ids, int64_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The first solid body with that id that is not struck and has a radius;
// null when none (-1 never matches a body that counts).
const SolidBody* usable_body(const EnemyContext& context, int64_t id);

// a mod n in 0..n-1 for n >= 1.
[[nodiscard]] inline int64_t floor_mod(int64_t a, int64_t n) {
    const int64_t r = a % n;
    return r < 0 ? r + n : r;
}

} // namespace hv::enemy
