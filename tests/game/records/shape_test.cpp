#include "game/support/test_values.h"
#include "records/shape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/field_readers.h"

namespace hv {
namespace {

using testv::keys;

constexpr int64_t ONE = 65536;

NativeValue points(std::vector<Vec> ps) {
    NativeValue a = NativeValue::array();
    for (const Vec& p : ps) a.items.push_back(NativeValue::vector(p));
    return a;
}

// Keys in the order given; "kind" only when kind is not null.
NativeValue shape_map(const char* kind) {
    NativeValue m = NativeValue::map();
    m.append_field("boundR", NativeValue::integer(3 * ONE));
    if (kind) m.append_field("kind", NativeValue::text(kind));
    m.append_field("normals", points({{0, -ONE}, {ONE, 0}, {-46341, 46341}}));
    m.append_field("verts", points({{-ONE, -ONE}, {ONE, -ONE}, {0, 2 * ONE}}));
    return m;
}

Shape sentinel() {
    Shape s;
    s.verts = {{7, 7}};
    s.normals = {{8, 8}, {9, 9}};
    s.boundR = 99;
    s.poly = true;
    return s;
}

TEST(ShapeCodec, ReadsPolyAndPlainShapes) {
    Shape s = sentinel();
    ASSERT_TRUE(read_shape(shape_map("poly"), s));
    EXPECT_TRUE(s.poly);
    EXPECT_EQ(s.boundR, 3 * ONE);
    EXPECT_EQ(s.verts, (std::vector<Vec>{{-ONE, -ONE}, {ONE, -ONE}, {0, 2 * ONE}}));
    EXPECT_EQ(s.normals, (std::vector<Vec>{{0, -ONE}, {ONE, 0}, {-46341, 46341}}));

    Shape plain = sentinel();
    ASSERT_TRUE(read_shape(shape_map(nullptr), plain));
    EXPECT_FALSE(plain.poly);
    EXPECT_EQ(keys(write_shape(plain)), (std::vector<std::string>{"boundR", "normals", "verts"}));
    EXPECT_EQ(keys(write_shape(s)), (std::vector<std::string>{"boundR", "kind", "normals", "verts"}));
    EXPECT_TRUE(Shape().poly);
}

TEST(ShapeCodec, RefusesMalformedShapes) {
    std::vector<NativeValue> bad;
    bad.push_back(NativeValue::integer(1));
    bad.push_back(shape_map("circle"));
    bad.push_back(shape_map("pol"));
    {
        NativeValue m = shape_map("poly");
        m.find("kind")->kind = ValueKind::INTEGER;
        bad.push_back(m);
    }
    {
        NativeValue m = shape_map(nullptr);
        m.append_field("extra", NativeValue::integer(0));  // a fourth key without "kind"
        bad.push_back(m);
    }
    {
        NativeValue m = shape_map("poly");
        m.append_field("extra", NativeValue::integer(0));  // a fifth key
        bad.push_back(m);
    }
    {
        NativeValue m = shape_map(nullptr);
        m.append_field("boundR", NativeValue::integer(1));  // repeated key
        bad.push_back(m);
    }
    {
        NativeValue m = shape_map(nullptr);
        m.find("boundR")->kind = ValueKind::STRING;
        bad.push_back(m);
    }
    {
        NativeValue m = shape_map(nullptr);
        m.find("verts")->items.push_back(NativeValue::integer(4));
        bad.push_back(m);
    }
    {
        NativeValue m = shape_map(nullptr);
        *m.find("normals") = NativeValue::map();
        bad.push_back(m);
    }
    {
        NativeValue m = NativeValue::map();
        m.append_field("boundR", NativeValue::integer(1));
        m.append_field("verts", points({}));
        m.append_field("other", points({}));
        bad.push_back(m);  // "normals" missing
    }
    for (std::size_t i = 0; i < bad.size(); ++i) {
        Shape s = sentinel();
        EXPECT_FALSE(read_shape(bad[i], s)) << i;
        EXPECT_EQ(s, sentinel()) << i;
    }
}

TEST(ShapeCodec, EmptyListsAreAccepted) {
    NativeValue m = NativeValue::map();
    m.append_field("verts", points({}));
    m.append_field("boundR", NativeValue::integer(0));
    m.append_field("normals", points({}));
    Shape s = sentinel();
    ASSERT_TRUE(read_shape(m, s));
    EXPECT_TRUE(s.verts.empty());
    EXPECT_TRUE(s.normals.empty());
    EXPECT_FALSE(s.poly);
}

TEST(ShapeCodec, RoundTrip) {
    Shape a;
    a.verts = {{1, 2}, {-3, 4}, {5, -6}, {0, 0}};
    a.normals = {{ONE, 0}};
    a.boundR = -17;
    Shape b;
    b.poly = false;
    b.verts = {{INT64_MIN, INT64_MAX}};
    b.boundR = 1;
    const std::vector<Shape> list{a, b};
    ShapeList out;
    ASSERT_TRUE(read_shape_list(write_shape_list(list), out));
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, list);
    EXPECT_NE(a, b);
    Shape c = a;
    c.normals[0].y = 1;
    EXPECT_NE(a, c);
}

TEST(ShapeCodec, ShapeLists) {
    ShapeList out;
    ASSERT_TRUE(read_shape_list(NativeValue::array(), out));
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->empty());

    const ShapeList before = make_shape_list({sentinel()});
    ShapeList kept = before;
    NativeValue list = NativeValue::array();
    list.items.push_back(shape_map("poly"));
    list.items.push_back(shape_map("circle"));
    EXPECT_FALSE(read_shape_list(list, kept));
    EXPECT_EQ(kept, before);  // the same shared list, untouched
    EXPECT_FALSE(read_shape_list(shape_map("poly"), kept));
    EXPECT_EQ(kept, before);

    list.items.pop_back();
    ASSERT_TRUE(read_shape_list(list, kept));
    ASSERT_EQ(kept->size(), 1u);
    EXPECT_NE(kept, before);
    EXPECT_EQ(before->front(), sentinel());
}

TEST(ShapeCodec, PointLists) {
    std::vector<Vec> out{{1, 1}};
    EXPECT_FALSE(read_vec_list(NativeValue::map(), "p", out));
    NativeValue bad = points({{1, 2}, {3, 4}});
    bad.items.push_back(NativeValue::integer(5));
    bad.items.push_back(NativeValue::vector({6, 7}));
    EXPECT_FALSE(read_vec_items(bad, out));
    EXPECT_EQ(out, (std::vector<Vec>{{1, 2}, {3, 4}}));  // elements before the bad one
    const NativeValue good = write_vec_list({{9, -9}, {0, 1}});
    ASSERT_TRUE(read_vec_items(good, out));
    EXPECT_EQ(out, (std::vector<Vec>{{9, -9}, {0, 1}}));
    EXPECT_EQ(good.items[0].kind, ValueKind::FIXED_VECTOR);
}

} // namespace
} // namespace hv
