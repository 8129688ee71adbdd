#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/combat_rules.h"
#include "geometry/placed_shape.h"
#include "math/geometry.h"
#include "records/enemy_record.h"
#include "records/shape.h"

namespace hv::combat {

// What a strike tests an enemy against this tick.
struct HitBody {
    std::vector<Shape> shapes;  // body frame
    bool circle = false;        // a plain circle of boundR
    int64_t boundR = 0;
    int64_t guardReach = 0;     // guard or shield bubble around the body; 0 for none
    int64_t creditId = 0;       // the id damage and pierce lists record
};

// The ordinary entry when key is the kind's own name, else the alternate entry
// "<kind>:<key>"; a missing entry is a combat failure.
[[nodiscard]] CombatGeometry hit_shapes_for(const CombatRules& rules, EnemyKind kind, const std::string& key);

// The enemy's body for the current tick; siege elites pose their parts by state.
[[nodiscard]] HitBody hit_body_of(const CombatRules& rules, const EnemyRecord& enemy);

// The turn of umbra-regent arm i (20-bit angle units, not wrapped).
[[nodiscard]] int64_t regent_arm_angle(const EnemyRecord& enemy, int64_t i);

// A circle of radius moving from start along the unit direction for at most
// reach against a posed polygon (place_shape). A shape within reach that has
// no normals is a combat failure.
[[nodiscard]] std::optional<SweepHit> polygon_sweep_hit(Vec start, Vec direction, int64_t reach,
                                                        const PlacedShape& posed, int64_t radius);

} // namespace hv::combat
