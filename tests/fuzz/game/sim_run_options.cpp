// Run options codec.
#include "records/run_state.h"

#include "fuzz/game/sim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    hv::fuzz::check_codec<hv::RunOptions>(
        input, [](const hv::NativeValue& v, hv::RunOptions& out) { return hv::RunOptions::read(v, out); },
        [](const hv::RunOptions& record) { return hv::RunOptions::write(record); });
    return 0;
}
