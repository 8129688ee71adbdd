// Ship run codec (upgrades and anchor gear).
#include "records/ship_record.h"

#include "fuzz/game/sim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    hv::fuzz::check_codec<hv::ShipRun>(
        input, [](const hv::NativeValue& v, hv::ShipRun& out) { return hv::read_ship_run(v, out); },
        [](const hv::ShipRun& record) { return hv::write_ship_run(record); });
    return 0;
}
