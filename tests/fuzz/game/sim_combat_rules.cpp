// Combat rules and tally units of the prepared tree, read on their own (no
// coverage check first).
#include "content/combat_rules.h"
#include "content/tally_units.h"
#include "fuzz/game/sim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    hv::combat::CombatRules rules;
    (void)hv::combat::read_combat(input, rules);
    hv::tally::TallyUnits units;
    (void)hv::tally::read_units(input, units);
    return 0;
}
