#pragma once

#include <memory>

#include "records/event.h"
#include "world/handoff.h"
#include "world/world_state.h"

namespace hv {

struct Random;
struct TickInput;

namespace tick {

struct Prepared;
struct Scratch;

// What one tick hands back besides the world it changed.
struct TickResult {
    std::vector<Event> events;  // in emission order
    bool leg_finished = false;  // the run step ended the leg; handoff is set
    bool epoch_advanced = false;  // the module step opened a new encounter epoch
    std::shared_ptr<const Handoff> handoff;  // only when leg_finished
};

// Advances the world by exactly one tick. The input holds one ship input per
// seat of the world's crew, in seat order, and the prepared data holds a
// module. The same world, prepared data, input and random state give the same
// next world, events and random state; a scratch only saves allocations.
// The world changes only at the early exits and at the final commit: when a
// called step throws, the world is as the seat requests left it and the
// scratch has had its end-of-tick reset.
TickResult advance(WorldState& world, const Prepared& prepared, const TickInput& input, Random& random,
                   Scratch* scratch);

} // namespace tick
} // namespace hv
