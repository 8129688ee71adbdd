// Cell kind extras codec.
#include "records/kind_extras.h"

#include "fuzz/game/sim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    hv::fuzz::check_codec<hv::CellExtras>(
        input, [](const hv::NativeValue& v, hv::CellExtras& out) { return hv::read_cell_extras(v, out); },
        [](const hv::CellExtras& record) { return hv::write_cell_extras(record); });
    return 0;
}
