#include <gtest/gtest.h>

#include "records/field_helpers.h"

namespace hv {
namespace {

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
    ASSERT_TRUE(native_take_integer(m, "id", id, counter));
    ASSERT_TRUE(native_take_vector(m, "pos", pos, counter));
    ASSERT_TRUE(native_take_text(m, "name", name, counter));
    ASSERT_TRUE(native_take_boolean(m, "on", on, counter));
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
    ASSERT_TRUE(native_take_integer(m, "id", id, counter));
    ASSERT_TRUE(native_take_vector(m, "pos", pos, counter));
    EXPECT_FALSE(native_all_taken(m, counter));
}

TEST(FieldHelpers, WrongKindRefusesAndLeavesDestination) {
    NativeValue m = sample();
    int64_t counter = 0;
    int64_t id = 99;
    std::optional<int64_t> opt = 5;
    EXPECT_FALSE(native_take_integer(m, "name", id, counter));
    EXPECT_EQ(id, 99);
    EXPECT_FALSE(native_take_optional_integer(m, "pos", opt, counter));  // present, wrong kind: not "absent"
    EXPECT_EQ(opt, 5);
    EXPECT_FALSE(native_take_integer(m, "missing", id, counter));
    EXPECT_EQ(counter, 0);
}

TEST(FieldHelpers, AbsentOptionalResetsWithoutCounting) {
    NativeValue m = sample();
    int64_t counter = 0;
    std::optional<std::string> text = std::string("old");
    std::optional<Vec> vel = Vec{1, 1};
    std::optional<bool> flag = true;
    EXPECT_TRUE(native_take_optional_text(m, "missing", text, counter));
    EXPECT_TRUE(native_take_optional_vector(m, "vel", vel, counter));
    EXPECT_TRUE(native_take_optional_boolean(m, "nope", flag, counter));
    EXPECT_FALSE(text.has_value() || vel.has_value() || flag.has_value());
    EXPECT_EQ(counter, 0);
    EXPECT_TRUE(native_take_optional_text(m, "name", text, counter));
    EXPECT_EQ(text, "x");
    EXPECT_EQ(counter, 1);
}

TEST(FieldHelpers, UncountedLookups) {
    NativeValue m = sample();
    int64_t v = 0;
    Vec p;
    EXPECT_TRUE(native_field_integer(m, "id", v));
    EXPECT_EQ(v, 7);
    EXPECT_FALSE(native_field_integer(m, "pos", v));
    EXPECT_TRUE(native_field_vector(m, "pos", p));
    EXPECT_EQ(native_field_of_kind(m, "on", ValueKind::STRING), nullptr);
    EXPECT_NE(native_field_find(m, "on"), nullptr);
    EXPECT_EQ(native_field_find(NativeValue::array(), "on"), nullptr);
}

} // namespace
} // namespace hv
