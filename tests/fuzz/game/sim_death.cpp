// Death record codec.
#include "records/death_record.h"

#include "fuzz/game/sim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    hv::fuzz::check_codec<hv::DeathRecord>(
        input, [](const hv::NativeValue& v, hv::DeathRecord& out) { return hv::read_death_record(v, out); },
        [](const hv::DeathRecord& record) { return hv::death_record_to_native(record); });
    return 0;
}
