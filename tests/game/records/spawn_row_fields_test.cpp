#include <gtest/gtest.h>

#include <string>

#include "records/step_output.h"
#include "value/json.h"

namespace hv::holdout {
namespace {

NativeValue row_of(const std::string& kind, const std::string& fields) {
    NativeValue v;
    std::string error;
    EXPECT_TRUE(parse_json("{\"kind\":\"" + kind + "\",\"fields\":" + fields + "}", v, error)) << error;
    v.append_field("pos", NativeValue::vector(Vec{65536, 0}));
    return v;
}

// A stored row whose birth fields the kind does not have is refused when it is
// read, so that the birth step never meets it.
TEST(SpawnRowFields, MembersTheKindLacksRefuseTheRow) {
    SpawnRow out;
    out.kind = EnemyKind::SENTRY;
    EXPECT_FALSE(SpawnRow::read(row_of("glint", R"({"shield":5})"), out));
    EXPECT_FALSE(SpawnRow::read(row_of("grit", R"({"art":"glow"})"), out));
    EXPECT_FALSE(SpawnRow::read(row_of("culverin", R"({"mark":1,"siegeTicket":2})"), out));
    EXPECT_EQ(out.kind, EnemyKind::SENTRY);

    ASSERT_TRUE(SpawnRow::read(row_of("facet", R"({"shield":5,"supportOwner":9})"), out));
    EXPECT_EQ(out.kind, EnemyKind::FACET);
    ASSERT_TRUE(out.fields);
    EXPECT_EQ(out.fields->shield, 5);
    EXPECT_EQ(out.fields->supportOwner, 9);
    ASSERT_TRUE(SpawnRow::read(row_of("grit", R"({"playerSeeking":true})"), out));
}

} // namespace
} // namespace hv::holdout
