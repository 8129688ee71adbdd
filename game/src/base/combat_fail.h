#pragma once

#include <string>
#include <string_view>

namespace hv::combat {

// Keeps the message as this thread's last combat error, then ends the process
// through hv::fatal with "combat: " and the message. Every refusal of the
// combat code goes this way.
[[noreturn]] void combat_fail(std::string_view message);

// Empties this thread's last combat error; called when a combat frame starts.
void clear_combat_error();

// The message this thread last failed with; empty when none.
const std::string& last_combat_error();

} // namespace hv::combat
