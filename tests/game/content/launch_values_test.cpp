#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "content/launch_values.h"
#include "game/support/prepared_tree_sample.h"
#include "math/fixed.h"

namespace hv::launch {
namespace {

constexpr int64_t kOne = 65536;

std::vector<std::string> keys(const NativeValue& map) {
    std::vector<std::string> out;
    for (const auto& field : map.fields) out.push_back(field.first);
    return out;
}

TEST(LaunchValues, UnitsIntegerNamesThePathWalked) {
    const NativeValue units = sample::parse(R"({"drydock": {"SHELL": {"halfW": 1000, "text": "x", "half": 0.5}, "n": 3}})");
    int64_t v = -1;
    std::string error;
    ASSERT_TRUE(units_integer(units, {"drydock", "SHELL", "halfW"}, v, error));
    EXPECT_EQ(v, 1000);
    ASSERT_TRUE(units_integer(NativeValue::integer(7), {}, v, error));
    EXPECT_EQ(v, 7);
    const std::vector<std::tuple<NativeValue, std::vector<const char*>, std::string>> cases = {
        {units, {}, "units:  is not an integer"},
        {units, {"racing", "SHELL"}, "units: racing is missing"},
        {units, {"drydock", "n", "x"}, "units: drydock.n.x is missing"},
        {units, {"drydock", "SHELL", "text"}, "units: drydock.SHELL.text is not an integer"},
        {units, {"drydock", "SHELL", "half"}, "units: drydock.SHELL.half is not an integer"},
    };
    for (const auto& [root, path, expected] : cases) {
        v = -1;
        EXPECT_FALSE(units_integer(root, path.data(), path.size(), v, error)) << expected;
        EXPECT_EQ(error, expected);
        EXPECT_EQ(v, -1);
    }
}

TEST(LaunchValues, SolidHullFromOutlineOrRadius) {
    const auto hull_of = [](const std::string& json, SolidHull& hull, std::string& error) {
        return solidHull(sample::parse(json), 3, hull, error);
    };
    SolidHull hull;
    std::string error;
    // Outline relative to the solid's place: a unit square around (10, 20).
    ASSERT_TRUE(hull_of(R"({"x": 10, "y": 20, "r": 4, "verts": [{"x": 9, "y": 19}, {"x": 11, "y": 19}, {"x": 11, "y": 21}, {"x": 9, "y": 21}]})",
                        hull, error)) << error;
    EXPECT_EQ(hull.shape.verts, (std::vector<Vec>{{-kOne, -kOne}, {kOne, -kOne}, {kOne, kOne}, {-kOne, kOne}}));
    EXPECT_EQ(hull.shape.normals, (std::vector<Vec>{{0, -kOne}, {kOne, 0}, {0, kOne}, {-kOne, 0}}));
    EXPECT_EQ(hull.shape.boundR, 158218);  // (sqrt 2 + 1) units
    EXPECT_EQ(hull.r, hull.shape.boundR);
    // A vertex without "x" counts as 0 before the solid's "x" is taken off.
    ASSERT_TRUE(hull_of(R"({"x": 1, "verts": [{"y": 0}, {"x": 3, "y": 0}, {"x": 1, "y": 2}]})", hull, error));
    EXPECT_EQ(hull.shape.verts[0], (Vec{-kOne, 0}));
    // Without an outline: nine jittered vertices on the radius rounded to whole units.
    ASSERT_TRUE(hull_of(R"({"verts": null, "r": 4.5})", hull, error)) << error;
    EXPECT_EQ(hull.r, 4 * kOne + kOne / 2);
    ASSERT_EQ(hull.shape.verts.size(), 9u);
    int64_t far = 0;
    for (const Vec& v : hull.shape.verts) {
        EXPECT_NEAR(static_cast<double>(vec_length(v)), 5.0 * kOne, 8.0);
        far = std::max(far, vec_length(v));
    }
    EXPECT_EQ(hull.shape.boundR, far + kOne);

    // A hull near the largest radius taken still gets unit normals.
    ASSERT_TRUE(hull_of(R"({"r": 888888883})", hull, error)) << error;
    for (const Vec& n : hull.shape.normals) EXPECT_NEAR(static_cast<double>(vec_length(n)), kOne, 2.0);

    const std::vector<std::pair<std::string, std::string>> refused = {
        {R"({"r": 3, "verts": [{"x": 0, "y": 0}, {"x": 1, "y": 0}]})", "authoredPolyShape: a hull needs at least 3 vertices"},
        {R"({"verts": {"x": 0}})", "authoredPolyShape: a hull needs at least 3 vertices"},
        {R"({"r": null})", "solidHull: a solid has neither a radius nor an outline"},
        {R"({"r": 4000000000})", "solidHull: a coordinate is out of range"},
        {R"({"verts": [{"x": 0.0000001, "y": 0}, {"x": 1, "y": 0}, {"x": 0, "y": 1}]})",
         "solidHull: a coordinate is out of range"},
    };
    for (const auto& [json, expected] : refused) {
        EXPECT_FALSE(hull_of(json, hull, error)) << json;
        EXPECT_EQ(error, expected);
    }
}

TEST(LaunchValues, JitteredPolygonFollowsItsSeed) {
    const Shape a = jittered_polygon_shape(Ratio::from_integer(10), 7, 9);
    const Shape b = jittered_polygon_shape(Ratio::from_integer(10), 7, 9);
    const Shape c = jittered_polygon_shape(Ratio::from_integer(10), -7, 9);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);  // the seed's magnitude counts
    EXPECT_NE(a, jittered_polygon_shape(Ratio::from_integer(10), 8, 9));
    EXPECT_EQ(jittered_polygon_shape(Ratio::from_integer(10), 7, 2).verts.size(), 3u);
    EXPECT_EQ(jittered_polygon_shape(Ratio::from_integer(10), INT64_MIN, 9).verts.size(), 9u);
    // Normals face out: away from the centre at every edge's start.
    for (std::size_t i = 0; i < a.verts.size(); ++i) EXPECT_GT(fixed_dot(a.normals[i], a.verts[i]), 0) << i;
}

TEST(LaunchValues, BuildersWriteTheirFieldsInOrder) {
    EXPECT_EQ(keys(circle_eddy_value(Vec{1, 2}, 3, false)), (std::vector<std::string>{"shape", "pos", "boundR"}));
    EXPECT_EQ(keys(circle_eddy_value(Vec{1, 2}, 3, true)),
              (std::vector<std::string>{"shape", "pos", "boundR", "damping"}));
    EXPECT_EQ(keys(zone_value(1, Vec{}, 2, 90)),
              (std::vector<std::string>{"id", "pos", "r", "occupied", "graceTicks", "heldTicks", "holdTotal",
                                        "sealedFor", "decayAccum", "fillAccum", "active"}));
    EXPECT_EQ(keys(body_value(1, Vec{}, 2)),
              (std::vector<std::string>{"id", "pos", "vel", "r", "heldBy", "latch", "latchMax"}));
    NativeValue none = NativeValue::array();
    const NativeValue empty = current_value(none);
    EXPECT_EQ(empty.find("kind")->str, "none");
    EXPECT_TRUE(empty.find("eddies")->is(ValueKind::ARRAY));
    NativeValue eddies = NativeValue::array();
    eddies.items.push_back(circle_eddy_value(Vec{}, 1, false));
    EXPECT_EQ(current_value(eddies).find("kind")->str, "medium");
    EXPECT_TRUE(eddies.items.empty());  // taken over

    std::vector<SolidSpec> specs(3);
    specs[0].blocks = 0;
    specs[1].style = "rock";
    int64_t next = 0;
    const NativeValue solids = solids_value(specs, 40, next);
    EXPECT_EQ(next, 43);
    EXPECT_EQ(keys(solids.items[0]), (std::vector<std::string>{"pos", "r", "contact", "blocks", "shapes", "id"}));
    EXPECT_EQ(keys(solids.items[1]), (std::vector<std::string>{"pos", "r", "contact", "style", "shapes", "id"}));
    EXPECT_EQ(solids.items[2].find("id")->num, 42);

    const NativeValue pairs = point_pairs_value({{1, -2}, {3, 4}});
    ASSERT_EQ(pairs.items.size(), 2u);
    EXPECT_EQ(pairs.items[0].items[1].num, -2);
    const NativeValue targets = grapple_targets_value(sample::parse(
        R"([{"id": 4, "pos": {"$v": [1, 2]}, "r": 9}, {"id": 5, "pos": {"$v": [0, 0]}, "r": 1, "shape": {"kind": "circle"}}])"));
    EXPECT_EQ(keys(targets.items[0]), (std::vector<std::string>{"id", "pos", "vel", "r", "facing"}));
    EXPECT_EQ(keys(targets.items[1]), (std::vector<std::string>{"id", "pos", "vel", "r", "facing", "shape"}));
    const Shape square = shape_from_points({{Ratio::from_integer(0), Ratio::from_integer(0)},
                                            {Ratio::from_integer(1), Ratio::from_integer(0)},
                                            {Ratio::from_integer(0), Ratio::from_integer(1)}},
                                           Ratio::from_integer(2));
    const NativeValue debris = debris_value(Vec{5, 6}, square, "rock");
    EXPECT_EQ(debris.find("r")->num, square.boundR);
    EXPECT_EQ(keys(debris), (std::vector<std::string>{"c", "r", "poly", "style"}));
}

} // namespace
} // namespace hv::launch
