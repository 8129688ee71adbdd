#pragma once

// Small records for the game tests: shapes, runs, solids, cells and ships.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/support/test_values.h"
#include "math/vec.h"
#include "records/shape.h"
#include "records/ship_record.h"
#include "records/solid_record.h"
#include "records/world_bodies.h"

namespace hv::testr {

using testv::kOne;

// A square of half side h about the body, edges counter-clockwise.
inline Shape square(int64_t h, int64_t bound) {
    Shape s;
    s.verts = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    s.normals = {{0, -kOne}, {kOne, 0}, {0, kOne}, {-kOne, 0}};
    s.boundR = bound;
    return s;
}
// The same with the bound at its corners: h * sqrt(2), rounded up.
inline Shape square(int64_t h) { return square(h, h * 92682 / kOne + 1); }

// A ship run with these upgrades.
inline std::shared_ptr<const ShipRun> run_of(std::vector<std::string> ids, bool anchor = false) {
    auto run = std::make_shared<ShipRun>();
    run->upgrades = std::make_shared<const std::vector<std::string>>(std::move(ids));
    run->anchor = anchor;
    return run;
}

// A round solid of radius r (none: no radius).
inline SolidRecord solid_at(int64_t id, Vec pos, std::optional<int64_t> r, std::optional<int64_t> blocks = std::nullopt) {
    SolidRecord s;
    s.body.id = id;
    s.body.pos = pos;
    s.body.r = r;
    s.blocks = blocks;
    return s;
}

// A cell that nobody holds.
inline CellRecord cell_at(int64_t id, Vec pos) {
    CellRecord c;
    c.body.id = id;
    c.body.pos = pos;
    c.heldBy = -1;
    return c;
}

} // namespace hv::testr
