#include "math/geometry.h"

#include <cstddef>

#include "math/fixed.h"

namespace hv {

namespace {

Vec scaled(Vec dir, int64_t t) { return {fixed_mul(dir.x, t), fixed_mul(dir.y, t)}; }

const std::vector<Vec>& body_verts(const CollisionBody& b) { return b.shared_verts ? *b.shared_verts : b.verts; }
const std::vector<Vec>& body_normals(const CollisionBody& b) {
    return b.shared_normals ? *b.shared_normals : b.normals;
}

} // namespace

Segment Segment::make(Vec a, Vec b) {
    Segment s;
    s.a = a;
    s.b = b;
    const Vec d = vec_sub(b, a);
    s.dir = vec_direction(d);
    s.length = vec_length(d);
    s.min_x = a.x < b.x ? a.x : b.x;
    s.max_x = a.x < b.x ? b.x : a.x;
    s.min_y = a.y < b.y ? a.y : b.y;
    s.max_y = a.y < b.y ? b.y : a.y;
    return s;
}

bool Segment::circle_entry(Vec centre, int64_t r, int64_t& t) const {
    if (centre.x < wrap_sub(min_x, r) || centre.x > wrap_add(max_x, r) || centre.y < wrap_sub(min_y, r) ||
        centre.y > wrap_add(max_y, r))
        return false;
    const Vec q = vec_sub(centre, a);
    const int64_t h = static_cast<int64_t>(abs_u64(fixed_cross(dir, q)));
    if (h > r) return false;
    const int64_t half = leg_length(r, h);
    const int64_t along = fixed_dot(dir, q);
    if (wrap_add(along, half) < 0) return false;
    int64_t entry = wrap_sub(along, half);
    if (entry < 0) entry = 0;
    if (entry > length) return false;
    t = entry;
    return true;
}

SweepHit sweep_contact(Vec start, Vec dir, Vec origin, std::span<const Vec> verts, std::span<const Vec> normals,
                       int64_t r) {
    const SweepHit miss{};
    const std::size_t count = verts.size();
    if (count == 0 || normals.size() != count) return miss;
    const Vec q = vec_sub(start, origin);

    int64_t sep = 0;
    std::size_t sep_edge = 0;
    int64_t t_in = 0;
    std::size_t enter_edge = 0;
    bool has_out = false;
    int64_t t_out = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Vec n = normals[i];
        const Vec v = verts[i];
        const int64_t den = fixed_dot(n, dir);  // n split
        // r minus the signed distance of q outside the edge line; the low parts
        // of v and q are floored separately.
        const int64_t high = wrap_add(wrap_mul(n.x >> 16, wrap_sub(v.x, q.x)), wrap_mul(n.y >> 16, wrap_sub(v.y, q.y)));
        const int64_t low_v = wrap_add(wrap_mul(n.x & 0xFFFF, v.x), wrap_mul(n.y & 0xFFFF, v.y)) >> 16;
        const int64_t low_q = wrap_add(wrap_mul(n.x & 0xFFFF, q.x), wrap_mul(n.y & 0xFFFF, q.y)) >> 16;
        const int64_t w = wrap_sub(wrap_add(wrap_add(r, high), low_v), low_q);
        const int64_t neg_w = wrap_neg(w);
        if (i == 0 || neg_w > sep) {
            sep = neg_w;
            sep_edge = i;
        }
        if (den == 0) {
            if (w < 0) return miss;
        } else {
            const int64_t k = fixed_div(w, den);
            if (den > 0) {
                if (i == 0 && k < 0) return miss;
                if (!has_out || k < t_out) {
                    t_out = k;
                    has_out = true;
                }
            } else if (i == 0) {
                t_in = k > 0 ? k : 0;
            } else if (k > t_in) {
                t_in = k;
                enter_edge = i;
            }
        }
        if (i >= 1 && has_out && t_in > t_out) return miss;
    }
    if (has_out && t_out < 0) return miss;

    const std::size_t edge = t_in > 0 ? enter_edge : sep_edge;
    if (r <= 0 || (t_in == 0 && sep <= wrap_neg(r))) return SweepHit{true, t_in, normals[edge], -1};

    // The contact must lie on the edge itself, else a corner is met first.
    const Vec p = vec_add(q, scaled(dir, t_in));
    const Vec e = vec_sub(verts[(edge + 1) % count], verts[edge]);
    const int64_t along_edge = fixed_dot(vec_sub(p, verts[edge]), e);
    if (along_edge >= 0 && along_edge <= fixed_dot(e, e)) return SweepHit{true, t_in, normals[edge], -1};

    SweepHit best = miss;
    for (std::size_t i = 0; i < count; ++i) {
        const Vec corner = verts[i];
        const Vec d = vec_sub(corner, q);
        const int64_t h = static_cast<int64_t>(abs_u64(fixed_cross(dir, d)));
        if (h > r) continue;
        const int64_t half = leg_length(r, h);
        const int64_t along = fixed_dot(dir, d);
        if (wrap_add(along, half) < 0) continue;
        int64_t t = wrap_sub(along, half);
        if (t < 1) t = 0;
        if (!best.hit || t < best.t) {
            best.hit = true;
            best.t = t;
            best.normal = vec_direction(vec_sub(vec_add(q, scaled(dir, t)), corner));
        }
    }
    return best;
}

SweepHit segment_body_contact(const Segment& s, const CollisionBody& body, int64_t r) {
    const SweepHit miss{};
    const int64_t m = wrap_add(r, body.radius);
    if (body.pos.x < wrap_sub(s.min_x, m) || body.pos.x > wrap_add(s.max_x, m) || body.pos.y < wrap_sub(s.min_y, m) ||
        body.pos.y > wrap_add(s.max_y, m))
        return miss;
    if (body.is_polygon) {
        if (vec_length(vec_sub(s.a, body.pos)) > wrap_add(wrap_add(r, s.length), body.reach)) return miss;
        const SweepHit h = sweep_contact(s.a, s.dir, body.pos, body_verts(body), body_normals(body), r);
        if (h.hit && h.t <= s.length) return h;
        return miss;
    }
    int64_t t = 0;
    if (!s.circle_entry(body.pos, m, t)) return miss;
    return SweepHit{true, t, vec_direction(vec_sub(vec_add(s.a, scaled(s.dir, t)), body.pos)), -1};
}

SweepHit cast_segment(std::span<const CollisionBody> bodies, const Segment& s, int64_t r, bool skip_owned,
                      int64_t owner) {
    SweepHit best{};
    for (const CollisionBody& body : bodies) {
        if (skip_owned && body.owned && body.owner == owner) continue;
        const SweepHit h = segment_body_contact(s, body, r);
        if (h.hit && (!best.hit || h.t < best.t)) best = h;
    }
    return best;
}

bool line_blocked(Vec from, Vec to, int64_t r, std::span<const CollisionBody> bodies) {
    if (bodies.empty()) return false;
    const Segment s = Segment::make(from, to);
    return cast_blocks(s, cast_segment(bodies, s, r, false, 0));
}

bool cast_blocks(const Segment& s, const SweepHit& hit) { return hit.hit && fixed_dot(s.dir, hit.normal) < 0; }

Vec closest_outline_point(std::span<const Vec> points, Vec p) {
    const std::size_t count = points.size();
    if (count == 0) return {0, 0};
    Vec best{};
    int64_t best_d2 = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Vec a = points[i];
        const Vec e = vec_sub(points[(i + 1) % count], a);
        const int64_t t = segment_fraction(vec_sub(p, a), e);
        const Vec candidate = vec_add(a, scaled(e, t));
        const Vec d = vec_sub(p, candidate);
        const int64_t d2 = fixed_dot(d, d);
        if (i == 0 || d2 < best_d2) {
            best = candidate;
            best_d2 = d2;
        }
    }
    return best;
}

std::optional<Vec> body_push_out(const CollisionBody& body, Vec p, int64_t r) {
    const int64_t m = wrap_add(r, body.radius);
    if (static_cast<int64_t>(abs_u64(wrap_sub(body.pos.x, p.x))) > m ||
        static_cast<int64_t>(abs_u64(wrap_sub(body.pos.y, p.y))) > m)
        return std::nullopt;
    const Vec rel = vec_sub(p, body.pos);
    const int64_t dist = vec_length(rel);
    if (dist > m) return std::nullopt;
    if (!body.is_polygon) {
        const Vec n = dist <= 0 ? Vec{kFixedOne, 0} : vec_normalized(rel);
        const int64_t depth = wrap_sub(m, dist);
        return Vec{fixed_mul(n.x, depth), fixed_mul(n.y, depth)};
    }
    const std::vector<Vec>& verts = body_verts(body);
    const std::vector<Vec>& normals = body_normals(body);
    if (verts.empty() || normals.size() != verts.size()) return std::nullopt;
    std::size_t k = 0;
    int64_t s_k = 0;
    for (std::size_t i = 0; i < verts.size(); ++i) {
        const int64_t s = fixed_dot(vec_sub(rel, verts[i]), normals[i]);
        if (i == 0 || s > s_k) {
            s_k = s;
            k = i;
        }
    }
    if (s_k >= r) return std::nullopt;
    Vec n = normals[k];
    int64_t depth = s_k;
    if (s_k > 0) {
        const Vec w = closest_outline_point(verts, rel);
        depth = vec_length(vec_sub(rel, w));
        if (depth >= r) return std::nullopt;
        if (depth > 0) n = vec_normalized(vec_sub(rel, w));
    }
    const int64_t push = wrap_sub(r, depth);
    return Vec{fixed_mul(n.x, push), fixed_mul(n.y, push)};
}

bool resolve_overlaps(Vec& pos, Vec& vel, int64_t r, std::span<const CollisionBody> bodies) {
    Vec moved = pos;
    Vec total{};
    for (int pass = 0; pass < 4; ++pass) {
        bool any = false;
        for (const CollisionBody& body : bodies) {
            const std::optional<Vec> push = body_push_out(body, moved, r);
            if (!push) continue;
            moved = vec_add(moved, *push);
            total = vec_add(total, *push);
            any = true;
        }
        if (!any) break;
    }
    return settle_push(pos, vel, moved, total);
}

bool settle_push(Vec& pos, Vec& vel, Vec moved, Vec total) {
    if (total.x == 0 && total.y == 0) return false;
    const Vec n = vec_direction(total);
    const int64_t k = fixed_dot(vel, n);
    if (k < 0) vel = vec_sub(vel, scaled(n, k));
    pos = moved;
    return true;
}

PolygonDistance polygon_distance(Vec p, std::span<const Edge> edges) {
    PolygonDistance out;
    if (edges.empty()) {
        out.distance = vec_length(p);
        out.signed_distance = out.distance;
        return out;
    }
    int64_t best_d2 = 0;
    bool inside = false;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const Edge& e = edges[i];
        const int64_t t = segment_fraction(vec_sub(p, e.a), e.ab);
        const Vec candidate = vec_add(e.a, scaled(e.ab, t));
        const Vec d = vec_sub(p, candidate);
        const int64_t d2 = fixed_dot(d, d);
        if (i == 0 || d2 < best_d2) {
            out.closest = candidate;
            best_d2 = d2;
        }
        if (edge_crosses_ray(e, p)) inside = !inside;
    }
    out.distance = vec_length(vec_sub(p, out.closest));
    out.signed_distance = inside ? -out.distance : out.distance;
    return out;
}

} // namespace hv
