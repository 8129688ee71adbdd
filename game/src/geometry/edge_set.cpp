#include "geometry/edge_set.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "math/fixed.h"

namespace hv {

namespace {

using i128 = __int128;

constexpr i128 kInt64Max = std::numeric_limits<int64_t>::max();

// Floor division in 128 bits (b > 0): grid arithmetic on edge coordinates must
// not wrap, however far apart the content puts them.
i128 floor_div128(i128 a, i128 b) {
    i128 q = a / b;
    if (a % b != 0 && a < 0) --q;
    return q;
}

int64_t clamp_index(i128 v, int64_t count) {
    if (v < 0) return 0;
    if (v >= count) return count - 1;
    return static_cast<int64_t>(v);
}

Vec nearest_on_edge(const Edge& e, Vec p) {
    const int64_t t = edge_fraction(e, p);
    return vec_add(e.a, Vec{fixed_mul(e.ab.x, t), fixed_mul(e.ab.y, t)});
}

[[nodiscard]] bool outside_bounds(const EdgeSet& s, Vec p) {
    return p.x < s.min_x || p.x > s.max_x || p.y < s.min_y || p.y > s.max_y;
}

[[nodiscard]] bool parity_all(const EdgeSet& s, Vec p) {
    bool inside = false;
    for (const Edge& e : s.edges) inside ^= edge_crosses_ray(e, p);
    return inside;
}

} // namespace

void EdgeSet::build_index() {
    cells.clear();
    row_lists.clear();
    // Edge indices are stored as 32-bit numbers.
    indexed = edges.size() >= kIndexThreshold &&
              edges.size() <= static_cast<std::size_t>(std::numeric_limits<int32_t>::max());
    if (!indexed) return;

    min_x = max_x = edges[0].a.x;
    min_y = max_y = edges[0].a.y;
    i128 manhattan = 0;
    for (const Edge& e : edges) {
        const Vec b = vec_add(e.a, e.ab);
        min_x = std::min({min_x, e.a.x, b.x});
        max_x = std::max({max_x, e.a.x, b.x});
        min_y = std::min({min_y, e.a.y, b.y});
        max_y = std::max({max_y, e.a.y, b.y});
        manhattan += static_cast<i128>(abs_u64(e.ab.x)) + static_cast<i128>(abs_u64(e.ab.y));
    }
    const i128 width = static_cast<i128>(max_x) - min_x;
    const i128 height = static_cast<i128>(max_y) - min_y;
    i128 extent = std::max(width, height);
    if (extent < 65537) extent = 65536;
    i128 c = floor_div128(extent + 511, 512);
    const i128 mean = floor_div128(manhattan, static_cast<i128>(edges.size()));
    if (mean > c) c = mean;
    if (c < 65537) c = 65536;
    // At least extent / 512, so a side has at most 513 cells; capped to stay a 64-bit number.
    if (c > kInt64Max) c = kInt64Max;
    cell = static_cast<int64_t>(c);
    columns = static_cast<int64_t>(floor_div128(width, cell) + 1);
    rows = static_cast<int64_t>(floor_div128(height, cell) + 1);
    row_height = cell;
    cells.resize(static_cast<std::size_t>(rows * columns));
    row_lists.resize(static_cast<std::size_t>(rows));

    for (std::size_t i = 0; i < edges.size(); ++i) {
        const Edge& e = edges[i];
        const Vec b = vec_add(e.a, e.ab);
        const i128 x0 = std::min(e.a.x, b.x), x1 = std::max(e.a.x, b.x);
        const i128 y0 = std::min(e.a.y, b.y), y1 = std::max(e.a.y, b.y);
        const int64_t c0 = clamp_index(floor_div128(x0 - min_x - 65536, cell), columns);
        const int64_t c1 = clamp_index(floor_div128(x1 - min_x + 65536, cell), columns);
        const int64_t r0 = clamp_index(floor_div128(y0 - min_y - 65536, cell), rows);
        const int64_t r1 = clamp_index(floor_div128(y1 - min_y + 65536, cell), rows);
        const auto index = static_cast<int32_t>(i);
        for (int64_t r = r0; r <= r1; ++r) {
            for (int64_t col = c0; col <= c1; ++col) cells[static_cast<std::size_t>(r * columns + col)].push_back(index);
        }
        const int64_t s0 = clamp_index(floor_div128(y0 - min_y, cell), rows);
        const int64_t s1 = clamp_index(floor_div128(y1 - min_y, cell), rows);
        for (int64_t r = s0; r <= s1; ++r) row_lists[static_cast<std::size_t>(r)].push_back(index);
    }
}

bool EdgeSet::contains(Vec p) const {
    if (indexed) return contains_indexed(p);
    return parity_all(*this, p);
}

bool EdgeSet::contains_indexed(Vec p) const {
    if (!indexed || row_lists.empty()) return parity_all(*this, p);
    if (outside_bounds(*this, p)) return false;
    const int64_t row = clamp_index(floor_div128(static_cast<i128>(p.y) - min_y, row_height), rows);
    bool inside = false;
    for (const int32_t i : row_lists[static_cast<std::size_t>(row)]) {
        inside ^= edge_crosses_ray(edges[static_cast<std::size_t>(i)], p);
    }
    return inside;
}

std::optional<Vec> EdgeSet::nearest_indexed(Vec p) const {
    if (!indexed || cells.empty() || outside_bounds(*this, p)) return std::nullopt;
    const int64_t col = static_cast<int64_t>(floor_div128(static_cast<i128>(p.x) - min_x, cell));
    const int64_t row = static_cast<int64_t>(floor_div128(static_cast<i128>(p.y) - min_y, cell));
    std::vector<bool> visited(edges.size(), false);
    bool found = false;
    int64_t best_d = 0;
    std::size_t best_i = 0;
    Vec best_q{};

    auto visit = [&](int64_t c, int64_t r) {
        if (c < 0 || c >= columns || r < 0 || r >= rows) return;
        for (const int32_t raw : cells[static_cast<std::size_t>(r * columns + c)]) {
            const auto i = static_cast<std::size_t>(raw);
            if (visited[i]) continue;
            visited[i] = true;
            const Vec q = nearest_on_edge(edges[i], p);
            const Vec pq = vec_sub(p, q);
        const int64_t d = fixed_dot(pq, pq);
            if (!found || d < best_d || (d == best_d && i < best_i)) {
                found = true;
                best_d = d;
                best_i = i;
                best_q = q;
            }
        }
    };

    const int64_t last = std::max(columns, rows);
    for (int64_t ring = 0; ring <= last; ++ring) {
        if (ring == 0) {
            visit(col, row);
        } else {
            for (int64_t l = -ring; l <= ring; ++l) {
                visit(col + l, row - ring);
                visit(col + l, row + ring);
            }
            for (int64_t l = -ring + 1; l < ring; ++l) {
                visit(col - ring, row + l);
                visit(col + ring, row + l);
            }
        }
        if (!found) continue;
        // floor(r*r / 65536) exactly; the ring radius may be far beyond 16.16 range.
        const i128 r = static_cast<i128>(ring) * cell;
        const bool beyond = r >= (static_cast<i128>(1) << 63) || static_cast<i128>(best_d) + 1 < r * r / 65536;
        if (beyond || ring == last) return best_q;
    }
    return std::nullopt;
}

EdgeDistance EdgeSet::signed_distance(Vec p) const {
    EdgeDistance out;
    if (indexed) {
        if (const std::optional<Vec> q = nearest_indexed(p)) {
            out.nearest_x = q->x;
            out.nearest_y = q->y;
            out.distance = vec_length(vec_sub(p, *q));
            out.signed_distance = contains_indexed(p) ? -out.distance : out.distance;
            return out;
        }
    }
    if (edges.empty()) {
        out.distance = vec_length(p);
        out.signed_distance = out.distance;
        return out;
    }
    Vec best{};
    int64_t best_d = 0;
    bool inside = false;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const Vec q = nearest_on_edge(edges[i], p);
        const Vec pq = vec_sub(p, q);
        const int64_t d = fixed_dot(pq, pq);
        if (i == 0 || d < best_d) {
            best = q;
            best_d = d;
        }
        inside ^= edge_crosses_ray(edges[i], p);
    }
    out.nearest_x = best.x;
    out.nearest_y = best.y;
    out.distance = vec_length(vec_sub(p, best));
    out.signed_distance = inside ? -out.distance : out.distance;
    return out;
}

} // namespace hv
