#include "combat/collision_world.h"

#include <algorithm>

#include "combat/hit_index.h"
#include "math/fixed.h"
#include "phases/collision_bodies.h"

namespace hv::combat {

namespace {

constexpr int64_t kFireBits = kBlocksSeatFire | kBlocksHostileFire;

void add_row(CollisionWorld& world, std::size_t& used, const SolidRecord& solid, int64_t index,
             const std::vector<PlacedShape>* cached) {
    if (solid.body.gone) return;
    const int64_t mask = solid.blocks ? (*solid.blocks & kFireBits) : kFireBits;
    if (mask == 0) return;
    if (used == world.rows.size()) world.rows.emplace_back();
    CollisionRow& row = world.rows[used++];
    row.pos = solid.body.pos;
    row.radius = solid.body.r.value_or(0);
    row.hasShapes = solid.body.shapes != nullptr;
    row.index = index;
    row.mask = mask;
    row.posed.clear();
    row.cached = nullptr;
    if (!solid.body.shapes) return;
    if (cached) {
        row.cached = cached;
        for (const Shape& s : *solid.body.shapes) row.radius = std::max(row.radius, s.boundR);
        return;
    }
    const Vec facing = solid.body.facing.value_or(Vec{65536, 0});
    for (const Shape& s : *solid.body.shapes) {
        row.posed.push_back(place_shape(solid.body.pos, facing, s));
        row.radius = std::max(row.radius, s.boundR);
    }
}

} // namespace

void build_collision_world_into(CollisionWorld& out, const std::vector<SolidRecord>& worldSolids,
                                const std::vector<SolidRecord>& moduleSolids, int64_t margin, int64_t minShift,
                                const SolidShapeCache* cache) {
    const bool usable = cache && cache->serves(worldSolids) && cache->placed.size() == worldSolids.size();
    std::size_t used = 0;
    for (std::size_t i = 0; i < worldSolids.size(); ++i)
        add_row(out, used, worldSolids[i], static_cast<int64_t>(i), usable ? &cache->placed[i] : nullptr);
    for (std::size_t k = 0; k < moduleSolids.size(); ++k)
        add_row(out, used, moduleSolids[k], static_cast<int64_t>(worldSolids.size() + k), nullptr);
    out.rows.resize(used);
    out.margin = margin;

    int64_t reach = 0;
    for (const CollisionRow& row : out.rows) reach = std::max(reach, row.radius);
    reset_grid_points(out.grid, out.rows.size());
    std::vector<int32_t> listed(out.rows.size());
    for (std::size_t i = 0; i < out.rows.size(); ++i) {
        out.grid.x[i] = out.rows[i].pos.x;
        out.grid.y[i] = out.rows[i].pos.y;
        listed[i] = static_cast<int32_t>(i);
    }
    out.grid.margin = reach;
    out.grid.build(listed, static_cast<int32_t>(std::clamp<int64_t>(minShift, 0, SwarmTable::kMaxShift)));
}

CollisionWorld build_collision_world(const std::vector<SolidRecord>& worldSolids,
                                     const std::vector<SolidRecord>& moduleSolids, int64_t margin, int64_t minShift,
                                     const SolidShapeCache* cache) {
    CollisionWorld world;
    build_collision_world_into(world, worldSolids, moduleSolids, margin, minShift, cache);
    return world;
}

SweepHit collision_sweep(const CollisionWorld& world, const Segment& segment, int64_t mask) {
    SweepHit best;
    best.part = -1;
    std::size_t best_row = 0;
    const uint32_t n = world.grid.query(segment.min_x, segment.min_y, segment.max_x, segment.max_y, world.margin);
    const __int128 reach = static_cast<__int128>(segment.length) + world.margin;
    for (uint32_t c = 0; c < n; ++c) {
        const auto r = static_cast<std::size_t>(world.grid.found[c]);
        if (r >= world.rows.size()) continue;
        const CollisionRow& row = world.rows[r];
        if ((row.mask & mask) == 0) continue;
        bool hit = false;
        int64_t t = 0;
        Vec normal;
        if (row.hasShapes) {
            for (const PlacedShape& shape : row.shapes()) {
                if (static_cast<__int128>(vec_length(vec_sub(segment.a, shape.center))) > reach + shape.boundR) continue;
                const SweepHit h = sweep_contact(segment.a, segment.dir, shape.center, shape.rel, shape.normals,
                                                 world.margin);
                if (!h.hit || h.t > segment.length) continue;
                if (!hit || h.t < t) {
                    hit = true;
                    t = h.t;
                    normal = h.normal;
                }
            }
        } else {
            if (!segment.circle_entry(row.pos, wrap_add(row.radius, world.margin), t) || t > segment.length) continue;
            hit = true;
            const Vec contact{wrap_add(segment.a.x, fixed_mul(segment.dir.x, t)),
                              wrap_add(segment.a.y, fixed_mul(segment.dir.y, t))};
            normal = vec_direction(vec_sub(contact, row.pos));
        }
        if (!hit) continue;
        if (best.hit && (best.t < t || (best.t == t && best_row < r))) continue;
        best.hit = true;
        best.t = t;
        best.normal = normal;
        best.part = row.index;
        best_row = r;
    }
    return best;
}

} // namespace hv::combat
