// Encounter state reader: the stored state of whichever mode its "id" names.
#include "modes/encounter_state_reader.h"

#include <memory>

#include "fuzz/game/sim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    using State = std::shared_ptr<hv::EncounterState>;
    hv::fuzz::check_codec<State>(
        input,
        [](const hv::NativeValue& v, State& out) {
            out = hv::read_encounter_state(v);
            return out != nullptr;
        },
        [](const State& s) { return s->write(); });
    // A clone writes what its original writes.
    if (const State state = hv::read_encounter_state(input)) {
        FUZZ_CHECK(state->clone()->write().equals(state->write()));
    }
    return 0;
}
