#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/support/phase_world.h"
#include "game/support/threads.h"
#include "records/enemy_record.h"
#include "records/ship_record.h"
#include "value/stored_tagged_text.h"

namespace hv::combat {
namespace {

using testing::U;
using testing::bolt_at;

std::vector<int64_t> ids_of(const std::vector<BoltRecord>& bolts) {
    std::vector<int64_t> ids;
    for (const BoltRecord& b : bolts) ids.push_back(b.body.id);
    return ids;
}

// A seat firing a two-pellet burst into three bolts: one splashes, one
// leaves the arena, one hostile flies on.
void burst_among_bolts(testing::PhaseWorld& w) {
    ShipRecord& s = w.seat(1, {0, -40 * U});
    s.lastFireTick = 40;
    GunUnits gun;
    gun.DMG = 2;
    gun.SPEED = 10 * U;
    gun.RANGE = 50 * U;
    gun.BURST_PELLETS = 2;
    w.plans[0] = ShotPlan{gun, nullptr, nullptr};
    w.bolts = {bolt_at(60, {0, 10 * U}, {U, 0}, 1), bolt_at(61, {99 * U, 0}, {2 * U, 0}, 1),
               bolt_at(62, {0, 20 * U}, {U, 0}, -1)};
}

TEST(CombatPhaseOrder, KeptBoltsWithTheirFragmentsThenNewBolts) {
    testing::PhaseWorld w;
    burst_among_bolts(w);
    const CombatResult r = w.run();
    EXPECT_EQ(ids_of(r.bolts), (std::vector<int64_t>{60, 500, 501, 502, 62, 503, 504}));
    EXPECT_EQ(r.trails, (std::vector<BoltTrail>{{60, {0, 10 * U}}, {62, {0, 20 * U}}}));
    EXPECT_EQ(r.nextId, 505);
}

// The same burst with an enemy in its way, as text: the step draws from the
// random stream for the splash and numbers the new bolts.
std::vector<std::string> busy_step() {
    testing::PhaseWorld w;
    burst_among_bolts(w);
    w.enemy(EnemyKind::GRIT, 20, {0, 12 * U}).hp = 3;
    const CombatResult r = w.run();
    std::vector<std::string> out;
    for (const EnemyRecord& e : r.enemies) out.push_back(to_tagged_text(enemy_to_native(e)));
    for (const std::optional<ShipRecord>& seat : r.seats) out.push_back(seat ? to_tagged_text(write_ship(*seat)) : "-");
    for (const BoltRecord& b : r.bolts) {
        out.push_back(std::to_string(b.body.id) + " " + std::to_string(b.body.pos.x) + "," + std::to_string(b.body.pos.y) +
                      " " + std::to_string(b.dieTick) + " " + std::to_string(b.dmg));
    }
    out.push_back(std::to_string(r.nextId));
    return out;
}

TEST(CombatPhaseOrder, TwoThreadsRunTheSameStepAlike) {
    const std::vector<std::string> alone = busy_step();
    ASSERT_GT(alone.size(), 4u);
    for (const std::vector<std::string>& run : testt::on_threads(2, busy_step)) EXPECT_EQ(run, alone);
}

TEST(CombatPhaseOrder, EnemyKilledByABeamIsGoneForTheBolts) {
    testing::PhaseWorld w;
    ShipRecord& s = w.seat(1, {0, 0}, "lance");
    s.lastFireTick = 40;
    w.plans[0] = ShotPlan{GunUnits{}, nullptr, std::make_shared<BeamShot>(BeamShot{3, 30 * U})};
    w.enemy(EnemyKind::GRIT, 20, {10 * U, 0}).hp = 3;
    w.bolts = {bolt_at(60, {10 * U, -5 * U}, {0, 10 * U}, 1)};
    const CombatResult r = w.run();
    EXPECT_EQ(r.enemies[0].gone, 40);
    ASSERT_EQ(r.bolts.size(), 1u);
    EXPECT_EQ(r.bolts[0].body.pos, (Vec{10 * U, 5 * U}));
    EXPECT_EQ(r.tallies[0].boltsHit, 0);
}

TEST(CombatPhaseOrder, ShipDownedByAHostileBoltDoesNotFire) {
    testing::PhaseWorld w;
    ShipRecord& s = w.seat(1, {0, 0});
    s.hp = 2;
    s.lastFireTick = 40;
    GunUnits gun;
    gun.SPEED = 10 * U;
    gun.RANGE = 50 * U;
    gun.BURST_PELLETS = 1;
    w.plans[0] = ShotPlan{gun, nullptr, nullptr};
    w.bolts = {bolt_at(60, {5 * U, 0}, {-10 * U, 0}, -1)};
    const CombatResult r = w.run();
    EXPECT_TRUE(r.seats[0]->downed);
    EXPECT_TRUE(r.bolts.empty());
    EXPECT_EQ(r.tallies[0].boltsFired, 0);
}

} // namespace
} // namespace hv::combat
