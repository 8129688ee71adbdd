#include "holdout/prepared.h"

#include <algorithm>
#include <initializer_list>

#include "base/fatal.h"
#include "content/builder_helpers.h"
#include "coverage/coverage_category.h"
#include "coverage/coverage_registry.h"
#include "math/fixed.h"
#include "pilot/environment/bounds.h"
#include "records/birth_overrides.h"
#include "records/field_readers.h"

namespace hv::holdout {

namespace {

struct IntKey {
    const char* key;
    int64_t HoldoutPrepared::*member;
};

// The row keys in their reading order.
constexpr IntKey kRowKeys[] = {
    {"SUPPORT_BUDGET_BASE", &HoldoutPrepared::support_budget_base},
    {"SUPPORT_BUDGET_STEP", &HoldoutPrepared::support_budget_step},
    {"SIEGE_BUDGET_BASE", &HoldoutPrepared::siege_budget_base},
    {"SIEGE_BUDGET_STEP", &HoldoutPrepared::siege_budget_step},
    {"SPECIALIST_BUDGET_BASE", &HoldoutPrepared::specialist_budget_base},
    {"SPECIALIST_BUDGET_STEP", &HoldoutPrepared::specialist_budget_step},
    {"SPAWN_BASE_TICKS", &HoldoutPrepared::spawn_base_ticks},
    {"SPAWN_STEP_TICKS", &HoldoutPrepared::spawn_step_ticks},
    {"MILESTONE_SPAWN_BASE_TICKS", &HoldoutPrepared::milestone_spawn_base_ticks},
    {"MILESTONE_SPAWN_STEP_TICKS", &HoldoutPrepared::milestone_spawn_step_ticks},
    {"BOSS_SUPPORT_CAP", &HoldoutPrepared::boss_support_cap},
    {"BOSS_SPECIALIST_CAP", &HoldoutPrepared::boss_specialist_cap},
    {"BOSS_SUPPORT_COST_TICKS", &HoldoutPrepared::boss_support_cost_ticks},
    {"BOSS_SPECIALIST_COST_TICKS", &HoldoutPrepared::boss_specialist_cost_ticks},
    {"SIEGE_EMERGE_TICKS", &HoldoutPrepared::siege_emerge_ticks},
    {"BREAK_TICKS", &HoldoutPrepared::break_ticks},
    {"MILESTONE_EVERY", &HoldoutPrepared::milestone_every},
    {"MILESTONE_BREAK_TICKS", &HoldoutPrepared::milestone_break_ticks},
    {"SHIELD_REARM_EVERY", &HoldoutPrepared::shield_rearm_every},
    {"MILESTONE_MULT_MILLI", &HoldoutPrepared::milestone_mult_milli},
    {"TORCH_SPAWN_MIN_DISTANCE", &HoldoutPrepared::torch_spawn_min_distance},
    {"TORCH_SPAWN_MAX_DISTANCE", &HoldoutPrepared::torch_spawn_max_distance},
    {"TORCH_RETRY_TICKS", &HoldoutPrepared::torch_retry_ticks},
    {"STANDOFF", &HoldoutPrepared::standoff},
    {"SEAT_CLEARANCE", &HoldoutPrepared::seat_clearance},
    {"SEAT_DEPTH", &HoldoutPrepared::seat_depth},
    {"PORT_SCATTER", &HoldoutPrepared::port_scatter},
    {"CHASE_STANDOFF", &HoldoutPrepared::chase_standoff},
    {"HUNT_STANDOFF", &HoldoutPrepared::hunt_standoff},
    {"ARTY_STANDOFF", &HoldoutPrepared::arty_standoff},
    {"REMNANT_AT", &HoldoutPrepared::remnant_at},
    {"REMNANT_AFTER_TICKS", &HoldoutPrepared::remnant_after_ticks},
    {"STUCK_TICKS", &HoldoutPrepared::stuck_ticks},
    {"STUCK_MOVE", &HoldoutPrepared::stuck_move},
    {"CLEAR_TICKS", &HoldoutPrepared::clear_ticks},
    {"STAGE_TICKS", &HoldoutPrepared::stage_ticks},
    {"RESERVE_LIVES", &HoldoutPrepared::reserve_lives},
    {"LAST_LAUGH_R", &HoldoutPrepared::last_laugh_r},
    {"LAST_LAUGH_FILL_TICKS", &HoldoutPrepared::last_laugh_fill_ticks},
    {"LAST_LAUGH_DMG", &HoldoutPrepared::last_laugh_dmg},
};

constexpr IntKey kYardKeys[] = {
    {"HOT_LIVE", &HoldoutPrepared::hot_live},
    {"HOT_BLOCKS", &HoldoutPrepared::hot_blocks},
    {"HOT_KEEP", &HoldoutPrepared::hot_keep},
    {"FOCUS_TICKS", &HoldoutPrepared::focus_ticks},
    {"FOCUS_PAUSE_TICKS", &HoldoutPrepared::focus_pause_ticks},
    {"OC_TAP_R", &HoldoutPrepared::oc_tap_r},
    {"OC_TAP_STEP", &HoldoutPrepared::oc_tap_step},
    {"OC_KIND", &HoldoutPrepared::oc_kind},
    {"OC_TICKS", &HoldoutPrepared::oc_ticks},
    {"OC_KILL_TICKS", &HoldoutPrepared::oc_kill_ticks},
    {"OC_CAP_TICKS", &HoldoutPrepared::oc_cap_ticks},
    {"OC_BLOOM_R", &HoldoutPrepared::oc_bloom_r},
    {"OC_VESSEL_HP", &HoldoutPrepared::oc_vessel_hp},
    {"OC_VESSEL_R", &HoldoutPrepared::oc_vessel_r},
    {"OC_RESPAWN_TICKS", &HoldoutPrepared::oc_respawn_ticks},
};

constexpr IntKey kCoreKeys[] = {
    {"FLOW", &HoldoutPrepared::flow},     {"EYE_R", &HoldoutPrepared::eye_r},
    {"RAMP_R", &HoldoutPrepared::ramp_r}, {"FADE_R", &HoldoutPrepared::fade_r},
    {"POOL_R", &HoldoutPrepared::pool_r}, {"CORE_R", &HoldoutPrepared::core_r},
    {"CORE_DMG_PER_TICK", &HoldoutPrepared::core_dmg_per_tick},
};

constexpr IntKey kSharedKeys[] = {
    {"finale_every", &HoldoutPrepared::finale_every},
    {"finale_health_step", &HoldoutPrepared::finale_health_step},
    {"objective_r", &HoldoutPrepared::objective_r},
    {"objective_hp", &HoldoutPrepared::objective_hp},
    {"objective_shield", &HoldoutPrepared::objective_shield},
    {"siege_damage", &HoldoutPrepared::siege_damage},
    {"leech_drain", &HoldoutPrepared::leech_drain},
    {"projectile_r", &HoldoutPrepared::projectile_r},
    {"burst_cooldown", &HoldoutPrepared::burst_cooldown},
    {"drone_r", &HoldoutPrepared::drone_r},
    {"berth_band", &HoldoutPrepared::berth_band},
};

[[nodiscard]] bool fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

[[nodiscard]] bool read_row(const NativeValue& row, HoldoutPrepared& out) {
    for (const IntKey& k : kRowKeys)
        if (!read_integer(row, k.key, out.*k.member)) return false;
    if (!read_vec_list(row, "BERTH_DIRS", out.berth_dirs) || !read_vec_list(row, "ARTY_DIRS", out.arty_dirs))
        return false;
    const NativeValue* modifiers = find_array_field(row, "MODIFIERS");
    if (!modifiers) return false;
    out.modifiers.clear();
    for (const NativeValue& item : modifiers->items) {
        if (!item.is(ValueKind::STRING) || !registry_allows(static_cast<int64_t>(CoverageCategory::MODIFIER), item.str, "slagworks")) return false;
        out.modifiers.push_back(item.str);
    }
    return true;
}

[[nodiscard]] bool read_yard(const NativeValue& yard, HoldoutPrepared& out) {
    for (const IntKey& k : kYardKeys)
        if (!read_integer(yard, k.key, out.*k.member)) return false;
    if (out.oc_kind < 0 || out.oc_kind > 4) return false;
    out.has_core = yard.find("CORE_R") != nullptr;
    if (out.has_core)
        for (const IntKey& k : kCoreKeys)
            if (!read_integer(yard, k.key, out.*k.member)) return false;
    return true;
}

[[nodiscard]] const char* family_name(SpawnerFamily family) {
    switch (family) {
    case SpawnerFamily::hive: return "hive";
    case SpawnerFamily::swarm: return "swarm";
    case SpawnerFamily::emplacement: return "emplacement";
    case SpawnerFamily::once: return "once";
    case SpawnerFamily::crowd: return "crowd";
    case SpawnerFamily::wave: return "wave";
    }
    return "?";
}

[[nodiscard]] bool read_roles(const NativeValue& roles, HoldoutPrepared& out, std::string& error) {
    for (auto& slot : out.roles) slot.reset();
    for (const NativeField& field : roles.fields) {
        EnemyKind kind;
        std::string role;
        if (!parse_enemy_kind(field.first, kind) || !field.second.is(ValueKind::MAP) ||
            !read_text(field.second, "role", role) || !registry_allows(static_cast<int64_t>(CoverageCategory::WAVE_ROLE), role, "*"))
            return fail(error, "role " + field.first);
        HoldoutRole row;
        row.role = std::move(role);
        if (!read_boolean(field.second, "attackObject", row.attack_object)) return fail(error, "attackObject");
        out.roles[static_cast<size_t>(kind)] = std::move(row);
    }
    return true;
}

[[nodiscard]] bool read_slagworks(const NativeValue& module, HoldoutPrepared& out, std::string& error) {
    out.chunks.clear();
    out.rings.clear();
    out.steps.clear();
    const NativeValue* id = module.find("id");
    const NativeValue* prepared = find_map_field(module, "prepared");
    if (!id || !id->is(ValueKind::STRING) || id->str != "slagworks" || !prepared) return true;
    const NativeValue* chunks = find_array_field(*prepared, "chunks");
    const NativeValue* rings = find_array_field(*prepared, "rings");
    if (!chunks || !rings || !read_int_list(*prepared, "steps", out.steps)) return fail(error, "slagworks preparation");
    if (!read_solid_list(*chunks, out.chunks)) return fail(error, "slagworks chunk");
    for (const NativeValue& item : rings->items) {
        SlagRing ring;
        if (!item.is(ValueKind::MAP) || !read_integer(item, "r", ring.r) || !read_integer(item, "ang", ring.ang) ||
            !read_integer(item, "radius", ring.radius))
            return fail(error, "ring");
        out.rings.push_back(ring);
    }
    return true;
}

constexpr int64_t kMaxNodeStep = 64;

[[nodiscard]] bool usable_row(const std::optional<std::vector<int64_t>>& row) { return row && row->size() >= 2; }

// What the running yard looks up without a way to refuse: refused here.
[[nodiscard]] bool check_running_rows(const HoldoutPrepared& out, std::string& error) {
    if (out.milestone_every < 1 || out.shield_rearm_every < 1) return fail(error, "row");
    if (out.finale_every < 1) return fail(error, "finale_every");
    if (out.director.boss_hp_milli.size() < 2) return fail(error, "director");
    if (out.objective_points.size() > 63) return fail(error, "vectors/ports");
    auto kind_ok = [&](EnemyKind kind, bool step) {
        const size_t k = static_cast<size_t>(kind);
        if (k >= DirectorTable::kKindSlots) return false;
        if (step && !usable_row(out.director.step_rows[k])) return false;
        return usable_row(out.director.hp_milli_rows[k]) && out.roles[k].has_value();
    };
    // A node sends STEP enemies per planned unit in one tick: a step in the
    // thousands would flood a tick with rows.
    const auto step_bounded = [&](EnemyKind kind) {
        for (const int64_t v : *out.director.step_rows[static_cast<size_t>(kind)])
            if (v > kMaxNodeStep) return false;
        return true;
    };
    for (const SpawnerNode& node : out.nodes)
        if (!kind_ok(node.kind, true) || !step_bounded(node.kind))
            return fail(error, "node rows for " + enemy_kind_name(node.kind));
    if (!kind_ok(out.finale_kind, false)) return fail(error, "node rows for " + enemy_kind_name(out.finale_kind));
    // The finale's birth values: a kind that cannot take them would stop the tick.
    BirthOverrides finale;
    finale.siegeTicket = finale.finaleCycle = finale.mark = finale.markX = finale.markY = 0;
    if (!birth_fields_fit(finale, out.finale_kind)) return fail(error, "id/finale_kind");
    return true;
}

} // namespace

bool HoldoutPrepared::has_modifier(std::string_view name) const {
    return std::find(modifiers.begin(), modifiers.end(), name) != modifiers.end();
}

int64_t HoldoutPrepared::boss_hp_scaled(int64_t value, int64_t seats) const {
    const auto& table = director.boss_hp_milli;
    if (table.size() < 2) fatal("holdout seat table shorter than 2");
    const int64_t last = static_cast<int64_t>(table.size()) - 1;
    const int64_t index = std::max<int64_t>(1, std::min(seats, last));
    return std::max<int64_t>(0, round_div(wrap_mul(value, table[static_cast<size_t>(index)]), 1000));
}

bool read_prepared(const NativeValue& prepared, HoldoutPrepared& out, std::string& error) {
    const NativeValue* module = find_map_field(prepared, "module");
    if (!module) return fail(error, "prepared.module");
    const NativeValue* shared = find_map_field(*module, "shared");
    if (!shared) return fail(error, "module.shared");
    const NativeValue* row = find_map_field(*shared, "row");
    const NativeValue* yard = find_map_field(*shared, "yard");
    const NativeValue* director = find_map_field(*shared, "director");

    if (!row || !read_row(*row, out)) return fail(error, "row");
    if (!yard || !read_yard(*yard, out)) return fail(error, "yard");
    if (!director || !read_director(*director, out.director)) return fail(error, "director");

    const NativeValue* nodes = find_array_field(*shared, "nodes");
    if (!nodes) return fail(error, "nodes");
    out.nodes.clear();
    for (const NativeValue& item : nodes->items) {
        SpawnerNode node;
        if (!read_spawner_node(item, node)) return fail(error, "node");
        if (node.family != SpawnerFamily::wave)
            return fail(error, std::string("holdout spawner family ") + family_name(node.family) + " (only wave nodes)");
        out.nodes.push_back(std::move(node));
    }
    const NativeValue* groups = find_array_field(*shared, "groups");
    if (!groups) return fail(error, "groups");
    if (!read_spawn_groups(*groups, static_cast<int64_t>(out.nodes.size()), out.groups))
        return fail(error, "holdout spawner groups");

    const NativeValue* roles = find_map_field(*shared, "roles");
    if (!roles) return fail(error, "roles");
    if (!read_roles(*roles, out, error)) return false;

    std::vector<std::pair<std::string, int64_t>> radii;
    if (!read_int_pairs(*shared, "radii", radii) || !read_int_pairs(*shared, "hull_hp", out.hull_hp))
        return fail(error, "radii/hull_hp");
    for (auto& slot : out.radii) slot.reset();
    for (const auto& [key, value] : radii) {
        EnemyKind kind;
        if (!parse_enemy_kind(key, kind)) return fail(error, "radius " + key);
        out.radii[static_cast<size_t>(kind)] = value;
    }

    std::string finale;
    if (!read_text(*shared, "id", out.id) || !read_text(*shared, "finale_kind", finale) ||
        !parse_enemy_kind(finale, out.finale_kind))
        return fail(error, "id/finale_kind");
    for (const IntKey& k : kSharedKeys)
        if (!read_integer(*shared, k.key, out.*k.member)) return fail(error, k.key);
    if (!read_vec(*shared, "finale_at", out.finale_at) || !read_vec(*shared, "siege_at", out.siege_at) ||
        !read_vec_list(*shared, "objective_points", out.objective_points) ||
        !read_int_list(*shared, "port_sites", out.port_sites))
        return fail(error, "vectors/ports");
    const NativeValue* bounds = find_map_field(*shared, "bounds");
    if (!bounds) return fail(error, "bounds");
    out.bounds = read_bounds(*bounds);
    if (!out.bounds) return fail(error, "read_bounds (H1)");
    if (!read_slagworks(*module, out, error)) return false;
    return check_running_rows(out, error);
}

const HoldoutRole& holdout_role_row(const HoldoutPrepared& prepared, EnemyKind kind) {
    const size_t k = static_cast<size_t>(kind);
    if (k >= prepared.roles.size() || !prepared.roles[k]) fatal(("holdout role missing: " + enemy_kind_name(kind)).c_str());
    return *prepared.roles[k];
}

int64_t holdout_radius(const HoldoutPrepared& prepared, EnemyKind kind) {
    const size_t k = static_cast<size_t>(kind);
    if (k >= prepared.radii.size() || !prepared.radii[k])
        fatal(("holdout radius missing: " + enemy_kind_name(kind)).c_str());
    return *prepared.radii[k];
}

int64_t holdout_hull_hp(const HoldoutPrepared& prepared, std::string_view hull) {
    for (const auto& [name, hp] : prepared.hull_hp)
        if (name == hull) return hp;
    fatal(("holdout hull hp missing: " + std::string(hull)).c_str());
}

bool registry_allows(int64_t category, std::string_view name, std::string_view context) {
    if (category == static_cast<int64_t>(CoverageCategory::COLLISION_BITS)) {
        if (name.empty() || name.size() > 19) return false;
        int64_t value = 0;
        for (const char c : name) {
            if (c < '0' || c > '9') return false;
            value = std::min<int64_t>(value * 10 + (c - '0'), 1000);
        }
        return value <= 15;
    }
    for (const CoverageRegistryRow& row : coverage_registry()) {
        if (row.category != category || row.value != name) continue;
        if (row.modules == "*") return true;
        std::string_view rest = row.modules;
        while (!rest.empty()) {
            const size_t space = rest.find(' ');
            if (rest.substr(0, space) == context) return true;
            if (space == std::string_view::npos) break;
            rest.remove_prefix(space + 1);
        }
    }
    return false;
}

} // namespace hv::holdout
