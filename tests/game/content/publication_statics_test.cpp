#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "content/prepared_source.h"
#include "content/publication_statics.h"
#include "game/support/test_values.h"
#include "value/json.h"

namespace hv::tick {
namespace {

using Words = std::vector<int64_t>;

// Builds a native tree from prepared-source JSON, so points are FIXED_VECTORs.
NativeValue tree(const std::string& text) { return decode_prepared_value(testv::json(text)); }

std::string I(int64_t n) { return R"({"$int":")" + std::to_string(n) + R"("})"; }
std::string P(int64_t x, int64_t y) { return R"({"x":)" + I(x) + R"(,"y":)" + I(y) + "}"; }

Words gather_one(const std::string& value_json, StaticPathKind kind, std::span<const StaticField> fields = {}) {
    const NativeValue root = tree(R"({"v":)" + value_json + "}");
    const StaticPath row{"v", kind, fields};
    Words out;
    gather_static_values(find_dotted_path(&root, "v"), row, out);
    return out;
}

Words gather_absent(StaticPathKind kind, std::span<const StaticField> fields = {}) {
    const StaticPath row{"v", kind, fields};
    Words out;
    gather_static_values(nullptr, row, out);
    return out;
}

TEST(StaticPathKinds, PresentAbsentAndWrongKind) {
    using K = StaticPathKind;
    EXPECT_EQ(gather_one(I(-9), K::SINGLE_INTEGER), (Words{-9}));
    EXPECT_EQ(gather_one(R"("9")", K::SINGLE_INTEGER), (Words{0}));
    EXPECT_EQ(gather_one(P(1, 2), K::SINGLE_INTEGER), (Words{0}));
    EXPECT_EQ(gather_absent(K::SINGLE_INTEGER), (Words{0}));

    EXPECT_EQ(gather_one(P(3, -4), K::SINGLE_POINT), (Words{3, -4}));
    EXPECT_EQ(gather_one(I(3), K::SINGLE_POINT), (Words{0, 0}));
    EXPECT_EQ(gather_one(R"({"x":1,"y":2,"z":3})", K::SINGLE_POINT), (Words{0, 0}));
    EXPECT_EQ(gather_absent(K::SINGLE_POINT), (Words{0, 0}));

    EXPECT_EQ(gather_one("[" + P(1, 2) + "," + I(5) + "," + P(-3, 4) + "]", K::POINT_LIST), (Words{1, 2, 0, 0, -3, 4}));
    EXPECT_EQ(gather_one(P(1, 2), K::POINT_LIST), (Words{}));
    EXPECT_EQ(gather_absent(K::POINT_LIST), (Words{}));

    EXPECT_EQ(gather_one("[" + I(7) + ",true," + I(-1) + "," + P(1, 1) + "]", K::INTEGER_LIST), (Words{7, 0, -1, 0}));
    EXPECT_EQ(gather_one(I(7), K::INTEGER_LIST), (Words{}));
    EXPECT_EQ(gather_absent(K::INTEGER_LIST), (Words{}));

    EXPECT_EQ(gather_one("[true,false," + I(1) + ",null]", K::BOOLEAN_LIST), (Words{1, 0, 0, 0}));
    EXPECT_EQ(gather_one("true", K::BOOLEAN_LIST), (Words{}));
    EXPECT_EQ(gather_absent(K::BOOLEAN_LIST), (Words{}));

    const std::string gate = R"({"pos":)" + P(1, 2) + R"(,"normal":)" + P(0, 65536) + R"(,"halfWidth":)" + I(9) + "}";
    EXPECT_EQ(gather_one(gate, K::SINGLE_RECORD, kGateRecordFields), (Words{1, 2, 0, 65536, 9}));
    EXPECT_EQ(gather_one(R"({"pos":)" + I(1) + R"(,"halfWidth":)" + P(1, 1) + "}", K::SINGLE_RECORD, kGateRecordFields),
              (Words{0, 0, 0, 0, 0}));
    EXPECT_EQ(gather_one("[" + gate + "]", K::SINGLE_RECORD, kGateRecordFields), (Words{0, 0, 0, 0, 0}));
    EXPECT_EQ(gather_absent(K::SINGLE_RECORD, kCircleRecordFields), (Words{0, 0, 0}));

    EXPECT_EQ(gather_one("[" + gate + ",7]", K::RECORD_LIST, kGateRecordFields), (Words{1, 2, 0, 65536, 9, 0, 0, 0, 0, 0}));
    EXPECT_EQ(gather_one(gate, K::RECORD_LIST, kGateRecordFields), (Words{}));
    EXPECT_EQ(gather_absent(K::RECORD_LIST, kGateRecordFields), (Words{}));
}

TEST(FlattenFields, BooleanMembers) {
    const StaticField band[] = {{'i', "y"}, {'i', "half"}, {'b', "forward"}};
    Words out;
    const NativeValue on = tree(R"({"y":)" + I(-5) + R"(,"half":)" + I(6) + R"(,"forward":true})");
    const NativeValue off = tree(R"({"y":)" + I(-5) + R"(,"forward":)" + I(1) + "}");
    flatten_fields(&on, band, out);
    flatten_fields(&off, band, out);
    EXPECT_EQ(out, (Words{-5, 6, 1, -5, 0, 0}));
}

TEST(FindDottedPath, DescendsThroughMapsOnly) {
    const NativeValue root = tree(R"({"data":{"geometry":{"well":)" + P(1, 2) + R"(},"list":[{"a":1}]},"":{"":)" +
                                  I(4) + "}}");
    const NativeValue* well = find_dotted_path(&root, "data.geometry.well");
    ASSERT_NE(well, nullptr);
    EXPECT_TRUE(well->is(ValueKind::FIXED_VECTOR));
    EXPECT_EQ(find_dotted_path(&root, "data.geometry.wells"), nullptr);
    EXPECT_EQ(find_dotted_path(&root, "data.list.0"), nullptr);
    EXPECT_EQ(find_dotted_path(&root, "data.geometry.well.x"), nullptr);  // a FIXED_VECTOR has no members
    EXPECT_EQ(find_dotted_path(nullptr, "data"), nullptr);
    const NativeValue* empty = find_dotted_path(&root, ".");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->num, 4);

    const NativeValue array_data = tree(R"({"data":[{"geometry":{"well":)" + P(1, 2) + "}}]}");
    EXPECT_EQ(find_dotted_path(&array_data, "data.geometry.well"), nullptr);
}

std::vector<std::string> paths(const std::vector<PublicationStatic>& statics) {
    std::vector<std::string> out;
    for (const PublicationStatic& s : statics) out.push_back(s.path);
    return out;
}

TEST(PublicationStatics, TutorialGivesTwelveEntriesInTableOrder) {
    std::vector<PublicationStatic> statics = {{"stale", {1}}};
    gather_publication_statics(tree(R"({"module":{"id":"tutorial","points":{"rings":5}}})"), statics);
    EXPECT_EQ(paths(statics),
              (std::vector<std::string>{"points.rings", "points.target", "points.nest", "points.sig_nest", "points.dash",
                                        "points.trap", "socket_points", "rocks", "cell_spawn_points",
                                        "units.boost_hold_ticks", "units.ring_r", "decay_interval"}));
    const std::vector<Words> expected = {{}, {0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {}, {}, {}, {0}, {0}, {0}};
    ASSERT_EQ(statics.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(statics[i].values, expected[i]) << statics[i].path;
}

TEST(PublicationStatics, TutorialEndToEnd) {
    const std::string doc = R"({"schema":"x","module":{"id":"tutorial",)"
                            R"("points":{"rings":[)" + P(10, 20) + "," + P(-30, 40) + R"(],"target":)" + P(5, 6) +
                            R"(,"nest":{"pos":)" + P(7, 8) + R"(,"r":)" + I(9) + "}" +
                            R"(,"sig_nest":{"r":)" + I(3) + "}" +
                            R"(,"dash":{"pos":)" + P(1, 1) + R"(,"r":"big"})" +
                            R"(,"trap":[1]},)"
                            R"("socket_points":[)" + P(100, -100) + R"(],)"
                            R"("rocks":[{"pos":)" + P(2, 3) + R"(,"r":)" + I(4) + R"(},{"r":)" + I(11) + "}],"
                            R"("cell_spawn_points":[],)"
                            R"("units":{"boost_hold_ticks":)" + I(45) + R"(,"ring_r":)" + I(196608) + "},"
                            R"("decay_interval":)" + I(600) + "}}";
    std::vector<PublicationStatic> statics;
    gather_publication_statics(tree(doc), statics);
    const std::vector<Words> expected = {
        {10, 20, -30, 40}, {5, 6}, {7, 8, 9}, {0, 0, 3}, {1, 1, 0}, {0, 0, 0}, {100, -100},
        {2, 3, 4, 0, 0, 11}, {}, {45}, {196608}, {600},
    };
    ASSERT_EQ(statics.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(statics[i].values, expected[i]) << statics[i].path;
}

TEST(PublicationStatics, ModuleExamples) {
    std::vector<PublicationStatic> statics;
    gather_publication_statics(tree(R"({"module":{"id":"last-fall","data":{"sealed":[true,false,)" + I(3) + "]}}}"),
                               statics);
    ASSERT_EQ(statics.size(), 6u);
    EXPECT_EQ(statics[2].path, "data.sealed");
    EXPECT_EQ(statics[2].values, (Words{1, 0, 0}));

    const std::string ring1 = R"({"pos":)" + P(1, 2) + R"(,"normal":)" + P(3, 4) + R"(,"halfWidth":)" + I(5) + "}";
    const std::string ring2 = R"({"halfWidth":)" + I(10) + R"(,"normal":)" + P(8, 9) + R"(,"pos":)" + P(6, 7) + "}";
    gather_publication_statics(tree(R"({"module":{"id":"recoil","data":{"rings":[)" + ring1 + "," + ring2 + "]}}}"),
                               statics);
    ASSERT_EQ(statics.size(), 1u);
    EXPECT_EQ(statics[0].path, "data.rings");
    EXPECT_EQ(statics[0].values, (Words{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    gather_publication_statics(
        tree(R"({"module":{"id":"wreckfields","data":[],"gravity_field":{"wells":[{"center":)" + P(-1, -2) + "}]}}}"),
        statics);
    ASSERT_EQ(statics.size(), 4u);
    EXPECT_EQ(statics[0].values, (Words{0, 0}));
    EXPECT_EQ(statics[1].values, (Words{}));
    EXPECT_EQ(statics[2].values, (Words{-1, -2}));
    EXPECT_EQ(statics[3].values, (Words{0}));
}

TEST(PublicationStatics, NoTableNoStatics) {
    const char* trees[] = {
        R"({"module":{"id":"sandbox","data":{}}})",
        R"({"module":{"id":{"$int":"7"}}})",
        R"({"module":{"id":"Tutorial"}})",
        R"({"module":{"id":"tutorial "}})",
        R"({"module":[{"id":"tutorial"}]})",
        R"({"id":"tutorial"})",
        R"(["module"])",
        R"("tutorial")",
    };
    for (const char* text : trees) {
        std::vector<PublicationStatic> statics = {{"stale", {1}}};
        gather_publication_statics(tree(text), statics);
        EXPECT_TRUE(statics.empty()) << text;
    }
}

TEST(PublicationStatics, TableSizes) {
    const std::pair<const char*, size_t> sizes[] = {
        {"tutorial", 12}, {"tollkeeper", 9},  {"long-haul", 11},     {"shear", 10},       {"lagrange-vault", 3},
        {"ballast-yards", 3}, {"last-fall", 6}, {"recoil", 1}, {"slingshot-run", 8}, {"wreckfields", 4},
    };
    for (const auto& [id, count] : sizes) {
        const std::vector<StaticPath>* table = publication_static_table(id);
        ASSERT_NE(table, nullptr) << id;
        EXPECT_EQ(table->size(), count) << id;
    }
    EXPECT_EQ(publication_static_table("sandbox"), nullptr);

    // Record rows carry their sub-fields; the others none.
    const std::vector<StaticPath>& shear = *publication_static_table("shear");
    EXPECT_EQ(shear[7].path, "data.geometry.bands");
    EXPECT_EQ(shear[7].kind, StaticPathKind::RECORD_LIST);
    ASSERT_EQ(shear[7].fields.size(), 3u);
    EXPECT_EQ(shear[7].fields[2].letter, 'b');
    EXPECT_EQ(shear[7].fields[2].key, "forward");
    EXPECT_TRUE(shear[0].fields.empty());
    const std::vector<StaticPath>& sling = *publication_static_table("slingshot-run");
    EXPECT_EQ(sling[4].fields.size(), 2u);
    EXPECT_EQ(sling[4].fields[1].key, "axis");
    const std::vector<StaticPath>& last = *publication_static_table("last-fall");
    EXPECT_EQ(last[4].fields[2].key, "length");
}

TEST(PublicationStatics, ConcurrentFirstUseSeesOneTable) {
    std::vector<const std::vector<StaticPath>*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&seen, i] { seen[i] = publication_static_table("long-haul"); });
    }
    for (std::thread& t : threads) t.join();
    for (const auto* table : seen) EXPECT_EQ(table, seen[0]);
}

} // namespace
} // namespace hv::tick
