#include "geometry/obstacles.h"

#include <algorithm>

#include "math/fixed.h"
#include "math/geometry.h"
#include "records/shape.h"
#include "records/solid_record.h"

namespace hv::pilot {

namespace {

constexpr Vec kIdentity{kFixedOne, 0};

[[nodiscard]] bool exceeds(int64_t d, int64_t limit) { return abs_u64(d) > static_cast<uint64_t>(limit); }

int64_t sat_add(int64_t a, int64_t b) {
    if (b > 0 && a > INT64_MAX - b) return INT64_MAX;
    if (b < 0 && a < INT64_MIN - b) return INT64_MIN;
    return a + b;
}

// The next entry of a list that is refilled in place: reuses the entry (and
// its shape storage) left from the previous fill.
WorldBody& next_entry(std::vector<WorldBody>& list, std::size_t& used) {
    if (used == list.size()) list.emplace_back();
    WorldBody& e = list[used++];
    std::vector<PlacedShape> hull = std::move(e.hull);
    e = WorldBody{};
    e.hull = std::move(hull);
    return e;
}

void place_into(std::vector<PlacedShape>& out, Vec pos, Vec facing, const std::vector<Shape>& shapes) {
    out.resize(shapes.size());
    for (std::size_t i = 0; i < shapes.size(); ++i) place_shape_into(out[i], pos, facing, shapes[i]);
}

[[nodiscard]] bool solid_blocks(const SolidRecord& s) { return !s.body.gone && !(s.blocks && *s.blocks == 0); }

} // namespace

PlacedSolidCache make_placed_solid_cache(const std::vector<SolidRecord>& solids) {
    PlacedSolidCache c;
    c.source = &solids;
    c.shapes.reserve(solids.size());
    for (const SolidRecord& s : solids) {
        if (!s.body.shapes) {
            c.shapes.push_back(nullptr);
            continue;
        }
        c.shapes.push_back(std::make_shared<const std::vector<PlacedShape>>(
            place_shapes(s.body.pos, s.body.facing.value_or(kIdentity), *s.body.shapes)));
    }
    return c;
}

PilotObstacles::PilotObstacles(const std::vector<SolidRecord>* solids, const Shape* arena_shape,
                               const std::vector<SolidRecord>* module_solids,
                               const std::vector<EnemyBody>* enemy_bodies, const ObstacleBounds* bounds) {
    rebuild(solids, arena_shape, module_solids, enemy_bodies, bounds, nullptr);
}

void PilotObstacles::rebuild(const std::vector<SolidRecord>* solids, const Shape* arena_shape,
                             const std::vector<SolidRecord>* module_solids,
                             const std::vector<EnemyBody>* enemy_bodies, const ObstacleBounds* bounds,
                             const PlacedSolidCache* cache) {
    if (cache && (!solids || cache->source != solids || cache->shapes.size() != solids->size())) cache = nullptr;

    world_.bounds_kind = bounds ? bounds->kind : HullWorld::kBoundsNone;
    world_.circle_center = bounds ? bounds->circle_center : Vec{};
    world_.circle_radius = bounds ? bounds->circle_radius : 0;
    world_.rect_min = bounds ? bounds->rect_min : Vec{};
    world_.rect_max = bounds ? bounds->rect_max : Vec{};
    world_.edges.clear();
    if (bounds) world_.edges.assign(bounds->edges.begin(), bounds->edges.end());

    world_.shield.clear();
    if (arena_shape) world_.shield.push_back(place_shape(Vec{}, kIdentity, *arena_shape));

    std::size_t used = 0;
    if (enemy_bodies) {
        for (const EnemyBody& b : *enemy_bodies) {
            if (!b.shapes || b.shapes->empty()) continue;
            WorldBody& e = next_entry(world_.blockers, used);
            e.center = b.pos;
            e.bound = b.bound_r;
            e.radius = b.bound_r;
            place_into(e.hull, b.pos, b.facing, *b.shapes);
        }
    }
    world_.blockers.resize(used);
    blocker_count_ = used;

    body_count_ = 0;
    if (solids) add_solids(*solids, cache);
    if (module_solids) add_solids(*module_solids, nullptr);
    world_.bodies.resize(body_count_);
    world_.fixed.clear();
}

void PilotObstacles::add_solids(const std::vector<SolidRecord>& solids, const PlacedSolidCache* cache) {
    if (cache && (cache->source != &solids || cache->shapes.size() != solids.size())) cache = nullptr;
    for (std::size_t i = 0; i < solids.size(); ++i) {
        const SolidRecord& s = solids[i];
        if (!solid_blocks(s)) continue;
        WorldBody& e = next_entry(world_.bodies, body_count_);
        e.center = s.body.pos;
        e.radius = s.body.r.value_or(0);
        e.id = s.body.id;
        e.contact = s.contact != 0;
        // A solid with hit points gives way to a strike that reaches them.
        e.breakable = s.body.hp.has_value();
        e.break_threshold = s.body.hp.value_or(0);
        e.is_circle = !s.body.shapes;
        if (s.body.shapes) {
            if (cache && cache->shapes[i]) {
                e.shared_hull = cache->shapes[i];
                e.hull.clear();
            } else {
                place_into(e.hull, s.body.pos, s.body.facing.value_or(kIdentity), *s.body.shapes);
            }
            int64_t largest = 0;
            for (const PlacedShape& p : e.shapes()) largest = std::max(largest, p.boundR);
            if (!e.shapes().empty()) e.radius = largest;
        }
        e.bound = e.radius;
    }
}

std::optional<int64_t> cast_obstacle_ray(const PilotObstacles& obstacles, Vec origin, Vec dir, int64_t max_dist,
                                         int64_t pad) {
    const HullWorld& w = obstacles.world();
    const int64_t c = sat_add(max_dist, pad);
    const Vec end{wrap_add(origin.x, fixed_mul(dir.x, max_dist)), wrap_add(origin.y, fixed_mul(dir.y, max_dist))};
    const Segment seg = Segment::make(origin, end);
    std::optional<int64_t> best;
    const auto consider = [&](int64_t t) {
        if (t > 0 && t < max_dist && (!best || t < *best)) best = t;
    };
    const auto out_of_reach = [&](Vec pos, int64_t r) {
        const int64_t limit = sat_add(c, r);
        const Vec d = vec_sub(pos, origin);
        return exceeds(d.x, limit) || exceeds(d.y, limit) || vec_length(d) > limit;
    };
    const auto shape_hit = [&](const PlacedShape& s) {
        const SweepHit h = sweep_contact(origin, dir, s.center, s.rel, s.normals, pad);
        if (h.hit) consider(h.t);
    };
    for (const PlacedShape& s : w.shield) {
        if (out_of_reach(s.center, s.boundR)) continue;
        shape_hit(s);
    }
    for (const WorldBody& b : w.bodies) {
        if (out_of_reach(b.center, b.radius)) continue;
        if (b.is_circle) {
            int64_t t = 0;
            if (seg.circle_entry(b.center, sat_add(b.radius, pad), t)) consider(t);
            continue;
        }
        for (const PlacedShape& s : b.shapes()) shape_hit(s);
    }
    return best;
}

RayProbe ray_to_obstacles(const PilotObstacles& obstacles) {
    return [&obstacles](Vec origin, Vec dir, int64_t max_dist) {
        return cast_obstacle_ray(obstacles, origin, dir, max_dist, 0);
    };
}

RayProbe ray_to_bounds(const PilotObstacles& obstacles) {
    return [&obstacles](Vec origin, Vec dir, int64_t max_dist) -> std::optional<int64_t> {
        const HullWorld& w = obstacles.world();
        if (w.bounds_kind != HullWorld::kBoundsPolygon || w.edges.empty()) return std::nullopt;
        std::optional<int64_t> best;
        for (const Edge& e : w.edges) {
            const int64_t den = fixed_cross(dir, e.ab);
            if (den == 0) continue;  // parallel
            const Vec q = vec_sub(e.a, origin);
            const int64_t s = fixed_div(fixed_cross(q, e.ab), den);
            const int64_t t = fixed_div(fixed_cross(q, dir), den);
            if (s <= 0 || s > max_dist || t < 0 || t > kFixedOne) continue;
            if (!best || s < *best) best = s;
        }
        return best;
    };
}

} // namespace hv::pilot
