#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "game/support/current_values.h"
#include "pilot/environment/flow.h"

namespace hv {
namespace {

using namespace current_test;

constexpr int64_t kOne = 65536;

NativeValue segment(Vec a, Vec dir, int64_t len, int64_t halfWidth) {
    return M({{"a", V(a.x, a.y)}, {"dir", V(dir.x, dir.y)}, {"len", I(len)}, {"halfWidth", I(halfWidth)}});
}

NativeValue spine_value(std::vector<NativeValue> segs, NativeValue grid, int64_t speed) {
    return M({{"kind", S("spine")},
              {"spine", M({{"segs", A(std::move(segs))}, {"grid", std::move(grid)}})},
              {"speed", I(speed)}});
}

NativeValue grid_value(int64_t shift, int64_t x0, int64_t y0, int64_t nx, int64_t ny, std::vector<NativeValue> start,
                       std::vector<NativeValue> seg) {
    return M({{"shift", I(shift)}, {"x0", I(x0)}, {"y0", I(y0)}, {"nx", I(nx)}, {"ny", I(ny)},
              {"start", A(std::move(start))}, {"seg", A(std::move(seg))}});
}

FlowSample at(const std::shared_ptr<const FlowShape>& flow, int64_t x, int64_t y) { return flow->sample(Vec{x, y}); }

void expect_sample(const FlowSample& s, bool inside, Vec velocity) {
    EXPECT_EQ(s.inside, inside);
    EXPECT_EQ(s.velocity, velocity);
}

TEST(FlowReader, KeysAndCompanionFlags) {
    NativeValue region = region_value({0, 0}, kOne, {kOne, 0}, kOne);
    EXPECT_TRUE(read_flow(region));
    NativeValue colored = region;
    colored.append_field("color", S("red"));
    EXPECT_FALSE(read_flow(colored));
    NativeValue flagged = region;
    flagged.append_field("has_dir", B(true));
    EXPECT_TRUE(read_flow(flagged));

    EXPECT_FALSE(read_flow(M({{"kind", S("Whirlpool")}})));
    EXPECT_FALSE(read_flow(M({{"kind", I(3)}})));
    EXPECT_FALSE(read_flow(NativeValue::array()));
    NativeValue no_fade = whirlpool_value({0, 0}, kOne, 0, 0, kOne, kOne);
    no_fade.fields.pop_back();
    EXPECT_FALSE(read_flow(no_fade));
    NativeValue bad_region = region_value({0, 0}, kOne, {kOne, 0}, kOne);
    bad_region.find("region")->append_field("tag", I(1));
    EXPECT_FALSE(read_flow(bad_region));
}

TEST(FlowReader, SignatureIsCanonicalTaggedText) {
    const NativeValue value = whirlpool_value({0, kOne}, 2 * kOne, 0, 0, 10 * kOne, 10 * kOne);
    auto flow = read_flow(value);
    ASSERT_TRUE(flow);
    std::string expected;
    canonical_copy(value).write_tagged(expected);
    EXPECT_EQ(flow->signature, expected);
    NativeValue reversed = NativeValue::map();
    for (auto it = value.fields.rbegin(); it != value.fields.rend(); ++it) reversed.append_field(it->first, NativeValue(it->second));
    EXPECT_EQ(read_flow(reversed)->signature, expected);
}

TEST(FlowMakers, ShortSignatures) {
    EXPECT_EQ(make_whirlpool_flow({0, kOne}, 131072, 0, 0, 655360, 655360)->signature,
              "whirlpool:0:65536:131072:0:0:655360:655360");
    EXPECT_EQ(make_drain_flow({-3, 7}, -65536, 1, 2, 655360)->signature, "drain:-3:7:-65536:1:2:655360");
}

TEST(RegionFlow, UniformInsideItsEddy) {
    // dir is used as stored, not normalised.
    auto flow = read_flow(region_value({10 * kOne, 0}, 2 * kOne, {kOne, kOne / 2}, 3 * kOne));
    ASSERT_TRUE(flow);
    expect_sample(at(flow, 10 * kOne, 0), true, {3 * kOne, 3 * kOne / 2});
    expect_sample(at(flow, 12 * kOne, 0), true, {3 * kOne, 3 * kOne / 2});
    expect_sample(at(flow, 12 * kOne + 1, 0), false, {0, 0});
}

TEST(SpineFlow, ChannelAndCaps) {
    const auto seg = segment({0, 0}, {kOne, 0}, 10 * kOne, kOne);
    auto flow = read_flow(spine_value({seg}, Nil(), 2 * kOne));
    ASSERT_TRUE(flow);
    expect_sample(at(flow, 5 * kOne, kOne / 2), true, {2 * kOne, 0});
    expect_sample(at(flow, 5 * kOne, kOne), true, {2 * kOne, 0});  // exactly halfWidth
    expect_sample(at(flow, 5 * kOne, kOne + 1), false, {0, 0});
    // Round caps: measured from the end points.
    expect_sample(at(flow, 10 * kOne + kOne / 2, 0), true, {2 * kOne, 0});
    expect_sample(at(flow, -kOne / 2, 0), true, {2 * kOne, 0});

    NativeValue capped = seg;
    capped.append_field("capStart", B(true));
    capped.append_field("capEnd", B(true));
    auto square = read_flow(spine_value({capped}, Nil(), 2 * kOne));
    ASSERT_TRUE(square);
    expect_sample(at(square, 10 * kOne + kOne / 2, 0), false, {0, 0});
    expect_sample(at(square, -kOne / 2, 0), false, {0, 0});
    expect_sample(at(square, 10 * kOne, 0), true, {2 * kOne, 0});
}

TEST(SpineFlow, CapFlagsAndTheirCompanions) {
    NativeValue int_cap = segment({0, 0}, {kOne, 0}, 10 * kOne, kOne);
    int_cap.append_field("capStart", I(1));
    EXPECT_FALSE(read_flow(spine_value({int_cap}, Nil(), kOne)));
    int_cap.append_field("has_capStart", B(false));
    auto flow = read_flow(spine_value({int_cap}, Nil(), kOne));
    ASSERT_TRUE(flow);
    expect_sample(at(flow, -kOne / 2, 0), true, {kOne, 0});  // the cap stayed absent
}

TEST(SpineFlow, NearestSegmentDecides) {
    const auto along = segment({0, 0}, {kOne, 0}, 10 * kOne, 2 * kOne);
    const auto back = segment({10 * kOne, 2 * kOne}, {-kOne, 0}, 10 * kOne, 2 * kOne);
    // (5, 1) is 1.0 from both: the earlier one wins.
    expect_sample(at(read_flow(spine_value({along, back}, Nil(), kOne)), 5 * kOne, kOne), true, {kOne, 0});
    expect_sample(at(read_flow(spine_value({back, along}, Nil(), kOne)), 5 * kOne, kOne), true, {-kOne, 0});

    // Only the nearest segment's half-width counts.
    const auto narrow = segment({0, 0}, {kOne, 0}, 10 * kOne, kOne / 2);
    const auto wide = segment({10 * kOne, 3 * kOne}, {-kOne, 0}, 10 * kOne, 5 * kOne);
    expect_sample(at(read_flow(spine_value({narrow, wide}, Nil(), kOne)), 5 * kOne, kOne), false, {0, 0});
    expect_sample(at(read_flow(spine_value({wide}, Nil(), kOne)), 5 * kOne, kOne), true, {-kOne, 0});
    expect_sample(at(read_flow(spine_value({}, Nil(), kOne)), 0, 0), false, {0, 0});
}

TEST(SpineFlow, GridLimitsTheCandidates) {
    // Cells of 16.0; one column, rows y in [-16, 0) and [0, 16); only the upper row lists the segment.
    const auto seg = segment({0, 0}, {kOne, 0}, 20 * kOne, kOne);
    auto flow = read_flow(spine_value({seg}, grid_value(20, 0, -1, 1, 2, {I(0), I(0), I(1)}, {I(0)}), kOne));
    ASSERT_TRUE(flow);
    expect_sample(at(flow, 5 * kOne, kOne / 2), true, {kOne, 0});
    expect_sample(at(flow, 5 * kOne, -kOne / 2), false, {0, 0});  // empty cell
    expect_sample(at(flow, 17 * kOne, 0), false, {0, 0});         // beyond the columns
    expect_sample(at(flow, 5 * kOne, 16 * kOne), false, {0, 0});  // beyond the rows
}

TEST(SpineFlow, MalformedSpines) {
    const auto seg = segment({0, 0}, {kOne, 0}, kOne, kOne);
    NativeValue no_grid = M({{"kind", S("spine")}, {"spine", M({{"segs", A({seg})}})}, {"speed", I(kOne)}});
    EXPECT_FALSE(read_flow(no_grid));
    EXPECT_FALSE(read_flow(spine_value({seg}, I(0), kOne)));
    EXPECT_FALSE(read_flow(spine_value({I(4)}, Nil(), kOne)));
    EXPECT_FALSE(read_flow(spine_value({seg}, grid_value(4, 0, 0, 1, 1, {I(0), I(2147483648)}, {I(0)}), kOne)));
    // Grids that would index outside their own lists.
    const NativeValue broken[] = {
        grid_value(4, 0, 0, 1, 1, {I(0)}, {}),                    // too few starts
        grid_value(4, 0, 0, 1, 1, {I(1), I(0)}, {I(0)}),          // decreasing
        grid_value(4, 0, 0, 1, 1, {I(0), I(2)}, {I(0)}),          // past the seg list
        grid_value(4, 0, 0, 1, 1, {I(0), I(1)}, {I(1)}),          // no such segment
        grid_value(63, 0, 0, 1, 1, {I(0), I(1)}, {I(0)}),         // cell size overflows
        grid_value(4, 0, 0, -1, -1, {I(0), I(1)}, {I(0)}),        // negative counts
        grid_value(4, 0, 0, int64_t{1} << 40, int64_t{1} << 40, {I(0)}, {}),
    };
    for (const NativeValue& g : broken) EXPECT_FALSE(read_flow(spine_value({seg}, g, kOne)));
    EXPECT_TRUE(read_flow(spine_value({seg}, grid_value(4, 0, 0, 1, 1, {I(0), I(1)}, {I(0)}), kOne)));
}

TEST(WhirlpoolFlow, RadiiAndExactVelocities) {
    auto plain = read_flow(whirlpool_value({0, 0}, kOne, 0, kOne, 20 * kOne, 5 * kOne));
    ASSERT_TRUE(plain);
    expect_sample(at(plain, 327680, 0), true, {0, 65536});
    expect_sample(at(plain, 0, 0), true, {0, 0});
    expect_sample(at(plain, 20 * kOne, 0), true, {0, 0});  // outerR: faded to 0
    expect_sample(at(plain, 20 * kOne + 1, 0), false, {0, 0});

    auto ramp = make_whirlpool_flow({0, 0}, kOne, kOne, 3 * kOne, 10 * kOne, 10 * kOne);
    expect_sample(at(ramp, kOne, 0), true, {0, 0});  // at eyeR, speed 0
    expect_sample(at(ramp, kOne - 1, 0), true, {0, 0});
    expect_sample(at(ramp, 2 * kOne, 0), true, {0, 32768});
    expect_sample(at(ramp, 0, 2 * kOne), true, {-32768, 0});

    auto odd = make_whirlpool_flow({0, 0}, 100000, kOne, 6 * kOne, 20 * kOne, 10 * kOne);
    expect_sample(at(odd, 3 * kOne + 12345, 4 * kOne - 777), true, {-64141, 51277});
    expect_sample(at(odd, -13 * kOne - 4321, 5 * kOne + 999), true, {-21517, -56057});
    auto reverse = make_whirlpool_flow({kOne / 3, -kOne}, -77777, kOne, 6 * kOne, 20 * kOne, 10 * kOne);
    expect_sample(at(reverse, 2 * kOne + 1, -3 * kOne - 5), true, {-19163, -15969});
}

TEST(DrainFlow, InflowAndWithin) {
    auto drain = make_drain_flow({0, 0}, kOne, 0, 0, 10 * kOne);
    expect_sample(at(drain, 3 * kOne, 4 * kOne), true, {-39322, -52429});
    expect_sample(at(drain, 0, 0), true, {0, 0});
    expect_sample(at(drain, 10 * kOne + 1, 0), false, {0, 0});
    expect_sample(at(make_drain_flow({kOne, kOne}, 90001, kOne, 4 * kOne, 10 * kOne), 3 * kOne + 777, -2 * kOne - 3),
                  true, {-43647, 65084});

    NativeValue value = M({{"kind", S("drain")}, {"center", V(0, 0)}, {"cIn", I(kOne)}, {"eyeR", I(0)},
                           {"rampR", I(0)}, {"outerR", I(10 * kOne)}});
    auto open = read_flow(value);
    ASSERT_TRUE(open);
    expect_sample(at(open, 3 * kOne, 4 * kOne), true, {-39322, -52429});
    NativeValue limited = value;
    limited.append_field("within", A({circle_eddy({3 * kOne, 4 * kOne}, kOne)}));
    auto in = read_flow(limited);
    ASSERT_TRUE(in);
    expect_sample(at(in, 3 * kOne, 4 * kOne), true, {-39322, -52429});
    expect_sample(at(in, -3 * kOne, 4 * kOne), false, {0, 0});
    NativeValue null_within = value;
    null_within.append_field("within", Nil());
    EXPECT_FALSE(read_flow(null_within));
    NativeValue bad_within = value;
    bad_within.append_field("within", A({I(1)}));
    EXPECT_FALSE(read_flow(bad_within));
}

TEST(OptionalFlag, Cases) {
    std::optional<bool> out = true;
    EXPECT_TRUE(read_optional_flag(NativeValue::array(), "cap", out));
    EXPECT_FALSE(out.has_value());
    out = true;
    EXPECT_TRUE(read_optional_flag(M({}), "cap", out));
    EXPECT_FALSE(out.has_value());
    EXPECT_TRUE(read_optional_flag(M({{"cap", B(false)}}), "cap", out));
    EXPECT_EQ(out, std::optional<bool>(false));
    EXPECT_FALSE(read_optional_flag(M({{"cap", Nil()}}), "cap", out));
    EXPECT_TRUE(read_optional_flag(M({{"cap", I(1)}, {"has_cap", B(false)}}), "cap", out));
    EXPECT_FALSE(out.has_value());
    EXPECT_FALSE(read_optional_flag(M({{"cap", I(1)}, {"has_cap", B(true)}}), "cap", out));
}

TEST(Int32List, Range) {
    std::vector<int32_t> out;
    EXPECT_FALSE(read_int32_list(nullptr, out));
    const NativeValue ok = A({I(std::numeric_limits<int32_t>::min()), I(std::numeric_limits<int32_t>::max())});
    ASSERT_TRUE(read_int32_list(&ok, out));
    EXPECT_EQ(out, (std::vector<int32_t>{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}));
    std::vector<int32_t> more;
    const NativeValue high = A({I(2147483648)});
    const NativeValue low = A({I(-2147483649)});
    const NativeValue vec = A({V(0, 0)});
    EXPECT_FALSE(read_int32_list(&high, more));
    EXPECT_FALSE(read_int32_list(&low, more));
    EXPECT_FALSE(read_int32_list(&vec, more));
    const NativeValue empty = A({});
    EXPECT_TRUE(read_int32_list(&empty, more));
}

} // namespace
} // namespace hv
