#pragma once

// A small holdout arena: three objectives, two wave nodes of the tick's bench
// kind, short rounds whose last tail enemies clear the round.

#include <cstdint>
#include <memory>
#include <string>

#include "game/support/prepared_tree_sample.h"
#include "game/support/tick_harness.h"
#include "holdout/slagworks_state.h"
#include "modes/holdout/holdout_module.h"

namespace hv::holdout_sample {

inline constexpr int64_t kStageTicks = 5;
inline constexpr int64_t kBreakTicks = 10;
inline constexpr int64_t kClearTicks = 5;
inline constexpr int64_t kSpawnTicks = 6;

inline NativeValue row() {
    NativeValue r = sample::integers(
        {"SUPPORT_BUDGET_BASE", "SUPPORT_BUDGET_STEP", "SIEGE_BUDGET_BASE", "SIEGE_BUDGET_STEP",
         "SPECIALIST_BUDGET_BASE", "SPECIALIST_BUDGET_STEP", "SPAWN_STEP_TICKS", "MILESTONE_SPAWN_STEP_TICKS",
         "BOSS_SUPPORT_CAP", "BOSS_SPECIALIST_CAP", "BOSS_SUPPORT_COST_TICKS", "BOSS_SPECIALIST_COST_TICKS",
         "SIEGE_EMERGE_TICKS", "MILESTONE_MULT_MILLI", "TORCH_SPAWN_MIN_DISTANCE", "TORCH_SPAWN_MAX_DISTANCE",
         "TORCH_RETRY_TICKS", "STANDOFF", "SEAT_CLEARANCE", "SEAT_DEPTH", "PORT_SCATTER", "CHASE_STANDOFF",
         "HUNT_STANDOFF", "ARTY_STANDOFF", "STUCK_TICKS", "STUCK_MOVE", "LAST_LAUGH_R", "LAST_LAUGH_FILL_TICKS",
         "LAST_LAUGH_DMG"},
        0);
    for (const auto& [key, value] : std::initializer_list<std::pair<const char*, int64_t>>{
             {"SUPPORT_BUDGET_BASE", 3}, {"SUPPORT_BUDGET_STEP", 1}, {"SPAWN_BASE_TICKS", kSpawnTicks},
             {"MILESTONE_SPAWN_BASE_TICKS", kSpawnTicks}, {"BREAK_TICKS", kBreakTicks}, {"MILESTONE_EVERY", 3},
             {"MILESTONE_BREAK_TICKS", kBreakTicks + 2}, {"SHIELD_REARM_EVERY", 2}, {"REMNANT_AT", 50},
             {"REMNANT_AFTER_TICKS", 10000}, {"CLEAR_TICKS", kClearTicks}, {"STAGE_TICKS", kStageTicks},
             {"RESERVE_LIVES", 2}}) {
        if (NativeValue* v = r.find(key))
            *v = NativeValue::integer(value);
        else
            r.append_field(key, NativeValue::integer(value));
    }
    r.append_field("BERTH_DIRS", sample::parse(R"([{"$v": [65536, 0]}])"));
    r.append_field("ARTY_DIRS", NativeValue::array());
    r.append_field("MODIFIERS", sample::parse(R"(["dead-grid"])"));
    return r;
}

inline NativeValue yard() {
    NativeValue y = sample::integers({"HOT_LIVE", "HOT_BLOCKS", "HOT_KEEP", "FOCUS_TICKS", "FOCUS_PAUSE_TICKS",
                                      "OC_TAP_R", "OC_TAP_STEP", "OC_KIND", "OC_TICKS", "OC_KILL_TICKS",
                                      "OC_CAP_TICKS", "OC_BLOOM_R", "OC_VESSEL_HP", "OC_VESSEL_R", "OC_RESPAWN_TICKS"},
                                     0);
    for (NativeField& f : y.fields) f.second = NativeValue::integer(0);
    sample::at(y, "HOT_LIVE") = NativeValue::integer(2);
    sample::at(y, "OC_VESSEL_HP") = NativeValue::integer(100);
    return y;
}

inline std::string node_json(int64_t x, int64_t phase) {
    const std::string kind = enemy_kind_name(tick::advance_test::kBenchKind);
    return R"({"type": "wave", "kind": ")" + kind + R"(", "pos": {"$v": [)" + std::to_string(x * 65536) +
           R"(, 0]}, "reach": 0, "portPhase": )" + std::to_string(phase) +
           R"(, "frail": false, "owner": null, "seats": [],
        "ports": [{"$v": [)" + std::to_string(x * 65536) + R"(, 6553600]}, {"$v": [)" + std::to_string(x * 65536) +
           R"(, -6553600]}],
        "v": {"FIRST": 0, "EMERGE": -1, "WP": 0, "EVERY": 0, "FROM": 0, "WEIGHT": 1, "COST": 1, "DRAFT": 0,
              "PAIR": 0, "SUPPORT": 0, "TAIL": 1, "BURST": 0, "SURGE": 0, "FAMILY": 0}})";
}

// The "shared" block; `finale_every` rounds make a finale.
inline NativeValue shared(int64_t finale_every = 1000) {
    const std::string kind = enemy_kind_name(tick::advance_test::kBenchKind);
    NativeValue s = sample::parse(R"({
        "director": {"PRESSURE_MILLI": [0, 1000], "HOLD_MILLI": [0, 1000], "BOSS_HP_MILLI": [0, 1000, 1500],
                     "BASE_MILLI": 1000, "STEP": {")" + kind + R"(": [0, 1, 1]},
                     "HP_MILLI": {")" + kind + R"(": [0, 1000, 1000], "bellows": [0, 1000, 1000]}},
        "nodes": [)" + node_json(300, 0) + "," + node_json(-300, 1) + R"(],
        "groups": [{"owner": null, "slots": [0, 1]}],
        "roles": {")" + kind + R"(": {"role": "ordinary", "attackObject": false},
                  "bellows": {"role": "siege-elite", "attackObject": true}},
        "radii": {")" + kind + R"(": 10}, "hull_hp": {"bastion": 900},
        "id": "slagworks", "finale_kind": "bellows", "finale_every": 1000, "finale_health_step": 500,
        "objective_r": 1310720, "objective_hp": 6553600, "objective_shield": 655360, "siege_damage": 1,
        "leech_drain": 1, "projectile_r": 1, "burst_cooldown": 1, "drone_r": 1, "berth_band": 1,
        "finale_at": {"$v": [0, 0]}, "siege_at": {"$v": [0, 6553600]},
        "objective_points": [{"$v": [13107200, 0]}, {"$v": [-13107200, 0]}, {"$v": [0, -13107200]}],
        "port_sites": [3, 4],
        "bounds": {"kind": "circle", "center": {"$v": [0, 0]}, "r": 65536000}})");
    s.append_field("row", row());
    s.append_field("yard", yard());
    sample::at(s, "finale_every") = NativeValue::integer(finale_every);
    return s;
}

// A square polygon of half size h (16.16).
inline std::string poly_json(int64_t h) {
    const std::string s = std::to_string(h), n = std::to_string(-h);
    return R"({"kind": "poly", "boundR": )" + std::to_string(h * 2) + R"(, "verts": [{"$v": [)" + n + "," + n +
           R"(]}, {"$v": [)" + s + "," + n + R"(]}, {"$v": [)" + s + "," + s + R"(]}, {"$v": [)" + n + "," + s +
           R"(]}], "normals": [{"$v": [0, -65536]}, {"$v": [65536, 0]}, {"$v": [0, 65536]}, {"$v": [-65536, 0]}]})";
}

// Two panels circling the core, a wide slow cone.
inline NativeValue beacon_prepared() {
    return sample::parse(R"({
        "regent": {"SHAPES": [)" + poly_json(65536) + "," + poly_json(131072) + R"(],
                   "PIVOTS": [{"$v": [0, 0]}]},
        "panels": [{"center": {"$v": [0, 0]}, "radius": 3276800, "angle": 0, "step": 4096,
                    "shape": )" + poly_json(327680) + R"(},
                   {"center": {"$v": [0, 0]}, "radius": 3276800, "angle": 524288, "step": 4096,
                    "shape": )" + poly_json(327680) + R"(}],
        "gaze_step": 2048, "gaze_reach": 39321600, "gaze_half": 6553600, "gaze_fill": 8,
        "gaze_units": {"DMG_PER_TICK": 65536, "MARK_TICKS": 4},
        "sweep_units": {"GAZE_SWEEP_MIN": 20, "GAZE_SWEEP_MAX": 40, "GAZE_PAUSE_MIN": 5, "GAZE_PAUSE_MAX": 10,
                        "GAZE_FAST_PCT": 30},
        "core_at": {"$v": [0, 0]}, "core_radius": 655360, "light_angle": 0, "emitter_radius": 327680,
        "core_shape": )" + sample::shape_json(327680) + R"(,
        "cyan_points": [{"$v": [6553600, 6553600]}], "magenta_points": [{"$v": [-6553600, 6553600]}]})");
}

// The root's "overcharge" numbers: forks of two extra pellets a quarter unit
// apart, a ratchet of double damage, a burst of 5 units.
inline NativeValue overcharge() {
    NativeValue o = sample::integers({"OC_FORKS", "OC_FORK_STEP", "OC_PULL_MILLI", "OC_RATE_MILLI",
                                      "OC_RATCHET_DMG_MILLI", "OC_RATCHET_RATE_MILLI", "OC_BEAM_CHARGE_TICKS",
                                      "OC_BEAM_PULL_MILLI", "OC_BEAM_RANGE_MILLI", "OC_BURST_R", "OC_BURST_DMG",
                                      "OC_BURST_TICKS", "OC_BURST_COOLDOWN_TICKS"},
                                     0);
    for (const auto& [key, value] : std::initializer_list<std::pair<const char*, int64_t>>{
             {"OC_FORKS", 1}, {"OC_FORK_STEP", 16384}, {"OC_PULL_MILLI", 1000}, {"OC_RATE_MILLI", 1000},
             {"OC_RATCHET_DMG_MILLI", 2000}, {"OC_RATCHET_RATE_MILLI", 1000}, {"OC_BEAM_CHARGE_TICKS", 10},
             {"OC_BEAM_PULL_MILLI", 1000}, {"OC_BEAM_RANGE_MILLI", 1000}, {"OC_BURST_R", 5 * 65536},
             {"OC_BURST_DMG", 20}, {"OC_BURST_TICKS", 3}, {"OC_BURST_COOLDOWN_TICKS", 30}})
        sample::at(o, key) = NativeValue::integer(value);
    return o;
}

// The prepared root of a mode: "module" with id, shared and the mode's own keys.
inline NativeValue root(const std::string& id, int64_t finale_every = 1000) {
    NativeValue module = NativeValue::map();
    module.append_field("id", NativeValue::text(id));
    NativeValue sh = shared(finale_every);
    sample::at(sh, "id") = NativeValue::text(id);
    module.append_field("shared", std::move(sh));
    if (id == "impound") {
        module.append_field("prepared", sample::parse(R"({"horizon": {"$v": [0, 0]}, "horizon_damage": 3,
            "gravity": {"kind": "none", "accClamp": 0, "wells": [], "shadows": []}})"));
        module.append_field("chunks", NativeValue::array());
    }
    if (id == "last-beacon") module.append_field("prepared", beacon_prepared());
    NativeValue r = NativeValue::map();
    r.append_field("module", std::move(module));
    // The flight the playthroughs fly with: the overcharge replaces its guns.
    const NativeValue tree = tick::advance_test::corridor_tree();
    for (const char* key : {"flight", "common", "operations", "racks", "poses"})
        r.append_field(key, NativeValue(*tree.find(key)));
    r.append_field("overcharge", overcharge());
    return r;
}

// A yard of no mode in particular, for the answers that ignore the state.
inline const YardState& shared_state() {
    static const SlagworksState state;
    return state;
}

inline std::shared_ptr<tick::Module> build(const NativeValue& root_value) {
    std::string error;
    std::shared_ptr<tick::Module> m = tick::make_holdout_module(root_value, error);
    EXPECT_NE(m, nullptr) << error;
    return m;
}

} // namespace hv::holdout_sample
