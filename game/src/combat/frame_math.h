#pragma once

#include <cstdint>
#include <optional>

#include "combat/frame.h"
#include "math/fixed.h"
#include "math/geometry.h"

namespace hv::combat {

inline Vec vec_times(Vec v, int64_t k) { return {fixed_mul(v.x, k), fixed_mul(v.y, k)}; }

// Segment start + direction x distance.
inline Vec point_along(const Segment& s, int64_t distance) { return vec_add(s.a, vec_times(s.dir, distance)); }

// The seat's ship when it is held and not downed.
inline ShipRecord* live_ship(CombatFrame& frame, std::size_t seat) {
    auto& slot = frame.seats[seat];
    return slot && !slot->downed ? &*slot : nullptr;
}

// The first seat whose held ship has the id; -1 for none (or the id -1).
inline int64_t owner_seat_of(const CombatFrame& frame, int64_t ownerId) {
    if (ownerId == -1) return -1;
    for (std::size_t i = 0; i < frame.seats.size(); ++i)
        if (frame.seats[i] && frame.seats[i]->id == ownerId) return static_cast<int64_t>(i);
    return -1;
}

[[nodiscard]] inline bool card_on(const std::optional<bool>& card) { return card.value_or(false); }

} // namespace hv::combat
