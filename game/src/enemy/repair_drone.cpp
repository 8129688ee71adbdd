#include "enemy/repair_drone.h"

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>

#include "base/fatal.h"
#include "content/enemy_tuning.h"
#include "enemy/context.h"
#include "enemy/shared_ops.h"
#include "enemy/support_ops.h"
#include "math/fixed.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

namespace {

constexpr int64_t kMenderWp = 4;

// The drainers' patrol when the arena has no zones.
constexpr std::array<Vec, 4> kPatrol{{{-22937600, 49807360},
                                      {22937600, 49807360},
                                      {22937600, 65536000},
                                      {-22937600, 65536000}}};

// The kind's mend profile; a kind the content gives none is never mended.
const MendProfile* mend_of(const EnemyTuning& tuning, EnemyKind kind) {
    const auto slot = static_cast<std::size_t>(kind);
    if (slot >= tuning.mend.size() || !tuning.mend[slot]) return nullptr;
    return &*tuning.mend[slot];
}

// What a patient lacks, against its scaled hit points and shield cap.
struct Lack {
    int64_t max_hp = 0;
    int64_t cap = 0;
    int64_t hp = 0;      // hit points missing
    int64_t shield = 0;  // shield missing

    [[nodiscard]] bool any() const { return hp > 0 || shield > 0; }
};

Lack lack_of(const EnemyRecord& patient, const MendProfile& profile, const DroneTuning& t) {
    Lack lack;
    lack.max_hp = scaled_by_hp(patient, profile.max_hp);
    lack.cap = round_div(wrap_mul(lack.max_hp, t.MEND_SHIELD_MILLI), 1000);
    lack.hp = wrap_sub(lack.max_hp, patient.hp);
    lack.shield = wrap_sub(lack.cap, patient.guard.value_or(0));
    return lack;
}

Vec thrust(const EnemyRecord& e, const DroneTuning& t) { return vec_add(e.vel, scaled(e.facing, t.ACCEL)); }

// The ally most worth mending in seek range: highest priority, then the
// largest share missing, then the nearest, then the smallest id; -1 for none.
int64_t choose_patient(const EnemyRecord& drone, EnemyContext& context, const DroneTuning& t, bool need_only) {
    const EnemyTuning& tuning = *context.tuning;
    const std::vector<EnemyRecord>& enemies = *context.enemies;
    const uint32_t n = context.grid.query(drone.pos.x, drone.pos.y, drone.pos.x, drone.pos.y, t.MEND_SEEK_RANGE);
    const EnemyRecord* best = nullptr;
    std::tuple<int64_t, int64_t, int64_t, int64_t> best_key;  // (-priority, -need, distance, id)
    for (uint32_t k = 0; k < n; ++k) {
        const auto i = static_cast<std::size_t>(context.grid.found[k]);
        if (i >= enemies.size()) continue;
        const EnemyRecord& c = enemies[i];
        const MendProfile* profile = mend_of(tuning, c.kind);
        if (!profile || profile->priority <= 0 || c.gone) continue;
        const int64_t distance = vec_length(vec_sub(c.pos, drone.pos));
        if (distance > t.MEND_SEEK_RANGE) continue;
        const Lack lack = lack_of(c, *profile, t);
        if (need_only && !lack.any()) continue;
        const int64_t whole = wrap_add(lack.max_hp, lack.cap);
        const int64_t missing = wrap_add(std::max<int64_t>(0, lack.hp), std::max<int64_t>(0, lack.shield));
        const int64_t need = whole != 0 ? fixed_div(missing, whole) : 0;
        const auto key = std::make_tuple(wrap_neg(profile->priority), wrap_neg(need), distance, c.id);
        if (!best || key < best_key) {
            best = &c;
            best_key = key;
        }
    }
    return best ? best->id : -1;
}

// Pulled onto a ring around centre and circling it counter-clockwise.
Vec orbit_accel(const EnemyRecord& e, const DroneTuning& t, Vec centre, int64_t ring) {
    const Vec b = vec_sub(e.pos, centre);
    const int64_t c = vec_length(b);
    if (c <= 0) return scaled(e.facing, t.ACCEL);
    const Vec u = vec_direction(b);
    const int64_t off = wrap_sub(c, ring);
    // A soft band of zero width is a hard ring.
    const int64_t raw = t.ROAM_SOFT > 0 ? fixed_div(off, t.ROAM_SOFT) : (off > 0 ? kFixedOne : off < 0 ? -kFixedOne : 0);
    const int64_t d = std::clamp<int64_t>(raw, -kFixedOne, kFixedOne);
    const Vec perp{wrap_neg(u.y), u.x};
    return vec_add(scaled(u, fixed_mul(wrap_neg(t.ACCEL), d)),
                   scaled(perp, fixed_mul(t.ACCEL, kFixedOne - (d < 0 ? -d : d))));
}

Vec drone_separation(const EnemyRecord& e, EnemyContext& context, const DroneTuning& t) {
    return separation_push(context, e.id, e.pos, EnemyKind::REPAIR_DRONE, t.SEP_RADIUS, t.SEP_ACCEL);
}

// Adds the orbit pull, the separation and the edge push, then turns with the motion.
void drift(EnemyRecord& e, EnemyContext& context, const DroneTuning& t, Vec orbit) {
    Vec v = vec_add(vec_add(e.vel, orbit), drone_separation(e, context, t));
    e.vel = vec_add(v, edge_thrust(context, e.pos, t.ACCEL));
    turn_with_motion(e, t.TURN_ROTOR);
}

void roam_to(EnemyRecord& e, EnemyContext& context, const DroneTuning& t, Vec goal) {
    drift(e, context, t, orbit_accel(e, t, goal, t.MEND_CHANNEL_R));
}

void hold_at_channel(EnemyRecord& e, const RepairDroneState& s, const EnemyRecord& patient, const DroneTuning& t) {
    const Vec aim = vec_sub(vec_add(patient.pos, s.channelAnchor), e.pos);
    const int64_t length = vec_length(aim);
    e.vel = length > 0 ? vec_add(scaled(vec_direction(aim), std::min(length, t.SPEED)), patient.vel) : patient.vel;
}

// A visible ship whose hull touches the beam from the drone to its ward.
bool beam_cut(const EnemyRecord& e, const EnemyRecord& ward, const EnemyContext& context) {
    const Vec span = vec_sub(ward.pos, e.pos);
    for (const auto& ship : context.ships_visible) {
        if (!ship || ship->downed) continue;
        const int64_t f = segment_fraction(vec_sub(ship->pos, e.pos), span);
        const Vec nearest = vec_add(e.pos, scaled(span, f));
        const int64_t reach = context.tuning->hull_units(ship->hullId).bound_r;
        if (reach >= vec_length(vec_sub(ship->pos, nearest))) return true;
    }
    return false;
}

void mend_channel(EnemyRecord& e, RepairDroneState& s, const EnemyRecord& ward, const MendProfile& profile,
                  const Lack& lack, EnemyContext& context, const DroneTuning& t) {
    const int64_t now = context.tick;
    s.channelTicks = wrap_sub(now, e.phaseTick);
    const int64_t w = wrap_sub(s.channelTicks, t.WINDUP_TICKS);
    if (w <= 0) return;
    const bool heal_hp = lack.hp > 0;
    // A guard broken a moment ago is not rebuilt at once.
    if (!heal_hp && ward.guardBreakTick && wrap_sub(now, *ward.guardBreakTick) < t.MEND_SHIELD_DOWN_TICKS) return;
    const int64_t rate = heal_hp ? t.MEND_REPAIR_MILLI : t.MEND_SHIELD_MILLI;
    const int64_t total = round_div(wrap_mul(rate, lack.max_hp), 1000);
    // Differences of rounded running totals: a whole channel gives exactly total.
    const int64_t amount = wrap_sub(round_div(wrap_mul(w, total), t.MEND_TICKS),
                                    round_div(wrap_mul(wrap_sub(w, 1), total), t.MEND_TICKS));
    const int64_t guard_r = round_div(wrap_mul(t.MEND_SHIELD_R_MILLI, profile.radius), 1000);
    context.queue_effect(ward.id, MendEffect{heal_hp, amount, guard_r, t.MEND_SHIELD_MILLI, context.tuning});
}

void mender(EnemyRecord& e, RepairDroneState& s, EnemyContext& context, const DroneTuning& t) {
    const EnemyTuning& tuning = *context.tuning;
    const int64_t now = context.tick;
    s.targetVent = -1;
    if (e.phase == ENEMY_REPAIR_DRONE_RECOVER) {
        if (wrap_sub(now, e.phaseTick) < t.MEND_RECOVERY_TICKS) return;
        e.phase = ENEMY_REPAIR_DRONE_IDLE;
        e.phaseTick = now;
    }

    // Whether the ward has what it needs (or is no ward worth keeping).
    const auto satisfied = [&](const EnemyRecord* ward) {
        if (!ward || ward->gone) return true;
        const MendProfile* profile = mend_of(tuning, ward->kind);
        if (!profile || profile->priority < 1) return true;
        if (vec_length(vec_sub(ward->pos, e.pos)) > t.MEND_SEEK_RANGE) return true;
        return !lack_of(*ward, *profile, t).any();
    };
    const int64_t candidate = choose_patient(e, context, t, true);
    const EnemyRecord* ward = context.find_enemy(s.ward);
    if (satisfied(ward)) {
        s.ward = candidate;
    } else if (const EnemyRecord* other = context.find_enemy(candidate)) {
        const MendProfile* mine = mend_of(tuning, ward->kind);
        const MendProfile* theirs = mend_of(tuning, other->kind);
        if (mine && theirs && theirs->priority > mine->priority) s.ward = candidate;
    }
    ward = context.find_enemy(s.ward);
    const MendProfile* profile = ward ? mend_of(tuning, ward->kind) : nullptr;
    if (!ward || ward->gone || !profile || vec_length(vec_sub(ward->pos, e.pos)) > t.MEND_SEEK_RANGE) {
        s.ward = choose_patient(e, context, t, false);
        s.channelTicks = 0;
        e.phase = ENEMY_REPAIR_DRONE_IDLE;
        const EnemyRecord* next = context.find_enemy(s.ward);
        roam_to(e, context, t, next ? next->pos : e.home);
        return;
    }
    const Lack lack = lack_of(*ward, *profile, t);
    if (!lack.any()) {
        s.channelTicks = 0;
        e.phase = ENEMY_REPAIR_DRONE_IDLE;
        roam_to(e, context, t, ward->pos);
        return;
    }
    const Vec to_ward = vec_sub(ward->pos, e.pos);
    const int64_t d = vec_length(to_ward);
    if (e.phase == ENEMY_REPAIR_DRONE_CHANNEL) {
        if (d > wrap_add(t.MEND_CHANNEL_R, t.CHANNEL_BREAK_DIST)) {
            e.phase = ENEMY_REPAIR_DRONE_APPROACH;
            e.phaseTick = now;
            s.channelTicks = 0;
            return;
        }
        if (beam_cut(e, *ward, context)) {
            e.phase = ENEMY_REPAIR_DRONE_RECOVER;
            e.phaseTick = now;
            s.channelTicks = 0;
            s.ward = -1;
            return;
        }
        if (d > 0) e.facing = limit_turn(e.facing, vec_direction(to_ward), t.TURN_ROTOR);
        hold_at_channel(e, s, *ward, t);
        if (d <= t.MEND_CHANNEL_R) mend_channel(e, s, *ward, *profile, lack, context, t);
        return;
    }
    if (d <= t.MEND_CHANNEL_R) {
        e.phase = ENEMY_REPAIR_DRONE_CHANNEL;
        e.phaseTick = now;
        s.channelTicks = 0;
        const Vec away = vec_sub(e.pos, ward->pos);
        const Vec dir = vec_length(away) < 1 ? e.facing : vec_direction(away);
        const int64_t standoff = wrap_sub(t.MEND_CHANNEL_R, t.CHANNEL_BREAK_DIST);
        s.channelAnchor = standoff < 1 ? Vec{} : scaled(dir, standoff);
        hold_at_channel(e, s, *ward, t);
        return;
    }
    e.phase = ENEMY_REPAIR_DRONE_APPROACH;
    const Vec w = nav_waypoint(e, context, ward->pos);
    const Vec toward = vec_sub(w, e.pos);
    if (toward != Vec{}) e.facing = limit_turn(e.facing, vec_direction(toward), t.TURN_ROTOR);
    e.vel = thrust(e, t);
}

// The zone a drainer goes for: held, usable, in reach, the longest held,
// with room among its channellers when any has room.
int64_t choose_vent(const EnemyRecord& e, const RepairDroneState& s, const EnemyContext& context,
                    const DroneTuning& t) {
    const int64_t reach = s.reach > 0 ? s.reach : t.TARGET_RADIUS;
    for (const bool with_room : {true, false}) {
        const ZoneRecord* best = nullptr;
        for (const ZoneRecord& zone : context.zones) {
            if (!zone_usable(zone) || zone.heldTicks <= 0) continue;
            if (vec_length(vec_sub(zone.body.pos, e.pos)) > reach) continue;
            if (with_room) {
                const auto it = context.vent_channellers.find(zone.body.id);
                const int64_t channelling = it == context.vent_channellers.end() ? 0 : it->second;
                if (channelling >= t.MAX_CHANNELERS) continue;
            }
            if (!best || zone.heldTicks > best->heldTicks) best = &zone;
        }
        if (best) return best->body.id;
    }
    return -1;
}

// Facing the way point toward goal (kept when it is here), then thrust.
void head_for(EnemyRecord& e, EnemyContext& context, const DroneTuning& t, Vec goal) {
    const Vec d = vec_sub(nav_waypoint(e, context, goal), e.pos);
    if (d != Vec{}) e.facing = vec_direction(d);
    e.vel = thrust(e, t);
}

void patrol(EnemyRecord& e, RepairDroneState& s, EnemyContext& context, const DroneTuning& t) {
    e.phase = ENEMY_REPAIR_DRONE_IDLE;
    s.targetVent = -1;
    if (e.wp < 0 || e.wp > 3) {
        fatal("repair-drone drainer: wp outside the four patrol points (coverage waypoint repair-drone:0..3)");
    }
    Vec point = kPatrol[static_cast<std::size_t>(e.wp)];
    if (vec_length(vec_sub(point, e.pos)) <= t.WP_RADIUS) {
        e.wp = (e.wp + 1) % 4;
        point = kPatrol[static_cast<std::size_t>(e.wp)];
    }
    head_for(e, context, t, point);
}

int64_t zone_radius(const ZoneRecord& zone) { return zone.body.r.value_or(0); }

// The berth among points that this drone may take: not held by a channelling
// drone of the zone, nor nearer to an approaching one; -1 for none.
int64_t free_berth(const EnemyRecord& e, const ZoneRecord& zone, const std::vector<Vec>& berths,
                   const EnemyContext& context) {
    std::vector<bool> taken(berths.size(), false);
    for (const EnemyRecord& other : *context.enemies) {
        if (other.kind != EnemyKind::REPAIR_DRONE || other.gone) continue;
        const auto* o = other.state.get_if<RepairDroneState>();
        if (!o) enemy_state_kind_error(other.kind, other.state.kind());
        if (o->targetVent != zone.body.id) continue;
        if (other.phase == ENEMY_REPAIR_DRONE_CHANNEL) {
            int64_t nearest = -1;
            int64_t nearest_distance = 0;
            for (std::size_t i = 0; i < berths.size(); ++i) {
                const int64_t d = vec_length(vec_sub(berths[i], o->channelAnchor));
                if (nearest == -1 || d < nearest_distance) {
                    nearest = static_cast<int64_t>(i);
                    nearest_distance = d;
                }
            }
            if (nearest >= 0) taken[static_cast<std::size_t>(nearest)] = true;
        } else if (other.phase == ENEMY_REPAIR_DRONE_APPROACH) {
            for (std::size_t i = 0; i < berths.size(); ++i) {
                const int64_t theirs = vec_length(vec_sub(berths[i], other.pos));
                const int64_t mine = vec_length(vec_sub(berths[i], e.pos));
                if (std::make_tuple(theirs, other.pos.x, other.pos.y) < std::make_tuple(mine, e.pos.x, e.pos.y)) {
                    taken[i] = true;
                }
            }
        }
    }
    int64_t best = -1;
    int64_t best_distance = 0;
    for (std::size_t i = 0; i < berths.size(); ++i) {
        if (taken[i]) continue;
        const int64_t d = vec_length(vec_sub(berths[i], e.pos));
        if (best == -1 || d < best_distance) {
            best = static_cast<int64_t>(i);
            best_distance = d;
        }
    }
    return best;
}

void approach_vent(EnemyRecord& e, RepairDroneState& s, const ZoneRecord& zone, EnemyContext& context,
                   const DroneTuning& t) {
    std::vector<Vec> berths;
    berths.reserve(t.BERTH_DIRS.size());
    const int64_t ring = wrap_add(t.RADIUS, zone_radius(zone));
    for (const Vec& u : t.BERTH_DIRS) berths.push_back(vec_add(zone.body.pos, scaled(u, ring)));
    const int64_t berth = free_berth(e, zone, berths, context);
    const auto it = context.vent_channellers.find(zone.body.id);
    const int64_t channelling = it == context.vent_channellers.end() ? 0 : it->second;
    const bool crowded = vec_length(vec_sub(zone.body.pos, e.pos)) <= ring && channelling >= t.MAX_CHANNELERS;
    if (berth < 0 || crowded) {
        s.targetVent = choose_vent(e, s, context, t);
        e.vel = thrust(e, t);
        return;
    }
    const Vec b = berths[static_cast<std::size_t>(berth)];
    if (vec_length(vec_sub(b, e.pos)) > t.RADIUS) {
        e.facing = vec_direction(vec_sub(nav_waypoint(e, context, b), e.pos));
        e.vel = thrust(e, t);
        return;
    }
    if (b != e.pos) e.facing = vec_direction(vec_sub(b, e.pos));
    e.phase = ENEMY_REPAIR_DRONE_CHANNEL;
    e.phaseTick = context.tick;
    e.pos = b;
    s.channelAnchor = b;
    s.channelTicks = 0;
    e.vel = {};
}

void drain(EnemyRecord& e, RepairDroneState& s, EnemyContext& context, const DroneTuning& t) {
    const ZoneRecord* zone = zone_by_id(context, s.targetVent);
    if (!zone || !zone_usable(*zone) || vec_length(vec_sub(e.pos, s.channelAnchor)) > t.CHANNEL_BREAK_DIST) {
        e.phase = ENEMY_REPAIR_DRONE_APPROACH;
        s.targetVent = -1;
        s.channelTicks = 0;
        return;
    }
    e.vel = {};
    const Vec to_zone = vec_sub(zone->body.pos, e.pos);
    if (to_zone != Vec{}) e.facing = limit_turn(e.facing, vec_direction(to_zone), t.TURN_ROTOR);
    s.channelTicks = wrap_sub(context.tick, e.phaseTick);
    if (s.channelTicks >= t.WINDUP_TICKS && t.DRAIN_TICKS >= 1) {
        context.zone_drains.insert(context.zone_drains.end(), static_cast<std::size_t>(t.DRAIN_TICKS), zone->body.id);
    }
}

void drainer(EnemyRecord& e, RepairDroneState& s, EnemyContext& context, const DroneTuning& t) {
    if (context.zones.empty()) {
        patrol(e, s, context, t);
        return;
    }
    const ShipRecord* taunter = e.tauntFor >= 1 ? ship_by_id(context.ships_visible, e.taunter) : nullptr;
    if (taunter && !taunter->downed) {
        if (e.phase == ENEMY_REPAIR_DRONE_CHANNEL) s.targetVent = -1;
        e.phase = ENEMY_REPAIR_DRONE_APPROACH;
        head_for(e, context, t, taunter->pos);
        return;
    }
    if (e.phase != ENEMY_REPAIR_DRONE_CHANNEL) {
        const ZoneRecord* kept = zone_by_id(context, s.targetVent);
        if (!kept || !zone_usable(*kept) || kept->heldTicks <= 0) s.targetVent = choose_vent(e, s, context, t);
    }
    if (s.targetVent == -1) {
        e.phase = ENEMY_REPAIR_DRONE_IDLE;
        const ZoneRecord& z = *nearest_zone(context, e.pos);
        const Vec orbit = e.wp == 1 ? orbit_accel(e, t, z.body.pos, wrap_add(zone_radius(z), t.ROAM_SOFT))
                                    : orbit_accel(e, t, Vec{}, vec_length(z.body.pos));
        drift(e, context, t, orbit);
        return;
    }
    if (e.phase == ENEMY_REPAIR_DRONE_CHANNEL) {
        drain(e, s, context, t);
        return;
    }
    e.phase = ENEMY_REPAIR_DRONE_APPROACH;
    // The vent was kept or chosen above, so its zone is there.
    if (const ZoneRecord* zone = zone_by_id(context, s.targetVent)) approach_vent(e, s, *zone, context, t);
}

} // namespace

void MendEffect::operator()(EnemyRecord& target) const {
    const MendProfile* profile = tuning ? mend_of(*tuning, target.kind) : nullptr;
    if (!profile) return;
    const int64_t max_hp = scaled_by_hp(target, profile->max_hp);
    if (heal_hp) {
        target.hp = std::min(wrap_add(target.hp, amount), max_hp);
        return;
    }
    const int64_t cap = round_div(wrap_mul(max_hp, shield_milli), 1000);
    target.guard = std::min(wrap_add(target.guard.value_or(0), amount), cap);
    target.guardMax = cap;
    target.guardR = guard_r;
}

void step_mender(EnemyRecord& e, EnemyContext& context) {
    auto* state = &kind_state<RepairDroneState>(e);
    const DroneTuning& t = context.tuning->drone;
    if (e.wp == kMenderWp) {
        mender(e, *state, context, t);
    } else {
        drainer(e, *state, context, t);
    }
}

} // namespace hv::enemy
