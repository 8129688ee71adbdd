#pragma once

// A tuning and a world for the steps of the natively stepped kinds: every
// profile starts at zero, and a test sets the values its behaviour reads.

#include <cstdint>
#include <utility>
#include <vector>

#include "content/enemy_tuning.h"
#include "enemy/context.h"
#include "enemy/step.h"
#include "game/support/enemy_world.h"
#include "math/fixed.h"
#include "records/enemy_record.h"

namespace hv::native_test {

using testv::kOne;

// The turn of a rotor of angle a (2^20 units a turn).
inline Vec rotor(int64_t a) { return unit_vector_at(trig_table(), a); }

// Registry entries for the ten kinds and their children, a lance hull, no
// damping and a fine enemy grid.
inline enemy::EnemyTuning native_tuning() {
    return enemy_test::registry_tuning(
        {EnemyKind::BURR, EnemyKind::CHIMERA, EnemyKind::CHIMERA_SHARD, EnemyKind::EXECUTIONER, EnemyKind::GRAPNEL,
         EnemyKind::IMPACTOR, EnemyKind::LIEN_COUPLER, EnemyKind::LIEN_ENGINE, EnemyKind::OBSIDIAN_FANG,
         EnemyKind::SAPPER, EnemyKind::GRIT},
        64, 0);
}

// The enemy world with every enemy of the list in place: step_at runs the
// kind step of one of them (without the motion step) and answers its record.
struct NativeWorld : enemy_test::EnemyWorld {
    // Arena bounds for the edge push in place of the unbounded arena.
    const ArenaBounds* arena = nullptr;

    explicit NativeWorld(enemy::EnemyTuning t, int64_t seat_count_ = 1)
        : EnemyWorld(std::move(t), 3, seat_count_) {}

    EnemyRecord step_at(std::size_t index, enemy::EnemyContext& context, int64_t tick = 30) {
        prepare(context, false, tick);
        if (arena) context.arena = arena;
        EnemyRecord out = enemies[index];
        enemy::dispatch(out, context);
        return out;
    }

    // Steps enemy 0 on ticks first .. first + n - 1, carrying its record from
    // tick to tick; each tick's outputs are left to `each`.
    template <typename Each>
    void run(int64_t first, int64_t n, Each each) {
        for (int64_t tick = first; tick < first + n; ++tick) {
            enemy::EnemyContext context;
            enemies[0] = step_at(0, context, tick);
            each(tick, enemies[0], context);
        }
    }
};

} // namespace hv::native_test
