#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "game/support/current_values.h"
#include "pilot/environment/current.h"

namespace hv {
namespace {

using namespace current_test;

constexpr int64_t kOne = 65536;

// A disc of radius 30 around the origin moving at (1, 0).
NativeValue wide_region() { return region_value({0, 0}, 30 * kOne, {kOne, 0}, kOne); }

NativeValue current_value(const char* kind, std::vector<NativeValue> flows, std::vector<NativeValue> eddies) {
    return M({{"kind", S(kind)}, {"flows", A(std::move(flows))}, {"eddies", A(std::move(eddies))}});
}

void expect_sample(const PilotCurrent& field, Vec p, bool inside, Vec velocity) {
    const FlowSample s = field.sample_flow(p);
    EXPECT_EQ(s.inside, inside) << p.x << "," << p.y;
    EXPECT_EQ(s.velocity, velocity) << p.x << "," << p.y;
    const CurrentSample c = static_cast<const CurrentField&>(field).sample(p);
    EXPECT_EQ(c.inside, inside);
    EXPECT_EQ(c.velocity, velocity);
}

TEST(CurrentReader, StillKindStillNeedsBothLists) {
    EXPECT_FALSE(read_current(M({{"kind", S("none")}, {"flows", A({})}})));
    auto empty = read_current(current_value("none", {}, {}));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->flows.empty() && empty->eddies.empty() && !empty->gate);
    expect_sample(*empty, {0, 0}, false, {0, 0});
    auto still = read_current(current_value("none", {wide_region()}, {damped_circle_eddy({0, 0}, kOne, true)}));
    ASSERT_TRUE(still);
    EXPECT_EQ(still->kind(), "none");
    expect_sample(*still, {0, 0}, false, {0, 0});
    expect_sample(*still, {5 * kOne, 0}, false, {0, 0});
}

TEST(CurrentReader, Refusals) {
    NativeValue wind = current_value("medium", {}, {});
    wind.append_field("wind", I(1));
    NativeValue flows_map = current_value("medium", {}, {});
    flows_map.find("flows")->kind = ValueKind::MAP;
    NativeValue bad_flow = current_value("medium", {M({{"kind", S("stream")}})}, {});
    NativeValue bad_eddy = current_value("medium", {}, {circle_eddy({0, 0}, kOne)});
    bad_eddy.find("eddies")->items[0].append_field("extra", I(0));
    const NativeValue cases[] = {
        current_value("Medium", {}, {}),
        wind,
        flows_map,
        bad_flow,
        bad_eddy,
        M({{"flows", A({})}, {"eddies", A({})}}),
        NativeValue::array(),
    };
    for (const NativeValue& v : cases) {
        std::string text;
        v.write_json(text);
        EXPECT_FALSE(read_current(v)) << text;
    }
}

TEST(CurrentReader, GateForms) {
    auto with_gate = [](NativeValue gate) {
        NativeValue v = current_value("medium", {wide_region()}, {});
        v.append_field("gate", std::move(gate));
        return v;
    };
    auto null_gate = read_current(with_gate(Nil()));
    ASSERT_TRUE(null_gate);
    EXPECT_FALSE(null_gate->gate);
    EXPECT_FALSE(read_current(with_gate(I(5))));
    NativeValue switched_off = with_gate(I(5));
    switched_off.append_field("has_gate", B(false));
    auto off = read_current(switched_off);
    ASSERT_TRUE(off);
    EXPECT_FALSE(off->gate);
    EXPECT_FALSE(read_current(with_gate(M({{"depth", M({{"kind", S("radial")}})}, {"cut", I(0)}}))));
    EXPECT_FALSE(read_current(with_gate(M({{"depth", M({})}}))));
    EXPECT_FALSE(read_current(with_gate(M({{"depth", Nil()}, {"cut", I(0)}}))));
    auto extra = read_current(with_gate(M({{"depth", M({})}, {"cut", I(-kOne)}, {"note", S("x")}})));
    ASSERT_TRUE(extra);
    ASSERT_TRUE(extra->gate);
    EXPECT_EQ(extra->gate->cut, -kOne);
}

TEST(CurrentSampling, GateOpensNearerThanTheCut) {
    NativeValue v = current_value("medium", {wide_region()}, {circle_eddy({12 * kOne, 0}, 3 * kOne)});
    v.append_field("gate", M({{"depth", M({})}, {"cut", I(-655360)}}));
    auto field = read_current(v);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->kind(), "medium");
    expect_sample(*field, {0, 12 * kOne}, false, {0, 0});
    expect_sample(*field, {0, 8 * kOne}, true, {kOne, 0});
    expect_sample(*field, {0, 10 * kOne}, false, {0, 0});
    expect_sample(*field, {-6 * kOne, 8 * kOne}, false, {0, 0});  // distance 10
    // A sheltering eddy where the gate is closed: no water.
    expect_sample(*field, {12 * kOne, 0}, false, {0, 0});
    EXPECT_TRUE(field->gate->open({0, 8 * kOne}));
    EXPECT_FALSE(field->gate->open({10 * kOne, 0}));
}

TEST(CurrentSampling, DampingAndShelter) {
    // Damping true outside every flow: still water. Without damping: nothing.
    auto damped = compose_current({}, {make_circle_eddy({50 * kOne, 0}, kOne, true)});
    expect_sample(*damped, {50 * kOne, 0}, true, {0, 0});
    auto plain = compose_current({}, {make_circle_eddy({50 * kOne, 0}, kOne, std::nullopt)});
    expect_sample(*plain, {50 * kOne, 0}, false, {0, 0});
    auto off = compose_current({}, {make_circle_eddy({50 * kOne, 0}, kOne, false)});
    expect_sample(*off, {50 * kOne, 0}, false, {0, 0});

    // A shelter inside a running flow stills it.
    auto sheltered =
        read_current(current_value("medium", {wide_region()}, {circle_eddy({5 * kOne, 0}, kOne)}));
    ASSERT_TRUE(sheltered);
    expect_sample(*sheltered, {5 * kOne, 0}, true, {0, 0});
    expect_sample(*sheltered, {7 * kOne, 0}, true, {kOne, 0});

    // A damping eddy beyond a closed gate still holds still water.
    NativeValue gated = current_value("medium", {wide_region()}, {damped_circle_eddy({20 * kOne, 0}, kOne, true)});
    gated.append_field("gate", M({{"depth", M({})}, {"cut", I(-10 * kOne)}}));
    auto g = read_current(gated);
    ASSERT_TRUE(g);
    expect_sample(*g, {20 * kOne, 0}, true, {0, 0});
}

TEST(CurrentSampling, EarlierFlowWins) {
    auto first = read_flow(region_value({0, 0}, 5 * kOne, {kOne, 0}, kOne));
    auto second = read_flow(region_value({kOne, 0}, 5 * kOne, {0, kOne}, 2 * kOne));
    ASSERT_TRUE(first && second);
    expect_sample(*compose_current({first, second}, {}), {kOne, 0}, true, {kOne, 0});
    expect_sample(*compose_current({second, first}, {}), {kOne, 0}, true, {0, 2 * kOne});
    expect_sample(*compose_current({first, second}, {}), {5 * kOne + 1, 0}, true, {0, 2 * kOne});
    expect_sample(*compose_current({first, second}, {}), {-20 * kOne, 0}, false, {0, 0});
}

TEST(CurrentMakers, Signatures) {
    auto still = compose_current({}, {});
    EXPECT_EQ(still->kind(), "none");
    EXPECT_EQ(still->signature, "none");
    EXPECT_EQ(make_still_current()->signature, "none");
    EXPECT_EQ(make_still_current()->kind(), "none");

    auto composed = compose_current({make_whirlpool_flow({0, 65536}, 131072, 0, 0, 655360, 655360)},
                                    {make_circle_eddy({65536, 0}, 131072, true)});
    EXPECT_EQ(composed->kind(), "medium");
    EXPECT_EQ(composed->signature, "medium|f:whirlpool:0:65536:131072:0:0:655360:655360|e:circle:65536:0:131072:d1");
    auto marks = compose_current({}, {make_circle_eddy({-1, 2}, 3, false), make_circle_eddy({4, -5}, 6, std::nullopt)});
    EXPECT_EQ(marks->signature, "medium|e:circle:-1:2:3:d0|e:circle:4:-5:6");

    auto whirl = make_whirlpool_current({0, 65536}, 131072, 0, 0, 655360, 655360);
    EXPECT_EQ(whirl->kind(), "medium");
    EXPECT_EQ(whirl->signature, "whirlpool:0:65536:131072:0:0:655360:655360");
    EXPECT_FALSE(whirl->gate);
    EXPECT_TRUE(whirl->eddies.empty());
}

TEST(CurrentReader, SignatureIgnoresFieldOrder) {
    const NativeValue v = current_value("medium", {wide_region()}, {circle_eddy({kOne, 0}, kOne)});
    NativeValue reordered = NativeValue::map();
    for (auto it = v.fields.rbegin(); it != v.fields.rend(); ++it) reordered.append_field(it->first, NativeValue(it->second));
    auto a = read_current(v);
    auto b = read_current(reordered);
    ASSERT_TRUE(a && b);
    std::string expected;
    canonical_copy(v).write_tagged(expected);
    EXPECT_EQ(a->signature, expected);
    EXPECT_EQ(b->signature, expected);
}

TEST(CurrentSampling, DeterministicAcrossReadsAndCopies) {
    NativeValue v = current_value("medium",
                                  {whirlpool_value({kOne / 3, -kOne}, -77777, kOne, 6 * kOne, 20 * kOne, 10 * kOne),
                                   wide_region()},
                                  {circle_eddy({4 * kOne, 4 * kOne}, kOne)});
    v.append_field("gate", M({{"depth", M({})}, {"cut", I(-25 * kOne)}}));
    auto a = read_current(v);
    auto b = read_current(v);
    ASSERT_TRUE(a && b);
    const PilotCurrent copy = *a;
    EXPECT_EQ(copy.flows.front().get(), a->flows.front().get());
    for (int64_t x = -32 * kOne; x <= 32 * kOne; x += 3 * kOne + 4097) {
        for (int64_t y = -32 * kOne; y <= 32 * kOne; y += 5 * kOne + 333) {
            const FlowSample sa = a->sample_flow({x, y});
            const FlowSample sb = b->sample_flow({x, y});
            const FlowSample sc = copy.sample_flow({x, y});
            EXPECT_EQ(sa.inside, sb.inside);
            EXPECT_EQ(sa.velocity, sb.velocity);
            EXPECT_EQ(sa.inside, sc.inside);
            EXPECT_EQ(sa.velocity, sc.velocity);
        }
    }
    // A point of the whirlpool, bit for bit.
    expect_sample(*a, {2 * kOne + 1, -3 * kOne - 5}, true, {-19163, -15969});
}

TEST(CurrentPull, ScalesDownToTheLimit) {
    EXPECT_EQ(current_pull({131072, 0}, {0, 0}, 32768, 131072), (Vec{65536, 0}));
    EXPECT_EQ(current_pull({131072, 0}, {0, 0}, 32768, 32768), (Vec{32768, 0}));
    EXPECT_EQ(current_pull({0, 0}, {3 * kOne, 4 * kOne}, kOne, kOne), (Vec{-39321, -52428}));
    // A zero pull with a negative limit must not divide by zero.
    EXPECT_EQ(current_pull({kOne, kOne}, {kOne, kOne}, kOne, -1), (Vec{0, 0}));
}

struct OtherCurrent final : CurrentField {
    std::string word = "other";
    const std::string& kind() const override { return word; }
    CurrentSample sample(const Vec&) const override { return {}; }
};

TEST(CurrentCast, OnlyPilotCurrents) {
    auto still = make_still_current();
    CurrentField& base = *still;
    EXPECT_EQ(&as_pilot_current(base), still.get());
    OtherCurrent other;
    try {
        as_pilot_current(static_cast<const CurrentField&>(other));
        FAIL() << "no throw";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "CurrentField is not an H1 current");
    }
    EXPECT_THROW(as_pilot_current(static_cast<CurrentField&>(other)), std::logic_error);
}

TEST(RadialDepth, NegatedDistance) {
    auto depth = make_radial_depth();
    EXPECT_EQ(depth->depth({3 * kOne, -4 * kOne}), -5 * kOne);
    EXPECT_EQ(depth->depth({0, 0}), 0);
}

} // namespace
} // namespace hv
