#include "geometry/ship_control.h"

#include <algorithm>

#include "geometry/placed_shape.h"
#include "math/fixed.h"

namespace hv {

namespace {

int64_t clamp64(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// round_div(t * turn_step, 65536) on 128 bits: turn_step comes from the engine
// and the product may pass 64 bits. Only the wrapped angle and "is it zero" are used.
__int128 turn_angle(int64_t t, int64_t turn_step) {
    const __int128 p = static_cast<__int128>(t) * turn_step;
    __int128 q = p / kFixedOne;
    __int128 rem = p - q * kFixedOne;
    if (rem < 0) {  // to floor
        q -= 1;
        rem += kFixedOne;
    }
    return 2 * rem >= kFixedOne ? q + 1 : q;
}

// |v| saturated to int64.
int64_t magnitude(int64_t v) {
    const uint64_t m = abs_u64(v);
    return m > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(m);
}

} // namespace

ControlAxes control_axes(int64_t thrust, int64_t reverse, int64_t strafe) {
    const int64_t d = clamp64(thrust, 0, kFixedOne) - clamp64(reverse, 0, kFixedOne);
    ControlAxes a;
    a.forward = std::max<int64_t>(d, 0);
    a.backward = std::max<int64_t>(-d, 0);
    a.lateral = clamp64(strafe, -kFixedOne, kFixedOne);
    return a;
}

std::optional<Vec> aim_direction(Vec aim) {
    constexpr int64_t reach = 4 * kFixedOne;
    if (aim.x < -reach || aim.x > reach || aim.y < -reach || aim.y > reach) return std::nullopt;
    if (vec_length(aim) <= 16383) return std::nullopt;
    return vec_direction(aim);
}

Vec turn_heading(Vec heading, int64_t turn, const std::optional<Vec>& aim, int64_t turn_step,
                 const TrigTable& table) {
    if (turn != 0) {
        const __int128 angle = turn_angle(clamp64(turn, -kFixedOne, kFixedOne), turn_step);
        if (angle == 0) return heading;
        const Vec u = unit_vector_at(table, static_cast<int64_t>(angle & kAngleMask));
        return vec_direction(rotate_by_facing(heading, u));
    }
    if (aim) return limit_turn(heading, *aim, unit_vector_at(table, angle_wrap(turn_step)));
    return heading;
}

Vec turn_heading_steps(Vec heading, int64_t turn, const std::optional<Vec>& aim, int64_t turn_step, int64_t ticks) {
    std::optional<Vec> dir;
    if (turn == 0 && aim) dir = aim_direction(*aim);
    const TrigTable& table = trig_table();
    const auto step = [&](Vec h) { return turn_heading(h, turn, dir, turn_step, table); };
    const auto run = [&](Vec h, int64_t count) {
        for (int64_t i = 0; i < count; ++i) {
            const Vec next = step(h);
            if (next == h) break;  // settled: every further step gives the same
            h = next;
        }
        return h;
    };
    if (ticks <= kMaxHeadingSteps) return run(heading, ticks);
    // Headings are finitely many, so the sequence runs into a cycle: find its
    // length and where it starts (Brent), then take the count modulo the cycle.
    int64_t power = 1;
    int64_t period = 1;
    Vec tortoise = heading;
    Vec hare = step(heading);
    while (tortoise != hare) {
        if (power == period) {
            tortoise = hare;
            power *= 2;
            period = 0;
        }
        hare = step(hare);
        ++period;
    }
    tortoise = heading;
    hare = heading;
    for (int64_t i = 0; i < period; ++i) hare = step(hare);
    int64_t start = 0;
    while (tortoise != hare) {
        tortoise = step(tortoise);
        hare = step(hare);
        ++start;
    }
    if (ticks <= start) return run(heading, ticks);
    return run(heading, start + (ticks - start) % period);
}

Vec thrust_velocity(Vec velocity, Vec heading, const ControlAxes& axes, int64_t forward_accel, int64_t accel,
                    int64_t strafe_scale, int64_t reverse_scale) {
    const int64_t e = axes.forward != 0 ? fixed_mul(axes.forward, forward_accel)
                                        : wrap_neg(fixed_mul(axes.backward, fixed_mul(accel, reverse_scale)));
    const int64_t f = fixed_mul(axes.lateral, fixed_mul(accel, strafe_scale));
    const int64_t hx = heading.x, hy = heading.y;
    if (e == 0 && f == 0) return velocity;
    if (f == 0) return {wrap_add(velocity.x, fixed_mul(hx, e)), wrap_add(velocity.y, fixed_mul(hy, e))};
    if (e == 0) return {wrap_add(velocity.x, fixed_mul(wrap_neg(hy), f)), wrap_add(velocity.y, fixed_mul(hx, f))};
    int64_t l = wrap_add(fixed_mul(hx, e), fixed_mul(wrap_neg(hy), f));
    int64_t m = wrap_add(fixed_mul(hy, e), fixed_mul(hx, f));
    const int64_t cap = std::max(magnitude(e), magnitude(f));
    const int64_t length = vec_length(l, m);
    if (length > cap) {  // cap >= 0, so length > 0 here
        const int64_t k = fixed_div(cap, length);
        l = fixed_mul(l, k);
        m = fixed_mul(m, k);
    }
    return {wrap_add(velocity.x, l), wrap_add(velocity.y, m)};
}

} // namespace hv
