#include "holdout/yard_overcharge.h"

#include <algorithm>
#include <limits>

#include "base/random.h"
#include "holdout/prepared.h"
#include "math/fixed.h"
#include "math/geometry.h"

namespace hv::holdout {

namespace {

// The per-seat lists of a stored yard may be short: seats past any of them hold nothing.
[[nodiscard]] size_t oc_slots(const YardState& s) {
    return std::min({s.ocKind.size(), s.ocUntil.size(), s.ocFrom.size(), s.ocBurstTick.size()});
}

[[nodiscard]] bool hot_bit(int64_t hot, size_t i) { return i < 64 && ((static_cast<uint64_t>(hot) >> i) & 1u); }

[[nodiscard]] int64_t sq(int64_t d) { return fixed_mul(d, d); }

} // namespace

void spawn_vessel(YardState& state, const HoldoutPrepared& prepared, int64_t id, int64_t fallback_kind) {
    const size_t n = std::min<size_t>(state.objs.size(), 64);
    int64_t best = -1, best_d = std::numeric_limits<int64_t>::min();
    for (size_t i = 0; i < n; ++i) {
        const ObjectiveRecord& o = state.objs[i];
        if (o.hp <= 0 || hot_bit(state.hot, i)) continue;
        int64_t nearest = int64_t{1} << 36;
        for (size_t j = 0; j < n; ++j) {
            const ObjectiveRecord& h = state.objs[j];
            if (h.hp <= 0 || !hot_bit(state.hot, j)) continue;
            nearest = std::min(nearest, wrap_add(sq(wrap_sub(o.x, h.x)), sq(wrap_sub(o.y, h.y))));
        }
        if (nearest > best_d) {
            best_d = nearest;
            best = static_cast<int64_t>(i);
        }
    }
    const int64_t b = best < 0 ? 0 : vec_angle(Vec{state.objs[static_cast<size_t>(best)].x, state.objs[static_cast<size_t>(best)].y});
    const Vec u = unit_vector_at(trig_table(), b);
    VesselRecord v;
    v.id = id;
    v.x = fixed_mul(u.x, prepared.oc_tap_r);
    v.y = fixed_mul(u.y, prepared.oc_tap_r);
    v.hp = prepared.oc_vessel_hp;
    v.ang = b;
    v.r = prepared.oc_tap_r;
    v.kind = prepared.oc_kind != 0 ? prepared.oc_kind : fallback_kind;
    v.hitTick = -1;
    state.vessels.push_back(v);
}

void orbit_vessels(YardState& state, int64_t step) {
    for (VesselRecord& v : state.vessels) {
        v.ang = angle_wrap(wrap_add(v.ang, step));
        const Vec u = unit_vector_at(trig_table(), v.ang);
        v.x = fixed_mul(u.x, v.r);
        v.y = fixed_mul(u.y, v.r);
    }
}

void oc_burst_marks(YardState& state, const YardSeats& seats, int64_t tick, int64_t cooldown) {
    const size_t n = std::min(seats.size(), oc_slots(state));
    for (size_t i = 0; i < n; ++i) {
        if (!seats[i] || seats[i]->lastFireTick != tick) continue;
        if (state.ocKind[i] != 3 || tick >= state.ocUntil[i]) continue;
        if (state.ocBurstTick[i] < state.ocFrom[i] || wrap_sub(tick, state.ocBurstTick[i]) >= cooldown)
            state.ocBurstTick[i] = tick;
    }
}

std::vector<VesselBloom> vessel_blooms(YardState& state, std::vector<BoltRecord>& bolts, int64_t vessel_r,
                                       int64_t bolt_r, const std::vector<BoltRecord>& previous_bolts, int64_t tick) {
    std::vector<VesselBloom> blooms;
    if (state.vessels.empty()) return blooms;
    std::vector<int64_t> hull;
    for (const VesselRecord& v : state.vessels) hull.push_back(v.hp);
    std::vector<std::pair<size_t, int64_t>> hits;  // (vessel index, shooter)
    std::vector<bool> hit(state.vessels.size(), false);
    std::vector<size_t> consumed;
    const int64_t reach = wrap_add(bolt_r, vessel_r);
    for (size_t b = bolts.size(); b-- > 0;) {
        const BoltRecord& bolt = bolts[b];
        if (bolt.owner == -1 || bolt.dmg <= 0) continue;
        Vec from = bolt.body.pos;
        for (const BoltRecord& p : previous_bolts)
            if (p.body.id == bolt.body.id) {
                from = p.body.pos;
                break;
            }
        const Segment path = Segment::make(from, bolt.body.pos);
        std::optional<size_t> first;
        int64_t first_t = 0;
        for (size_t i = 0; i < state.vessels.size(); ++i) {
            int64_t t = 0;
            if (hull[i] <= 0 || !path.circle_entry(Vec{state.vessels[i].x, state.vessels[i].y}, reach, t)) continue;
            if (!first || t < first_t || (t == first_t && state.vessels[i].id < state.vessels[*first].id)) {
                first = i;
                first_t = t;
            }
        }
        if (!first) continue;
        hull[*first] = wrap_sub(hull[*first], bolt.dmg);
        bool known = false;
        for (auto& [vessel, shooter] : hits)
            if (vessel == *first) {
                shooter = bolt.owner;
                known = true;
            }
        if (!known) hits.emplace_back(*first, bolt.owner);
        hit[*first] = true;
        consumed.push_back(b);
    }
    // Recorded highest index first, so each erase leaves the others in place.
    for (const size_t b : consumed) bolts.erase(bolts.begin() + static_cast<std::ptrdiff_t>(b));
    std::vector<VesselRecord> kept;
    for (size_t i = 0; i < state.vessels.size(); ++i) {
        VesselRecord v = state.vessels[i];
        if (hull[i] >= 1) {
            v.hp = hull[i];
            if (hit[i]) v.hitTick = tick;
            kept.push_back(v);
            continue;
        }
        int64_t shooter = -1;
        for (const auto& [vessel, who] : hits)
            if (vessel == i) shooter = who;
        blooms.push_back(VesselBloom{v.x, v.y, shooter, v.kind});
    }
    state.vessels = std::move(kept);
    if (!blooms.empty()) {
        state.bloomTick = tick;
        state.bloomX = blooms.front().x;
        state.bloomY = blooms.front().y;
    }
    return blooms;
}

int64_t oc_apply_bloom(YardState& state, Vec point, const YardSeats& seats, int64_t kind, int64_t tick,
                       const HoldoutPrepared& prepared, int64_t shooter) {
    const size_t n = std::min(seats.size(), oc_slots(state));
    int64_t reached = 0;
    for (size_t i = 0; i < n; ++i) {
        const std::optional<ShipRecord>& ship = seats[i];
        if (!ship || ship->downed) continue;
        if (ship->id != shooter && vec_length(vec_sub(ship->pos, point)) > prepared.oc_bloom_r) continue;
        const int64_t until = std::min(wrap_add(std::max(tick, state.ocUntil[i]), prepared.oc_ticks),
                                       wrap_add(tick, prepared.oc_cap_ticks));
        if (state.ocKind[i] == 0 || tick >= state.ocUntil[i]) state.ocFrom[i] = tick;
        state.ocKind[i] = kind;
        state.ocUntil[i] = until;
        ++reached;
    }
    return reached;
}

bool oc_active(const YardState& state, int64_t seat, int64_t tick) {
    if (seat < 0 || static_cast<size_t>(seat) >= std::min(state.ocKind.size(), state.ocUntil.size())) return false;
    const auto i = static_cast<size_t>(seat);
    return state.ocKind[i] != 0 && tick < state.ocUntil[i];
}

void oc_extend_on_kill(YardState& state, int64_t seat, int64_t tick, const HoldoutPrepared& prepared) {
    if (seat < 0 || static_cast<size_t>(seat) >= oc_slots(state) || prepared.oc_kill_ticks == 0) return;
    const auto i = static_cast<size_t>(seat);
    if (state.ocKind[i] == 0 || tick >= state.ocUntil[i]) return;
    state.ocUntil[i] = std::max(state.ocUntil[i], std::min(wrap_add(state.ocUntil[i], prepared.oc_kill_ticks),
                                                           wrap_add(state.ocFrom[i], prepared.oc_cap_ticks)));
}

void oc_expire(YardState& state, int64_t tick) {
    for (size_t i = 0; i < oc_slots(state); ++i)
        if (state.ocKind[i] != 0 && tick >= state.ocUntil[i]) {
            state.ocKind[i] = 0;
            state.ocUntil[i] = -1;
            state.ocFrom[i] = -1;
        }
}

void yard_overcharge_step(YardState& state, const HoldoutPrepared& prepared, const YardSeats& seats,
                          std::vector<BoltRecord>& bolts, const std::vector<BoltRecord>& previous_bolts,
                          const std::vector<EnemyRecord>& enemies, const HoldoutState& previous, int64_t tick,
                          Random& random) {
    if (state.vessels.empty() && state.phase == 0 &&
        (previous.phase == 1 ||
         (state.bloomTick >= 0 && wrap_sub(tick, state.bloomTick) >= prepared.oc_respawn_ticks))) {
        const int64_t kind = Random::range(random, 0, 3) + 1;
        spawn_vessel(state, prepared, tick, kind);
    }
    orbit_vessels(state, prepared.oc_tap_step);
    oc_burst_marks(state, seats, tick, prepared.burst_cooldown);
    for (const VesselBloom& b :
         vessel_blooms(state, bolts, prepared.oc_vessel_r, prepared.projectile_r, previous_bolts, tick))
        oc_apply_bloom(state, Vec{b.x, b.y}, seats, b.kind, tick, prepared, b.shooter);
    // One kill a tick extends: further kills in the same tick do not.
    const bool killed = std::any_of(enemies.begin(), enemies.end(), [tick](const EnemyRecord& e) {
        return e.gone == tick && e.despawnCause == 0 && !e.common.supportOwner;
    });
    if (killed)
        for (size_t i = 0; i < seats.size(); ++i) oc_extend_on_kill(state, static_cast<int64_t>(i), tick, prepared);
    oc_expire(state, tick);
}

} // namespace hv::holdout
