#include <algorithm>
#include <utility>

#include "combat/gaze_mechanics.h"
#include "combat/ship_damage.h"
#include "math/fixed.h"
#include "modes/panopticon/panopticon_content.h"
#include "phases/respawn.h"
#include "world/world_state.h"

namespace hv::panopticon {

namespace {

[[nodiscard]] Vec along(Vec from, int64_t angle, int64_t distance) {
    const Vec u = unit_vector_at(trig_table(), angle);
    return vec_add(from, Vec{fixed_mul(u.x, distance), fixed_mul(u.y, distance)});
}

[[nodiscard]] bool reborn(const tick::StepContext& ctx, size_t seat) {
    return ctx.respawn_extras && ctx.respawn_extras->respawned(seat);
}

[[nodiscard]] int64_t at_or_zero(const std::vector<int64_t>& list, size_t i) { return i < list.size() ? list[i] : 0; }

// The segment of a ring (turned to ring_angle) that holds the offset rel at
// distance d from the eye, or -1.
[[nodiscard]] int64_t segment_of(const PanopticonUnits& u, int64_t ring_angle, Vec rel, int64_t d) {
    const int64_t edge = fixed_mul(u.SEG_COS, d);
    for (int64_t l = 0; l < u.SEG_COUNT; ++l) {
        const int64_t a = angle_wrap(wrap_add(ring_angle, round_div(l * kAngleTurn, std::max<int64_t>(u.SEG_COUNT, 1))));
        if (fixed_dot(rel, unit_vector_at(trig_table(), a)) >= edge) return l;
    }
    return -1;
}

[[nodiscard]] bool within(int64_t a, int64_t b, int64_t half) {
    return half >= 0 && abs_u64(wrap_sub(a, b)) <= static_cast<uint64_t>(half);
}

} // namespace

void step_arena(StepWork& w) {
    const PanopticonContent& c = w.c;
    const PanopticonUnits& u = c.u;
    PanopticonState& W = w.W;
    const int64_t tick = w.ctx.tick;

    // Emitters orbit the eye, kept clear of the wall.
    W.emitAng = angle_wrap(wrap_add(W.emitAng, u.EMIT_STEP));
    const int64_t orbit =
        std::min(u.EMIT_ORBIT, std::max<int64_t>(0, wrap_sub(wrap_mul(W.wallR, kFixedOne), u.EMIT_R)));
    std::vector<FieldRecord> fields;
    fields.reserve(static_cast<size_t>(u.EMITTERS));
    for (int64_t k = 0; k < u.EMITTERS; ++k) {
        FieldRecord f;
        f.body.id = k;
        f.body.r = u.EMIT_R;
        f.body.pos = along(c.eye, angle_wrap(wrap_add(W.emitAng, round_div(k * kAngleTurn, std::max<int64_t>(u.EMITTERS, 1)))),
                           orbit);
        f.color = (k & 1) + 1;
        f.field = "emitter";
        fields.push_back(std::move(f));
    }
    w.S = attune_fields(fields, w.ctx.seats, c.attunement, c.unitTable, tick);

    // Seats that reached an emitter since the last clearing.
    for (size_t k = 0; k < W.tolled.size() && k < w.S.size(); ++k) {
        const std::optional<ShipRecord>& seat = w.S[k];
        if (!seat) continue;
        if (seat->downed || reborn(w.ctx, k)) {
            W.tolled[k] = false;
            continue;
        }
        const bool inside = std::any_of(fields.begin(), fields.end(), [&seat](const FieldRecord& f) {
            return vec_length(vec_sub(seat->pos, f.body.pos)) <= f.body.r.value_or(0);
        });
        if (inside) W.tolled[k] = true;
    }

    // The mirror ring and the lattice turn while the fight runs.
    if (w.running) {
        W.mirrorAng = angle_wrap(wrap_add(W.mirrorAng, u.MIRROR_STEP));
        if (W.latticeStop > 0) {
            --W.latticeStop;
        } else {
            for (size_t k = 0; k < W.ringAng.size(); ++k) {
                const int64_t step = at_or_zero(c.ringStep, k);
                W.ringAng[k] = angle_wrap(k % 2 == 0 ? wrap_add(W.ringAng[k], step) : wrap_sub(W.ringAng[k], step));
            }
        }
    }

    // Spokes burn, then stand on the eye at their new heading.
    GazeHits hits = gaze_hits(W.gazes, w.S, c.gazeDamage, c.gazeMarkTicks, tick, {});
    W.gazes = std::move(hits.gazes);
    w.S = std::move(hits.seats);
    for (Gaze& g : W.gazes) g.pos = along(c.eye, g.ang, u.SPOKE_HALF);
    if (w.running && !W.gazes.empty()) {
        const int64_t r = W.reverseIn;
        W.reverseIn = wrap_sub(r, 1);
        if (r <= 1) {
            W.spokeDir = wrap_neg(W.spokeDir);
            for (Gaze& g : W.gazes) {
                g.angVel = wrap_neg(g.angVel);
                g.state = 1;
                g.stateFor = g.fillTotal;
            }
            W.reverseIn = PanopticonContent::per_cycle(c.reverseTicks, W.cycle);
        }
    }

    // Shards drift and turn back at the wall.
    const int64_t shard_limit = wrap_sub(wrap_mul(W.wallR, kFixedOne), u.SHARD_R);
    w.solids.reserve(w.ctx.world.solids.size());
    for (const SolidRecord& solid : w.ctx.world.solids) {
        SolidRecord s = solid;
        if (s.style == "panopticon-shard") {
            // A stored shard without extras has no velocity.
            if (!s.k) s.k = SolidExtras{};
            int64_t vx = s.k->vx.value_or(0);
            int64_t vy = s.k->vy.value_or(0);
            Vec p = vec_add(s.body.pos, Vec{vx, vy});
            if (vec_length(vec_sub(p, c.eye)) > shard_limit) {
                p = vec_sub(s.body.pos, Vec{vx, vy});
                vx = wrap_neg(vx);
                vy = wrap_neg(vy);
            }
            s.body.pos = p;
            s.k->vx = vx;
            s.k->vy = vy;
        }
        w.solids.push_back(std::move(s));
    }
}

void step_seat_hazards(StepWork& w) {
    const PanopticonContent& c = w.c;
    const PanopticonUnits& u = c.u;
    const PanopticonState& W = w.W;
    const int64_t tick = w.ctx.tick;
    const int64_t flood_edge = wrap_sub(wrap_mul(W.wallR, kFixedOne), u.FLOOD_BAND);

    for (std::optional<ShipRecord>& seat : w.S) {
        if (!live_ship(seat) || exempt(*seat)) continue;
        ShipRecord ship = *seat;
        const Vec rel = vec_sub(ship.pos, c.eye);
        const int64_t d = vec_length(rel);
        if (W.phase == kPupil) {
            // Lattice: the ship's band decides; a segment of the other colour hurts and shoves.
            const size_t rings = W.squadSize < 2 ? std::min<size_t>(1, c.ringR.size()) : c.ringR.size();
            for (size_t k = 0; k < rings; ++k) {
                if (!within(d, c.ringR[k], u.SEG_HALF_W)) continue;
                const int64_t l = segment_of(u, at_or_zero(W.ringAng, k), rel, d);
                if (l < 0) continue;
                if (ship.attune != ((static_cast<int64_t>(k) + l) & 1) + 1) {
                    ship = ship_take_damage(ship, u.SEG_DMG, tick, "hazard:panopticon-lattice");
                    const Vec e = vec_direction(vec_sub(ship.pos, c.eye));
                    ship.vel = vec_add(ship.vel, Vec{fixed_mul(e.x, u.SEG_SHOVE), fixed_mul(e.y, u.SEG_SHOVE)});
                }
                break;
            }
            // Shock ring, over the segments of ring 0.
            if (W.shockR >= 0 && within(vec_length(vec_sub(ship.pos, c.eye)), W.shockR, u.SHOCK_HALF_W) &&
                segment_of(u, at_or_zero(W.ringAng, 0), vec_sub(ship.pos, c.eye), vec_length(vec_sub(ship.pos, c.eye))) >= 0) {
                ship = ship_take_damage(ship, u.SHOCK_DMG, tick, "hazard:panopticon-shock");
                ship.markedFor = c.gazeMarkTicks;
            }
        }
        if (W.enrageAt >= 0 && vec_length(vec_sub(ship.pos, c.eye)) >= flood_edge) {
            ship = ship_take_damage(ship, u.FLOOD_DMG, tick, "hazard:panopticon-flood");
            ship.markedFor = c.gazeMarkTicks;
        }
        seat = std::move(ship);
    }
}

} // namespace hv::panopticon
