// Event codec.
#include "records/event.h"

#include "fuzz/game/sim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    hv::fuzz::check_codec<hv::Event>(
        input, [](const hv::NativeValue& v, hv::Event& out) { return hv::read_event(v, out); },
        [](const hv::Event& record) { return hv::write_event(record); });
    return 0;
}
