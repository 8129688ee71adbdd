#pragma once

// Enemies, ships and the lists one enemy tick reads, for the enemy step tests.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/random.h"
#include "content/enemy_tuning.h"
#include "enemy/context.h"
#include "enemy/step.h"
#include "game/support/test_bounds.h"
#include "game/support/test_values.h"
#include "geometry/solid_bodies.h"
#include "records/enemy_record.h"
#include "records/enemy_state.h"
#include "records/ship_record.h"

namespace hv::enemy_test {

using testv::kOne;

// A tuning whose registry gives each of the kinds a radius of 1.0, with no
// damping, an enemy grid from 2^20, room for max_telegraphs and a lance hull
// of bound radius lance_r; a test sets the profile values it reasons about.
inline enemy::EnemyTuning registry_tuning(const std::vector<EnemyKind>& kinds, int64_t max_telegraphs,
                                          int64_t lance_r) {
    enemy::EnemyTuning t;
    for (EnemyKind kind : kinds) {
        enemy::EnemyQuery q;
        q.radius = kOne;
        t.queries[static_cast<std::size_t>(kind)] = q;
    }
    t.damp_per_tick = kOne;
    t.grid_min_shift = 20;
    t.max_telegraphs = max_telegraphs;
    t.hulls["lance"].bound_r = lance_r;
    return t;
}

// Every enemy kind, in number order.
inline std::vector<EnemyKind> every_kind() {
    std::vector<EnemyKind> kinds;
    for (int k = 0; k < kEnemyKindCount; ++k) kinds.push_back(static_cast<EnemyKind>(k));
    return kinds;
}

// A solid body of radius r, standing still, facing as given.
inline SolidBody solid_at(int64_t id, Vec pos, int64_t r = kOne, Vec facing = {}) {
    SolidBody b;
    b.id = id;
    b.pos = pos;
    b.radius = r;
    b.facing = facing;
    return b;
}

// A fresh enemy with 10 hit points, no target and no taunter, at home where it stands.
inline EnemyRecord enemy_at(EnemyKind kind, int64_t id, Vec pos, Vec facing = {kOne, 0}) {
    EnemyRecord e;
    e.kind = kind;
    e.id = id;
    e.hp = 10;
    e.target = -1;
    e.taunter = -1;
    e.pos = pos;
    e.home = pos;
    e.facing = facing;
    e.state = fresh_state(kind, 0);
    return e;
}

// A lance with 100 hit points.
inline ShipRecord lance_at(int64_t id, Vec pos) {
    ShipRecord s;
    s.id = id;
    s.pos = pos;
    s.hp = 100;
    s.hullId = "lance";
    return s;
}

// What one enemy tick reads, in an unbounded arena with the next id at 500.
struct EnemyWorld {
    enemy::EnemyTuning tuning;
    int64_t world_telegraphs = 3;
    int64_t seat_count = 1;
    std::vector<EnemyRecord> enemies;
    std::vector<std::optional<ShipRecord>> seats;
    std::vector<ZoneRecord> zones;
    std::vector<SolidBody> solids;
    Random random{7};

    explicit EnemyWorld(enemy::EnemyTuning t, int64_t telegraphs = 3, int64_t seat_count_ = 1)
        : tuning(std::move(t)), world_telegraphs(telegraphs), seat_count(seat_count_) {}

    void prepare(enemy::EnemyContext& context, bool reuse = false, int64_t tick = 30) {
        ASSERT_TRUE(context.begin_tick(tuning, enemies, seats, zones, solids, {}, {}, test::no_bounds(), tick, random,
                                       500, world_telegraphs, seat_count, reuse));
    }
    // One enemy's step as the driver runs it, without the motion step.
    EnemyRecord step(const EnemyRecord& e, enemy::EnemyContext& context, int64_t tick = 30) {
        enemies = {e};
        prepare(context, false, tick);
        EnemyRecord out = e;
        enemy::dispatch(out, context);
        return out;
    }
};

} // namespace hv::enemy_test
