#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/drydock_shell.h"

namespace hv::launch {
namespace {

constexpr int64_t kOne = 65536;

DrydockShell built(const ShellNumbers& numbers, Vec tunnel) {
    DrydockShell shell;
    std::string error;
    EXPECT_TRUE(build_drydock_shell(numbers, tunnel, shell, error)) << error;
    return shell;
}

Vec minus(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec times(Vec a, int64_t k) { return {a.x * k, a.y * k}; }
Vec over(Vec a, int64_t k) { return {a.x / k, a.y / k}; }

const ShellNumbers kHangar{1000, 900, 100, 150};
const Vec kTunnel{0, -500};

TEST(DrydockShell, WallsGatesAndCounts) {
    const DrydockShell s = built(kHangar, kTunnel);
    ASSERT_EQ(s.walls.size(), 4u);
    EXPECT_EQ(s.walls[0], (std::vector<Vec>{{-150, 900}, {-760, 900}, {-1000, 660}, {-1000, 510}}));
    EXPECT_EQ(s.walls[1], (std::vector<Vec>{{-1000, 310}, {-1000, 160}, {-760, -80}, {-400, -80}}));
    ASSERT_EQ(s.gates.size(), 3u);
    EXPECT_EQ(s.gates[0].a, (Vec{-1000, 510}));
    EXPECT_EQ(s.gates[0].b, (Vec{-1000, 310}));
    EXPECT_EQ(s.gates[1].a, (Vec{1000, 310}));
    EXPECT_EQ(s.gates[1].b, (Vec{1000, 510}));
    EXPECT_EQ(s.gates[2].a, (Vec{150, 900}));
    EXPECT_EQ(s.gates[2].b, (Vec{-150, 900}));
    std::size_t quads = 0;
    for (const auto& wall : s.strips) quads += wall.size();
    EXPECT_EQ(quads, 12u);
    EXPECT_EQ(s.polygons.size(), 29u);
    EXPECT_EQ(s.solids.size(), 29u);
    ASSERT_EQ(s.outline.size(), 32u);
    // The tunnel's outline joins the ends of the top wall.
    EXPECT_EQ(s.outline[8], (Vec{-400, -80}));
    EXPECT_EQ(s.outline[23], (Vec{400, -80}));
}

TEST(DrydockShell, StripsShareTheirJointsAndSolidsCentreOnThem) {
    const DrydockShell s = built(kHangar, kTunnel);
    // Joint offsets (0, -34), (14, -34), (34, -14), (34, 0) along wall 0.
    const auto& strips = s.strips[0];
    ASSERT_EQ(strips.size(), 3u);
    EXPECT_EQ(strips[0], (std::vector<Vec>{{-150, 866}, {-746, 866}, {-774, 934}, {-150, 934}}));
    EXPECT_EQ(strips[1], (std::vector<Vec>{{-746, 866}, {-966, 646}, {-1034, 674}, {-774, 934}}));
    EXPECT_EQ(strips[2], (std::vector<Vec>{{-966, 646}, {-966, 510}, {-1034, 510}, {-1034, 674}}));
    const SolidSpec& first = s.solids[0];
    EXPECT_EQ(first.pos, (Vec{-455 * kOne, 900 * kOne}));
    EXPECT_EQ(first.r, 322 * kOne);  // reach 321, plus one
    EXPECT_EQ(first.shape.boundR, 322 * kOne);
    EXPECT_EQ(first.blocks, -1);
    EXPECT_EQ(first.style, "drydock-shell");
    // Its shoelace sum is negative (-82960): the points run reversed.
    EXPECT_EQ(first.shape.verts, (std::vector<Vec>{{305 * kOne, 34 * kOne},
                                                   {-319 * kOne, 34 * kOne},
                                                   {-291 * kOne, -34 * kOne},
                                                   {305 * kOne, -34 * kOne}}));
    EXPECT_EQ(first.shape.normals[0], (Vec{0, kOne}));  // the bottom edge faces down (+y)
}

TEST(DrydockShell, EveryShapeWindsOneWay) {
    for (const Vec tunnel : {kTunnel, Vec{37, -480}}) {
        const DrydockShell s = built(kHangar, tunnel);
        for (std::size_t i = 0; i < s.solids.size(); ++i) {
            const std::vector<Vec>& v = s.solids[i].shape.verts;
            int64_t twice_area = 0;
            for (std::size_t k = 0; k < v.size(); ++k) {
                const Vec p = over(v[k], kOne), q = over(v[(k + 1) % v.size()], kOne);
                twice_area += p.x * q.y - q.x * p.y;
            }
            EXPECT_GE(twice_area, 0) << i;
        }
        // A tunnel piece and its mirror wind opposite ways: the left one (a
        // negative shoelace sum in this y-down frame) is reversed, the right kept.
        const SolidSpec& left = s.solids[12];
        const SolidSpec& right = s.solids[19];
        EXPECT_EQ(left.shape.verts.front(), times(minus(s.polygons[12].back(), over(left.pos, kOne)), kOne));
        EXPECT_EQ(right.shape.verts.front(), times(minus(s.polygons[19].front(), over(right.pos, kOne)), kOne));
    }
}

TEST(DrydockShell, TheTunnelMovesWithItsPoint) {
    const DrydockShell s = built(kHangar, Vec{10, -500});
    EXPECT_EQ(s.outline[7], (Vec{-390, -80}));   // wall 1 ends at cx - 400
    EXPECT_EQ(s.outline[8], (Vec{-390, -80}));   // the tunnel starts shifted by cx
    EXPECT_EQ(s.outline[23], (Vec{410, -80}));   // and ends shifted by cx
    EXPECT_EQ(s.outline[24], (Vec{390, -80}));   // while wall 2 starts at 400 - cx
    EXPECT_EQ(shell_top_y(Vec{10, -500}), -80);
    EXPECT_EQ(shell_mouth_right_x(Vec{10, -500}), 390);
    EXPECT_EQ(shell_art_point(Vec{10, -500}, Vec{600, 470}), (Vec{-390, -80}));
}

TEST(DrydockShell, TheLargestNumbersTakenStillBuild) {
    const int64_t big = int64_t{1} << 24;
    const DrydockShell s = built({big, big, big / 8, big / 8}, Vec{-big, -big});
    EXPECT_EQ(s.solids.size(), 29u);
    EXPECT_EQ(s.strips[0][0][0], (Vec{-big / 8, big - 34}));
}

TEST(DrydockShell, NumbersThatWouldBreakTheArithmeticAreRefused) {
    const std::vector<std::pair<ShellNumbers, std::string>> cases = {
        {{1000, 900, 100, 760}, "drydock shell: a wall segment has no length"},  // the gate reaches the chamfer
        {{int64_t{1} << 40, 900, 100, 150}, "drydock shell: a number is out of range"},
        {{1000, -(int64_t{1} << 25), 100, 150}, "drydock shell: a number is out of range"},
    };
    for (const auto& [numbers, expected] : cases) {
        DrydockShell s;
        s.gates.resize(1);
        std::string error;
        EXPECT_FALSE(build_drydock_shell(numbers, kTunnel, s, error)) << expected;
        EXPECT_EQ(error, expected);
        EXPECT_EQ(s.gates.size(), 1u);  // untouched
    }
}

} // namespace
} // namespace hv::launch
