#pragma once

#include <cstdint>
#include <string>

namespace hv {

// What the respawn phase may do this tick; made each tick by the module's
// respawn_context from the flight content's respawn settings.
struct RespawnRule {
    std::string scope;  // names the respawn offers (module name, or the state id for holdouts)
    int64_t epoch = 0;  // the encounter state's epoch, 0 when it has none
    int64_t tick = 0;
    bool enabled = false;
    int64_t budget = 0;  // ships that may respawn in this tick
    int64_t delay = 0;   // countdown a newly downed ship receives
    int64_t grace = 0;   // ticks an offer stays open

    friend bool operator==(const RespawnRule&, const RespawnRule&) = default;
};

} // namespace hv
