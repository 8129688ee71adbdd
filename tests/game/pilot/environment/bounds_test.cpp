#include "pilot/environment/bounds.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "game/support/arena_values.h"
#include "geometry/obstacles.h"

namespace hv {
namespace {

using arena_test::array_of;
using arena_test::kOne;
using arena_test::map_of;
using arena_test::outline;
using arena_test::polygon_value;
using arena_test::units;
using arena_test::vec_value;

std::shared_ptr<const PilotBounds> pilot(const std::shared_ptr<const ArenaBounds>& b) {
    return std::shared_ptr<const PilotBounds>(b, &as_pilot_bounds(b.get()));
}

std::shared_ptr<const PilotBounds> rect(Vec min, Vec max) {
    return pilot(read_bounds(map_of({{"kind", NativeValue::text("rect")},
                                     {"max", NativeValue::vector(max)},
                                     {"min", NativeValue::vector(min)}})));
}

// A U: two arms of x 0..10 and 20..30 above a bar y 0..10; the notch between the arms.
std::vector<Vec> u_outline() {
    return {units(0, 0), units(30, 0), units(30, 30), units(20, 30),
            units(20, 10), units(10, 10), units(10, 30), units(0, 30)};
}

std::shared_ptr<const PolygonBounds> polygon(const std::vector<Vec>& pts, Vec min, Vec max) {
    auto b = read_bounds(polygon_value(outline(pts), min, max));
    return std::dynamic_pointer_cast<const PolygonBounds>(b);
}

std::shared_ptr<const PolygonBounds> square10() {
    return polygon({units(0, 0), units(10, 0), units(10, 10), units(0, 10)}, units(0, 0), units(10, 10));
}

PlacedShape diamond(Vec center, int64_t h) {
    PlacedShape s;
    s.center = center;
    s.boundR = h;
    s.rel = {{h, 0}, {0, h}, {-h, 0}, {0, -h}};
    s.normals = {{46341, 46341}, {-46341, 46341}, {-46341, -46341}, {46341, -46341}};
    return s;
}

// A polygon approximating a circle of radius 100 with n corners (integer coordinates).
std::vector<Vec> ring(int n) {
    const int64_t xs[] = {100, 92, 71, 38, 0, -38, -71, -92, -100, -92, -71, -38, 0, 38, 71, 92};
    const int64_t ys[] = {0, 38, 71, 92, 100, 92, 71, 38, 0, -38, -71, -92, -100, -92, -71, -38};
    std::vector<Vec> pts;
    for (int i = 0; i < n; ++i) {
        // Each of the 16 corners spread into n/16 points along its edge to the next.
        const int per = n / 16;
        const int k = i / per, j = i % per;
        const Vec a = units(xs[k], ys[k]);
        const Vec b = units(xs[(k + 1) % 16], ys[(k + 1) % 16]);
        pts.push_back(Vec{a.x + (b.x - a.x) * j / per, a.y + (b.y - a.y) * j / per});
    }
    return pts;
}

TEST(ReadBounds, EachKindReads) {
    auto none = read_bounds(map_of({{"kind", NativeValue::text("none")}}));
    ASSERT_TRUE(none);
    EXPECT_STREQ(none->kind(), "none");

    auto circle = read_bounds(map_of({{"center", vec_value(1, 2)}, {"kind", NativeValue::text("circle")},
                                      {"r", NativeValue::integer(6553600)}}));
    ASSERT_TRUE(circle);
    const auto& c = dynamic_cast<const CircleBounds&>(*circle);
    EXPECT_EQ(c.center, units(1, 2));
    EXPECT_EQ(c.r, 100 * kOne);

    auto r = rect(units(-5, -6), units(7, 8));
    const auto& rb = dynamic_cast<const RectBounds&>(*r);
    EXPECT_EQ(rb.min, units(-5, -6));
    EXPECT_EQ(rb.max, units(7, 8));

    auto p = polygon(u_outline(), units(0, 0), units(30, 30));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->edges.edges, outline(u_outline()));
    EXPECT_FALSE(p->edges.indexed);
}

TEST(ReadBounds, ValuesAreTakenAsStored) {
    // A negative radius, min above max and an empty edge list are not refused.
    auto c = read_bounds(map_of({{"kind", NativeValue::text("circle")}, {"center", vec_value(0, 0)},
                                 {"r", NativeValue::integer(-5)}}));
    ASSERT_TRUE(c);
    EXPECT_EQ(dynamic_cast<const CircleBounds&>(*c).r, -5);
    EXPECT_TRUE(rect(units(5, 5), units(1, 1)));
    auto p = read_bounds(polygon_value({}, units(0, 0), units(1, 1)));
    ASSERT_TRUE(p);
    EXPECT_TRUE(dynamic_cast<const PolygonBounds&>(*p).edges.edges.empty());
}

TEST(ReadBounds, MalformedValuesGiveNothing) {
    const NativeValue edge = map_of({{"a", vec_value(0, 0)}, {"ab", vec_value(1, 0)}});
    NativeValue poly5 = polygon_value(outline(u_outline()), units(0, 0), units(1, 1));
    poly5.append_field("extra", NativeValue::integer(1));
    NativeValue poly_edges_map = polygon_value({}, units(0, 0), units(1, 1));
    poly_edges_map.fields[0].second = NativeValue::map();
    NativeValue three_field_edge = polygon_value({}, units(0, 0), units(1, 1));
    three_field_edge.fields[0].second =
        array_of({edge, map_of({{"a", vec_value(0, 0)}, {"ab", vec_value(1, 0)}, {"c", vec_value(0, 0)}})});
    NativeValue int_edge = polygon_value({}, units(0, 0), units(1, 1));
    int_edge.fields[0].second = array_of({NativeValue::integer(3)});
    NativeValue missing_min = polygon_value({}, units(0, 0), units(1, 1));
    missing_min.fields[3].first = "mn";

    struct Case {
        const char* what;
        NativeValue value;
    } cases[] = {
        {"not a map", array_of({NativeValue::text("none")})},
        {"no kind", map_of({{"r", NativeValue::integer(1)}})},
        {"kind not text", map_of({{"kind", NativeValue::integer(1)}})},
        {"unknown kind", map_of({{"kind", NativeValue::text("hexagon")}})},
        {"none with a second field", map_of({{"kind", NativeValue::text("none")}, {"r", NativeValue::integer(1)}})},
        {"circle with 4 fields", map_of({{"kind", NativeValue::text("circle")}, {"center", vec_value(0, 0)},
                                        {"r", NativeValue::integer(1)}, {"x", NativeValue::integer(1)}})},
        {"circle r not integer", map_of({{"kind", NativeValue::text("circle")}, {"center", vec_value(0, 0)},
                                        {"r", NativeValue::text("1")}})},
        {"circle center plain integer", map_of({{"kind", NativeValue::text("circle")},
                                               {"center", NativeValue::integer(0)}, {"r", NativeValue::integer(1)}})},
        {"rect without max", map_of({{"kind", NativeValue::text("rect")}, {"min", vec_value(0, 0)},
                                    {"mux", vec_value(1, 1)}})},
        {"polygon with 5 fields", poly5},
        {"polygon edges a map", poly_edges_map},
        {"polygon edge with a third field", three_field_edge},
        {"polygon edge not a map", int_edge},
        {"polygon without min", missing_min},
    };
    for (const Case& c : cases) EXPECT_FALSE(read_bounds(c.value)) << c.what;
}

TEST(ReadBounds, WriteReadsBackEveryShape) {
    std::vector<std::shared_ptr<const ArenaBounds>> all = {
        read_bounds(map_of({{"kind", NativeValue::text("none")}})),
        make_circle_bounds(units(3, -4), 77 * kOne + 5),
        rect(units(-10, -20), units(30, 40)),
        polygon(u_outline(), units(0, 0), units(30, 30)),
        polygon(ring(64), units(-100, -100), units(100, 100)),
    };
    for (const auto& b : all) {
        ASSERT_TRUE(b);
        const NativeValue w = b->write();
        auto back = read_bounds(w);
        ASSERT_TRUE(back) << b->kind();
        EXPECT_TRUE(back->write().equals(w)) << b->kind();
        EXPECT_STREQ(back->kind(), b->kind());
    }
    const auto big_ptr = read_bounds(all[4]->write());
    const auto& big = dynamic_cast<const PolygonBounds&>(*big_ptr);
    EXPECT_TRUE(big.edges.indexed);
    EXPECT_EQ(big.edges.edges, outline(ring(64)));
    // Keys in order.
    const NativeValue c = all[1]->write();
    ASSERT_EQ(c.fields.size(), 3u);
    EXPECT_EQ(c.fields[0].first, "center");
    EXPECT_EQ(c.fields[1].first, "kind");
    EXPECT_EQ(c.fields[2].first, "r");
    const NativeValue p = all[3]->write();
    ASSERT_EQ(p.fields.size(), 4u);
    EXPECT_EQ(p.fields[0].first, "edges");
    EXPECT_EQ(p.fields[2].first, "max");
    EXPECT_EQ(p.fields[3].first, "min");
}

TEST(ArenaBounds, BordersCountAsOutside) {
    auto c = make_circle_bounds(units(0, 0), 10 * kOne);
    EXPECT_TRUE(c->outside(units(10, 0)));
    EXPECT_FALSE(c->outside(Vec{10 * kOne - 1, 0}));
    auto r = rect(units(0, 0), units(10, 10));
    EXPECT_TRUE(r->outside(units(0, 5)));
    EXPECT_TRUE(r->outside(units(5, 10)));
    EXPECT_FALSE(r->outside(Vec{1, 10 * kOne - 1}));
    auto p = square10();
    EXPECT_TRUE(p->outside(Vec{5 * kOne, 1}) == false);
    // On an edge inside the open box: signed distance 0.
    auto wide = polygon({units(0, 0), units(10, 0), units(10, 10), units(0, 10)}, units(-5, -5), units(15, 15));
    EXPECT_TRUE(wide->outside(units(10, 5)));
    EXPECT_FALSE(wide->outside(units(5, 5)));
    EXPECT_TRUE(wide->outside(units(12, 5)));
    // Outside the stored box even though inside the edges.
    auto narrow = polygon({units(0, 0), units(10, 0), units(10, 10), units(0, 10)}, units(0, 0), units(4, 4));
    EXPECT_TRUE(narrow->outside(units(5, 5)));
    auto none = read_bounds(map_of({{"kind", NativeValue::text("none")}}));
    EXPECT_FALSE(none->outside(units(1000000, 0)));
}

TEST(CircleBounds, ClampAndNormal) {
    const Vec c = units(5, -3);
    const int64_t r = 20 * kOne;
    auto b = make_circle_bounds(c, r);
    EXPECT_FALSE(b->clamp_opt(Vec{c.x + r, c.y}, 0));
    EXPECT_EQ(b->clamp_opt(Vec{c.x + r + 1, c.y}, 0), (Vec{c.x + r, c.y}));
    // A margin larger than the radius pushes the centre to r - margin along +x.
    EXPECT_EQ(b->clamp_opt(c, 25 * kOne), (Vec{c.x - 5 * kOne, c.y}));
    EXPECT_EQ(b->clamp_opt(Vec{c.x, c.y - 30 * kOne}, 2 * kOne), (Vec{c.x, c.y - 18 * kOne}));
    EXPECT_EQ(b->clamp(Vec{c.x + kOne, c.y}, kOne), (Vec{c.x + kOne, c.y}));
    EXPECT_FALSE(b->normal_opt(Vec{c.x + 18 * kOne, c.y}, 2 * kOne));
    EXPECT_EQ(b->normal_opt(Vec{c.x + 18 * kOne + 1, c.y}, 2 * kOne), (Vec{-kOne, 0}));
    EXPECT_EQ(b->inward_normal(Vec{c.x, c.y + 25 * kOne}, 0), (Vec{0, -kOne}));
    EXPECT_EQ(b->box(), (BoundsBox{-15 * kOne, -23 * kOne, 25 * kOne, 17 * kOne}));
}

TEST(RectBounds, ClampAndNormal) {
    auto b = rect(units(0, 0), units(100, 50));
    EXPECT_FALSE(b->clamp_opt(units(50, 25), 5 * kOne));
    EXPECT_EQ(b->clamp_opt(units(120, -30), 5 * kOne), units(95, 5));
    EXPECT_EQ(b->clamp_opt(units(50, 48), 5 * kOne), units(50, 45));
    EXPECT_EQ(b->clamp(units(50, 25), 5 * kOne), units(50, 25));
    // Narrower than twice the margin: pinned to the low side on that axis.
    auto thin = rect(units(0, 0), units(8, 100));
    EXPECT_EQ(thin->clamp_opt(units(7, 50), 5 * kOne), units(5, 50));
    EXPECT_EQ(thin->clamp_opt(units(5, 50), 5 * kOne), std::nullopt);

    auto sq = rect(units(0, 0), units(100, 100));
    EXPECT_EQ(sq->normal_opt(units(3, 3), 10 * kOne), (Vec{kOne, 0}));
    EXPECT_EQ(sq->normal_opt(units(50, 97), 10 * kOne), (Vec{0, -kOne}));
    EXPECT_EQ(sq->normal_opt(units(98, 3), 10 * kOne), (Vec{-kOne, 0}));
    EXPECT_FALSE(sq->normal_opt(units(50, 50), 10 * kOne));
    EXPECT_FALSE(sq->normal_opt(units(10, 50), 10 * kOne));  // exactly the margin: not closer
    // Beyond the max-x wall, and farther still beyond the max-y wall.
    EXPECT_EQ(sq->normal_opt(units(101, 50), 10 * kOne), (Vec{-kOne, 0}));
    EXPECT_EQ(sq->normal_opt(units(101, 103), 10 * kOne), (Vec{0, -kOne}));
    EXPECT_EQ(sq->inward_normal(units(50, 50), kOne), (Vec{0, 0}));
    EXPECT_EQ(sq->box(), (BoundsBox{0, 0, 100 * kOne, 100 * kOne}));
}

TEST(PolygonBounds, ClampAndNormal) {
    auto p = square10();
    // On an edge: the point itself, without the margin offset.
    EXPECT_EQ(p->clamp_opt(units(10, 5), kOne), units(10, 5));
    EXPECT_FALSE(p->normal_opt(units(10, 5), kOne));
    EXPECT_EQ(p->clamp_opt(units(12, 5), kOne), units(9, 5));
    EXPECT_EQ(p->normal_opt(units(12, 5), kOne), (Vec{-kOne, 0}));
    EXPECT_EQ(p->clamp_opt(Vec{9 * kOne + kOne / 2, 5 * kOne}, kOne), units(9, 5));
    EXPECT_EQ(p->normal_opt(Vec{9 * kOne + kOne / 2, 5 * kOne}, kOne), (Vec{-kOne, 0}));
    EXPECT_FALSE(p->clamp_opt(units(9, 5), kOne));  // exactly margin inside
    EXPECT_FALSE(p->normal_opt(units(9, 5), kOne));
    EXPECT_EQ(p->clamp(units(5, 5), kOne), units(5, 5));
    EXPECT_EQ(p->inward_normal(units(5, 5), kOne), (Vec{0, 0}));
    EXPECT_EQ(p->box(), (BoundsBox{0, 0, 10 * kOne, 10 * kOne}));
}

TEST(PolygonBounds, LeavesThroughANotch) {
    auto u = polygon(u_outline(), units(0, 0), units(30, 30));
    EXPECT_FALSE(u->outside(units(5, 20)));
    EXPECT_FALSE(u->outside(units(25, 20)));
    EXPECT_TRUE(u->outside(units(15, 20)));
    EXPECT_TRUE(u->leaves(units(5, 20), units(25, 20)));
    EXPECT_FALSE(u->leaves(units(5, 5), units(25, 5)));
    EXPECT_FALSE(u->leaves(units(5, 20), units(5, 5)));
    EXPECT_TRUE(u->leaves(units(5, 20), units(10, 20)));  // ends on an edge
    // Convex shapes only look at the end point.
    auto r = rect(units(0, 0), units(10, 10));
    EXPECT_FALSE(r->leaves(units(-50, 5), units(5, 5)));
    EXPECT_TRUE(r->leaves(units(5, 5), units(10, 5)));
}

TEST(ArenaBounds, DeepestContactOfEachShape) {
    BoundsContact out{Vec{7, 7}, 7, Vec{7, 7}};
    const BoundsContact untouched = out;

    auto c = make_circle_bounds(units(0, 0), 10 * kOne);
    const PlacedShape right = diamond(units(9, 0), 2 * kOne);
    const PlacedShape up = diamond(units(0, 9), 2 * kOne);
    const PlacedShape far_in = diamond(units(0, 0), 2 * kOne);
    const PlacedShape pair[] = {right, up};
    ASSERT_TRUE(c->deepest_contact(pair, out));
    EXPECT_EQ(out, (BoundsContact{Vec{-kOne, 0}, kOne, units(11, 0)}));  // equal depths: the first
    const PlacedShape inside[] = {far_in};
    out = untouched;
    EXPECT_FALSE(c->deepest_contact(inside, out));
    EXPECT_EQ(out, untouched);

    auto r = rect(units(0, 0), units(10, 10));
    const PlacedShape deeper = diamond(Vec{5 * kOne, 9 * kOne + kOne / 2}, 2 * kOne);
    const PlacedShape rect_pair[] = {diamond(units(9, 5), 2 * kOne), deeper};
    ASSERT_TRUE(r->deepest_contact(rect_pair, out));
    EXPECT_EQ(out, (BoundsContact{Vec{0, -kOne}, 3 * kOne / 2, Vec{5 * kOne, 11 * kOne + kOne / 2}}));
    out = untouched;
    const PlacedShape rect_in[] = {diamond(units(5, 5), 2 * kOne)};
    EXPECT_FALSE(r->deepest_contact(rect_in, out));
    EXPECT_EQ(out, untouched);

    auto p = square10();
    const PlacedShape poly_pair[] = {diamond(units(9, 5), 2 * kOne), diamond(units(5, 9), 2 * kOne)};
    ASSERT_TRUE(p->deepest_contact(poly_pair, out));
    EXPECT_EQ(out, (BoundsContact{Vec{-kOne, 0}, kOne, units(11, 5)}));
    out = untouched;
    EXPECT_FALSE(p->deepest_contact(rect_in, out));
    EXPECT_FALSE(p->deepest_contact({}, out));
    EXPECT_EQ(out, untouched);

    auto none = read_bounds(map_of({{"kind", NativeValue::text("none")}}));
    EXPECT_FALSE(none->deepest_contact(pair, out));
    EXPECT_EQ(out, untouched);
}

TEST(ArenaBounds, NoneAnswersNeutralValues) {
    auto none = pilot(read_bounds(map_of({{"kind", NativeValue::text("none")}})));
    EXPECT_EQ(none->box(), (BoundsBox{0, 0, 0, 0}));
    EXPECT_FALSE(none->box_opt());
    EXPECT_EQ(none->clamp(units(9999, -9999), kOne), units(9999, -9999));
    EXPECT_EQ(none->inward_normal(units(9999, -9999), kOne), (Vec{0, 0}));
    EXPECT_FALSE(none->leaves(units(0, 0), units(1, 1)));
}

TEST(ArenaBounds, AsPilotBoundsRefusesOtherFamilies) {
    struct Foreign : ArenaBounds {
        const char* kind() const override { return "foreign"; }
        Vec clamp(Vec p, int64_t) const override { return p; }
        Vec inward_normal(Vec, int64_t) const override { return {}; }
        bool outside(Vec) const override { return false; }
        bool leaves(Vec, Vec) const override { return false; }
        BoundsBox box() const override { return {}; }
        bool deepest_contact(std::span<const PlacedShape>, BoundsContact&) const override { return false; }
        NativeValue write() const override { return {}; }
    } foreign;
    try {
        as_pilot_bounds(&foreign);
        FAIL() << "no throw";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "ArenaBounds is not an H1 bounds variant");
    }
    EXPECT_THROW(as_pilot_bounds(nullptr), std::logic_error);
    auto c = make_circle_bounds(units(0, 0), kOne);
    EXPECT_EQ(&as_pilot_bounds(c.get()), c.get());
    EXPECT_EQ(foreign.tag, BoundsClass::Foreign);
    EXPECT_EQ(pilot_bounds_of(&foreign), nullptr);
    EXPECT_EQ(pilot_bounds_of(nullptr), nullptr);
}

TEST(ArenaBounds, EveryPilotShapeCarriesItsOwnTag) {
    const NoneBounds none;
    const CircleBounds circle;
    const RectBounds rect;
    const PolygonBounds polygon;
    struct Case {
        const ArenaBounds* bounds;
        BoundsClass tag;
        const char* kind;
    };
    for (const Case& c : {Case{&none, BoundsClass::None, "none"}, Case{&circle, BoundsClass::Circle, "circle"},
                          Case{&rect, BoundsClass::Rect, "rect"}, Case{&polygon, BoundsClass::Polygon, "polygon"}}) {
        EXPECT_EQ(c.bounds->tag, c.tag) << c.kind;
        EXPECT_STREQ(c.bounds->kind(), c.kind);
        EXPECT_EQ(pilot_bounds_of(c.bounds), c.bounds) << c.kind;
    }
}

TEST(ArenaBounds, DescribeFillsTheArenaDescription) {
    pilot::ObstacleBounds frame;
    frame.rect_min = units(1, 1);
    frame.edges = outline(u_outline());
    make_circle_bounds(units(2, 3), 40 * kOne)->describe(frame);
    EXPECT_EQ(frame.kind, 1);
    EXPECT_EQ(frame.circle_center, units(2, 3));
    EXPECT_EQ(frame.circle_radius, 40 * kOne);
    EXPECT_EQ(frame.rect_min, units(1, 1));  // untouched by the circle
    rect(units(-1, -2), units(3, 4))->describe(frame);
    EXPECT_EQ(frame.kind, 2);
    EXPECT_EQ(frame.rect_min, units(-1, -2));
    EXPECT_EQ(frame.rect_max, units(3, 4));
    square10()->describe(frame);
    EXPECT_EQ(frame.kind, 3);
    EXPECT_EQ(frame.edges, outline({units(0, 0), units(10, 0), units(10, 10), units(0, 10)}));
    pilot(read_bounds(map_of({{"kind", NativeValue::text("none")}})))->describe(frame);
    EXPECT_EQ(frame.kind, 0);
    EXPECT_EQ(frame.circle_radius, 40 * kOne);
}

// The grid index must not change any answer: compare with the same edges scanned in full.
TEST(PolygonBounds, IndexedAnswersMatchTheFullScan) {
    auto indexed = polygon(ring(64), units(-100, -100), units(100, 100));
    ASSERT_TRUE(indexed->edges.indexed);
    PolygonBounds plain;
    plain.edges.edges = indexed->edges.edges;
    plain.min = indexed->min;
    plain.max = indexed->max;
    ASSERT_FALSE(plain.edges.indexed);
    for (int64_t y = -110; y <= 110; y += 7) {
        for (int64_t x = -110; x <= 110; x += 7) {
            const Vec p{x * kOne + 12345, y * kOne - 777};
            EXPECT_EQ(indexed->outside(p), plain.outside(p)) << x << "," << y;
            EXPECT_EQ(indexed->clamp_opt(p, 3 * kOne), plain.clamp_opt(p, 3 * kOne)) << x << "," << y;
            EXPECT_EQ(indexed->normal_opt(p, 3 * kOne), plain.normal_opt(p, 3 * kOne)) << x << "," << y;
        }
    }
    // Deterministic: the same query twice gives the same bits.
    EXPECT_EQ(indexed->clamp(units(150, 3), kOne), indexed->clamp(units(150, 3), kOne));
    EXPECT_EQ(indexed->clamp(units(150, 0), kOne), units(99, 0));
}

} // namespace
} // namespace hv

namespace hv {
namespace {

// Content may hold any 64-bit values: the queries wrap instead of overflowing.
TEST(ArenaBounds, ExtremeContentDoesNotOverflow) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    const Vec far{kMax, kMin};
    const PlacedShape shape{far, kMax, {Vec{kMax, kMax}, Vec{kMin, 0}}, {Vec{kOne, 0}, Vec{0, kOne}}};
    const PlacedShape shapes[] = {shape};
    auto c = make_circle_bounds(Vec{kMin, kMax}, kMax);
    auto r = std::make_shared<RectBounds>();
    r->min = Vec{kMin, kMin};
    r->max = Vec{kMax, kMax};
    auto p = std::make_shared<PolygonBounds>();
    p->edges.edges = {Edge{Vec{kMin, kMin}, Vec{kMax, 0}}, Edge{Vec{kMax, kMax}, Vec{kMin, kMax}}};
    p->edges.build_index();
    p->min = Vec{kMin, kMin};
    p->max = Vec{kMax, kMax};
    // What each query gives, wrapped as two's-complement arithmetic wraps.
    struct Want {
        const PilotBounds* bounds;
        bool outside;
        bool leaves;
        Vec clamp_max;
        Vec clamp_min;
        Vec inward;
        BoundsBox box;
    };
    const Want wants[] = {
        {c.get(), false, false, {kMin, kMax}, {kMin, kMax - 1}, {46341, -46341}, {1, 0, -1, -2}},
        {r.get(), true, true, {0, -1}, {0, 0}, {0, 0}, {kMin, kMin, kMax, kMax}},
        {p.get(), true, true, {-1, kMin}, {0, kMin}, {kOne, 0}, {kMin, kMin, kMax, kMax}},
    };
    for (const Want& want : wants) {
        const PilotBounds* b = want.bounds;
        SCOPED_TRACE(b->kind());
        EXPECT_EQ(b->outside(far), want.outside);
        EXPECT_EQ(b->leaves(Vec{kMin, kMax}, far), want.leaves);
        EXPECT_EQ(b->clamp(far, kMax), want.clamp_max);
        EXPECT_EQ(b->clamp(far, kMin), want.clamp_min);
        EXPECT_EQ(b->inward_normal(far, kMin), want.inward);
        const BoundsBox box = b->box();
        EXPECT_EQ(box.min_x, want.box.min_x);
        EXPECT_EQ(box.min_y, want.box.min_y);
        EXPECT_EQ(box.max_x, want.box.max_x);
        EXPECT_EQ(box.max_y, want.box.max_y);
        // The far shape touches no wall: no contact, and the out value is left as it was.
        BoundsContact out;
        EXPECT_FALSE(b->deepest_contact(shapes, out));
        EXPECT_EQ(out, BoundsContact{});
    }
}

} // namespace
} // namespace hv
