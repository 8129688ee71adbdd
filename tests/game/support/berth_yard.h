#pragma once

// A holdout yard for the berth and admission tests: a circular arena of 100
// units, three objectives, round berth distances and a few kinds with roles
// and radii.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/support/test_values.h"
#include "holdout/prepared.h"
#include "holdout/slagworks_state.h"
#include "pilot/environment/bounds.h"
#include "records/enemy_kinds.h"
#include "records/solid_record.h"

namespace hv::berth_test {

using testv::kOne;
using testv::units;

inline constexpr int64_t kArenaR = 100;

// B(m) = objective_r + berth_band + SEAT_CLEARANCE + m = 16 units + m.
inline holdout::HoldoutPrepared prepared() {
    holdout::HoldoutPrepared p;
    auto bounds = std::make_shared<CircleBounds>();
    bounds->r = kArenaR * kOne;
    p.bounds = bounds;
    p.objective_r = 10 * kOne;
    p.berth_band = 4 * kOne;
    p.seat_clearance = 2 * kOne;
    p.seat_depth = 3 * kOne;
    p.standoff = 5 * kOne;
    p.port_scatter = 8 * kOne;
    p.torch_spawn_min_distance = 30 * kOne;
    p.torch_spawn_max_distance = 40 * kOne;
    p.drone_r = kOne;
    p.berth_dirs = {{0, kOne}};
    auto role = [&](EnemyKind kind, const char* text, bool attack, int64_t radius) {
        p.roles[static_cast<size_t>(kind)] = holdout::HoldoutRole{text, attack};
        p.radii[static_cast<size_t>(kind)] = radius * kOne;
    };
    role(EnemyKind::GLINT, "ordinary", false, 1);
    role(EnemyKind::BURR, "chaff", false, 2);
    role(EnemyKind::HIVE, "specialist", false, 2);
    role(EnemyKind::TORCH, "specialist", false, 1);
    role(EnemyKind::SAPPER, "specialist", true, 1);
    role(EnemyKind::CULVERIN, "siege", false, 2);
    role(EnemyKind::BELLOWS, "siege-elite", false, 3);
    role(EnemyKind::FACET, "chaff", false, 1);
    return p;
}

inline ObjectiveRecord objective(int64_t id, Vec at, int64_t hp = 100) {
    ObjectiveRecord o;
    o.id = id;
    o.x = at.x;
    o.y = at.y;
    o.hp = hp;
    o.hpMax = 100;
    return o;
}

// Objectives 71 at (40, 0), 72 at (-40, 0) and 73 at (0, 40); all hot, the
// first the yard's current target.
inline SlagworksState yard() {
    SlagworksState s;
    s.id = "slagworks";
    s.objs = {objective(71, units(40, 0)), objective(72, units(-40, 0)), objective(73, units(0, 40))};
    s.hot = 7;
    s.site = 0;
    return s;
}

inline SolidRecord solid(Vec at, std::optional<int64_t> r, std::optional<int64_t> blocks,
                         std::optional<int64_t> gone = std::nullopt) {
    SolidRecord s;
    s.body.pos = at;
    s.body.r = r;
    s.body.gone = gone;
    s.blocks = blocks;
    return s;
}

} // namespace hv::berth_test
