#include "enemy/shared_ops.h"

#include <string>

#include "content/enemy_tuning.h"
#include "enemy/arrive.h"
#include "enemy/nav_steer.h"
#include "math/fixed.h"
#include "math/geometry.h"
#include "pilot/environment/bounds_contact.h"

namespace hv::enemy {

const ShipRecord* ship_by_id(const EnemyContext::ShipList& ships, int64_t id) {
    if (id == -1) return nullptr;
    for (const auto& ship : ships) {
        if (ship && ship->id == id) return ship.get();
    }
    return nullptr;
}

int64_t nearest_ship(Vec point, const EnemyContext::ShipList& ships, bool limit, int64_t range) {
    int64_t best = -1;
    int64_t best_distance = 0;
    for (const auto& ship : ships) {
        if (!ship || ship->downed) continue;
        const int64_t d = vec_length(vec_sub(point, ship->pos));
        if (limit && d > range) continue;
        if (best == -1 || d <= best_distance) {
            best = ship->id;
            best_distance = d;
        }
    }
    return best;
}

const ZoneRecord* nearest_zone(const EnemyContext& context, Vec point) {
    const ZoneRecord* best = nullptr;
    int64_t best_distance = 0;
    for (const ZoneRecord& zone : context.zones) {
        const int64_t d = vec_length(vec_sub(point, zone.body.pos));
        if (!best || d < best_distance) {
            best = &zone;
            best_distance = d;
        }
    }
    return best;
}

const ZoneRecord* zone_by_id(const EnemyContext& context, int64_t id) {
    if (id == -1) return nullptr;
    for (const ZoneRecord& zone : context.zones) {
        if (zone.body.id == id) return &zone;
    }
    return nullptr;
}

bool zone_usable(const ZoneRecord& zone) { return zone.active && zone.sealedFor == 0; }

int64_t live_children(const EnemyContext& context, int64_t parent) {
    if (!context.enemies) return 0;
    int64_t count = 0;
    for (const EnemyRecord& e : *context.enemies) {
        if (e.parent && *e.parent == parent && !e.gone) ++count;
    }
    return count;
}

std::optional<int64_t> hull_mass(const EnemyTuning& tuning, std::string_view hull) {
    const auto it = tuning.hulls.find(std::string(hull));
    if (it == tuning.hulls.end()) return std::nullopt;
    return it->second.mass;
}

Vec separation_push(EnemyContext& context, int64_t self, Vec pos, EnemyKind kind, int64_t radius, int64_t accel) {
    return swarm_separation(context.grid, self, pos, static_cast<int32_t>(kind), radius, accel);
}

Vec nav_waypoint(EnemyRecord& enemy, EnemyContext& context, Vec goal) {
    context.nav_kept = true;
    return nav_steer(enemy, context, goal);
}

std::optional<Vec> edge_push(const ArenaBounds* bounds, Vec point, int64_t margin) {
    if (!bounds) return std::nullopt;
    Vec inward;
    if (!bounds_wall_contact(point, *bounds, margin, inward)) return std::nullopt;
    return inward;
}

void steer_to(EnemyRecord& enemy, EnemyContext& context, Vec goal, int64_t max_speed, int64_t accel, Vec extra) {
    const Vec w = nav_waypoint(enemy, context, goal);
    const Vec a = steer_arrive(enemy.pos, enemy.vel, w, max_speed, accel, wrap_mul(2, accel));
    enemy.vel = vec_add(vec_add(enemy.vel, a), extra);
    enemy.vel = vec_add(enemy.vel, edge_thrust(context, enemy.pos, accel));
    if (vec_length(enemy.vel) > max_speed) {
        const Vec u = vec_direction(enemy.vel);
        enemy.vel = scaled(u, max_speed);
    }
}

std::optional<Vec> clamp_to_bounds(const ArenaBounds* bounds, Vec point, int64_t radius) {
    if (!bounds) return std::nullopt;
    Vec inside;
    if (!bounds_clamp(point, radius, *bounds, inside)) return std::nullopt;
    return inside;
}

void face_toward(EnemyRecord& enemy, Vec point, Vec rotor) {
    const Vec d = vec_sub(point, enemy.pos);
    if (d.x == 0 && d.y == 0) return;
    enemy.facing = limit_turn(enemy.facing, vec_direction(d), rotor);
}

void turn_with_motion(EnemyRecord& enemy, Vec rotor) {
    if (!is_zero(enemy.vel)) enemy.facing = limit_turn(enemy.facing, vec_direction(enemy.vel), rotor);
}

void face_way(EnemyRecord& enemy, EnemyContext& context, Vec goal) {
    const Vec d = vec_sub(nav_waypoint(enemy, context, goal), enemy.pos);
    if (!is_zero(d)) enemy.facing = vec_direction(d);
}

Vec edge_thrust(const EnemyContext& context, Vec point, int64_t accel) {
    const std::optional<Vec> inward = edge_push(context.arena, point, kEdgeMargin);
    return inward ? scaled(*inward, accel) : Vec{};
}

void idle_drift(EnemyRecord& enemy, EnemyContext& context, int64_t sep_radius, int64_t sep_accel, int64_t edge_accel,
                Vec rotor) {
    const Vec push = separation_push(context, enemy.id, enemy.pos, enemy.kind, sep_radius, sep_accel);
    enemy.vel = vec_add(enemy.vel, vec_add(push, edge_thrust(context, enemy.pos, edge_accel)));
    turn_with_motion(enemy, rotor);
}

void drift_home(EnemyRecord& enemy, EnemyContext& context, int64_t radius, int64_t accel, int64_t sep_radius,
                int64_t sep_accel) {
    if (distance(enemy.home, enemy.pos) > radius) {
        const Vec w = nav_waypoint(enemy, context, enemy.home);
        enemy.vel = vec_add(enemy.vel, scaled(vec_direction(vec_sub(w, enemy.pos)), accel));
    }
    enemy.vel = vec_add(enemy.vel, separation_push(context, enemy.id, enemy.pos, enemy.kind, sep_radius, sep_accel));
}

int64_t nearest_ship_index_first(Vec point, const EnemyContext::ShipList& ships) {
    int64_t best = -1;
    int64_t best_distance = 0;
    for (std::size_t i = 0; i < ships.size(); ++i) {
        const auto& ship = ships[i];
        if (!ship || ship->downed) continue;
        const int64_t d = vec_length(vec_sub(point, ship->pos));
        if (best == -1 || d < best_distance) {
            best = static_cast<int64_t>(i);
            best_distance = d;
        }
    }
    return best;
}

const ObjectiveSpot* nearest_objective(const EnemyContext& context, Vec point) {
    const ObjectiveSpot* best = nullptr;
    int64_t best_distance = 0;
    for (const ObjectiveSpot& objective : context.objectives) {
        const int64_t d = vec_length(vec_sub(point, objective.pos));
        if (!best || d < best_distance) {
            best = &objective;
            best_distance = d;
        }
    }
    return best;
}

const ObjectiveSpot* find_objective(const EnemyContext& context, int64_t id) {
    if (id == -1) return nullptr;
    for (const ObjectiveSpot& objective : context.objectives) {
        if (objective.id == id) return &objective;
    }
    return nullptr;
}

} // namespace hv::enemy
