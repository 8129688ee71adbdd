#include "combat/gaze_mechanics.h"

#include <cstdint>

#include "combat/ship_damage.h"
#include "math/fixed.h"
#include "math/geometry.h"

namespace hv {

namespace {

constexpr int64_t kLive = 2;

[[nodiscard]] bool immune(const ShipRecord& ship) { return ship.hullId == "lance" && ship.sigFor > 0; }

} // namespace

Gaze gaze_advance(const Gaze& gaze, int64_t tick) {
    Gaze g = gaze;
    if (wrap_sub(gaze.stateFor, 1) > 0) {
        g.stateFor = wrap_sub(gaze.stateFor, 1);
    } else if (gaze.state == 0) {
        g.state = 1;
        g.stateFor = gaze.fillTotal;
    } else if (gaze.state == 1) {
        g.state = kLive;
        g.stateFor = gaze.liveTotal;
    } else if (gaze.dormantTotal > 0) {
        g.state = 0;
        g.stateFor = gaze.dormantTotal;
    } else {
        g.state = kLive;
        g.stateFor = gaze.liveTotal;
    }
    g.ang = angle_wrap(wrap_add(gaze.ang, gaze.angVel));
    if (g.shape == "front" && g.speed != 0 && g.state == kLive) {
        const Vec u = unit_vector_at(trig_table(), g.ang);
        g.pos = vec_add(g.pos, Vec{fixed_mul(u.x, g.speed), fixed_mul(u.y, g.speed)});
    }
    if (tick >= 0 && g.state != gaze.state) g.stateTick = tick;
    return g;
}

bool gaze_covers(const Gaze& g, Vec p) {
    const Vec u = unit_vector_at(trig_table(), g.ang);
    const Vec r = vec_sub(p, g.pos);
    const int64_t along = fixed_dot(r, u);
    const int64_t cross = fixed_cross(u, r);
    // |cross| taken unsigned: the magnitude of INT64_MIN stays ordered.
    const uint64_t lat = abs_u64(cross);
    const auto lat_within = [lat](int64_t limit) { return limit >= 0 && lat <= static_cast<uint64_t>(limit); };
    if (g.shape == "cone") {
        if (along < 0 || along > g.len) return false;
        const int64_t lat_fixed = lat > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(lat);
        return fixed_mul(lat_fixed, g.len) <= fixed_mul(g.half, along);
    }
    if (g.shape == "front") {
        if (along > 0) return false;
        if (g.half > 0 && !lat_within(g.half)) return false;
        if (g.len > 0 && along < wrap_neg(g.len)) return false;
        return true;
    }
    return wrap_neg(g.len) <= along && along <= g.len && lat_within(g.half);
}

bool gaze_blocked(const std::vector<PlacedShape>& blockers, Vec from, Vec to) {
    const Vec d = vec_sub(to, from);
    const int64_t length = vec_length(d.x, d.y);
    if (length <= 0) return false;
    const Vec dir = vec_direction(d);
    for (const PlacedShape& shape : blockers) {
        if (shape.normals.empty()) continue;
        const SweepHit hit = sweep_contact(from, dir, shape.center, shape.rel, shape.normals, 0);
        if (hit.hit && hit.t <= length) return true;
    }
    return false;
}

bool gaze_reaches(const Gaze& gaze, Vec point, const std::vector<PlacedShape>& blockers) {
    if (!gaze_covers(gaze, point)) return false;
    return gaze.shape != "cone" || !gaze_blocked(blockers, gaze.pos, point);
}

GazeHits gaze_hits(const std::vector<Gaze>& gazes, const std::vector<std::optional<ShipRecord>>& seats,
                   int64_t damage, int64_t markTicks, int64_t tick, const std::vector<PlacedShape>& blockers) {
    GazeHits out;
    out.gazes.reserve(gazes.size());
    for (const Gaze& g : gazes) out.gazes.push_back(gaze_advance(g, tick));
    out.seats.reserve(seats.size());
    for (const std::optional<ShipRecord>& seat : seats) {
        if (!seat) {
            out.seats.emplace_back();
            continue;
        }
        ShipRecord ship = *seat;
        bool hit = false;
        if (!ship.downed && !immune(ship)) {
            for (const Gaze& g : out.gazes) {
                if (g.state != kLive || !gaze_reaches(g, ship.pos, blockers)) continue;
                ship = ship_take_damage(ship, damage, tick, "hazard:gaze");
                hit = true;
            }
        }
        if (hit) {
            if (ship.markedFor != markTicks) {
                if (ship.markedFor <= 0) ship.markedTick = tick;
                ship.markedFor = markTicks;
            }
        } else {
            ship.markedFor = ship.markedFor > 0 ? ship.markedFor - 1 : 0;
        }
        out.seats.push_back(std::move(ship));
    }
    return out;
}

} // namespace hv
