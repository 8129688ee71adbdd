#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "math/vec.h"
#include "records/enemy_kinds.h"
#include "value/native_value.h"

namespace hv {

// An enemy that left the world, kept for a while after it is gone.
struct DeathRecord {
    int64_t id = 0;
    int64_t tick = 0;   // the enemy's gone tick
    int64_t cause = 0;  // the enemy's despawnCause
    EnemyKind kind = EnemyKind::UNSET;
    Vec pos;
    Vec facing;
    Vec vel;
    std::optional<int64_t> supportOwner;
    std::optional<int64_t> impactTick;
    std::optional<int64_t> refundTick;
    std::optional<int64_t> killer;
    std::optional<std::string> art;

    friend bool operator==(const DeathRecord&, const DeathRecord&) = default;
};

// Strict reader; `out` is replaced only on success.
[[nodiscard]] bool read_death_record(const NativeValue& value, DeathRecord& out);
// Keys in canonical order; unset optionals left out.
NativeValue death_record_to_native(const DeathRecord& record);

} // namespace hv
