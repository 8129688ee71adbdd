// Prepared tree reader: the whole content tree, coverage check and module
// included. No writer exists; a refusal must name its step.
#include "content/prepared.h"
#include "module_api/module.h"
#include "fuzz/game/sim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    hv::tick::Prepared prepared;
    const hv::ReadResult read = hv::tick::read_prepared_tree(input, prepared);
    if (!read) {
        FUZZ_CHECK(!read.reason().empty());
        return 0;
    }
    FUZZ_CHECK(prepared.module != nullptr);
    return 0;
}
