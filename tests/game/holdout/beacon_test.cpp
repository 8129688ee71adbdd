#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/random.h"
#include "game/support/holdout_sample.h"
#include "holdout/beacon_prepared.h"
#include "holdout/beacon_state.h"
#include "holdout/slagworks_state.h"
#include "math/fixed.h"

namespace hv::holdout {
namespace {

std::shared_ptr<const BeaconPrepared> rows() {
    std::string error;
    auto out = read_beacon_prepared(holdout_sample::root("last-beacon"), error);
    EXPECT_NE(out, nullptr) << error;
    return out;
}

TEST(BeaconPrepared, PanelsEmptyAndMalformed) {
    NativeValue tree = holdout_sample::root("last-beacon");
    sample::at(tree, "module.prepared.panels") = NativeValue::array();
    std::string error;
    const auto empty = read_beacon_prepared(tree, error);
    ASSERT_NE(empty, nullptr) << error;
    EXPECT_TRUE(empty->panels.empty());
    sample::at(tree, "module.prepared.panels") =
        sample::parse(R"([{"center": {"$v": [0, 0]}, "radius": 1, "angle": 0, "step": 0, "shape": {"kind": "circle"}}])");
    EXPECT_EQ(read_beacon_prepared(tree, error), nullptr);
    EXPECT_EQ(error, "last-beacon panel");
}

TEST(BeaconPrepared, APanelSolidStandsAlongItsAngle) {
    const auto b = rows();
    const BeaconPanel& panel = b->panels[0];
    const SolidRecord s = panel_solid(panel, 9, 0);
    EXPECT_EQ(s.body.id, 9);
    EXPECT_EQ(s.body.pos, (Vec{panel.radius, 0}));
    EXPECT_EQ(s.body.facing, (Vec{kFixedOne, 0}));
    EXPECT_EQ(s.blocks, 13);
    EXPECT_EQ(s.style, "lighthouse-panel");
    EXPECT_EQ(s.body.r, panel.shape.boundR);
    const SolidRecord q = panel_solid_moved(s, panel, 1 << 18);  // a quarter turn
    EXPECT_EQ(q.body.id, 9);
    EXPECT_EQ(q.body.pos, (Vec{0, panel.radius}));
    EXPECT_EQ(q.body.shapes, s.body.shapes);
}

// Draws the sweep planner makes, counted on a copy of the source.
int64_t draws(const Random& before, const Random& after) {
    Random r = before;
    int64_t n = 0;
    while (!(r == after) && n < 100) {
        Random::next_u32(r);
        ++n;
    }
    return n;
}

TEST(BeaconSweep, PlansSweepsAndPauses) {
    const auto b = rows();  // sweeps 20-40 ticks, pauses 5-10, 30% fast
    Random random(12);
    Random before = random;
    const GazeSweep held{1, 50, 1};
    EXPECT_EQ(sweep_advance(held, 49, random, *b), held);
    EXPECT_EQ(random, before);  // nothing drawn before the end

    const GazeSweep pause = sweep_advance(held, 50, random, *b);
    EXPECT_EQ(pause.drive, 0);
    EXPECT_EQ(pause.last, 1);
    EXPECT_GE(pause.until, 55);
    EXPECT_LE(pause.until, 60);

    const GazeSweep first = sweep_advance(GazeSweep{}, 7, random, *b);
    EXPECT_EQ(first.drive, 1);
    EXPECT_EQ(first.last, 1);
    EXPECT_GE(first.until, 27);

    // After a pause: a slow sweep after a slow one turns back without a
    // direction draw; a fast one draws its direction.
    int slow = 0, fast = 0;
    for (uint32_t seed = 0; seed < 60; ++seed) {
        Random r(seed);
        const Random start = r;
        const GazeSweep next = sweep_advance(GazeSweep{0, 10, 1}, 10, r, *b);
        if (next.drive == -1) {
            ++slow;
            EXPECT_LE(draws(start, r), 4) << seed;
        } else {
            ++fast;
            EXPECT_TRUE(next.drive == 2 || next.drive == -2) << seed;
        }
        EXPECT_EQ(next.last, next.drive);
    }
    EXPECT_GT(slow, 0);
    EXPECT_GT(fast, 0);
}

TEST(BeaconState, WritesAndReadsBack) {
    beacon_rows::BeaconState s;
    s.id = "last-beacon";
    s.round = 2;
    s.panelAngles = {1, 2};
    s.panelIds = {30, 31};
    Gaze g;
    g.shape = "cone";
    g.len = 5;
    s.gazes = {g};
    s.gazeRound = 2;
    s.gazeSweep = GazeSweep{-2, 40, -2};
    const NativeValue v = s.write();
    const auto back = beacon_rows::read_beacon_state(v);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->write().equals(v));
    EXPECT_EQ(back->gazes, s.gazes);
    EXPECT_FALSE(back->gazes[0].stateTick.has_value());

    auto copy = std::static_pointer_cast<beacon_rows::BeaconState>(back->clone());
    copy->panelAngles[0] = 99;
    EXPECT_EQ(back->panelAngles[0], 1);
}

TEST(BeaconState, RefusesForeignOrIncompleteValues) {
    beacon_rows::BeaconState s;
    s.id = "last-beacon";
    const NativeValue good = s.write();
    ASSERT_NE(beacon_rows::read_beacon_state(good), nullptr);

    NativeValue slag = good;
    sample::at(slag, "id") = NativeValue::text("slagworks");
    NativeValue no_sweep = good;
    sample::erase(no_sweep, "gazeSweep");
    NativeValue wide_sweep = good;
    sample::at(wide_sweep, "gazeSweep").append_field("x", NativeValue::integer(1));
    NativeValue extra = good;
    extra.append_field("zzz", NativeValue::integer(1));
    NativeValue bad_gaze = good;
    sample::at(bad_gaze, "gazes") = sample::parse(R"([{"shape": "cone"}])");
    for (const NativeValue* v : {&slag, &no_sweep, &wide_sweep, &extra, &bad_gaze})
        EXPECT_EQ(beacon_rows::read_beacon_state(*v), nullptr);
}

} // namespace
} // namespace hv::holdout
