// Run state codec.
#include "records/run_state.h"

#include "fuzz/game/sim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    hv::fuzz::check_codec<hv::RunState>(
        input, [](const hv::NativeValue& v, hv::RunState& out) { return hv::RunState::read(v, out); },
        [](const hv::RunState& record) { return hv::RunState::write(record); });
    return 0;
}
