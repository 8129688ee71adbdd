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
        return 0;
    }
    // What the reader promises the steps that index and divide by the blocks.
    for (const hv::enemy::CrystalSocket& s : tuning.kilnmaw.CRYSTAL_SOCKETS)
        FUZZ_CHECK(s.jaw >= 0 && static_cast<size_t>(s.jaw) < tuning.kilnmaw.JAW_PIVOTS.size());
    FUZZ_CHECK(tuning.kilnmaw.JAW_TICKS >= 1 && tuning.bellows.SHELL_OPEN_TICKS >= 1 && tuning.drone.MEND_TICKS >= 1);
    if (tuning.lien) FUZZ_CHECK(tuning.lien_arms.pivots.size() >= 2 && tuning.lien->HOOK_TIPS.size() >= 2);
    if (tuning.regent) FUZZ_CHECK(tuning.regent_arms.pivots.size() >= 4 && tuning.regent->FLING_WARNING >= 1);
    FUZZ_CHECK(tuning.chrysalis.MODE >= 0 && tuning.chrysalis.MODE <= 2);
    return 0;
}
