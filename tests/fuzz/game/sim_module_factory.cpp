// Encounter module factory: each module's builder reads its part of the tree
// (arena, spawners, walls, ...); read on its own, without the coverage check.
#include <memory>
#include <string>

#include "modes/module_factory.h"
#include "fuzz/game/sim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    std::string error;
    const std::unique_ptr<hv::tick::Module> module = hv::tick::make_module(input, error);
    FUZZ_CHECK(module || !error.empty());
    return 0;
}
