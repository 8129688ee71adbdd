#include "content/tally_units.h"

#include <utility>

#include "records/field_readers.h"
#include "value/native_value.h"

namespace hv::tally {

bool read_units(const NativeValue& tree, TallyUnits& out) {
    const NativeValue* operations = tree.find("operations");
    const NativeValue* tally = operations ? operations->find("tally") : nullptr;
    if (!tally) return false;
    const std::pair<const char*, int64_t TallyUnits::*> keys[] = {
        {"CHARGE_PER_KILL", &TallyUnits::charge_per_kill},
        {"DRAIN_PER_TICK", &TallyUnits::drain_per_tick},
        {"SUSTAIN_PER_TICK", &TallyUnits::sustain_per_tick},
        {"HOLD_TICKS", &TallyUnits::hold_ticks},
        {"MULT_MAX", &TallyUnits::mult_max},
        {"MODIFIER_MILLI", &TallyUnits::modifier_milli},
        {"BOARD_HOLD_TICKS", &TallyUnits::board_hold_ticks},
    };
    for (const auto& [key, member] : keys)
        if (!read_integer(*tally, key, out.*member)) return false;
    return true;
}

} // namespace hv::tally
