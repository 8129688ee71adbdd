#include "modes/collimator/laser_walls.h"

#include <algorithm>

#include "math/fixed.h"
#include "records/field_readers.h"

namespace hv {

namespace {

Vec scaled(Vec u, int64_t d) { return {fixed_mul(u.x, d), fixed_mul(u.y, d)}; }

} // namespace

bool read_laser_config(const NativeValue& value, LaserConfig& out) {
    if (!value.is(ValueKind::MAP)) return false;
    LaserConfig c;
    if (!read_integer(value, "slide", c.slide) || !read_integer(value, "gap_half", c.gap_half) ||
        !read_integer(value, "bite_pad", c.bite_pad) || !read_integer(value, "hit_half", c.hit_half) ||
        !read_integer(value, "damage", c.damage))
        return false;
    out = c;
    return true;
}

bool read_laser_walls(const NativeValue& value, std::vector<LaserWall>& out) {
    if (!value.is(ValueKind::ARRAY)) return false;
    std::vector<LaserWall> walls;
    for (const NativeValue& item : value.items) {
        LaserWall w;
        if (!item.is(ValueKind::MAP) || !read_vec(item, "a", w.a) || !read_vec(item, "dir", w.dir) ||
            !read_vec(item, "normal", w.normal) || !read_integer(item, "length", w.length) ||
            !read_integer(item, "slide", w.slide) || !read_integer(item, "gap_half", w.gap_half))
            return false;
        walls.push_back(w);
    }
    out = std::move(walls);
    return true;
}

bool read_spinner_rows(const NativeValue& value, std::vector<SpinnerRow>& out) {
    if (!value.is(ValueKind::ARRAY)) return false;
    std::vector<SpinnerRow> rows;
    for (const NativeValue& item : value.items) {
        SpinnerRow r;
        if (!item.is(ValueKind::MAP) || !read_integer(item, "period", r.period) ||
            !read_integer(item, "spin", r.spin) || !read_integer(item, "phase", r.phase))
            return false;
        rows.push_back(r);
    }
    out = std::move(rows);
    return true;
}

int64_t gap_centre(int64_t length, int64_t gap_half, int64_t slide, int64_t index, int64_t count, int64_t tick) {
    const int64_t travel = wrap_sub(length, fixed_mul(0x20000, gap_half));
    const int64_t range = std::max<int64_t>(travel, 0);
    if (travel <= 0 || slide <= 0) return wrap_add(gap_half, fixed_div(range, 0x20000));
    const int64_t g = std::max<int64_t>(-floor_div(-range, slide), 1);
    const int64_t period = wrap_mul(2, g);
    int64_t m = wrap_add(tick, floor_div(wrap_mul(index, g), std::max<int64_t>(count, 1))) % period;
    if (m < 0) m += period;
    const int64_t t = m < g ? m : period - m;
    return wrap_add(gap_half, std::min(fixed_mul(slide, wrap_mul(t, 65536)), range));
}

SolidExtras laser_wall_extras(const std::vector<LaserWall>& walls, const LaserConfig& config, size_t index,
                              int64_t tick) {
    const LaserWall& w = walls[index];
    const int64_t half = value_or_default(w.gap_half, config.gap_half);
    const int64_t slide = value_or_default(w.slide, config.slide);
    SolidExtras k;
    k.gap = gap_centre(w.length, half, slide, static_cast<int64_t>(index), static_cast<int64_t>(walls.size()), tick);
    k.half = half;
    k.hitHalf = config.hit_half;
    k.row = static_cast<int64_t>(index);
    return k;
}

std::vector<SolidRecord> laser_wall_solids(const std::vector<LaserWall>& walls, const LaserConfig& config,
                                           int64_t tick) {
    std::vector<SolidRecord> out;
    out.reserve(walls.size());
    for (size_t i = 0; i < walls.size(); ++i) {
        SolidRecord s;
        s.body.id = -1000000 - static_cast<int64_t>(i);
        s.body.pos = walls[i].a;
        s.body.facing = walls[i].dir;
        s.body.r = walls[i].length;
        s.blocks = 0;
        s.style = "laser-obstacle";
        s.k = laser_wall_extras(walls, config, i, tick);
        out.push_back(std::move(s));
    }
    return out;
}

std::optional<std::pair<Vec, Vec>> laser_wall_contact(const std::vector<LaserWall>& walls, const LaserConfig& config,
                                                      int64_t tick, const ShipRecord& ship, int64_t bounce) {
    if (ship.downed || (ship.hullId == "lance" && ship.sigFor > 0)) return std::nullopt;
    const int64_t reach = wrap_add(config.bite_pad, config.hit_half);
    const int64_t n = static_cast<int64_t>(walls.size());
    for (int64_t i = 0; i < n; ++i) {
        const LaserWall& w = walls[static_cast<size_t>(i)];
        const Vec q = vec_sub(ship.pos, w.a);
        const int64_t across = fixed_dot(q, w.normal);
        if (!(-reach < across && across < reach)) continue;
        const int64_t half = value_or_default(w.gap_half, config.gap_half);
        const int64_t slide = value_or_default(w.slide, config.slide);
        const int64_t gap = gap_centre(w.length, half, slide, i, n, tick);
        std::pair<int64_t, int64_t> spans[2];
        int count = 0;
        if (wrap_sub(gap, half) > 0) spans[count++] = {0, wrap_sub(gap, half)};
        if (wrap_add(gap, half) < w.length) spans[count++] = {wrap_add(gap, half), w.length};
        if (count == 0) continue;
        const int64_t along = fixed_dot(q, w.dir);
        for (int s = 0; s < count; ++s) {
            const auto [start, end] = spans[s];
            if (!(wrap_sub(start, config.bite_pad) < along && along < wrap_add(end, config.bite_pad))) continue;
            const int64_t depth = wrap_sub(reach, across < 0 ? wrap_neg(across) : across);
            const int64_t to_start = wrap_sub(wrap_add(along, config.bite_pad), start);
            const int64_t to_end = wrap_sub(wrap_add(config.bite_pad, end), along);
            Vec u;
            int64_t d = 0;
            if (to_start < depth || to_end < depth) {
                if (to_end >= to_start) {
                    u = {wrap_neg(w.dir.x), wrap_neg(w.dir.y)};
                    d = to_start;
                } else {
                    u = w.dir;
                    d = to_end;
                }
            } else {
                u = across >= 0 ? w.normal : Vec{wrap_neg(w.normal.x), wrap_neg(w.normal.y)};
                d = depth;
            }
            const Vec pos = vec_add(ship.pos, scaled(u, wrap_add(d, 65536)));
            Vec vel = ship.vel;
            const int64_t k = fixed_dot(vel, u);
            if (k < 0) vel = vec_sub(vel, scaled(u, fixed_mul(wrap_add(65536, bounce), k)));
            return std::make_pair(pos, vel);
        }
    }
    return std::nullopt;
}

Vec spinner_direction(const SpinnerRow& row, int64_t default_period, int64_t tick) {
    const int64_t period = row.period > 0 ? row.period : std::max<int64_t>(default_period, 1);
    const int64_t k = floor_div(wrap_mul(tick, kAngleTurn), period);
    return unit_vector_at(trig_table(), angle_wrap(wrap_add(wrap_mul(k, row.spin), row.phase)));
}

int solid_motion_class(const SolidRecord& solid) {
    if (!solid.k) return 0;
    const SolidExtras& k = *solid.k;
    if (k.present_count() == 1 && k.drift) return 1;
    const std::string style = solid.style.value_or(std::string());
    if (style == "helios-seg" || style == "helios-mini") return 5;
    if (style == "rib-obstacle") return 2;
    if (k.chase && *k.chase && k.lane) return 4;
    if (k.barge && *k.barge) return 5;
    if (style == "ashfall-esca") return 5;
    if (k.orbitR && k.orbitAng) return 5;
    if (k.pocket || k.raft || k.rib || (k.gap && k.half && k.hitHalf && k.row)) return 3;
    return 5;
}

} // namespace hv
