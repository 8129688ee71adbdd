#include "game/support/test_values.h"
#include "math/geometry.h"

#include <gtest/gtest.h>

#include <vector>

#include "math/fixed.h"

namespace hv {
namespace {

using testv::kOne;
using testv::units;

// Square of side 20 around the origin, counter-clockwise from the lower left;
// edge i runs from vertex i to i + 1: bottom, right, top, left.
const std::vector<Vec> kSquare{units(-10, -10), units(10, -10), units(10, 10), units(-10, 10)};
const std::vector<Vec> kSquareNormals{units(0, -1), units(1, 0), units(0, 1), units(-1, 0)};

CollisionBody square_body(Vec pos, int64_t margin) {
    CollisionBody b;
    b.pos = pos;
    b.radius = margin;
    b.is_polygon = true;
    b.reach = 15 * kOne;
    b.verts = kSquare;
    b.normals = kSquareNormals;
    return b;
}

CollisionBody round_body(Vec pos, int64_t radius) {
    CollisionBody b;
    b.pos = pos;
    b.radius = radius;
    return b;
}

TEST(Segment, Make) {
    const Segment s = Segment::make(units(1, 6), units(4, 2));
    EXPECT_EQ(s.dir, (Vec{39322, -52429}));
    EXPECT_EQ(s.length, 5 * kOne);
    EXPECT_EQ(s.min_x, kOne);
    EXPECT_EQ(s.max_x, 4 * kOne);
    EXPECT_EQ(s.min_y, 2 * kOne);
    EXPECT_EQ(s.max_y, 6 * kOne);
    const Segment z = Segment::make(units(2, 2), units(2, 2));
    EXPECT_EQ(z.dir, (Vec{kOne, 0}));
    EXPECT_EQ(z.length, 0);
}

TEST(Segment, CircleEntry) {
    const Segment s = Segment::make(units(0, 0), units(10, 0));
    struct Case { Vec centre; int64_t r; bool hit; int64_t t; };
    const Case cases[] = {
        {units(5, 1), kOne, true, 5 * kOne},           // touching the line: half-chord 0
        {units(5, 0), 2 * kOne, true, 3 * kOne},
        {units(5, -3), 5 * kOne, true, kOne},          // half-chord 4
        {units(-1, 0), 2 * kOne, true, 0},            // behind the start but overlapping it
        {units(-3, 0), 2 * kOne, false, 0},           // outside the grown box
        {units(5, 3), 2 * kOne, false, 0},            // too far from the line
        {units(23, 0), 12 * kOne, false, 0},          // t = 11 lies past the end
        {units(21, 0), 12 * kOne, true, 9 * kOne},
    };
    for (const Case& c : cases) {
        int64_t t = -77;
        EXPECT_EQ(s.circle_entry(c.centre, c.r, t), c.hit) << c.centre.x << "," << c.centre.y;
        EXPECT_EQ(t, c.hit ? c.t : -77);
    }
}

TEST(SweepContact, FaceHit) {
    const SweepHit h = sweep_contact(units(-5, 0), units(1, 0), units(0, 0),
                                     std::vector<Vec>{units(-1, -1), units(1, -1), units(1, 1), units(-1, 1)}, kSquareNormals,
                                     kOne / 2);
    EXPECT_TRUE(h.hit);
    EXPECT_EQ(h.t, 7 * kOne / 2);
    EXPECT_EQ(h.normal, (Vec{-kOne, 0}));
    EXPECT_EQ(h.part, -1);
    // Same polygon placed at another origin.
    const SweepHit moved = sweep_contact(units(95, 50), units(1, 0), units(100, 50),
                                         std::vector<Vec>{units(-1, -1), units(1, -1), units(1, 1), units(-1, 1)}, kSquareNormals,
                                         kOne / 2);
    EXPECT_TRUE(moved.hit);
    EXPECT_EQ(moved.t, 7 * kOne / 2);
}

TEST(SweepContact, CornerHitPastTheEdgeEnd) {
    // The entering edge is the left one, but the contact point lies above its
    // end: the corner (-10, 10) is met at t = 36 (offset 3 across, half-chord 4).
    const SweepHit h = sweep_contact(units(-50, 13), units(1, 0), units(0, 0), kSquare, kSquareNormals, 5 * kOne);
    EXPECT_TRUE(h.hit);
    EXPECT_EQ(h.t, 36 * kOne);
    EXPECT_EQ(h.normal, (Vec{-52429, 39322}));
}

TEST(SweepContact, Misses) {
    // Parallel to the top edge and outside its line by more than r: misses at once.
    EXPECT_FALSE(sweep_contact(units(-50, 16), units(1, 0), units(0, 0), kSquare, kSquareNormals, 5 * kOne).hit);
    // Moving away.
    const SweepHit away = sweep_contact(units(-50, 0), units(-1, 0), units(0, 0), kSquare, kSquareNormals, 5 * kOne);
    EXPECT_FALSE(away.hit);
    EXPECT_EQ(away.t, 0);
    EXPECT_EQ(away.normal, (Vec{0, 0}));
    // Passing diagonally beside a corner, out of reach of every corner circle.
    EXPECT_FALSE(sweep_contact(units(-50, 30), units(1, 0), units(0, 0), kSquare, kSquareNormals, 5 * kOne).hit);
    // Diagonally past the corner (-10, 10): the grown square is entered through the
    // left edge's line at (-15, 13), above that edge's end, and the corner lies
    // 8/sqrt(2) (more than r) from the path, so nothing is hit.
    EXPECT_FALSE(sweep_contact(units(-40, -12), {46341, 46341}, units(0, 0), kSquare, kSquareNormals, 5 * kOne).hit);
    // One unit closer the corner is 7/sqrt(2) away, within r: its circle is hit.
    EXPECT_TRUE(sweep_contact(units(-40, -13), {46341, 46341}, units(0, 0), kSquare, kSquareNormals, 5 * kOne).hit);
}

TEST(SweepContact, StartInsideReportsLeastPenetratedEdge) {
    const SweepHit h = sweep_contact(units(6, -1), units(1, 0), units(0, 0), kSquare, kSquareNormals, kOne);
    EXPECT_TRUE(h.hit);
    EXPECT_EQ(h.t, 0);
    EXPECT_EQ(h.normal, (Vec{kOne, 0}));
    const SweepHit back = sweep_contact(units(6, -1), units(-1, 0), units(0, 0), kSquare, kSquareNormals, kOne);
    EXPECT_TRUE(back.hit);
    EXPECT_EQ(back.t, 0);
    EXPECT_EQ(back.normal, (Vec{kOne, 0}));
}

TEST(SweepContact, MalformedListsNeverHit) {
    EXPECT_FALSE(sweep_contact(units(-5, 0), units(1, 0), units(0, 0), std::vector<Vec>{}, std::vector<Vec>{}, kOne).hit);
    const std::vector<Vec> three_normals(kSquareNormals.begin(), kSquareNormals.end() - 1);
    EXPECT_FALSE(sweep_contact(units(-50, 0), units(1, 0), units(0, 0), kSquare, three_normals, kOne).hit);
}

TEST(CastSegment, NearestFirstOnTiesAndOwnerSkip) {
    std::vector<CollisionBody> bodies{round_body(units(50, 3), 5 * kOne), round_body(units(50, -3), 5 * kOne)};
    const Segment s = Segment::make(units(0, 0), units(100, 0));
    SweepHit h = cast_segment(bodies, s, 0, false, 0);
    EXPECT_TRUE(h.hit);
    EXPECT_EQ(h.t, 46 * kOne);
    EXPECT_EQ(h.normal, (Vec{-52429, -39322}));
    bodies[0].owned = true;
    bodies[0].owner = 7;
    h = cast_segment(bodies, s, 0, true, 7);
    EXPECT_EQ(h.normal, (Vec{-52429, 39322}));
    h = cast_segment(bodies, s, 0, true, 8);
    EXPECT_EQ(h.normal, (Vec{-52429, -39322}));
    // A strictly nearer later body wins.
    bodies.push_back(round_body(units(20, 0), kOne));
    h = cast_segment(bodies, s, 0, false, 0);
    EXPECT_EQ(h.t, 19 * kOne);
    EXPECT_EQ(h.normal, (Vec{-kOne, 0}));
    EXPECT_FALSE(cast_segment({}, s, 0, false, 0).hit);
}

TEST(CastSegment, PolygonBodies) {
    std::vector<CollisionBody> bodies{square_body(units(40, 0), 15 * kOne)};
    const Segment s = Segment::make(units(0, 0), units(100, 0));
    SweepHit h = cast_segment(bodies, s, 2 * kOne, false, 0);
    EXPECT_TRUE(h.hit);
    EXPECT_EQ(h.t, 28 * kOne);
    EXPECT_EQ(h.normal, (Vec{-kOne, 0}));
    // The contact lies beyond a short segment's end.
    EXPECT_FALSE(cast_segment(bodies, Segment::make(units(0, 0), units(27, 0)), 2 * kOne, false, 0).hit);
    // Shared lists replace the body's own.
    const std::vector<Vec> small{units(-1, -1), units(1, -1), units(1, 1), units(-1, 1)};
    bodies[0].shared_verts = &small;
    bodies[0].shared_normals = &kSquareNormals;
    h = cast_segment(bodies, s, 2 * kOne, false, 0);
    EXPECT_EQ(h.t, 37 * kOne);
}

TEST(LineBlocked, FacesOnly) {
    const std::vector<CollisionBody> bodies{round_body(units(50, 3), 5 * kOne)};
    EXPECT_TRUE(line_blocked(units(0, 0), units(100, 0), 0, bodies));
    EXPECT_FALSE(line_blocked(units(0, 0), units(100, 0), 0, {}));
    EXPECT_FALSE(line_blocked(units(0, 20), units(100, 20), 0, bodies));
    // Starting at the centre and leaving: the contact at t = 0 faces along the line.
    EXPECT_FALSE(line_blocked(units(50, 3), units(100, 3), 0, bodies));
}

TEST(ClosestOutlinePoint, Table) {
    EXPECT_EQ(closest_outline_point(kSquare, units(0, 15)), units(0, 10));
    EXPECT_EQ(closest_outline_point(kSquare, units(15, 15)), units(10, 10));
    // The fraction 11/20 floors to 36044, and so does its product with the edge.
    EXPECT_EQ(closest_outline_point(kSquare, units(3, 1)), (Vec{10 * kOne, 65520}));
    // Equally near the bottom and the left edge after flooring: the first edge (bottom) wins.
    EXPECT_EQ(closest_outline_point(kSquare, units(-8, -8)), (Vec{-524300, -10 * kOne}));
    EXPECT_EQ(closest_outline_point({}, units(3, 3)), units(0, 0));
    EXPECT_EQ(closest_outline_point(std::vector<Vec>{units(2, 5)}, units(3, 3)), units(2, 5));
}

TEST(BodyPushOut, RoundBodies) {
    const CollisionBody b = round_body(units(0, 0), 2 * kOne);
    EXPECT_EQ(body_push_out(b, units(3, 0), 2 * kOne), std::optional<Vec>(units(1, 0)));
    EXPECT_EQ(body_push_out(b, units(0, 0), 2 * kOne), std::optional<Vec>(units(4, 0)));
    EXPECT_EQ(body_push_out(b, units(0, -3), 2 * kOne), std::optional<Vec>(units(0, -1)));
    EXPECT_EQ(body_push_out(b, units(4, 0), 2 * kOne), std::optional<Vec>(units(0, 0)));  // touching counts
    EXPECT_EQ(body_push_out(b, units(3, 3), 2 * kOne), std::nullopt);  // inside the box, outside the circle
    EXPECT_EQ(body_push_out(b, units(5, 0), 2 * kOne), std::nullopt);
}

TEST(BodyPushOut, PolygonBodies) {
    const CollisionBody b = square_body(units(0, 0), 15 * kOne);
    EXPECT_EQ(body_push_out(b, units(12, 0), 5 * kOne), std::optional<Vec>(units(3, 0)));  // outside a face
    EXPECT_EQ(body_push_out(b, units(8, 0), 5 * kOne), std::optional<Vec>(units(7, 0)));   // inside, least penetrated
    EXPECT_EQ(body_push_out(b, units(13, 14), 6 * kOne), std::optional<Vec>(Vec{39322, 52429}));  // off a corner
    EXPECT_EQ(body_push_out(b, units(13, 14), 5 * kOne), std::nullopt);  // corner exactly r away
    EXPECT_EQ(body_push_out(b, units(16, 0), 5 * kOne), std::nullopt);
    // The box pre-test uses the body's margin only.
    EXPECT_EQ(body_push_out(square_body(units(0, 0), 0), units(12, 0), 5 * kOne), std::nullopt);
    CollisionBody broken = b;
    broken.normals.pop_back();
    EXPECT_EQ(body_push_out(broken, units(12, 0), 5 * kOne), std::nullopt);
}

TEST(ResolveOverlaps, SlidesAlongAWall) {
    const std::vector<CollisionBody> bodies{square_body(units(0, 0), 15 * kOne)};
    Vec pos = units(14, 0);
    Vec vel = units(-2, 3);
    EXPECT_TRUE(resolve_overlaps(pos, vel, 5 * kOne, bodies));
    EXPECT_EQ(pos, units(15, 0));
    EXPECT_EQ(vel, units(0, 3));
    // Moving away keeps the velocity.
    pos = units(14, 0);
    vel = units(2, 3);
    EXPECT_TRUE(resolve_overlaps(pos, vel, 5 * kOne, bodies));
    EXPECT_EQ(vel, units(2, 3));
    // Clear of everything: untouched.
    pos = units(40, 0);
    vel = units(-2, 3);
    EXPECT_FALSE(resolve_overlaps(pos, vel, 5 * kOne, bodies));
    EXPECT_EQ(pos, units(40, 0));
    EXPECT_EQ(vel, units(-2, 3));
}

TEST(ResolveOverlaps, LaterBodiesSeeTheMovedCircle) {
    // The first body pushes the circle into the second, which pushes it on.
    const std::vector<CollisionBody> bodies{round_body(units(-1, 0), 2 * kOne), round_body(units(1, 0), 2 * kOne)};
    Vec pos = units(0, 0);
    Vec vel = units(-1, 0);
    EXPECT_TRUE(resolve_overlaps(pos, vel, kOne, bodies));
    EXPECT_EQ(pos, units(4, 0));
    EXPECT_EQ(vel, units(0, 0));
}

TEST(ResolveOverlaps, SqueezedCircleStopsAfterFourPasses) {
    // Two overlapping discs push the circle radially in turn; it creeps toward
    // the point where both let it go, so every pass hits and a fifth would still move it.
    const std::vector<CollisionBody> bodies{round_body(units(0, 0), 3 * kOne), round_body(Vec{0, -31 * kOne / 4}, 3 * kOne)};
    Vec pos{kOne / 4, -3 * kOne};
    Vec vel{0, 0};
    EXPECT_TRUE(resolve_overlaps(pos, vel, kOne, bodies));
    Vec manual{kOne / 4, -3 * kOne};
    for (int pass = 0; pass < 4; ++pass) {
        for (const CollisionBody& b : bodies) {
            if (auto push = body_push_out(b, manual, kOne)) manual = vec_add(manual, *push);
        }
    }
    EXPECT_EQ(pos, manual);
    Vec fifth = manual;
    for (const CollisionBody& b : bodies) {
        if (auto push = body_push_out(b, fifth, kOne)) fifth = vec_add(fifth, *push);
    }
    EXPECT_NE(fifth, manual);
}

TEST(PolygonDistance, InsideOutsideAndOnTheWall) {
    const std::vector<Edge> edges{{units(-10, -10), units(20, 0)}, {units(10, -10), units(0, 20)}, {units(10, 10), units(-20, 0)},
                                  {units(-10, 10), units(0, -20)}};
    PolygonDistance d = polygon_distance(units(0, 0), edges);
    EXPECT_EQ(d.signed_distance, -10 * kOne);
    EXPECT_EQ(d.distance, 10 * kOne);
    EXPECT_EQ(d.closest, units(0, -10));  // bottom and right tie: the first edge wins
    d = polygon_distance(units(15, 0), edges);
    EXPECT_EQ(d.signed_distance, 5 * kOne);
    EXPECT_EQ(d.closest, units(10, 0));
    // Level with the top vertices, left of the square: no crossing counts there.
    d = polygon_distance(units(-20, 10), edges);
    EXPECT_EQ(d.signed_distance, 10 * kOne);
    // Level with the bottom vertices: the right edge counts once, the left edge not.
    d = polygon_distance(units(-20, -10), edges);
    EXPECT_EQ(d.signed_distance, 10 * kOne);
    d = polygon_distance(units(0, -10), edges);
    EXPECT_EQ(d.distance, 0);
    EXPECT_EQ(d.signed_distance, 0);
    d = polygon_distance(units(3, 4), {});
    EXPECT_EQ(d.signed_distance, 5 * kOne);
    EXPECT_EQ(d.closest, units(0, 0));
}

} // namespace
} // namespace hv
