#include "tick/advance.h"

#include <utility>

#include "tick/advance_stages.h"
#include "tick/tick_scratch.h"

namespace hv::tick {

namespace {

// Runs the scratch's end-of-tick reset however the tick ends.
class TickFinish {
public:
    explicit TickFinish(Scratch* scratch) : scratch_(scratch) {}
    TickFinish(const TickFinish&) = delete;
    TickFinish& operator=(const TickFinish&) = delete;
    ~TickFinish() {
        if (scratch_) scratch_reset(*scratch_);
    }

private:
    Scratch* scratch_;
};

constexpr TickStage kFullTickStages[] = {
    {"environment", prepare_environment},
    {"pilots", step_pilots},
    {"enemies", step_enemies},
    {"combat", step_combat},
    {"settle", settle_enemies},
    {"phases", step_phases},
    {"module", step_module},
    {"tally", step_tally},
    {"spawns", spawn_enemies},
    {"lists", grow_lists},
    {"next_world", build_next_world},
    {"run", step_run},
    {"events", collect_events},
    {"commit", commit_world},
};

} // namespace

std::span<const TickStage> full_tick_stages() { return kFullTickStages; }

TickResult advance(WorldState& world, const Prepared& prepared, const TickInput& input, Random& random,
                   Scratch* scratch) {
    TickFinish finish(scratch);
    TickContext t(world, prepared, input, random, scratch);
    if (!open_tick(t)) return std::move(t.result);
    prepare_environment(t);
    step_pilots(t);
    step_enemies(t);
    step_combat(t);
    settle_enemies(t);
    step_phases(t);
    step_module(t);
    step_tally(t);
    spawn_enemies(t);
    grow_lists(t);
    build_next_world(t);
    step_run(t);
    collect_events(t);
    commit_world(t);
    return std::move(t.result);
}

} // namespace hv::tick
