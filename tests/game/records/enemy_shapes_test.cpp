#include <gtest/gtest.h>

#include "records/enemy_record.h"
#include "records/enemy_state.h"
#include "records/shape.h"

namespace hv {
namespace {

EnemyRecord grit() {
    EnemyRecord e;
    e.kind = EnemyKind::GRIT;
    e.state = fresh_state(EnemyKind::GRIT, 0);
    return e;
}

TEST(EnemyRecordShapes, EmptyListIsNotNoList) {
    EnemyRecord e = grit();
    e.shapes = make_shape_list({});
    const NativeValue m = enemy_to_native(e);
    ASSERT_NE(m.find("shapes"), nullptr);
    EXPECT_EQ(m.find("shapes")->kind, ValueKind::ARRAY);
    EXPECT_TRUE(m.find("shapes")->items.empty());
    EnemyRecord back;
    ASSERT_TRUE(read_enemy_record(m, back));
    ASSERT_TRUE(back.shapes);
    EXPECT_TRUE(back.shapes->empty());
    EXPECT_EQ(enemy_to_native(grit()).find("shapes"), nullptr);
}

TEST(EnemyRecordShapes, CopiesShareAndMovesTakeTheList) {
    EnemyRecord e = grit();
    Shape s;
    s.verts = {{0, 0}, {65536, 0}, {0, 65536}};
    s.normals = {{0, -65536}, {46341, 46341}, {-65536, 0}};
    s.boundR = 65536;
    e.shapes = make_shape_list({s});
    EnemyRecord copy(e);
    EXPECT_EQ(copy.shapes.get(), e.shapes.get());
    EnemyRecord back;
    ASSERT_TRUE(read_enemy_record(enemy_to_native(e), back));
    ASSERT_TRUE(back.shapes);
    EXPECT_EQ(*back.shapes, *e.shapes);
    EnemyRecord moved(std::move(copy));
    EXPECT_FALSE(copy.shapes);  // NOLINT: the moved-from reference is empty
    EXPECT_EQ(moved.shapes.get(), e.shapes.get());
    EXPECT_FALSE(carry_enemy(e).shapes);
}

TEST(EnemyRecordShapes, BadShapesRefuseTheEnemy) {
    NativeValue m = enemy_to_native(grit());
    NativeValue bad = NativeValue::array();
    bad.items.push_back(NativeValue::integer(1));
    m.append_field("shapes", std::move(bad));
    EnemyRecord out;
    EXPECT_FALSE(read_enemy_record(m, out));
}

} // namespace
} // namespace hv
