// Solid record codec.
#include "records/solid_record.h"

#include "fuzz/game/sim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    hv::fuzz::check_codec<hv::SolidRecord>(
        input, [](const hv::NativeValue& v, hv::SolidRecord& out) { return hv::read_solid_record(v, out); },
        [](const hv::SolidRecord& record) { return hv::write_solid_record(record); });
    return 0;
}
