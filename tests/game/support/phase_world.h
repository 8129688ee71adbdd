#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/random.h"
#include "combat/collision_world.h"
#include "combat/frame.h"
#include "game/support/combat_fixture.h"
#include "game/support/test_records.h"
#include "pilot/environment/bounds.h"

namespace hv::combat::testing {

using testr::run_of;
using testr::solid_at;

inline BoltRecord bolt_at(int64_t id, Vec pos, Vec vel, int64_t owner, int64_t dieTick = 1000) {
    BoltRecord b;
    b.body.id = id;
    b.body.pos = pos;
    b.body.vel = vel;
    b.owner = owner;
    b.dieTick = dieTick;
    b.dmg = 4;
    b.hullId = owner == -1 ? "brute" : "bastion";
    return b;
}

// One combat step over hand-made lists: a circle arena of radius 100 at the
// origin, tick 40, rules from small_rules() with splashes of three fragments.
struct PhaseWorld {
    CombatRules rules = small_rules();
    CircleBounds bounds;
    Random random{11};
    std::vector<SolidRecord> solids;
    std::vector<SolidRecord> moduleSolids;
    std::vector<BoltRecord> bolts;
    std::vector<EmpRecord> emps;
    std::vector<CargoBody> cargo;
    ShotPlans plans;
    SeatList seats;
    std::vector<EnemyRecord> enemies;
    CollisionWorld collision;
    CombatContext context;
    int64_t nextId = 500;

    PhaseWorld() {
        bounds.r = 100 * U;
        rules.max_projectiles = 64;
        rules.splash_count = 3;
        rules.splash_speed_min_milli = 500;
        rules.splash_speed_max_milli = 500;
        rules.splash_cone_ang = 0;
        rules.splash_life_ticks = 6;
        context.bounds = &bounds;
        context.rules = &rules;
        context.random = &random;
        context.shotPlans = &plans;
        context.tick = 40;
        context.moduleSolids = &moduleSolids;
    }

    ShipRecord& seat(int64_t id, Vec pos, const char* hull = "bastion") {
        seats.push_back(ship_of(static_cast<int64_t>(seats.size()), id, pos, hull));
        seats.back()->run = run_of({});
        // The kind state the pilot step keeps for these hulls.
        if (std::string(hull) == "bastion") {
            seats.back()->k.aegisHp = 0;
            seats.back()->k.breakTick = -1;
        }
        if (std::string(hull) == "herald") seats.back()->k.firedCharged = false;
        plans.emplace_back(std::nullopt);
        return *seats.back();
    }
    EnemyRecord& enemy(EnemyKind kind, int64_t id, Vec pos) {
        enemies.push_back(enemy_of(kind, id, pos));
        return enemies.back();
    }
    // Builds the collision world over the solids (call after adding them).
    void walls() {
        collision = build_collision_world(solids, moduleSolids, rules.projectile_r, rules.grid_min_shift, nullptr);
        context.collision = &collision;
    }

    CombatResult run() {
        CombatLists lists;
        lists.seats = seats;
        lists.enemies = enemies;
        lists.solids = &solids;
        lists.bolts = &bolts;
        lists.emps = &emps;
        lists.nextId = nextId;
        context.cargo = cargo.empty() ? nullptr : &cargo;
        CombatResult result;
        run_frame(result, context, lists);
        return result;
    }
};

} // namespace hv::combat::testing
