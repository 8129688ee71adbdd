#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/spawner_layout.h"
#include "math/vec.h"
#include "records/enemy_kinds.h"
#include "records/solid_record.h"
#include "value/native_value.h"

namespace hv {
struct ArenaBounds;
}

namespace hv::holdout {

struct HoldoutRole {
    std::string role;  // "chaff", "ordinary", "siege", "specialist" or "siege-elite"
    bool attack_object = false;
};

struct SlagRing {
    int64_t r = 0;
    int64_t ang = 0;
    int64_t radius = 0;
};

// The tuning block the three wave-defence modes share, read once when the
// module is built and only read afterwards.
struct HoldoutPrepared {
    // "row"
    int64_t siege_emerge_ticks = 0;
    int64_t break_ticks = 0;
    int64_t milestone_every = 0;
    int64_t milestone_break_ticks = 0;
    int64_t shield_rearm_every = 0;
    int64_t milestone_mult_milli = 0;
    int64_t standoff = 0;
    int64_t seat_clearance = 0;
    int64_t seat_depth = 0;
    int64_t port_scatter = 0;
    int64_t chase_standoff = 0;
    int64_t hunt_standoff = 0;
    int64_t arty_standoff = 0;
    int64_t remnant_at = 0;
    int64_t remnant_after_ticks = 0;
    int64_t stuck_ticks = 0;
    int64_t stuck_move = 0;
    int64_t clear_ticks = 0;
    int64_t stage_ticks = 0;
    int64_t reserve_lives = 0;
    int64_t last_laugh_r = 0;
    int64_t last_laugh_fill_ticks = 0;
    int64_t last_laugh_dmg = 0;
    int64_t support_budget_base = 0;
    int64_t support_budget_step = 0;
    int64_t siege_budget_base = 0;
    int64_t siege_budget_step = 0;
    int64_t specialist_budget_base = 0;
    int64_t specialist_budget_step = 0;
    int64_t spawn_base_ticks = 0;
    int64_t spawn_step_ticks = 0;
    int64_t milestone_spawn_base_ticks = 0;
    int64_t milestone_spawn_step_ticks = 0;
    int64_t boss_support_cap = 0;
    int64_t boss_specialist_cap = 0;
    int64_t boss_support_cost_ticks = 0;
    int64_t boss_specialist_cost_ticks = 0;
    int64_t torch_spawn_min_distance = 0;
    int64_t torch_spawn_max_distance = 0;
    int64_t torch_retry_ticks = 0;
    std::vector<Vec> berth_dirs;
    std::vector<Vec> arty_dirs;
    std::vector<std::string> modifiers;

    // "yard"
    int64_t hot_live = 0;
    int64_t hot_blocks = 0;
    int64_t hot_keep = 0;
    int64_t focus_ticks = 0;
    int64_t focus_pause_ticks = 0;
    int64_t oc_tap_r = 0;
    int64_t oc_tap_step = 0;
    int64_t oc_kind = 0;
    int64_t oc_ticks = 0;
    int64_t oc_kill_ticks = 0;
    int64_t oc_cap_ticks = 0;
    int64_t oc_bloom_r = 0;
    int64_t oc_vessel_hp = 0;
    int64_t oc_vessel_r = 0;
    int64_t oc_respawn_ticks = 0;
    bool has_core = false;
    int64_t flow = 0;
    int64_t eye_r = 0;
    int64_t ramp_r = 0;
    int64_t fade_r = 0;
    int64_t pool_r = 0;
    int64_t core_r = 0;
    int64_t core_dmg_per_tick = 0;

    // Director and layout.
    DirectorTable director;
    std::vector<SpawnerNode> nodes;  // every one a wave node
    std::vector<SpawnGroup> groups;
    std::array<std::optional<HoldoutRole>, DirectorTable::kKindSlots> roles;
    std::array<std::optional<int64_t>, DirectorTable::kKindSlots> radii;
    std::vector<std::pair<std::string, int64_t>> hull_hp;

    // Shared scalars.
    std::string id;
    EnemyKind finale_kind = EnemyKind::UNSET;
    int64_t finale_every = 0;
    int64_t finale_health_step = 0;
    int64_t objective_r = 0;
    int64_t objective_hp = 0;
    int64_t objective_shield = 0;
    int64_t siege_damage = 0;
    int64_t leech_drain = 0;
    int64_t projectile_r = 0;
    int64_t burst_cooldown = 0;
    int64_t drone_r = 0;
    int64_t berth_band = 0;
    Vec finale_at;
    Vec siege_at;
    std::shared_ptr<const ArenaBounds> bounds;
    std::vector<Vec> objective_points;  // at most 63: objective sets are 64-bit masks
    std::vector<int64_t> port_sites;    // per port index, a mask of the objectives it serves

    // Slagworks preparation; empty for the other modes.
    std::vector<SolidRecord> chunks;
    std::vector<SlagRing> rings;
    std::vector<int64_t> steps;

    [[nodiscard]] bool has_modifier(std::string_view name) const;
    // max(0, round_div(value x BOSS_HP_MILLI at the seat index, 1000)).
    int64_t boss_hp_scaled(int64_t value, int64_t seats) const;
};

// Reads prepared."module"."shared" (and "prepared" for slagworks). On refusal
// error holds a short context text that the caller prefixes. Beyond the
// format, content the running yard would divide by, index past or find no
// row for is refused here: a zero milestone, rearm or finale period, a seat
// table shorter than 2, a node or finale kind without its director rows or
// role, a node STEP above 64 (one tick's rows of a node), more than 63
// objectives.
[[nodiscard]] bool read_prepared(const NativeValue& prepared, HoldoutPrepared& out, std::string& error);

// Row lookups while running; a missing row is fatal (the reader refuses
// content that lacks the rows the yard asks for).
const HoldoutRole& holdout_role_row(const HoldoutPrepared& prepared, EnemyKind kind);
int64_t holdout_radius(const HoldoutPrepared& prepared, EnemyKind kind);
int64_t holdout_hull_hp(const HoldoutPrepared& prepared, std::string_view hull);

// Whether the content registry lets the word of that category appear in the context.
[[nodiscard]] bool registry_allows(int64_t category, std::string_view name, std::string_view context);

} // namespace hv::holdout
