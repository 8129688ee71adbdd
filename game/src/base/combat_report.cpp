#include "base/combat_report.h"

#include "base/combat_fail.h"

namespace hv {

// One error slot per thread, shared with the combat frame.
void combat_report(std::string_view message) { combat::combat_fail(message); }

const std::string& last_combat_report() { return combat::last_combat_error(); }

} // namespace hv
