#include "math/body_grid.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include "math/fixed.h"

namespace hv {

namespace {

// Positions, radii and queries beyond this stay with the plain scan, so that
// no bound below can wrap.
constexpr int64_t kRange = int64_t{1} << 40;
// Lists this short are scanned whole.
constexpr std::size_t kMinBodies = 8;
// Cells are at least 32 units wide, and at most this many span the bodies.
constexpr int32_t kMinShift = 21;
constexpr int64_t kMaxSpan = 128;
// Room for the fixed-point rounding of the casts.
constexpr int64_t kSlack = 4 * kFixedOne;

[[nodiscard]] bool in_range(int64_t v) { return v > -kRange && v < kRange; }
[[nodiscard]] bool in_range(Vec v) { return in_range(v.x) && in_range(v.y); }

const std::vector<Vec>& verts_of(const CollisionBody& b) { return b.shared_verts ? *b.shared_verts : b.verts; }
const std::vector<Vec>& normals_of(const CollisionBody& b) { return b.shared_normals ? *b.shared_normals : b.normals; }

// A convex outline with unit outward normals, wound so that every corner lies
// inside every edge: the casts then only meet it near its outline.
[[nodiscard]] bool clean_outline(const CollisionBody& body) {
    const std::vector<Vec>& verts = verts_of(body);
    const std::vector<Vec>& normals = normals_of(body);
    const std::size_t n = verts.size();
    if (n < 3 || normals.size() != n) return false;
    constexpr int64_t kTolerance = 64;
    for (std::size_t i = 0; i < n; ++i) {
        if (!in_range(verts[i])) return false;
        const Vec normal = normals[i];
        if (std::llabs(vec_length(normal) - kFixedOne) > kTolerance) return false;
        const Vec edge = vec_sub(verts[(i + 1) % n], verts[i]);
        const int64_t edge_length = vec_length(edge);
        if (edge_length <= kTolerance) return false;
        if (std::llabs(fixed_dot(normal, vec_direction(edge))) > kTolerance) return false;
        for (std::size_t j = 0; j < n; ++j) {
            if (fixed_dot(vec_sub(verts[j], verts[i]), normal) > kTolerance) return false;
        }
    }
    return true;
}

// How far from its position a cast can meet the body; -1 when unbounded.
[[nodiscard]] int64_t cast_reach(const CollisionBody& body) {
    if (body.radius < 0 || !in_range(body.radius)) return -1;
    if (!body.is_polygon) return body.radius;
    if (!clean_outline(body)) return -1;
    int64_t far = 0;
    for (const Vec v : verts_of(body)) far = std::max(far, vec_length(v));
    return far + kSlack;
}

[[nodiscard]] int64_t cell_of(int64_t v, int32_t shift) { return v >> shift; }

} // namespace

void BodyGrid::build(std::span<const CollisionBody> bodies) {
    bodies_ = bodies;
    gridded_ = false;
    cell_start_.clear();
    members_.clear();
    wide_.clear();
    found_.clear();
    segment_reach_ = 0;
    push_reach_ = 0;
    if (bodies.size() < kMinBodies) return;

    // Bodies the grid can bound, with the box of their positions.
    std::vector<int64_t> reach(bodies.size(), -1);
    bool any = false;
    int64_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const CollisionBody& b = bodies[i];
        if (!in_range(b.pos)) continue;
        reach[i] = cast_reach(b);
        if (reach[i] < 0) continue;
        if (!any) {
            min_x = max_x = b.pos.x;
            min_y = max_y = b.pos.y;
            any = true;
        } else {
            min_x = std::min(min_x, b.pos.x);
            max_x = std::max(max_x, b.pos.x);
            min_y = std::min(min_y, b.pos.y);
            max_y = std::max(max_y, b.pos.y);
        }
    }
    if (!any) return;
    shift_ = kMinShift;
    while (cell_of(max_x, shift_) - cell_of(min_x, shift_) >= kMaxSpan ||
           cell_of(max_y, shift_) - cell_of(min_y, shift_) >= kMaxSpan)
        ++shift_;
    const int64_t cell = int64_t{1} << shift_;
    col0_ = cell_of(min_x, shift_);
    row0_ = cell_of(min_y, shift_);
    cols_ = cell_of(max_x, shift_) - col0_ + 1;
    rows_ = cell_of(max_y, shift_) - row0_ + 1;

    // Bodies wider than a cell are tested on every query, which keeps the
    // reach of a query small.
    std::vector<int64_t> cell_index(bodies.size(), -1);
    cell_start_.assign(static_cast<std::size_t>(cols_ * rows_) + 1, 0);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const CollisionBody& b = bodies[i];
        if (reach[i] < 0 || reach[i] > cell || b.radius > cell) {
            wide_.push_back(static_cast<uint32_t>(i));
            continue;
        }
        segment_reach_ = std::max(segment_reach_, reach[i]);
        push_reach_ = std::max(push_reach_, b.radius);
        cell_index[i] = (cell_of(b.pos.x, shift_) - col0_) + cols_ * (cell_of(b.pos.y, shift_) - row0_);
        ++cell_start_[static_cast<std::size_t>(cell_index[i]) + 1];
    }
    for (std::size_t c = 1; c < cell_start_.size(); ++c) cell_start_[c] += cell_start_[c - 1];
    members_.assign(cell_start_.back(), 0);
    std::vector<uint32_t> cursor(cell_start_.begin(), cell_start_.end() - 1);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        if (cell_index[i] < 0) continue;
        members_[cursor[static_cast<std::size_t>(cell_index[i])]++] = static_cast<uint32_t>(i);
    }
    found_.reserve(bodies.size());
    gridded_ = true;
}

void BodyGrid::add_cells(int64_t col, int64_t row_lo, int64_t row_hi) {
    if (col < 0 || col >= cols_) return;
    row_lo = std::max<int64_t>(row_lo, 0);
    row_hi = std::min<int64_t>(row_hi, rows_ - 1);
    for (int64_t row = row_lo; row <= row_hi; ++row) {
        const auto c = static_cast<std::size_t>(col + cols_ * row);
        for (uint32_t k = cell_start_[c]; k < cell_start_[c + 1]; ++k) found_.push_back(members_[k]);
    }
}

void BodyGrid::finish_candidates(int64_t after) {
    for (const uint32_t i : wide_) found_.push_back(i);
    std::sort(found_.begin(), found_.end());
    if (after >= 0) {
        const auto first = std::upper_bound(found_.begin(), found_.end(), static_cast<uint32_t>(after));
        found_.erase(found_.begin(), first);
    }
}

bool BodyGrid::point_candidates(Vec p, int64_t r, int64_t after) {
    found_.clear();
    if (!gridded_ || !in_range(p) || !in_range(r)) return false;
    const int64_t d = std::max<int64_t>(r, 0) + push_reach_ + 1;
    const int64_t row_lo = cell_of(p.y - d, shift_) - row0_;
    const int64_t row_hi = cell_of(p.y + d, shift_) - row0_;
    const int64_t col_hi = cell_of(p.x + d, shift_) - col0_;
    for (int64_t col = cell_of(p.x - d, shift_) - col0_; col <= col_hi; ++col) add_cells(col, row_lo, row_hi);
    finish_candidates(after);
    return true;
}

SweepHit BodyGrid::cast_segment(const Segment& s, int64_t r, bool skip_owned, int64_t owner) {
    if (!gridded_ || !in_range(s.a) || !in_range(s.b) || !in_range(r))
        return hv::cast_segment(bodies_, s, r, skip_owned, owner);
    // A body meets the cast only with its position within d of the segment.
    const int64_t d = std::max<int64_t>(r, 0) + segment_reach_ + kSlack + s.length / 256;
    const double reach = static_cast<double>(d);

    // The nearest hit, ties to the body first in the list, whatever order
    // the bodies are met in.
    SweepHit best{};
    uint32_t best_index = 0;
    const auto test = [&](uint32_t i) {
        const CollisionBody& body = bodies_[i];
        if (skip_owned && body.owned && body.owner == owner) return;
        const SweepHit h = segment_body_contact(s, body, r);
        if (h.hit && (!best.hit || h.t < best.t || (h.t == best.t && i < best_index))) {
            best = h;
            best_index = i;
        }
    };
    for (const uint32_t i : wide_) test(i);

    // The bands of cells across the segment's longer axis, walked from its
    // start; each band lists the cells of its row or column that the
    // corridor crosses. Once the nearest hit lies before every body the
    // remaining bands can hold, the walk stops.
    const bool by_rows = std::llabs(s.b.y - s.a.y) > std::llabs(s.b.x - s.a.x);
    const auto major = [by_rows](Vec v) { return by_rows ? v.y : v.x; };
    const auto minor = [by_rows](Vec v) { return by_rows ? v.x : v.y; };
    const int64_t major0 = by_rows ? row0_ : col0_;
    const int64_t minor0 = by_rows ? col0_ : row0_;
    const int64_t majors = by_rows ? rows_ : cols_;
    const int64_t minors = by_rows ? cols_ : rows_;
    const int64_t a_major = major(s.a), b_major = major(s.b);
    const int64_t a_minor = minor(s.a), b_minor = minor(s.b);
    const int64_t lo_major = std::min(a_major, b_major), hi_major = std::max(a_major, b_major);
    const int64_t lo_minor = std::min(a_minor, b_minor), hi_minor = std::max(a_minor, b_minor);
    const double span_major = static_cast<double>(b_major - a_major);
    const double length = static_cast<double>(s.length);
    const double slope = span_major != 0 ? static_cast<double>(b_minor - a_minor) / span_major : 0.0;
    const int64_t first = std::max<int64_t>(cell_of(lo_major - d, shift_) - major0, 0);
    const int64_t last = std::min<int64_t>(cell_of(hi_major + d, shift_) - major0, majors - 1);
    const bool forward = b_major >= a_major;
    const double ex = static_cast<double>(s.b.x - s.a.x), ey = static_cast<double>(s.b.y - s.a.y);
    for (int64_t k = 0; k <= last - first; ++k) {
        const int64_t band = forward ? first + k : last - k;
        const int64_t band_lo = ((band + major0) << shift_) - d;
        const int64_t band_hi = ((band + major0 + 1) << shift_) - 1 + d;
        if (best.hit && span_major != 0) {
            // No body of this band or a later one sits nearer the start than this.
            const double edge = static_cast<double>(forward ? band_lo - a_major : a_major - band_hi);
            const double nearest = edge / std::fabs(span_major) * length - 2 * reach;
            if (static_cast<double>(best.t) + static_cast<double>(kFixedOne) < nearest) break;
        }
        int64_t m_lo = lo_minor, m_hi = hi_minor;
        if (span_major != 0) {
            // The segment's minor coordinate over the band, widened to whole units.
            const double ma = static_cast<double>(std::max(band_lo, lo_major));
            const double mb = static_cast<double>(std::min(band_hi, hi_major));
            if (ma > mb) continue;
            const double va = static_cast<double>(a_minor) + (ma - static_cast<double>(a_major)) * slope;
            const double vb = static_cast<double>(a_minor) + (mb - static_cast<double>(a_major)) * slope;
            m_lo = std::max(lo_minor, static_cast<int64_t>(std::floor(std::min(va, vb))) - kFixedOne);
            m_hi = std::min(hi_minor, static_cast<int64_t>(std::ceil(std::max(va, vb))) + kFixedOne);
        }
        const int64_t c_lo = std::max<int64_t>(cell_of(m_lo - d, shift_) - minor0, 0);
        const int64_t c_hi = std::min<int64_t>(cell_of(m_hi + d, shift_) - minor0, minors - 1);
        for (int64_t c = c_lo; c <= c_hi; ++c) {
            const auto cell = static_cast<std::size_t>(by_rows ? c + cols_ * band : band + cols_ * c);
            for (uint32_t m = cell_start_[cell]; m < cell_start_[cell + 1]; ++m) {
                const uint32_t i = members_[m];
                if (length > 0) {
                    // Plainly off the corridor: no exact test needed. The
                    // bound is in wide floating point, far looser than its rounding.
                    const double qx = static_cast<double>(bodies_[i].pos.x - s.a.x);
                    const double qy = static_cast<double>(bodies_[i].pos.y - s.a.y);
                    const double along = (qx * ex + qy * ey) / length;
                    const double across = std::fabs(qx * ey - qy * ex) / length;
                    if (across > reach || along < -reach || along > length + reach) continue;
                }
                test(i);
            }
        }
    }
    return best;
}

bool BodyGrid::line_blocked(Vec from, Vec to, int64_t r) {
    if (bodies_.empty()) return false;
    const Segment s = Segment::make(from, to);
    return cast_blocks(s, cast_segment(s, r, false, 0));
}

bool BodyGrid::resolve_overlaps(Vec& pos, Vec& vel, int64_t r) {
    if (!gridded_) return hv::resolve_overlaps(pos, vel, r, bodies_);
    Vec moved = pos;
    Vec total{};
    for (int pass = 0; pass < 4; ++pass) {
        bool any = false;
        // Bodies are tested in list order against the point as it moves; after
        // each push the remaining bodies are looked up again around the new point.
        int64_t last = -1;
        bool listed = point_candidates(moved, r, last);
        std::size_t k = 0;
        while (true) {
            int64_t index = 0;
            if (listed) {
                if (k >= found_.size()) break;
                index = found_[k++];
            } else {
                index = last + 1;
                if (index >= static_cast<int64_t>(bodies_.size())) break;
            }
            const std::optional<Vec> push = body_push_out(bodies_[static_cast<std::size_t>(index)], moved, r);
            last = index;
            if (!push) continue;
            moved = vec_add(moved, *push);
            total = vec_add(total, *push);
            any = true;
            listed = point_candidates(moved, r, last);
            k = 0;
        }
        if (!any) break;
    }
    return settle_push(pos, vel, moved, total);
}

} // namespace hv
