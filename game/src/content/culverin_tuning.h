#pragma once

#include <cstdint>

#include "math/vec.h"

namespace hv::enemy {

// The culverin's profile, in reading order; 16.16 unless noted.
struct CulverinTuning {
    int64_t AIM_COS = 0;
    int64_t ARRIVE_R = 0;
    int64_t BEAM_DMG = 0;
    int64_t BEAM_HALF_W = 0;
    int64_t FILL_TICKS = 0;  // ticks
    int64_t FIRE_RANGE = 0;
    int64_t LANE_COS = 0;
    int64_t RADIUS = 0;
    int64_t RECOVER_TICKS = 0;  // ticks
    int64_t RETURN_ACCEL = 0;
    int64_t RETURN_BRAKE = 0;
    int64_t RETURN_SPEED = 0;
    int64_t SEP_ACCEL = 0;
    int64_t SEP_RADIUS = 0;
    int64_t SETTLE_SPEED = 0;
    Vec TURN_ROTOR{65536, 0};  // (cosine, sine) of the largest turn a tick
};

} // namespace hv::enemy
