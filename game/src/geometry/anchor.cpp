#include "geometry/anchor.h"

#include <cstddef>
#include <limits>
#include <utility>

#include "math/fixed.h"
#include "math/geometry.h"
#include "records/field_readers.h"
#include "records/shape.h"
#include "records/ship_record.h"
#include "value/native_value.h"

namespace hv {

namespace {

constexpr int64_t kHookSlack = 2 * kFixedOne;  // tolerance of the hit point's offsets

// Thresholds and counters built from content values saturate instead of
// wrapping, so a huge radius or range cannot turn a test around.
int64_t sat_add(int64_t a, int64_t b) {
    int64_t r = 0;
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? std::numeric_limits<int64_t>::max()
                                                       : std::numeric_limits<int64_t>::min();
    return r;
}
int64_t sat_sub(int64_t a, int64_t b) {
    int64_t r = 0;
    if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? std::numeric_limits<int64_t>::max()
                                                       : std::numeric_limits<int64_t>::min();
    return r;
}

// |a| > limit, exact for every a; a negative limit is exceeded by everything.
[[nodiscard]] bool abs_exceeds(int64_t a, int64_t limit) {
    return limit < 0 || abs_u64(a) > static_cast<uint64_t>(limit);
}

Vec scaled(Vec v, int64_t k) { return {fixed_mul(v.x, k), fixed_mul(v.y, k)}; }

// Point of a circle of radius r around centre in the direction of z.
Vec circle_point(Vec centre, int64_t r, Vec z) {
    if (vec_length(z) <= 0) return {wrap_add(centre.x, r), centre.y};
    return vec_add(centre, scaled(vec_direction(z), r));
}

// Candidate point of a target for a hook moving from start along dir.
std::optional<Vec> target_candidate(const AnchorTarget& t, Vec start, Vec dir, int64_t along, int64_t side,
                                    int64_t hook_radius) {
    if (t.has_shapes) {
        if (t.shapes.empty()) return std::nullopt;
        bool exact = false;
        int64_t exact_w = 0;
        bool wide = false;
        int64_t wide_w = 0;
        std::size_t wide_shape = 0;
        for (std::size_t i = 0; i < t.shapes.size(); ++i) {
            const PlacedShape& s = t.shapes[i];
            const SweepHit h = sweep_contact(start, dir, s.center, s.rel, s.normals, 0);
            if (h.hit) {
                if (!exact || h.t < exact_w) {
                    exact = true;
                    exact_w = h.t;
                }
                continue;
            }
            if (hook_radius <= 0) continue;
            const SweepHit g = sweep_contact(start, dir, s.center, s.rel, s.normals, hook_radius);
            if (g.hit && (!wide || g.t < wide_w)) {
                wide = true;
                wide_w = g.t;
                wide_shape = i;
            }
        }
        if (exact) return vec_add(start, scaled(dir, exact_w));
        if (!wide) return std::nullopt;
        const PlacedShape& s = t.shapes[wide_shape];
        const Vec q = vec_add(start, scaled(dir, wide_w));
        return vec_add(s.center, closest_outline_point(s.rel, vec_sub(q, s.center)));
    }
    const uint64_t abs_side = abs_u64(side);
    if (abs_side > static_cast<uint64_t>(t.r)) {
        // The circle point nearest the path.
        const int64_t h = side < 0 ? t.r : wrap_neg(t.r);
        const Vec n{fixed_mul(wrap_neg(dir.y), h), fixed_mul(dir.x, h)};
        return circle_point(t.pos, t.r, n);
    }
    const int64_t w = leg_length(t.r, static_cast<int64_t>(abs_side));
    const int64_t enter = wrap_sub(along, w);
    const Vec q = enter > 0 ? vec_add(start, scaled(dir, enter)) : start;
    return circle_point(t.pos, t.r, vec_sub(q, t.pos));
}

[[nodiscard]] const AnchorTarget* find_target(std::span<const AnchorTarget> targets, int64_t id) {
    for (const AnchorTarget& t : targets)
        if (t.id == id) return &t;
    return nullptr;
}

// The reset block; the expiry mark belongs to the whole tick and survives.
void reset_block(AnchorState& b) {
    const bool expired = b.anchorExpired;
    b = AnchorState{};
    b.anchorExpired = expired;
}

} // namespace

AnchorState ship_pilot_block(const ShipRecord& ship) {
    AnchorState b;
    b.anchored = ship.anchored;
    b.anchorExpired = ship.anchorExpired;
    b.anchorShot = ship.anchorShot;
    b.anchorShotX = ship.anchorShotX;
    b.anchorShotY = ship.anchorShotY;
    b.anchorShotDirX = ship.anchorShotDirX;
    b.anchorShotDirY = ship.anchorShotDirY;
    b.anchorShotLeft = ship.anchorShotLeft;
    b.anchorHeldTicks = ship.anchorHeldTicks;
    b.anchorBody = ship.anchorBody;
    b.anchorOffX = ship.anchorOffX;
    b.anchorOffY = ship.anchorOffY;
    b.anchorX = ship.anchorX;
    b.anchorY = ship.anchorY;
    b.anchorLen = ship.anchorLen;
    return b;
}

void ship_set_pilot_block(const AnchorState& b, ShipRecord& ship) {
    ship.anchored = b.anchored;
    ship.anchorExpired = b.anchorExpired;
    ship.anchorShot = b.anchorShot;
    ship.anchorShotX = b.anchorShotX;
    ship.anchorShotY = b.anchorShotY;
    ship.anchorShotDirX = b.anchorShotDirX;
    ship.anchorShotDirY = b.anchorShotDirY;
    ship.anchorShotLeft = b.anchorShotLeft;
    ship.anchorHeldTicks = b.anchorHeldTicks;
    ship.anchorBody = b.anchorBody;
    ship.anchorOffX = b.anchorOffX;
    ship.anchorOffY = b.anchorOffY;
    ship.anchorX = b.anchorX;
    ship.anchorY = b.anchorY;
    ship.anchorLen = b.anchorLen;
}

void release_anchor(ShipRecord& ship) { ship_set_pilot_block(AnchorState{}, ship); }

bool read_anchor_target(const NativeValue& value, AnchorTarget& out) {
    if (value.kind != ValueKind::MAP) return false;
    AnchorTarget t;
    int64_t taken = 0;
    if (!native_take(value, "id", t.id, taken)) return false;
    if (!native_take(value, "r", t.r, taken)) return false;
    if (!native_take(value, "pos", t.pos, taken)) return false;
    if (!native_take(value, "vel", t.vel, taken)) return false;
    if (!native_take(value, "facing", t.facing, taken)) return false;
    std::optional<bool> grabbable;
    if (!native_take(value, "grabbable", grabbable, taken)) return false;
    t.grabbable = grabbable.value_or(true);
    if (const NativeValue* list = value.find("shapes")) {
        if (list->kind != ValueKind::ARRAY) return false;
        t.has_shapes = true;
        t.shapes.reserve(list->items.size());
        for (const NativeValue& item : list->items) {
            // read_shape checks the keys, their kinds and "kind" == "poly".
            Shape shape;
            if (!read_shape(item, shape)) return false;
            if (shape.verts.empty() || shape.verts.size() != shape.normals.size()) return false;
            t.shapes.push_back(place_shape(t.pos, t.facing, shape));
        }
        ++taken;
    }
    if (!native_all_taken(value, taken)) return false;
    out = std::move(t);
    return true;
}

HookHit hook_sweep(Vec start, Vec dir, std::span<const AnchorTarget> targets, int64_t max_dist,
                   int64_t hook_radius, std::optional<int64_t> limit) {
    HookHit best;
    const int64_t side_slack = sat_add(hook_radius, kHookSlack);
    for (const AnchorTarget& t : targets) {
        if (t.r <= 0 || !t.grabbable) continue;
        const Vec rel = vec_sub(t.pos, start);
        const int64_t along = fixed_dot(rel, dir);
        const int64_t side = fixed_dot(dir, Vec{rel.y, wrap_neg(rel.x)});
        if (along <= wrap_neg(t.r) || abs_exceeds(side, sat_add(hook_radius, t.r))) continue;

        const std::optional<Vec> point = target_candidate(t, start, dir, along, side, hook_radius);
        if (!point) continue;

        const Vec d = vec_sub(*point, start);
        const int64_t c = vec_length(d);
        if (fixed_dot(d, dir) < 0 || c > max_dist) continue;
        if (abs_exceeds(fixed_dot(dir, Vec{d.y, wrap_neg(d.x)}), side_slack)) continue;
        if (limit && c > sat_add(*limit, kHookSlack)) continue;
        if (best.hit && best.distance <= c) continue;
        best = HookHit{t.id, *point, c, true};
    }
    return best;
}

AnchorStepResult anchor_step(AnchorState block, Vec pos, Vec vel, bool interact_prev,
                             std::span<const AnchorTarget> targets, const AnchorSettings& s) {
    AnchorStepResult res;
    AnchorState& o = res.block;
    o = block;
    o.anchorExpired = false;
    const bool leash = s.mode == kAnchorLeash;
    const AnchorTarget* held = nullptr;

    if (o.anchored) {
        held = o.anchorBody == -1 ? nullptr : find_target(targets, o.anchorBody);
        const bool expired = o.anchorHeldTicks >= s.max_held;
        o.anchorExpired = expired;
        const bool control = leash ? (s.interact && !interact_prev) : !s.interact;
        if (control || !held || s.disabled || expired) {
            if (!s.interact && !s.disabled && !leash && o.anchorLen > s.min_len && s.release_impulse > 0) {
                const Vec away = vec_sub(pos, Vec{o.anchorX, o.anchorY});
                const int64_t f = vec_length(away);
                if (f > 0) res.release = scaled(away, fixed_div(s.release_impulse, f));
            }
            reset_block(o);
            held = nullptr;
        }
    }

    if (!held) {
        if (!o.anchorShot) {
            const bool fire = !s.disabled && s.mode != kAnchorOff && s.armed && !interact_prev && s.interact &&
                              !s.busy && s.interact_target == -2;
            if (!fire) return res;
            o.anchorShot = true;
            o.anchorShotX = pos.x;
            o.anchorShotY = pos.y;
            o.anchorShotDirX = s.aim.x;
            o.anchorShotDirY = s.aim.y;
            o.anchorShotLeft = s.range;
        }

        // The hook flies.
        if (s.disabled) {
            reset_block(o);
            return res;
        }
        const int64_t step = o.anchorShotLeft < s.speed ? o.anchorShotLeft : s.speed;
        if (step <= 0) {
            reset_block(o);
            return res;
        }
        const Vec hook{o.anchorShotX, o.anchorShotY};
        const Vec dir{o.anchorShotDirX, o.anchorShotDirY};
        int64_t travel = fixed_dot_terms(vel, dir);
        // 0 < step <= speed here, so the quotient is defined.
        if (travel != 0 && step != s.speed) travel = fixed_mul(travel, fixed_div(step, s.speed));
        travel = sat_add(travel, step);
        o.anchorShotLeft -= step;

        std::optional<int64_t> blocked;
        bool caught = false;
        Vec catch_point;
        int64_t catch_id = -1;
        if (travel >= 1) {
            if (s.blocker_probe) blocked = s.blocker_probe(hook, dir, travel);
            const HookHit hit = hook_sweep(hook, dir, targets, travel, s.hook_radius, blocked);
            std::optional<int64_t> wall;
            if (s.wall_probe) wall = s.wall_probe(hook, dir, travel);
            if (wall && (!blocked || *wall <= *blocked) && (!hit.hit || *wall < hit.distance) &&
                find_target(targets, kAnchorWallBody)) {
                caught = true;
                catch_point = vec_add(hook, scaled(dir, *wall));
                catch_id = kAnchorWallBody;
            } else if (hit.hit) {
                caught = true;
                catch_point = hit.point;
                catch_id = hit.id;
            } else {
                const Vec moved = vec_add(hook, scaled(dir, travel));
                o.anchorShotX = moved.x;
                o.anchorShotY = moved.y;
            }
        }

        if (!caught) {
            if (o.anchorShotLeft > 0 && !blocked) return res;
            reset_block(o);
            return res;
        }

        o.anchorShotX = catch_point.x;
        o.anchorShotY = catch_point.y;
        const AnchorTarget* body = catch_id == -1 ? nullptr : find_target(targets, catch_id);
        if (!body) return res;  // still flying
        const Vec d = vec_sub(catch_point, body->pos);
        const Vec f = body->facing;
        o.anchorOffX = fixed_dot_terms(d, f);
        o.anchorOffY = wrap_sub(fixed_mul(d.y, f.x), fixed_mul(d.x, f.y));
        o.anchored = true;
        res.attached_now = true;
        o.anchorShot = false;
        o.anchorShotX = 0;
        o.anchorShotY = 0;
        o.anchorShotDirX = 0;
        o.anchorShotDirY = 0;
        o.anchorShotLeft = 0;
        o.anchorHeldTicks = 0;
        o.anchorBody = catch_id;
        const int64_t len = vec_length(vec_sub(pos, catch_point));
        o.anchorLen = len > s.min_len ? len : s.min_len;
        held = body;
    }

    // Hold: follow the body and reel in.
    const Vec a = vec_add(held->pos, rotate_by_facing(Vec{o.anchorOffX, o.anchorOffY}, held->facing));
    const Vec motion = vec_sub(a, Vec{o.anchorX, o.anchorY});
    // A jump larger than the body (a teleport, a first tick) is not anchor motion.
    const bool jump = vec_length(vec_sub(motion, held->vel)) > held->r;
    res.anchor_vel = res.attached_now || jump ? held->vel : motion;
    o.anchorX = a.x;
    o.anchorY = a.y;
    if (!leash) {
        const int64_t shorter = sat_sub(o.anchorLen, s.reel);
        const int64_t len = shorter > s.min_len ? shorter : s.min_len;
        res.reel_amount = wrap_sub(o.anchorLen, len);
        o.anchorLen = len;
    }
    o.anchorHeldTicks = sat_add(o.anchorHeldTicks, 1);
    return res;
}

TetherResult tether_solve(Vec pos, Vec vel, Vec anchor, Vec anchor_vel, int64_t length, int64_t bias) {
    // A negative length would mirror the point through the anchor.
    if (length < 0) length = 0;
    const Vec r = vec_sub(pos, anchor);
    const int64_t e = vec_length(r);
    if (e <= 0 || e <= length) return {pos, vel};
    const int64_t k = fixed_div(length, e);
    const Vec placed = vec_add(anchor, scaled(r, k));
    const Vec n{fixed_div(r.x, e), fixed_div(r.y, e)};
    const Vec m = vec_sub(vel, anchor_vel);
    const int64_t radial = wrap_add(wrap_add(fixed_mul(m.x, n.x), bias), fixed_mul(m.y, n.y));
    if (radial == 0) return {placed, vel};
    return {placed, vec_add(vec_sub(m, Vec{fixed_mul(n.x, radial), fixed_mul(n.y, radial)}), anchor_vel)};
}

} // namespace hv
