#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "enemy/context.h"
#include "math/fixed.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

// The band along the arena's edge within which enemies are pushed back in.
inline constexpr int64_t kEdgeMargin = 13107200;  // 200.0

// v scaled per component (16.16).
[[nodiscard]] inline Vec scaled(Vec v, int64_t s) { return {fixed_mul(v.x, s), fixed_mul(v.y, s)}; }
[[nodiscard]] inline bool is_zero(Vec v) { return v.x == 0 && v.y == 0; }
[[nodiscard]] inline int64_t distance(Vec a, Vec b) { return vec_length(vec_sub(a, b)); }
// The enemy's kind state as State; a record holding another (or none) is fatal.
template <typename State>
State& kind_state(EnemyRecord& enemy) {
    State* state = enemy.state.get_if<State>();
    if (!state) enemy_state_kind_error(enemy.kind, enemy.state.kind());
    return *state;
}
template <typename State>
const State& kind_state(const EnemyRecord& enemy) {
    const State* state = enemy.state.get_if<State>();
    if (!state) enemy_state_kind_error(enemy.kind, enemy.state.kind());
    return *state;
}

// A new phase starts its clock.
inline void set_phase(EnemyRecord& enemy, int64_t phase, int64_t tick) {
    enemy.phase = phase;
    enemy.phaseTick = tick;
}

// The ship with that id; -1 never matches.
const ShipRecord* ship_by_id(const EnemyContext::ShipList& ships, int64_t id);
// Id of the nearest ship that exists and is not downed, or -1. Equally near
// ships go to the later one; with limit, a ship beyond range is never taken.
int64_t nearest_ship(Vec point, const EnemyContext::ShipList& ships, bool limit, int64_t range);
// Equally near zones go to the earlier one; null for no zones.
const ZoneRecord* nearest_zone(const EnemyContext& context, Vec point);
const ZoneRecord* zone_by_id(const EnemyContext& context, int64_t id);
[[nodiscard]] bool zone_usable(const ZoneRecord& zone);
// Enemies of the list before the step that are not gone and whose parent is the id.
int64_t live_children(const EnemyContext& context, int64_t parent);
std::optional<int64_t> hull_mass(const EnemyTuning& tuning, std::string_view hull);
// Push away from same-kind neighbours (their positions at the start of the
// tick) closer than radius, capped at accel.
Vec separation_push(EnemyContext& context, int64_t self, Vec pos, EnemyKind kind, int64_t radius, int64_t accel);

// The point the enemy steers at to reach goal: the goal when the way is clear,
// else toward the next corner of the path it keeps (which marks it kept).
Vec nav_waypoint(EnemyRecord& enemy, EnemyContext& context, Vec goal);
// Inward unit vector when point lies within margin of the arena's edge;
// nothing inside that band or without bounds.
std::optional<Vec> edge_push(const ArenaBounds* bounds, Vec point, int64_t margin);
// Arrives at goal, adds extra and the edge push, then caps the speed.
void steer_to(EnemyRecord& enemy, EnemyContext& context, Vec goal, int64_t max_speed, int64_t accel, Vec extra);
// Where a body of that radius that sticks out of the arena must go; nothing
// when it lies inside or without bounds.
std::optional<Vec> clamp_to_bounds(const ArenaBounds* bounds, Vec point, int64_t radius);
// Turns the enemy's facing toward point by at most rotor; a point at its
// position leaves the facing alone.
void face_toward(EnemyRecord& enemy, Vec point, Vec rotor);
// Turns the enemy's facing toward its motion by at most rotor; at rest it keeps its facing.
void turn_with_motion(EnemyRecord& enemy, Vec rotor);
// Points the enemy straight at the way point toward goal; one already there keeps its facing.
void face_way(EnemyRecord& enemy, EnemyContext& context, Vec goal);
// The inward push within the edge margin scaled by accel; zero elsewhere or without bounds.
[[nodiscard]] Vec edge_thrust(const EnemyContext& context, Vec point, int64_t accel);
// An enemy with nothing to do drifts: pushed off its same-kind neighbours and
// in from the edge, turning with its motion.
void idle_drift(EnemyRecord& enemy, EnemyContext& context, int64_t sep_radius, int64_t sep_accel, int64_t edge_accel,
                Vec rotor);
// Drifts back toward home along the nav path when farther than radius, then
// takes the push off its same-kind neighbours.
void drift_home(EnemyRecord& enemy, EnemyContext& context, int64_t radius, int64_t accel, int64_t sep_radius,
                int64_t sep_accel);

// A hovering enemy keeps STANDOFF off the nearest ship within SEEK_RANGE, on
// its own side (along its facing when on top of it), or goes home without
// one; the phase clock restarts when the target changes, and the phase is 1
// while it has a ship, else 0. Tuning carries those fields and the steering
// ones (SPEED, ACCEL, SEP_RADIUS, SEP_ACCEL). Answers the ship, or null.
template <typename Tuning>
const ShipRecord* hover_off_nearest_ship(EnemyRecord& enemy, EnemyContext& context, const Tuning& t) {
    const int64_t target = nearest_ship(enemy.pos, context.ships_visible, true, t.SEEK_RANGE);
    if (target != enemy.target) {
        enemy.target = target;
        enemy.phaseTick = context.tick;
    }
    const ShipRecord* ship = ship_by_id(context.ships_visible, target);
    Vec goal = enemy.home;
    if (ship) {
        const Vec away = vec_sub(enemy.pos, ship->pos);
        goal = vec_add(ship->pos, scaled(is_zero(away) ? enemy.facing : vec_direction(away), t.STANDOFF));
    }
    enemy.phase = ship ? 1 : 0;
    const Vec push = separation_push(context, enemy.id, enemy.pos, enemy.kind, t.SEP_RADIUS, t.SEP_ACCEL);
    steer_to(enemy, context, goal, t.SPEED, t.ACCEL, push);
    return ship;
}

// Index in ships of the nearest ship that exists and is not downed, or -1.
// Unlike nearest_ship, equally near ships go to the earlier one.
int64_t nearest_ship_index_first(Vec point, const EnemyContext::ShipList& ships);
// The objective nearest to point, equally near ones going to the earlier;
// null when there are none.
const ObjectiveSpot* nearest_objective(const EnemyContext& context, Vec point);
// The first objective with that id; -1 never matches.
const ObjectiveSpot* find_objective(const EnemyContext& context, int64_t id);
// A solid still standing: present, with a radius (a gone solid has none).
[[nodiscard]] inline bool solid_standing(const SolidBody& body) { return body.present && body.r > 0; }

} // namespace hv::enemy
