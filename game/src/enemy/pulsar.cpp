#include "enemy/pulsar.h"

#include <algorithm>

#include "base/random.h"
#include "content/enemy_tuning.h"
#include "enemy/context.h"
#include "enemy/shared_ops.h"
#include "math/fixed.h"
#include "records/birth_overrides.h"

namespace hv::enemy {

namespace {

constexpr Vec kUp{0, -65536};

void pulse(const EnemyRecord& e, EnemyContext& context, const PulsarTuning& t, int64_t ejecta_radius) {
    Random& random = *context.random;
    const int64_t n = Random::range(random, t.EJECTA_MIN, std::max(t.EJECTA_MAX, t.EJECTA_MIN));
    if (n <= 0) return;
    const int64_t step = n > kAngleTurn ? 0 : kAngleTurn / n;
    const int64_t jitter = step / 4;
    // Far enough out that neighbours jittered toward each other do not overlap.
    const int64_t sine = unit_vector_at(trig_table(), angle_wrap(jitter)).y;
    const int64_t distance = sine > 0 ? std::max(t.RADIUS, fixed_div(ejecta_radius, sine)) : t.RADIUS;
    const int64_t base = Random::range(random, 0, kAngleTurn - 1);
    for (int64_t i = 0; i < n; ++i) {
        const int64_t offset = Random::range(random, -jitter, jitter);
        const int64_t angle = angle_wrap(wrap_add(wrap_add(offset, base), wrap_mul(step, i)));
        const Vec u = unit_vector_at(trig_table(), angle);
        context.spawn_child(e, EnemyKind::PULSAR_EJECTA, vec_add(e.pos, scaled(u, distance)), u, BirthOverrides{});
    }
}

} // namespace

void step_pulsar(EnemyRecord& e, EnemyContext& context) {
    const EnemyTuning& tuning = *context.tuning;
    const PulsarTuning& t = tuning.pulsar;
    const int64_t tick = context.tick;

    hover_off_nearest_ship(e, context, t);
    e.facing = kUp;

    // The id spreads the pulses of different pulsars over the beat.
    if (t.PULSE_TICKS >= 1 && wrap_add(wrap_mul(e.id, 17), tick) % t.PULSE_TICKS == 0) {
        pulse(e, context, t, tuning.pulsar_ejecta.RADIUS);
    }
}

void step_pulsar_ejecta(EnemyRecord& e, EnemyContext& context) {
    const PulsarEjectaTuning& t = context.tuning->pulsar_ejecta;
    const int64_t travelled = vec_length(vec_sub(e.pos, e.home));
    if (travelled < t.TRAVEL) {
        // The motion step damps every body; dividing by the damping keeps the
        // ejecta at its full speed.
        const int64_t damping = context.tuning->damp_per_tick;
        const int64_t speed = damping > 0 ? fixed_div(t.SPEED, damping) : t.SPEED;
        e.vel = scaled(e.facing, speed);
        return;
    }
    e.hp = 0;
    e.gone = context.tick;
}

Vec pulsar_push(const EnemyRecord& pulsar, Vec ship_pos, bool ship_downed, const EnemyTuning& tuning) {
    const PulsarTuning& t = tuning.pulsar;
    if (ship_downed || pulsar.frozenFor > 0 || pulsar.emergeFor || t.PUSH_R <= 0) return {};
    const Vec a = vec_sub(ship_pos, pulsar.pos);
    const int64_t b = vec_length(a);
    if (b >= t.PUSH_R) return {};
    const Vec dir = b <= 0 ? pulsar.facing : vec_direction(a);
    return scaled(dir, fixed_mul(t.PUSH_ACCEL, fixed_div(wrap_sub(t.PUSH_R, b), t.PUSH_R)));
}

} // namespace hv::enemy
