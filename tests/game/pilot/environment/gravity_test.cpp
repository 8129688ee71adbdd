#include "pilot/environment/gravity.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "game/support/arena_values.h"

namespace hv {
namespace {

using arena_test::array_of;
using arena_test::kOne;
using arena_test::map_of;
using arena_test::units;
using arena_test::vec_value;

using Fields = std::vector<std::pair<std::string, NativeValue>>;

// A linear well of g 0.5 at c: full within 10, gone at 30.
Fields linear_well(Vec c, Fields extra = {}) {
    Fields f = {{"center", NativeValue::vector(c)},         {"g", NativeValue::integer(kOne / 2)},
                {"holdR", NativeValue::integer(10 * kOne)}, {"outerR", NativeValue::integer(30 * kOne)},
                {"profile", NativeValue::text("linear")},   {"rim", NativeValue::integer(0)},
                {"denom", NativeValue::integer(kOne)}};
    for (auto& e : extra) f.push_back(std::move(e));
    return f;
}

NativeValue gravity_value(const char* kind, std::vector<NativeValue> wells, std::vector<NativeValue> shadows = {},
                          int64_t acc_clamp = 10 * kOne) {
    return map_of({{"kind", NativeValue::text(kind)},
                   {"accClamp", NativeValue::integer(acc_clamp)},
                   {"wells", array_of(std::move(wells))},
                   {"shadows", array_of(std::move(shadows))}});
}

NativeValue circle_shadow(Vec pos, int64_t r) {
    return map_of({{"shape", map_of({{"kind", NativeValue::text("circle")}})},
                   {"pos", NativeValue::vector(pos)},
                   {"boundR", NativeValue::integer(r)}});
}

std::shared_ptr<const GravityField> one_well(Fields well, int64_t acc_clamp = 10 * kOne) {
    return read_gravity(gravity_value("wells", {map_of(std::move(well))}, {}, acc_clamp));
}

TEST(ReadGravity, NoneStillNeedsEveryField) {
    auto none = read_gravity(gravity_value("none", {}));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->kind(), "none");
    EXPECT_FALSE(read_gravity(map_of({{"kind", NativeValue::text("none")}})));
    EXPECT_FALSE(read_gravity(map_of({{"kind", NativeValue::text("none")},
                                      {"accClamp", NativeValue::integer(0)},
                                      {"wells", NativeValue::array()}})));
    // Even with wells listed, kind "none" pulls nothing and leaves drag alone.
    auto listed = read_gravity(
        gravity_value("none", {map_of(linear_well(units(0, 0), {{"freeR", NativeValue::integer(5 * kOne)},
                                                                {"dragR", NativeValue::integer(20 * kOne)},
                                                                {"shellDenom", NativeValue::integer(kOne)}}))}));
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->acceleration(units(1, 0)), (Vec{0, 0}));
    EXPECT_EQ(listed->drag_scale(units(1, 0)), kOne);
    EXPECT_FALSE(listed->captured(units(1, 0)));
    EXPECT_EQ(listed->accelerate(Vec{3, 4}, units(1, 0)), (Vec{3, 4}));
}

TEST(ReadGravity, ReadsWellsCoresAndOptionals) {
    const NativeValue core = map_of({{"r", NativeValue::integer(2 * kOne)},
                                     {"policy", NativeValue::text("portal")},
                                     {"exit", NativeValue{}},
                                     {"ejectDir", vec_value(0, 1)}});
    auto g = one_well(linear_well(units(1, 2), {{"core", core},
                                                {"swirl", NativeValue::integer(7)},
                                                {"has_inflow", NativeValue::boolean(false)},
                                                {"inflow", NativeValue::integer(9)}}));
    ASSERT_TRUE(g);
    const PilotGravity& p = as_pilot_gravity(g.get());
    ASSERT_EQ(p.wells.size(), 1u);
    const GravityWell& w = p.wells[0];
    EXPECT_EQ(w.center, units(1, 2));
    EXPECT_EQ(w.g, kOne / 2);
    EXPECT_EQ(w.profile, "linear");
    ASSERT_TRUE(w.core);
    EXPECT_EQ(w.core->r, 2 * kOne);
    EXPECT_EQ(w.core->policy, "portal");
    EXPECT_FALSE(w.core->exit);  // null counts as absent
    EXPECT_EQ(w.core->ejectDir, units(0, 1));
    EXPECT_EQ(w.swirl, 7);
    EXPECT_FALSE(w.inflow);
    EXPECT_FALSE(w.freeR);
    EXPECT_EQ(p.accClamp, 10 * kOne);

    // A core gated off by its flag is ignored even when malformed; a null core is no core.
    auto gated = one_well(
        linear_well(units(0, 0), {{"core", NativeValue::integer(3)}, {"has_core", NativeValue::boolean(false)}}));
    ASSERT_TRUE(gated);
    EXPECT_FALSE(as_pilot_gravity(gated.get()).wells[0].core);
    auto null_core = one_well(linear_well(units(0, 0), {{"core", NativeValue{}}}));
    ASSERT_TRUE(null_core);
    EXPECT_FALSE(as_pilot_gravity(null_core.get()).wells[0].core);

    auto shaded = read_gravity(gravity_value("wells", {}, {circle_shadow(units(5, 0), 2 * kOne)}));
    ASSERT_TRUE(shaded);
    EXPECT_EQ(as_pilot_gravity(shaded.get()).shadows.size(), 1u);
}

TEST(ReadGravity, MalformedContentGivesNothing) {
    NativeValue damped_shadow = circle_shadow(units(0, 0), kOne);
    damped_shadow.append_field("damping", NativeValue::boolean(true));
    NativeValue foreign = gravity_value("wells", {});
    foreign.append_field("extra", NativeValue::integer(1));
    NativeValue wells_map = gravity_value("wells", {});
    wells_map.fields[2].second = NativeValue::map();
    auto inverse = [](int64_t denom) {
        return Fields{{"center", vec_value(0, 0)},
                      {"g", NativeValue::integer(1)},
                      {"holdR", NativeValue::integer(kOne)},
                      {"outerR", NativeValue::integer(2 * kOne)},
                      {"profile", NativeValue::text("inverse")},
                      {"rim", NativeValue::integer(0)},
                      {"denom", NativeValue::integer(denom)}};
    };
    auto with = [](Fields f, const char* key, NativeValue v) {
        for (auto& kv : f) {
            if (kv.first == key) kv.second = std::move(v);
        }
        return map_of(std::move(f));
    };
    struct Case {
        const char* what;
        NativeValue value;
    } cases[] = {
        {"not a map", NativeValue::array()},
        {"foreign key", foreign},
        {"kind other", gravity_value("field", {})},
        {"accClamp text", map_of({{"kind", NativeValue::text("none")},
                                  {"accClamp", NativeValue::text("1")},
                                  {"wells", NativeValue::array()},
                                  {"shadows", NativeValue::array()}})},
        {"wells a map", wells_map},
        {"well not a map", gravity_value("wells", {NativeValue::integer(1)})},
        {"well without g", gravity_value("wells", {[&] {
                                             NativeValue w = map_of(linear_well(units(0, 0)));
                                             w.fields[1].first = "gg";
                                             return w;
                                         }()})},
        {"profile other",
         gravity_value("wells", {with(linear_well(units(0, 0)), "profile", NativeValue::text("square"))})},
        {"swirl null", gravity_value("wells", {map_of(linear_well(units(0, 0), {{"swirl", NativeValue{}}}))})},
        {"core not a map",
         gravity_value("wells", {map_of(linear_well(units(0, 0), {{"core", NativeValue::integer(1)}}))})},
        {"core policy other",
         gravity_value("wells",
                       {map_of(linear_well(units(0, 0), {{"core", map_of({{"r", NativeValue::integer(1)},
                                                                          {"policy", NativeValue::text("eat")}})}}))})},
        {"core exit integer",
         gravity_value("wells",
                       {map_of(linear_well(units(0, 0), {{"core", map_of({{"r", NativeValue::integer(1)},
                                                                          {"policy", NativeValue::text("portal")},
                                                                          {"exit", NativeValue::integer(3)}})}}))})},
        {"core foreign key",
         gravity_value("wells",
                       {map_of(linear_well(units(0, 0), {{"core", map_of({{"r", NativeValue::integer(1)},
                                                                          {"policy", NativeValue::text("none")},
                                                                          {"x", NativeValue::integer(3)}})}}))})},
        {"shadow with damping", gravity_value("wells", {}, {damped_shadow})},
        {"shadow not an eddy", gravity_value("wells", {}, {NativeValue::integer(1)})},
        // Content that would divide by zero in a query.
        {"inverse denom 0", gravity_value("wells", {map_of(inverse(0))})},
        {"shellDenom 0",
         gravity_value("wells", {map_of(linear_well(units(0, 0), {{"shellDenom", NativeValue::integer(0)}}))})},
        {"negative holdR", gravity_value("wells", {with(linear_well(units(0, 0)), "holdR", NativeValue::integer(-1))})},
        {"negative freeR",
         gravity_value("wells", {map_of(linear_well(units(0, 0), {{"freeR", NativeValue::integer(-1)}}))})},
        {"negative accClamp", gravity_value("none", {}, {}, -1)},
    };
    for (const Case& c : cases) EXPECT_FALSE(read_gravity(c.value)) << c.what;
    // A zero denom on a linear well is never divided by.
    EXPECT_TRUE(
        read_gravity(gravity_value("wells", {with(linear_well(units(0, 0)), "denom", NativeValue::integer(0))})));
    EXPECT_TRUE(read_gravity(gravity_value("wells", {map_of(inverse(kOne))})));
}

TEST(PilotGravity, StrengthProfiles) {
    auto lin = as_pilot_gravity(one_well(linear_well(units(0, 0))).get()).wells[0];
    EXPECT_EQ(lin.strength(0), kOne);
    EXPECT_EQ(lin.strength(10 * kOne), kOne);
    EXPECT_EQ(lin.strength(20 * kOne), kOne / 2);
    EXPECT_EQ(lin.strength(30 * kOne), 0);
    GravityWell inv = lin;
    inv.profile = "inverse";
    inv.outerR = 40 * kOne;
    inv.rim = kOne / 4;
    inv.denom = 3 * kOne / 4;
    EXPECT_EQ(inv.strength(20 * kOne), 21845);  // (0.5 - 0.25) / 0.75, floored
    inv.rim = kOne / 2;
    EXPECT_EQ(inv.strength(25 * kOne), -8739);  // (0.4 - 0.5) / 0.75: negative, not clamped
}

TEST(PilotGravity, AccelerationAndCapture) {
    auto g = one_well(linear_well(units(0, 0)));
    EXPECT_EQ(g->acceleration(units(20, 0)), (Vec{-16384, 0}));
    EXPECT_EQ(g->accelerate(Vec{100, 200}, units(20, 0)), (Vec{100 - 16384, 200}));
    EXPECT_EQ(g->acceleration(units(0, 0)), (Vec{0, 0}));  // at the center: no pull
    EXPECT_TRUE(g->captured(units(0, 0)));
    EXPECT_TRUE(g->captured(units(29, 0)));
    EXPECT_FALSE(g->captured(units(30, 0)));
    EXPECT_EQ(g->acceleration(units(30, 0)), (Vec{0, 0}));

    // An inverse well whose strength turns negative short of outerR neither pulls nor captures there.
    Fields inv = linear_well(units(0, 0));
    inv[3].second = NativeValue::integer(40 * kOne);
    inv[4].second = NativeValue::text("inverse");
    inv[5].second = NativeValue::integer(kOne / 2);
    inv[6].second = NativeValue::integer(3 * kOne / 4);
    auto gi = one_well(inv);
    EXPECT_FALSE(gi->captured(units(25, 0)));
    EXPECT_EQ(gi->acceleration(units(25, 0)), (Vec{0, 0}));
    EXPECT_TRUE(gi->captured(units(15, 0)));

    auto pair =
        read_gravity(gravity_value("wells", {map_of(linear_well(units(-20, 0))), map_of(linear_well(units(20, 0)))}));
    EXPECT_EQ(pair->acceleration(units(0, 0)), (Vec{0, 0}));
    const Vec above = pair->acceleration(units(0, 5));
    EXPECT_EQ(above.x, -1);  // off the axis the floored products no longer cancel exactly
    EXPECT_LT(above.y, 0);
}

TEST(PilotGravity, ClampsTheSummedAcceleration) {
    // A sum of length exactly accClamp stays; a longer one is scaled by fixed_div(accClamp, L).
    EXPECT_EQ(one_well(linear_well(units(0, 0)), 16384)->acceleration(units(20, 0)), (Vec{-16384, 0}));
    EXPECT_EQ(one_well(linear_well(units(0, 0)), 8192)->acceleration(units(20, 0)), (Vec{-8192, 0}));
    auto g = one_well(linear_well(units(0, 0)), 8192);
    EXPECT_EQ(g->acceleration(units(12, 16)), (Vec{-4916, -6554}));
    EXPECT_EQ(one_well(linear_well(units(0, 0)))->acceleration(units(12, 16)), (Vec{-9831, -13108}));
}

TEST(PilotGravity, ShadowsBlockPullOnly) {
    Fields well = linear_well(units(0, 0), {{"radialDamp", NativeValue::integer(kOne / 2)},
                                            {"freeR", NativeValue::integer(kOne)},
                                            {"dragR", NativeValue::integer(20 * kOne)},
                                            {"shellDenom", NativeValue::integer(kOne)}});
    auto g = read_gravity(gravity_value("wells", {map_of(well)}, {circle_shadow(units(5, 0), 2 * kOne)}));
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->in_shadow(units(6, 0)));
    EXPECT_TRUE(g->in_shadow(units(7, 0)));  // exactly boundR away
    EXPECT_FALSE(g->in_shadow(units(8, 0)));
    EXPECT_EQ(g->acceleration(units(5, 0)), (Vec{0, 0}));
    EXPECT_FALSE(g->captured(units(5, 0)));
    EXPECT_EQ(g->drag_scale(units(5, 0)), kOne - kOne / 5);
    EXPECT_EQ(g->radial_damping(units(5, 0)), kOne / 2);
    EXPECT_NE(g->acceleration(units(0, 5)), (Vec{0, 0}));
}

TEST(PilotGravity, DragScale) {
    auto g = read_gravity(
        gravity_value("wells", {map_of(linear_well(units(0, 0), {{"freeR", NativeValue::integer(5 * kOne)},
                                                                 {"dragR", NativeValue::integer(20 * kOne)},
                                                                 {"shellDenom", NativeValue::integer(kOne)}})),
                                map_of(linear_well(units(14, 0), {{"freeR", NativeValue::integer(4 * kOne)},
                                                                  {"dragR", NativeValue::integer(20 * kOne)},
                                                                  {"shellRim", NativeValue::integer(kOne / 4)},
                                                                  {"shellDenom", NativeValue::integer(kOne / 2)}})),
                                map_of(linear_well(units(100, 0), {{"freeR", NativeValue::integer(5 * kOne)}}))}));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->drag_scale(units(-10, 0)), kOne / 2);  // 1 - 5/10
    // First well 1 - 5/8 = 24576; second 1 - (floor(4/6) - 1/4) / 0.5 = 10924: the smaller wins.
    EXPECT_EQ(g->drag_scale(units(8, 0)), 10924);
    // Within freeR of the second well: 0 at once, although the first gave a factor already.
    EXPECT_EQ(g->drag_scale(units(11, 0)), 0);
    EXPECT_EQ(g->drag_scale(units(100, 0)), kOne);  // no dragR, no shellDenom: no effect
    EXPECT_EQ(g->drag_scale(units(-30, 0)), kOne);  // beyond dragR
}

TEST(PilotGravity, RadialDamping) {
    auto plain = one_well(linear_well(units(0, 0)));
    const Vec v{4 * kOne, kOne};
    EXPECT_EQ(plain->radial_damping(units(5, 0)), kOne);
    EXPECT_EQ(plain->damp_radial(v, units(5, 0)), v);
    // Every well takes part with the caller's values: damp 0, flat 0 removes the radial part.
    EXPECT_EQ(plain->damp_radial_with(v, units(5, 0), 0, 0), (Vec{0, kOne}));

    auto damped = one_well(linear_well(units(0, 0), {{"radialDamp", NativeValue::integer(kOne / 2)}}));
    EXPECT_EQ(damped->radial_damping(units(5, 0)), kOne / 2);
    EXPECT_EQ(damped->damp_radial(v, units(5, 0)), (Vec{2 * kOne, kOne}));
    // Half strength at 20: factor 1 - 0.5 * 0.5.
    EXPECT_EQ(damped->radial_damping(units(20, 0)), 3 * kOne / 4);
    EXPECT_EQ(damped->radial_damping(units(40, 0)), kOne);
    // A flat part applies regardless of strength.
    auto flat = one_well(linear_well(
        units(0, 0), {{"radialDamp", NativeValue::integer(0)}, {"radialFlat", NativeValue::integer(kOne / 4)}}));
    EXPECT_EQ(flat->radial_damping(units(29, 0)), 46695);  // 1 - (0.25 + 0.75 * floor(1/20))
}

TEST(PilotGravity, MakersAndCast) {
    auto def = make_default_gravity();
    EXPECT_EQ(def->kind(), "none");
    EXPECT_TRUE(def->wells.empty());
    EXPECT_EQ(def->accClamp, 0);
    EXPECT_EQ(def->acceleration(units(1, 1)), (Vec{0, 0}));
    GravityWell w = as_pilot_gravity(one_well(linear_well(units(0, 0))).get()).wells[0];
    auto made = make_gravity({w}, {make_circle_eddy(units(50, 0), kOne, std::nullopt)}, 10 * kOne);
    EXPECT_EQ(made->kind(), "wells");
    EXPECT_EQ(made->acceleration(units(20, 0)), (Vec{-16384, 0}));
    EXPECT_TRUE(made->in_shadow(units(50, 0)));
    EXPECT_EQ(make_gravity({}, {}, 0)->kind(), "none");

    struct Other : GravityField {
        std::string k = "x";
        const std::string& kind() const override { return k; }
        bool in_shadow(Vec) const override { return false; }
        bool captured(Vec) const override { return false; }
        int64_t drag_scale(Vec) const override { return 0; }
        Vec acceleration(Vec) const override { return {}; }
        Vec accelerate(Vec v, Vec) const override { return v; }
        int64_t radial_damping(Vec) const override { return 0; }
        Vec damp_radial(Vec v, Vec) const override { return v; }
        Vec damp_radial_with(Vec v, Vec, int64_t, int64_t) const override { return v; }
    } other;
    try {
        as_pilot_gravity(&other);
        FAIL() << "no throw";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "GravityField is not an H1 gravity field");
    }
    EXPECT_THROW(as_pilot_gravity(nullptr), std::logic_error);
    EXPECT_EQ(other.tag, GravityClass::Foreign);
    EXPECT_EQ(pilot_gravity_of(&other), nullptr);
    EXPECT_EQ(pilot_gravity_of(nullptr), nullptr);
    EXPECT_EQ(made->tag, GravityClass::Pilot);
    EXPECT_EQ(pilot_gravity_of(made.get()), made.get());
}

}  // namespace
}  // namespace hv

namespace hv {
namespace {

// Any accepted content may be queried anywhere without overflow or division by zero.
TEST(PilotGravity, ExtremeContentDoesNotOverflow) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    std::vector<NativeValue> wells;
    for (const char* profile : {"inverse", "linear"}) {
        wells.push_back(map_of({{"center", NativeValue::vector(Vec{kMax, kMin})},
                                {"g", NativeValue::integer(kMax)},
                                {"holdR", NativeValue::integer(0)},
                                {"outerR", NativeValue::integer(kMax)},
                                {"profile", NativeValue::text(profile)},
                                {"rim", NativeValue::integer(kMin)},
                                {"denom", NativeValue::integer(-1)},
                                {"freeR", NativeValue::integer(0)},
                                {"dragR", NativeValue::integer(kMax)},
                                {"shellRim", NativeValue::integer(kMax)},
                                {"shellDenom", NativeValue::integer(-1)},
                                {"radialDamp", NativeValue::integer(kMin)},
                                {"radialFlat", NativeValue::integer(kMax)}}));
    }
    auto g = read_gravity(gravity_value("wells", std::move(wells), {}, 0));
    ASSERT_TRUE(g);
    for (const Vec p : {Vec{0, 0}, Vec{kMax, kMin}, Vec{kMin, kMax}, Vec{1, -1}}) {
        (void)g->captured(p);
        (void)g->drag_scale(p);
        (void)g->accelerate(Vec{kMax, kMax}, p);
        (void)g->radial_damping(p);
        (void)g->damp_radial(Vec{kMin, kMax}, p);
        (void)g->damp_radial_with(Vec{kMin, kMax}, p, kMax, kMin);
    }
}

} // namespace
} // namespace hv
