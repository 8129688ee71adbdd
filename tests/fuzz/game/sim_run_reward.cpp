// Run reward codec.
#include "records/run_reward.h"

#include "fuzz/game/sim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    hv::fuzz::check_codec<hv::RunReward>(
        input, [](const hv::NativeValue& v, hv::RunReward& out) { return hv::RunReward::read(v, out); },
        [](const hv::RunReward& record) { return hv::RunReward::write(record); });
    return 0;
}
