#include "base/combat_fail.h"

#include "base/fatal.h"

namespace hv::combat {

namespace {
// Per thread: ticks of different simulations may fail on their own threads.
thread_local std::string last_error;
}

void combat_fail(std::string_view message) {
    last_error.assign(message);
    const std::string text = "combat: " + last_error;
    fatal(text.c_str());
}

void clear_combat_error() { last_error.clear(); }

const std::string& last_combat_error() { return last_error; }

} // namespace hv::combat
