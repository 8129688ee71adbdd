#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "content/opening_layout.h"
#include "game/support/holdout_sample.h"

namespace hv::tick {
namespace {

using namespace advance_test;

// A yard whose seat 1 runs a fork overcharge until tick 100.
SlagworksState forked_yard() {
    SlagworksState s;
    reset_yard_focus(s, {});
    s.ocKind[1] = kOverchargeFork;
    s.ocUntil[1] = 100;
    return s;
}

TEST(HoldoutOvercharge, ASeatsSlotGivesItsGunWithinItsListsOnly) {
    const auto module = holdout_sample::build(holdout_sample::root("impound"));
    ASSERT_TRUE(module);
    const ShipRecord lance = make_ship(100, 1, 1000, 0, {}, Vec{kOne, 0}, ShipRun(), "lance");
    struct Case {
        const char* name;
        int64_t seat;
        int64_t tick;
        void (*edit)(SlagworksState&);
        bool overridden;
    };
    const Case cases[] = {
        {"the forked seat", 1, 99, nullptr, true},
        {"its overcharge has run out", 1, 100, nullptr, false},
        {"a seat without one", 0, 5, nullptr, false},
        {"a seat past the sixteen", 16, 5, nullptr, false},
        {"a negative seat", -1, 5, nullptr, false},
        {"a snapshot's short kind list", 1, 5, [](SlagworksState& s) { s.ocKind.resize(1); }, false},
        {"a snapshot's short burst list", 1, 5, [](SlagworksState& s) { s.ocBurstTick.clear(); }, false},
    };
    for (const Case& c : cases) {
        SlagworksState s = forked_yard();
        if (c.edit) c.edit(s);
        const std::optional<GunUnits> gun = module->gun_override(s, lance, c.seat, lance, c.tick);
        ASSERT_EQ(gun.has_value(), c.overridden) << c.name;
        // One extra pellet each side of the lance's single one.
        if (gun) {
            EXPECT_EQ(gun->PELLET_BASE.size(), 3u) << c.name;
        }
    }
}

// Bolts in the air after one tick in which the yard's only seat fires.
std::size_t bolts_of_one_shot(int64_t oc_kind) {
    std::unique_ptr<Prepared> prepared = collimator_prepared();
    prepared->module = holdout_sample::build(holdout_sample::root("slagworks"));
    OpeningLayout layout;
    Random launch(11);
    EXPECT_TRUE(prepared->module->fill_layout(1, 500, launch, layout));
    auto& yard = dynamic_cast<YardState&>(*layout.state);
    yard.ocKind[0] = oc_kind;
    yard.ocUntil[0] = 1000;
    WorldState world = corridor_world(1, layout.state);
    world.solids = layout.bodies;
    world.nextEntityId = layout.next_entity_id;
    Random random(5);
    TickInput input;
    input.tick = 1;
    ShipInput fire;
    fire.fire = 1;
    fire.aim = Vec{kOne, 0};
    input.inputs.push_back(fire);
    advance(world, *prepared, input, random, nullptr);
    return world.bolts.size();
}

TEST(HoldoutOvercharge, AnOverchargedSeatFiresTheForkThroughTheTick) {
    EXPECT_EQ(bolts_of_one_shot(kOverchargeNone), 1u);
    EXPECT_EQ(bolts_of_one_shot(kOverchargeFork), 3u);
}

} // namespace
} // namespace hv::tick
