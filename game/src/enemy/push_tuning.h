#pragma once

#include <cstdint>

namespace hv::enemy {

// The pulsar's profile; 16.16 unless noted.
struct PulsarTuning {
    int64_t ACCEL = 0;
    int64_t EJECTA_MAX = 0;
    int64_t EJECTA_MIN = 0;
    int64_t PULSE_TICKS = 0;  // ticks
    int64_t PUSH_ACCEL = 0;
    int64_t PUSH_R = 0;
    int64_t RADIUS = 0;
    int64_t SEEK_RANGE = 0;
    int64_t SEP_ACCEL = 0;
    int64_t SEP_RADIUS = 0;
    int64_t SPEED = 0;
    int64_t STANDOFF = 0;
};

// The pulsar's ejecta; 16.16.
struct PulsarEjectaTuning {
    int64_t RADIUS = 0;
    int64_t SPEED = 0;
    int64_t TRAVEL = 0;
};

// The kilnborn's siege block, in reading order.
struct KilnbornTuning {
    int64_t ACCEL = 0;
    int64_t ARRIVE_R = 0;
    int64_t PISTON_FORWARD = 0;
    int64_t PISTON_SIDE = 0;
    int64_t RADIUS = 0;
    int64_t RECOVERY_TICKS = 0;
    int64_t SPEED = 0;
    int64_t STANDOFF = 0;
    int64_t STOMP_COOLDOWN_TICKS = 0;
    int64_t STOMP_IMPULSE = 0;
    int64_t STOMP_R = 0;
    int64_t STOMP_TRIGGER_R = 0;
    int64_t STOMP_WINDUP_TICKS = 0;
    int64_t STRIKE_DMG = 0;
    int64_t STRIKE_R = 0;
    int64_t WINDUP_TICKS = 0;
};

// The lien siege block; holds the members read so far.
struct LienTuning {
    int64_t TRACTOR_ACCEL = 0;     // largest velocity change of a towed ship per tick
    int64_t TRACTOR_RESPONSE = 0;  // factor on the towed ship's velocity error
    int64_t TRACTOR_SPEED = 0;     // top towing speed
};

// The umbra-regent siege block; holds the members read so far.
struct RegentTuning {
    int64_t FLING_DURATION = 0;  // ticks
    int64_t FLING_FORCE = 0;
};

} // namespace hv::enemy
