// Enemy record codec.
#include "records/enemy_record.h"

#include "fuzz/game/sim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    hv::fuzz::check_codec<hv::EnemyRecord>(
        input, [](const hv::NativeValue& v, hv::EnemyRecord& out) { return hv::read_enemy_record(v, out); },
        [](const hv::EnemyRecord& record) { return hv::enemy_to_native(record); });
    return 0;
}
