// Enemy tuning of the prepared tree, read on its own (no coverage check first).
#include <string>

#include "content/enemy_tuning.h"
#include "fuzz/game/sim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    hv::enemy::EnemyTuning tuning;
    std::string label;
    if (!hv::enemy::read_enemy(input, tuning, label)) {
        FUZZ_CHECK(!label.empty());
    }
    return 0;
}
