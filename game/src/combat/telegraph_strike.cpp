#include "combat/telegraph_strike.h"

#include <algorithm>

#include "geometry/ship_damage.h"
#include "math/fixed.h"

namespace hv {

namespace {

constexpr const char* kDefaultCause = "hazard:telegraph";

Vec scaled(Vec unit, int64_t t) { return {fixed_mul(unit.x, t), fixed_mul(unit.y, t)}; }

// t clamped to 0..limit; a negative limit holds only 0.
int64_t clamp_span(int64_t t, int64_t limit) { return std::max<int64_t>(0, std::min(t, limit)); }

[[nodiscard]] bool triangle_contains(const std::vector<Vec>& corners, Vec p, int64_t margin) {
    const Vec a = corners[0], b = corners[1], c = corners[2];
    if (fixed_cross(vec_normalized(vec_sub(b, a)), vec_sub(c, a)) == 0) return false;
    bool negative = false, positive = false;
    const Vec edges[3][2] = {{a, b}, {b, c}, {c, a}};
    for (const auto& edge : edges) {
        const Vec start = edge[0], end = edge[1];
        if (start == end) continue;
        const Vec span = vec_sub(end, start);
        const Vec u = vec_normalized(span);
        const Vec rel = vec_sub(p, start);
        const int64_t t = clamp_span(fixed_dot(u, rel), vec_length(span));
        if (vec_length(vec_sub(p, vec_add(start, scaled(u, t)))) <= margin) return true;
        const int64_t cross = fixed_cross(u, rel);
        negative = negative || cross < 0;
        positive = positive || cross > 0;
    }
    return !(negative && positive);
}

} // namespace

bool hazard_shape_contains(Vec center, int64_t radius, const std::optional<std::vector<Vec>>& triangle,
                           std::optional<int64_t> len, std::optional<Vec> facing, Vec point, int64_t margin) {
    if (triangle && triangle->size() == 3) return triangle_contains(*triangle, point, margin);
    if (len && facing) {
        const int64_t t = clamp_span(fixed_dot(*facing, vec_sub(point, center)), *len);
        center = vec_add(center, scaled(*facing, t));
    }
    return vec_length(vec_sub(point, center)) <= wrap_add(radius, margin);
}

bool HazardStrike::contains(const HazardStrike& s, Vec point, int64_t margin) {
    return hazard_shape_contains(s.pos, s.r, s.triangle, s.len, s.facing, point, margin);
}

bool telegraph_contains(const TelegraphRecord& t, Vec point, int64_t margin) {
    return hazard_shape_contains(t.body.pos, t.body.r.value_or(0), t.triangle, t.len, t.body.facing, point, margin);
}

namespace tick {

TelegraphStrikes strike_telegraphs(const std::vector<TelegraphRecord>& telegraphs, const SeatList& seats,
                                   int64_t flash_ticks, int64_t tick) {
    TelegraphStrikes out;
    out.seats = seats;
    out.telegraphs.reserve(telegraphs.size());
    // A flash of less than one tick would leave a struck telegraph at rest and
    // let it strike again on every later tick: it flashes one tick instead.
    const int64_t flash = std::max<int64_t>(flash_ticks, 1);
    for (const TelegraphRecord& source : telegraphs) {
        if (source.flashFor > 0) {
            if (source.flashFor - 1 == 0) continue;
            TelegraphRecord& kept = out.telegraphs.emplace_back(source);
            kept.flashFor = source.flashFor - 1;
            continue;
        }
        const int64_t fill = wrap_sub(source.fillFor, 1);
        if (fill > 0 && fill < source.fillFor) {
            TelegraphRecord& kept = out.telegraphs.emplace_back(source);
            kept.fillFor = fill;
            continue;
        }
        const std::string cause = source.k && source.k->by && !source.k->by->empty() ? *source.k->by : kDefaultCause;
        const int64_t r = source.body.r.value_or(0);
        for (std::optional<ShipRecord>& seat : out.seats) {
            if (!seat || seat->downed) continue;
            if (!hazard_shape_contains(source.body.pos, r, source.triangle, source.len, source.body.facing, seat->pos,
                                       0))
                continue;
            if (seat->hullId == "lance" && seat->sigFor > 0) continue;
            *seat = ship_take_damage(*seat, source.dmg, tick, cause);
        }
        HazardStrike& strike = out.strikes.emplace_back();
        strike.pos = source.body.pos;
        strike.r = r;
        strike.dmg = source.dmg;
        strike.by = cause;
        strike.triangle = source.triangle;
        if (source.len && source.body.facing) {
            strike.len = source.len;
            strike.facing = source.body.facing;
        }
        if (source.k) {
            strike.objective = source.k->objective;
            strike.damagesObjectives = source.k->damagesObjectives;
        }
        TelegraphRecord& kept = out.telegraphs.emplace_back(source);
        kept.fillFor = 0;
        kept.flashFor = flash;
    }
    return out;
}

} // namespace tick
} // namespace hv
