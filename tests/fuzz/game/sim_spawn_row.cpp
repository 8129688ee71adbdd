// Spawn row codec.
#include "records/step_output.h"

#include "fuzz/game/sim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    hv::fuzz::check_codec<hv::SpawnRow>(
        input, [](const hv::NativeValue& v, hv::SpawnRow& out) { return hv::SpawnRow::read(v, out); },
        [](const hv::SpawnRow& record) { return hv::SpawnRow::write(record); });
    return 0;
}
