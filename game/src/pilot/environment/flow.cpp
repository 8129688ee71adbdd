#include "pilot/environment/flow.h"

#include <initializer_list>
#include <limits>
#include <string>
#include <utility>

#include "math/fixed.h"
#include "pilot/environment/eddy.h"
#include "records/field_readers.h"

namespace hv {
namespace {

FlowSample outside() { return FlowSample{}; }

FlowSample moving(Vec velocity) { return FlowSample{true, velocity}; }

struct RegionFlow final : FlowShape {
    Eddy region;
    Vec dir;
    int64_t speed = 0;

    FlowSample sample(const Vec& p) const override {
        const Vec d = vec_sub(p, region.pos);
        if (fixed_dot(d, d) > fixed_mul(region.boundR, region.boundR) || !region.shape->contains(d)) {
            return outside();
        }
        return moving(Vec{fixed_mul(dir.x, speed), fixed_mul(dir.y, speed)});
    }
};

struct SpineSegment {
    Vec a;
    Vec dir;
    int64_t len = 0;
    int64_t halfWidth = 0;
    std::optional<bool> capStart;
    std::optional<bool> capEnd;
};

struct SpineGrid {
    int64_t shift = 0;
    int64_t x0 = 0, y0 = 0;
    int64_t nx = 0, ny = 0;
    std::vector<int32_t> start;
    std::vector<int32_t> seg;
};

struct SpineFlow final : FlowShape {
    std::vector<SpineSegment> segs;
    std::optional<SpineGrid> grid;
    int64_t speed = 0;

    // Keeps s as the nearest when it is strictly nearer than the one kept.
    void consider(const SpineSegment& s, const Vec& p, const SpineSegment*& best, int64_t& best_dist) const {
        const Vec rel = vec_sub(p, s.a);
        int64_t t = fixed_dot(rel, s.dir);
        if (t < 0) {
            if (s.capStart.value_or(false)) return;
            t = 0;
        }
        if (t > s.len) {
            if (s.capEnd.value_or(false)) return;
            t = s.len;
        }
        const int64_t dist =
            vec_length(wrap_sub(rel.x, fixed_mul(s.dir.x, t)), wrap_sub(rel.y, fixed_mul(s.dir.y, t)));
        if (best == nullptr || dist < best_dist) {
            best = &s;
            best_dist = dist;
        }
    }

    FlowSample sample(const Vec& p) const override {
        const SpineSegment* best = nullptr;
        int64_t best_dist = 0;
        if (grid) {
            const int64_t size = int64_t{1} << grid->shift;
            const int64_t cx = wrap_sub(floor_div(p.x, size), grid->x0);
            const int64_t cy = wrap_sub(floor_div(p.y, size), grid->y0);
            if (cx < 0 || cx >= grid->nx || cy < 0 || cy >= grid->ny) return outside();
            const size_t k = static_cast<size_t>(cy * grid->nx + cx);
            const int32_t first = grid->start[k];
            const int32_t last = grid->start[k + 1];
            for (int32_t i = first; i < last; ++i) {
                consider(segs[static_cast<size_t>(grid->seg[static_cast<size_t>(i)])], p, best, best_dist);
            }
        } else {
            for (const SpineSegment& s : segs) consider(s, p, best, best_dist);
        }
        if (best == nullptr || best_dist > best->halfWidth) return outside();
        return moving(Vec{fixed_mul(best->dir.x, speed), fixed_mul(best->dir.y, speed)});
    }
};

struct WhirlpoolFlow final : FlowShape {
    Vec center;
    int64_t cRound = 0, eyeR = 0, rampR = 0, outerR = 0, fadeR = 0;

    FlowSample sample(const Vec& p) const override {
        const Vec d = vec_sub(p, center);
        const int64_t r = vec_length(d);
        if (r > outerR) return outside();
        if (r < eyeR || r <= 0) return moving(Vec{});
        int64_t s = cRound;
        // Both divisors are positive here: eyeR <= r < rampR, or fadeR < r <= outerR.
        if (r < rampR) {
            s = fixed_mul(cRound, fixed_div(wrap_sub(r, eyeR), wrap_sub(rampR, eyeR)));
        } else if (r > fadeR) {
            s = fixed_mul(cRound, fixed_div(wrap_sub(outerR, r), wrap_sub(outerR, fadeR)));
        }
        return moving(Vec{fixed_div(fixed_mul(wrap_neg(s), d.y), r), fixed_div(fixed_mul(s, d.x), r)});
    }
};

struct DrainFlow final : FlowShape {
    Vec center;
    int64_t cIn = 0, eyeR = 0, rampR = 0, outerR = 0;
    std::vector<Eddy> within;

    FlowSample sample(const Vec& p) const override {
        const Vec d = vec_sub(p, center);
        const int64_t r = vec_length(d);
        if (r > outerR) return outside();
        if (!within.empty()) {
            bool covered = false;
            for (const Eddy& e : within) {
                if (e.covers(p)) {
                    covered = true;
                    break;
                }
            }
            if (!covered) return outside();
        }
        if (r < eyeR || r <= 0) return moving(Vec{});
        int64_t s = cIn;
        if (r < rampR) s = fixed_mul(cIn, fixed_div(wrap_sub(r, eyeR), wrap_sub(rampR, eyeR)));
        return moving(Vec{fixed_div(fixed_mul(wrap_neg(s), d.x), r), fixed_div(fixed_mul(wrap_neg(s), d.y), r)});
    }
};

std::string short_signature(const char* word, std::initializer_list<int64_t> numbers) {
    std::string out = word;
    for (int64_t n : numbers) {
        out += ':';
        out += std::to_string(n);
    }
    return out;
}

[[nodiscard]] bool read_segment(const NativeValue& item, SpineSegment& out) {
    if (!keys_allowed(item, {"a", "dir", "len", "halfWidth", "capStart", "capEnd"})) return false;
    return read_vec(item, "a", out.a) && read_vec(item, "dir", out.dir) && read_integer(item, "len", out.len) &&
           read_integer(item, "halfWidth", out.halfWidth) && read_optional_flag(item, "capStart", out.capStart) &&
           read_optional_flag(item, "capEnd", out.capEnd);
}

// The grid's lists are indexed by the point's cell on every sample, so content
// that would index outside them is refused here.
[[nodiscard]] bool grid_consistent(const SpineGrid& g, size_t seg_count) {
    if (g.shift < 0 || g.shift > 62 || g.nx < 0 || g.ny < 0) return false;
    if (g.nx != 0 && g.ny > std::numeric_limits<int64_t>::max() / g.nx - 1) return false;
    const int64_t cells = g.nx * g.ny;
    if (static_cast<uint64_t>(cells) + 1 != g.start.size()) return false;
    int32_t previous = 0;
    for (int32_t v : g.start) {
        if (v < previous || static_cast<size_t>(v) > g.seg.size()) return false;
        previous = v;
    }
    for (int32_t v : g.seg) {
        if (v < 0 || static_cast<size_t>(v) >= seg_count) return false;
    }
    return true;
}

[[nodiscard]] bool read_grid(const NativeValue& map, SpineGrid& out) {
    if (!keys_allowed(map, {"shift", "x0", "y0", "nx", "ny", "start", "seg"})) return false;
    return read_integer(map, "shift", out.shift) && read_integer(map, "x0", out.x0) &&
           read_integer(map, "y0", out.y0) && read_integer(map, "nx", out.nx) && read_integer(map, "ny", out.ny) &&
           read_int32_list(find_array_field(map, "start"), out.start) && read_int32_list(find_array_field(map, "seg"), out.seg);
}

[[nodiscard]] std::shared_ptr<FlowShape> read_region(const NativeValue& value) {
    const NativeValue* region = find_map_field(value, "region");
    if (region == nullptr) return nullptr;
    auto flow = std::make_shared<RegionFlow>();
    if (!read_vec(value, "dir", flow->dir) || !read_integer(value, "speed", flow->speed) ||
        !read_eddy(*region, true, flow->region)) {
        return nullptr;
    }
    return flow;
}

[[nodiscard]] std::shared_ptr<FlowShape> read_spine(const NativeValue& value) {
    const NativeValue* spine = find_map_field(value, "spine");
    if (spine == nullptr) return nullptr;
    auto flow = std::make_shared<SpineFlow>();
    if (!read_integer(value, "speed", flow->speed)) return nullptr;
    const NativeValue* segs = find_array_field(*spine, "segs");
    if (segs == nullptr || !keys_allowed(*spine, {"segs", "grid"})) return nullptr;
    for (const NativeValue& item : segs->items) {
        SpineSegment s;
        if (!read_segment(item, s)) return nullptr;
        flow->segs.push_back(s);
    }
    const NativeValue* grid = spine->find("grid");
    if (grid == nullptr) return nullptr;
    if (grid->is(ValueKind::MAP)) {
        SpineGrid g;
        if (!read_grid(*grid, g) || !grid_consistent(g, flow->segs.size())) return nullptr;
        flow->grid = std::move(g);
    } else if (!grid->is(ValueKind::NIL)) {
        return nullptr;
    }
    return flow;
}

[[nodiscard]] std::shared_ptr<FlowShape> read_whirlpool(const NativeValue& value) {
    auto flow = std::make_shared<WhirlpoolFlow>();
    if (!read_vec(value, "center", flow->center) || !read_integer(value, "cRound", flow->cRound) ||
        !read_integer(value, "eyeR", flow->eyeR) || !read_integer(value, "rampR", flow->rampR) ||
        !read_integer(value, "outerR", flow->outerR) || !read_integer(value, "fadeR", flow->fadeR)) {
        return nullptr;
    }
    return flow;
}

[[nodiscard]] std::shared_ptr<FlowShape> read_drain(const NativeValue& value) {
    auto flow = std::make_shared<DrainFlow>();
    if (!read_vec(value, "center", flow->center) || !read_integer(value, "cIn", flow->cIn) ||
        !read_integer(value, "eyeR", flow->eyeR) || !read_integer(value, "rampR", flow->rampR) ||
        !read_integer(value, "outerR", flow->outerR)) {
        return nullptr;
    }
    if (const NativeValue* within = value.find("within")) {
        if (!within->is(ValueKind::ARRAY)) return nullptr;
        for (const NativeValue& item : within->items) {
            Eddy e;
            if (!read_eddy(item, true, e)) return nullptr;
            flow->within.push_back(std::move(e));
        }
    }
    return flow;
}

} // namespace

bool read_optional_flag(const NativeValue& value, const char* name, std::optional<bool>& out) {
    out.reset();
    if (!value.is(ValueKind::MAP)) return true;
    const NativeValue* f = value.find(name);
    if (f == nullptr || !has_flag(value, name)) return true;
    if (!f->is(ValueKind::BOOLEAN)) return false;
    out = f->flag != 0;
    return true;
}

bool read_int32_list(const NativeValue* array, std::vector<int32_t>& out) {
    if (array == nullptr || !array->is(ValueKind::ARRAY)) return false;
    for (const NativeValue& item : array->items) {
        if (!item.is(ValueKind::INTEGER) || item.num < std::numeric_limits<int32_t>::min() ||
            item.num > std::numeric_limits<int32_t>::max()) {
            return false;
        }
        out.push_back(static_cast<int32_t>(item.num));
    }
    return true;
}

std::shared_ptr<const FlowShape> read_flow(const NativeValue& value) {
    std::string kind;
    if (!read_text(value, "kind", kind)) return nullptr;
    std::shared_ptr<FlowShape> flow;
    if (kind == "region") {
        if (!keys_allowed(value, {"kind", "region", "dir", "speed"})) return nullptr;
        flow = read_region(value);
    } else if (kind == "spine") {
        if (!keys_allowed(value, {"kind", "spine", "speed"})) return nullptr;
        flow = read_spine(value);
    } else if (kind == "whirlpool") {
        if (!keys_allowed(value, {"kind", "center", "cRound", "eyeR", "rampR", "outerR", "fadeR"})) return nullptr;
        flow = read_whirlpool(value);
    } else if (kind == "drain") {
        if (!keys_allowed(value, {"kind", "center", "cIn", "eyeR", "rampR", "outerR", "within"})) return nullptr;
        flow = read_drain(value);
    }
    if (!flow) return nullptr;
    canonical_copy(value).write_tagged(flow->signature);
    return flow;
}

std::shared_ptr<const FlowShape> make_drain_flow(Vec center, int64_t cIn, int64_t eyeR, int64_t rampR, int64_t outerR) {
    auto flow = std::make_shared<DrainFlow>();
    flow->center = center;
    flow->cIn = cIn;
    flow->eyeR = eyeR;
    flow->rampR = rampR;
    flow->outerR = outerR;
    flow->signature = short_signature("drain", {center.x, center.y, cIn, eyeR, rampR, outerR});
    return flow;
}

std::shared_ptr<const FlowShape> make_whirlpool_flow(Vec center, int64_t cRound, int64_t eyeR, int64_t rampR,
                                                     int64_t outerR, int64_t fadeR) {
    auto flow = std::make_shared<WhirlpoolFlow>();
    flow->center = center;
    flow->cRound = cRound;
    flow->eyeR = eyeR;
    flow->rampR = rampR;
    flow->outerR = outerR;
    flow->fadeR = fadeR;
    flow->signature = short_signature("whirlpool", {center.x, center.y, cRound, eyeR, rampR, outerR, fadeR});
    return flow;
}

} // namespace hv
