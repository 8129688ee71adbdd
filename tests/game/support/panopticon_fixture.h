#pragma once

// A small complete panopticon encounter: the sample prepared tree with its
// "module" replaced by a round arena around an eye at the origin.
//
//   two emitters on the x axis: (200, 0) colour 1 and (-200, 0) colour 2;
//   two mirrors (MIRRORS 2, floor 1) on an orbit of 150, the ring standing still;
//   two spokes of reach 160 from the eye; rings of radius 250 and 350;
//   three relay nodes at (-100, -300), (0, -300), (100, -300);
//   two walls far out at (500, 0) and (-500, 0), torn in index order;
//   the gun minted at (0, -100); one emplacement node owned by "spawnPosts".
//
//   hv::NativeValue tree = hv::panopticon_fixture::tree();  // read_prepared_tree accepts it
//
// module() alone gives the "module" map, for builder tests that edit it.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "game/support/collimator_fixture.h"
#include "game/support/prepared_tree_sample.h"
#include "game/support/test_records.h"
#include "game/support/test_values.h"
#include "records/shape.h"
#include "value/native_value.h"

namespace hv::panopticon_fixture {

using testv::kOne;
using collimator_fixture::array_of;
using collimator_fixture::field_map;
using collimator_fixture::int_array;
using collimator_fixture::integer;
using collimator_fixture::vec;

// The tuning in table order; lengths and radii in whole units are scaled here.
inline NativeValue units() {
    NativeValue u = NativeValue::map();
    const std::initializer_list<std::pair<const char*, int64_t>> plain = {
        {"ARENA_R", 600},          {"ARMOUR_HP", 30},        {"BURN_DMG", 50},
        {"EMITTERS", 2},           {"EMIT_ORBIT", 200 * kOne}, {"EMIT_R", 40 * kOne},
        {"EMIT_STEP", 0},          {"ENRAGE_CLOSE_TICKS", 200}, {"ENRAGE_TICKS", 300},
        {"ENTRANCE_TICKS", 5},     {"FLOOD_BAND", 20 * kOne}, {"FLOOD_DMG", 1},
        {"FLOOR_R", 300},          {"LASER_CHARGE_TICKS", 5}, {"LASER_RANGE", 1000 * kOne},
        {"MINT_TICKS", 30},        {"MIRRORS", 2},           {"MIRROR_FLOOR", 1},
        {"MIRROR_HP", 20},         {"MIRROR_ORBIT", 150 * kOne}, {"MIRROR_R", 20 * kOne},
        {"MIRROR_STEP", 0},        {"NODE_R", 15 * kOne},    {"OPEN_TICKS", 20},
        {"PUPIL_HP", 40},          {"PUPIL_R", 30 * kOne},   {"RELAY_TEARS", 1},
        {"REWIND_TICKS", 10},      {"SEG_COS", 46341},       {"SEG_COUNT", 4},
        {"SEG_DMG", 2},            {"SEG_HALF_W", 10 * kOne}, {"SEG_SHOVE", kOne},
        {"SEQ_LEN", 2},            {"SHARD_MAX", 10},        {"SHARD_R", 5 * kOne},
        {"SHARD_STEP", 2 * kOne},  {"SHOCK_DMG", 3},         {"SHOCK_FILL_TICKS", 5},
        {"SHOCK_HALF_W", 5 * kOne}, {"SHOCK_STEP", 10 * kOne}, {"SHOCK_TICKS", 50},
        {"SOLO_MIRROR_TICKS", 100}, {"SOLO_SEQ_LEN", 2},     {"SPOKE_FILL_TICKS", 10},
        {"SPOKE_HALF", 80 * kOne}, {"SPOKE_HALF_W", 5 * kOne}, {"SPOKE_STEP", 1000},
        {"STOP_TICKS", 30},        {"WALL_FILL_TICKS", 10},  {"WALL_HALF_W", 8 * kOne},
        {"WIPE_TICKS", 20},        {"DISPLAY_R", 50 * kOne}, {"SEAM_R", 60 * kOne},
        {"SEAM_PERIOD_TICKS", 90}, {"SEAM_SHOW_TICKS", 30},  {"IRIS_R", 12 * kOne},
        {"REVERSE_TICKS", 60},     {"STAGGER_TICKS", 40},
    };
    for (const auto& [key, value] : plain) u.append_field(key, integer(value));
    u.append_field("MINT_AT", vec(0, -100));
    u.append_field("WALL_DIR", vec(1, 0));
    u.append_field("DISPLAY_AT", vec(0, 400));
    u.append_field("RING_R", int_array({250 * kOne, 350 * kOne}));
    u.append_field("WALL_ALONG", int_array({500 * kOne, 500 * kOne}));
    u.append_field("WALL_HALF", int_array({40 * kOne, 40 * kOne}));
    u.append_field("RINGS", array_of({field_map({{"step", integer(100)}, {"r", integer(250)}}),
                                      field_map({{"step", integer(200)}, {"r", integer(350)}})}));
    return u;
}

// A fixed solid: a square of half size h units at (x, y).
inline NativeValue solid(int64_t x, int64_t y, int64_t h) {
    return field_map({{"poly", write_shape(collimator_fixture::square(h))}, {"c", vec(x, y)},
                      {"r", integer(h * 92682)}});
}

inline NativeValue geometry() {
    return field_map({{"units", units()},
                      {"fixed_solids", array_of({solid(500, 0, 20), solid(-500, 0, 20)})},
                      {"drum", solid(0, 0, 25)},
                      {"eye", vec(0, 0)},
                      {"nodes", array_of({vec(-100, -300), vec(0, -300), vec(100, -300)})},
                      {"tear_order", int_array({0, 1})},
                      {"reverse_ticks", int_array({60})},
                      {"stagger_ticks", int_array({40, 30})}});
}

inline NativeValue hull(int64_t shield) {
    return field_map({{"SHIELD_MAX", integer(shield)}, {"MASS", integer(kOne)}});
}

inline NativeValue data() {
    return field_map({{"geometry", geometry()},
                      {"attunement", field_map({{"ATTUNE_TICKS", integer(100000)},
                                                {"ATTUNE_FIELD_DMG_PER_TICK", integer(0)},
                                                {"ATTUNE_HOLD_MILLI", integer(0)},
                                                {"ATTUNE_CHARGE_MILLI", integer(0)}})},
                      {"gaze", field_map({{"DMG_PER_TICK", integer(1)}, {"MARK_TICKS", integer(20)}})},
                      {"hulls", field_map({{"bastion", hull(10)}, {"lance", hull(20)}, {"herald", hull(30)}})},
                      {"shard_shape", write_shape(collimator_fixture::square(4))},
                      {"boss_milli", int_array({0, 1000, 1500})},
                      {"pickup_radius", integer(30 * kOne)}});
}

inline NativeValue owner(const char* group, int64_t index) {
    return field_map({{"group", NativeValue::text(group)}, {"index", integer(index)}});
}

inline NativeValue post_node(const char* kind) {
    NativeValue node = collimator_fixture::emplacement_node(0, 0);
    sample::at(node, "kind") = NativeValue::text(kind);
    sample::at(node, "pos") = vec(0, 450);
    sample::at(node, "owner") = owner("spawnPosts", 0);
    return node;
}

// The "module" map; its spawner node fields the given kind.
inline NativeValue module(const char* kind = "glint") {
    NativeValue director = field_map({{"PRESSURE_MILLI", int_array({0, 1000})},
                                      {"HOLD_MILLI", int_array({0, 1000})},
                                      {"BOSS_HP_MILLI", int_array({0, 1000})},
                                      {"BASE_MILLI", integer(1000)},
                                      {"STEP", field_map({{kind, int_array({0, 1, 2, 3})}})},
                                      {"HP_MILLI", field_map({{kind, int_array({0, 1000, 1200, 1400})}})}});
    return field_map(
        {{"id", NativeValue::text("panopticon")},
         {"data", data()},
         {"arena", field_map({{"kind", NativeValue::text("circle")}, {"center", vec(0, 0)},
                              {"r", integer(600 * kOne)}})},
         {"director", director},
         {"nodes", array_of({post_node(kind)})},
         {"groups", array_of({field_map({{"owner", owner("spawnPosts", 0)}, {"slots", int_array({0})}})})},
         {"no_current", field_map({{"kind", NativeValue::text("none")}, {"flows", NativeValue::array()},
                                   {"eddies", NativeValue::array()}})},
         {"no_gravity", field_map({{"kind", NativeValue::text("none")}, {"accClamp", integer(0)},
                                   {"wells", NativeValue::array()}, {"shadows", NativeValue::array()}})}});
}

// The whole prepared tree.
inline NativeValue tree() {
    NativeValue t = collimator_fixture::tree();
    *t.find("module") = module();
    return t;
}

// The module map at a dotted path below "module".
inline NativeValue module_with(std::string_view path, NativeValue value) {
    NativeValue m = module();
    sample::at(m, path) = std::move(value);
    return m;
}

// A prepared root holding only the module map.
inline NativeValue root_of(NativeValue module_map) {
    NativeValue root = NativeValue::map();
    root.append_field("module", std::move(module_map));
    return root;
}

} // namespace hv::panopticon_fixture
