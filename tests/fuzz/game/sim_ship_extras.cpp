// Ship kind extras codec.
#include "records/kind_extras.h"

#include "fuzz/game/sim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    hv::fuzz::check_codec<hv::ShipExtras>(
        input, [](const hv::NativeValue& v, hv::ShipExtras& out) { return hv::read_ship_extras(v, out); },
        [](const hv::ShipExtras& record) { return hv::write_ship_extras(record); });
    return 0;
}
