#pragma once

#include "combat/frame.h"

namespace hv::combat {

// The strikes that open the combat step, before beams and bolts; each visits
// the seats in order.

// A live lance whose signature fires this tick strikes around itself.
void lance_arrival_strikes(CombatFrame& frame);
// Cargo bodies crush the enemies they reach when a live ship has
// "ballast-crush": the highest level sets the reach, the lowest seat among
// the crushers takes the credit, and every credit id is crushed once a tick.
void ballast_crush(CombatFrame& frame);
// A ship with "anchor-shock" strikes around its anchor on the first tick it holds.
void anchor_shock(CombatFrame& frame);

} // namespace hv::combat
