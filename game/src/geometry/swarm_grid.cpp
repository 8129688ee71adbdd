#include "geometry/swarm_grid.h"

#include <algorithm>

#include "math/fixed.h"

namespace hv {

namespace {

// The per-axis rejection before the square root runs only up to this radius;
// wider queries rely on the length test alone.
constexpr int64_t kBoxTestMaxRadius = 0x3FFFBFF;

Vec scaled(Vec u, int64_t k) { return {fixed_mul(u.x, k), fixed_mul(u.y, k)}; }

// The length-capped form of v: its direction times cap when longer.
Vec capped(Vec v, int64_t cap) {
    if (vec_length(v) > cap) return scaled(vec_direction(v), cap);
    return v;
}

// Cells covered by [lo, hi] at this shift; exact for all 64-bit values.
uint64_t cell_span(int64_t lo, int64_t hi, int32_t shift) {
    return static_cast<uint64_t>(hi >> shift) - static_cast<uint64_t>(lo >> shift);
}

[[nodiscard]] bool outside_box(Vec d, int64_t r) {
    if (r > kBoxTestMaxRadius) return false;
    return r <= 0 || abs_u64(d.x) >= static_cast<uint64_t>(r) || abs_u64(d.y) >= static_cast<uint64_t>(r);
}

} // namespace

std::size_t SwarmTable::record_count() const {
    return std::min({ids.size(), phase.size(), target.size(), x.size(), y.size(), vx.size(), vy.size(),
                     kind.size()});
}

void SwarmTable::build(std::span<const int32_t> indices, int32_t min_shift) {
    count = 0;
    cell_start.clear();
    members.clear();
    found.clear();
    shift = std::clamp(min_shift, 0, kMaxShift);
    cols = 0;
    rows = 0;

    const std::size_t records = record_count();
    const auto valid = [records](int32_t i) { return i >= 0 && static_cast<std::size_t>(i) < records; };
    uint32_t n = 0;
    int64_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    for (const int32_t i : indices) {
        if (!valid(i)) continue;
        if (n == 0) {
            min_x = max_x = x[i];
            min_y = max_y = y[i];
        } else {
            min_x = std::min(min_x, x[i]);
            max_x = std::max(max_x, x[i]);
            min_y = std::min(min_y, y[i]);
            max_y = std::max(max_y, y[i]);
        }
        ++n;
    }
    if (n == 0) return;

    const auto fits = [&](int32_t s) {
        return cell_span(min_x, max_x, s) < static_cast<uint64_t>(kMaxCellSpan) &&
               cell_span(min_y, max_y, s) < static_cast<uint64_t>(kMaxCellSpan);
    };
    if (shift <= kMaxSearchShift) {
        while (shift <= kMaxSearchShift) {
            if ((int64_t{1} << shift) >= margin && fits(shift)) break;
            ++shift;
        }
    }
    // Far-flung positions or a huge margin: still at most 96 by 96 cells.
    while (shift < kMaxShift && !fits(shift)) ++shift;

    cell_x0 = min_x >> shift;
    cell_y0 = min_y >> shift;
    cols = static_cast<int32_t>(cell_span(min_x, max_x, shift) + 1);
    rows = static_cast<int32_t>(cell_span(min_y, max_y, shift) + 1);
    const auto cell_of = [&](int32_t i) {
        return static_cast<std::size_t>((x[i] >> shift) - cell_x0) +
               static_cast<std::size_t>(cols) * static_cast<std::size_t>((y[i] >> shift) - cell_y0);
    };

    const std::size_t cells = static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows);
    cell_start.assign(cells + 1, 0);
    members.assign(n, 0);
    found.assign(n, 0);
    for (const int32_t i : indices)
        if (valid(i)) ++cell_start[cell_of(i) + 1];
    for (std::size_t c = 1; c <= cells; ++c) cell_start[c] += cell_start[c - 1];
    // cell_start[c] serves as the cursor of cell c, ending at the start of c + 1.
    for (const int32_t i : indices)
        if (valid(i)) members[static_cast<std::size_t>(cell_start[cell_of(i)]++)] = i;
    for (std::size_t c = cells; c > 0; --c) cell_start[c] = cell_start[c - 1];
    cell_start[0] = 0;
    count = n;
}

uint32_t SwarmTable::query(int64_t min_x, int64_t min_y, int64_t max_x, int64_t max_y, int64_t pad) {
    if (count == 0) return 0;
    // Wide arithmetic: the padded box may reach past the 64-bit range.
    const __int128 p = static_cast<__int128>(pad) + margin;
    const __int128 x_lo = ((static_cast<__int128>(min_x) - p) >> shift) - cell_x0;
    const __int128 x_hi = ((static_cast<__int128>(max_x) + p) >> shift) - cell_x0;
    const __int128 y_lo = ((static_cast<__int128>(min_y) - p) >> shift) - cell_y0;
    const __int128 y_hi = ((static_cast<__int128>(max_y) + p) >> shift) - cell_y0;
    if (x_hi < 0 || y_hi < 0 || x_lo >= cols || y_lo >= rows) return 0;
    const int64_t c0 = x_lo < 0 ? 0 : static_cast<int64_t>(x_lo);
    const int64_t c1 = x_hi >= cols ? cols - 1 : static_cast<int64_t>(x_hi);
    const int64_t r0 = y_lo < 0 ? 0 : static_cast<int64_t>(y_lo);
    const int64_t r1 = y_hi >= rows ? rows - 1 : static_cast<int64_t>(y_hi);
    if (c0 > c1 || r0 > r1) return 0;  // an inverted box
    if (found.size() < count) found.resize(count);

    uint32_t n = 0;
    for (int64_t row = r0; row <= r1; ++row) {
        const std::size_t base = static_cast<std::size_t>(row) * static_cast<std::size_t>(cols);
        const int32_t begin = cell_start[base + static_cast<std::size_t>(c0)];
        const int32_t end = cell_start[base + static_cast<std::size_t>(c1) + 1];
        for (int32_t k = begin; k < end; ++k) found[n++] = members[static_cast<std::size_t>(k)];
    }
    return n;
}

Vec swarm_separation(SwarmTable& table, int64_t self_id, Vec pos, int32_t kind, int64_t radius, int64_t accel) {
    const uint32_t n = table.query(pos.x, pos.y, pos.x, pos.y, radius);
    const std::size_t records = table.record_count();
    Vec sum;
    for (uint32_t k = 0; k < n; ++k) {
        const auto i = static_cast<std::size_t>(table.found[k]);
        if (i >= records) continue;  // arrays shrunk since the build
        if (table.kind[i] != kind || table.ids[i] == self_id) continue;
        const Vec d = vec_sub(pos, {table.x[i], table.y[i]});
        if (outside_box(d, radius)) continue;
        const int64_t g = vec_length(d);
        if (g >= radius || g <= 0) continue;
        const int64_t h = fixed_mul(accel, fixed_div(wrap_sub(radius, g), radius));
        sum = vec_add(sum, scaled(vec_direction(d), h));
    }
    return capped(sum, accel);
}

Vec swarm_flock(SwarmTable& table, int64_t self_id, Vec pos, Vec vel, int32_t kind, const FlockParams& params) {
    const int64_t reach = std::max(params.sep_radius, params.flock_radius);
    const uint32_t n = table.query(pos.x, pos.y, pos.x, pos.y, reach);
    const std::size_t records = table.record_count();
    Vec sep;
    Vec pos_sum;
    Vec vel_sum;
    int64_t counted = 0;
    for (uint32_t k = 0; k < n; ++k) {
        const auto i = static_cast<std::size_t>(table.found[k]);
        if (i >= records) continue;
        if (table.ids[i] == self_id || table.kind[i] != kind) continue;
        if (table.phase[i] != params.phase) continue;
        if (table.phase[i] == params.target_phase && table.target[i] != params.target) continue;
        const Vec other{table.x[i], table.y[i]};
        const Vec d = vec_sub(other, pos);
        if (outside_box(d, reach)) continue;
        const int64_t l = vec_length(d);
        if (l < params.sep_radius) {
            if (l > 0) {
                const int64_t s =
                    fixed_mul(params.sep_accel, fixed_div(wrap_sub(params.sep_radius, l), params.sep_radius));
                sep = vec_add(sep, scaled(vec_direction({wrap_neg(d.x), wrap_neg(d.y)}), s));
            }
        } else if (l < params.flock_radius) {
            pos_sum = vec_add(pos_sum, other);
            vel_sum = vec_add(vel_sum, {table.vx[i], table.vy[i]});
            ++counted;
        }
    }
    const int64_t h = vec_length(sep);
    if (h > params.sep_accel) sep = scaled(vec_direction(sep), params.sep_accel);
    if (h > 0 || counted == 0) return sep;

    const int64_t whole = counted * kFixedOne;
    const Vec mean_pos{fixed_div(pos_sum.x, whole), fixed_div(pos_sum.y, whole)};
    const Vec mean_vel{fixed_div(vel_sum.x, whole), fixed_div(vel_sum.y, whole)};
    const Vec to_centre = vec_sub(mean_pos, pos);
    const int64_t v = vec_length(to_centre);
    Vec cohesion;
    if (v > 0) {
        const int64_t closeness = v < params.flock_radius ? fixed_div(v, params.flock_radius) : kFixedOne;
        cohesion = scaled(vec_direction(to_centre), fixed_mul(params.cohesion, closeness));
    }
    const Vec alignment = capped(vec_sub(mean_vel, vel), params.alignment);
    return vec_add(sep, vec_add(cohesion, alignment));
}

} // namespace hv
