#include <gtest/gtest.h>

#include <vector>

#include "enemy/context.h"
#include "tick/tick_lists.h"

namespace hv::tick {
namespace {

std::vector<BoltRecord> bolts_with_ids(std::initializer_list<int64_t> ids) {
    std::vector<BoltRecord> bolts;
    for (int64_t id : ids) {
        BoltRecord b;
        b.body.id = id;
        bolts.push_back(b);
    }
    return bolts;
}

TEST(TickLists, EnemyShotsFillOnlyTheRoomBelowTheProjectileLimit) {
    struct Case {
        std::size_t held;
        int64_t max;
        std::size_t shots;
        std::size_t made;
    };
    for (const Case c : {Case{0, 5, 3, 3}, Case{3, 5, 4, 2}, Case{5, 5, 2, 0}, Case{7, 5, 2, 0}, Case{0, 0, 2, 0},
                         Case{0, -3, 2, 0}}) {
        std::vector<BoltRecord> bolts(c.held);
        std::vector<enemy::EnemyShot> shots(c.shots);
        for (std::size_t k = 0; k < shots.size(); ++k) {
            shots[k].life = 10;
            shots[k].damage = static_cast<int64_t>(k) + 1;
        }
        const int64_t counter = fire_enemy_shots(bolts, shots, 40, c.max, 100);
        ASSERT_EQ(bolts.size(), c.held + c.made) << c.held << " " << c.max;
        EXPECT_EQ(counter, 40 + static_cast<int64_t>(c.made));  // no move for unmade bolts
        for (std::size_t k = 0; k < c.made; ++k) {
            const BoltRecord& b = bolts[c.held + k];
            EXPECT_EQ(b.body.id, 40 + static_cast<int64_t>(k));
            EXPECT_EQ(b.dmg, static_cast<int64_t>(k) + 1);  // request order
            EXPECT_EQ(b.dieTick, 110);
        }
    }
}

TEST(TickLists, ModuleShotsJoinWhileBelowTheLimit) {
    std::vector<BoltRecord> bolts = bolts_with_ids({1, 2});
    std::vector<BoltRecord> shots(3);
    EXPECT_EQ(fire_module_shots(bolts, shots, 9, 4), 11);
    ASSERT_EQ(bolts.size(), 4u);
    EXPECT_EQ(bolts[2].body.id, 9);
    EXPECT_EQ(bolts[3].body.id, 10);
}

TEST(TickLists, OwnedBoltsNeedALiveOwner) {
    std::vector<BoltRecord> bolts = bolts_with_ids({1, 2, 3, 4});
    bolts[0].supportOwner = 50;  // owner in play
    bolts[1].supportOwner = 51;  // owner gone
    bolts[2].supportOwner = 52;  // owner missing
    std::vector<EnemyRecord> enemies(2);
    enemies[0].id = 51;
    enemies[0].gone = 7;
    enemies[1].id = 50;
    drop_orphan_bolts(bolts, enemies);
    ASSERT_EQ(bolts.size(), 2u);
    EXPECT_EQ(bolts[0].body.id, 1);
    EXPECT_EQ(bolts[1].body.id, 4);
}

TEST(TickLists, TelegraphRequestsStopAtTheLimit) {
    std::vector<TelegraphRecord> telegraphs(kMaxTickTelegraphs - 2);
    std::vector<TelegraphRequest> requests(5);
    requests[0] = TelegraphRequest{3 * 65536, 4 * 65536, 65536, 12, 9, nullptr};
    EXPECT_EQ(lay_requested_telegraphs(telegraphs, requests, 70), 72);
    ASSERT_EQ(telegraphs.size(), kMaxTickTelegraphs);
    const TelegraphRecord& t = telegraphs[kMaxTickTelegraphs - 2];
    EXPECT_EQ(t.body.id, 70);
    EXPECT_EQ(t.body.pos, (Vec{3 * 65536, 4 * 65536}));
    EXPECT_EQ(t.body.r, 65536);
    EXPECT_EQ(t.fillFor, 12);
    EXPECT_EQ(t.fillTotal, 12);
    EXPECT_EQ(t.dmg, 9);
    EXPECT_FALSE(t.k);
}

TEST(TickLists, SolidListIsLeftAloneWithoutRemovalsOrAdditions) {
    std::vector<SolidRecord> solids(300);
    solids[4].body.id = 8;
    std::vector<SolidRecord> added;
    EXPECT_EQ(rebuild_solid_list(solids, {}, added, 5), 5);
    EXPECT_EQ(solids.size(), 300u);
    EXPECT_EQ(solids[4].body.id, 8);
}

} // namespace
} // namespace hv::tick
