// Track item codec.
#include "records/ship_track.h"

#include "fuzz/game/sim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    hv::fuzz::check_codec<hv::ShipTrack>(
        input, [](const hv::NativeValue& v, hv::ShipTrack& out) { return hv::read_ship_track(v, out); },
        [](const hv::ShipTrack& record) { return hv::write_ship_track(record); });
    return 0;
}
