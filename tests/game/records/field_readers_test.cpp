#include <gtest/gtest.h>

#include "records/field_readers.h"

#include "game/support/arena_values.h"

namespace hv {
namespace {

using arena_test::array_of;
using arena_test::map_of;

NativeValue sample() {
    NativeValue m = NativeValue::map();
    m.append_field("id", NativeValue::integer(7));
    m.append_field("pos", NativeValue::vector(Vec{65536, -3}));
    m.append_field("name", NativeValue::text("x"));
    m.append_field("on", NativeValue::boolean(true));
    return m;
}

TEST(FieldHelpers, RequiredReadersCountAndStore) {
    NativeValue m = sample();
    int64_t counter = 0, id = 0;
    Vec pos;
    std::string name;
    bool on = false;
    ASSERT_TRUE(native_take(m, "id", id, counter));
    ASSERT_TRUE(native_take(m, "pos", pos, counter));
    ASSERT_TRUE(native_take(m, "name", name, counter));
    ASSERT_TRUE(native_take(m, "on", on, counter));
    EXPECT_EQ(id, 7);
    EXPECT_EQ(pos, (Vec{65536, -3}));
    EXPECT_EQ(name, "x");
    EXPECT_TRUE(on);
    EXPECT_TRUE(native_all_taken(m, counter));
}

TEST(FieldHelpers, ForeignKeyLeavesCounterShort) {
    NativeValue m = sample();
    m.append_field("extra", NativeValue());
    int64_t counter = 0, id = 0;
    Vec pos;
    ASSERT_TRUE(native_take(m, "id", id, counter));
    ASSERT_TRUE(native_take(m, "pos", pos, counter));
    EXPECT_FALSE(native_all_taken(m, counter));
}

TEST(FieldHelpers, WrongKindRefusesAndLeavesDestination) {
    NativeValue m = sample();
    int64_t counter = 0;
    int64_t id = 99;
    std::optional<int64_t> opt = 5;
    EXPECT_FALSE(native_take(m, "name", id, counter));
    EXPECT_EQ(id, 99);
    EXPECT_FALSE(native_take(m, "pos", opt, counter));  // present, wrong kind: not "absent"
    EXPECT_EQ(opt, 5);
    EXPECT_FALSE(native_take(m, "missing", id, counter));
    EXPECT_EQ(counter, 0);
}

TEST(FieldHelpers, AbsentOptionalResetsWithoutCounting) {
    NativeValue m = sample();
    int64_t counter = 0;
    std::optional<std::string> text = std::string("old");
    std::optional<Vec> vel = Vec{1, 1};
    std::optional<bool> flag = true;
    EXPECT_TRUE(native_take(m, "missing", text, counter));
    EXPECT_TRUE(native_take(m, "vel", vel, counter));
    EXPECT_TRUE(native_take(m, "nope", flag, counter));
    EXPECT_FALSE(text.has_value() || vel.has_value() || flag.has_value());
    EXPECT_EQ(counter, 0);
    EXPECT_TRUE(native_take(m, "name", text, counter));
    EXPECT_EQ(text, "x");
    EXPECT_EQ(counter, 1);
}

TEST(FieldHelpers, UncountedLookups) {
    NativeValue m = sample();
    int64_t v = 0;
    Vec p;
    EXPECT_TRUE(read_integer(m, "id", v));
    EXPECT_EQ(v, 7);
    EXPECT_FALSE(read_integer(m, "pos", v));
    EXPECT_TRUE(read_vec(m, "pos", p));
    EXPECT_EQ(find_field(m, "on", ValueKind::STRING), nullptr);
    EXPECT_NE(find_field(m, "on", ValueKind::BOOLEAN), nullptr);
    EXPECT_EQ(find_field(NativeValue::array(), "on", ValueKind::BOOLEAN), nullptr);
}


TEST(FieldReaders, TypedLookupsLeaveTheTargetOnFailure) {
    const NativeValue m = map_of({{"s", NativeValue::text("hi")}, {"i", NativeValue::integer(7)},
                                  {"v", NativeValue::vector(Vec{1, 2})}, {"a", NativeValue::array()},
                                  {"m", NativeValue::map()}});
    std::string text = "keep";
    EXPECT_FALSE(read_text(array_of({NativeValue::text("x")}), "s", text));
    EXPECT_FALSE(read_text(m, "i", text));
    EXPECT_EQ(text, "keep");
    EXPECT_TRUE(read_text(m, "s", text));
    EXPECT_EQ(text, "hi");
    int64_t i = -1;
    EXPECT_FALSE(read_integer(m, "s", i));
    EXPECT_TRUE(read_integer(m, "i", i));
    EXPECT_EQ(i, 7);
    Vec v{9, 9};
    EXPECT_FALSE(read_vec(m, "i", v));
    EXPECT_EQ(v, (Vec{9, 9}));
    EXPECT_TRUE(read_vec(m, "v", v));
    EXPECT_EQ(v, (Vec{1, 2}));
    EXPECT_EQ(find_array_field(m, "a"), m.find("a"));
    EXPECT_EQ(find_array_field(m, "m"), nullptr);
    EXPECT_EQ(find_map_field(m, "m"), m.find("m"));
    EXPECT_EQ(find_map_field(m, "missing"), nullptr);
}

TEST(FieldReaders, KeysAllowed) {
    EXPECT_TRUE(keys_allowed(NativeValue::map(), {}));
    EXPECT_FALSE(keys_allowed(map_of({{"r", NativeValue::integer(1)}}), {}));
    EXPECT_FALSE(keys_allowed(NativeValue::array(), {"r"}));
    const NativeValue ok = map_of({{"r", NativeValue::integer(1)}, {"policy", NativeValue::text("none")},
                                   {"has_r", NativeValue::boolean(true)}, {"has_policy", NativeValue::integer(0)}});
    EXPECT_TRUE(keys_allowed(ok, {"r", "policy"}));
    for (const char* bad : {"has_", "has_x", "R", "has_R", "hasr", "has_rr"})
        EXPECT_FALSE(keys_allowed(map_of({{bad, NativeValue::integer(1)}}), {"r", "policy"})) << bad;
}

TEST(FieldReaders, FlagsAndOptionals) {
    EXPECT_TRUE(has_flag(NativeValue::map(), "core"));
    EXPECT_FALSE(has_flag(map_of({{"has_core", NativeValue::integer(0)}}), "core"));
    EXPECT_FALSE(has_flag(map_of({{"has_core", NativeValue::boolean(false)}}), "core"));
    EXPECT_TRUE(has_flag(map_of({{"has_core", NativeValue::boolean(true)}}), "core"));

    std::optional<int64_t> swirl = 3;
    EXPECT_TRUE(read_optional_integer(map_of({{"swirl", NativeValue::integer(5)},
                                              {"has_swirl", NativeValue::boolean(false)}}),
                                      "swirl", swirl));
    EXPECT_FALSE(swirl);
    swirl = 3;
    EXPECT_FALSE(read_optional_integer(map_of({{"swirl", NativeValue{}}}), "swirl", swirl));
    EXPECT_FALSE(swirl);
    EXPECT_TRUE(read_optional_integer(NativeValue::map(), "swirl", swirl));
    EXPECT_FALSE(swirl);
    EXPECT_TRUE(read_optional_integer(NativeValue::integer(4), "swirl", swirl));
    EXPECT_TRUE(read_optional_integer(map_of({{"swirl", NativeValue::integer(5)}}), "swirl", swirl));
    EXPECT_EQ(swirl, 5);

    std::optional<Vec> exit = Vec{1, 1};
    EXPECT_TRUE(read_optional_vec(map_of({{"exit", NativeValue{}}}), "exit", exit));
    EXPECT_FALSE(exit);
    EXPECT_FALSE(read_optional_vec(map_of({{"exit", NativeValue::integer(3)}}), "exit", exit));
    EXPECT_TRUE(read_optional_vec(map_of({{"exit", NativeValue::vector(Vec{4, 5})}}), "exit", exit));
    EXPECT_EQ(exit, (Vec{4, 5}));
}


TEST(FieldReaders, RefusalsNameTheKeyAndTheFault) {
    NativeValue m = sample();
    m.append_field("list", array_of({NativeValue::integer(1), NativeValue::text("x")}));
    int64_t v = 0;
    std::vector<int64_t> list;
    int64_t counter = 0;
    struct Case {
        ReadResult result;
        const char* reason;
    };
    const Case cases[] = {
        {read_integer(m, "gone", v), "gone: missing"},
        {read_integer(m, "name", v), "name: not of kind INTEGER"},
        {read_int_list(m, "list", list), "list: item 1: not of kind INTEGER"},
        {read_int_list(m, "id", list), "id: not of kind ARRAY"},
        {native_take(m, "pos", v, counter), "pos: not of kind INTEGER"},
        {read_integer(NativeValue::array(), "id", v), "id: missing"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.result);
        EXPECT_EQ(c.result.reason(), c.reason);
    }
    EXPECT_EQ(list, (std::vector<int64_t>{1}));  // the items before the bad one
    EXPECT_EQ(counter, 0);
}

TEST(FieldReaders, IntPairsKeepFieldOrderAndRefuseAnyOtherKind) {
    NativeValue pairs = map_of({{"b", NativeValue::integer(2)}, {"a", NativeValue::integer(1)}});
    const NativeValue m = map_of({{"p", pairs}, {"n", NativeValue::integer(3)}});
    std::vector<std::pair<std::string, int64_t>> out{{"old", 0}};
    ASSERT_TRUE(read_int_pairs(m, "p", out));
    EXPECT_EQ(out, (std::vector<std::pair<std::string, int64_t>>{{"b", 2}, {"a", 1}}));
    EXPECT_FALSE(read_int_pairs(m, "n", out));
    EXPECT_TRUE(out.empty());
    pairs.append_field("c", NativeValue::text("3"));
    const ReadResult bad = read_int_pairs(map_of({{"p", pairs}}), "p", out);
    EXPECT_FALSE(bad);
    EXPECT_EQ(bad.reason(), "p: c: not of kind INTEGER");
    EXPECT_TRUE(out.empty());
}

TEST(FieldReaders, ListWritersReadBack) {
    const NativeValue m = map_of({{"i", write_int_list({3, -4})}, {"v", write_vec_list({{1, 2}})}});
    std::vector<int64_t> ints;
    std::vector<Vec> vecs;
    ASSERT_TRUE(read_int_list(m, "i", ints));
    ASSERT_TRUE(read_vec_list(m, "v", vecs));
    EXPECT_EQ(ints, (std::vector<int64_t>{3, -4}));
    EXPECT_EQ(vecs, (std::vector<Vec>{{1, 2}}));
}

} // namespace
} // namespace hv
