// Arena bounds reader: what it accepts writes back to a map it reads again
// alike, and answers every query.
#include <memory>

#include "fuzz/game/sim_fuzz.h"
#include "pilot/environment/bounds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    using Bounds = std::shared_ptr<const hv::ArenaBounds>;
    hv::fuzz::check_codec<Bounds>(
        input,
        [](const hv::NativeValue& v, Bounds& out) {
            out = hv::read_bounds(v);
            return out != nullptr;
        },
        [](const Bounds& b) { return b->write(); });
    const Bounds bounds = hv::read_bounds(input);
    if (!bounds) return 0;
    (void)bounds->box();
    for (const hv::Vec& p : hv::fuzz::kProbes) {
        (void)bounds->outside(p);
        (void)bounds->clamp(p, hv::fuzz::kOne);
        (void)bounds->inward_normal(p, hv::fuzz::kOne);
        (void)bounds->leaves(hv::fuzz::kProbes[0], p);
    }
    return 0;
}
