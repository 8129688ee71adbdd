#pragma once

#include <cstdint>
#include <span>

#include "math/body_grid.h"
#include "math/geometry.h"
#include "records/enemy_record.h"

namespace hv {
struct GravityField;
}

namespace hv::enemy {

struct EnemyContext;
struct EnemyTuning;

// How the motion step treats an enemy's body.
struct BodyProfile {
    int64_t radius = 0;
    bool no_pin = false;  // committed to a move: never counted as stuck
    bool falls = false;
    bool shoveable = false;
};

// Ends the process when the kind has no registry entry.
BodyProfile body_profile(const EnemyTuning& tuning, const EnemyRecord& enemy);

// Moves an enemy after its kind step has set its velocity: gravity, damping,
// portal wells, the push out of solid pieces with the stuck counter, and the
// arena edge. gravity may be null (no field).
void move_body(EnemyRecord& enemy, EnemyContext& context, std::span<const CollisionBody> pieces = {},
               const GravityField* gravity = nullptr);
// The same with the solid pieces in a grid (the same answer, found faster).
void move_body(EnemyRecord& enemy, EnemyContext& context, BodyGrid& pieces, const GravityField* gravity);

} // namespace hv::enemy
