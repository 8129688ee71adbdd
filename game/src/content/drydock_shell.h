#pragma once

// The drydock hangar's walls, derived from four numbers of the units table
// and the authored tunnel point: wall polylines with their gates, thick wall
// strips, collision polygons with one solid each, and the interior outline.
// Points are in whole world units; the solids are in 16.16.

#include <cstdint>
#include <string>
#include <vector>

#include "content/launch_values.h"
#include "math/vec.h"

namespace hv::launch {

// Whole world units: half the width, y of the bottom wall, half the height of
// each side gate, half the width of the bottom gate.
struct ShellNumbers {
    int64_t halfW = 0;
    int64_t bottom = 0;
    int64_t sideGate = 0;
    int64_t southGate = 0;
};

struct GateSegment {
    Vec a;
    Vec b;
};

struct DrydockShell {
    std::vector<std::vector<Vec>> walls;                // 4 polylines of 4 points
    std::vector<std::vector<std::vector<Vec>>> strips;  // per wall, its segment quads
    std::vector<std::vector<Vec>> polygons;             // strip quads, then the tunnel pieces (29)
    std::vector<SolidSpec> solids;                      // one per polygon
    std::vector<GateSegment> gates;                     // left side, right side, south
    std::vector<Vec> outline;                           // the closed interior (32 points)
};

// Refuses numbers whose walls would have a segment without length or a joint
// that turns back on itself (the strips divide by both), and numbers too
// large for 16.16; the shape of sensible but crossing walls is not checked.
[[nodiscard]] bool build_drydock_shell(const ShellNumbers& numbers, Vec tunnel, DrydockShell& out, std::string& error);

// origin + 2 p - (1600, 520): where the tunnel art's points land.
[[nodiscard]] Vec shell_art_point(Vec origin, Vec p);
// The line of the top wall.
[[nodiscard]] int64_t shell_top_y(Vec tunnel);
// The right end of the opening in the top wall.
[[nodiscard]] int64_t shell_mouth_right_x(Vec tunnel);

} // namespace hv::launch
