#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/random.h"
#include "game/support/holdout_sample.h"
#include "game/support/siege_world.h"
#include "holdout/prepared.h"
#include "holdout/slagworks_state.h"
#include "holdout/yard_ops.h"

namespace hv::holdout {
namespace {

constexpr int64_t k1 = 65536;

ObjectiveRecord objective(int64_t hp, int64_t hp_max, int64_t shield, int64_t shield_max) {
    ObjectiveRecord o = objective_make(1, Vec{}, hp_max, shield_max);
    o.hp = hp;
    o.shield = shield;
    return o;
}

TEST(HoldoutObjective, HitsDrainsAndRefillsChangeCopies) {
    struct Case {
        const char* what;
        std::function<ObjectiveRecord(const ObjectiveRecord&)> op;
        ObjectiveRecord from;
        int64_t hp, shield, hit, dead, refill;
    };
    const ObjectiveRecord full = objective(100 * k1, 100 * k1, 20 * k1, 20 * k1);
    const ObjectiveRecord down = objective(0, 100 * k1, 0, 20 * k1);
    const ObjectiveRecord bare = objective(50 * k1, 100 * k1, 0, 20 * k1);
    const std::vector<Case> cases{
        {"shield first", [](const ObjectiveRecord& o) { return objective_damage(o, 30 * k1, 7); }, full, 90 * k1, 0, 7, -1, -1},
        {"all of it", [](const ObjectiveRecord& o) { return objective_damage(o, 120 * k1, 7); }, full, 0, 0, 7, 7, -1},
        {"no damage", [](const ObjectiveRecord& o) { return objective_damage(o, 0, 7); }, full, 100 * k1, 20 * k1, -1, -1, -1},
        {"a wreck", [](const ObjectiveRecord& o) { return objective_damage(o, k1, 7); }, down, 0, 0, -1, -1, -1},
        {"drain", [](const ObjectiveRecord& o) { return objective_drain_shield(o, 5 * k1, 7); }, full, 100 * k1, 15 * k1, 7, -1, -1},
        {"drain empty", [](const ObjectiveRecord& o) { return objective_drain_shield(o, 5 * k1, 7); }, bare, 50 * k1, 0, -1, -1, -1},
        {"gain", [](const ObjectiveRecord& o) { return objective_add_shield(o, 50 * k1); }, bare, 50 * k1, 20 * k1, -1, -1, -1},
        {"refill", [](const ObjectiveRecord& o) { return objective_refill_shield(o, 7); }, bare, 50 * k1, 20 * k1, -1, -1, 7},
        {"refill a wreck", [](const ObjectiveRecord& o) { return objective_refill_shield(o, 7); }, down, 0, 0, -1, -1, -1},
        {"restore", [](const ObjectiveRecord& o) { return objective_restore(o, 7); }, bare, 100 * k1, 20 * k1, -1, -1, 7},
        {"restore a wreck", [](const ObjectiveRecord& o) { return objective_restore(o, 7); }, down, 0, 0, -1, -1, -1},
    };
    for (const Case& c : cases) {
        const ObjectiveRecord before = c.from;
        const ObjectiveRecord o = c.op(c.from);
        EXPECT_EQ(c.from, before) << c.what;
        EXPECT_EQ(o.hp, c.hp) << c.what;
        EXPECT_EQ(o.shield, c.shield) << c.what;
        EXPECT_EQ(o.hitTick, c.hit) << c.what;
        EXPECT_EQ(o.deadTick, c.dead) << c.what;
        EXPECT_EQ(o.refillTick, c.refill) << c.what;
    }
}

TEST(HoldoutObjective, RescalingKeepsTheShareAndOneUnitOfHull) {
    const ObjectiveRecord half = objective(50 * k1, 100 * k1, 10 * k1, 20 * k1);
    const ObjectiveRecord up = objective_rescale(half, 200 * k1, 40 * k1);
    EXPECT_EQ(up.hp, 100 * k1);
    EXPECT_EQ(up.shield, 20 * k1);
    EXPECT_EQ(objective_rescale(objective(k1, 100 * k1, 0, 0), 10 * k1, 0).hp, k1);  // 0.1 becomes 1.0
    EXPECT_EQ(objective_rescale(objective(k1, 100 * k1, 0, 0), k1 / 2, 0).hp, k1);    // even above the maximum
    EXPECT_EQ(objective_rescale(objective(0, 100 * k1, 0, 0), 50 * k1, 0).hp, 0);
    const ObjectiveRecord odd = objective(33, 97, 5, 7);
    EXPECT_EQ(objective_rescale(odd, 97, 7), odd);
    EXPECT_EQ(bit_count(0b101101), 4);
    EXPECT_EQ(bit_count(-1), 64);
}

TEST(HoldoutHotSet, RunsAroundTheRingAreDrawnAgain) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        Random random(seed);
        const uint64_t mask = pick_hot_mask(8, 0, 3, 0, random);
        std::vector<int64_t> hot;
        for (int64_t i = 0; i < 8; ++i)
            if ((mask >> i) & 1u) hot.push_back(i);
        ASSERT_EQ(hot.size(), 3u);
        const bool run = (hot[1] == hot[0] + 1 && hot[2] == hot[1] + 1) || (hot[0] == 0 && hot[2] == 7 && (hot[1] == 1 || hot[1] == 6));
        EXPECT_FALSE(run) << mask;
    }
    // Three of four always form a run: after 24 tries the first three.
    Random random(5);
    EXPECT_EQ(pick_hot_mask(4, 0, 3, 0, random), 0b0111u);
    // Two are always fine, wherever they lie; nothing is wanted of an empty yard.
    Random two(6);
    EXPECT_EQ(bit_count(static_cast<int64_t>(pick_hot_mask(8, 0b11, 2, 2, two))), 2);
    EXPECT_EQ(pick_hot_mask(0, 0, 3, 0, two), 0u);
    EXPECT_EQ(pick_hot_mask(5, 0, 0, 0, two), 0u);
}

TEST(HoldoutHotSet, LiveValuesMoveOntoTheNewHotSet) {
    std::vector<ObjectiveRecord> objs;
    for (int64_t i = 0; i < 6; ++i) objs.push_back(i < 3 ? objective((10 + i) * k1, 20 * k1, i * k1, 5 * k1) : objective(0, 20 * k1, 0, 5 * k1));
    for (ObjectiveRecord& o : objs) o.deadTick = 3;
    const std::vector<ObjectiveRecord> moved = objectives_with_hot(objs, 0b101001, 9);
    EXPECT_EQ(moved[0], objs[0]);  // already carries its own values
    EXPECT_EQ(moved[3].hp, 11 * k1);
    EXPECT_EQ(moved[3].shield, k1);
    EXPECT_EQ(moved[3].refillTick, 9);
    EXPECT_EQ(moved[3].deadTick, -1);
    EXPECT_EQ(moved[5].hp, 12 * k1);
    EXPECT_EQ(moved[5].shield, 2 * k1);
    for (const size_t i : {size_t{1}, size_t{2}}) {
        EXPECT_EQ(moved[i].hp, 0);
        EXPECT_EQ(moved[i].shield, 0);
        EXPECT_EQ(moved[i].refillTick, -1);
    }
}

TEST(HoldoutHotSet, TheSiteNeverLeadsTheFocus) {
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        Random random(seed);
        const std::vector<int64_t> focus = focus_order(0b10110, 5, random, 2);
        ASSERT_EQ(focus.size(), 3u);
        EXPECT_NE(focus[0], 2);
        EXPECT_TRUE(std::is_permutation(focus.begin(), focus.end(), std::vector<int64_t>{1, 2, 4}.begin()));
    }
    Random random(1);
    EXPECT_EQ(focus_order(0b100, 5, random, 2), (std::vector<int64_t>{2}));
}

struct YardFixture {
    HoldoutPrepared prepared;
    std::shared_ptr<SlagworksState> state = std::make_shared<SlagworksState>();
    Random random{4};

    YardFixture() {
        std::string error;
        EXPECT_TRUE(read_prepared(holdout_sample::root("slagworks"), prepared, error)) << error;
        for (int64_t i = 0; i < 3; ++i) state->objs.push_back(objective_make(10 + i, Vec{i * 100 * k1, 0}, 50 * k1, 5 * k1));
        state->id = "slagworks";
        state->round = 1;
        state->squadSize = 2;
        state->hot = 0b011;
        state->site = 0;
        state->focusTick = 0;
        state->sentTick = -1;
        state->spawnPauseUntil = -1;
    }
};

TEST(HoldoutSite, AForcedChoiceWithoutAlternativeKeepsTheSite) {
    YardFixture f;
    f.state->hot = 0b001;
    choose_site(*f.state, f.random, 40, true);
    EXPECT_EQ(f.state->site, 0);
    EXPECT_EQ(f.state->focusTick, 40);
    // A site that went cold is replaced even unforced.
    f.state->hot = 0b110;
    choose_site(*f.state, f.random, 41, false);
    EXPECT_TRUE(f.state->site == 1 || f.state->site == 2);
    EXPECT_EQ(current_site(*f.state), f.state->site);
    f.state->phase = 1;
    EXPECT_EQ(current_site(*f.state), -1);
}

TEST(HoldoutSite, TheHotSetKeepsItsCapAndTheFocusFollowsABreak) {
    YardFixture f;
    f.state->hot = 0b111;  // above HOT_LIVE 2
    SlagworksState previous = *f.state;
    previous.phase = 1;
    update_hot_objectives(*f.state, previous, f.prepared, 30, f.random);
    EXPECT_EQ(bit_count(f.state->hot), 2);
    ASSERT_EQ(f.state->focus.size(), 2u);
    for (size_t i = 0; i < 3; ++i) {
        const bool hot = (f.state->hot >> i) & 1;
        EXPECT_EQ(f.state->objs[i].hp > 0, hot) << i;  // only hot objectives stand
    }
    EXPECT_EQ(current_site(*f.state), f.state->site);
    EXPECT_GE(f.state->site, 0);
}

TEST(HoldoutSite, TheSiegeElitePinsTheSite) {
    YardFixture f;
    f.prepared.roles[static_cast<size_t>(EnemyKind::BELLOWS)] = HoldoutRole{"siege-elite", false};
    const EnemyRecord elite = siege_test::marked(EnemyKind::BELLOWS, 77, Vec{}, 11);
    f.state->siegeOwner = 77;
    f.state->spawnPauseUntil = 50;
    steer_site(*f.state, f.prepared, {0, 0}, {elite}, f.random, 44);
    EXPECT_EQ(f.state->site, 1);
    EXPECT_EQ(f.state->focusTick, 50);
}

TEST(HoldoutSite, PressureMovesTheSiteOnlyWhenTheSiegeLagsOutsidePauses) {
    const auto steered = [](const std::function<void(YardFixture&)>& change) {
        YardFixture f;
        f.prepared.roles[static_cast<size_t>(f.prepared.nodes[0].kind)] = HoldoutRole{"siege", false};
        f.prepared.focus_ticks = 10;
        f.prepared.focus_pause_ticks = 5;
        f.prepared.spawn_base_ticks = 100;
        f.state->plan = {3, 0};
        f.state->phaseTick = 20;
        change(f);
        steer_site(*f.state, f.prepared, {1, 0}, {}, f.random, 40);
        return *f.state;
    };
    const SlagworksState moved = steered([](YardFixture&) {});
    EXPECT_EQ(moved.site, 1);
    EXPECT_EQ(moved.spawnPauseUntil, 45);
    EXPECT_EQ(moved.spawnPausedTicks, 1);
    EXPECT_EQ(moved.focusTick, 45);
    const std::vector<std::pair<const char*, std::function<void(YardFixture&)>>> held{
        {"a spawn pause", [](YardFixture& f) { f.state->spawnPauseUntil = 41; }},
        {"a milestone", [](YardFixture& f) { f.state->milestone = true; }},
        {"everything sent", [](YardFixture& f) { f.state->sentTick = 30; }},
        {"a recent move", [](YardFixture& f) { f.state->focusTick = 35; }},
        {"the siege on time", [](YardFixture& f) { f.state->plan = {1, 0}; }},
    };
    for (const auto& [what, change] : held) {
        const SlagworksState s = steered(change);
        EXPECT_EQ(s.site, 0) << what;
        EXPECT_EQ(s.spawnPausedTicks, 0) << what;
    }
}

} // namespace
} // namespace hv::holdout
