#include <gtest/gtest.h>

#include <vector>

#include "base/random.h"
#include "content/enemy_tuning.h"
#include "enemy/siege_ops.h"
#include "enemy/siege_target.h"
#include "game/support/siege_world.h"
#include "math/fixed.h"
#include "records/enemy_record.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

using siege_test::kOne;
using siege_test::marked;

constexpr int64_t kTick = 70;

// Objectives 21, 22, 23 at 0, 90 and 180 degrees, 200 units out.
std::vector<enemy::SiegeCandidate> objectives() {
    return {{21, {200 * kOne, 0}}, {22, {0, 200 * kOne}}, {23, {-200 * kOne, 0}}};
}

TEST(KilnmawSiegeTarget, MovesOnCounterClockwiseBetweenAttacks) {
    struct Case {
        const char* name;
        std::vector<enemy::SiegeCandidate> candidates;
        int64_t phase;
        int64_t mark;
        bool cradle;
        int64_t mark_after;
        bool direct;
        int64_t relocated;
    };
    const std::vector<enemy::SiegeCandidate> all = objectives();
    const Case cases[] = {
        {"next after a finished attack", all, 80, 21, true, 22, false, kTick},
        {"wraps round", all, 80, 23, true, 21, false, kTick},
        {"the only objective again", {all[1]}, 80, 22, true, 22, true, kTick},
        {"lost target", {all[0], all[2]}, 81, 22, false, 23, false, kTick},
        {"kept target", all, 80, 21, false, 21, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const enemy::EnemyTuning tuning = siege_test::siege_tuning();
        Vec point{};
        for (const auto& o : all) {
            if (o.id == c.mark) point = o.pos;
        }
        EnemyRecord e = marked(EnemyKind::KILNMAW, 4, {0, 50 * kOne}, c.mark, point);
        e.phase = c.phase;
        auto& state = *e.state.get_if<KilnmawState>();
        state.nextCradle = c.cradle;
        state.directTravel = false;
        state.attackTick = 60;
        Random random(1);
        const enemy::SiegePolicyContext policy{c.candidates, &random, kOne, nullptr, kTick};
        enemy::siege_target(e, policy, tuning);
        EXPECT_EQ(state.mark, c.mark_after);
        EXPECT_EQ(state.directTravel, c.direct);
        EXPECT_EQ(state.relocationTick, c.relocated);
        EXPECT_FALSE(state.nextCradle);
        EXPECT_EQ(e.phase, 80);
        // The home: on the orbit, in the target's direction.
        const Vec u = vec_direction(Vec{state.markX, state.markY});
        EXPECT_EQ(e.home, (Vec{fixed_mul(u.x, 100 * kOne), fixed_mul(u.y, 100 * kOne)}));
    }
}

TEST(KilnmawSiegeTarget, AWindingUpKilnmawKeepsItsHome) {
    const enemy::EnemyTuning tuning = siege_test::siege_tuning();
    const std::vector<enemy::SiegeCandidate> all = objectives();
    EnemyRecord e = marked(EnemyKind::KILNMAW, 4, {0, 50 * kOne}, 21, all[0].pos);
    e.phase = 81;
    e.home = {3, 3};
    Random random(1);
    enemy::siege_target(e, enemy::SiegePolicyContext{all, &random, kOne, nullptr, kTick}, tuning);
    EXPECT_EQ(e.home, (Vec{3, 3}));
    EXPECT_EQ(e.phase, 81);
}

TEST(SiegeTargetDeathTest, OnlySiegeElitesHaveAPolicy) {
    const enemy::EnemyTuning tuning = siege_test::siege_tuning();
    EnemyRecord e = marked(EnemyKind::GLINT, 4, {0, 0});
    Random random(1);
    EXPECT_DEATH(enemy::siege_target(e, enemy::SiegePolicyContext{{}, &random, kOne, nullptr, kTick}, tuning),
                 "siege_target: no siege target policy for kind glint");
}

} // namespace
} // namespace hv
