#include <algorithm>
#include <utility>

#include "combat/frame.h"
#include "combat/ship_damage.h"
#include "math/fixed.h"
#include "modes/panopticon/panopticon_content.h"
#include "phases/collision_bodies.h"
#include "world/world_state.h"

namespace hv::panopticon {

namespace {

constexpr int64_t kSolidMask = 4;

// Where the bolt stood when the tick began: its trail entry, else its position.
[[nodiscard]] Vec bolt_start(const tick::StepContext& ctx, const BoltRecord& bolt) {
    if (ctx.combat_frame) {
        for (const combat::BoltTrail& trail : ctx.combat_frame->trails) {
            if (trail.boltId == bolt.body.id) return trail.start;
        }
    }
    return bolt.body.pos;
}

// Whether the tick's path of a bolt from a to p passes within radius of q.
[[nodiscard]] bool reaches(Vec a, Vec p, Vec q, int64_t radius) {
    const Vec d = vec_sub(p, a);
    const int64_t t = segment_fraction(vec_sub(q, a), d);
    const Vec closest = vec_add(a, Vec{fixed_mul(d.x, t), fixed_mul(d.y, t)});
    return vec_length(vec_sub(closest, q)) <= radius;
}

[[nodiscard]] int64_t bolt_color(const BoltRecord& bolt) { return bolt.attune.value_or(0); }

// The first position of value in list, or -1.
[[nodiscard]] int64_t position_of(const std::vector<int64_t>& list, int64_t value) {
    const auto it = std::find(list.begin(), list.end(), value);
    return it == list.end() ? -1 : static_cast<int64_t>(it - list.begin());
}

void throw_shard(StepWork& w, Vec at) {
    const PanopticonContent& c = w.c;
    const int64_t present = static_cast<int64_t>(w.solids.size() + w.newShards.size());
    if (present >= c.u.SHARD_MAX) return;
    const Vec e = vec_direction(vec_sub(at, c.eye));
    SolidRecord shard;
    shard.body.id = 0;
    shard.body.pos = at;
    shard.body.r = c.u.SHARD_R;
    shard.body.shapes = c.shardShapes;
    shard.contact = 0;
    shard.blocks = 13;
    shard.style = "panopticon-shard";
    shard.k = SolidExtras{};
    shard.k->vx = fixed_mul(e.x, c.u.SHARD_STEP);
    shard.k->vy = fixed_mul(e.y, c.u.SHARD_STEP);
    w.newShards.push_back(std::move(shard));
}

// A relay hit in the WALL phase; true when it was out of order (a burn).
[[nodiscard]] bool hit_relay(StepWork& w, size_t node, int64_t color, Random& random) {
    const PanopticonContent& c = w.c;
    PanopticonState& W = w.W;
    const int64_t tick = w.ctx.tick;
    if (node >= W.slots.size()) {
        W.wrongTick = tick;
        return false;
    }
    const GlyphSlot& slot = W.slots[node];
    const int64_t i = static_cast<int64_t>(node);
    const int64_t lit_at = position_of(W.seqSlots, i);
    if (color == 0 || color != slot.color || position_of(W.seqOrder, slot.glyph) < 0 ||
        (lit_at >= 0 && lit_at < W.seqAt)) {
        W.wrongTick = tick;
        return false;
    }
    const int64_t f = W.seqAt;
    const int64_t order_len = static_cast<int64_t>(W.seqOrder.size());
    if (f < 0 || f >= static_cast<int64_t>(W.seqSlots.size()) ||
        (f < order_len && slot.glyph != W.seqOrder[static_cast<size_t>(f)]) || W.seqSlots[static_cast<size_t>(f)] != i)
        return true;
    W.seqAt = std::min(f + 1, order_len);
    W.hitTick = tick;
    if (f + 1 >= order_len) {
        const int64_t walls = static_cast<int64_t>(c.walls.size());
        W.relays = wrap_add(W.relays, 1);
        W.torn = std::min(wrap_add(W.torn, c.u.RELAY_TEARS), walls);
        if (W.torn < walls) build_sequence(c, W, random);
    }
    return false;
}

void hit_eye(StepWork& w, const BoltRecord& bolt) {
    const PanopticonContent& c = w.c;
    PanopticonState& W = w.W;
    const int64_t tick = w.ctx.tick;
    const int64_t seat = seat_of_ship(w.S, bolt.owner);
    if (seat < 0) return;
    const ShipRecord& shooter = *w.S[static_cast<size_t>(seat)];
    if (W.phase == kStagger || W.phase == kOpening) {
        W.armour = std::max<int64_t>(0, wrap_sub(W.armour, bolt.dmg));
        W.hitTick = tick;
    } else if (W.phase == kPupil) {
        const bool inside = vec_length(vec_sub(shooter.pos, c.eye)) < wrap_sub(c.ringR.front(), c.u.SEG_HALF_W);
        const bool tolled = static_cast<size_t>(seat) < W.tolled.size() && W.tolled[static_cast<size_t>(seat)];
        if (inside && (tolled || W.enrageAt >= 0)) {
            W.pupil = std::max<int64_t>(0, wrap_sub(W.pupil, bolt.dmg));
            W.hitTick = tick;
        } else {
            W.wrongTick = tick;
        }
    } else {
        W.wrongTick = tick;
    }
}

// Distance along v from o to the first touch of a circle, when it lies ahead within range.
[[nodiscard]] std::optional<int64_t> ray_to_circle(Vec o, Vec v, Vec centre, int64_t radius, int64_t range) {
    const Vec r = vec_sub(centre, o);
    const int64_t ahead = fixed_dot(r, v);
    if (ahead <= 0) return std::nullopt;
    const uint64_t side = abs_u64(wrap_add(fixed_mul(r.x, wrap_neg(v.y)), fixed_mul(r.y, v.x)));
    if (radius < 0 || side > static_cast<uint64_t>(radius)) return std::nullopt;
    const int64_t e = std::max<int64_t>(0, wrap_sub(ahead, leg_length(radius, static_cast<int64_t>(side))));
    if (e > range) return std::nullopt;
    return e;
}

void fire_laser(StepWork& w, const ShipRecord& holder, const std::vector<SolidRecord>& fixed_solids) {
    const PanopticonContent& c = w.c;
    const PanopticonUnits& u = c.u;
    PanopticonState& W = w.W;
    const Vec o = holder.pos;
    const Vec v = holder.facing;
    enum class Kind { none, mirror, pupil, solid };
    Kind nearest = Kind::none;
    int64_t best = u.LASER_RANGE;
    const auto consider = [&](std::optional<int64_t> e, Kind kind) {
        if (!e) return;
        if (nearest == Kind::none || *e < best) {
            nearest = kind;
            best = *e;
        }
    };
    for (size_t k = 0; k < W.mirrorHp.size(); ++k) {
        if (W.mirrorHp[k] <= 0) continue;
        consider(ray_to_circle(o, v, mirror_point(c, W.mirrorAng, static_cast<int64_t>(k)), u.MIRROR_R, u.LASER_RANGE),
                 Kind::mirror);
    }
    consider(ray_to_circle(o, v, c.eye, u.PUPIL_R, u.LASER_RANGE), Kind::pupil);
    consider(ray_cast_solids(w.ctx.world.solids, fixed_solids, kSolidMask, o, v, u.LASER_RANGE), Kind::solid);
    if (nearest == Kind::none) best = u.LASER_RANGE;

    W.laserTick = w.ctx.tick;
    W.laserShooter = W.gunner;
    W.laserFromX = o.x;
    W.laserFromY = o.y;
    W.laserToX = wrap_add(o.x, fixed_mul(v.x, best));
    W.laserToY = wrap_add(o.y, fixed_mul(v.y, best));
    if (nearest == Kind::pupil) {
        if (W.phase == kStagger || W.phase == kOpening) {
            W.shutter = std::min(wrap_add(W.shutter, u.REWIND_TICKS), W.shutterTotal);
        } else if (W.phase == kPupil) {
            W.latticeStop = u.STOP_TICKS;
        }
    }
    drop_gun(W);
    W.mintIn = u.MINT_TICKS;
}

} // namespace

void step_bolts(StepWork& w, Random& random) {
    const PanopticonContent& c = w.c;
    const PanopticonUnits& u = c.u;
    PanopticonState& W = w.W;
    const int64_t tick = w.ctx.tick;
    bool burn = false;
    for (const BoltRecord& bolt : w.ctx.enemy_bolts) {
        if (!w.running) {
            w.bolts.push_back(bolt);
            continue;
        }
        const Vec a = bolt_start(w.ctx, bolt);
        const Vec p = bolt.body.pos;
        const int64_t color = bolt_color(bolt);

        // Mirrors take bolts of their own colour.
        bool consumed = false;
        for (size_t k = 0; k < W.mirrorHp.size(); ++k) {
            if (W.mirrorHp[k] <= 0) continue;
            const Vec m = mirror_point(c, W.mirrorAng, static_cast<int64_t>(k));
            if (!reaches(a, p, m, u.MIRROR_R)) continue;
            consumed = true;
            if (color != 0 && k < W.mirrorColor.size() && color == W.mirrorColor[k]) {
                W.mirrorHp[k] = std::max<int64_t>(0, wrap_sub(W.mirrorHp[k], bolt.dmg));
                W.hitTick = tick;
                if (W.mirrorHp[k] < 1) {
                    W.shatterTick = tick;
                    throw_shard(w, m);
                }
            } else {
                W.wrongTick = tick;
            }
            break;
        }
        if (consumed) continue;

        // Relays light in the drawn order while the walls stand.
        if (W.phase == kWall && !W.slots.empty() && !c.nodes.empty()) {
            for (size_t i = 0; i < c.nodes.size(); ++i) {
                if (!reaches(a, p, c.nodes[i], u.NODE_R)) continue;
                consumed = true;
                burn = hit_relay(w, i, color, random) || burn;
                break;
            }
            if (consumed) continue;
        }

        // The eye.
        if (reaches(a, p, c.eye, u.PUPIL_R)) {
            hit_eye(w, bolt);
            continue;
        }
        w.bolts.push_back(bolt);
    }

    if (burn && W.phase == kWall) {
        W.burnTick = tick;
        for (std::optional<ShipRecord>& seat : w.S) {
            if (!live_ship(seat) || exempt(*seat)) continue;
            ShipRecord ship = ship_take_damage(*seat, u.BURN_DMG, tick, "hazard:panopticon-burn");
            ship.attune = 0;
            ship.attuneFor = 0;
            ship.markedFor = c.gazeMarkTicks;
            seat = std::move(ship);
        }
        build_sequence(c, W, random);
    }
}

void step_gun(StepWork& w, const std::vector<SolidRecord>& fixed_solids) {
    const PanopticonContent& c = w.c;
    PanopticonState& W = w.W;
    const int64_t tick = w.ctx.tick;

    if (w.running && !W.gunLive && W.mintIn > 0) {
        --W.mintIn;
        if (W.mintIn == 0) mint_gun(c, W, tick);
    }
    if (W.phase == kEntrance) return;

    bool carried = false;
    if (W.gunLive && W.gunner != -1) {
        const int64_t seat = seat_of_ship(w.S, W.gunner);
        if (seat < 0) {
            W.gunner = -1;
        } else {
            const ShipRecord& holder = *w.S[static_cast<size_t>(seat)];
            W.gunX = holder.pos.x;
            W.gunY = holder.pos.y;
            if (holder.downed) W.gunner = -1;
            else carried = true;
        }
    }
    if (!carried && W.gunLive && W.gunner == -1) {
        const std::vector<bool>& pressed = w.ctx.interact_edges;
        for (size_t k = 0; k < w.S.size(); ++k) {
            if (!live_ship(w.S[k]) || k >= pressed.size() || !pressed[k]) continue;
            if (vec_length(vec_sub(w.S[k]->pos, Vec{W.gunX, W.gunY})) > c.pickupRadius) continue;
            W.gunner = w.S[k]->id;
            break;
        }
    }

    const int64_t seat = W.gunLive && W.gunner != -1 ? seat_of_ship(w.S, W.gunner) : -1;
    if (seat < 0 || w.S[static_cast<size_t>(seat)]->downed) {
        W.gunCharge = 0;
        return;
    }
    const ShipRecord holder = *w.S[static_cast<size_t>(seat)];
    if (holder.firePressTick >= 0) {
        if (W.gunCharge < 1) {
            if (holder.firePressTick == tick) W.gunCharge = 1;
        } else {
            W.gunCharge = std::min(c.u.LASER_CHARGE_TICKS, wrap_add(W.gunCharge, 1));
        }
    } else if (W.gunCharge >= 1) {
        const int64_t held = W.gunCharge;
        W.gunCharge = 0;
        if (held >= c.u.LASER_CHARGE_TICKS) fire_laser(w, holder, fixed_solids);
    }
}

} // namespace hv::panopticon
