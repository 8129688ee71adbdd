#pragma once

#include <cstdint>

#include "math/vec.h"

namespace hv::enemy {

// The collapsar's profile; 16.16 unless noted.
struct CollapsarTuning {
    int64_t ACCEL = 0;
    int64_t BLAST_DV = 0;
    int64_t DRAG_PER_TICK = 0;
    int64_t PULL_ACCEL = 0;
    int64_t PULL_R = 0;
    int64_t PULSE_TICKS = 0;  // ticks
    int64_t RADIUS = 0;
    int64_t SEEK_RANGE = 0;
    int64_t SEP_ACCEL = 0;
    int64_t SEP_RADIUS = 0;
    int64_t SPEED = 0;
    Vec TURN_ROTOR{};
};

} // namespace hv::enemy
