#include "tick/tick_scratch.h"

#include <type_traits>
#include <utility>

#include "enemy/context.h"

namespace hv::tick {

namespace {

template <typename T>
uint64_t room_of(const std::vector<T>& list) {
    return static_cast<uint64_t>(list.capacity()) * sizeof(T);
}

uint64_t room_of_shapes(const std::vector<PlacedShape>& shapes) {
    uint64_t bytes = room_of(shapes);
    for (const PlacedShape& s : shapes) bytes += room_of(s.rel) + room_of(s.normals);
    return bytes;
}

uint64_t room_of_bodies(const std::vector<hv::CollisionBody>& bodies) {
    uint64_t bytes = room_of(bodies);
    for (const hv::CollisionBody& b : bodies) bytes += room_of(b.verts) + room_of(b.normals);
    return bytes;
}

uint64_t room_of_world_bodies(const std::vector<WorldBody>& bodies) {
    uint64_t bytes = room_of(bodies);
    for (const WorldBody& b : bodies) bytes += room_of_shapes(b.hull);
    return bytes;
}

// Entries that pointed at the last tick's bodies are cut loose; their own
// lists keep their room.
void forget_bodies(std::vector<hv::CollisionBody>& bodies) {
    for (hv::CollisionBody& b : bodies) {
        b.shared_verts = nullptr;
        b.shared_normals = nullptr;
    }
}

// scratch_release and scratch_reset are noexcept: what they put back in
// place must not allocate nor throw.
template <typename T>
constexpr bool kResetsWithoutThrow = std::is_nothrow_default_constructible_v<T> && std::is_nothrow_move_assignable_v<T>;
static_assert(kResetsWithoutThrow<SolidShapeCache>);
static_assert(kResetsWithoutThrow<std::vector<hv::CollisionBody>>);
static_assert(kResetsWithoutThrow<combat::CollisionWorld>);
static_assert(kResetsWithoutThrow<pilot::PilotObstacles>);
static_assert(kResetsWithoutThrow<pilot::ObstacleBounds>);

} // namespace

Scratch::Scratch() noexcept = default;

Scratch::Scratch(Scratch&& other) noexcept
    : solid_cache(std::move(other.solid_cache)),
      enemy_shapes(std::move(other.enemy_shapes)),
      blocker_shapes(std::move(other.blocker_shapes)),
      combat_grid(std::move(other.combat_grid)),
      pilot_cache(std::move(other.pilot_cache)),
      pilot_bounds(std::move(other.pilot_bounds)),
      pilot_cache_ready(other.pilot_cache_ready),
      enemy_context(std::move(other.enemy_context)),
      footprint(other.footprint) {
    scratch_release(other);
}

Scratch& Scratch::operator=(Scratch&& other) noexcept {
    if (this != &other) {
        solid_cache = std::move(other.solid_cache);
        enemy_shapes = std::move(other.enemy_shapes);
        blocker_shapes = std::move(other.blocker_shapes);
        combat_grid = std::move(other.combat_grid);
        pilot_cache = std::move(other.pilot_cache);
        pilot_bounds = std::move(other.pilot_bounds);
        pilot_cache_ready = other.pilot_cache_ready;
        enemy_context = std::move(other.enemy_context);
        footprint = other.footprint;
        scratch_release(other);
    }
    return *this;
}

Scratch::~Scratch() = default;

enemy::EnemyContext& scratch_enemy_context(Scratch& scratch) {
    if (!scratch.enemy_context) scratch.enemy_context = std::make_unique<enemy::EnemyContext>();
    return *scratch.enemy_context;
}

uint64_t scratch_footprint(const Scratch& scratch) noexcept {
    uint64_t bytes = sizeof(Scratch);
    bytes += room_of(scratch.solid_cache.placed) + room_of(scratch.solid_cache.poses);
    for (const std::vector<PlacedShape>& list : scratch.solid_cache.placed) bytes += room_of_shapes(list);
    bytes += room_of_bodies(scratch.enemy_shapes) + room_of_bodies(scratch.blocker_shapes);
    bytes += room_of(scratch.combat_grid.rows);
    for (const combat::CollisionRow& row : scratch.combat_grid.rows) bytes += room_of_shapes(row.posed);
    const HullWorld& world = scratch.pilot_cache.world();
    bytes += room_of(world.edges) + room_of_shapes(world.shield);
    bytes += room_of_world_bodies(world.blockers) + room_of_world_bodies(world.bodies) +
             room_of_world_bodies(world.fixed);
    bytes += room_of(scratch.pilot_bounds.edges);
    if (scratch.enemy_context) bytes += scratch.enemy_context->footprint();
    return bytes;
}

void scratch_release(Scratch& scratch) noexcept {
    scratch.solid_cache = SolidShapeCache{};
    scratch.enemy_shapes = std::vector<hv::CollisionBody>();
    scratch.blocker_shapes = std::vector<hv::CollisionBody>();
    scratch.combat_grid = combat::CollisionWorld();
    scratch.pilot_cache = pilot::PilotObstacles{};
    scratch.pilot_bounds = pilot::ObstacleBounds{};
    scratch.pilot_cache_ready = false;
    scratch.enemy_context.reset();
    scratch.footprint = sizeof(Scratch);
}

void scratch_reset(Scratch& scratch) noexcept {
    if (scratch.enemy_context) scratch.enemy_context->clear_keep_storage();
    // The cache forgets the list it was built for: that list may be gone.
    scratch.solid_cache.source = nullptr;
    forget_bodies(scratch.enemy_shapes);
    forget_bodies(scratch.blocker_shapes);
    for (combat::CollisionRow& row : scratch.combat_grid.rows) row.cached = nullptr;
    scratch.pilot_cache_ready = false;
    scratch.footprint = scratch_footprint(scratch);
    if (scratch.footprint > SCRATCH_KEEP_LIMIT) scratch_release(scratch);
}

} // namespace hv::tick
