#include "phases/collision_bodies.h"

#include "math/fixed.h"
#include "records/shape.h"
#include "records/solid_record.h"

namespace hv {

namespace {

constexpr Vec kNoTurn{kFixedOne, 0};

Vec pose_facing(const SolidRecord& solid) { return solid.body.facing ? *solid.body.facing : kNoTurn; }

// Next slot of out, reusing an old entry's list buffers when there is one.
CollisionBody& next_body(std::vector<CollisionBody>& out, std::size_t& count) {
    if (count == out.size()) out.emplace_back();
    CollisionBody& body = out[count++];
    body.verts.clear();
    body.normals.clear();
    body.shared_verts = nullptr;
    body.shared_normals = nullptr;
    return body;
}

} // namespace

bool SolidShapeCache::serves(const std::vector<SolidRecord>& solids) const {
    if (source != &solids || placed.size() != solids.size() || poses.size() != solids.size()) return false;
    for (std::size_t i = 0; i < solids.size(); ++i) {
        const Pose& p = poses[i];
        const BodyCore& b = solids[i].body;
        if (p.pos != b.pos || p.facing != pose_facing(solids[i]) || p.shapes != b.shapes.get()) return false;
    }
    return true;
}

void build_solid_shape_cache(SolidShapeCache& cache, const std::vector<SolidRecord>& solids) {
    cache.source = &solids;
    cache.placed.resize(solids.size());
    cache.poses.resize(solids.size());
    for (std::size_t i = 0; i < solids.size(); ++i) {
        const BodyCore& b = solids[i].body;
        const Vec facing = pose_facing(solids[i]);
        cache.poses[i] = {b.pos, facing, b.shapes.get()};
        std::vector<PlacedShape>& list = cache.placed[i];
        const std::size_t n = b.shapes ? b.shapes->size() : 0;
        list.resize(n);
        for (std::size_t s = 0; s < n; ++s) place_shape_into(list[s], b.pos, facing, (*b.shapes)[s]);
    }
}

bool solid_blocks(const SolidRecord& solid, int64_t mask) {
    const int64_t blocks = solid.blocks ? *solid.blocks : kBlocksAll;
    return (blocks & mask) != 0 && !solid.body.gone;
}

void append_solid_bodies(std::vector<CollisionBody>& out, std::size_t& count, const SolidRecord& solid,
                         int64_t mask, const std::vector<PlacedShape>* placed) {
    if (!solid_blocks(solid, mask)) return;
    const BodyCore& b = solid.body;
    if (b.shapes) {
        const std::vector<Shape>& shapes = *b.shapes;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const Shape& shape = shapes[i];
            CollisionBody& body = next_body(out, count);
            body.pos = b.pos;
            body.radius = shape.boundR;
            body.owned = true;
            body.owner = b.id;
            body.is_polygon = true;
            body.reach = shape.boundR;
            if (placed && i < placed->size()) {
                body.shared_verts = &(*placed)[i].rel;
                body.shared_normals = &(*placed)[i].normals;
            } else if (b.facing) {
                const Vec f = *b.facing;
                body.verts.reserve(shape.verts.size());
                body.normals.reserve(shape.normals.size());
                for (const Vec& v : shape.verts) body.verts.push_back(rotate_by_facing(v, f));
                for (const Vec& v : shape.normals) body.normals.push_back(rotate_by_facing(v, f));
            } else {
                body.shared_verts = &shape.verts;
                body.shared_normals = &shape.normals;
            }
        }
        return;
    }
    if (b.r && *b.r > 0) {
        CollisionBody& body = next_body(out, count);
        body.pos = b.pos;
        body.radius = *b.r;
        body.owned = true;
        body.owner = b.id;
        body.is_polygon = false;
        body.reach = 0;
    }
}

std::size_t collision_bodies_into(std::vector<CollisionBody>& out, const std::vector<SolidRecord>& world,
                                  const std::vector<SolidRecord>& module, int64_t mask,
                                  const SolidShapeCache* cache) {
    const bool cached = cache && cache->serves(world);
    std::size_t count = 0;
    for (std::size_t i = 0; i < world.size(); ++i)
        append_solid_bodies(out, count, world[i], mask, cached ? &cache->placed[i] : nullptr);
    for (const SolidRecord& s : module) append_solid_bodies(out, count, s, mask, nullptr);
    out.resize(count);
    return count;
}

std::vector<CollisionBody> collision_bodies(const std::vector<SolidRecord>& world,
                                            const std::vector<SolidRecord>& module, int64_t mask) {
    std::vector<CollisionBody> out;
    collision_bodies_into(out, world, module, mask, nullptr);
    return out;
}

std::optional<int64_t> ray_cast_solids(const std::vector<SolidRecord>& world, const std::vector<SolidRecord>& module,
                                       int64_t mask, Vec origin, Vec dir, int64_t length) {
    const std::vector<CollisionBody> bodies = collision_bodies(world, module, mask);
    const Vec end = vec_add(origin, Vec{fixed_mul(dir.x, length), fixed_mul(dir.y, length)});
    const SweepHit h = cast_segment(bodies, Segment::make(origin, end), 0, false, 0);
    if (!h.hit) return std::nullopt;
    return h.t;
}

} // namespace hv
