#include <gtest/gtest.h>

#include <vector>

#include "game/support/berth_yard.h"
#include "game/support/enemy_world.h"
#include "game/support/siege_world.h"
#include "holdout/objective_step.h"
#include "holdout/threat.h"
#include "records/enemy_state.h"

namespace hv::holdout {
namespace {

using berth_test::kOne;
using berth_test::units;

constexpr int64_t kTick = 50;

struct Pass {
    HoldoutPrepared prepared = berth_test::prepared();
    SlagworksState yard = berth_test::yard();
    enemy::EnemyTuning tuning = siege_test::siege_tuning();
    std::vector<std::optional<ShipRecord>> ships;
    std::vector<EnemyRecord> enemies;
    std::vector<HazardStrike> strikes;
    Random random{3};

    StrikeContext context(std::vector<int64_t>* hurt = nullptr) {
        StrikeContext c;
        c.objectives = &yard.objs;
        c.hot = static_cast<uint64_t>(yard.hot);
        c.clearTick = -1;
        c.ships = &ships;
        c.enemies = &enemies;
        c.strikes = &strikes;
        c.tick = kTick;
        c.random = &random;
        c.units = &tuning;
        c.tables = &prepared;
        c.hurtIds = hurt;
        return c;
    }
};

HazardStrike strike_at(Vec at, int64_t dmg) {
    HazardStrike s;
    s.pos = at;
    s.r = 5 * kOne;
    s.dmg = dmg;
    return s;
}

TEST(ObjectiveContacts, KeepEightFreshAttackersOneEntryEach) {
    struct Case {
        std::vector<int64_t> ticks;  // one attacker per entry, ids 1, 2, ...
        int64_t id;
        std::vector<int64_t> want;  // ids after the new contact
    };
    const std::vector<Case> cases = {
        {{50, 50, 50, 50, 50, 50, 50, 50}, 9, {2, 3, 4, 5, 6, 7, 8, 9}},  // full: the first goes
        {{50, 50, 50}, 2, {1, 2, 3}},                                     // listed: refreshed in place
        {{10, 50, 19, 20}, 7, {2, 4, 7}},                                 // older than 30 ticks dropped
    };
    for (const Case& c : cases) {
        ObjectiveRecord o = berth_test::objective(1, {});
        for (size_t i = 0; i < c.ticks.size(); ++i)
            o.contacts.push_back({static_cast<int64_t>(i + 1), 0, 0, c.ticks[i], false, false});
        record_contact(o, 5, 6, c.id, kTick, true, true);
        std::vector<int64_t> ids;
        for (const ObjectiveContact& k : o.contacts) ids.push_back(k.attackerId);
        EXPECT_EQ(ids, c.want);
        for (const ObjectiveContact& k : o.contacts) {
            if (k.attackerId == c.id) {
                EXPECT_EQ(k, (ObjectiveContact{c.id, 5, 6, kTick, true, true}));
            }
        }
    }
}

TEST(ObjectiveStrikes, StrikesHitLiveHotObjectivesUnderTheirOwnIds) {
    Pass p;
    p.yard.objs[0].shield = 3;
    p.yard.objs[0].shieldMax = 3;
    p.yard.hot = 0b011;  // objective 73 is not open to attack
    HazardStrike skipped = strike_at(units(40, 0), 9);
    skipped.damagesObjectives = false;
    HazardStrike elsewhere = strike_at(units(-40, 0), 9);
    elsewhere.objective = 999;  // only that objective may be hit
    p.strikes = {skipped, strike_at(units(40, 0), 5), elsewhere, strike_at(units(0, 40), 9),
                 strike_at(units(-40, 0), 4)};
    const StrikeResult r = resolve_objective_strikes(p.context(), false);
    EXPECT_EQ(r.objectives[0].hp, 98);
    EXPECT_EQ(r.objectives[0].shield, 0);
    EXPECT_EQ(r.objectives[0].contacts, (std::vector<ObjectiveContact>{{-3, 40 * kOne, 0, kTick, false, true}}));
    EXPECT_EQ(r.objectives[1].hp, 96);
    EXPECT_EQ(r.objectives[1].contacts.at(0).attackerId, -6);
    EXPECT_EQ(r.objectives[2], p.yard.objs[2]);
    EXPECT_EQ(r.besieged, 0u);
    EXPECT_TRUE(r.telegraphs.empty());

    // With a list for struck ids the values stay and only the ids are listed.
    std::vector<int64_t> hurt;
    const StrikeResult listed = resolve_objective_strikes(p.context(&hurt), false);
    EXPECT_EQ(hurt, (std::vector<int64_t>{71, 72}));
    EXPECT_EQ(listed.objectives[0].hp, 100);
    EXPECT_EQ(listed.objectives[0].hitTick, kTick);
}

TEST(ObjectiveStrikes, ALeechDrainsIntoItsStoreAndAHoldingLeechIsEngaged) {
    Pass p;
    p.prepared.leech_drain = 4;
    p.prepared.roles[static_cast<size_t>(EnemyKind::LEECH)] = HoldoutRole{"specialist", false};
    p.yard.objs[0].shield = p.yard.objs[0].shieldMax = 3;
    p.tuning.leech.WINDUP_TICKS = 2;
    p.tuning.leech.FED_CAP = 100;
    EnemyRecord leech = enemy_test::enemy_at(EnemyKind::LEECH, 10, units(50, 0));
    leech.common.holdoutObjective = 71;
    leech.phase = 54;
    auto& s = *leech.state.get_if<LeechState>();
    s.mark = 71;
    s.latchTicks = 2;
    p.enemies = {leech};
    const StrikeResult r = resolve_objective_strikes(p.context(), false);
    EXPECT_EQ(r.objectives[0].shield, 0);
    EXPECT_EQ(r.drained, 1u);
    const auto& after = *r.enemies[0].state.get_if<LeechState>();
    EXPECT_EQ(after.fed, 3);  // what the shield gave, not the drain asked
    EXPECT_EQ(after.marks, (std::vector<int64_t>{71}));
    EXPECT_EQ(r.objectives[0].contacts.at(0), (ObjectiveContact{10, 50 * kOne, 0, kTick, true, true}));

    // Idle and stuck late in a round: phase 56 keeps it, any other retires it.
    for (const int64_t phase : {56, 53}) {
        Pass q;
        q.prepared.stuck_ticks = 5;
        EnemyRecord idle = enemy_test::enemy_at(EnemyKind::LEECH, 11, units(60, 0));
        idle.phase = phase;
        idle.pinnedFor = 5;
        q.enemies = {idle};
        const StrikeResult late = resolve_objective_strikes(q.context(), true);
        EXPECT_EQ(late.enemies[0].gone.has_value(), phase != 56) << phase;
        EXPECT_EQ(late.enemies[0].pos, idle.pos);
    }
}

TEST(ObjectiveStrikes, AKilledEliteLeavesALastLaughARetiredOneDoesNot) {
    for (const int64_t cause : {ENEMY_DESPAWN_KILLED, ENEMY_DESPAWN_CULLED}) {
        Pass p;
        p.prepared.modifiers = {"last-laugh"};
        p.prepared.last_laugh_r = 7;
        p.prepared.last_laugh_fill_ticks = 8;
        p.prepared.last_laugh_dmg = 9;
        EnemyRecord elite = siege_test::marked(EnemyKind::BELLOWS, 20, units(10, 10));
        elite.gone = kTick;
        elite.hp = 0;
        elite.despawnCause = cause;
        p.enemies = {elite};
        const StrikeResult r = resolve_objective_strikes(p.context(), false);
        ASSERT_EQ(r.telegraphs.size(), cause == ENEMY_DESPAWN_KILLED ? 1u : 0u) << cause;
        if (r.telegraphs.empty()) continue;
        const TelegraphRequest& t = r.telegraphs[0];
        EXPECT_EQ((std::vector<int64_t>{t.x, t.y, t.r, t.fillTicks, t.dmg}),
                  (std::vector<int64_t>{10 * kOne, 10 * kOne, 7, 8, 9}));
        ASSERT_TRUE(t.notes);
        EXPECT_EQ(t.notes->by, "hazard:last-laugh");
        EXPECT_EQ(t.notes->lastLaugh, true);
        EXPECT_EQ(t.notes->siegeOwner, 20);
    }
}

TEST(ObjectiveStrikes, ACulverinKeepsItsObjectiveWhenNothingIsHot) {
    Pass p;
    p.yard.hot = 0;
    EnemyRecord gun = enemy_test::enemy_at(EnemyKind::CULVERIN, 30, units(60, 0));
    gun.common.holdoutObjective = 72;
    EnemyRecord sapper = enemy_test::enemy_at(EnemyKind::SAPPER, 31, units(60, 5));
    p.enemies = {gun, sapper};
    const StrikeResult r = resolve_objective_strikes(p.context(), false);
    EXPECT_EQ(r.enemies[0].common.holdoutObjective, 72);
    EXPECT_FALSE(r.enemies[1].common.holdoutObjective.has_value());

    // With objectives open the culverin takes the site's one and stands off it.
    Pass q;
    q.prepared.arty_dirs = {{kOne, 0}, {0, kOne}};
    q.prepared.arty_standoff = 3 * kOne;
    EnemyRecord fresh = enemy_test::enemy_at(EnemyKind::CULVERIN, 32, units(0, -60));
    q.enemies = {fresh};
    StrikeContext c = q.context();
    c.siegeObjective = 72;
    const StrikeResult placed = resolve_objective_strikes(c, false);
    EXPECT_EQ(placed.enemies[0].common.holdoutObjective, 72);
    // Ring 0 about 72 turned outward from the origin: (-55, 0) and
    // (-40, -15); the gun takes the free one nearer to it.
    EXPECT_EQ(placed.enemies[0].home, units(-40, -15));
}

TEST(ObjectiveStrikes, HuntersGoRoundObjectivesToShipsAndChaffTakesABerth) {
    Pass p;
    ShipRecord ship;
    ship.pos = units(0, 0);
    p.ships = {std::nullopt, ship};
    // The straight way to the ship runs through objective 71 at (40, 0).
    EnemyRecord hunter = enemy_test::enemy_at(EnemyKind::CHIMERA, 40, units(80, 0));
    EnemyRecord chaff = enemy_test::enemy_at(EnemyKind::BURR, 41, units(40, 30));
    p.enemies = {hunter, chaff};
    const StrikeResult r = resolve_objective_strikes(p.context(), false);
    // Past the objective's near side: 15 units aside and 15 on towards the ship.
    EXPECT_EQ(r.enemies[0].home, units(25, -15));
    // Chaff seeks no ship: its berth above the nearest objective.
    EXPECT_EQ(r.enemies[1].home, units(40, 18));
    EXPECT_FALSE(r.enemies[0].gone.has_value());
}

TEST(ObjectiveThreat, CountsLiveTargetsAndTelegraphsThatMayHitObjectives) {
    Pass p;
    p.yard.objs[2].hp = 0;
    p.yard.objs[1].hitTick = kTick;
    p.yard.objs[2].hitTick = kTick;
    StrikeResult r;
    r.objectives = p.yard.objs;
    EnemyRecord elite = siege_test::marked(EnemyKind::BELLOWS, 1, units(0, 0), 71, units(40, 0));
    EnemyRecord gone = siege_test::marked(EnemyKind::BELLOWS, 2, units(0, 0), 71, units(40, 0));
    gone.gone = kTick;
    EnemyRecord torch = enemy_test::enemy_at(EnemyKind::TORCH, 3, units(0, 0));
    torch.state.get_if<TorchState>()->mark = 73;  // a dead objective counts for nothing
    EnemyRecord glint = enemy_test::enemy_at(EnemyKind::GLINT, 4, units(0, 0));
    TelegraphRecord near;
    near.body.pos = units(-40, 0);
    near.body.r = kOne;
    near.fillFor = 3;
    TelegraphRecord harmless = near;
    harmless.body.pos = units(40, 0);
    harmless.k = TelegraphNotes{};
    harmless.k->damagesObjectives = false;
    const YardThreat t = objective_threat(r, {elite, gone, torch, glint}, {near, harmless},
                                          p.prepared.objective_r, kTick, p.prepared);
    EXPECT_EQ(t.attackers, (std::vector<int64_t>{1, 0, 0}));
    EXPECT_EQ(t.incoming, 0b010);
    EXPECT_EQ(t.struck, 0b010);
}

} // namespace
} // namespace hv::holdout
