#pragma once

#include <cstdint>
#include <optional>

#include "math/vec.h"
#include "records/birth_overrides.h"
#include "records/enemy_kinds.h"

namespace hv::enemy {

// A child spawn left by an enemy's step; the tick turns it into a spawn row
// after every enemy has stepped.
struct SpawnRequest {
    EnemyKind kind = EnemyKind::UNSET;
    Vec pos;
    int64_t parent = -1;
    std::optional<int64_t> emerge;  // ticks
    std::optional<int64_t> fade;    // ticks
    std::optional<int64_t> wp;
    std::optional<int64_t> hpMilli;
    std::optional<int64_t> seats;
    std::optional<int64_t> seatRule;
    std::optional<BirthOverrides> fields;
    std::optional<Vec> home;
    std::optional<Vec> facing;
    std::optional<bool> exact;

    friend bool operator==(const SpawnRequest&, const SpawnRequest&) = default;
};

} // namespace hv::enemy
