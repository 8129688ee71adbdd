#include "enemy/archivist_group.h"

#include <algorithm>

#include "content/enemy_tuning.h"
#include "enemy/context.h"
#include "enemy/umbra_regent.h"
#include "enemy/minelayer.h"
#include "enemy/shared_ops.h"
#include "enemy/support_ops.h"
#include "math/fixed.h"
#include "math/geometry.h"
#include "records/birth_overrides.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

namespace {

void go_idle(EnemyRecord& e, ArchivistState& s, int64_t now) {
    e.phase = ENEMY_ARCHIVIST_IDLE;
    e.phaseTick = now;
    s.ward = -1;
}

// A ward the archivist can work on: a facet of the list before the step. An
// id that names another kind counts as no ward.
const EnemyRecord* find_facet(const EnemyContext& context, int64_t id) {
    const EnemyRecord* ward = context.find_enemy(id);
    return ward && ward->state.get_if<FacetState>() ? ward : nullptr;
}

void channel(EnemyRecord& e, ArchivistState& s, const EnemyRecord& ward, EnemyContext& context) {
    const ArchivistTuning& t = context.tuning->archivist;
    const FacetTuning& f = context.tuning->facet;
    const int64_t now = context.tick;
    if (ward.gone) {
        go_idle(e, s, now);
        return;
    }
    const Vec to_ward = vec_sub(ward.pos, e.pos);
    const int64_t d = vec_length(to_ward);
    if (d > wrap_add(t.CHANNEL_BREAK_DIST, t.CHANNEL_R) || context.blocking_line_blocked(e.pos, ward.pos, 0)) {
        e.phase = ENEMY_ARCHIVIST_APPROACH;
        e.phaseTick = now;
        return;
    }
    if (d > 0) e.facing = limit_turn(e.facing, vec_direction(to_ward), t.TURN_ROTOR);
    e.vel = d > t.CHANNEL_R ? scaled(vec_direction(to_ward), std::min(wrap_sub(d, t.CHANNEL_R), t.SPEED)) : Vec{};
    const int64_t elapsed = wrap_sub(now, wrap_add(e.phaseTick, t.WINDUP_TICKS));
    if (elapsed < 1) return;

    const int64_t max_hp = scaled_by_hp(ward, f.HP);
    const int64_t missing = wrap_sub(max_hp, ward.hp);
    const int64_t shield = ward.state.get_if<FacetState>()->shield;
    const bool shield_full = shield < 0 || wrap_sub(scaled_by_hp(ward, f.SHIELD_HP), shield) < 1;
    if (missing < 1 && shield_full) {
        s.repairTick = now;
        go_idle(e, s, now);
        return;
    }
    const int64_t broke = ward.state.get_if<FacetState>()->breakTick;
    if (missing < 1 && broke >= 0 && wrap_sub(now, broke) < f.SHIELD_DOWN_TICKS) return;  // the shield is still down
    const bool hp_pool = missing >= 1;
    const int64_t base = scaled_by_hp(ward, hp_pool ? f.HP : f.SHIELD_HP);
    const int64_t rate = missing <= 0 ? t.RESHIELD_MILLI : t.REPAIR_MILLI;
    const int64_t total = round_div(wrap_mul(base, rate), 1000);
    // Differences of rounded running totals: a whole channel adds exactly total.
    const int64_t cur = round_div(wrap_mul(total, elapsed), t.CHANNEL_TICKS);
    const int64_t prev = round_div(wrap_mul(total, wrap_sub(elapsed, 1)), t.CHANNEL_TICKS);
    const int64_t amount = wrap_sub(cur, prev);
    s.repairing = amount > 0;
    context.queue_effect(ward.id, ArchivistRepair{missing > 0, amount, f.HP, f.SHIELD_HP});
}

// The facet in range that needs the most, the first of equals.
const EnemyRecord* neediest_facet(const EnemyRecord& e, const EnemyContext& context) {
    const ArchivistTuning& t = context.tuning->archivist;
    const FacetTuning& f = context.tuning->facet;
    const EnemyRecord* best = nullptr;
    int64_t best_need = 0;
    for (const EnemyRecord& other : *context.enemies) {
        const auto* state = other.state.get_if<FacetState>();
        if (other.kind != EnemyKind::FACET || !state || other.gone) continue;
        if (vec_length(vec_sub(other.pos, e.pos)) > t.SEEK_RANGE) continue;
        const int64_t need_hp = std::max<int64_t>(0, wrap_sub(scaled_by_hp(other, f.HP), other.hp));
        const int64_t need_shield =
            state->shield < 0 ? 0 : std::max<int64_t>(0, wrap_sub(scaled_by_hp(other, f.SHIELD_HP), state->shield));
        const int64_t need = wrap_add(need_hp, need_shield);
        if (need > best_need) {
            best = &other;
            best_need = need;
        }
    }
    return best;
}

void search_or_idle(EnemyRecord& e, ArchivistState& s, EnemyContext& context) {
    const ArchivistTuning& t = context.tuning->archivist;
    if (const EnemyRecord* facet = neediest_facet(e, context)) {
        s.ward = facet->id;
        e.phase = ENEMY_ARCHIVIST_APPROACH;
        e.phaseTick = context.tick;
        return;
    }
    if (vec_length(vec_sub(e.home, e.pos)) > t.RADIUS) {
        const Vec dir = vec_direction(vec_sub(nav_waypoint(e, context, e.home), e.pos));
        e.vel = vec_add(e.vel, scaled(dir, t.IDLE_DRIFT));
        e.facing = limit_turn(e.facing, dir, t.TURN_ROTOR);
    }
    e.phase = ENEMY_ARCHIVIST_IDLE;
    s.ward = -1;
}

void brood(const EnemyRecord& e, FacetState& s, EnemyContext& context) {
    const FacetTuning& t = context.tuning->facet;
    if (SpawnRequest* glint = vent_brood(e, s, context, t, EnemyKind::GLINT)) {
        BirthOverrides fields;
        fields.category = 1;  // the brood glint's leash
        fields.vent = t.BROOD_LEASH;
        glint->fields = fields;
    }
}

} // namespace

void ArchivistRepair::operator()(EnemyRecord& target) const {
    if (heal_hp) {
        const int64_t top = scaled_by_hp(target, hp);
        target.hp = std::min(top, wrap_add(std::max<int64_t>(target.hp, 0), amount));
        return;
    }
    auto* state = target.state.get_if<FacetState>();
    if (!state) enemy_state_kind_error(target.kind, EnemyKind::FACET);
    const int64_t top = scaled_by_hp(target, shield_hp);
    state->shield = std::min(top, wrap_add(std::max<int64_t>(state->shield, 0), amount));
}

SpawnRequest* vent_brood(const EnemyRecord& parent, EnemyContext& context, EnemyKind kind, const BroodTuning& brood,
                         BroodCount count) {
    if (brood.seats <= 0) return nullptr;
    const EnemyTuning& tuning = *context.tuning;
    const int64_t step = step_at_level(tuning.step_rows, kind, context.seats);
    const int64_t cap = wrap_mul(brood.seats, step);
    if (!vent_due(count.next_vent, context.tick, brood.interval, live_children(context, parent.id), cap)) return nullptr;
    const int64_t angle = angle_wrap(wrap_add(vec_angle(parent.facing), wrap_mul(count.vented, brood.step)));
    SpawnRequest child;
    child.kind = kind;
    child.pos = vec_add(parent.pos, scaled(unit_vector_at(trig_table(), angle), brood.r));
    child.parent = parent.id;
    child.hpMilli = hp_milli_at_level(tuning.hp_milli_rows, kind, context.seats);
    child.seats = context.seats;
    child.exact = true;
    child.home = parent.pos;
    context.spawns.push_back(std::move(child));
    count.vented = floor_mod(wrap_add(count.vented, 1), brood.seats);
    count.vent_tick = context.tick;
    return &context.spawns.back();
}

bool vent_due(int64_t& next_vent, int64_t now, int64_t interval, int64_t live, int64_t cap) {
    if (live >= cap) {
        next_vent = -1;
        return false;
    }
    if (next_vent < 0) {
        next_vent = wrap_add(now, interval);
        return false;
    }
    if (now < next_vent) return false;
    next_vent = wrap_add(live, 1) < cap ? wrap_add(now, interval) : -1;
    return true;
}

int64_t pick_ship_target(const EnemyRecord& enemy, const EnemyContext& context, int64_t range) {
    const ShipRecord* best = nullptr;
    int64_t best_distance = range;
    for (const auto& ship : context.ships_visible) {
        if (!ship || ship->downed) continue;
        const int64_t d = vec_length(vec_sub(ship->pos, enemy.pos));
        if (d > range) continue;
        const bool marked = ship->markedFor > 0;
        const bool best_marked = best && best->markedFor > 0;
        if (best_marked && !marked) continue;
        if ((marked && !best_marked) || d <= best_distance) {
            best = ship.get();
            best_distance = d;
        }
    }
    return best ? best->id : -1;
}

void archivist(EnemyRecord& e, EnemyContext& context) {
    ArchivistState& s = kind_state<ArchivistState>(e);
    const ArchivistTuning& t = context.tuning->archivist;
    const int64_t now = context.tick;
    s.repairing = false;
    const EnemyRecord* ward = find_facet(context, s.ward);
    if (!ward) {
        if (e.phase == ENEMY_ARCHIVIST_CHANNEL) {
            go_idle(e, s, now);
            return;
        }
        search_or_idle(e, s, context);
        return;
    }
    if (e.phase == ENEMY_ARCHIVIST_CHANNEL) {
        channel(e, s, *ward, context);
        return;
    }
    if (ward->gone) {
        search_or_idle(e, s, context);
        return;
    }
    const int64_t d = vec_length(vec_sub(ward->pos, e.pos));
    if (d <= t.CHANNEL_R && !context.blocking_line_blocked(e.pos, ward->pos, 0)) {
        e.vel = {};
        e.phase = ENEMY_ARCHIVIST_CHANNEL;
        e.phaseTick = now;
        return;
    }
    const Vec dir = vec_direction(vec_sub(nav_waypoint(e, context, ward->pos), e.pos));
    e.facing = limit_turn(e.facing, dir, t.TURN_ROTOR);
    e.vel = scaled(dir, t.SPEED);
    e.phase = ENEMY_ARCHIVIST_APPROACH;
}

void facet(EnemyRecord& e, EnemyContext& context) {
    FacetState& s = kind_state<FacetState>(e);
    const FacetTuning& t = context.tuning->facet;
    const int64_t now = context.tick;
    if (s.shield < 0) s.shield = scaled_by_hp(e, t.SHIELD_HP);

    if (e.common.playerSeeking.value_or(false)) {
        const EnemyContext::ShipList& ships = seeking_ships(context);
        if (const ShipRecord* ship = ship_by_id(ships, nearest_ship(e.pos, ships, false, 0))) {
            e.home = vec_length(vec_sub(ship->pos, e.pos)) <= t.FIRE_RANGE ? e.pos : ship->pos;
        }
    }
    drift_home(e, context, t.RADIUS, t.DRIFT_ACCEL, t.SEP_RADIUS, t.SEP_ACCEL);
    brood(e, s, context);

    const ShipRecord* taunter = ship_by_id(context.ships_visible, e.taunter);
    const int64_t target =
        e.tauntFor < 1 || !taunter || taunter->downed ? pick_ship_target(e, context, t.FIRE_RANGE) : e.taunter;
    const ShipRecord* ship = ship_by_id(context.ships_visible, target);
    if (!ship) {
        e.phase = ENEMY_FACET_IDLE;
        e.target = -1;
        e.volleyFired = 0;
        return;
    }
    e.target = target;
    const Vec delta = vec_sub(ship->pos, e.pos);
    const int64_t distance = vec_length(delta);
    if (distance > 0) e.facing = limit_turn(e.facing, vec_direction(delta), t.TURN_ROTOR);
    if (fixed_dot(e.facing, vec_direction(delta)) < t.FIRE_COS || distance > t.FIRE_RANGE) {
        e.phase = ENEMY_FACET_IDLE;
        e.volleyFired = 0;
        return;
    }
    if (e.phase != ENEMY_FACET_WINDUP && e.phase != ENEMY_FACET_FIRE) {
        e.phase = ENEMY_FACET_WINDUP;
        e.phaseTick = now;
    }
    if (e.phase == ENEMY_FACET_WINDUP) {
        if (wrap_sub(now, e.phaseTick) < t.WINDUP_TICKS) return;
        e.phase = ENEMY_FACET_FIRE;
        e.phaseTick = now;
        e.volleyFired = 0;
    }
    int64_t acc = t.FIRE_INTERVAL_TICKS;
    if (s.fireTick >= 0) {
        acc = wrap_add(wrap_mul(wrap_sub(now, s.fireTick), kFixedOne), s.fireDebt);
        if (acc < t.FIRE_INTERVAL_TICKS) return;
    }
    s.fireTick = now;
    const int64_t debt = wrap_sub(acc, t.FIRE_INTERVAL_TICKS);
    s.fireDebt = debt < kFixedOne ? debt : 0;
    EnemyShot shot;
    shot.pos = vec_add(e.pos, scaled(e.facing, t.RADIUS));
    shot.vel = scaled(e.facing, t.SHOT_SPEED);
    shot.damage = t.SHOT_DMG;
    shot.life = t.SHOT_LIFE_TICKS;
    shot.name = "facet-bolt";
    shot.owner = e.common.supportOwner;
    shot.source = "enemy:facet";
    context.shots.push_back(std::move(shot));
    e.volleyFired = wrap_add(e.volleyFired, 1);
}

bool step_archivist_group(EnemyRecord& e, EnemyContext& context) {
    switch (e.kind) {
    case EnemyKind::ARCHIVIST:
        archivist(e, context);
        return true;
    case EnemyKind::FACET:
        facet(e, context);
        return true;
    case EnemyKind::MINELAYER:
        minelayer(e, context);
        return true;
    case EnemyKind::UMBRA_REGENT:
        umbra_regent(e, context);
        return true;
    case EnemyKind::REGENT_HINGE:
        // The regent moves its hinges.
        if (!e.state.get_if<RegentHingeState>()) enemy_state_kind_error(e.kind, e.state.kind());
        e.vel = {};
        return true;
    default:
        return false;
    }
}

} // namespace hv::enemy
