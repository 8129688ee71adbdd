#pragma once

// Worlds for the steps of the support and hive kinds: several enemies, solid
// bodies as marks, and one enemy stepped among the others.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "content/enemy_tuning.h"
#include "enemy/context.h"
#include "enemy/step.h"
#include "game/support/enemy_world.h"
#include "geometry/solid_bodies.h"
#include "math/fixed.h"

namespace hv::enemy_test {

// A tuning whose registry knows the kinds (radius 1.0), no damping, grid from 2^20.
inline enemy::EnemyTuning tuning_for(std::initializer_list<EnemyKind> kinds) {
    return registry_tuning(kinds, 12, 2 * kOne);
}

// A solid body of radius r, standing still.
inline SolidBody body_at(int64_t id, Vec pos, int64_t r) { return solid_at(id, pos, r, {kOne, 0}); }

// The step of the world's enemy at index i as the driver runs it (without
// the motion step), the others standing as they are.
inline EnemyRecord step_among(EnemyWorld& w, std::size_t i, enemy::EnemyContext& context, int64_t tick = 30) {
    w.prepare(context, false, tick);
    EnemyRecord out = w.enemies[i];
    enemy::dispatch(out, context);
    return out;
}

// Applies the context's deferred effects, each aimed at target, in order;
// answers the hit points each one added.
inline std::vector<int64_t> hp_gains(const enemy::EnemyContext& context, EnemyRecord& target) {
    std::vector<int64_t> gains;
    for (const enemy::DeferredEffect& effect : context.deferred) {
        EXPECT_EQ(effect.target, target.id);
        const int64_t before = target.hp;
        effect.apply(target);
        gains.push_back(target.hp - before);
    }
    return gains;
}

// A quarter turn a tick: wide enough that a turn toward a point ahead lands on it.
inline Vec wide_rotor() { return {0, kOne}; }

} // namespace hv::enemy_test
