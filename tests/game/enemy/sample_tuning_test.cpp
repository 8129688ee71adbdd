#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/enemy_tuning.h"
#include "enemy/step.h"
#include "game/support/prepared_tree_sample.h"
#include "game/support/test_records.h"
#include "records/ship_record.h"

namespace hv {
namespace {

constexpr int64_t kOne = 65536;

ShipRecord bastion_ship(bool signature_upgrade) {
    ShipRecord s;
    s.hullId = "bastion";
    if (signature_upgrade) s.run = testr::run_of({"signature-bastion"});
    return s;
}

// The sample content's blocks, read as the prepared tree is, give the aegis
// and taunt the enemies meet: plain, and widened by the signature upgrade.
TEST(SampleTuning, AegisAndTauntComeFromTheReadBlocks) {
    enemy::EnemyTuning t;
    std::string label;
    ASSERT_TRUE(enemy::read_enemy(sample::tree(), t, label)) << label;
    const enemy::AegisView plain = enemy::bastion_aegis(t, bastion_ship(false));
    EXPECT_EQ(plain.radius, 12 * kOne);
    EXPECT_EQ(plain.cos_half_arc, 46341);
    EXPECT_EQ(plain.taunt_range, 40 * kOne);
    EXPECT_EQ(plain.taunt_ticks, 180);
    const enemy::AegisView wide = enemy::bastion_aegis(t, bastion_ship(true));
    EXPECT_EQ(wide.radius, 15 * kOne);        // 12 units x 1.25
    EXPECT_EQ(wide.taunt_range, 50 * kOne);   // 40 units x 1.25
    EXPECT_EQ(wide.taunt_ticks, 270);         // 180 ticks x 1.5
    EXPECT_EQ(wide.cos_half_arc, 32768);      // the upgrade's reach arc
    // Portal wells and the crystal's clearance read the same blocks.
    EXPECT_EQ(t.warp_cooldown_ticks, 90);
    EXPECT_EQ(t.eject_speed_min, 2 * kOne);
    EXPECT_EQ(t.crystal_radius, 3 * kOne / 2);
}

} // namespace
} // namespace hv
