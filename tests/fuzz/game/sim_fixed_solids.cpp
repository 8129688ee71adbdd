// Fixed solids of the arena content: what the reader accepts is a solid record
// the record codec writes and reads back.
#include <vector>

#include "fuzz/game/sim_fuzz.h"
#include "pilot/environment/fixed_solids.h"
#include "records/solid_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    std::vector<hv::SolidRecord> solids;
    if (!hv::read_fixed_solids(&input, solids)) return 0;
    for (const hv::SolidRecord& solid : solids) {
        const hv::NativeValue written = hv::write_solid_record(solid);
        hv::fuzz::check_codec<hv::SolidRecord>(
            written, [](const hv::NativeValue& v, hv::SolidRecord& out) { return hv::read_solid_record(v, out); },
            [](const hv::SolidRecord& s) { return hv::write_solid_record(s); });
        hv::SolidRecord back;
        FUZZ_CHECK(hv::read_solid_record(written, back));
    }
    return 0;
}
