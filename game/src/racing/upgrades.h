#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "records/ship_record.h"

namespace hv {

// How many entries of the run's upgrade list equal name (whole text, exact
// bytes); 0 without a run or list.
int64_t upgrade_count(const std::shared_ptr<const ShipRun>& run, std::string_view name);
[[nodiscard]] bool has_upgrade(const std::shared_ptr<const ShipRun>& run, std::string_view name);

// Compounds value by factor (thousandths) once per stack, rounding to nearest
// (halves up) each time; once applied the value never falls below 1. Results
// beyond the 64-bit range saturate.
int64_t per_mille_stack(int64_t value, int64_t factor, int64_t times);

} // namespace hv
