#pragma once

#include <cstdint>

namespace hv::combat {

// The prepared combat rules. Holds the members the tick reads so far.
struct CombatRules {
    int64_t projectile_r = 0;
    int64_t grid_min_shift = 0;
    int64_t max_projectiles = 0;
    int64_t splash_count = 0;
    int64_t splash_speed_min_milli = 0;
    int64_t splash_speed_max_milli = 0;
    int64_t splash_cone_ang = 0;
    int64_t splash_life_ticks = 0;
    bool friendly_fire = false;
    bool track_contributions = false;
};

} // namespace hv::combat
