#pragma once

// The pilot step's stages. `advance_frame` runs them in this order; tests and
// benchmarks call them one by one on a context of their own.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "content/flight_units.h"
#include "geometry/anchor.h"
#include "geometry/gun_clock.h"
#include "geometry/obstacles.h"
#include "geometry/ship_control.h"
#include "math/vec.h"
#include "pilot/pilot_step.h"
#include "records/kind_extras.h"
#include "records/pilot_frame.h"
#include "records/ship_input.h"
#include "records/ship_record.h"

namespace hv::pilot {

// The working record of one ship's step: the frame, input and tick it was
// handed, and what each stage leaves for the later ones. Members are grouped
// by the stage that fills them; `next` is the ship the step hands back.
struct PilotStepContext {
    PilotStepContext(const PilotFrame& frame, const ShipInput& input, int64_t tick);
    PilotStepContext(const PilotStepContext&) = delete;
    PilotStepContext& operator=(const PilotStepContext&) = delete;

    const PilotFrame& frame;
    const ShipInput& input;
    const int64_t tick;
    const ShipRecord& old;  // the frame's ship

    // open_frame
    const FlightUnits* fl = nullptr;  // the prepared flight units
    GrappleMode mode = GrappleMode::Off;
    const HullUnits* hull = nullptr;
    bool bastion = false;
    bool lance = false;
    bool herald = false;
    bool locked = false;   // downed or pilot locked
    bool can_act = false;  // not locked and out of the warp cooldown
    const CellRecord* held = nullptr;
    bool holding = false;
    int64_t cargo_mass = 0;

    // read_controls
    int64_t turn = 0;
    ControlAxes axes;
    bool thrusting = false;
    bool boosting = false;
    bool maneuvering = false;
    bool supersonic = false;
    int64_t boost_turn = 0;
    bool supersonic_boost = false;

    // steer
    int64_t step = 0;  // turn step of the tick
    bool steer = false;
    std::optional<Vec> aim;
    int64_t aim_dist = 0;
    Vec facing;

    // thrust
    ThrustProfile prof;
    int64_t ward = 1000;  // thousandths of the contact damage taken
    int64_t fire_press = -1;

    // run_gun
    GunClockResult gr;

    // use_signature
    SigUnits sig;
    std::vector<int64_t> charges;
    int64_t sig_press = -1;
    bool use_sig = false;
    int64_t sig_for = 0;
    int64_t last_sig = 0;
    bool dashed = false;
    Vec dash_dir;
    int64_t dash_dist = 0;
    ShipExtras k;  // the hull's private block

    // carry_and_anchor
    int64_t carry = kCarryNone;
    PilotObstacles own_obstacles;  // built only when the frame has none
    const PilotObstacles* obstacles = nullptr;
    AnchorStepResult anchor;

    // apply_velocity
    Vec vel;

    // update_supersonic
    SupersonicState sonic_state;

    // move_ship
    Vec pos;
    int64_t contact_damage = 0;
    int32_t hazard = 0;
    std::optional<int64_t> warp_tick;
    std::optional<int64_t> warp_well;
    AnchorState anchor_block;

    // settle_damage
    int64_t shield = 0;
    int64_t hp = 0;
    int64_t last_damage = -1;
    bool downed = false;
    bool newly_down = false;

    // fill_record
    ShipRecord next;
};

// Anchor mode, hull and gates, held cell. Throws std::logic_error "grapple
// mode" before anything else for an unknown anchor mode.
void open_frame(PilotStepContext& c);
// Controls and supersonic eligibility.
void read_controls(PilotStepContext& c);
// Turn step, aim and facing.
void steer(PilotStepContext& c);
// Thrust profile, ward and fire press.
void thrust(PilotStepContext& c);
// The gun's clock.
void run_gun(PilotStepContext& c);
// Signature charges, dash and the hull's private block.
void use_signature(PilotStepContext& c);
// Carry action, anchor request and anchor step.
void carry_and_anchor(PilotStepContext& c);
// Velocity.
void apply_velocity(PilotStepContext& c);
// Supersonic state.
void update_supersonic(PilotStepContext& c);
// Position against the obstacles and the tether.
void move_ship(PilotStepContext& c);
// Damage, shield, hit points, downing and respawn.
void settle_damage(PilotStepContext& c);
// The new ship record.
void fill_record(PilotStepContext& c);

struct PilotStage {
    const char* name;
    void (*run)(PilotStepContext&);
};

// Every stage in the order advance_frame runs them.
std::span<const PilotStage> pilot_stages();

} // namespace hv::pilot
