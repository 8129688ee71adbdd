#include "enemy/minelayer.h"

#include <optional>

#include "content/enemy_tuning.h"
#include "enemy/archivist_group.h"
#include "enemy/area_telegraph.h"
#include "enemy/context.h"
#include "enemy/shared_ops.h"
#include "enemy/support_ops.h"
#include "math/fixed.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

namespace {

constexpr int64_t kDoorTicks = 74;  // the door's open-and-shut
constexpr int64_t kDropTicks = 22;  // from the door opening to the mine's drop

void drop_mine(const EnemyRecord& e, EnemyContext& context, const MinelayerTuning& t) {
    const Vec p = vec_sub(e.pos, scaled(e.facing, t.RACK_OFFSET));
    TelegraphRecord mine =
        make_area_telegraph(t.MINE_R, t.MINE_FUSE_TICKS, t.MINE_FUSE_TICKS, t.MINE_DMG, 0, context.next_id, p);
    TelegraphNotes notes;
    notes.spawner = e.id;
    notes.sourceKind = enemy_kind_name(EnemyKind::MINELAYER);
    mine.k = notes;
    context.telegraphs.push_back(std::move(mine));
    context.next_id = wrap_add(context.next_id, 1);
}

} // namespace

void minelayer(EnemyRecord& e, EnemyContext& context) {
    auto* state = &kind_state<MinelayerState>(e);
    MinelayerState& s = *state;
    const MinelayerTuning& t = context.tuning->minelayer;
    const int64_t now = context.tick;

    if (s.rackHp < 0) s.rackHp = scaled_by_hp(e, t.RACK_HP);
    if (s.doorFor > 0) s.doorFor = wrap_sub(s.doorFor, 1);
    if (s.sowIn > 0) {
        s.sowIn = wrap_sub(s.sowIn, 1);
        // Without room the mine of this sow is lost.
        if (s.sowIn == 0 && telegraph_room(context)) drop_mine(e, context, t);
    }

    std::optional<Vec> ship_pos;
    int64_t target = -1;
    if (e.common.playerSeeking.value_or(false)) {
        const EnemyContext::ShipList& ships = seeking_ships(context);
        if (const ShipRecord* ship = ship_by_id(ships, nearest_ship(e.pos, ships, false, 0))) {
            e.home = ship->pos;
            target = ship->id;
            ship_pos = ship->pos;
        }
    }
    if (!ship_pos) {
        target = pick_ship_target(e, context, t.PATROL_RANGE);
        if (const ShipRecord* ship = ship_by_id(context.ships_visible, target)) ship_pos = ship->pos;
    }
    e.target = target;

    const bool near_home = vec_length(vec_sub(e.pos, e.home)) <= t.PATROL_RANGE;
    const Vec goal = ship_pos ? *ship_pos : e.home;
    const Vec w = nav_waypoint(e, context, near_home ? goal : e.home);
    const Vec look = near_home ? w : goal;
    const Vec before = e.facing;
    face_toward(e, look, t.TURN_ROTOR);
    s.turn = fixed_cross(before, e.facing);

    Vec acc = near_home ? scaled(e.facing, t.CRAWL_ACCEL)
                        : scaled(vec_direction(vec_sub(w, e.pos)), t.CRAWL_ACCEL);
    acc = vec_add(acc, edge_thrust(context, e.pos, t.CRAWL_ACCEL));
    e.vel = vec_add(e.vel, acc);

    if (s.rackBreakTick >= 0) {
        // A broken rack sows no more and loses a pending drop.
        e.phase = ENEMY_MINELAYER_CRAWL;
        s.doorFor = 0;
        s.sowIn = 0;
        return;
    }
    if (e.phaseTick < 0) e.phaseTick = now;
    if (wrap_sub(now, e.phaseTick) >= t.SOW_INTERVAL_TICKS && telegraph_room(context)) {
        e.phaseTick = now;
        e.phase = ENEMY_MINELAYER_SOW;
        s.doorFor = kDoorTicks;
        s.sowIn = kDropTicks;
        return;
    }
    e.phase = ENEMY_MINELAYER_CRAWL;
}

} // namespace hv::enemy
