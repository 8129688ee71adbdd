#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/event_derivation.h"
#include "content/prepared.h"
#include "game/support/test_module.h"
#include "records/enemy_state.h"
#include "world/step_records.h"

namespace hv::tick {
namespace {

using testing::BareModule;
using testing::TestState;

constexpr int64_t T = 500;

// Adds two events of its own, numbered from the first ordinal it is given.
class EventfulModule : public BareModule {
public:
    std::vector<Event> extra_events(const WorldState&, const std::vector<Event>&, int64_t tick,
                                    int64_t first) const override {
        return {Event(tick, first, EventKind::RACE_LAP, 9, RaceLapPayload{0, 1, 2}),
                Event(tick, first + 1, EventKind::RACE_FINISH, 9, RaceFinishPayload{0, 3})};
    }
};

struct Derivation {
    Prepared prepared;
    BareModule bare;
    EventfulModule eventful;
    std::vector<Event> commit_events;
    int64_t tick = T;

    Derivation() {
        prepared.flight.gun[1].RAMP_TICKS = 10;  // lance
        prepared.flight.gun[2].RAMP_TICKS = 10;  // herald
    }

    EventList run(const WorldState& before, const WorldState& after, const std::vector<EnemyRecord>& stepped = {},
                  const std::vector<TelegraphRecord>& telegraphs = {}, bool seat_flag = true, int64_t first = 0,
                  bool module_events = false) {
        const Module& module = module_events ? static_cast<const Module&>(eventful) : bare;
        EventContext context{tick, first, 6, GunUnitsOf(prepared, module, tick),
                             ModuleEventsOf(module, after, commit_events, tick, context), seat_flag};
        return derive_events(before, after, stepped, telegraphs, context);
    }
};

ShipRecord ship(int64_t id, const std::string& hull) {
    ShipRecord s;
    s.id = id;
    s.hullId = hull;
    return s;
}

WorldState world() {
    WorldState w;
    w.encounter = std::make_shared<TestState>("slagworks", 0);
    return w;
}

std::vector<EventKind> kinds(const EventList& events) {
    std::vector<EventKind> out;
    for (const Event& e : events) out.push_back(e.kind());
    return out;
}

TEST(EventDerivationTest, SeatEventsInTableOrderAfterTheModulesEvents) {
    WorldState before = world(), after = world();
    ShipRecord b0 = ship(10, "lance");
    ShipRecord a0 = b0;
    a0.lastSigTick = T;
    a0.lastFireTick = T;
    a0.k.rampSinceTick = T - 10;
    auto anchor_run = std::make_shared<ShipRun>();
    anchor_run->anchor = true;
    a0.run = anchor_run;
    a0.anchorShot = true;
    a0.anchored = true;
    a0.anchorBody = 4;
    a0.anchorX = 65536;
    a0.anchorY = -3;
    a0.downed = true;
    a0.downBy = "enemy:leech";

    ShipRecord b1 = ship(11, "bastion");
    b1.anchored = true;
    b1.anchorLen = 900;
    b1.downed = true;
    ShipRecord a1 = b1;
    a1.anchorLen = 800;
    a1.downed = false;

    before.crew = {b0, b1};
    after.crew = {a0, a1};
    Derivation d;
    const EventList events = d.run(before, after, {}, {}, true, 4, true);
    EXPECT_EQ(kinds(events),
              (std::vector<EventKind>{EventKind::RACE_LAP, EventKind::RACE_FINISH, EventKind::SIGNATURE_CAST,
                                      EventKind::WEAPON_FIRED, EventKind::ANCHOR_PICKUP, EventKind::ANCHOR_CAST,
                                      EventKind::ANCHOR_LATCH, EventKind::PILOT_DOWNED, EventKind::ANCHOR_REEL,
                                      EventKind::PILOT_RESPAWN}));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].ordinal(), 4 + static_cast<int64_t>(i));
        EXPECT_EQ(events[i].tick(), T);
    }
    const auto* sig = events[2].payload_if<SignatureSeatPayload>();
    ASSERT_NE(sig, nullptr);
    EXPECT_EQ(sig->hull_id, "lance");
    EXPECT_EQ(sig->seat, 0);
    const auto* fired = events[3].payload_if<WeaponFiredPayload>();
    ASSERT_NE(fired, nullptr);
    EXPECT_TRUE(fired->ramped);
    EXPECT_FALSE(fired->charged);
    EXPECT_FALSE(fired->sustaining);
    const auto* latch = events[6].payload_if<AnchorLatchPayload>();
    ASSERT_NE(latch, nullptr);
    EXPECT_EQ(latch->body, 4);
    EXPECT_EQ(latch->x, 65536);
    EXPECT_EQ(latch->y, -3);
    EXPECT_EQ(events[7].payload_if<PilotDownedPayload>()->by, "enemy:leech");
    EXPECT_EQ(events[8].entity(), 11);
    EXPECT_EQ(events[8].payload_if<AnchorReelPayload>()->length, 800);
}

TEST(EventDerivationTest, RampedAndCharged) {
    struct Case {
        std::string hull;
        int64_t since;
        int64_t ramp_ticks;
        std::optional<bool> fired_charged;
        bool ramped;
        bool charged;
    };
    const Case cases[] = {
        {"lance", T - 10, 10, std::nullopt, true, false},  // held exactly RAMP_TICKS
        {"lance", T - 9, 10, std::nullopt, false, false},  // one tick short
        {"lance", T - 50, 0, std::nullopt, false, false},  // a gun without a ramp
        {"bastion", T - 50, 10, true, false, false},       // only the lance ramps, only the herald charges
        {"herald", T - 50, 10, true, false, true},
        {"herald", T - 50, 10, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        Derivation d;
        d.prepared.flight.gun[0].RAMP_TICKS = c.ramp_ticks;
        d.prepared.flight.gun[1].RAMP_TICKS = c.ramp_ticks;
        WorldState before = world(), after = world();
        ShipRecord b = ship(1, c.hull);
        ShipRecord a = b;
        a.lastFireTick = T;
        a.k.rampSinceTick = c.since;
        a.k.firedCharged = c.fired_charged;
        before.crew = {b};
        after.crew = {a};
        const EventList events = d.run(before, after);
        ASSERT_EQ(events.size(), 1u) << c.hull;
        const auto* fired = events[0].payload_if<WeaponFiredPayload>();
        ASSERT_NE(fired, nullptr);
        EXPECT_EQ(fired->ramped, c.ramped) << c.hull << " " << c.since;
        EXPECT_EQ(fired->charged, c.charged) << c.hull;
    }
}

TEST(EventDerivationTest, SeatsThatGiveNoEvents) {
    ShipRecord b = ship(1, "bastion");
    b.lastSigTick = T;  // unchanged: no second cast
    ShipRecord a = b;
    a.anchored = true;
    a.anchorLen = 5;
    b.anchored = true;
    b.anchorLen = 4;  // lengthened: no reel
    ShipRecord sustained = ship(1, "lance");
    sustained.lastFireTick = T;
    sustained.sustainFromTick = T - 3;

    Derivation d;
    WorldState before = world(), after = world();
    before.crew = {b, ship(1, "lance")};
    after.crew = {a, sustained};
    EXPECT_TRUE(d.run(before, after).empty());

    ShipRecord fired = ship(1, "bastion");
    fired.lastFireTick = T;
    before.crew = {ship(1, "bastion"), std::nullopt, ship(3, "bastion")};
    after.crew = {ship(2, "bastion"), fired, fired};  // id changed, seat was empty, id changed
    EXPECT_TRUE(d.run(before, after).empty());

    before.crew = {ship(1, "bastion")};
    after.crew = {fired};
    EXPECT_EQ(d.run(before, after).size(), 1u);
    EXPECT_TRUE(d.run(before, after, {}, {}, false).empty());  // seat events off
    after.encounter = std::make_shared<TestState>("impound", 0);  // a leg change
    EXPECT_TRUE(d.run(before, after).empty());
}

EnemyRecord enemy(int64_t id, EnemyKind kind) {
    EnemyRecord e;
    e.id = id;
    e.kind = kind;
    e.state = fresh_state(kind, 0);
    return e;
}

TEST(EventDerivationTest, WorldEventsInOrder) {
    WorldState before = world(), after = world();
    before.clears = 1;
    after.clears = 2;

    EnemyRecord hive = enemy(1, EnemyKind::HIVE);
    before.enemies = {hive};
    EnemyRecord vented = hive;
    vented.state.get_if<HiveState>()->ventTick = T;
    EnemyRecord leech = enemy(2, EnemyKind::LEECH);
    leech.state.get_if<LeechState>()->impactTick = T;
    EnemyRecord torch = enemy(3, EnemyKind::TORCH);
    torch.state.get_if<TorchState>()->impactTick = T - 1;  // an old impact
    EnemyRecord flash = enemy(4, EnemyKind::LEECH);       // minted and killed this tick
    EnemyRecord born = enemy(5, EnemyKind::TORCH);
    after.enemies = {vented, born};

    DeathRecord death;
    death.id = 4;
    death.tick = T;
    death.cause = 2;
    death.pos = {7, 8};
    DeathRecord old_death = death;
    old_death.tick = T - 1;
    after.deaths = {old_death, death};

    BoltRecord quiet;
    quiet.body.id = 20;
    BoltRecord blast = quiet;
    blast.body.id = 21;
    blast.body.pos = {3, 4};
    blast.shockwaveFor = 2;
    BoltRecord still = blast;
    still.body.id = 22;
    before.bolts = {quiet, still};
    after.bolts = {quiet, blast, still};

    TelegraphRecord old_tg;
    old_tg.body.id = 30;
    old_tg.fillFor = 5;
    TelegraphRecord striking;
    striking.body.id = 31;
    striking.fillFor = 0;
    striking.flashFor = 6;
    TelegraphRecord fresh;
    fresh.body.id = 32;
    fresh.fillFor = 9;
    before.telegraphs = {old_tg, striking};

    Derivation d;
    const EventList events = d.run(before, after, {vented, leech, torch, flash}, {old_tg, striking, fresh}, true, 3);
    EXPECT_EQ(kinds(events),
              (std::vector<EventKind>{EventKind::RAID_CLEARED, EventKind::ENEMY_BORN, EventKind::HIVE_VENT,
                                      EventKind::ENEMY_DETONATED, EventKind::ENEMY_DEPARTED,
                                      EventKind::EXPLOSIVE_IMPACT, EventKind::HAZARD_IMPACT, EventKind::HAZARD_BORN}));
    for (std::size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].ordinal(), 3 + static_cast<int64_t>(i));
    const std::vector<int64_t> entities = {-1, 5, 1, 2, 4, 21, 31, 32};
    for (std::size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].entity(), entities[i]) << i;

    const auto* cleared = events[0].payload_if<RaidClearedPayload>();
    EXPECT_EQ(cleared->encounter_id, "slagworks");
    EXPECT_EQ(cleared->clears, 2);
    const auto* departed = events[4].payload_if<EnemyDepartedPayload>();
    ASSERT_NE(departed, nullptr);
    EXPECT_EQ(departed->cause, 2);
    EXPECT_EQ(departed->entity->kind, EnemyKind::LEECH);
    EXPECT_EQ(departed->entity->pos, (Vec{7, 8}));
    EXPECT_EQ(events[5].payload_if<ImpactPayload>()->pos, (Vec{3, 4}));
    EXPECT_EQ(events[7].payload_if<HazardPayload>()->entity->fillFor, 9);
}

TEST(EventDerivationTest, SameInputsSameEvents) {
    WorldState before = world(), after = world();
    after.enemies = {enemy(8, EnemyKind::HIVE), enemy(9, EnemyKind::TORCH)};
    Derivation d;
    const EventList a = d.run(before, after);
    const EventList b = d.run(before, after);
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(write_event(a[i]).equals(write_event(b[i])));
}

TEST(EventDerivationDeathTest, ForeignKindStateIsFatal) {
    WorldState before = world(), after = world();
    EnemyRecord wrong = enemy(1, EnemyKind::LEECH);
    wrong.kind = EnemyKind::HIVE;
    Derivation d;
    EXPECT_DEATH(d.run(before, after, {wrong}), "enemy state: leech is not hive");
}

} // namespace
} // namespace hv::tick
