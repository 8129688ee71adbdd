#include <gtest/gtest.h>

#include "game/support/test_values.h"
#include "records/death_record.h"

namespace hv {
namespace {

using namespace testv;

NativeValue required() {
    return M({{"id", I(4)}, {"tick", I(100)}, {"cause", I(0)}, {"kind", S("geode")}, {"pos", V(1, 2)},
              {"facing", V(65536, 0)}, {"vel", V(-3, 0)}});
}

TEST(DeathRecord, RequiredOnly) {
    DeathRecord d;
    ASSERT_TRUE(read_death_record(required(), d));
    EXPECT_EQ(d.id, 4);
    EXPECT_EQ(d.tick, 100);
    EXPECT_EQ(d.kind, EnemyKind::GEODE);
    EXPECT_EQ(d.pos, (Vec{1, 2}));
    EXPECT_FALSE(d.supportOwner || d.impactTick || d.refundTick || d.killer || d.art);
}

TEST(DeathRecord, WriteSortedAndReadBack) {
    DeathRecord d;
    d.id = 1;
    d.tick = 2;
    d.cause = 3;
    d.kind = EnemyKind::CHIMERA_SHARD;
    d.killer = 8;
    d.art = "chimera-shard";
    const NativeValue m = death_record_to_native(d);
    EXPECT_EQ(keys(m), (std::vector<std::string>{"art", "cause", "facing", "id", "killer", "kind", "pos", "tick", "vel"}));
    DeathRecord back;
    ASSERT_TRUE(read_death_record(m, back));
    EXPECT_EQ(back, d);

    d.supportOwner = 1;
    d.impactTick = -5;  // kept negative by the reader
    d.refundTick = 6;
    const NativeValue all = death_record_to_native(d);
    EXPECT_EQ(keys(all), (std::vector<std::string>{"art", "cause", "facing", "id", "impactTick", "killer", "kind",
                                                   "pos", "refundTick", "supportOwner", "tick", "vel"}));
    ASSERT_TRUE(read_death_record(all, back));
    EXPECT_EQ(back, d);
}

TEST(DeathRecord, Refusals) {
    auto with = [](const char* key, NativeValue v) {
        NativeValue m = required();
        if (NativeValue* f = m.find(key)) {
            *f = std::move(v);
        } else {
            m.append_field(key, std::move(v));
        }
        return m;
    };
    DeathRecord out;
    out.id = 99;
    const DeathRecord before = out;
    for (const NativeValue& bad :
         {with("hp", I(1)), with("killer", D50()), with("killer", S("1")), with("art", I(1)), with("kind", S("Geode")),
          with("kind", S("geod")), with("kind", S("")), with("pos", I(0)), with("tick", B(true)),
          [&] { NativeValue m = required(); m.append_field("id", I(4)); return m; }(), M({}), A({})}) {
        EXPECT_FALSE(read_death_record(bad, out));
        EXPECT_EQ(out, before);
    }
    EXPECT_TRUE(read_death_record(with("impactTick", I(-3)), out));
    EXPECT_EQ(out.impactTick, -3);
}

TEST(DeathRecord, UnknownKindWritesEmptyName) {
    DeathRecord d;  // kind 255
    const NativeValue m = death_record_to_native(d);
    EXPECT_TRUE(m.find("kind")->equals(S("")));
    DeathRecord back;
    EXPECT_FALSE(read_death_record(m, back));
}

} // namespace
} // namespace hv
