#pragma once

#include <cstdint>
#include <string_view>

#include "records/shape.h"

namespace hv {

// One hull's movement and durability from the flight tables; members are
// named after their content keys.
struct HullUnits {
    int64_t ACCEL = 0;
    int64_t DAMP_PER_TICK = 0;  // 16.16 factor
    int64_t TURN_STEP = 0;
    int64_t HP_MAX = 0;
    int64_t SHIELD_MAX = 0;
    int64_t MASS = 0;  // 16.16
    ShapeList SHAPES;  // shared; null when the hull has none
    int64_t BOUND_R = 0;
};

// The entry of "bastion", "lance" or "herald" in a table kept in that order.
// Any other id is a broken invariant: fatal "unknown hull <id>".
const HullUnits& hull_units_of(const HullUnits (&table)[3], std::string_view hull_id);

} // namespace hv
