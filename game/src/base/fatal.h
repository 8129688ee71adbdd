#pragma once

namespace hv {

// Reports a state the simulation cannot go on from: prints "HV FATAL <message>"
// on the C runtime's stderr, flushes it and aborts. Bad content is refused by
// its reader instead; this is only for broken invariants.
[[noreturn]] void fatal(const char* message);

} // namespace hv
