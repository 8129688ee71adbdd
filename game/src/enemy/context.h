#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "enemy/nav.h"
#include "geometry/swarm_grid.h"
#include "math/body_grid.h"
#include "math/geometry.h"
#include "math/vec.h"
#include "records/birth_overrides.h"
#include "records/enemy_record.h"
#include "records/shape.h"
#include "records/ship_record.h"
#include "records/spawn_request.h"
#include "records/telegraph.h"
#include "records/world_bodies.h"

namespace hv {
struct ArenaBounds;
struct Random;
struct SolidBody;
}

namespace hv::enemy {

struct EnemyTuning;
struct BossRoster;

// A projectile an enemy asks the tick to create.
struct EnemyShot {
    Vec pos;
    Vec vel;
    int64_t damage = 0;
    int64_t life = 0;  // ticks
    std::string name;  // the bolt's hullId
    std::optional<int64_t> owner;
    std::optional<bool> heavy;  // only true is allowed
    std::optional<std::string> source;
};

// A change to another enemy, applied once every enemy has stepped.
struct DeferredEffect {
    int64_t target = 0;
    std::function<void(EnemyRecord&)> apply;
};

// A gravity well whose core sends bodies to its exit.
struct PortalWell {
    int64_t well = 0;  // index in the gravity field's well list
    Vec center;
    Vec exit;
    Vec eject_dir;  // zero when the core has none
    int64_t core_r = 0;
    bool has_eject_dir = false;
};

// An objective that enemies guard or attack.
struct ObjectiveSpot {
    int64_t id = 0;
    Vec pos;
};

// A solid as enemies see it.
struct SolidBody {
    int64_t id = 0;
    Vec pos;
    int64_t r = 0;  // 0 when the solid is gone or has none
    bool present = true;
    Vec facing{65536, 0};
    ShapeList shape;
    bool struck = false;
    int64_t struck_count = 0;
};

// The working set that every enemy step of one tick reads and writes. It owns
// its lists, maps and texts; the ship lists hold shared pointers. A tick that
// has a scratch keeps one context there and refills it every tick, so its
// lists keep their storage from tick to tick.
struct EnemyContext {
    using ShipList = std::vector<std::shared_ptr<const ShipRecord>>;

    const EnemyTuning* tuning = nullptr;
    int64_t tick = 0;
    int64_t seats = 0;  // seat count for per-seat scaling, 1..16
    const std::vector<EnemyRecord>* enemies = nullptr;  // the list before this tick's step
    SwarmTable grid;  // the live enemies at the start of the tick
    std::string bounds_kind;
    // The arena's bounds for the edge push; null when the tick gives none
    // (an unbounded arena). begin_tick clears it.
    const ArenaBounds* arena = nullptr;
    ShipList ships;  // one per seat, null for an empty seat
    ShipList ships_visible;
    bool prepared = false;
    ShipList ships_before;
    // The world's zones and the tick's solid pieces (bit 2: block bodies, bit
    // 8: block sight): the tick's own lists when borrowed, else the owned copies.
    std::span<const ZoneRecord> zones;
    std::span<const CollisionBody> blocking_pieces;
    std::span<const CollisionBody> sight_pieces;
    // The sight pieces and the step's blocking pieces in buckets, so that a
    // sight line or a push-out tests only the pieces near it.
    BodyGrid sight_grid;
    BodyGrid blocking_grid;
    std::vector<ZoneRecord> owned_zones;
    std::vector<CollisionBody> owned_blocking;
    std::vector<CollisionBody> owned_sight;
    std::vector<SolidBody> solid_bodies;
    std::map<int64_t, int64_t> vent_channellers;  // zone id -> channelling drones
    std::map<int64_t, int64_t> body_radius;       // enemy id -> body radius
    std::vector<EnemyShot> shots;                  // output
    std::vector<SpawnRequest> spawns;              // output
    std::vector<TelegraphRecord> telegraphs;       // output
    std::vector<int64_t> zone_drains;              // output, one zone id per unit of drain
    std::vector<DeferredEffect> deferred;
    Random* random = nullptr;
    int64_t next_id = 0;
    int64_t world_telegraphs = 0;
    int64_t max_telegraphs = 0;
    bool nav_kept = false;
    NavState nav;  // cleared for every tick
    int64_t chrysalis_shield_radius = 0;  // what the combat step's shield sweeps use
    int64_t warp_cooldown_ticks = 0;
    int64_t eject_speed_min = 0;
    std::vector<PortalWell> portal_wells;
    // The running module's objectives; empty where it has none.
    std::vector<ObjectiveSpot> objectives;
    // The director's role text of each kind ("siege", "specialist", ...; empty
    // for a kind without one) when the running module has holdout data.
    const std::array<std::string, kEnemyKindCount>* kind_roles = nullptr;
    // The roster bosses buy their retinue from; set by a holdout yard after
    // begin_tick, null elsewhere.
    std::shared_ptr<const BossRoster> boss_roster;

    // Refills the context for a tick. borrow: the context is kept by the
    // tick's scratch (its lists keep their storage) and points at the tick's
    // zones and piece lists, which must then outlive the tick's enemy steps;
    // otherwise it copies them. Either way the steps see the same thing.
    // False (and the context left empty) when the bounds give enemies no view
    // of the arena: the tick cannot step enemies then.
    [[nodiscard]] bool begin_tick(const EnemyTuning& tuning, const std::vector<EnemyRecord>& enemies,
                                  std::span<const std::optional<ShipRecord>> seat_ships,
                                  const std::vector<ZoneRecord>& zones, const std::vector<hv::SolidBody>& solids,
                                  const std::vector<CollisionBody>& blocking_pieces,
                                  const std::vector<CollisionBody>& sight_pieces, const ArenaBounds* bounds,
                                  int64_t tick, Random& random, int64_t next_id, int64_t world_telegraphs,
                                  int64_t seats, bool borrow);

    // The pre-step every kind step runs first.
    void prepare_for(const EnemyRecord& enemy);
    void queue_effect(int64_t id, std::function<void(EnemyRecord&)> effect);
    // Appends a telegraph under the next id, ticks long (its fill total and
    // what remains of it); max_telegraphs is the caller's concern. Returns it for
    // the fields a shape adds (facing and length of a beam).
    TelegraphRecord& add_telegraph(Vec pos, int64_t radius, int64_t damage, int64_t ticks,
                                   const TelegraphNotes& notes);
    // The enemy of the list before this tick's step; -1 never matches.
    [[nodiscard]] const EnemyRecord* find_enemy(int64_t id) const;
    // Leaves a spawn request for a child of enemy, placed exactly.
    void spawn_child(const EnemyRecord& enemy, EnemyKind kind, Vec pos, Vec facing, BirthOverrides fields);
    // Puts a struck ship's new record into the ship lists.
    void replace_ship(std::size_t seat, std::shared_ptr<const ShipRecord> ship);
    // The grids when they hold exactly the context's piece lists (the tick's
    // case: the step builds the blocking grid over the list it borrowed), else
    // null and the caller scans the list; either way the answers are the same.
    [[nodiscard]] BodyGrid* blocking_grid_of_pieces();
    [[nodiscard]] BodyGrid* sight_grid_of_pieces();
    // As line_blocked over blocking_pieces.
    [[nodiscard]] bool blocking_line_blocked(Vec from, Vec to, int64_t r);

    // Empties every list and map (releasing the shared pointers they hold),
    // clears the plain pointers and flags, and keeps the lists' storage.
    void clear_keep_storage();
    // Bytes of storage held: the record itself, the room of every list and
    // every heap text, and the nodes of both maps.
    uint64_t footprint() const;
};

// A fresh context for one tick that owns copies of the lists, filled as
// EnemyContext::begin_tick does; null when the bounds give enemies no view.
[[nodiscard]] std::unique_ptr<EnemyContext>
make_context(const EnemyTuning& tuning, const std::vector<EnemyRecord>& enemies,
             std::span<const std::optional<ShipRecord>> seat_ships, const std::vector<ZoneRecord>& zones,
             const std::vector<hv::SolidBody>& solids, const std::vector<CollisionBody>& blocking_pieces,
             const std::vector<CollisionBody>& sight_pieces, const ArenaBounds* bounds, int64_t tick, Random& random,
             int64_t next_id, int64_t world_telegraphs, int64_t seats);

} // namespace hv::enemy
