#pragma once

#include <cstdint>
#include <vector>

#include "math/vec.h"
#include "records/shape.h"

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

// The bellows siege block; holds the members the siege bookkeeping reads.
struct BellowsTuning {
    int64_t RECOVERY_TICKS = 0;
};

// The suture siege block; holds the members the siege bookkeeping reads.
struct SutureTuning {
    int64_t RECOVERY_TICKS = 0;
};

// One kilnmaw crystal socket: the jaw it sits on and its body-frame place.
struct CrystalSocket {
    int64_t side = 0;  // +1 or -1: the sign applied to the jaw angle
    int64_t jaw = 0;   // index into JAW_PIVOTS
    Vec mount;
    Vec at;
};

// The kilnmaw siege block; holds the members of the jaw pose and the crystal
// bookkeeping. Angles in angle units, lengths 16.16.
struct KilnmawTuning {
    int64_t BREAK_TICKS = 0;
    int64_t CRYSTAL_CLEARANCE = 0;
    int64_t JAW_OPEN = 0;
    int64_t JAW_RECOIL = 0;
    int64_t JAW_TICKS = 0;
    int64_t LUNGE_TICKS = 0;
    int64_t STAGGER_TICKS = 0;
    std::vector<Vec> JAW_PIVOTS{};
    std::vector<Shape> SHAPES{};
    std::vector<CrystalSocket> CRYSTAL_SOCKETS{};
};

// A boss's body shapes and the pivots its arms turn about (body frame).
// The lien-engine: hull, two port arm shapes, then the starboard arm's;
// pivots port, starboard. The umbra-regent: the body, then its arms; four pivots.
struct ArmShapes {
    std::vector<Vec> pivots;
    std::vector<Shape> shapes;
};

// The regent-hinge block.
struct HingeTuning {
    int64_t RADIUS = 0;
};

// The lien siege block; holds the members read so far.
struct LienTuning {
    int64_t TRACTOR_ACCEL = 0;     // largest velocity change of a towed ship per tick
    int64_t TRACTOR_RESPONSE = 0;  // factor on the towed ship's velocity error
    int64_t TRACTOR_SPEED = 0;     // top towing speed
    int64_t RECOVERY_TICKS = 0;    // RECOVER length when both couplers of the attack are destroyed
};

// The umbra-regent siege block; holds the members read so far.
struct RegentTuning {
    int64_t FLING_DURATION = 0;  // ticks
    int64_t FLING_FORCE = 0;
    int64_t HINGE_ENEMY_CLEARANCE = 0;
    int64_t WINDOW_TICKS = 0;  // RECOVER length when a wing's hinge is destroyed in the windup
};

} // namespace hv::enemy
