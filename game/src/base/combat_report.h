#pragma once

#include <string>
#include <string_view>

namespace hv {

// Ends the process with "combat: " and the message, after keeping the message
// in this thread's slot for a crash handler to read.
[[noreturn]] void combat_report(std::string_view message);
// The message this thread last reported; empty when none.
const std::string& last_combat_report();

} // namespace hv
