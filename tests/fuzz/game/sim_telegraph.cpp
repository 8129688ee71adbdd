// Telegraph record codec.
#include "records/telegraph.h"

#include "fuzz/game/sim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    hv::fuzz::check_codec<hv::TelegraphRecord>(
        input, [](const hv::NativeValue& v, hv::TelegraphRecord& out) { return hv::read_telegraph(v, out); },
        [](const hv::TelegraphRecord& record) { return hv::write_telegraph(record); });
    return 0;
}
