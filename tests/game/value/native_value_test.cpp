#include <gtest/gtest.h>

#include "value/native_value.h"

namespace hv {
namespace {

NativeValue map_of(std::initializer_list<std::pair<const char*, int64_t>> kv) {
    NativeValue m = NativeValue::map();
    for (auto& [k, v] : kv) m.append_field(k, NativeValue::integer(v));
    return m;
}

TEST(NativeValue, DefaultIsNilWithEveryMemberEmpty) {
    NativeValue v;
    EXPECT_EQ(v.kind, ValueKind::NIL);
    EXPECT_EQ(v.flag, 0);
    EXPECT_EQ(v.num, 0);
    EXPECT_EQ(v.exponent, 0);
    EXPECT_TRUE(v.str.empty() && v.items.empty() && v.fields.empty());
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 0);
}

TEST(NativeValue, FindOnNonMapsIsNull) {
    NativeValue arr = NativeValue::array();
    arr.items.push_back(NativeValue::integer(1));
    EXPECT_EQ(arr.find("a"), nullptr);
    EXPECT_EQ(NativeValue::text("a").find("a"), nullptr);
    EXPECT_EQ(NativeValue().find("a"), nullptr);
}

TEST(NativeValue, FindReturnsFirstOfDuplicatedKeys) {
    NativeValue m = map_of({{"k", 1}, {"k", 2}});
    ASSERT_NE(m.find("k"), nullptr);
    EXPECT_EQ(m.find("k")->num, 1);
    EXPECT_EQ(m.find("kk"), nullptr);
}

TEST(NativeValue, SetReplacesInPlaceOrAppends) {
    NativeValue m = NativeValue::map();
    m.set("b", NativeValue::integer(1)).set("a", NativeValue::integer(2));
    m.set("b", NativeValue::integer(3));
    ASSERT_EQ(m.fields.size(), 2u);
    EXPECT_EQ(m.fields[0].first, "b");
    EXPECT_EQ(m.fields[0].second.num, 3);
    EXPECT_EQ(m.fields[1].first, "a");
}

TEST(NativeValue, MapEqualityDependsOnStoredOrderUntilSorted) {
    NativeValue a = map_of({{"a", 1}, {"b", 2}});
    NativeValue b = map_of({{"b", 2}, {"a", 1}});
    EXPECT_FALSE(a.equals(b));
    a.sort_fields();
    b.sort_fields();
    EXPECT_TRUE(a.equals(b));
}

TEST(NativeValue, IntegerAndFloatOneAreUnequal) {
    NativeValue f;
    f.kind = ValueKind::FLOAT;
    f.num = 1;
    EXPECT_FALSE(NativeValue::integer(1).equals(f));
    NativeValue g;
    g.kind = ValueKind::FLOAT;
    g.num = 10;
    g.exponent = -1;
    EXPECT_FALSE(f.equals(g));  // no rescaling
}

TEST(NativeValue, StringsKeepEveryByte) {
    std::string bytes("a\0\xff", 3);
    NativeValue s = NativeValue::text(bytes);
    EXPECT_EQ(s.str.size(), 3u);
    EXPECT_TRUE(s.equals(NativeValue::text(bytes)));
    EXPECT_FALSE(s.equals(NativeValue::text(std::string("a\0\xfe", 3))));
}

TEST(NativeValue, SortIsByUnsignedBytesPrefixFirst) {
    NativeValue m = NativeValue::map();
    for (const char* k : {"\xc3\xa9", "z", "abc", "ab", "a", "B"}) m.append_field(k, NativeValue());
    m.sort_fields();
    std::vector<std::string> keys;
    for (auto& f : m.fields) keys.push_back(f.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"B", "a", "ab", "abc", "z", "\xc3\xa9"}));
}

TEST(NativeValue, CopyIsDeepAndMoveEmptiesSource) {
    NativeValue m = NativeValue::map();
    NativeValue arr = NativeValue::array();
    arr.items.push_back(NativeValue::text("x"));
    m.set("list", std::move(arr));
    NativeValue copy = m;
    copy.find("list")->items[0].str = "y";
    EXPECT_EQ(m.find("list")->items[0].str, "x");
    NativeValue moved = std::move(m);
    EXPECT_TRUE(m.fields.empty());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(moved.fields.size(), 1u);
}

TEST(NativeValue, CanonicalCopySortsEveryDepth) {
    NativeValue inner = map_of({{"z", 1}, {"y", 2}});
    NativeValue arr = NativeValue::array();
    arr.items.push_back(inner);
    NativeValue outer = NativeValue::map();
    outer.append_field("b", std::move(arr));
    outer.append_field("a", std::move(inner));
    NativeValue c = canonical_copy(outer);
    EXPECT_EQ(c.fields[0].first, "a");
    EXPECT_EQ(c.fields[0].second.fields[0].first, "y");
    EXPECT_EQ(c.fields[1].second.items[0].fields[0].first, "y");
    EXPECT_EQ(outer.fields[0].first, "b");  // source untouched
}

TEST(NativeValue, ConstructorsSetOnlyTheirPayload) {
    NativeValue v = NativeValue::vector(Vec{3, -4});
    EXPECT_EQ(v.kind, ValueKind::FIXED_VECTOR);
    EXPECT_EQ(v.x, 3);
    EXPECT_EQ(v.y, -4);
    EXPECT_EQ(v.num, 0);
    NativeValue b = NativeValue::boolean(true);
    EXPECT_EQ(b.flag, 1);
    EXPECT_TRUE(b.equals(NativeValue::boolean(true)));
    EXPECT_FALSE(b.equals(NativeValue::boolean(false)));
}

} // namespace
} // namespace hv
