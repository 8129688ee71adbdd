#include "enemy/geode.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/random.h"
#include "content/enemy_tuning.h"
#include "enemy/shared_ops.h"
#include "math/fixed.h"
#include "records/birth_overrides.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

namespace {

constexpr int64_t kOrbiting = 0;
constexpr int64_t kTelegraph = 1;
constexpr int64_t kFlying = 2;
constexpr Vec kUp{0, -kFixedOne};

// Where slot k of a ring of base angle spin stands at tick, around centre.
Vec slot_point(const GeodeTuning& t, Vec centre, int64_t spin, int64_t tick, int64_t k) {
    const int64_t angle = angle_wrap(wrap_add(wrap_add(std::max<int64_t>(spin, 0), wrap_mul(angle_wrap(tick), t.ORBIT_TURN)),
                                              wrap_mul(k, t.SLOT_STEP)));
    return vec_add(centre, scaled(unit_vector_at(trig_table(), angle), t.ORBIT_R));
}

// The slots of the ring, with the shards it still counts.
struct Ring {
    std::vector<bool> taken;
    int64_t count = 0;

    explicit Ring(int64_t slots) : taken(static_cast<std::size_t>(std::max<int64_t>(slots, 0)), false) {}
    [[nodiscard]] bool free_slot(int64_t k) const {
        return k >= 0 && k < static_cast<int64_t>(taken.size()) && !taken[static_cast<std::size_t>(k)];
    }
    void occupy(int64_t k) {
        if (k >= 0 && k < static_cast<int64_t>(taken.size())) taken[static_cast<std::size_t>(k)] = true;
    }
};

void spawn_shard(const EnemyRecord& geode, EnemyContext& context, const GeodeTuning& t, int64_t spin, int64_t k) {
    const Vec at = slot_point(t, geode.pos, spin, context.tick, k);
    const Vec facing = unit_vector_at(trig_table(), Random::range(*context.random, 0, kAngleMask));
    BirthOverrides fields;
    fields.index = k;
    context.spawn_child(geode, EnemyKind::GEODE_SHARD, at, facing, std::move(fields));
}

// Turns the facing by the shard's own share of the spin rotor's angle.
void spin(EnemyRecord& e, const GeodeShardTuning& t) {
    const uint64_t h = static_cast<uint64_t>(e.id) * 0x9E3779B97F4A7C15ULL;
    const auto f = static_cast<int64_t>((h >> 33) % 2001) - 1000;
    const int64_t angle = angle_wrap(vec_angle(t.SPIN_ROTOR) * f / 1000);
    const Vec r = unit_vector_at(trig_table(), angle);
    const Vec d = e.facing;
    e.facing = {wrap_sub(fixed_mul(d.x, r.x), fixed_mul(d.y, r.y)), wrap_add(fixed_mul(d.y, r.x), fixed_mul(d.x, r.y))};
}

void die(EnemyRecord& e, int64_t tick) {
    e.hp = 0;
    e.gone = tick;
}

} // namespace

void fling_velocity(EnemyRecord& shard, const EnemyContext& context, Vec direction) {
    const int64_t damping = context.tuning->damp_per_tick;
    const int64_t speed = context.tuning->geode_shard.FLING_SPEED;
    shard.vel = scaled(direction, damping > 0 ? fixed_div(speed, damping) : speed);
}

void step_geode(EnemyRecord& e, EnemyContext& context) {
    auto* state = &kind_state<GeodeState>(e);
    const GeodeTuning& t = context.tuning->geode;
    const int64_t now = context.tick;
    Random& random = *context.random;
    if (state->spin < 0) state->spin = Random::range(random, 0, kAngleMask);

    const ShipRecord* ship = hover_off_nearest_ship(e, context, t);
    e.facing = kUp;

    Ring ring(t.SHARDS);
    std::vector<int64_t> orbiting;
    std::vector<int64_t> released;
    for (const EnemyRecord& other : *context.enemies) {
        if (other.gone || other.kind != EnemyKind::GEODE_SHARD || other.parent != e.id || other.phase == kFlying) continue;
        const int64_t index = kind_state<GeodeShardState>(other).index;
        if (other.phase == kOrbiting) {
            orbiting.push_back(other.id);
        } else if (other.phase == kTelegraph && wrap_sub(now, other.phaseTick) >= t.TELEGRAPH_TICKS) {
            // It launches this tick: its slot is refilled at once.
            released.push_back(index);
            continue;
        }
        ring.occupy(index);
        ring.count += 1;
    }
    for (const int64_t k : released) {
        if (!ring.free_slot(k)) continue;
        spawn_shard(e, context, t, state->spin, k);
        ring.occupy(k);
        ring.count += 1;
    }

    const bool rested = state->flingTick < 0 || wrap_sub(now, state->flingTick) >= t.FLING_TICKS;
    if (ship && vec_length(vec_sub(ship->pos, e.pos)) <= t.FLING_RANGE && rested && !orbiting.empty()) {
        const auto length = static_cast<int64_t>(orbiting.size());
        const int64_t n = std::min(Random::range(random, t.FLING_MIN, std::max(t.FLING_MAX, t.FLING_MIN)), length);
        if (n >= 1) {
            const int64_t ship_id = ship->id;
            for (int64_t i = 0; i < n; ++i) {
                const int64_t j = Random::range(random, i, length - 1);
                std::swap(orbiting[static_cast<std::size_t>(i)], orbiting[static_cast<std::size_t>(j)]);
                context.queue_effect(orbiting[static_cast<std::size_t>(i)], [now, ship_id](EnemyRecord& shard) {
                    shard.phase = kTelegraph;
                    shard.phaseTick = now;
                    shard.target = ship_id;
                });
            }
            state->flingTick = now;
        }
    }

    const auto slots = static_cast<int64_t>(ring.taken.size());
    if (state->regrowTick < 0) {
        for (int64_t k = 0; k < slots; ++k) {
            if (ring.free_slot(k)) spawn_shard(e, context, t, state->spin, k);
        }
        state->regrowTick = now;
    } else if (ring.count < t.SHARDS) {
        if (wrap_sub(now, state->regrowTick) >= t.REGROW_TICKS) {
            for (int64_t k = 0; k < slots; ++k) {
                if (!ring.free_slot(k)) continue;
                spawn_shard(e, context, t, state->spin, k);
                break;
            }
            state->regrowTick = now;
        }
    } else {
        state->regrowTick = now;
    }
}

void step_geode_shard(EnemyRecord& e, EnemyContext& context) {
    const int64_t index = kind_state<GeodeShardState>(e).index;
    const GeodeShardTuning& t = context.tuning->geode_shard;
    const int64_t now = context.tick;
    if (e.phase == kOrbiting) spin(e, t);

    const ShipRecord* ship = ship_by_id(context.ships_visible, e.target);
    if (e.phase == kFlying) {
        if (vec_length(vec_sub(e.pos, e.home)) >= t.FLING_TRAVEL) {
            die(e, now);
            return;
        }
        Vec d = vec_length(e.vel) == 0 ? e.facing : vec_direction(e.vel);
        if (ship && !ship->downed && !is_zero(vec_sub(ship->pos, e.pos))) {
            d = limit_turn(d, vec_direction(vec_sub(ship->pos, e.pos)), t.FLING_TURN_ROTOR);
        }
        e.facing = d;
        fling_velocity(e, context, d);
        return;
    }

    const EnemyRecord* geode = e.parent ? context.find_enemy(*e.parent) : nullptr;
    if (!geode || geode->gone || geode->kind != EnemyKind::GEODE) {
        die(e, now);
        e.despawnCause = ENEMY_DESPAWN_WITHDRAWN;
        return;
    }
    const auto* geode_state = geode->state.get_if<GeodeState>();
    if (!geode_state) enemy_state_kind_error(geode->kind, geode->state.kind());
    const GeodeTuning& g = context.tuning->geode;
    const Vec base = vec_add(geode->pos, geode->vel);  // where the geode will be after this tick

    if (e.phase != kTelegraph) {
        e.pos = slot_point(g, base, geode_state->spin, wrap_add(now, 1), index);
        e.vel = {};
        return;
    }
    const Vec out = vec_sub(e.pos, geode->pos);
    const Vec u = is_zero(out) ? e.facing : vec_direction(out);
    const int64_t elapsed = wrap_sub(now, e.phaseTick);
    const int64_t ticks = std::max<int64_t>(g.TELEGRAPH_TICKS, 1);
    if (elapsed < g.TELEGRAPH_TICKS) {
        if (ship && !is_zero(vec_sub(ship->pos, e.pos))) {
            const Vec rotor = unit_vector_at(trig_table(), angle_wrap(kAngleTurn / wrap_mul(2, ticks)));
            e.facing = limit_turn(e.facing, vec_direction(vec_sub(ship->pos, e.pos)), rotor);
        }
        const int64_t k = std::min(wrap_add(elapsed, 1), g.TELEGRAPH_TICKS);
        const int64_t span = wrap_mul(ticks, kFixedOne);  // 0 only for a telegraph of 2^48 ticks or more
        const int64_t slide = span == 0 ? 0 : fixed_div(wrap_mul(k, g.TELEGRAPH_OUT), span);
        e.pos = vec_add(base, scaled(u, wrap_add(g.ORBIT_R, slide)));
        e.vel = {};
        return;
    }
    const Vec aim = ship ? vec_sub(ship->pos, e.pos) : u;
    const Vec d = vec_length(aim) == 0 ? u : vec_direction(aim);
    e.phase = kFlying;
    e.phaseTick = now;
    e.home = e.pos;
    e.facing = d;
    fling_velocity(e, context, d);
}

} // namespace hv::enemy
