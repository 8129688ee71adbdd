#include "enemy/context.h"

#include <algorithm>
#include <utility>

#include "content/enemy_tuning.h"
#include "enemy/body_motion.h"
#include "geometry/solid_bodies.h"
#include "math/fixed.h"
#include "pilot/environment/bounds.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

namespace {

template <typename T>
uint64_t room(const std::vector<T>& list) {
    return static_cast<uint64_t>(list.capacity()) * sizeof(T);
}

// Heap storage of a text; a short text lives inside the record.
uint64_t text_room(const std::string& text) {
    const std::string empty;
    return text.capacity() > empty.capacity() ? static_cast<uint64_t>(text.capacity()) + 1 : 0;
}

// A map node holds its value and the tree's links (three pointers and a colour word).
template <typename K, typename V>
uint64_t map_room(const std::map<K, V>& map) {
    return static_cast<uint64_t>(map.size()) * (sizeof(std::pair<const K, V>) + 4 * sizeof(void*));
}

uint64_t grid_room(const SwarmTable& grid) {
    return room(grid.ids) + room(grid.phase) + room(grid.target) + room(grid.x) + room(grid.y) + room(grid.vx) +
           room(grid.vy) + room(grid.kind) + room(grid.keep) + room(grid.cell_start) + room(grid.members) +
           room(grid.found);
}

[[nodiscard]] bool channels_a_vent(const EnemyRecord& enemy) {
    if (enemy.gone || enemy.kind != EnemyKind::REPAIR_DRONE) return false;
    if (enemy.wp == 4 || enemy.phase != 4) return false;
    const auto* state = enemy.state.get_if<RepairDroneState>();
    if (!state) enemy_state_kind_error(enemy.kind, enemy.state.kind());
    return state->targetVent != -1;
}

void fill_grid(SwarmTable& grid, const std::vector<EnemyRecord>& enemies, int64_t min_shift) {
    const std::size_t n = enemies.size();
    for (auto* column : {&grid.ids, &grid.phase, &grid.target, &grid.x, &grid.y, &grid.vx, &grid.vy}) {
        column->assign(n, 0);
    }
    grid.kind.assign(n, -1);
    grid.keep.assign(n, 0);
    std::vector<int32_t> live;
    live.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const EnemyRecord& e = enemies[i];
        if (e.gone) continue;
        grid.ids[i] = e.id;
        grid.phase[i] = e.phase;
        grid.target[i] = e.target;
        grid.x[i] = e.pos.x;
        grid.y[i] = e.pos.y;
        grid.vx[i] = e.vel.x;
        grid.vy[i] = e.vel.y;
        grid.keep[i] = 1;
        grid.kind[i] = static_cast<int32_t>(e.kind);
        live.push_back(static_cast<int32_t>(i));
    }
    const auto shift = static_cast<int32_t>(std::clamp<int64_t>(min_shift, 0, SwarmTable::kMaxShift));
    grid.build(live, shift);
}

} // namespace

bool EnemyContext::begin_tick(const EnemyTuning& tuning_in, const std::vector<EnemyRecord>& enemies_in,
                              std::span<const std::optional<ShipRecord>> seat_ships,
                              const std::vector<ZoneRecord>& zones_in, const std::vector<hv::SolidBody>& solids,
                              const std::vector<CollisionBody>& blocking_in, const std::vector<CollisionBody>& sight_in,
                              const ArenaBounds* bounds, int64_t tick_in, Random& random_in, int64_t next_id_in,
                              int64_t world_telegraphs_in, int64_t seats_in, bool borrow) {
    if (!borrow) *this = EnemyContext{};
    clear_keep_storage();
    // The four arena shapes give enemies their view; anything else does not.
    const PilotBounds* view = pilot_bounds_of(bounds);
    if (!view) return false;
    arena = view;
    bounds_kind = view->kind();
    for (const auto& ship : seat_ships) {
        ships.push_back(ship ? std::make_shared<const ShipRecord>(*ship) : nullptr);
    }
    ships_visible = ships;
    for (const hv::SolidBody& solid : solids) {
        SolidBody body;
        body.id = solid.id;
        body.pos = solid.pos;
        body.r = solid.radius;
        body.facing = solid.facing;
        body.shape = solid.shapes;
        solid_bodies.push_back(std::move(body));
    }
    tuning = &tuning_in;
    tick = tick_in;
    seats = std::clamp<int64_t>(seats_in, 1, 16);
    enemies = &enemies_in;
    if (borrow) {
        zones = zones_in;
        blocking_pieces = blocking_in;
        sight_pieces = sight_in;
    } else {
        owned_zones = zones_in;
        owned_blocking = blocking_in;
        owned_sight = sight_in;
        zones = owned_zones;
        blocking_pieces = owned_blocking;
        sight_pieces = owned_sight;
    }
    sight_grid.build(sight_pieces);
    for (const EnemyRecord& e : enemies_in) {
        if (!channels_a_vent(e)) continue;
        ++vent_channellers[e.state.get_if<RepairDroneState>()->targetVent];
    }
    fill_grid(grid, enemies_in, tuning_in.grid_min_shift);
    for (const EnemyRecord& e : enemies_in) {
        body_radius[e.id] = body_profile(tuning_in, e).radius;
    }
    random = &random_in;
    next_id = next_id_in;
    world_telegraphs = world_telegraphs_in;
    max_telegraphs = tuning_in.max_telegraphs;
    chrysalis_shield_radius = tuning_in.chrysalis.SHIELD_R;
    return true;
}

void EnemyContext::prepare_for(const EnemyRecord& enemy) {
    prepared = true;
    ships_before = ships;
    ships_visible = ships;
    const auto slot = static_cast<std::size_t>(enemy.kind);
    const bool sees = tuning && slot < tuning->queries.size() && tuning->queries[slot] && tuning->queries[slot]->sight;
    if (!sees || sight_pieces.empty()) return;
    for (auto& ship : ships_visible) {
        if (ship && sight_grid.line_blocked(enemy.pos, ship->pos, 0)) ship = nullptr;
    }
}

namespace {

[[nodiscard]] bool holds(const BodyGrid& grid, std::span<const CollisionBody> list) {
    return grid.bodies().data() == list.data() && grid.bodies().size() == list.size();
}

} // namespace

BodyGrid* EnemyContext::blocking_grid_of_pieces() {
    return holds(blocking_grid, blocking_pieces) ? &blocking_grid : nullptr;
}

BodyGrid* EnemyContext::sight_grid_of_pieces() { return holds(sight_grid, sight_pieces) ? &sight_grid : nullptr; }

bool EnemyContext::blocking_line_blocked(Vec from, Vec to, int64_t r) {
    if (BodyGrid* g = blocking_grid_of_pieces()) return g->line_blocked(from, to, r);
    return line_blocked(from, to, r, blocking_pieces);
}

void EnemyContext::queue_effect(int64_t id, std::function<void(EnemyRecord&)> effect) {
    deferred.push_back(DeferredEffect{id, std::move(effect)});
}

TelegraphRecord& EnemyContext::add_telegraph(Vec pos, int64_t radius, int64_t damage, int64_t ticks,
                                             const TelegraphNotes& notes) {
    TelegraphRecord telegraph;
    telegraph.body.id = next_id;
    next_id = wrap_add(next_id, 1);
    telegraph.body.pos = pos;
    telegraph.body.r = radius;
    telegraph.dmg = damage;
    telegraph.fillTotal = ticks;
    telegraph.fillFor = ticks;
    telegraph.k = notes;
    telegraphs.push_back(std::move(telegraph));
    return telegraphs.back();
}

void EnemyContext::spawn_child(const EnemyRecord& enemy, EnemyKind kind, Vec pos, Vec facing,
                               BirthOverrides fields) {
    SpawnRequest request;
    request.kind = kind;
    request.pos = pos;
    request.parent = enemy.id;
    request.facing = facing;
    request.exact = true;
    request.fields = std::move(fields);
    spawns.push_back(std::move(request));
}

const EnemyRecord* EnemyContext::find_enemy(int64_t id) const {
    if (id == -1 || !enemies) return nullptr;
    for (const EnemyRecord& e : *enemies) {
        if (e.id == id) return &e;
    }
    return nullptr;
}

void EnemyContext::replace_ship(std::size_t seat, std::shared_ptr<const ShipRecord> ship) {
    if (seat >= ships.size()) return;
    if (seat < ships_visible.size() && ships_visible[seat] == ships[seat]) ships_visible[seat] = ship;
    if (prepared && seat < ships_before.size()) ships_before[seat] = ship;
    ships[seat] = std::move(ship);
}

void EnemyContext::clear_keep_storage() {
    tuning = nullptr;
    enemies = nullptr;
    arena = nullptr;
    random = nullptr;
    tick = 0;
    seats = 0;
    next_id = 0;
    world_telegraphs = 0;
    max_telegraphs = 0;
    prepared = false;
    nav_kept = false;
    nav.reset();
    chrysalis_shield_radius = 0;
    warp_cooldown_ticks = 0;
    eject_speed_min = 0;
    bounds_kind.clear();
    ships.clear();
    ships_visible.clear();
    ships_before.clear();
    zones = {};
    blocking_pieces = {};
    sight_pieces = {};
    sight_grid.build({});
    blocking_grid.build({});
    owned_zones.clear();
    owned_blocking.clear();
    owned_sight.clear();
    solid_bodies.clear();
    vent_channellers.clear();
    body_radius.clear();
    shots.clear();
    spawns.clear();
    telegraphs.clear();
    zone_drains.clear();
    deferred.clear();
    portal_wells.clear();
    objectives.clear();
    kind_roles = nullptr;
    boss_roster.reset();
}

uint64_t EnemyContext::footprint() const {
    uint64_t bytes = sizeof(EnemyContext);
    bytes += text_room(bounds_kind);
    bytes += room(ships) + room(ships_visible) + room(ships_before);
    bytes += room(owned_zones) + room(owned_blocking) + room(owned_sight) + room(solid_bodies) + room(shots) + room(spawns) + room(telegraphs) + room(zone_drains);
    bytes += room(deferred) + room(portal_wells) + grid_room(grid);
    bytes += room(objectives);
    bytes += map_room(vent_channellers) + map_room(body_radius);
    bytes += nav.storage();
    return bytes;
}

std::unique_ptr<EnemyContext> make_context(const EnemyTuning& tuning, const std::vector<EnemyRecord>& enemies,
                                           std::span<const std::optional<ShipRecord>> seat_ships,
                                           const std::vector<ZoneRecord>& zones,
                                           const std::vector<hv::SolidBody>& solids,
                                           const std::vector<CollisionBody>& blocking_pieces,
                                           const std::vector<CollisionBody>& sight_pieces, const ArenaBounds* bounds,
                                           int64_t tick, Random& random, int64_t next_id, int64_t world_telegraphs,
                                           int64_t seats) {
    auto context = std::make_unique<EnemyContext>();
    if (!context->begin_tick(tuning, enemies, seat_ships, zones, solids, blocking_pieces, sight_pieces, bounds, tick,
                             random, next_id, world_telegraphs, seats, false)) {
        return nullptr;
    }
    return context;
}

} // namespace hv::enemy
