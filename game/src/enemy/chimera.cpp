#include "enemy/chimera.h"

#include "content/enemy_tuning.h"
#include "enemy/arrive.h"
#include "enemy/context.h"
#include "enemy/native_step.h"
#include "enemy/shared_ops.h"
#include "math/fixed.h"
#include "records/enemy_state.h"

namespace hv::enemy {

namespace {

constexpr int64_t kHold = 64;
constexpr int64_t kShardIdle = 0;
constexpr int64_t kShardHunt = 66;
constexpr const char* kRound = "chimera-round";

} // namespace

void chimera(EnemyRecord& e, EnemyContext& context) {
    ChimeraState& state = kind_state<ChimeraState>(e);
    const ChimeraTuning& t = context.tuning->chimera;

    e.phase = kHold;
    const Vec w = nav_waypoint(e, context, e.home);
    const Vec dv = steer_arrive(e.pos, e.vel, w, t.SPEED, t.ACCEL, wrap_mul(2, t.ACCEL));
    const Vec push = separation_push(context, e.id, e.pos, EnemyKind::CHIMERA, t.SEP_RADIUS, t.SEP_ACCEL);
    e.vel = vec_add(vec_add(e.vel, dv), push);

    e.target = nearest_ship(e.pos, context.ships_visible, true, t.REACH);
    const ShipRecord* ship = live_ship(context.ships_visible, e.target);
    Vec aim = e.vel;
    if (ship) {
        aim = vec_sub(ship->pos, e.pos);
    } else if (vec_length(vec_sub(e.pos, e.home)) > t.RADIUS) {
        aim = vec_sub(e.home, e.pos);
    }
    if (aim != Vec{}) e.facing = limit_turn(e.facing, vec_direction(aim), t.TURN_ROTOR);

    if (!ship || ship->pos == e.pos) return;
    if (!fire_cadence(state.fireDebt, state.fireTick, context.tick, t.FIRE_TICKS, true)) return;
    // The round leaves along the line to the ship, not the facing.
    const Vec a = vec_direction(vec_sub(ship->pos, e.pos));
    const int64_t side = state.eye == 0 ? t.EYE_OFFSET : wrap_neg(t.EYE_OFFSET);
    state.eye = state.eye == 0 ? 1 : 0;
    const Vec muzzle = vec_add(vec_add(e.pos, scaled(a, t.RADIUS)), scaled(perp(a), side));
    context.shots.push_back(make_enemy_shot(muzzle, scaled(a, t.SHOT_SPEED), t.SHOT_DMG, t.SHOT_LIFE_TICKS, kRound, e));
}

void chimera_shard(EnemyRecord& e, EnemyContext& context) {
    ChimeraShardState& state = kind_state<ChimeraShardState>(e);
    const ShardTuning& t = context.tuning->shard;

    const int64_t target = nearest_ship(e.pos, context.ships_visible, true, t.REACH);
    const ShipRecord* ship = live_ship(context.ships_visible, target);
    Vec steer;
    if (ship) {
        e.target = ship->id;
        e.phase = kShardHunt;
        steer = vec_sub(nav_waypoint(e, context, ship->pos), e.pos);
    } else {
        e.target = -1;
        e.phase = kShardIdle;
    }
    if (steer != Vec{}) e.facing = limit_turn(e.facing, vec_direction(steer), t.TURN_ROTOR);

    Vec a = separation_push(context, e.id, e.pos, EnemyKind::CHIMERA_SHARD, t.SEP_RADIUS, t.SEP_ACCEL);
    if (ship) a = vec_add(a, scaled(e.facing, t.ACCEL));
    a = vec_add(a, edge_thrust(context, e.pos, t.ACCEL));
    e.vel = vec_add(e.vel, a);
    if (vec_length(e.vel) > t.SPEED) e.vel = scaled(vec_direction(e.vel), t.SPEED);

    if (!ship) return;
    // The clock runs whenever a round is due, even when no round can leave.
    if (!fire_cadence(state.fireDebt, state.fireTick, context.tick, t.FIRE_TICKS, true)) return;
    if (ship->pos == e.pos) return;
    const Vec d = vec_direction(vec_sub(ship->pos, e.pos));
    context.shots.push_back(
        make_enemy_shot(vec_add(e.pos, scaled(d, t.RADIUS)), scaled(d, t.SHOT_SPEED), t.SHOT_DMG, t.SHOT_LIFE_TICKS,
                        kRound, e));
}

} // namespace hv::enemy
