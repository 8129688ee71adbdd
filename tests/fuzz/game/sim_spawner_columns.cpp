// Spawner columns codec.
#include "records/spawner_columns.h"

#include "fuzz/game/sim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    hv::fuzz::check_codec<hv::SpawnerColumns>(
        input, [](const hv::NativeValue& v, hv::SpawnerColumns& out) { return hv::SpawnerColumns::read(v, out); },
        [](const hv::SpawnerColumns& record) { return hv::SpawnerColumns::write(record); });
    return 0;
}
