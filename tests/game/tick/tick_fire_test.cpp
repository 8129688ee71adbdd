#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "combat/kind_rules.h"
#include "game/support/tick_harness.h"

namespace hv::tick::advance_test {
namespace {

// One seat at the origin facing +x, holding fire on the ticks fire() names.
TickInput held_fire(const WorldState& world, int64_t tick, bool fire = true) {
    TickInput input;
    input.tick = tick;
    for (std::size_t i = 0; i < world.crew.size(); ++i) {
        ShipInput in;
        in.fire = fire ? 1 : 0;
        input.inputs.push_back(in);
    }
    return input;
}

WorldState lone_ship(std::shared_ptr<EncounterState> state) {
    WorldState world = corridor_world(0, std::move(state));
    world.crew.push_back(ship(0, Vec{}));
    world.seats.push_back(100);
    return world;
}

const BoltRecord* bolt_by_id(const WorldState& world, int64_t id) {
    for (const BoltRecord& b : world.bolts)
        if (b.body.id == id) return &b;
    return nullptr;
}

std::vector<const Event*> events_of(const std::vector<Event>& events, EventKind kind) {
    std::vector<const Event*> found;
    for (const Event& e : events)
        if (e.kind() == kind) found.push_back(&e);
    return found;
}

// The bolt a seat fires: 8 units a tick from the muzzle 6 units ahead, life
// range / speed = 25 ticks, the id the tick's counter stood at.
TEST(TickFire, HeldFireMakesBoltsWithTheCountersIdsThatFlyAndExpire) {
    auto module = std::make_shared<ScriptedModule>();
    const std::unique_ptr<Prepared> prepared = scripted_prepared(module);
    WorldState world = lone_ship(scripted_state());
    Random random(1);
    struct Shot {
        int64_t tick;
        int64_t id;
    };
    const std::vector<Shot> shots{{1, 1000}, {5, 1001}, {9, 1002}, {13, 1003}};
    for (int64_t t = 1; t <= 27; ++t) {
        // Fire held for the first 13 ticks: shots on 1, 5, 9 and 13 (interval 4).
        const TickResult result = advance(world, *prepared, held_fire(world, t, t <= 13), random, nullptr);
        ASSERT_TRUE(world.crew[0]);
        EXPECT_EQ(world.crew[0]->pos, Vec{}) << t;  // no thrust: the ship stays
        const bool fires = t <= 13 && (t - 1) % 4 == 0;
        EXPECT_EQ(world.crew[0]->lastFireTick, fires ? t : std::min<int64_t>(13, (t - 1) / 4 * 4 + 1)) << t;
        const std::vector<const Event*> fired = events_of(result.events, EventKind::WEAPON_FIRED);
        ASSERT_EQ(fired.size(), fires ? 1u : 0u) << t;
        if (fires) {
            EXPECT_EQ(fired[0]->entity(), 100);
            const auto* payload = fired[0]->payload_if<WeaponFiredPayload>();
            ASSERT_NE(payload, nullptr);
            EXPECT_EQ(payload->hull_id, "bastion");
            EXPECT_EQ(payload->seat, 0);
            EXPECT_FALSE(payload->charged);
        }
        std::size_t live = 0;
        for (const Shot& s : shots) {
            const BoltRecord* b = bolt_by_id(world, s.id);
            // Made on its tick, moved once each later tick, gone on its die tick.
            const bool alive = t >= s.tick && t < s.tick + 25;
            ASSERT_EQ(b != nullptr, alive) << "tick " << t << " bolt " << s.id;
            if (!b) continue;
            ++live;
            EXPECT_EQ(b->body.pos, units(6 + 8 * (t - s.tick), 0)) << t;
            EXPECT_EQ(b->body.vel, units(8, 0));
            EXPECT_EQ(b->dieTick, s.tick + 25);
            EXPECT_EQ(b->dmg, kGunDamage);
            EXPECT_EQ(b->owner, 100);
            EXPECT_EQ(b->hullId, "bastion");
        }
        EXPECT_EQ(world.bolts.size(), live) << t;
        // The counter moves past every bolt made.
        const auto made = std::count_if(shots.begin(), shots.end(), [t](const Shot& s) { return s.tick <= t; });
        EXPECT_EQ(world.nextEntityId, 1000 + made) << t;
    }
    EXPECT_EQ(world.crew[0]->shotsFired, 4);
    // Tick 26 ended the first bolt's life, tick 27 holds only the last three.
    EXPECT_EQ(world.bolts.size(), 3u);
}

TEST(TickFire, BoltThatLeavesTheArenaIsDropped) {
    // A circle of 50 units: the bolt from 6 units out crosses it on its 6th move.
    auto module = std::make_shared<ScriptedModule>(50 * kOne);
    const std::unique_ptr<Prepared> prepared = scripted_prepared(module);
    WorldState world = lone_ship(scripted_state());
    Random random(1);
    for (int64_t t = 1; t <= 8; ++t) {
        advance(world, *prepared, held_fire(world, t, t == 1), random, nullptr);
        const BoltRecord* b = bolt_by_id(world, 1000);
        if (t <= 6) {
            ASSERT_NE(b, nullptr) << t;
            EXPECT_EQ(b->body.pos, units(6 + 8 * (t - 1), 0));
        } else {
            EXPECT_EQ(b, nullptr) << t;
            // Whatever is left is the splash of the dropped bolt, not the bolt.
            for (const BoltRecord& left : world.bolts) EXPECT_EQ(left.hullId, "splash");
        }
    }
    EXPECT_EQ(world.crew[0]->shotsFired, 1);
}

// An enemy of 25 hit points 60 units ahead: a bolt made on tick s moves from
// 54 to 62 units on tick s + 7, so the first three bolts strike on ticks 8, 12
// and 16 and the third kills it.
TEST(TickFire, BoltsHitAndKillAnEnemyInTheirPath) {
    auto module = std::make_shared<ScriptedModule>();
    const std::unique_ptr<Prepared> prepared = scripted_prepared(module);
    WorldState world = lone_ship(scripted_state());
    world.nextEntityId = 900;
    world.enemies.push_back(make_enemy(900, kBenchKind, units(60, 0), 25 * kOne, 0, SpawnOptions{}));
    world.nextEntityId = 1000;
    const int64_t cause = combat::rule_of(prepared->combat, world.enemies[0]).attack_object
                              ? ENEMY_DESPAWN_ATTACK_OBJECT
                              : ENEMY_DESPAWN_KILLED;
    Random random(1);
    std::vector<int64_t> hit_ticks;
    int64_t kill_tick = -1;
    int64_t hp = 25 * kOne;
    for (int64_t t = 1; t <= 30 && kill_tick < 0; ++t) {
        // The seat's own oldest bolt (splash fragments aside) is the one to strike.
        int64_t leading = -1;
        for (const BoltRecord& b : world.bolts)
            if (b.hullId == "bastion" && (leading < 0 || b.body.id < leading)) leading = b.body.id;
        const TickResult result = advance(world, *prepared, held_fire(world, t), random, nullptr);
        const std::vector<const Event*> departed = events_of(result.events, EventKind::ENEMY_DEPARTED);
        if (world.enemies.empty()) {
            kill_tick = t;
            ASSERT_EQ(departed.size(), 1u) << t;
            EXPECT_EQ(departed[0]->entity(), 900);
            const auto* payload = departed[0]->payload_if<EnemyDepartedPayload>();
            ASSERT_NE(payload, nullptr);
            EXPECT_EQ(payload->cause, cause);
            ASSERT_NE(payload->entity, nullptr);
            EXPECT_EQ(payload->entity->id, 900);
            EXPECT_EQ(payload->entity->killer, 0);  // seat 0
            ASSERT_EQ(world.deaths.size(), 1u);
            EXPECT_EQ(world.deaths[0].id, 900);
            EXPECT_EQ(world.deaths[0].tick, t);
            EXPECT_EQ(world.deaths[0].cause, cause);
            EXPECT_EQ(bolt_by_id(world, leading), nullptr) << t;
            hit_ticks.push_back(t);
            break;
        }
        EXPECT_TRUE(departed.empty()) << t;
        ASSERT_EQ(world.enemies.size(), 1u);
        if (world.enemies[0].hp != hp) {
            EXPECT_EQ(world.enemies[0].hp, hp - kGunDamage) << t;
            hp = world.enemies[0].hp;
            hit_ticks.push_back(t);
            EXPECT_EQ(bolt_by_id(world, leading), nullptr) << t;  // spent on the hit
        }
    }
    EXPECT_EQ(hit_ticks, (std::vector<int64_t>{8, 12, 16}));
    EXPECT_EQ(kill_tick, 16);
    // No bolt of the seat got past the enemy while it stood.
    for (const BoltRecord& b : world.bolts) EXPECT_TRUE(b.hullId != "bastion" || b.body.pos.x < 60 * kOne);
    EXPECT_EQ(world.crew[0]->shotsFired, 4);  // ticks 1, 5, 9 and 13
}

// A module's gun override is the gun of the shot: two pellets of 3 hit points
// at 5 units a tick from 2 units ahead, one shot every 2 ticks, life 20 ticks.
TEST(TickFire, ModuleGunOverrideIsTheGunOfTheShot) {
    auto module = std::make_shared<ScriptedModule>();
    module->gun = plain_gun(2);
    const std::unique_ptr<Prepared> prepared = scripted_prepared(module);
    WorldState world = lone_ship(scripted_state());
    Random random(1);
    for (int64_t t = 1; t <= 5; ++t) advance(world, *prepared, held_fire(world, t), random, nullptr);
    // Shots on ticks 1, 3 and 5, two bolts each, ids in firing order.
    ASSERT_EQ(world.bolts.size(), 6u);
    EXPECT_EQ(world.nextEntityId, 1006);
    for (std::size_t i = 0; i < world.bolts.size(); ++i) {
        const BoltRecord& b = world.bolts[i];
        const int64_t shot_tick = 1 + 2 * static_cast<int64_t>(i / 2);
        EXPECT_EQ(b.body.id, 1000 + static_cast<int64_t>(i));
        EXPECT_EQ(b.body.pos, units(2 + 5 * (5 - shot_tick), 0)) << i;
        EXPECT_EQ(b.body.vel, units(5, 0));
        EXPECT_EQ(b.dmg, 3 * kOne);
        EXPECT_EQ(b.dieTick, shot_tick + 20);
    }
}

// The herald's charge gun fires on release; a hold of the charge time or more
// makes a charged, piercing bolt of the charge damage, and the fire event says so.
TEST(TickFire, HeraldReleaseFiresAChargedBoltAfterAFullHold) {
    struct Case {
        int64_t release;  // first tick without fire, held from tick 1
        bool charged;
    };
    for (const Case c : {Case{6, false}, Case{11, true}, Case{15, true}}) {
        auto module = std::make_shared<ScriptedModule>();
        const std::unique_ptr<Prepared> prepared = scripted_prepared(module);
        WorldState world = corridor_world(0, scripted_state());
        world.crew.push_back(make_ship(100, 0, 1000, 0, Vec{}, Vec{kOne, 0}, ShipRun(), "herald"));
        world.seats.push_back(100);
        Random random(1);
        std::vector<Event> fired;
        for (int64_t t = 1; t <= c.release; ++t) {
            TickResult result = advance(world, *prepared, held_fire(world, t, t < c.release), random, nullptr);
            for (const Event* e : events_of(result.events, EventKind::WEAPON_FIRED)) fired.push_back(*e);
            ASSERT_EQ(world.bolts.empty(), t < c.release) << c.release << " tick " << t;
        }
        ASSERT_EQ(world.bolts.size(), 1u);
        const BoltRecord& b = world.bolts[0];
        EXPECT_EQ(b.body.id, 1000);
        EXPECT_EQ(b.hullId, "herald");
        EXPECT_EQ(b.dmg, c.charged ? kHeraldChargeDamage : kGunDamage) << c.release;
        EXPECT_EQ(b.charged.value_or(false), c.charged);
        EXPECT_EQ(b.pierce.value_or(false), c.charged);
        EXPECT_EQ(world.crew[0]->lastFireTick, c.release);
        ASSERT_EQ(fired.size(), 1u);
        EXPECT_EQ(fired[0].tick(), c.release);
        const auto* payload = fired[0].payload_if<WeaponFiredPayload>();
        ASSERT_NE(payload, nullptr);
        EXPECT_EQ(payload->hull_id, "herald");
        EXPECT_EQ(payload->charged, c.charged);
    }
}

// Held fire through many ticks with enemies in the way: the same worlds and
// events with and without a scratch, and shots and kills really happened.
TEST(TickFire, FiringTicksAreTheSameWithAndWithoutScratch) {
    const std::unique_ptr<Prepared> prepared = collimator_prepared();
    WorldState start = corridor_world(3);
    for (std::size_t i = 0; i < 3; ++i) start.crew[i]->pos = units(100, 20 * static_cast<int64_t>(i) - 20);
    for (int64_t k = 0; k < 6; ++k) {
        start.enemies.push_back(
            make_enemy(start.nextEntityId, kBenchKind, units(160 + 10 * k, 20 * (k % 3) - 20), 15 * kOne, 0, {}));
        start.nextEntityId = wrap_add(start.nextEntityId, 1);
    }
    add_solids(start, 8);
    struct Run {
        std::vector<std::string> digests;
        std::vector<std::string> events;
        int64_t shots = 0;
        int64_t kills = 0;
    };
    const auto run = [&](bool with_scratch) {
        Run r;
        WorldState world = start;
        Random random(11);
        Scratch scratch;
        for (int64_t t = 1; t <= 40; ++t) {
            const TickResult result = advance(world, *prepared, held_fire(world, t), random,
                                              with_scratch ? &scratch : nullptr);
            r.digests.push_back(world_digest(world));
            for (const Event& e : result.events) {
                r.events.push_back(value_digest(write_event(e)));
                if (e.kind() == EventKind::WEAPON_FIRED) ++r.shots;
                if (e.kind() == EventKind::ENEMY_DEPARTED) ++r.kills;
            }
        }
        return r;
    };
    const Run scratch = run(true);
    const Run bare = run(false);
    EXPECT_EQ(scratch.digests, bare.digests);
    EXPECT_EQ(scratch.events, bare.events);
    EXPECT_EQ(scratch.shots, 3 * 10);  // three seats, one shot every 4 ticks
    EXPECT_GT(scratch.kills, 0);
}

} // namespace
} // namespace hv::tick::advance_test
