#include "combat/frame.h"

#include <utility>

#include "base/combat_fail.h"
#include "combat/beam_gunfire.h"
#include "combat/bolt_flight.h"
#include "combat/emp_pulses.h"
#include "combat/frame_records.h"
#include "combat/seat_gunfire.h"
#include "combat/start_strikes.h"
#include "world/step_records.h"

namespace hv::combat {

namespace {

[[nodiscard]] bool frame_complete(const CombatContext& context, const CombatLists& lists) {
    return lists.solids && lists.bolts && lists.emps && context.rules && context.bounds && context.shotPlans &&
           context.random && context.shotPlans->size() == lists.seats.size();
}

// Phase 2: bodies for every enemy (gone ones too), the grid over the others.
void hit_bodies_and_grid(CombatFrame& frame) {
    frame.hitBodies.reserve(frame.enemies.size());
    for (const EnemyRecord& enemy : frame.enemies) frame.hitBodies.push_back(hit_body_of(*frame.rules, enemy));
    index_enemies(frame.grid, frame.enemies, enemy_reach(frame.enemies, frame.hitBodies), frame.rules->grid_min_shift);
}

} // namespace

void run_frame(CombatResult& result, const CombatContext& context, CombatLists& lists) {
    clear_combat_error();
    CombatFrame frame;
    frame.context = &context;
    frame.chrysalisShieldRadius = context.chrysalisShieldRadius.value_or(0);
    if (!frame_complete(context, lists)) combat_fail("incomplete combat frame");
    step_frame(result, frame, lists);
}

void step_frame(CombatResult& result, CombatFrame& frame, CombatLists& lists) {
    const CombatContext& context = *frame.context;

    // 1. Take over the lists.
    frame.rules = context.rules;
    frame.upgrades = &context.rules->upgrades;
    frame.tick = context.tick;
    frame.random = context.random;
    frame.seats = std::move(lists.seats);
    lists.seats.clear();
    frame.enemies = std::move(lists.enemies);
    lists.enemies.clear();
    frame.touched.assign(frame.enemies.size(), 0);
    frame.solids = lists.solids;
    frame.worldBolts = lists.bolts;
    frame.worldEmps = lists.emps;
    frame.nextId = lists.nextId;
    frame.hostileDamping = frame.rules->hostile_damping;
    frame.tallies.assign(frame.seats.size(), SeatTally{});

    // 2. Hit bodies and grid.
    hit_bodies_and_grid(frame);

    // 3-5. Strikes without projectiles.
    lance_arrival_strikes(frame);
    ballast_crush(frame);
    anchor_shock(frame);
    // 6. Beams, only when a seat fires one this tick.
    beam_gunfire(frame);
    // 7. Bolts in flight and their impacts.
    step_bolts(frame);
    // 8. Seat gunfire.
    seat_gunfire(frame);
    // 9. EMP pulses.
    step_emp_pulses(frame);

    // 10. Hand over.
    result.solidDamage = std::move(frame.solidDamage);
    result.enemies = std::move(frame.enemies);
    result.seats = std::move(frame.seats);
    result.bolts = std::move(frame.newBolts);
    result.emps = std::move(frame.emps);
    result.tallies = std::move(frame.tallies);
    result.trails = std::move(frame.trails);
    result.nextId = frame.nextId;
}

CombatContext combat_context_of(const tick::CombatStepContext& step, const ShotPlans& shotPlans) {
    CombatContext context;
    context.prepared = &step.prepared;
    context.bounds = step.arena_bounds.get();
    context.gravity = step.gravity_field.get();
    context.collision = step.combat_grid;
    context.moduleSolids = &step.fixed_solids;
    context.shotPlans = &shotPlans;
    context.friendly_fire = step.friendly_fire;
    context.track_contributions = step.track_contributions;
    context.rules = &step.combat_rules;
    context.tick = step.tick;
    context.random = &step.random;
    return context;
}

ShotPlans shot_plans_of(const std::vector<std::optional<GunUnits>>& gunSlots) {
    ShotPlans plans;
    plans.reserve(gunSlots.size());
    for (const auto& slot : gunSlots) {
        if (!slot) {
            plans.emplace_back(std::nullopt);
            continue;
        }
        std::shared_ptr<const BeamShot> beam;
        if (slot->sustained) beam = std::make_shared<const BeamShot>(BeamShot{slot->sustained->damagePerTick, slot->sustained->range});
        plans.emplace_back(ShotPlan{*slot, slot->cards, std::move(beam)});
    }
    return plans;
}

} // namespace hv::combat
