#pragma once

#include "combat/frame.h"

namespace hv::combat {

// The step's EMP pulses: the pulses of the world move, count their fuse down
// and burst (freezing and stopping the enemies around them) or fade their
// flash; then every live herald whose signature fires this tick launches a
// new pulse, while the list holds at most 31. The result goes to frame.emps.
void step_emp_pulses(CombatFrame& frame);

} // namespace hv::combat
