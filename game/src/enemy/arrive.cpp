#include "enemy/arrive.h"

#include "math/fixed.h"

namespace hv {

Vec steer_arrive(Vec pos, Vec vel, Vec target, int64_t top_speed, int64_t accel, int64_t brake) {
    const Vec offset = vec_sub(target, pos);
    const int64_t distance = vec_length(offset);
    int64_t product = fixed_mul(brake, distance);
    int64_t arrival = 0;
    if (product > 0) {
        // sqrt(product) in 16.16 without letting product << 16 overflow.
        int64_t scale = 1;
        while (product >= (int64_t{1} << 37)) {
            product >>= 2;
            scale *= 2;
        }
        arrival = wrap_mul(scale, isqrt(product << 16));
    }
    Vec desired;
    if (distance > 0) {
        const int64_t speed = arrival < top_speed ? arrival : top_speed;
        const Vec u = vec_direction(offset);
        desired = {fixed_mul(u.x, speed), fixed_mul(u.y, speed)};
    }
    Vec change = vec_sub(desired, vel);
    if (vec_length(change) > accel) {
        const Vec d = vec_direction(change);
        change = {fixed_mul(d.x, accel), fixed_mul(d.y, accel)};
    }
    return change;
}

} // namespace hv
