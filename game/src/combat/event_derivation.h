#pragma once

#include <vector>

#include "records/enemy_record.h"
#include "records/event.h"
#include "records/telegraph.h"
#include "world/world_state.h"

namespace hv::tick {

struct EventContext;

// The tick's events from the worlds before and after it: the module's own
// events first, then the seat, clear, enemy, explosive and hazard events,
// numbered on from the context's first ordinal. `stepped` holds every enemy
// as this tick's steps left it followed by the enemies minted this tick;
// `telegraphs` the telegraph list as this tick left it.
EventList derive_events(const WorldState& before, const WorldState& after, const std::vector<EnemyRecord>& stepped,
                        const std::vector<TelegraphRecord>& telegraphs, const EventContext& context);

} // namespace hv::tick
