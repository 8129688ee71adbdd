#include "pilot/environment/field_readers.h"

#include <gtest/gtest.h>

#include "game/support/arena_values.h"

namespace hv {
namespace {

using namespace env_fields;
using arena_test::array_of;
using arena_test::map_of;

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
    EXPECT_EQ(find_array(m, "a"), m.find("a"));
    EXPECT_EQ(find_array(m, "m"), nullptr);
    EXPECT_EQ(find_map(m, "m"), m.find("m"));
    EXPECT_EQ(find_map(m, "missing"), nullptr);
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

} // namespace
} // namespace hv
