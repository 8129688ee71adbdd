#pragma once

#include "combat/frame.h"
#include "math/geometry.h"

namespace hv::combat {

// The rest of one tick of a bolt fired by a ship (its ownerId is not -1),
// moving from `from` to `to` along segment: walls, chrysalis shields (only
// with an owner seat), ricochet, and strikes on enemies (and ships with
// friendly fire) with the bolt's cards, up to nine pierce passes. The bolt is
// kept for the next tick or dropped.
void seat_bolt_flight(CombatFrame& frame, BoltRecord&& bolt, Vec from, Vec to, Segment segment);

} // namespace hv::combat
