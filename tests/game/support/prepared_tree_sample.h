#pragma once

// A small complete prepared tree for the reader tests. JSON has no fixed
// vectors, so {"$v": [x, y]} stands for one and is converted after parsing.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "game/support/enemy_tuning_sample.h"
#include "value/json.h"
#include "value/native_value.h"

namespace hv::sample {

inline void convert_vectors(NativeValue& v) {
    if (v.is(ValueKind::MAP) && v.fields.size() == 1 && v.fields[0].first == "$v") {
        const NativeItems& xy = v.fields[0].second.items;
        v = NativeValue::vector(Vec{xy.at(0).num, xy.at(1).num});
        return;
    }
    for (NativeValue& item : v.items) convert_vectors(item);
    for (NativeField& f : v.fields) convert_vectors(f.second);
}

inline NativeValue parse(const std::string& json) {
    NativeValue out;
    std::string error;
    EXPECT_TRUE(parse_json(json, out, error)) << error;
    convert_vectors(out);
    return out;
}

// Integer members key_i = base + i, in the order given.
inline NativeValue integers(std::initializer_list<const char*> keys, int64_t base) {
    NativeValue m = NativeValue::map();
    int64_t i = 0;
    for (const char* key : keys) m.append_field(key, NativeValue::integer(base + i++));
    return m;
}

inline const std::initializer_list<const char*> kUpgradeKeys = {
    "GUN_SPEED_PER_TICK", "GUN_DAMAGE_MILLI", "FRAG_R", "FRAG_DMG_MILLI", "FRAG_TICKS", "EXECUTE_DAMAGE_MILLI",
    "EXECUTE_HP_MILLI", "GUN_RATE_MILLI", "SIGNATURE_COOLDOWN_MILLI", "SIGNATURE_REFUND_TICKS",
    "SIGNATURE_REACH_MILLI", "SIGNATURE_PERSISTENCE_MILLI", "AEGIS_REACH_COS_HALF_ARC", "AEGIS_ABSORB_MILLI",
    "LANCE_ARRIVAL_RADIUS", "LANCE_ARRIVAL_DAMAGE", "FROZEN_RAIL_DAMAGE_MULT", "ANCHOR_REACH", "ANCHOR_HOLD_TICKS",
    "ANCHOR_LINE_SPEED_PER_TICK", "ANCHOR_REEL_PER_TICK", "ANCHOR_SLINGSHOT_PER_TICK", "ANCHOR_SHOCK_R",
    "ANCHOR_SHOCK_DMG", "RICOCHET_BOUNCES", "SHOVE_DV", "SPLINTER_DAMAGE_MULT", "HOMING_RANGE",
    "HOMING_COS_HALF_ARC", "HOMING_TURN", "VENT_TICKS", "VENT_INTERVAL_MILLI", "BASTION_SPREAD_MULT",
    "LANCE_RAMP_MILLI", "HERALD_CHARGE_MILLI", "ATTUNE_HOLD_MILLI", "ATTUNE_KEY_STEP_MILLI", "ATTUNE_TUNED_MILLI",
    "ATTUNE_CHARGE_MILLI", "ATTUNE_SHATTER_R", "ATTUNE_SHATTER_DMG", "ATTUNE_SHATTER_TICKS", "BALLAST_CARGO_MILLI",
    "BALLAST_CARGO_FLOOR_MILLI", "BALLAST_VANE_TURN_MULT", "BALLAST_VANE_ACCEL_MULT", "BALLAST_TIDAL_DV",
    "BALLAST_TIDAL_TICKS", "BALLAST_CRUSH_R", "BALLAST_CRUSH_PER_TICK", "BALLAST_WARD_MILLI",
    "BALLAST_WARD_FLOOR_MILLI", "BALLAST_WARD_REGEN_MILLI", "BALLAST_ORBIT_LIFE_MILLI", "BALLAST_ORBIT_RADIAL_DAMP",
    "BALLAST_THROW_MULT", "BALLAST_CATCH_R"};

inline const std::initializer_list<const char*> kSigKeys = {
    "CD_TICKS",     "MAX_CHARGES",    "AEGIS_RADIUS", "AEGIS_COS_HALF_ARC", "AEGIS_ABSORB",    "AEGIS_DURATION_TICKS",
    "TAUNT_RANGE",  "TAUNT_TICKS",    "DASH_DIST",    "IMMUNE_TICKS",       "EMP_SPEED",       "EMP_FUSE_TICKS",
    "EMP_RADIUS",   "FREEZE_TICKS",   "EMP_FLASH_TICKS", "ARRIVAL_RADIUS",  "ARRIVAL_DAMAGE",  "FROZEN_RAIL_DAMAGE_MULT"};

// A square shape of half size h (16.16).
inline std::string shape_json(int64_t h) {
    const std::string s = std::to_string(h), n = std::to_string(-h);
    return R"({"boundR": )" + std::to_string(h * 2) + R"(, "verts": [{"$v": [)" + n + "," + n + R"(]}, {"$v": [)" + s +
           "," + n + R"(]}, {"$v": [)" + s + "," + s + R"(]}], "normals": [{"$v": [0, -65536]}, {"$v": [65536, 0]}, {"$v": [0, 65536]}]})";
}

inline NativeValue hull_block(int64_t base) {
    NativeValue m = integers({"ACCEL", "DAMP_PER_TICK", "TURN_STEP", "HP_MAX", "SHIELD_MAX", "MASS", "BOUND_R"}, base);
    m.append_field("SHAPES", parse("[" + shape_json(base) + "]"));
    return m;
}

inline NativeValue gun_block(int64_t base) {
    NativeValue m = integers({"DMG", "SPEED", "RANGE", "FIRE_INTERVAL_TICKS", "RAMP_INTERVAL_TICKS", "SPREAD",
                              "BURST_PELLETS", "RAMP_TICKS", "CHARGE_TICKS", "CHARGE_DMG"},
                             base);
    m.append_field("PELLET_BASE", parse("[" + std::to_string(base) + ", -3]"));
    m.append_field("MUZZLE", NativeValue::vector(Vec{base * 65536, 0}));
    return m;
}

inline NativeValue per_hull(NativeValue (*block)(int64_t), int64_t base) {
    NativeValue m = NativeValue::map();
    m.append_field("bastion", block(base));
    m.append_field("lance", block(base + 100));
    m.append_field("herald", block(base + 200));
    return m;
}

inline NativeValue sig_block(int64_t base) { return integers(kSigKeys, base); }

inline NativeValue flight_map() {
    NativeValue f = integers({"BOOST_MULT"}, 1);
    f.append_field("BOOST_SHIELD_ACTIVE", NativeValue::boolean(true));
    for (const auto& [key, value] :
         std::initializer_list<std::pair<const char*, int64_t>>{{"BOOST_TURN_MULT", 3},
                                                                 {"CARRY_MASS_MULT", 4},
                                                                 {"CARRY_PICKUP_R", 5},
                                                                 {"CARRY_THRUST_MULT", 6},
                                                                 {"COLLISION_DMG_SCALE", 7},
                                                                 {"COLLISION_MIN_SPEED", 8},
                                                                 {"CURRENT_ACC_CLAMP", 9},
                                                                 {"CURRENT_KAPPA_PER_TICK", 10},
                                                                 {"GRAPPLE_AIM_PAD", 11},
                                                                 {"GRAPPLE_HOLD_TICKS", 12},
                                                                 {"GRAPPLE_LEASH_HOLD_TICKS", 13},
                                                                 {"GRAPPLE_RANGE", 14},
                                                                 {"GRAPPLE_REEL_PER_TICK", 15},
                                                                 {"GRAPPLE_SHOT_PER_TICK", 16},
                                                                 {"GRAPPLE_SLINGSHOT_PER_TICK", 17},
                                                                 {"GRAPPLE_STANDOFF", 18},
                                                                 {"RESPAWN_DELAY_TICKS", 19}})
        f.append_field(key, NativeValue::integer(value));
    f.append_field("RESPAWN_ENABLED", NativeValue::boolean(false));
    for (const auto& [key, value] : std::initializer_list<std::pair<const char*, int64_t>>{
             {"RESTITUTION", 21}, {"REVERSE_MULT", 22}, {"SHIELD_REGEN_DELAY_TICKS", 23},
             {"SHIELD_REGEN_PER_TICK", 24}, {"STRAFE_MULT", 25}})
        f.append_field(key, NativeValue::integer(value));
    f.append_field("ballast", integers({"SLUG_MASS", "THROW_IMPULSE", "THROW_RECOIL", "CATCH_R", "CATCH_LOCK_TICKS"}, 300));
    f.append_field("gaze", integers({"DMG_PER_TICK", "MARK_TICKS", "SLOW_LAMBDA_MULT"}, 400));
    f.append_field("gravity", integers({"ACC_CLAMP", "G_CORE", "HOLD_R", "OUTER_R", "EJECT_SPEED_MIN", "WARP_COOLDOWN_TICKS"}, 500));
    f.append_field("gun", per_hull(gun_block, 1000));
    f.append_field("hull", per_hull(hull_block, 2000));
    f.append_field("sig", per_hull(sig_block, 3000));
    f.append_field("supersonic", parse(R"({"ALL_MODES": true, "DWELL_TICKS": 601, "ENTER": {"lance": 5, "bastion": 7},
        "EXIT": {"lance": 2}, "LAMBDA_MULT": 602, "THRUST_MULT": 603, "TURN_MULT": 604})"));
    f.append_field("upgrades", integers(kUpgradeKeys, 700));
    return f;
}

inline NativeValue common_map() {
    NativeValue c = integers({"CARRY_CELL_MASS", "CARRY_REEL_PER_TICK", "CARRY_TETHER_REACH", "DAMP_PER_TICK"}, 801);
    c.append_field("FRIENDLY_FIRE", NativeValue::boolean(true));
    for (const auto& [key, value] : std::initializer_list<std::pair<const char*, int64_t>>{
             {"GRAPPLE_RACK_R", 806}, {"MAX_PROJECTILES", 807}, {"NET_RECONNECT_GRACE_TICKS", 808},
             {"RESPAWN_DELAY_TICKS", 809}})
        c.append_field(key, NativeValue::integer(value));
    c.append_field("RESPAWN_ENABLED", NativeValue::boolean(true));
    int64_t v = 811;
    for (const char* key : {"REVIVE_DECAY", "REVIVE_FILL", "REVIVE_HULL_FRAC", "REVIVE_PROGRESS_MAX", "REVIVE_RADIUS",
                            "RUN_FADE_IN_TICKS", "RUN_FADE_OUT_TICKS", "RUN_LAUNCH_COUNTDOWN_TICKS",
                            "RUN_READY_HOLD_TICKS", "TELEGRAPH_FLASH_TICKS"})
        c.append_field(key, NativeValue::integer(v++));
    return c;
}

inline NativeValue operations_map() {
    return parse(R"({
        "attunement": {"ATTUNE_TICKS": 901, "ATTUNE_FIELD_DMG_PER_TICK": 902, "ATTUNE_HOLD_MILLI": 903, "ATTUNE_CHARGE_MILLI": 904},
        "zones": {"decay_interval": 905, "grace_limit": 906, "seal_ticks": 907, "rates": [1, 2, 3]},
        "combat": {"PROJECTILE_R": 11, "GRID_MIN_SHIFT": 12, "MAX_PROJECTILES": 13, "SPLASH_COUNT": 14,
                   "SPLASH_SPEED_MIN_MILLI": 15, "SPLASH_SPEED_MAX_MILLI": 16, "SPLASH_CONE_ANG": 17, "SPLASH_LIFE_TICKS": 18},
        "friendly_fire": true,
        "track_contributions": false,
        "hostile_damping": null,
        "tally": {"CHARGE_PER_KILL": 21, "DRAIN_PER_TICK": 22, "SUSTAIN_PER_TICK": 23, "HOLD_TICKS": 24,
                  "MULT_MAX": 25, "MODIFIER_MILLI": 26, "BOARD_HOLD_TICKS": 27}
    })");
}

// Complete flight-style hull blocks: the combat rules need every key.
inline NativeValue enemy_hulls() { return per_hull(hull_block, 4000); }

inline NativeValue enemy_map() {
    NativeValue e = parse(R"({
        "context": {
            "profiles": {"towSlack": 44,
                "facet": {"SHIELD_HP": 51, "SHIELD_R": 52},
                "minelayer": {"RACK_HP": 53, "RACK_REAR": 54, "RACK_HALF_W": 55},
                "fang": {"PLATE_HP": 56, "PLATE_COS": 57},
                "sentry": {"ARMOUR_MULT": 58}},
            "siege": {
                "kilnborn": {"EXPOSED_MULT": 61},
                "suture": {"EXPOSED_MULT": 62},
                "bellows": {"EXPOSED_MULT": 63, "SHAPE_SIDES": [3, 4], "SHAPES": []},
                "kilnmaw": {"JAW_OPEN": 64, "JAW_RECOIL": 65, "JAW_TICKS": 66, "LUNGE_TICKS": 67, "EXPOSED_MULT": 68},
                "lien": null,
                "regent": {"EXPOSED_MULT": 69}},
            "queries": {"kinds": {
                "ember-wasp": {"radius": 655360, "ghost": true, "sight": false, "falls": true, "shoveable": true, "arrival": 30},
                "glint": {"radius": 5, "ghost": 1, "sight": true, "falls": false, "shoveable": false, "arrival": 0}}},
            "body": {"DAMP_PER_TICK": 71, "ENEMY_NAV_SKIN": 72, "ENEMY_NAV_REPLAN_TICKS": 73, "ENEMY_NAV_WORK": 74},
            "director": {"PRESSURE_MILLI": [1000, 1200], "STEP": {"glint": [1, 2, 3], "warden": {"values": [4, 5]}},
                         "HP_MILLI": {}},
            "mend": {"kinds": {"glint": {"priority": 2, "maxHp": 30, "radius": 9}}},
            "panels": [{"center": {"$v": [10, 20]}, "radius": 30,
                        "shape": {"verts": [{"$v": [-3, 1]}, {"$v": [2, -7]}]}},
                       {"center": {"$v": [0, 0]}, "radius": 5}],
            "objectiveRadius": 81, "maxProjectiles": 82, "maxTelegraphs": 83, "gridMinShift": 84
        },
        "geometry": {
            "ordinary": {"glint": {"boundR": 90, "shapes": [)" + shape_json(4) + R"(]}, "warden": {"boundR": 91, "shapes": null}},
            "alternate": {"glint:big": {"boundR": 92, "shapes": []}}
        },
        "contacts": {"glint": {"damage": 7, "consumes": true, "aegisIntercepts": false},
                     "warden": null,
                     "burr": {"damage": 8, "consumes": false, "aegisIntercepts": true, "by": "glint"}},
        "colliders": {"warden": {"boundR": 93, "shapes": [)" + shape_json(5) + R"(]}},
        "combat": {"kinds": {
            "glint": {"maxHp": 100, "radius": 6, "mass": 1, "damageParentMultiplier": 0, "invulnerable": false,
                      "attackObject": true, "damageParent": false, "homingEligible": true, "trackLocalHits": false,
                      "blocksProjectiles": true, "shoveable": false}}},
        "points": {"glint": 15},
        "elite": {"warden": true},
        "contactRebill": 45
    })");
    e.find("context")->append_field("hulls", enemy_hulls());
    add_tuning_blocks(e);  // the tuning blocks, around the values above
    return e;
}

inline NativeValue tree() {
    NativeValue t = parse(R"({"module": {"id": "drydock"}, "activity_count": 3,
        "starting_runs": [{"anchor": true, "upgrades": ["a", "b"]}, {"anchor": false, "upgrades": []}],
        "racks": [{"$v": [65536, 131072]}],
        "poses": [{"pos": {"$v": [1, 2]}, "facing": {"$v": [65536, 0]}}],
        "catalog": {"ids": [], "lanes": [], "provides": [], "enabled": true, "defs": {}},
        "overcharge": null,
        "beam_charge_ticks": 40})");
    t.append_field("flight", flight_map());
    t.append_field("common", common_map());
    t.append_field("operations", operations_map());
    t.append_field("enemy", enemy_map());
    return t;
}

// The value at a dotted path (maps only); fails the test when absent.
inline NativeValue& at(NativeValue& root, std::string_view path) {
    NativeValue* v = &root;
    while (!path.empty()) {
        const size_t dot = path.find('.');
        const std::string_view key = path.substr(0, dot);
        v = v->find(key);
        if (!v) {
            ADD_FAILURE() << "no " << key;
            static NativeValue none;
            return none;
        }
        path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    }
    return *v;
}

// Removes the member at a dotted path.
inline void erase(NativeValue& root, std::string_view path) {
    const size_t dot = path.rfind('.');
    NativeValue& parent = dot == std::string_view::npos ? root : at(root, path.substr(0, dot));
    const std::string_view key = dot == std::string_view::npos ? path : path.substr(dot + 1);
    for (auto it = parent.fields.begin(); it != parent.fields.end(); ++it) {
        if (it->first == key) {
            parent.fields.erase(it);
            return;
        }
    }
    ADD_FAILURE() << "no " << key << " to erase";
}

// The sample tree with the member at a dotted path replaced.
inline NativeValue tree_with(std::string_view path, NativeValue value) {
    NativeValue t = tree();
    at(t, path) = std::move(value);
    return t;
}

// The sample tree without the member at a dotted path.
inline NativeValue tree_without(std::string_view path) {
    NativeValue t = tree();
    erase(t, path);
    return t;
}

} // namespace hv::sample
