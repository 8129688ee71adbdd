#pragma once

// A small complete collimator encounter: the sample prepared tree with its
// "module" replaced by a two-gate corridor along +x (two pockets with one
// emplacement node each, one laser wall, one spinning rib, one emitter).
//
//   hv::NativeValue tree = hv::collimator_fixture::tree();
//   hv::tick::Prepared prepared;
//   std::string error;
//   read_prepared_tree(tree, prepared);  // accepted; prepared.module is the collimator
//
// module() alone gives the "module" map, for builder tests that edit it.

#include <cstdint>
#include <vector>

#include "game/support/prepared_tree_sample.h"
#include "game/support/test_records.h"
#include "game/support/test_values.h"
#include "math/vec.h"
#include "records/shape.h"
#include "records/solid_record.h"
#include "value/native_value.h"

namespace hv::collimator_fixture {

using testv::kOne;

inline NativeValue vec(int64_t x, int64_t y) { return NativeValue::vector(Vec{x * kOne, y * kOne}); }

inline NativeValue field_map(std::initializer_list<std::pair<const char*, NativeValue>> fields) {
    NativeValue m = NativeValue::map();
    for (const auto& [key, value] : fields) m.append_field(key, NativeValue(value));
    return m;
}

inline NativeValue integer(int64_t v) { return NativeValue::integer(v); }

// A square of half size h units, centred on its body.
inline Shape square(int64_t h) { return testr::square(h * kOne, h * 92682); }  // h * sqrt(2), rounded up

inline NativeValue gate(int64_t x) {
    return field_map({{"pos", vec(x, 0)}, {"normal", vec(1, 0)}, {"halfWidth", integer(100 * kOne)}});
}

inline NativeValue pocket(int64_t x) { return field_map({{"pos", vec(x, 0)}, {"halfW", integer(150 * kOne)}}); }

inline NativeValue rib_body() {
    SolidRecord s;
    s.body.id = 0;
    s.body.pos = Vec{1500 * kOne, 0};
    s.body.r = 120 * kOne;
    s.body.shapes = make_shape_list({square(20)});
    s.style = "rib-obstacle";
    s.k = SolidExtras{};
    s.k->rib = 0;
    return write_solid_record(s);
}

inline NativeValue owner(int64_t index) {
    return field_map({{"group", NativeValue::text("pockets")}, {"index", integer(index)}});
}

inline NativeValue emplacement_node(int64_t x, int64_t pocket_index) {
    return field_map({{"type", NativeValue::text("emplacement")},
                      {"kind", NativeValue::text("glint")},
                      {"pos", vec(x, 50)},
                      {"reach", integer(200 * kOne)},
                      {"portPhase", integer(0)},
                      {"frail", NativeValue::boolean(false)},
                      {"owner", owner(pocket_index)},
                      {"seats", NativeValue::array()},
                      {"ports", NativeValue::array()},
                      {"v", field_map({{"FIRST", integer(0)}, {"RESPAWN", integer(-1)}, {"EMERGE", integer(-1)},
                                       {"WP", integer(0)}})}});
}

inline NativeValue int_array(std::initializer_list<int64_t> list) {
    NativeValue a = NativeValue::array();
    for (const int64_t v : list) a.items.push_back(integer(v));
    return a;
}

inline NativeValue array_of(std::initializer_list<NativeValue> items) {
    NativeValue a = NativeValue::array();
    for (const NativeValue& v : items) a.items.push_back(v);
    return a;
}

inline NativeValue module() {
    NativeValue units = field_map({{"CLEAR_TICKS", integer(60)},
                                   {"EXIT_R", integer(100 * kOne)},
                                   {"EXIT_TICKS", integer(30)},
                                   {"GATE_HALF_W", integer(100 * kOne)},
                                   {"LASER_DMG_TICK", integer(5)},
                                   {"PAR_TICKS", integer(3600)},
                                   {"RIB_PERIOD_TICKS", integer(240)},
                                   {"GATE_SHAPES", array_of({write_shape(square(10)), write_shape(square(10))})}});
    NativeValue geometry = field_map(
        {{"gates", array_of({gate(1000), gate(2000)})},
         {"pockets", array_of({pocket(800), pocket(1800)})},
         {"ribs", array_of({field_map({{"periodTicks", integer(0)}, {"spin", integer(1)}, {"phase", integer(0)},
                                       {"body", rib_body()}})})},
         {"lasers", array_of({field_map({{"a", vec(1300, -200)}, {"dir", vec(0, 1)}, {"normal", vec(1, 0)},
                                         {"length", integer(400 * kOne)}, {"slide", integer(0)},
                                         {"gap_half", integer(0)}})})},
         {"exit", vec(2500, 0)},
         {"bounds", field_map({{"kind", NativeValue::text("rect")}, {"min", vec(0, -400)}, {"max", vec(2700, 400)}})},
         {"emitters", array_of({field_map({{"pos", vec(500, 100)}, {"color", integer(1)}})})}});
    NativeValue laser = field_map({{"slide", integer(2 * kOne)}, {"gap_half", integer(60 * kOne)},
                                   {"bite_pad", integer(10 * kOne)}, {"hit_half", integer(4 * kOne)},
                                   {"damage", integer(5)}});
    NativeValue data = field_map(
        {{"units", units}, {"geometry", geometry}, {"laser", laser}, {"restitution", integer(kOne / 2)}});
    NativeValue director = field_map({{"PRESSURE_MILLI", int_array({0, 1000})},
                                      {"HOLD_MILLI", int_array({0, 1000})},
                                      {"BOSS_HP_MILLI", int_array({0, 1000})},
                                      {"BASE_MILLI", integer(1000)},
                                      {"STEP", field_map({{"glint", int_array({0, 1, 2, 3})}})},
                                      {"HP_MILLI", field_map({{"glint", int_array({0, 1000, 1200, 1400})}})}});
    return field_map(
        {{"id", NativeValue::text("collimator")},
         {"data", data},
         {"emitter_radius", integer(40 * kOne)},
         {"director", director},
         {"nodes", array_of({emplacement_node(850, 0), emplacement_node(1850, 1)})},
         {"groups", array_of({field_map({{"owner", owner(0)}, {"slots", int_array({0})}}),
                              field_map({{"owner", owner(1)}, {"slots", int_array({1})}})})},
         {"no_current", field_map({{"kind", NativeValue::text("none")}, {"flows", NativeValue::array()},
                                   {"eddies", NativeValue::array()}})},
         {"no_gravity", field_map({{"kind", NativeValue::text("none")}, {"accClamp", integer(0)},
                                   {"wells", NativeValue::array()}, {"shadows", NativeValue::array()}})}});
}

// The whole prepared tree (run upgrades left out: the coverage check does not
// classify their texts).
inline NativeValue tree() {
    NativeValue t = sample::tree();
    for (NativeValue& run : sample::at(t, "starting_runs").items) sample::at(run, "upgrades").items.clear();
    *t.find("module") = module();
    return t;
}

} // namespace hv::collimator_fixture
