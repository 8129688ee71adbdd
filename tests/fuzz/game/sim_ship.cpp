// Ship record codec.
#include "records/ship_record.h"

#include "fuzz/game/sim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    hv::fuzz::check_codec<hv::ShipRecord>(
        input, [](const hv::NativeValue& v, hv::ShipRecord& out) { return hv::read_ship(v, out); },
        [](const hv::ShipRecord& record) { return hv::write_ship(record); });
    return 0;
}
