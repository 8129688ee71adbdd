#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/support/pilot_fixture.h"
#include "pilot/pilot_stages.h"
#include "records/ship_input.h"
#include "value/stored_tagged_text.h"

namespace hv {
namespace {

using namespace pilot_test;

struct Flight {
    std::vector<std::string> ships;  // each tick's ship as tagged text
    std::vector<pilot::SolidHit> hits;
    bool supersonic = false;
};

// One hull flown for 120 ticks from a crash into a breakable solid through
// thrust, turns, strafes, boosts, fire and signature presses, through advance_frame or
// stage by stage.
Flight fly(const std::string& hull, bool by_stage) {
    World w;
    for (auto& h : w.prepared->flight.hull) {
        h.SHAPES = {square(kOne / 2)};
        h.DAMP_PER_TICK = kOne / 2;
    }
    // Supersonic within reach of the ships' top speed of 0.5 a tick.
    for (const char* name : {"bastion", "lance", "herald"}) {
        w.prepared->flight.SUPERSONIC_ENTER[name] = kOne / 4;
        w.prepared->flight.SUPERSONIC_EXIT[name] = kOne / 8;
    }
    w.solids.push_back(solid_at(3, {3 * kOne, 0}, kOne));
    w.solids.back().body.hp = 500;
    Flight flight;
    ShipRecord s = make_ship(hull);
    s.pos = {kOne, 0};
    s.vel = {3 * kOne, 0};  // into the solid on the first tick
    for (int64_t t = 0; t < 120; ++t) {
        const ShipInput in = scripted_input(t);
        pilot::PilotFrame frame = w.frame(s);
        frame.supersonic_allowed = true;
        if (by_stage) {
            pilot::PilotStepContext c(frame, in, t);
            for (const pilot::PilotStage& stage : pilot::pilot_stages()) stage.run(c);
            s = std::move(c.next);
        } else {
            s = pilot::advance_frame(frame, in, t);
        }
        flight.ships.push_back(to_tagged_text(write_ship(s)));
        flight.supersonic = flight.supersonic || s.supersonicSince >= 0;
    }
    flight.hits = w.hits;
    return flight;
}

TEST(PilotStages, RunOneByOneTheyGiveWhatAdvanceFrameGives) {
    for (const char* hull : {"bastion", "lance", "herald"}) {
        const Flight whole = fly(hull, false);
        const Flight staged = fly(hull, true);
        ASSERT_EQ(staged.ships.size(), whole.ships.size()) << hull;
        for (std::size_t i = 0; i < whole.ships.size(); ++i) EXPECT_EQ(staged.ships[i], whole.ships[i]) << hull << i;
        ASSERT_EQ(staged.hits.size(), whole.hits.size()) << hull;
        EXPECT_FALSE(whole.hits.empty()) << hull;  // the flight touched the solid
        for (std::size_t i = 0; i < whole.hits.size(); ++i) {
            EXPECT_EQ(staged.hits[i].solid, whole.hits[i].solid) << hull << i;
            EXPECT_EQ(staged.hits[i].damage, whole.hits[i].damage) << hull << i;
        }
        EXPECT_NE(whole.ships.front(), whole.ships.back()) << hull;
        EXPECT_TRUE(whole.supersonic) << hull;  // the flight went supersonic at least once
    }
}

TEST(PilotStages, EveryStageHasItsOwnNameAndTheOpeningOneChecksTheAnchorMode) {
    const std::span<const pilot::PilotStage> stages = pilot::pilot_stages();
    ASSERT_EQ(stages.size(), 12u);
    std::set<std::string> names;
    for (const pilot::PilotStage& stage : stages) names.insert(stage.name);
    EXPECT_EQ(names.size(), stages.size());

    // An unknown anchor mode throws before the hull is looked up.
    World w;
    ShipRecord ship = make_ship("bastion");
    ship.hullId = "no-such-hull";
    pilot::PilotFrame frame = w.frame(ship);
    frame.anchor_mode = "hook";
    const ShipInput in = input();
    pilot::PilotStepContext c(frame, in, 1);
    EXPECT_THROW(stages.front().run(c), std::logic_error);
    EXPECT_EQ(c.hull, nullptr);
}

} // namespace
} // namespace hv
