#pragma once

#include <cstdint>
#include <optional>

#include "math/vec.h"
#include "records/enemy_kinds.h"
#include "records/enemy_record.h"

namespace hv {

// What a creator passes besides the basic values of a new enemy.
struct SpawnOptions {
    int64_t reach = 0;  // handed to the kind's fresh state
    std::optional<Vec> facing;
    std::optional<int64_t> hpScale;  // thousandths
    std::optional<int64_t> seats;
    std::optional<int64_t> seatRule;
    std::optional<int64_t> spawner;
    std::optional<int64_t> parent;
    std::optional<bool> frail;
};

// The phase a fresh enemy of the kind starts in.
int64_t initial_phase(EnemyKind kind);

// A fresh enemy: every creator outside the spawner step goes through here so
// that a new enemy of a kind always starts from the same values. pos and home
// are the position.
EnemyRecord make_enemy(int64_t id, EnemyKind kind, Vec pos, int64_t hp, int64_t wp, const SpawnOptions& options);

} // namespace hv
