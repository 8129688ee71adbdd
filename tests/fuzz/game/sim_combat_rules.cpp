// Combat rules, tally units and the overcharge numbers of the prepared tree,
// read on their own (no coverage check first); read overcharge numbers drive
// every overcharge kind with a gun made of them.
#include "content/combat_rules.h"
#include "content/overcharge.h"
#include "content/tally_units.h"
#include "fuzz/game/sim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    hv::combat::CombatRules rules;
    (void)hv::combat::read_combat(input, rules);
    hv::tally::TallyUnits units;
    (void)hv::tally::read_units(input, units);
    hv::OverchargeTunables oc;
    if (hv::read_overcharge_tunables(input, oc)) {
        hv::GunUnits gun;
        gun.DMG = oc.OC_BURST_DMG;
        gun.RANGE = oc.OC_BURST_R;
        gun.FIRE_INTERVAL_TICKS = oc.OC_BURST_TICKS;
        gun.RAMP_INTERVAL_TICKS = oc.OC_RATE_MILLI;
        gun.BURST_PELLETS = oc.OC_FORK_STEP;
        gun.CHARGE_TICKS = oc.OC_BEAM_CHARGE_TICKS;
        gun.CHARGE_DMG = oc.OC_PULL_MILLI;
        for (int64_t kind = 0; kind <= 5; ++kind) {
            (void)hv::overcharge_gun(gun, "herald", kind, oc.OC_BURST_COOLDOWN_TICKS, oc.OC_FORKS,
                                     oc.OC_RATCHET_DMG_MILLI, oc, oc.OC_RATCHET_RATE_MILLI);
        }
    }
    return 0;
}
