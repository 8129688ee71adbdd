#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "content/flight_units.h"
#include "content/hit_geometry.h"
#include "math/vec.h"
#include "records/shape.h"

namespace hv {
struct NativeValue;
}

namespace hv::combat {

inline constexpr int kCombatKindSlots = 96;  // per-kind tables, indexed by the kind number

// How a kind takes hits.
struct EnemyBody {
    int64_t radius = 0;
    int64_t max_hp = 0;
    int64_t mass = 0;
    int64_t damage_parent_multiplier = 0;
    bool invulnerable = false;
    bool attack_object = false;
    bool damage_parent = false;
    bool homing_eligible = false;
    bool track_local_hits = false;
    bool blocks_projectiles = false;
    bool shoveable = false;

    friend bool operator==(const EnemyBody&, const EnemyBody&) = default;
};

// A kind's hit outline: the same record the enemy description keeps
// (shared_shapes stays null here).
using CombatGeometry = enemy::HitGeometry;

struct HostileDamping {
    std::string style;
    int64_t factor = 0;
};

struct LienCombat {
    int64_t throat_forward = 0;
    int64_t exposed_mult = 0;
    std::vector<Vec> arm_pivots;
    std::vector<Shape> shapes;
};

struct RegentCombat {
    int64_t exposed_mult = 0;
    std::vector<Vec> pivots;
    std::vector<Shape> shapes;
};

struct UpgradeDef {
    std::string id;
    std::string lane;
    bool stackable = false;
    std::optional<std::string> hull_id;
    std::optional<std::string> needs;
    std::optional<std::string> requires_;  // "requires"
    std::optional<int64_t> max_stacks;
};

struct UpgradeCatalog {
    std::vector<std::string> ids;
    std::vector<std::string> lanes;
    std::vector<std::string> provides;
    std::map<std::string, UpgradeDef> defs;
    bool enabled = false;
};

// The prepared combat rules: shots, splashes and damage, the ship unit tables
// of the three hulls (bastion, lance, herald), enemy bodies and hit shapes,
// the damage-zone values of the armoured and siege kinds, and the upgrade
// catalog. The ship tables share the flight tables' record types.
struct CombatRules {
    int64_t projectile_r = 0;
    int64_t grid_min_shift = 0;
    int64_t max_projectiles = 0;
    int64_t splash_count = 0;
    int64_t splash_speed_min_milli = 0;
    int64_t splash_speed_max_milli = 0;
    int64_t splash_cone_ang = 0;
    int64_t splash_life_ticks = 0;
    bool friendly_fire = false;
    bool track_contributions = false;
    std::optional<HostileDamping> hostile_damping;
    UpgradeUnits upgrades;
    SigUnits signatures[3];
    GunUnits guns[3];
    HullUnits hulls[3];
    std::array<std::optional<EnemyBody>, kCombatKindSlots> bodies{};
    HullUnits enemy_hulls[3];
    std::array<std::optional<CombatGeometry>, kCombatKindSlots> geometry{};
    std::map<std::string, CombatGeometry> alternate_geometry;
    int64_t facet_shield_hp = 0;
    int64_t facet_shield_r = 0;
    int64_t minelayer_rack_hp = 0;
    int64_t minelayer_rack_rear = 0;
    int64_t minelayer_rack_half_w = 0;
    int64_t fang_plate_hp = 0;
    int64_t fang_plate_cos = 0;
    int64_t kilnborn_exposed_mult = 0;
    int64_t suture_exposed_mult = 0;
    int64_t sentry_armour_mult = 0;
    int64_t bellows_exposed_mult = 0;
    std::vector<int64_t> bellows_shape_sides;
    std::vector<Shape> bellows_shapes;
    int64_t kilnmaw_jaw_open = 0;
    int64_t kilnmaw_jaw_recoil = 0;
    int64_t kilnmaw_jaw_ticks = 0;
    int64_t kilnmaw_lunge_ticks = 0;
    int64_t kilnmaw_exposed_mult = 0;
    std::vector<Vec> kilnmaw_jaw_pivots;
    std::vector<Shape> kilnmaw_shapes;
    std::optional<LienCombat> lien;
    std::optional<RegentCombat> regent;
    UpgradeCatalog catalog;
    int64_t beam_charge_ticks = 0;
};

// Reads the whole record from the prepared tree; false leaves out as it was.
[[nodiscard]] bool read_combat(const NativeValue& tree, CombatRules& out);

} // namespace hv::combat
