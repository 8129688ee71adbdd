// Encounter module factory: each module's builder reads its part of the tree
// (arena, spawners, walls, ...); read on its own, without the coverage check.
// A panopticon module built from the input then opens and plays a few ticks
// in every phase, and a holdout yard's opening must fit its own content and
// survive its schedule, its seats' overcharge guns and a few ticks of its
// round machine and yard upkeep: accepted content must never reach a fault of the step.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/random.h"
#include "content/combat_rules.h"
#include "content/enemy_tuning.h"
#include "content/opening_layout.h"
#include "enemy/boss_support.h"
#include "enemy/context.h"
#include "modes/module_factory.h"
#include "modes/panopticon/panopticon_module.h"
#include "modes/panopticon/panopticon_state.h"
#include "phases/respawn.h"
#include "records/step_output.h"
#include "world/step_records.h"
#include "world/world_state.h"
#include "fuzz/game/sim_fuzz.h"
#include "game/support/step_harness.h"
#include "holdout/round_step.h"
#include "holdout/yard_upkeep.h"
#include "modes/encounter_state_reader.h"
#include "modes/holdout/holdout_module.h"
#include "module_api/spawner_step.h"

namespace {

void run_yard(const hv::tick::HoldoutModule& module, const hv::EncounterState& opened) {
    const hv::SpawnerColumns columns = hv::SpawnerColumns::make(module.prepared.nodes.size());
    FUZZ_CHECK(hv::tick::holdout_state_fits(module, opened, columns).ok());
    // The stored form reads back and still fits.
    const std::shared_ptr<hv::EncounterState> back = hv::read_encounter_state(opened.write());
    FUZZ_CHECK(back && hv::tick::holdout_state_fits(module, *back, columns).ok());
    (void)module.schedule(columns, opened, {}, 1, 1);

    // Every seat's overcharge on the fuzzed tuning, then on slot lists cut short.
    std::shared_ptr<hv::EncounterState> charged = opened.clone();
    auto& yard = dynamic_cast<hv::YardState&>(*charged);
    for (size_t i = 0; i < yard.ocKind.size(); ++i) yard.ocKind[i] = static_cast<int64_t>(i % 6);
    for (int64_t& until : yard.ocUntil) until = 50;
    for (const char* hull : {"bastion", "lance", "herald"}) {
        const hv::ShipRecord ship = hv::make_ship(100, 0, 1000, 0, {}, hv::Vec{hv::fuzz::kOne, 0}, hv::ShipRun(), hull);
        for (int64_t seat = -1; seat <= 17; ++seat) (void)module.gun_override(yard, ship, seat, ship, 7);
        yard.ocFrom.resize(2);
        (void)module.gun_override(yard, ship, 3, ship, 7);
    }
    hv::enemy::EnemyContext view;
    module.fill_enemy_context(opened, view);
    FUZZ_CHECK(view.boss_roster && view.boss_roster->rows.size() == module.prepared.nodes.size());

    // A few live ticks: the round plan, the site and the schedule on fuzzed tuning.
    std::shared_ptr<hv::EncounterState> live = opened.clone();
    live->phase = 0;
    std::shared_ptr<const hv::YardState> state = std::dynamic_pointer_cast<const hv::YardState>(
        std::shared_ptr<const hv::EncounterState>(live));
    const std::vector<std::optional<hv::ShipRecord>> ships(1);
    const std::vector<hv::EnemyRecord> enemies;
    const std::vector<hv::TelegraphRecord> telegraphs;
    hv::Random random(1);
    hv::SpawnerColumns c = columns;
    for (int64_t tick = 1; tick <= 4; ++tick) {
        hv::holdout::HoldoutTickInput in;
        in.state = state;
        in.ships = &ships;
        in.enemies = &enemies;
        in.telegraphs = &telegraphs;
        in.sent = c.fired;
        in.tick = tick;
        in.random = &random;
        in.prepared = &module.prepared;
        std::shared_ptr<hv::YardState> next = hv::holdout::step_round(in).state;
        // The yard's own upkeep: hot set, site, vessels and overcharge slots.
        hv::holdout::yard_objectives_update(*next, *state, module.prepared, tick, random);
        std::vector<hv::BoltRecord> bolts;
        hv::holdout::yard_bookkeeping_update(*next, *state, module.prepared, ships, c.fired, bolts, {}, enemies, tick,
                                             random);
        state = next;
        hv::SpawnResult spawned = module.schedule(c, *state, enemies, tick, 1);
        c = spawned.columns;
        // The yard's admission places the rows on fuzzed berth and torch values.
        (void)module.finish_spawns(*state, enemies, std::move(spawned.rows));
        (void)module.enemy_override(*state, enemies, tick);
    }
}

} // namespace

namespace {

void play_panopticon(const hv::tick::Module& module, const hv::panopticon::PanopticonFacts& facts) {
    using namespace hv;
    Random random(7);
    OpeningLayout layout;
    FUZZ_CHECK(module.fill_layout(2, 1, random, layout));
    const auto& opening = dynamic_cast<const panopticon::PanopticonState&>(*layout.state);
    FUZZ_CHECK(panopticon::panopticon_state_fits(module, opening).ok());

    SeatList seats;
    for (int64_t i = 0; i < 2; ++i) {
        const Vec pos = i < static_cast<int64_t>(facts.nodes.size()) ? facts.nodes[static_cast<size_t>(i)] : facts.mintAt;
        ShipRecord ship = make_ship(100 + i, i, 1000, 0, pos, Vec{fuzz::kOne, 0}, ShipRun(), "bastion");
        ship.attune = 1 + i;
        ship.firePressTick = 1;
        seats.push_back(std::move(ship));
    }
    std::vector<BoltRecord> bolts;
    for (const Vec at : {facts.eye, facts.mintAt}) {
        BoltRecord b;
        b.body.id = static_cast<int64_t>(bolts.size()) + 1;
        b.body.pos = at;
        b.owner = 100;
        b.dmg = 5;
        b.attune = 1;
        bolts.push_back(b);
    }
    test::StepHarness h;
    h.bolts = bolts;
    h.restart.assign(2, false);
    h.edges.assign(2, true);
    h.random = random;  // the steps draw on from where the layout left off
    for (int64_t phase = 0; phase < 8; ++phase) {
        auto state = std::make_shared<panopticon::PanopticonState>(opening);
        state->phase = phase;
        h.world = WorldState();
        h.world.encounter = state;
        h.world.crew = seats;
        for (int64_t t = 1; t <= 4; ++t) {
            (void)module.bounds(*h.world.encounter);
            (void)module.fixed_solids(*h.world.encounter);
            h.seats = h.world.crew;
            h.tick = t;
            StepOutput out = h.step(module);
            FUZZ_CHECK(out.state != nullptr);
            h.world.encounter = out.state;
            h.world.crew = out.crew;
            h.world.solids = out.solids;
            h.world.solids.insert(h.world.solids.end(), out.added_solids.begin(), out.added_solids.end());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    std::string error;
    const std::unique_ptr<hv::tick::Module> module = hv::tick::make_module(input, error);
    FUZZ_CHECK(module || !error.empty());
    if (!module) return 0;
    if (const auto facts = hv::panopticon::panopticon_facts(*module)) play_panopticon(*module, *facts);
    const auto* holdout = dynamic_cast<const hv::tick::HoldoutModule*>(module.get());
    if (!holdout) return 0;
    hv::OpeningLayout layout;
    hv::Random random(size);
    FUZZ_CHECK(module->fill_layout(2, 100, random, layout));
    FUZZ_CHECK(layout.state != nullptr);
    run_yard(*holdout, *layout.state);
    return 0;
}
