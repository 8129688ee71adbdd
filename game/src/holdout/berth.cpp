#include "holdout/berth.h"

#include <algorithm>

#include "base/random.h"
#include "math/fixed.h"
#include "pilot/environment/bounds_contact.h"

namespace hv::holdout {

namespace {

constexpr int64_t kOne = 65536;
constexpr int64_t kTurn = 1048575;

[[nodiscard]] int64_t distance(Vec a, Vec b) { return vec_length(vec_sub(a, b)); }
[[nodiscard]] Vec pos_of(const ObjectiveRecord& o) { return Vec{o.x, o.y}; }
[[nodiscard]] Vec along(Vec from, Vec u, int64_t length) {
    return vec_add(from, Vec{fixed_mul(u.x, length), fixed_mul(u.y, length)});
}

[[nodiscard]] int64_t berth_radius(const HoldoutPrepared& p, int64_t margin) {
    return wrap_add(wrap_add(wrap_add(p.objective_r, p.berth_band), p.seat_clearance), margin);
}

[[nodiscard]] bool blocking(const SolidRecord& s) {
    return !s.body.gone && (!s.blocks || (*s.blocks & 2) != 0);
}

[[nodiscard]] bool clears_objectives(const std::vector<ObjectiveRecord>& objectives, Vec point, int64_t keep) {
    return std::all_of(objectives.begin(), objectives.end(),
                       [&](const ObjectiveRecord& o) { return distance(point, pos_of(o)) >= keep; });
}

} // namespace

Vec arena_clamp(const HoldoutPrepared& prepared, Vec point, int64_t margin) {
    Vec moved;
    if (prepared.bounds && bounds_clamp(point, margin, *prepared.bounds, moved)) return moved;
    return point;
}

bool clear_of_solids(const HoldoutPrepared& prepared, Vec point, int64_t margin) {
    for (const SolidRecord& s : prepared.chunks) {
        if (!blocking(s)) continue;
        const int64_t keep = s.body.r ? wrap_add(margin, *s.body.r) : margin;
        if (distance(point, s.body.pos) < keep) return false;
    }
    return true;
}

bool open_berth_spot(const HoldoutPrepared& prepared, const std::vector<ObjectiveRecord>& objectives, Vec point,
                     int64_t margin) {
    if (!(arena_clamp(prepared, point, margin) == point)) return false;
    if (!clear_of_solids(prepared, point, margin)) return false;
    return clears_objectives(objectives, point, berth_radius(prepared, margin));
}

bool in_berth_ring(const HoldoutPrepared& prepared, Vec centre, Vec point, int64_t margin) {
    const int64_t d = distance(point, centre);
    const int64_t inner = berth_radius(prepared, margin);
    if (d < inner) return false;
    return d <= wrap_add(wrap_add(inner, wrap_mul(3, prepared.seat_depth)), kOne);
}

Vec push_out_of_objectives(Vec point, const std::vector<ObjectiveRecord>& objectives, int64_t a, int64_t b,
                           int64_t c, Vec fallback) {
    Vec p = point;
    for (const ObjectiveRecord& o : objectives) {
        const Vec centre = pos_of(o);
        if (distance(p, centre) >= wrap_add(a, b)) continue;
        const Vec v = vec_sub(p, centre);
        const Vec u = vec_length(v) > 0 ? vec_direction(v) : fallback;
        p = along(centre, u, wrap_add(wrap_add(a, b), c));
    }
    return p;
}

std::optional<Vec> find_berth_spot(const HoldoutPrepared& prepared, const std::vector<ObjectiveRecord>& objectives,
                                   Vec centre, int64_t margin, Vec preferred, int32_t seed,
                                   const std::vector<BerthCircle>& exclusions) {
    Random random(static_cast<uint32_t>(seed));
    const int64_t r0 = berth_radius(prepared, margin);
    for (int64_t ring = 0; ring < 8; ++ring) {
        const int64_t spread =
            wrap_add(prepared.seat_depth, wrap_mul(std::min<int64_t>(ring, 4), prepared.seat_depth) / 2);
        std::optional<Vec> best;
        int64_t best_distance = 0;
        for (int tries = 0; tries < 4; ++tries) {
            // Both draws come first: a rejected try still moves the source on.
            const Vec u = unit_vector_at(trig_table(), angle_wrap(Random::range(random, 0, kTurn)));
            const int64_t radius = wrap_add(r0, Random::range(random, 0, spread));
            const Vec candidate = along(centre, u, radius);
            if (!(arena_clamp(prepared, candidate, margin) == candidate)) continue;
            if (!clear_of_solids(prepared, candidate, margin)) continue;
            if (!clears_objectives(objectives, candidate, r0)) continue;
            const bool excluded = std::any_of(exclusions.begin(), exclusions.end(), [&](const BerthCircle& e) {
                const int64_t keep = wrap_add(wrap_add(e.r, margin), prepared.seat_clearance);
                return distance(candidate, Vec{e.x, e.y}) < keep;
            });
            if (excluded) continue;
            const int64_t d = distance(candidate, preferred);
            if (!best || d < best_distance) {
                best = candidate;
                best_distance = d;
            }
        }
        if (best) return best;
    }
    return std::nullopt;
}

const HoldoutRole* role_or_null(const HoldoutPrepared& prepared, EnemyKind kind) {
    const auto k = static_cast<size_t>(kind);
    return k < prepared.roles.size() && prepared.roles[k] ? &*prepared.roles[k] : nullptr;
}

int64_t radius_or_zero(const HoldoutPrepared& prepared, EnemyKind kind) {
    const auto k = static_cast<size_t>(kind);
    return k < prepared.radii.size() && prepared.radii[k] ? *prepared.radii[k] : 0;
}

bool support_candidate(const HoldoutPrepared& prepared, const EnemyRecord& enemy) {
    if (enemy.gone || enemy.parent || enemy.common.playerSeeking.value_or(false)) return false;
    const HoldoutRole* role = role_or_null(prepared, enemy.kind);
    if (!role || role->attack_object) return false;
    if (role->role == "specialist" || role->role == "ordinary") return true;
    return enemy.kind == EnemyKind::CULVERIN;
}

} // namespace hv::holdout
