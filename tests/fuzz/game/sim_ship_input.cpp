// Ship input codec: the stated fields and the present ones both read back.
#include "records/ship_input.h"

#include "fuzz/game/sim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    hv::fuzz::check_codec<hv::ShipInput>(
        input, [](const hv::NativeValue& v, hv::ShipInput& out) { return hv::read_ship_input(v, out); },
        [](const hv::ShipInput& in) {
            hv::NativeValue out;
            hv::ship_input_given_to_native(out, in);
            return out;
        });
    hv::fuzz::check_codec<hv::ShipInput>(
        input, [](const hv::NativeValue& v, hv::ShipInput& out) { return hv::read_ship_input(v, out); },
        [](const hv::ShipInput& in) {
            hv::NativeValue out;
            hv::ship_input_present_to_native(out, in);
            return out;
        });
    return 0;
}
