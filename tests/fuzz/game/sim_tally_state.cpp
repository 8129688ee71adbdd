// Tally state codec (seat rows and archived legs included).
#include "records/tally_state.h"

#include "fuzz/game/sim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    hv::fuzz::check_codec<hv::tally::TallyState>(
        input, [](const hv::NativeValue& v, hv::tally::TallyState& out) { return hv::tally::TallyState::read(v, out); },
        [](const hv::tally::TallyState& state) { return hv::tally::TallyState::write(state); });
    return 0;
}
