#include "enemy/obsidian_fang.h"

#include "content/enemy_tuning.h"
#include "enemy/arrive.h"
#include "enemy/context.h"
#include "enemy/native_step.h"
#include "enemy/shared_ops.h"
#include "math/fixed.h"
#include "records/enemy_state.h"

namespace hv::enemy {

namespace {

constexpr int64_t kReturn = 57;
constexpr int64_t kHold = 58;

} // namespace

void obsidian_fang(EnemyRecord& e, EnemyContext& context) {
    ObsidianFangState& state = kind_state<ObsidianFangState>(e);
    const FangTuning& t = context.tuning->fang;

    // A fresh fang's plate is set up on its first step; the hit handling owns it afterwards.
    if (state.plateHp < 0) state.plateHp = scaled_by_hp(e, t.PLATE_HP);
    e.phase = vec_length(vec_sub(e.pos, e.home)) <= t.ARRIVE_R ? kHold : kReturn;

    const Vec w = nav_waypoint(e, context, e.home);
    const Vec dv = steer_arrive(e.pos, e.vel, w, t.SPEED, t.ACCEL, t.BRAKE);
    const Vec push = separation_push(context, e.id, e.pos, EnemyKind::OBSIDIAN_FANG, t.SEP_RADIUS, t.SEP_ACCEL);
    e.vel = vec_add(vec_add(e.vel, dv), push);

    e.target = nearest_ship(e.pos, context.ships_visible, true, t.REACH);
    const ShipRecord* ship = live_ship(context.ships_visible, e.target);
    const Vec aim = ship ? vec_sub(ship->pos, e.pos) : e.vel;
    if (aim != Vec{}) e.facing = limit_turn(e.facing, vec_direction(aim), t.TURN_ROTOR);

    if (!ship) return;
    const Vec d = vec_sub(ship->pos, e.pos);
    // Only a ship inside the plate's cone is fired at; the clock saves up meanwhile.
    const bool aligned = d != Vec{} && fixed_dot_terms(vec_direction(d), e.facing) >= t.PLATE_COS;
    if (!aligned || !fire_cadence(state.fireDebt, state.fireTick, context.tick, t.FIRE_TICKS, true)) return;
    for (const Vec& rotor : t.PELLET_ROTORS) {
        const Vec a = rotate_by(e.facing, rotor);
        context.shots.push_back(make_enemy_shot(vec_add(e.pos, scaled(a, t.RADIUS)), scaled(a, t.SHOT_SPEED),
                                                t.SHOT_DMG, t.SHOT_LIFE_TICKS, "fang-round", e));
    }
}

} // namespace hv::enemy
