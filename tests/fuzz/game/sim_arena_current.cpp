// Arena current reader (flows, eddies, gate): what it accepts answers every sample.
#include <memory>

#include "fuzz/game/sim_fuzz.h"
#include "pilot/environment/current.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    const std::shared_ptr<hv::PilotCurrent> current = hv::read_current(input);
    if (!current) return 0;
    for (const hv::Vec& p : hv::fuzz::kProbes) (void)current->sample_flow(p);
    return 0;
}
