#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/hit_geometry.h"
#include "content/tuning_blocks.h"
#include "math/vec.h"
#include "records/enemy_kinds.h"
#include "records/shape.h"

namespace hv {
struct NativeValue;
}

namespace hv::holdout {
struct HoldoutPrepared;
}

namespace hv::enemy {

inline constexpr int kKindSlots = 96;  // per-kind tables, indexed by the kind number

// The kind registry entry.
struct EnemyQuery {
    int64_t radius = 0;
    bool ghost = false;
    bool sight = false;
    bool falls = false;
    bool shoveable = false;
    int64_t arrival = 0;  // ticks frozen and emerging when a spawn names none
};

// A ship hull as enemies see it.
struct HullUnits {
    int64_t mass = 0;
    int64_t bound_r = 0;
    std::vector<Shape> shapes;
};

// How repair drones treat a kind.
struct MendProfile {
    int64_t priority = 0;
    int64_t max_hp = 0;
    int64_t radius = 0;
};

struct LighthousePanel {
    Vec center;
    int64_t radius = 0;
    std::optional<int64_t> extent;  // largest |x| among the shape's verts
};

struct ContactRule {
    int64_t damage = 0;
    bool consumes = false;
    bool aegis_intercepts = false;
    std::string by;  // a kind name; the entry's own kind unless given
};

template <typename T>
using KindTable = std::array<std::optional<T>, kKindSlots>;

// The prepared enemy description, read once from the prepared tree and only
// read while the ticks run.
struct EnemyTuning : EnemyTuningBlocks {
    using Blocks = EnemyTuningBlocks;

    // The holdout modes' prepared data, for the steps that buy boss support;
    // null for every other module.
    std::shared_ptr<const holdout::HoldoutPrepared> holdout;
    ArmShapes lien_arms;                 // the lien block's SHAPES and ARM_PIVOTS
    ArmShapes regent_arms;               // the regent block's SHAPES and PIVOTS
    int64_t crystal_radius = 0;          // the crystal block's RADIUS
    // The gravity block's values that portal wells use.
    int64_t warp_cooldown_ticks = 0;
    int64_t eject_speed_min = 0;
    int64_t tow_slack = 0;
    KindTable<EnemyQuery> queries{};
    int64_t damp_per_tick = 0;
    int64_t nav_skin = 0;
    int64_t nav_replan_ticks = 0;
    int64_t nav_work = 0;
    std::map<std::string, HullUnits> hulls;
    std::vector<int64_t> pressure_milli;
    std::vector<int64_t> boss_hp_milli;
    KindLevelRows step_rows{};
    KindLevelRows hp_milli_rows{};
    KindTable<MendProfile> mend{};
    std::vector<LighthousePanel> panels;
    int64_t objective_radius = 0;
    int64_t max_projectiles = 0;
    int64_t max_telegraphs = 0;
    int64_t grid_min_shift = 0;
    KindTable<HitGeometry> geometry{};
    std::map<std::string, HitGeometry> alternate_geometry;
    KindTable<ContactRule> contacts{};
    // Kinds that block ships carry a collider.
    KindTable<HitGeometry> colliders{};
    std::array<std::optional<int64_t>, kKindSlots> combat_max_hp{};
    std::array<std::optional<int64_t>, kKindSlots> combat_radius{};
    std::array<int64_t, kKindSlots> points{};
    std::array<bool, kKindSlots> elite{};
    int64_t contact_rebill = 0;

    // Lookups; a miss is a broken invariant of the prepared content and ends
    // the process (arrival_ticks answers 0 instead).
    const HullUnits& hull_units(std::string_view name) const;
    int64_t registry_radius(EnemyKind kind) const;
    int64_t arrival_ticks(EnemyKind kind) const;
    const MendProfile& mend_profile(EnemyKind kind) const;
    const HitGeometry& hit_geometry(EnemyKind kind, std::string_view art) const;
};

// Reads the holdout prepared data of the whole tree; false names the fault in
// label (its text begins "holdout::read_prepared: ").
using HoldoutReader =
    std::function<bool(const NativeValue& tree, std::shared_ptr<const holdout::HoldoutPrepared>& out, std::string& label)>;

// True when tree."module"."id" is the text of one of the six holdout module
// ids (the three wave-defence modes and their crossfire variants).
[[nodiscard]] bool holdout_module_id(const NativeValue& tree);

// Fills out from the prepared tree; false leaves out untouched and names the
// failure in label. For a holdout module id the holdout data is read with
// read_holdout, whose failure fails the read; without one (a reader of a
// lower layer) the holdout data stays null.
[[nodiscard]] bool read_enemy(const NativeValue& tree, EnemyTuning& out, std::string& label,
                              const HoldoutReader& read_holdout = nullptr);

} // namespace hv::enemy
