#pragma once

#include "combat/frame.h"

namespace hv::combat {

// The step's bolts in flight: every bolt of the world, in list order, is
// stepped once (shockwaves grow and strike; homing, gravity, expiry, leaving
// the arena, splash fragments, the bastion's aegis; hostile bolts against
// ships and solids; ship bolts through seat_bolt_flight) and kept in
// frame.newBolts or dropped. Fragments and blasts it makes are appended at
// once and not stepped again this tick.
void step_bolts(CombatFrame& frame);

} // namespace hv::combat
