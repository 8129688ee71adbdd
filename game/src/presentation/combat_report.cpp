#include "presentation/combat_report.h"

#include "presentation/fatal.h"

namespace hv {

namespace {
thread_local std::string report_slot;
}

void combat_report(std::string_view message) {
    report_slot.assign(message);
    const std::string text = "combat: " + report_slot;
    fatal(text.c_str());
}

const std::string& last_combat_report() {
    return report_slot;
}

} // namespace hv
