#pragma once

// Worlds, prepared data and digests for the tick entry's tests and benchmark.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/random.h"
#include "content/gun_units.h"
#include "content/prepared.h"
#include "game/support/collimator_fixture.h"
#include "game/support/test_module.h"
#include "game/support/test_values.h"
#include "holdout/mint.h"
#include "math/fixed.h"
#include "modes/collimator/collimator_state.h"
#include "module_api/module.h"
#include "module_api/spawner_step.h"
#include "phases/respawn.h"
#include "pilot/environment/bounds.h"
#include "records/death_record.h"
#include "records/enemy_record.h"
#include "records/make_enemy.h"
#include "records/ship_record.h"
#include "records/solid_record.h"
#include "records/spawner_columns.h"
#include "records/step_output.h"
#include "records/tally_state.h"
#include "records/telegraph.h"
#include "tick/advance.h"
#include "tick/tick_scratch.h"
#include "value/sha256.h"
#include "world/step_records.h"
#include "world/tick_input.h"

namespace hv::tick::advance_test {

using testv::kOne;
using testv::units;

// The hulls' gun in the corridor tree: 10 hit points a bolt, 8 units a tick
// out to 200 units, one shot every 4 ticks from 6 units ahead of the hull.
inline constexpr int64_t kGunDamage = 10 * kOne;
inline constexpr int64_t kGunSpeed = 8 * kOne;
inline constexpr int64_t kGunRange = 200 * kOne;
inline constexpr int64_t kGunInterval = 4 * kOne;
inline constexpr int64_t kGunMuzzle = 6 * kOne;
inline constexpr int64_t kMaxBolts = 1024;
// The herald's gun is a charge gun: it fires on release, charged after a hold of 10 ticks.
inline constexpr int64_t kHeraldChargeTicks = 10;
inline constexpr int64_t kHeraldChargeDamage = 30 * kOne;

// A kind whose step needs no tuning block of its own.
inline constexpr EnemyKind kBenchKind = EnemyKind::PULSAR;

// The collimator fixture read as the session reads it.
// The fixture tree with the bench kind registered for enemies and combat.
inline NativeValue corridor_tree() {
    NativeValue tree = collimator_fixture::tree();
    // Hulls that fly: the sample's hull numbers barely move a ship.
    for (const char* hull : {"bastion", "lance", "herald"}) {
        NativeValue& h = sample::at(tree, std::string("flight.hull.") + hull);
        sample::at(h, "ACCEL") = NativeValue::integer(kOne / 4);
        sample::at(h, "DAMP_PER_TICK") = NativeValue::integer(kOne - kOne / 50);
        sample::at(h, "MASS") = NativeValue::integer(kOne);
    }
    // Guns that fire while held: the sample's gun numbers make every gun a
    // charge gun with a muzzle a thousand units ahead.
    for (const char* hull : {"bastion", "lance", "herald"}) {
        NativeValue& g = sample::at(tree, std::string("flight.gun.") + hull);
        sample::at(g, "DMG") = NativeValue::integer(kGunDamage);
        sample::at(g, "SPEED") = NativeValue::integer(kGunSpeed);
        sample::at(g, "RANGE") = NativeValue::integer(kGunRange);
        sample::at(g, "FIRE_INTERVAL_TICKS") = NativeValue::integer(kGunInterval);
        sample::at(g, "RAMP_INTERVAL_TICKS") = NativeValue::integer(kGunInterval);
        sample::at(g, "SPREAD") = NativeValue::integer(0);
        sample::at(g, "BURST_PELLETS") = NativeValue::integer(1);
        sample::at(g, "RAMP_TICKS") = NativeValue::integer(0);
        const bool herald = std::string(hull) == "herald";
        sample::at(g, "CHARGE_TICKS") = NativeValue::integer(herald ? kHeraldChargeTicks : 0);
        sample::at(g, "CHARGE_DMG") = NativeValue::integer(herald ? kHeraldChargeDamage : kGunDamage);
        NativeValue base = NativeValue::array();
        base.items.push_back(NativeValue::integer(0));
        sample::at(g, "PELLET_BASE") = std::move(base);
        sample::at(g, "MUZZLE") = NativeValue::vector(Vec{kGunMuzzle, 0});
    }
    // Buckets of 64 units, as the units content's smallest cell gives them: the
    // sample's placeholder shifts would make one bucket of the whole arena.
    sample::at(tree, "enemy.context.gridMinShift") = NativeValue::integer(22);
    sample::at(tree, "operations.combat.GRID_MIN_SHIFT") = NativeValue::integer(22);
    // Room for every seat's bolts: the sample allows 13 in the air at once.
    sample::at(tree, "operations.combat.MAX_PROJECTILES") = NativeValue::integer(kMaxBolts);
    NativeValue& queries = sample::at(tree, "enemy.context.queries.kinds");
    queries.append_field(enemy_kind_name(kBenchKind), NativeValue(sample::at(queries, "glint")));
    NativeValue& shapes = sample::at(tree, "enemy.geometry.ordinary");
    shapes.append_field(enemy_kind_name(kBenchKind), NativeValue(sample::at(shapes, "glint")));
    NativeValue& combat = sample::at(tree, "enemy.combat.kinds");
    combat.append_field(enemy_kind_name(kBenchKind), NativeValue(sample::at(combat, "glint")));
    // The pockets' emplacements field the bench kind too (glints have no step).
    for (NativeValue& node : sample::at(tree, "module.nodes").items)
        sample::at(node, "kind") = NativeValue::text(enemy_kind_name(kBenchKind));
    for (const char* table : {"module.director.STEP", "module.director.HP_MILLI"}) {
        NativeValue& rows = sample::at(tree, table);
        rows.append_field(enemy_kind_name(kBenchKind), NativeValue(sample::at(rows, "glint")));
    }
    // An all-zero profile keeps the bench kind still: it neither moves nor pulses.
    sample::at(tree, "enemy.context.profiles.pulsar") = sample::tuning_block_value(enemy::PulsarTuning{});
    return tree;
}

inline std::unique_ptr<Prepared> collimator_prepared() {
    auto prepared = std::make_unique<Prepared>();
    const ReadResult read = read_prepared_tree(corridor_tree(), *prepared);
    EXPECT_TRUE(read) << read.reason();
    return prepared;
}

inline std::shared_ptr<EncounterState> collimator_state() {
    auto state = std::make_shared<collimator::CollimatorState>();
    state->awakePockets.assign(2, false);
    state->waveSeen.assign(2, false);
    state->openedAt.assign(2, -1);
    return state;
}

// A module's gun: pellets of 3 hit points at 5 units a tick from 2 units
// ahead, one shot every 2 ticks.
inline GunUnits plain_gun(int64_t pellets = 1) {
    GunUnits gun;
    gun.DMG = 3 * kOne;
    gun.SPEED = 5 * kOne;
    gun.RANGE = 100 * kOne;
    gun.FIRE_INTERVAL_TICKS = 2 * kOne;
    gun.RAMP_INTERVAL_TICKS = 2 * kOne;
    gun.BURST_PELLETS = pellets;
    gun.CHARGE_DMG = gun.DMG;
    gun.MUZZLE = units(2, 0);
    return gun;
}

inline ShipRecord ship(int64_t seat, Vec pos) {
    return make_ship(100 + seat, seat, 1000, 0, pos, Vec{kOne, 0}, ShipRun(), "bastion");
}

// A corridor world: `seats` ships near the start, the next id at 1000.
inline WorldState corridor_world(std::size_t seats, std::shared_ptr<EncounterState> state = collimator_state()) {
    WorldState world;
    for (std::size_t i = 0; i < seats; ++i) {
        const auto seat = static_cast<int64_t>(i);
        world.crew.push_back(ship(seat, units(100 + 40 * (seat % 8), 30 * (seat / 8) - 60)));
        world.seats.push_back(100 + seat);
    }
    world.nextEntityId = 1000;
    world.seed = 7;
    world.encounter = std::move(state);
    world.spawners = SpawnerColumns::make(2);
    world.tally = tally::TallyState::make();
    return world;
}

// `count` enemies of a kind with a native step, on a grid in front of the ships.
inline void add_enemies(WorldState& world, std::size_t count, EnemyKind kind = kBenchKind) {
    for (std::size_t i = 0; i < count; ++i) {
        const Vec pos = units(300 + 25 * static_cast<int64_t>(i % 16), 25 * static_cast<int64_t>(i / 16) - 80);
        world.enemies.push_back(make_enemy(world.nextEntityId, kind, pos, 100, 0, SpawnOptions{}));
        world.nextEntityId = wrap_add(world.nextEntityId, 1);
    }
}

// `count` round solids off the corridor's centre line.
inline void add_solids(WorldState& world, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        SolidRecord s;
        s.body.id = world.nextEntityId;
        world.nextEntityId = wrap_add(world.nextEntityId, 1);
        s.body.pos = units(200 + 30 * static_cast<int64_t>(i % 20), i % 2 == 0 ? 120 : -120);
        s.body.r = 4 * kOne;
        if (i % 3 == 0) s.body.shapes = make_shape_list({collimator_fixture::square(3)});
        world.solids.push_back(std::move(s));
    }
}

// Every seat thrusting; seats fire on alternate ticks.
inline TickInput inputs_for(const WorldState& world, int64_t tick) {
    TickInput input;
    input.tick = tick;
    for (std::size_t i = 0; i < world.crew.size(); ++i) {
        ShipInput in;
        in.thrust = kOne;
        in.turn = (tick + static_cast<int64_t>(i)) % 5 == 0 ? kOne : 0;
        in.fire = static_cast<uint8_t>((tick + static_cast<int64_t>(i)) % 2);
        in.aim = Vec{kOne, 0};
        input.inputs.push_back(in);
    }
    return input;
}

inline NativeValue vec_value(Vec v) { return NativeValue::vector(v); }

// A digest of everything the tick writes into the world.
inline std::string world_digest(const WorldState& w) {
    NativeValue all = NativeValue::array();
    NativeValue crew = NativeValue::array();
    for (const std::optional<ShipRecord>& s : w.crew) crew.items.push_back(s ? write_ship(*s) : NativeValue());
    all.items.push_back(std::move(crew));
    NativeValue solids = NativeValue::array();
    for (const SolidRecord& s : w.solids) solids.items.push_back(write_solid_record(s));
    all.items.push_back(std::move(solids));
    NativeValue enemies = NativeValue::array();
    for (const EnemyRecord& e : w.enemies) enemies.items.push_back(enemy_to_native(e));
    all.items.push_back(std::move(enemies));
    NativeValue bolts = NativeValue::array();
    for (const BoltRecord& b : w.bolts) {
        bolts.items.push_back(NativeValue::integer(b.body.id));
        bolts.items.push_back(vec_value(b.body.pos));
        bolts.items.push_back(vec_value(b.body.vel.value_or(Vec{})));
        bolts.items.push_back(NativeValue::integer(b.dmg));
        bolts.items.push_back(NativeValue::integer(b.dieTick));
    }
    all.items.push_back(std::move(bolts));
    NativeValue cells = NativeValue::array();
    for (const CellRecord& c : w.cells) cells.items.push_back(vec_value(c.body.pos));
    all.items.push_back(std::move(cells));
    all.items.push_back(NativeValue::integer(static_cast<int64_t>(w.emps.size())));
    NativeValue zones = NativeValue::array();
    for (const ZoneRecord& z : w.zones) zones.items.push_back(vec_value(z.body.pos));
    all.items.push_back(std::move(zones));
    NativeValue telegraphs = NativeValue::array();
    for (const TelegraphRecord& t : w.telegraphs) telegraphs.items.push_back(write_telegraph(t));
    all.items.push_back(std::move(telegraphs));
    NativeValue deaths = NativeValue::array();
    for (const DeathRecord& d : w.deaths) deaths.items.push_back(death_record_to_native(d));
    all.items.push_back(std::move(deaths));
    NativeValue seats = NativeValue::array();
    for (int64_t id : w.seats) seats.items.push_back(NativeValue::integer(id));
    all.items.push_back(std::move(seats));
    all.items.push_back(NativeValue::integer(w.nextEntityId));
    all.items.push_back(NativeValue::integer(w.clears));
    all.items.push_back(NativeValue::integer(w.seed));
    all.items.push_back(w.encounter ? w.encounter->write() : NativeValue());
    all.items.push_back(SpawnerColumns::write(w.spawners));
    all.items.push_back(w.run ? RunState::write(*w.run) : NativeValue());
    all.items.push_back(tally::TallyState::write(w.tally));
    return value_digest(all);
}

// A module whose step hands the context's lists back and lets a test change
// the output. Arena: a circle around the origin, 5000 units unless given.
class ScriptedModule : public testing::BareModule {
public:
    explicit ScriptedModule(int64_t arena_radius = 5000 * kOne)
        : BareModule("scripted"), arena_(make_circle_bounds(Vec{}, arena_radius)) {}

    std::function<void(const StepContext&, StepOutput&)> script;
    std::optional<GunUnits> gun;  // every seat's gun override when set
    std::string run_name;
    int64_t clear = -1;
    mutable std::vector<int64_t> step_next_ids;
    mutable int64_t steps = 0;

    std::shared_ptr<const ArenaBounds> bounds(const EncounterState&) const override { return arena_; }
    std::string next_encounter(const WorldState&) const override { return run_name; }
    bool pre_tick_takeover(WorldState&, const std::vector<bool>&, const std::vector<bool>&,
                           const std::vector<bool>&) const override {
        return false;
    }
    int64_t clear_phase() const override { return clear; }
    std::optional<GunUnits> gun_override(const EncounterState&, const ShipRecord&, int64_t, const ShipRecord&,
                                         int64_t) const override {
        return gun;
    }
    StepOutput step_tick(const StepContext& context) const override {
        ++steps;
        step_next_ids.push_back(context.next_id);
        StepOutput out;
        out.state = context.world.encounter->clone();
        out.crew = context.seats;
        out.enemies = context.enemies;
        out.zones = context.zones;
        out.solids = context.world.solids;
        out.cells = context.cells;
        out.bolts = context.enemy_bolts;
        if (script) script(context, out);
        return out;
    }

private:
    std::shared_ptr<const ArenaBounds> arena_;
};

// The collimator's prepared data with the scripted module in its place.
inline std::unique_ptr<Prepared> scripted_prepared(std::shared_ptr<ScriptedModule> module) {
    std::unique_ptr<Prepared> prepared = collimator_prepared();
    prepared->module = std::move(module);
    return prepared;
}

inline std::shared_ptr<EncounterState> scripted_state(int64_t phase = 0) {
    return std::make_shared<testing::TestState>("scripted", phase);
}

} // namespace hv::tick::advance_test
