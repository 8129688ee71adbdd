// Telegraph notes codec.
#include "records/telegraph.h"

#include "fuzz/game/sim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    hv::fuzz::check_codec<hv::TelegraphNotes>(
        input, [](const hv::NativeValue& v, hv::TelegraphNotes& out) { return hv::read_telegraph_notes(v, out); },
        [](const hv::TelegraphNotes& record) { return hv::write_telegraph_notes(record); });
    return 0;
}
