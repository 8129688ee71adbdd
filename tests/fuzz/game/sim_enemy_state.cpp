// Enemy kind state codec: the first byte picks the kind, the rest is the state.
#include "records/enemy_kinds.h"
#include "records/enemy_state_codec.h"

#include "fuzz/game/sim_fuzz.h"

namespace {

struct KindState {
    hv::EnemyCommonState common;
    hv::EnemyStateHolder state;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const auto kind = static_cast<hv::EnemyKind>(data[0] % hv::kEnemyKindCount);
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data + 1, size - 1, input)) return 0;
    hv::fuzz::check_codec<KindState>(
        input, [kind](const hv::NativeValue& v, KindState& out) { return hv::restore(kind, v, out.common, out.state); },
        [](const KindState& s) { return hv::capture(s.common, s.state); });
    return 0;
}
