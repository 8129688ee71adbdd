// Arena gravity reader (wells, cores, shadows): what it accepts answers every query.
#include <memory>

#include "fuzz/game/sim_fuzz.h"
#include "pilot/environment/gravity.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    const std::shared_ptr<const hv::GravityField> gravity = hv::read_gravity(input);
    if (!gravity) return 0;
    const hv::Vec velocity{hv::fuzz::kOne, -hv::fuzz::kOne / 2};
    for (const hv::Vec& p : hv::fuzz::kProbes) {
        (void)gravity->in_shadow(p);
        (void)gravity->captured(p);
        (void)gravity->drag_scale(p);
        (void)gravity->acceleration(p);
        (void)gravity->accelerate(velocity, p);
        (void)gravity->radial_damping(p);
        (void)gravity->damp_radial(velocity, p);
    }
    return 0;
}
