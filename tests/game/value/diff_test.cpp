#include "game/support/test_values.h"
#include "value/diff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv {
namespace {

using testv::decimal;
using testv::map_of;

NativeValue ints(std::initializer_list<int64_t> values) {
    NativeValue a = NativeValue::array();
    for (int64_t v : values) a.items.push_back(NativeValue::integer(v));
    return a;
}

NativeValue crew_with_last(NativeValue last) {
    NativeValue crew = NativeValue::array();
    crew.items.push_back(ints({7}));
    crew.items.push_back(ints({8}));
    crew.items.push_back(std::move(last));
    return crew;
}

TEST(NativeDiff, EqualValuesGiveEmptyText) {
    const NativeValue ba = map_of({{"b", ints({1, 2})}, {"a", map_of({{"y", NativeValue()}, {"x", NativeValue::text("t")}})}});
    const NativeValue ab = map_of({{"a", map_of({{"x", NativeValue::text("t")}, {"y", NativeValue()}})}, {"b", ints({1, 2})}});
    EXPECT_EQ(native_diff(ba, ab, ""), "");
    EXPECT_FALSE(ba.equals(ab));  // stored order counts there, not here
    EXPECT_EQ(native_diff(NativeValue(), NativeValue(), ""), "");
    EXPECT_EQ(native_diff(decimal(15, -1), decimal(15, -1), ""), "");
    EXPECT_EQ(native_diff(NativeValue::vector(Vec{1, 2}), NativeValue::vector(Vec{1, 2}), ""), "");
}

TEST(NativeDiff, Messages) {
    const struct {
        NativeValue a, b;
        const char* path;
        const char* message;
    } cases[] = {
        {NativeValue::integer(1), decimal(15, -1), "", "$: kind 2 vs 3"},
        {NativeValue::map(), NativeValue::array(), "", "$: kind 8 vs 7"},
        {map_of({{"crew", ints({1, 2, 3})}}), map_of({{"crew", ints({1, 2, 3, 4})}}), "", "$.crew: size 3 vs 4"},
        {map_of({{"crew", crew_with_last(ints({1, 2, 3}))}}), map_of({{"crew", crew_with_last(ints({1, 2, 3, 4}))}}), "",
         "$.crew[2]: size 3 vs 4"},
        {map_of({{"crew", NativeValue(ints({1, 2, 3}))}}), map_of({{"crew", ints({1, 2, 4})}}), "",
         R"($.crew[2]: ["i","3"] vs ["i","4"])"},
        {map_of({{"hp", NativeValue::integer(3)}}), map_of({{"hp", NativeValue::integer(4)}}), "",
         R"($.hp: ["i","3"] vs ["i","4"])"},
        {map_of({{"ship", map_of({})}}), map_of({{"ship", map_of({{"name", NativeValue::text("x")}})}}), "",
         "$.ship.name: only in second"},
        {map_of({{"ship", map_of({{"name", NativeValue::text("x")}})}}), map_of({{"ship", map_of({})}}), "",
         "$.ship.name: only in first"},
        // The smallest missing key is reported first.
        {map_of({{"a", NativeValue()}, {"d", NativeValue()}}), map_of({{"c", NativeValue()}, {"b", NativeValue()}, {"a", NativeValue()}}),
         "", "$.b: only in second"},
        {map_of({{"b", NativeValue()}, {"a", NativeValue()}}), map_of({{"a", NativeValue()}, {"c", NativeValue()}}), "",
         "$.b: only in first"},
        // Extra keys of the first map sorting after all of the second's.
        {map_of({{"a", NativeValue()}, {"y", NativeValue()}, {"z", NativeValue()}}), map_of({{"a", NativeValue()}}), "",
         "$.y: only in first"},
        {NativeValue::boolean(true), NativeValue::boolean(false), "", R"($: ["b",true] vs ["b",false])"},
        {decimal(15, -1), decimal(-25, -3), "", R"($: ["q","1.5"] vs ["q","-0.025"])"},
        {NativeValue::vector(Vec{3, -4}), NativeValue::vector(Vec{3, 4}), "",
         R"($: ["fxv",["i","3"],["i","-4"]] vs ["fxv",["i","3"],["i","4"]])"},
        {NativeValue::text("a\tb\x01"), NativeValue::text("a\x0b\"\\"), "", R"($: ["s","a\tb\u0001"] vs ["s","a\u000b\"\\"])"},
        // A caller's root replaces "$".
        {map_of({{"hp", NativeValue::integer(3)}}), map_of({{"hp", NativeValue::integer(4)}}), "state",
         R"(state.hp: ["i","3"] vs ["i","4"])"},
        {NativeValue::integer(1), NativeValue(), "root[3]", "root[3]: kind 2 vs 0"},
        // Keys go into paths raw.
        {map_of({{"a b\"", NativeValue::integer(1)}}), map_of({{"a b\"", NativeValue::integer(2)}}), "",
         R"($.a b": ["i","1"] vs ["i","2"])"},
    };
    for (const auto& c : cases) EXPECT_EQ(native_diff(c.a, c.b, c.path), c.message);
}

TEST(NativeDiff, FirstDifferenceInCanonicalOrderWins) {
    const NativeValue a = map_of({{"z", NativeValue::integer(1)}, {"m", map_of({{"q", NativeValue::integer(1)}})}});
    const NativeValue b = map_of({{"z", NativeValue::integer(2)}, {"m", map_of({{"q", NativeValue::integer(2)}})}});
    EXPECT_EQ(native_diff(a, b, ""), R"($.m.q: ["i","1"] vs ["i","2"])");
}

TEST(NativeDiff, VectorsCompareItemByItem) {
    NativeValue a;
    a.kind = ValueKind::VECTOR;
    a.items = {NativeValue::integer(1), decimal(5, -1)};
    NativeValue b = a;
    b.items[1] = decimal(7, -1);
    EXPECT_EQ(native_diff(a, b, ""), R"($[1]: ["q","0.5"] vs ["q","0.7"])");
}

} // namespace
} // namespace hv
