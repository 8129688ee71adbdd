#include <gtest/gtest.h>

#include <vector>

#include "math/fixed.h"
#include "math/geometry.h"
#include "pilot/environment/bounds.h"
#include "pilot/environment/bounds_contact.h"

namespace hv {
namespace {

constexpr int64_t kOne = 65536;

Vec u(int64_t x, int64_t y) { return {x * kOne, y * kOne}; }

std::shared_ptr<const RectBounds> rect(Vec min, Vec max) {
    auto r = std::make_shared<RectBounds>();
    r->min = min;
    r->max = max;
    return r;
}

std::shared_ptr<const PolygonBounds> polygon(const std::vector<Vec>& pts) {
    auto p = std::make_shared<PolygonBounds>();
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Vec b = pts[(i + 1) % pts.size()];
        p->edges.edges.push_back(Edge{pts[i], vec_sub(b, pts[i])});
    }
    p->edges.build_index();
    p->min = u(-1000, -1000);
    p->max = u(1000, 1000);
    return p;
}

TEST(BoundsWallContact, Circle) {
    auto c = make_circle_bounds(u(10, 0), 20 * kOne);
    Vec n{9, 9};
    EXPECT_FALSE(bounds_wall_contact(u(27, 0), *c, 3 * kOne, n));  // exactly r - margin away
    EXPECT_EQ(n, (Vec{9, 9}));
    ASSERT_TRUE(bounds_wall_contact(Vec{27 * kOne + 1, 0}, *c, 3 * kOne, n));
    EXPECT_EQ(n, (Vec{-kOne, 0}));
    ASSERT_TRUE(bounds_wall_contact(u(10, -40), *c, 0, n));
    EXPECT_EQ(n, (Vec{0, kOne}));
}

TEST(BoundsWallContact, RectSides) {
    auto r = rect(u(0, 0), u(100, 60));
    Vec n;
    EXPECT_FALSE(bounds_wall_contact(u(50, 30), *r, 10 * kOne, n));  // every side farther than the margin
    EXPECT_FALSE(bounds_wall_contact(u(10, 30), *r, 10 * kOne, n));  // exactly the margin: not strictly closer
    struct Case {
        Vec p;
        int64_t margin;
        Vec normal;
    } cases[] = {
        {u(3, 30), 10 * kOne, {kOne, 0}},
        {u(97, 30), 10 * kOne, {-kOne, 0}},
        {u(50, 4), 10 * kOne, {0, kOne}},
        {u(50, 58), 10 * kOne, {0, -kOne}},
        {u(3, 3), 10 * kOne, {kOne, 0}},    // tie of left and bottom: left
        {u(3, 2), 10 * kOne, {0, kOne}},    // bottom strictly nearer
        {u(99, 58), 10 * kOne, {-kOne, 0}},  // right 1 beats top 2
        {u(-5, 30), 10 * kOne, {kOne, 0}},  // beyond the left wall
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(bounds_wall_contact(c.p, *r, c.margin, n)) << c.p.x << "," << c.p.y;
        EXPECT_EQ(n, c.normal) << c.p.x << "," << c.p.y;
    }
    // Equal left and right distances: the left wall (normal +x) wins.
    auto narrow = rect(u(0, 0), u(10, 100));
    ASSERT_TRUE(bounds_wall_contact(u(5, 50), *narrow, 6 * kOne, n));
    EXPECT_EQ(n, (Vec{kOne, 0}));
}

TEST(BoundsWallContact, PolygonAndOthers) {
    auto p = polygon({u(0, 0), u(10, 0), u(10, 10), u(0, 10)});
    Vec n{7, 7};
    EXPECT_FALSE(bounds_wall_contact(u(10, 5), *p, kOne, n));  // on the wall
    EXPECT_FALSE(bounds_wall_contact(u(9, 5), *p, kOne, n));   // exactly the margin inside
    EXPECT_EQ(n, (Vec{7, 7}));
    ASSERT_TRUE(bounds_wall_contact(Vec{9 * kOne + 1, 5 * kOne}, *p, kOne, n));
    EXPECT_EQ(n, (Vec{-kOne, 0}));
    ASSERT_TRUE(bounds_wall_contact(u(5, -3), *p, kOne, n));
    EXPECT_EQ(n, (Vec{0, kOne}));
    NoneBounds none;
    EXPECT_FALSE(bounds_wall_contact(u(5, 5), none, kOne, n));
}

TEST(BoundsClamp, EachShape) {
    Vec out{1, 1};
    auto c = make_circle_bounds(u(0, 0), 10 * kOne);
    EXPECT_FALSE(bounds_clamp(u(8, 0), 2 * kOne, *c, out));
    EXPECT_EQ(out, (Vec{1, 1}));
    ASSERT_TRUE(bounds_clamp(u(0, -30), 2 * kOne, *c, out));
    EXPECT_EQ(out, u(0, -8));
    ASSERT_TRUE(bounds_clamp(u(0, 0), 15 * kOne, *c, out));  // margin beyond the radius
    EXPECT_EQ(out, u(-5, 0));

    auto r = rect(u(0, 0), u(100, 60));
    EXPECT_FALSE(bounds_clamp(u(50, 30), 5 * kOne, *r, out));
    ASSERT_TRUE(bounds_clamp(u(-10, 70), 5 * kOne, *r, out));
    EXPECT_EQ(out, u(5, 55));
    auto thin = rect(u(0, 0), u(8, 60));
    ASSERT_TRUE(bounds_clamp(u(6, 30), 5 * kOne, *thin, out));
    EXPECT_EQ(out, u(5, 30));  // narrower than twice the margin: the low side

    auto p = polygon({u(0, 0), u(10, 0), u(10, 10), u(0, 10)});
    EXPECT_FALSE(bounds_clamp(u(5, 5), kOne, *p, out));
    ASSERT_TRUE(bounds_clamp(u(10, 5), kOne, *p, out));
    EXPECT_EQ(out, u(10, 5));  // on the wall: the wall point itself
    ASSERT_TRUE(bounds_clamp(u(13, 5), kOne, *p, out));
    EXPECT_EQ(out, u(9, 5));
    ASSERT_TRUE(bounds_clamp(Vec{kOne / 2, 5 * kOne}, kOne, *p, out));
    EXPECT_EQ(out, u(1, 5));

    NoneBounds none;
    EXPECT_FALSE(bounds_clamp(u(5000, 5), kOne, none, out));
}

// The free functions and the bounds' own queries describe one behaviour: they
// must agree bit for bit on every shape (the polygon without a grid index).
TEST(BoundsClamp, AgreesWithTheBoundsQueries) {
    std::vector<std::shared_ptr<const PilotBounds>> shapes = {
        make_circle_bounds(Vec{3 * kOne + 777, -2 * kOne}, 17 * kOne + 12345),
        rect(Vec{-20 * kOne + 5, -10 * kOne}, Vec{25 * kOne, 15 * kOne - 3}),
        polygon({u(-20, -20), u(20, -20), u(20, 20), u(5, 20), u(5, 0), u(-5, 0), u(-5, 20), u(-20, 20)}),
    };
    for (const auto& b : shapes) {
        for (int64_t y = -30; y <= 30; y += 3) {
            for (int64_t x = -30; x <= 30; x += 3) {
                const Vec p{x * kOne + 4321, y * kOne - 999};
                for (const int64_t margin : {int64_t{0}, 2 * kOne + 7}) {
                    Vec out, n;
                    const bool clamped = bounds_clamp(p, margin, *b, out);
                    EXPECT_EQ(clamped ? std::optional<Vec>(out) : std::nullopt, b->clamp_opt(p, margin))
                        << b->kind() << " " << x << "," << y;
                    const bool touched = bounds_wall_contact(p, *b, margin, n);
                    EXPECT_EQ(touched ? std::optional<Vec>(n) : std::nullopt, b->normal_opt(p, margin))
                        << b->kind() << " " << x << "," << y;
                }
            }
        }
    }
}

} // namespace
} // namespace hv
