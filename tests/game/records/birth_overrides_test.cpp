#include <gtest/gtest.h>

#include "game/support/test_values.h"
#include "records/birth_overrides.h"
#include "records/enemy_kinds.h"

namespace hv {
namespace {

using namespace testv;

TEST(BirthOverrides, EmptyMapReadsAllUnset) {
    std::optional<BirthOverrides> out;
    ASSERT_TRUE(read_birth_overrides(M({}), out));
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(*out, BirthOverrides{});
}

TEST(BirthOverrides, ReadAndWriteBack) {
    std::optional<BirthOverrides> out;
    ASSERT_TRUE(read_birth_overrides(M({{"mark", I(3)}, {"art", S("glow")}}), out));
    EXPECT_EQ(out->mark, 3);
    EXPECT_EQ(out->art, "glow");
    EXPECT_EQ(out->category, 0);
    const NativeValue w = write_birth_overrides(*out);
    EXPECT_EQ(keys(w), (std::vector<std::string>{"art", "mark"}));
    EXPECT_TRUE(w.equals(M({{"art", S("glow")}, {"mark", I(3)}})));

    BirthOverrides only;
    only.supportMember = false;
    EXPECT_TRUE(write_birth_overrides(only).equals(M({{"supportMember", B(false)}})));
}

TEST(BirthOverrides, EveryMemberRoundTrips) {
    BirthOverrides all;
    int64_t n = 1;
    for (auto m : {&BirthOverrides::arm, &BirthOverrides::attackTick, &BirthOverrides::challenge,
                    &BirthOverrides::color, &BirthOverrides::deadline, &BirthOverrides::finaleCycle,
                    &BirthOverrides::holdoutObjective, &BirthOverrides::impactTick, &BirthOverrides::index,
                    &BirthOverrides::mark, &BirthOverrides::markX, &BirthOverrides::markY, &BirthOverrides::nextHook,
                    &BirthOverrides::originX, &BirthOverrides::originY, &BirthOverrides::shield,
                    &BirthOverrides::siegeTicket, &BirthOverrides::socket, &BirthOverrides::supportGeneration,
                    &BirthOverrides::supportOwner, &BirthOverrides::supportSlot, &BirthOverrides::vent,
                    &BirthOverrides::visit, &BirthOverrides::wing}) {
        all.*m = n++;
    }
    all.playerSeeking = true;
    all.supportMember = false;
    all.art = "x";
    const NativeValue w = write_birth_overrides(all);
    EXPECT_EQ(w.fields.size(), 27u);
    EXPECT_TRUE(sorted_keys(w));
    std::optional<BirthOverrides> back;
    ASSERT_TRUE(read_birth_overrides(w, back));
    EXPECT_EQ(*back, all);
}

TEST(BirthOverrides, Refusals) {
    std::optional<BirthOverrides> out = BirthOverrides{};
    out->mark = 9;
    const std::optional<BirthOverrides> before = out;
    for (const NativeValue& bad : {M({{"mark", B(true)}}), M({{"reach", I(1)}}), M({{"playerSeeking", I(1)}}),
                                   M({{"art", I(1)}}), M({{"mark", D50()}}), M({{"mark", I(1)}, {"mark", I(2)}}),
                                   A({}), I(3)}) {
        EXPECT_FALSE(read_birth_overrides(bad, out));
        EXPECT_EQ(out, before);
    }
}

TEST(BirthOverrides, MoveAssignmentTakesTheText) {
    BirthOverrides a, b;
    a.art = std::string(64, 'a');
    b.mark = 1;
    b = std::move(a);
    EXPECT_EQ(b.art, std::string(64, 'a'));
    EXPECT_FALSE(b.mark.has_value());
    BirthOverrides c;
    c.art = "old";
    c = BirthOverrides{};
    EXPECT_FALSE(c.art.has_value());
}

TEST(BirthOverrides, FieldsFitTheKindsThatHaveThem) {
    BirthOverrides common;  // the common members fit every kind
    common.supportOwner = 4;
    common.playerSeeking = true;
    common.holdoutObjective = 2;
    EXPECT_TRUE(birth_fields_fit(common, EnemyKind::GRIT));
    EXPECT_TRUE(birth_fields_fit(BirthOverrides{}, EnemyKind::SENTRY));

    BirthOverrides shield;
    shield.shield = 5;
    EXPECT_TRUE(birth_fields_fit(shield, EnemyKind::FACET));
    EXPECT_FALSE(birth_fields_fit(shield, EnemyKind::GLINT));

    BirthOverrides siege;  // optional in bellows, plain in neither: both take it
    siege.siegeTicket = 3;
    siege.finaleCycle = 1;
    EXPECT_TRUE(birth_fields_fit(siege, EnemyKind::BELLOWS));
    EXPECT_TRUE(birth_fields_fit(siege, EnemyKind::UMBRA_REGENT));
    EXPECT_FALSE(birth_fields_fit(siege, EnemyKind::CULVERIN));

    BirthOverrides art;
    art.art = "glow";
    EXPECT_TRUE(birth_fields_fit(art, EnemyKind::CHIMERA_SHARD));
    EXPECT_FALSE(birth_fields_fit(art, EnemyKind::CHIMERA));

    BirthOverrides mixed = shield;  // one member the kind lacks is enough to refuse
    mixed.color = 2;
    EXPECT_FALSE(birth_fields_fit(mixed, EnemyKind::REGENT_HINGE));
    EXPECT_TRUE(birth_fields_fit(mixed, EnemyKind::FACET));
    EXPECT_FALSE(birth_fields_fit(BirthOverrides{}, static_cast<EnemyKind>(44)));
    EXPECT_FALSE(birth_fields_fit(BirthOverrides{}, EnemyKind::UNSET));
}

} // namespace
} // namespace hv
