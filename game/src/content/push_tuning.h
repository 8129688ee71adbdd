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

// The kilnborn's siege block, in reading order; 16.16 unless noted.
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

// The bellows siege block.
struct BellowsTuning {
    int64_t ACCEL = 0;
    int64_t ARRIVE_R = 0;
    int64_t COMPRESSION_TICKS = 0;
    int64_t RADIUS = 0;
    int64_t RECOVERY_TICKS = 0;
    int64_t SHELL_CLOSE_TICKS = 0;
    int64_t SHELL_COMPRESS = 0;
    int64_t SHELL_OPEN = 0;
    int64_t SHELL_OPEN_TICKS = 0;
    int64_t SPEED = 0;
    int64_t STANDOFF = 0;
};

// The suture siege block; DIRS are the anchors' directions about the target.
struct SutureTuning {
    int64_t ACCEL = 0;
    int64_t ANCHOR_RING = 0;
    int64_t ARRIVE_R = 0;
    int64_t COLLAPSE_DMG = 0;
    int64_t FILL_TICKS = 0;
    int64_t RADIUS = 0;
    int64_t RECOVERY_TICKS = 0;
    int64_t SPEED = 0;
    int64_t STANDOFF = 0;
    std::vector<Vec> DIRS{};
};

// One kilnmaw crystal socket: the jaw it sits on and its body-frame place.
struct CrystalSocket {
    int64_t side = 0;  // +1 or -1: the sign applied to the jaw angle
    int64_t jaw = 0;   // index into JAW_PIVOTS
    Vec mount;
    Vec at;
};

// The kilnmaw siege block. Angles in angle units, lengths 16.16.
struct KilnmawTuning {
    int64_t RADIUS = 0;
    int64_t SUPPORT_GAP = 0;
    int64_t SUPPORT_RINGS = 0;
    std::vector<Vec> SUPPORT_DIRS{};
    int64_t ACCEL = 0;
    int64_t ARRIVE_R = 0;
    int64_t BREAK_TICKS = 0;
    int64_t CRYSTAL_CLEARANCE = 0;
    int64_t EMERGE_TICKS = 0;
    int64_t ENRAGE_AFTER = 0;
    int64_t ENRAGE_FLOOR = 0;
    int64_t ENRAGE_STEP = 0;
    int64_t FADE_TICKS = 0;
    int64_t JAW_OPEN = 0;
    int64_t JAW_RECOIL = 0;
    int64_t JAW_TICKS = 0;
    int64_t LUNGE_TICKS = 0;
    int64_t ORBIT_LEAD = 0;
    int64_t ORBIT_R = 0;
    int64_t RECOVERY_TICKS = 0;
    int64_t SEGMENTS = 0;
    int64_t SEGMENT_GAP = 0;
    int64_t SPEED = 0;
    int64_t STAGGER_TICKS = 0;
    int64_t STANDOFF = 0;
    int64_t STRIKE_DMG = 0;
    int64_t STRIKE_R = 0;
    int64_t WINDUP_TICKS = 0;
    Vec SEGMENT_ROTOR{};
    std::vector<Vec> JAW_PIVOTS{};  // a socket's jaw indexes this list
    std::vector<Shape> SHAPES{};  // items 1 and 2 are the jaws
    std::vector<CrystalSocket> CRYSTAL_SOCKETS{};
};

// A boss's body shapes and the pivots its arms turn about (body frame).
// The lien-engine: hull, two port arm shapes, then the starboard arm's;
// pivots port, starboard. The umbra-regent: the body, then its arms; four pivots.
struct ArmShapes {
    std::vector<Vec> pivots;
    std::vector<Shape> shapes;
};

// The bellows-pearl block.
struct PearlTuning {
    int64_t IMPACT_DMG = 0;
    int64_t IMPACT_R = 0;
    int64_t RADIUS = 0;
    int64_t SPEED = 0;
};

// The suture-anchor block.
struct AnchorTuning {
    int64_t RADIUS = 0;
};

// The lien-coupler block.
struct CouplerTuning {
    int64_t HP = 0;
};

// The regent-hinge block.
struct HingeTuning {
    int64_t RADIUS = 0;
};

// The lien siege block.
struct LienTuning {
    int64_t RADIUS = 0;
    int64_t SUPPORT_GAP = 0;
    int64_t SUPPORT_RINGS = 0;
    std::vector<Vec> SUPPORT_DIRS{};
    std::vector<Shape> SHAPES{};
    std::vector<Vec> ARM_PIVOTS{};
    int64_t APPROACH_GAP = 0;
    int64_t ARM_ANGLE = 0;
    int64_t ARM_STEP = 0;
    int64_t ARRIVAL_CLEARANCE = 0;
    int64_t ARRIVE_R = 0;
    int64_t COUPLER_FORWARD = 0;
    int64_t COUPLER_SIDE = 0;
    int64_t ENRAGE_VISITS = 0;
    int64_t HOOK_INTERVAL_TICKS = 0;
    int64_t HOOK_MARK_TICKS = 0;
    int64_t MIN_WINDUP_TICKS = 0;
    int64_t RECOVERY_TICKS = 0;
    int64_t STRIKE_DMG = 0;
    int64_t STRIKE_GAP_TICKS = 0;
    int64_t STRIKE_R = 0;
    int64_t TRACTOR_ACCEL = 0;     // largest velocity change of a towed ship per tick
    int64_t TRACTOR_CONTACT = 0;
    int64_t TRACTOR_DAMAGE = 0;
    int64_t TRACTOR_IMPACT = 0;
    int64_t TRACTOR_RESPONSE = 0;  // factor on the towed ship's velocity error
    int64_t TRACTOR_SPEED = 0;     // top towing speed
    int64_t TRACTOR_TIMEOUT = 0;
    int64_t TRANSIT_TICKS = 0;
    int64_t VISIT_WINDUP_STEP = 0;
    int64_t WINCH_EXPOSE_TICKS = 0;
    int64_t WINDUP_TICKS = 0;
    std::vector<Vec> HOOK_TIPS{};
};

// The umbra-regent siege block.
struct RegentTuning {
    int64_t RADIUS = 0;
    int64_t SUPPORT_GAP = 0;
    int64_t SUPPORT_RINGS = 0;
    std::vector<Vec> SUPPORT_DIRS{};
    std::vector<Shape> SHAPES{};
    std::vector<Vec> PIVOTS{};
    int64_t ACCEL = 0;
    int64_t ARRIVE_R = 0;
    int64_t DRAWBACK_ANGLE = 0;
    int64_t FLAP_ANGLE = 0;
    int64_t FLING_CADENCE = 0;
    int64_t FLING_DURATION = 0;
    int64_t FLING_FORCE = 0;
    int64_t FLING_REACH = 0;
    int64_t FLING_WARNING = 0;
    int64_t FOLD_ANGLE = 0;
    int64_t FOLD_STEP = 0;
    int64_t FULL_WINDUP_VISITS = 0;
    int64_t HINGE_CLEARANCE = 0;
    int64_t HINGE_ENEMY_CLEARANCE = 0;
    int64_t MIN_WINDUP_TICKS = 0;
    int64_t ORBIT_LEAD = 0;
    int64_t ORBIT_R = 0;
    int64_t RECOVERY_TICKS = 0;
    int64_t SPEED = 0;
    int64_t STANDOFF = 0;
    int64_t STRIKE_DMG = 0;
    int64_t STRIKE_R = 0;
    int64_t STRIKE_REACH = 0;
    int64_t STRIKE_STEP = 0;
    int64_t STRIKE_TICKS = 0;
    int64_t SWIPE_ANGLE = 0;
    int64_t SWIPE_RECOVER_STEP = 0;
    int64_t VISIT_WINDUP_STEP = 0;
    int64_t WINDOW_TICKS = 0;  // RECOVER length when a wing's hinge is destroyed in the windup
    int64_t WINDUP_TICKS = 0;
    Vec TURN_ROTOR{};
};

} // namespace hv::enemy
