#pragma once

#include "combat/frame.h"

namespace hv::combat {

// The step's beams: each live ship that fires a beam this tick strikes the
// enemies along its facing in order of distance, up to the first solid or
// projectile-blocking enemy (or a chrysalis shield), and keeps the end point
// in sustainTo for drawing. Nothing is built when no seat fires a beam.
void beam_gunfire(CombatFrame& frame);

} // namespace hv::combat
