#include "enemy/lien_coupler.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "content/enemy_tuning.h"
#include "enemy/context.h"
#include "enemy/native_step.h"
#include "enemy/shared_ops.h"
#include "math/fixed.h"
#include "math/geometry.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

namespace {

constexpr int64_t kRest = 0;
constexpr int64_t kMark = 1;
constexpr int64_t kCast = 2;
constexpr int64_t kTractor = 3;
constexpr int64_t kImpact = 4;
constexpr int64_t kEngineWindup = 81;

// The engine the coupler hangs on: its parent in the list before the step, unless gone.
const EnemyRecord* engine_of(const EnemyRecord& e, const EnemyContext& context) {
    if (!e.parent || !context.enemies) return nullptr;
    for (const EnemyRecord& other : *context.enemies) {
        if (other.id == *e.parent && !other.gone) return &other;
    }
    return nullptr;
}

// The other coupler of the same windup, if it is still there.
const LienCouplerState* sibling_of(const EnemyRecord& e, const LienCouplerState& state, const EnemyContext& context) {
    if (!e.parent || !context.enemies) return nullptr;
    for (const EnemyRecord& other : *context.enemies) {
        if (!other.parent || *other.parent != *e.parent || other.id == e.id || other.gone) continue;
        if (other.kind != EnemyKind::LIEN_COUPLER) continue;
        const auto* s = other.state.get_if<LienCouplerState>();
        if (s && s->attackTick == state.attackTick) return s;
    }
    return nullptr;
}

// The ship to mark: the first live one in sight that the sibling has not
// marked, else the first live one.
const ShipRecord* ship_to_mark(const EnemyContext& context, int64_t sibling_marked) {
    const ShipRecord* first = nullptr;
    for (const auto& ship : context.ships_visible) {
        if (!ship || ship->downed) continue;
        if (ship->id != sibling_marked) return ship.get();
        if (!first) first = ship.get();
    }
    return first;
}

// Item i of a list, or zero past its end (a starboard index on a short list).
Vec item_or_zero(const std::vector<Vec>& list, std::size_t i) { return i < list.size() ? list[i] : Vec{}; }

void mark_ship(EnemyRecord& e, LienCouplerState& state, EnemyContext& context, const LienTuning& t,
               const EnemyRecord& engine) {
    const LienCouplerState* sibling = sibling_of(e, state, context);
    const ShipRecord* ship = ship_to_mark(context, sibling ? sibling->marked : -1);
    if (!ship) return;  // nothing in sight: try again next tick

    const bool port = state.arm == 0;
    int64_t angle = 0;
    int64_t bearing = 0;
    if (const auto* s = engine.state.get_if<LienEngineState>(); s && engine.kind == EnemyKind::LIEN_ENGINE) {
        angle = port ? s->armPort : s->armStarboard;
        bearing = port ? s->portBearing : s->starboardBearing;
    }
    // Any arm other than port hangs on the starboard pivot.
    const std::size_t slot = port ? 0 : 1;
    const Vec pivot = item_or_zero(t.ARM_PIVOTS, slot);
    const Vec tip_local = item_or_zero(t.HOOK_TIPS, slot);
    const Vec turned = rotate_by(vec_sub(tip_local, pivot), unit_vector_at(trig_table(), angle_wrap(angle)));
    const Vec tip = vec_add(engine.pos, rotate_by(vec_add(pivot, turned), engine.facing));
    state.tipX = tip.x;
    state.tipY = tip.y;

    state.armLocked = true;
    // The arm holds the pose it had at the marking until the coupler lets go.
    context.queue_effect(engine.id, [port, angle, bearing](EnemyRecord& target) {
        auto* s = target.state.get_if<LienEngineState>();
        if (target.kind != EnemyKind::LIEN_ENGINE || !s) return;
        (port ? s->armPort : s->armStarboard) = angle;
        (port ? s->portBearing : s->starboardBearing) = bearing;
    });

    const Vec lane = vec_direction(vec_sub(ship->pos, tip));
    state.laneX = lane.x;
    state.laneY = lane.y;
    state.marked = ship->id;
    state.nextHook = wrap_add(context.tick, wrap_mul(2, t.HOOK_INTERVAL_TICKS));
    set_phase(e, kMark, context.tick);
}

void cast(EnemyRecord& e, LienCouplerState& state, const EnemyContext& context) {
    const GrapnelTuning& g = context.tuning->grapnel;
    const Vec head{state.headX, state.headY};
    const Vec next = vec_add(head, scaled(Vec{state.laneX, state.laneY}, g.CAST_STEP));
    const Segment segment = Segment::make(head, next);
    int64_t caught = -1;
    int64_t nearest = 0;
    for (const auto& ship : context.ships_visible) {
        if (!ship || ship->downed || tractor_immune(*ship)) continue;
        int64_t along = 0;
        if (!segment.circle_entry(ship->pos, wrap_add(ship->r.value_or(0), g.HOOK_R), along)) continue;
        if (caught == -1 || along < nearest) {
            caught = ship->id;
            nearest = along;
        }
    }
    state.headX = next.x;
    state.headY = next.y;
    if (caught != -1) {
        coupler_set_hook(e, context, caught);
    } else if (vec_length(vec_sub(Vec{state.tipX, state.tipY}, next)) >= g.LANE_RUN) {
        coupler_set_hook(e, context, -1);
    }
}

void tractor(EnemyRecord& e, LienCouplerState& state, EnemyContext& context, const LienTuning& t) {
    const int64_t tick = context.tick;
    EnemyContext::ShipList& ships = context.prepared ? context.ships_before : context.ships_visible;
    std::optional<std::size_t> index;
    if (state.hooked != -1) {
        for (std::size_t i = 0; i < ships.size(); ++i) {
            if (ships[i] && ships[i]->id == state.hooked) {
                index = i;
                break;
            }
        }
    }
    const ShipRecord* ship = index ? ships[*index].get() : nullptr;
    if (!ship || ship->downed || tractor_immune(*ship) || wrap_sub(tick, e.phaseTick) >= t.TRACTOR_TIMEOUT) {
        coupler_release(e, tick);
        return;
    }
    const Vec tip{state.tipX, state.tipY};
    int64_t along = 0;
    if (!Segment::make(vec_sub(ship->pos, ship->vel), ship->pos).circle_entry(tip, t.TRACTOR_CONTACT, along)) return;

    auto hit = std::make_shared<ShipRecord>(lien_hit_ship(*ship, t.TRACTOR_DAMAGE, tick, "enemy:lien-engine"));
    hit->vel = {};
    const Vec struck_at = ship->pos;
    if (context.prepared) {
        context.replace_ship(*index, std::move(hit));
    } else {
        ships[*index] = std::move(hit);
    }
    state.impactX = struck_at.x;
    state.impactY = struck_at.y;
    state.impactAt = tick;
    state.hooked = -1;
    set_phase(e, kImpact, tick);
}

} // namespace

LienCouplerState& coupler_state(EnemyRecord& enemy) {
    if (enemy.kind != EnemyKind::LIEN_COUPLER) enemy_state_kind_error(enemy.kind, EnemyKind::LIEN_COUPLER);
    return kind_state<LienCouplerState>(enemy);
}

bool tractor_immune(const ShipRecord& ship) { return ship.hullId == "lance" && ship.sigFor > 0; }

void coupler_set_hook(EnemyRecord& e, const EnemyContext& context, int64_t ship) {
    LienCouplerState& state = coupler_state(e);
    const int64_t tick = context.tick;
    state.hooked = ship;
    state.armLocked = ship != -1;
    state.exposed = ship == -1;
    if (ship != -1) {
        state.exposedUntil = -1;
        set_phase(e, kTractor, tick);
        return;
    }
    state.exposedAt = tick;
    state.shieldDropAt = tick;
    state.exposedUntil = wrap_add(tick, context.tuning->lien_block().WINCH_EXPOSE_TICKS);
    set_phase(e, kRest, tick);
}

void coupler_release(EnemyRecord& e, int64_t tick) {
    LienCouplerState& state = coupler_state(e);
    state.hooked = -1;
    state.armLocked = false;
    set_phase(e, kRest, tick);
}

ShipRecord lien_hit_ship(const ShipRecord& ship, int64_t amount, int64_t tick, const std::string& by) {
    if (tractor_immune(ship)) return ship;
    ShipRecord next = ship;
    const int64_t d = ship.inboundMilli ? round_div(wrap_mul(amount, *ship.inboundMilli), 1000) : amount;
    const int64_t absorbed = std::min(ship.shield, d);
    next.shield = wrap_sub(ship.shield, absorbed);
    next.hp = wrap_sub(ship.hp, wrap_sub(d, absorbed));
    next.lastDamageTick = tick;
    if (next.hp <= 0) {
        next.hp = 0;
        if (!ship.downed) {
            next.downed = true;
            next.respawnIn = -1;
            next.downBy = by;
            next.helpedBy = -1;
        }
    }
    return next;
}

void coupler(EnemyRecord& e, EnemyContext& context) {
    const LienTuning& t = context.tuning->lien_block();
    LienCouplerState& state = coupler_state(e);
    const int64_t tick = context.tick;

    e.vel = {};
    const bool exposed = tick < state.exposedUntil && tick <= state.deadline;
    if (state.exposed && !exposed) state.shieldRaisedAt = tick;
    state.exposed = exposed;

    const EnemyRecord* engine = engine_of(e, context);
    if (engine) {
        const int64_t side = state.arm != 0 ? t.COUPLER_SIDE : wrap_neg(t.COUPLER_SIDE);
        e.pos = vec_add(vec_add(engine->pos, scaled(engine->facing, t.COUPLER_FORWARD)),
                        scaled(perp(engine->facing), side));
        e.facing = engine->facing;
        if (engine->warpTick) e.warpTick = engine->warpTick;
    }
    if (!engine || engine->phase != kEngineWindup || tick > state.deadline) {
        if (state.exposed) state.shieldRaisedAt = tick;
        state.exposed = false;
        state.exposedUntil = -1;
        state.hooked = -1;
        state.armLocked = false;
        set_phase(e, kRest, tick);
        return;
    }

    switch (e.phase) {
    case kMark:
        if (wrap_sub(tick, e.phaseTick) >= t.HOOK_MARK_TICKS) {
            set_phase(e, kCast, tick);
            state.headX = state.tipX;
            state.headY = state.tipY;
        }
        return;
    case kCast:
        cast(e, state, context);
        return;
    case kTractor:
        tractor(e, state, context, t);
        return;
    case kImpact:
        if (wrap_sub(tick, e.phaseTick) >= t.TRACTOR_IMPACT) coupler_release(e, tick);
        return;
    default:
        if (tick >= state.nextHook) mark_ship(e, state, context, t, *engine);
        return;
    }
}

} // namespace hv::enemy
