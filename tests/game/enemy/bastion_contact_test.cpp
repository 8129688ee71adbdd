#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/random.h"
#include "content/enemy_tuning.h"
#include "enemy/context.h"
#include "enemy/step.h"
#include "game/support/test_records.h"
#include "geometry/solid_bodies.h"
#include "pilot/environment/bounds.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

constexpr int64_t kOne = 65536;
constexpr int64_t kTick = 70;
constexpr std::size_t kCrystal = static_cast<std::size_t>(EnemyKind::KILNMAW_CRYSTAL);

enemy::EnemyTuning bastion_tuning() {
    enemy::EnemyTuning t;
    enemy::EnemyQuery q;
    q.radius = kOne;
    t.queries[kCrystal] = q;
    t.damp_per_tick = kOne;
    t.hulls["bastion"];
    t.bastion = enemy::BastionTuning{0, 10 * kOne, 20 * kOne, 6};
    t.upgrades = enemy::UpgradeTuning{kOne / 2, 100, 1500};
    t.contact_rebill = 9;
    enemy::HitGeometry g;
    g.bound_r = kOne;
    g.shapes_null = true;
    t.geometry[kCrystal] = g;
    return t;
}

ShipRecord bastion(int64_t id, int64_t seat, Vec pos, bool signature_upgrade = false) {
    ShipRecord s;
    s.id = id;
    s.seat = seat;
    s.pos = pos;
    s.facing = {kOne, 0};
    s.hp = 50;
    s.hullId = "bastion";
    if (signature_upgrade) s.run = testr::run_of({"signature-bastion"});
    return s;
}

EnemyRecord crystal_at(int64_t id, Vec pos) {
    EnemyRecord e;
    e.kind = EnemyKind::KILNMAW_CRYSTAL;
    e.id = id;
    e.hp = 8;
    e.pos = pos;
    e.facing = {kOne, 0};
    e.taunter = -1;
    e.state = fresh_state(e.kind, 0);
    return e;
}

enemy::EnemyStepResult step(const enemy::EnemyTuning& t, const std::vector<EnemyRecord>& enemies,
                            const std::vector<std::optional<ShipRecord>>& seats) {
    static const NoneBounds bounds;
    Random random{1};
    auto context = enemy::make_context(t, enemies, seats, {}, {}, {}, {}, &bounds, kTick, random, 100, 0, 1);
    return enemy::step_world(enemies, seats, *context, nullptr, {});
}

TEST(BastionAegis, TheSignatureUpgradeWidensTheAegisAndTheTaunt) {
    const enemy::EnemyTuning t = bastion_tuning();
    const enemy::AegisView plain = enemy::bastion_aegis(t, bastion(1, 0, {}));
    EXPECT_EQ(plain.radius, 10 * kOne);
    EXPECT_EQ(plain.cos_half_arc, 0);
    EXPECT_EQ(plain.taunt_range, 20 * kOne);
    EXPECT_EQ(plain.taunt_ticks, 6);
    const enemy::AegisView wide = enemy::bastion_aegis(t, bastion(1, 0, {}, true));
    EXPECT_EQ(wide.radius, 15 * kOne);
    EXPECT_EQ(wide.cos_half_arc, kOne / 2);
    EXPECT_EQ(wide.taunt_range, 30 * kOne);
    EXPECT_EQ(wide.taunt_ticks, 1);  // round_div(100 * 6, 1000) is 1; never below 1
}

TEST(BastionAegis, AbsorbingShrinksTheAegisAndBreaksItAtZero) {
    ShipRecord s = bastion(1, 0, {});
    s.k.aegisHp = 5;
    s.k.chargeStartTick = 3;
    s.k.firedCharged = true;
    s.k.rampSinceTick = 4;
    const ShipRecord held = enemy::absorb_in_aegis(s, 3, kTick);
    EXPECT_EQ(held.k.aegisHp, 2);
    EXPECT_EQ(held.k.breakTick, 0);  // unset before: written as 0
    EXPECT_FALSE(held.k.chargeStartTick.has_value());
    EXPECT_FALSE(held.k.firedCharged.has_value());
    EXPECT_FALSE(held.k.rampSinceTick.has_value());
    const ShipRecord broken = enemy::absorb_in_aegis(held, 7, kTick);
    EXPECT_EQ(broken.k.aegisHp, 0);
    EXPECT_EQ(broken.k.breakTick, kTick);
}

TEST(BastionTaunt, TheLaterBastionInSeatOrderTaunts) {
    const enemy::EnemyTuning t = bastion_tuning();
    ShipRecord a = bastion(11, 0, {-5 * kOne, 0});
    ShipRecord b = bastion(12, 1, {5 * kOne, 0});
    a.lastSigTick = kTick;
    b.lastSigTick = kTick;
    ShipRecord idle = bastion(13, 2, {0, 0});
    idle.lastSigTick = kTick - 1;  // no signature this tick: no taunt
    const enemy::EnemyStepResult pass = step(t, {crystal_at(1, {0, 50 * kOne}), crystal_at(2, {0, 0})}, {a, b, idle});
    EXPECT_EQ(pass.enemies[0].taunter, -1);  // out of range
    EXPECT_EQ(pass.enemies[1].taunter, 12);
    EXPECT_EQ(pass.enemies[1].tauntFor, 6);
}

TEST(BastionAegis, AnAegisTakesAConsumingPartsContactAndTheKill) {
    enemy::EnemyTuning t = bastion_tuning();
    t.contacts[kCrystal] = enemy::ContactRule{4, true, true, "kilnmaw-crystal"};
    ShipRecord s = bastion(11, 3, {0, 0});
    s.k.aegisHp = 10;
    const enemy::EnemyStepResult pass = step(t, {crystal_at(1, {5 * kOne, 0})}, {s});
    EXPECT_EQ(pass.seats[0]->k.aegisHp, 6);
    EXPECT_EQ(pass.seats[0]->hp, 50);  // no hull contact
    EXPECT_EQ(pass.enemies[0].gone, kTick);
    EXPECT_EQ(pass.enemies[0].hp, 0);
    EXPECT_EQ(pass.enemies[0].killer, 3);  // the seat, for the scoreboard
    // Behind the bastion (outside its half arc) the aegis takes nothing.
    const enemy::EnemyStepResult behind = step(t, {crystal_at(1, {-5 * kOne, 0})}, {s});
    EXPECT_EQ(behind.seats[0]->k.aegisHp, 10);
}

TEST(BastionAegis, ANonConsumingContactWaitsForTheRebill) {
    enemy::EnemyTuning t = bastion_tuning();
    t.contacts[kCrystal] = enemy::ContactRule{4, false, true, "kilnmaw-crystal"};
    ShipRecord s = bastion(11, 0, {0, 0});
    s.k.aegisHp = 10;
    const enemy::EnemyStepResult pass = step(t, {crystal_at(1, {kOne, 0})}, {s});
    EXPECT_EQ(pass.seats[0]->k.aegisHp, 6);
    EXPECT_FALSE(pass.enemies[0].gone.has_value());
    EXPECT_EQ(pass.enemies[0].contactFor, 9);
}

} // namespace
} // namespace hv
