#include "pilot/hull_units.h"

#include <string>

#include "presentation/fatal.h"

namespace hv {

const HullUnits& hull_units_of(const HullUnits (&table)[3], std::string_view hull_id) {
    if (hull_id == "bastion") return table[0];
    if (hull_id == "lance") return table[1];
    if (hull_id == "herald") return table[2];
    const std::string message = "unknown hull " + std::string(hull_id);
    fatal(message.c_str());
}

} // namespace hv
