#pragma once

#include "combat/frame.h"

namespace hv::combat {

// The step's seat gunfire: every live ship that fires this tick turns its
// shot into a burst of new bolts (seat order), stamped with its upgrades and
// the plan's cards. A bolt whose muzzle lies inside a seat-fire solid is not
// added: it damages the solid and sprays splash fragments instead. Beam shots
// fire nothing here.
void seat_gunfire(CombatFrame& frame);

} // namespace hv::combat
