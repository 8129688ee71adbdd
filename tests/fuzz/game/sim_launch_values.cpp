// Launch content: an authored solid's hull, a units integer by path and the
// drydock shell from the units' four numbers and the tunnel point.
#include <string>

#include "content/drydock_shell.h"
#include "content/launch_values.h"
#include "fuzz/game/sim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    std::string error;
    hv::launch::SolidHull hull;
    if (hv::launch::solidHull(input, static_cast<int64_t>(size), hull, error)) {
        FUZZ_CHECK(hull.shape.verts.size() == hull.shape.normals.size() && hull.shape.verts.size() >= 3);
    } else {
        FUZZ_CHECK(!error.empty());
    }
    int64_t n[6] = {};
    const char* keys[] = {"halfW", "bottom", "sideGate", "southGate", "cx", "cy"};
    for (int i = 0; i < 6; ++i) {
        const char* path[] = {"drydock", "SHELL", keys[i]};
        if (!hv::launch::units_integer(input, path, 3, n[i], error)) return 0;
    }
    hv::launch::DrydockShell shell;
    if (hv::launch::build_drydock_shell({n[0], n[1], n[2], n[3]}, hv::Vec{n[4], n[5]}, shell, error)) {
        FUZZ_CHECK(shell.polygons.size() == 29 && shell.solids.size() == 29 && shell.outline.size() == 32);
    } else {
        FUZZ_CHECK(!error.empty());
    }
    return 0;
}
