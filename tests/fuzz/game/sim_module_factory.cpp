// Encounter module factory: each module's builder reads its part of the tree
// (arena, spawners, walls, ...); read on its own, without the coverage check.
// A module that is built must open without stopping; a holdout yard's
// opening must fit its own content and survive its schedule and a few
// ticks of its round machine.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/random.h"
#include "content/opening_layout.h"
#include "fuzz/game/sim_fuzz.h"
#include "holdout/round_step.h"
#include "modes/encounter_state_reader.h"
#include "modes/holdout/holdout_module.h"
#include "modes/module_factory.h"
#include "module_api/spawner_step.h"

namespace {

void run_yard(const hv::tick::HoldoutModule& module, const hv::EncounterState& opened) {
    const hv::SpawnerColumns columns = hv::SpawnerColumns::make(module.prepared.nodes.size());
    FUZZ_CHECK(hv::tick::holdout_state_fits(module, opened, columns).ok());
    // The stored form reads back and still fits.
    const std::shared_ptr<hv::EncounterState> back = hv::read_encounter_state(opened.write());
    FUZZ_CHECK(back && hv::tick::holdout_state_fits(module, *back, columns).ok());
    (void)module.schedule(columns, opened, {}, 1, 1);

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
        state = hv::holdout::step_round(in).state;
        c = module.schedule(c, *state, enemies, tick, 1).columns;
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
    const auto* holdout = dynamic_cast<const hv::tick::HoldoutModule*>(module.get());
    if (!holdout) return 0;
    hv::OpeningLayout layout;
    hv::Random random(size);
    FUZZ_CHECK(module->fill_layout(2, 100, random, layout));
    FUZZ_CHECK(layout.state != nullptr);
    run_yard(*holdout, *layout.state);
    return 0;
}
