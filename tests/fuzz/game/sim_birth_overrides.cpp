// Birth overrides codec (the per-spawn field overrides of an enemy).
#include "records/birth_overrides.h"

#include <optional>

#include "fuzz/game/sim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    using Overrides = std::optional<hv::BirthOverrides>;
    hv::fuzz::check_codec<Overrides>(
        input,
        [](const hv::NativeValue& v, Overrides& out) { return hv::read_birth_overrides(v, out) && out.has_value(); },
        [](const Overrides& o) { return hv::write_birth_overrides(*o); });
    return 0;
}
