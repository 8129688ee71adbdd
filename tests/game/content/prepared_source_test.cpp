#include <gtest/gtest.h>

#include <string>

#include "content/prepared_source.h"
#include "game/support/test_values.h"
#include "value/json.h"

namespace hv {
namespace {

using testv::json;

std::string ingress_result(const std::string& text) {
    NativeValue doc = json(text);
    if (!content_ingress(doc, true)) return "refused";
    return to_json(doc);
}

NativeValue fixed(int64_t x, int64_t y) { return NativeValue::vector(Vec{x, y}); }

TEST(ContentIngress, UntaggedDocumentIsAcceptedUnchanged) {
    const std::string text = R"({"a":42,"b":[1.5,{"$int":"007"}],"c":{"x":1,"y":2}})";
    NativeValue doc = json(text);
    EXPECT_TRUE(content_ingress(doc, false));
    EXPECT_TRUE(doc.equals(json(text)));
}

TEST(IngressDecodeInts, IntegerTexts) {
    struct Case {
        const char* member;  // the JSON of the "$int" member's value
        bool accepted;
        int64_t value;
    };
    const Case cases[] = {
        {R"("42")", true, 42},
        {R"("0")", true, 0},
        {R"("-7")", true, -7},
        {R"("9007199254740991")", true, 9007199254740991},
        {R"("-9007199254740991")", true, -9007199254740991},
        {R"("9007199254740992")", false, 0},   // 2^53
        {R"("-9007199254740992")", false, 0},
        {R"("-0")", false, 0},
        {R"("007")", false, 0},
        {R"("-01")", false, 0},
        {R"("")", false, 0},
        {R"("-")", false, 0},
        {R"("+5")", false, 0},
        {R"("1e3")", false, 0},
        {R"(" 5")", false, 0},
        {R"("5 ")", false, 0},
        {R"("000000000000000001")", false, 0},  // 18 bytes
        {R"(42)", false, 0},                   // a JSON number, not a text
        {R"(null)", false, 0},
    };
    for (const Case& c : cases) {
        NativeValue v = json(std::string(R"({"$int":)") + c.member + "}");
        const bool ok = ingress_decode_ints(v);
        EXPECT_EQ(ok, c.accepted) << c.member;
        if (ok && c.accepted) {
            EXPECT_TRUE(v.is(ValueKind::INTEGER)) << c.member;
            EXPECT_EQ(v.num, c.value) << c.member;
        }
    }
}

TEST(IngressDecodeInts, IntegerFormMustStandAlone) {
    NativeValue v = json(R"({"$int":"1","note":"x"})");
    EXPECT_FALSE(ingress_decode_ints(v));
    NativeValue w = json(R"({"note":"x","$int":"1"})");
    EXPECT_FALSE(ingress_decode_ints(w));
}

TEST(IngressDecodeInts, RawNumbersRefuseAnywhere) {
    for (const char* text : {"42", "1.5", R"([{"$int":"1"},2])", R"({"a":{"b":[true,null,"s",-3]}})"}) {
        NativeValue v = json(text);
        EXPECT_FALSE(ingress_decode_ints(v)) << text;
    }
    NativeValue ok = json(R"({"a":[true,null,"s",{"$int":"3"}],"b":{}})");
    EXPECT_TRUE(ingress_decode_ints(ok));
    EXPECT_EQ(to_json(ok), R"({"a":[true,null,"s",3],"b":{}})");
}

TEST(IngressDecodeInts, NestingBeyondTheReaderLimitRefuses) {
    NativeValue deep = NativeValue::text("leaf");
    for (int i = 0; i < kPreparedSourceMaxDepth; ++i) {
        NativeValue a = NativeValue::array();
        a.items.push_back(std::move(deep));
        deep = std::move(a);
    }
    EXPECT_FALSE(ingress_decode_ints(deep));  // 513 levels
    NativeValue inner = std::move(deep.items[0]);
    EXPECT_TRUE(ingress_decode_ints(inner));  // 512 levels
}

TEST(FoldFixedVectors, PointFormsBecomeFixedVectors) {
    NativeValue doc = json(R"({"p":{"x":{"$int":"3"},"y":{"$int":"-4"}}})");
    ASSERT_TRUE(content_ingress(doc, true));
    ASSERT_EQ(doc.fields.size(), 1u);
    EXPECT_TRUE(doc.find("p")->equals(fixed(3, -4)));

    NativeValue reversed = json(R"([{"y":{"$int":"2"},"x":{"$int":"1"}}])");
    ASSERT_TRUE(content_ingress(reversed, true));
    EXPECT_TRUE(reversed.items[0].equals(fixed(1, 2)));
}

TEST(FoldFixedVectors, OtherMapsStayMaps) {
    EXPECT_EQ(ingress_result(R"({"x":{"$int":"3"},"y":{"$int":"-4"},"z":{"$int":"5"}})"), R"({"x":3,"y":-4,"z":5})");
    EXPECT_EQ(ingress_result(R"({"x":{"$int":"3"},"y":"4"})"), R"({"x":3,"y":"4"})");
    EXPECT_EQ(ingress_result(R"({"x":{"$int":"3"},"x":{"$int":"4"}})"), R"({"x":3,"x":4})");

    // A point nested inside a map that is itself not a point is still folded.
    NativeValue doc = json(R"({"a":{"x":{"$int":"1"},"y":{"$int":"2"}},"b":[{"x":{"$int":"5"},"y":{"$int":"6"}}]})");
    ASSERT_TRUE(content_ingress(doc, true));
    EXPECT_TRUE(doc.find("a")->equals(fixed(1, 2)));
    EXPECT_TRUE(doc.find("b")->items[0].equals(fixed(5, 6)));
}

TEST(ContentIngress, DocumentWithoutSchemaIsCheckedWhole) {
    EXPECT_EQ(ingress_result(R"({"a":{"b":42}})"), "refused");
    EXPECT_EQ(ingress_result(R"({"a":{"b":{"$int":"42"}}})"), R"({"a":{"b":42}})");
    // An unknown or non-text schema does not narrow the check.
    EXPECT_EQ(ingress_result(R"({"schema":"hv-source-prepared-units/2","units":{},"n":42})"), "refused");
    EXPECT_EQ(ingress_result(R"({"schema":7,"units":{}})"), "refused");
    EXPECT_EQ(ingress_result(R"({"schema":{"$int":"7"},"units":{}})"), R"({"schema":7,"units":{}})");
}

TEST(ContentIngress, SchemasConvertOnlyTheirMembers) {
    struct Case {
        const char* document;
        const char* expected;  // "refused" or the JSON after ingress
    };
    const Case cases[] = {
        {R"({"schema":"hv-source-prepared-units/1","units":{"r":{"$int":"5"}},"raw":42})",
         R"({"schema":"hv-source-prepared-units/1","units":{"r":5},"raw":42})"},
        {R"({"schema":"hv-source-prepared-units/1","units":{"r":5}})", "refused"},
        {R"({"schema":"hv-source-prepared-units/1","content":{}})", "refused"},
        {R"({"schema":"hv-source-prepared-flight/1","content":[{"x":{"$int":"1"},"y":{"$int":"2"}}],"units":{"$int":"x"}})",
         R"({"schema":"hv-source-prepared-flight/1","content":[{"x":1,"y":2}],"units":{"$int":"x"}})"},
        {R"({"schema":"hv-source-prepared-flight/1","units":{}})", "refused"},
        {R"({"schema":"hv-source-prepared-enemies/1","metadata":{"n":{"$int":"1"}},"arts":[{"$int":"-2"}],"extra":1.5})",
         R"({"schema":"hv-source-prepared-enemies/1","metadata":{"n":1},"arts":[-2],"extra":1.5})"},
        {R"({"schema":"hv-source-prepared-enemies/1","metadata":{}})", "refused"},
        {R"({"schema":"hv-source-prepared-enemies/1","arts":{}})", "refused"},
        {R"({"schema":"hv-source-prepared-enemies/1","metadata":{},"arts":{"a":3}})", "refused"},
    };
    for (const Case& c : cases) EXPECT_EQ(ingress_result(c.document), c.expected) << c.document;
}

TEST(ContentIngress, RefusalMayLeaveEarlierMembersConverted) {
    NativeValue doc = json(R"({"schema":"hv-source-prepared-enemies/1","metadata":{"n":{"$int":"1"}},"arts":[7]})");
    EXPECT_FALSE(content_ingress(doc, true));
    EXPECT_TRUE(doc.find("metadata")->find("n")->equals(NativeValue::integer(1)));
}

TEST(DecodePreparedValue, IntegerTextsReadLikeStrtoll) {
    struct Case {
        const char* text;
        int64_t value;
    };
    const Case cases[] = {
        {"42", 42},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {" -5", -5},
        {"\t\n+7", 7},
        {"007", 7},
        {"-0", 0},
        {"1e3", 1},
        {"- 5", 0},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", INT64_MAX},
        {"123456789012345678901234567890", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"-9223372036854775809", INT64_MIN},
    };
    for (const Case& c : cases) {
        NativeValue source = NativeValue::map();
        source.append_field("$int", NativeValue::text(c.text));
        const NativeValue out = decode_prepared_value(source);
        EXPECT_TRUE(out.is(ValueKind::INTEGER)) << c.text;
        EXPECT_EQ(out.num, c.value) << c.text;
    }
}

TEST(DecodePreparedValue, KeepsWhatItDoesNotRecognise) {
    const NativeValue raw = json(R"([1.5,42,{"$int":42},{"$int":"1","k":"2"},"s",true,null])");
    const NativeValue out = decode_prepared_value(raw);
    EXPECT_TRUE(out.equals(raw));
    EXPECT_TRUE(out.items[0].is(ValueKind::FLOAT));
}

TEST(DecodePreparedValue, FoldsPointsAndKeepsDuplicates) {
    const NativeValue out = decode_prepared_value(json(R"({"y":{"$int":"2"},"x":{"$int":"1"}})"));
    EXPECT_TRUE(out.equals(fixed(1, 2)));

    const NativeValue nested = decode_prepared_value(
        json(R"({"a":[{"x":{"$int":"1"},"y":{"$int":"2"}}],"k":{"$int":"3"},"k":{"$int":"4"},"x":7})"));
    EXPECT_EQ(to_json(nested), R"({"a":[{"x":1,"y":2}],"k":3,"k":4,"x":7})");
    EXPECT_TRUE(nested.find("a")->items[0].is(ValueKind::FIXED_VECTOR));

    // Raw integers also make a point: the decoder does not tell them apart.
    EXPECT_TRUE(decode_prepared_value(json(R"({"x":1,"y":2})")).equals(fixed(1, 2)));
    EXPECT_TRUE(decode_prepared_value(json(R"({"x":1,"y":2.5})")).is(ValueKind::MAP));
}

TEST(DecodePreparedValue, LeavesTheSourceAlone) {
    const std::string text = R"({"a":{"$int":"5"},"p":{"x":{"$int":"1"},"y":{"$int":"2"}}})";
    const NativeValue source = json(text);
    const NativeValue out = decode_prepared_value(source);
    EXPECT_TRUE(source.equals(json(text)));
    EXPECT_EQ(to_json(out), R"({"a":5,"p":{"x":1,"y":2}})");
}

} // namespace
} // namespace hv
