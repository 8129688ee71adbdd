#pragma once

#include <memory>
#include <vector>

#include "content/combat_rules.h"
#include "game/support/test_records.h"
#include "records/enemy_record.h"
#include "records/enemy_state.h"
#include "records/shape.h"
#include "records/ship_record.h"

namespace hv::combat::testing {

constexpr int64_t U = testv::kOne;

// A square of half side h about the origin, edges counter-clockwise.
inline Shape square(int64_t h) {
    return testr::square(h, h * 92682 / 65536);  // h·√2, close enough for a bound
}

inline EnemyRecord enemy_of(EnemyKind kind, int64_t id, Vec pos) {
    EnemyRecord e;
    e.kind = kind;
    e.id = id;
    e.pos = pos;
    e.facing = {U, 0};
    e.hp = 10;
    e.state = fresh_state(kind, 0);
    return e;
}

inline ShipRecord ship_of(int64_t seat, int64_t id, Vec pos, const char* hull = "bastion") {
    ShipRecord s;
    s.seat = seat;
    s.id = id;
    s.pos = pos;
    s.facing = {U, 0};
    s.hp = 100 * U;
    s.hullId = hull;
    return s;
}

// Rules with a plain circle body of radius r for the kind.
inline void add_circle_kind(CombatRules& rules, EnemyKind kind, int64_t r, int64_t max_hp = 10) {
    EnemyBody body;
    body.radius = r;
    body.max_hp = max_hp;
    rules.bodies[static_cast<std::size_t>(kind)] = body;
    CombatGeometry g;
    g.shapes_null = true;
    g.bound_r = r;
    rules.geometry[static_cast<std::size_t>(kind)] = g;
}

inline CombatRules small_rules() {
    CombatRules rules;
    rules.projectile_r = U / 4;
    rules.grid_min_shift = 16;
    rules.max_projectiles = 8;
    for (HullUnits& hull : rules.enemy_hulls) {
        hull.SHAPES = {square(U)};
        hull.BOUND_R = 92682;
    }
    add_circle_kind(rules, EnemyKind::GRIT, U);
    add_circle_kind(rules, EnemyKind::CHRYSALIS, U);
    return rules;
}

} // namespace hv::combat::testing
