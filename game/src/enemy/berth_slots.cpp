#include "enemy/berth_slots.h"

#include <algorithm>
#include <tuple>

#include "enemy/shared_ops.h"
#include "math/fixed.h"

namespace hv::enemy {

std::vector<Vec> berth_points(Vec centre, const std::vector<Vec>& dirs, int64_t reach) {
    std::vector<Vec> points;
    points.reserve(dirs.size());
    for (const Vec& dir : dirs) points.push_back(vec_add(centre, Vec{fixed_mul(dir.x, reach), fixed_mul(dir.y, reach)}));
    return points;
}

int64_t nearest_slot(const std::vector<Vec>& slots, Vec point) {
    int64_t best = -1;
    int64_t best_distance = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const int64_t d = vec_length(vec_sub(slots[i], point));
        if (best == -1 || d < best_distance) {
            best = static_cast<int64_t>(i);
            best_distance = d;
        }
    }
    return best;
}

bool approach_berth(EnemyRecord& e, EnemyContext& context, Vec point, int64_t radius, int64_t accel) {
    const int64_t d = vec_length(vec_sub(point, e.pos));
    const Vec aim = vec_sub(d > radius ? nav_waypoint(e, context, point) : point, e.pos);
    if (aim != Vec{}) e.facing = vec_direction(aim);
    if (d <= radius) return true;
    e.vel = vec_add(e.vel, Vec{fixed_mul(e.facing.x, accel), fixed_mul(e.facing.y, accel)});
    return false;
}

int64_t assign_berth_slot(int64_t self, const std::vector<Vec>& slots, const std::vector<bool>& taken,
                          const std::vector<BerthSeeker>& seekers) {
    struct Pair {
        int64_t distance;
        int64_t id;
        std::size_t slot;
        std::size_t seeker;
    };
    std::vector<Pair> pairs;
    pairs.reserve(seekers.size() * slots.size());
    for (std::size_t k = 0; k < seekers.size(); ++k) {
        for (std::size_t j = 0; j < slots.size(); ++j) {
            if (j < taken.size() && taken[j]) continue;
            pairs.push_back({vec_length(vec_sub(seekers[k].pos, slots[j])), seekers[k].id, j, k});
        }
    }
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
        return std::tie(a.distance, a.id, a.slot) < std::tie(b.distance, b.id, b.slot);
    });
    std::vector<bool> slot_used(slots.size(), false);
    std::vector<bool> seeker_done(seekers.size(), false);
    for (std::size_t j = 0; j < slots.size() && j < taken.size(); ++j) slot_used[j] = taken[j];
    for (const Pair& p : pairs) {
        if (seeker_done[p.seeker] || slot_used[p.slot]) continue;
        if (p.id == self) return static_cast<int64_t>(p.slot);
        seeker_done[p.seeker] = true;
        slot_used[p.slot] = true;
    }
    return -1;
}

} // namespace hv::enemy
