#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "math/vec.h"
#include "records/enemy_kinds.h"
#include "value/native_value.h"

namespace hv {

namespace holdout {

// The thing that owns a spawner node or group: a named group of the arena
// ("sockets", "vents", "pockets", ...) and an index in it.
struct SpawnOwner {
    std::string group;
    int64_t index = 0;

    friend bool operator==(const SpawnOwner&, const SpawnOwner&) = default;
};

} // namespace holdout

// Seat-indexed tables: entry n is the value for n seats, entry 0 is never read
// and the last entry serves every larger seat count.
struct DirectorTable {
    static constexpr size_t kKindSlots = 96;  // addressed by the EnemyKind value

    std::vector<int64_t> pressure_milli;
    std::vector<int64_t> hold_milli;
    std::vector<int64_t> boss_hp_milli;
    int64_t base_milli = 0;
    std::array<std::optional<std::vector<int64_t>>, kKindSlots> step_rows;
    std::array<std::optional<std::vector<int64_t>>, kKindSlots> hp_milli_rows;
};

enum class SpawnerFamily : uint8_t { hive = 0, swarm = 1, emplacement = 2, once = 3, crowd = 4, wave = 5 };

// The node variables in their fixed order; the position is the bit number.
enum SpawnerVar : int {
    FIRST, RESPAWN, EMERGE, WP, EVERY, COUNT, OPEN, ALIVE, RAMP, FLOOR, R, PHASE, FACE_IN,
    FROM, WEIGHT, COST, DRAFT, PAIR, SUPPORT, TAIL, BURST, SURGE, FAMILY,
    kSpawnerVarCount
};

struct SpawnerVars {
    std::array<int64_t, kSpawnerVarCount> v{};

    int64_t operator[](SpawnerVar var) const { return v[static_cast<size_t>(var)]; }
    int64_t& operator[](SpawnerVar var) { return v[static_cast<size_t>(var)]; }
};

struct SpawnerNode {
    SpawnerFamily family = SpawnerFamily::hive;
    EnemyKind kind = EnemyKind::UNSET;
    Vec pos;
    std::optional<Vec> facing;
    int64_t reach = 0;
    int64_t port_phase = 0;
    bool frail = false;
    std::optional<holdout::SpawnOwner> owner;
    std::vector<Vec> seats;
    std::vector<Vec> ports;
    std::vector<Vec> port_facings;  // empty, or one per port
    SpawnerVars vars;
};

struct SpawnGroup {
    std::optional<holdout::SpawnOwner> owner;
    std::vector<int64_t> slots;  // node indices
};

// Readers of the layout content: false on refusal, never abort.
[[nodiscard]] bool read_director(const NativeValue& value, DirectorTable& out);
[[nodiscard]] bool read_spawner_node(const NativeValue& value, SpawnerNode& out);
[[nodiscard]] bool read_spawner_vars(const NativeValue& value, SpawnerFamily family, SpawnerVars& out);
// value is the "owner" field, null when the key is absent (refused).
[[nodiscard]] bool read_spawn_owner(const NativeValue* value, std::optional<holdout::SpawnOwner>& out);
[[nodiscard]] bool read_spawn_groups(const NativeValue& value, int64_t node_count, std::vector<SpawnGroup>& out);

// Row lookups while running: a missing or short row is fatal.
int64_t director_step(const DirectorTable& director, EnemyKind kind, int64_t seats);
int64_t director_hp_milli(const DirectorTable& director, EnemyKind kind, int64_t seats);

} // namespace hv
