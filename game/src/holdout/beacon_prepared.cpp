#include "holdout/beacon_prepared.h"

#include <algorithm>

#include "base/fatal.h"
#include "base/random.h"
#include "math/fixed.h"
#include "records/field_readers.h"

namespace hv::holdout {

namespace {

[[nodiscard]] std::shared_ptr<const BeaconPrepared> refuse(std::string& error, const char* text) {
    error = text;
    return nullptr;
}

[[nodiscard]] Vec panel_pos(const BeaconPanel& panel, Vec u) {
    return Vec{wrap_add(panel.center.x, fixed_mul(u.x, panel.radius)),
               wrap_add(panel.center.y, fixed_mul(u.y, panel.radius))};
}

} // namespace

bool read_regent_units(const NativeValue& value, const std::string& context, std::vector<Shape>& shapes,
                       std::vector<Vec>& pivots, std::string& error) {
    const std::string head = "enemy tuning " + context;
    if (!value.is(ValueKind::MAP)) {
        error = head + ": not a MAP";
        return false;
    }
    const NativeValue* list = find_array_field(value, "SHAPES");
    std::vector<Shape> read;
    if (!list || !read_shape_items(*list, read) ||
        std::any_of(read.begin(), read.end(), [](const Shape& s) { return !s.poly; })) {
        error = head + ": item not a polygon";
        return false;
    }
    if (!read_vec_list(value, "PIVOTS", pivots)) {
        error = head + ": item not FIXED_VECTOR";
        return false;
    }
    shapes = std::move(read);
    return true;
}

std::shared_ptr<const BeaconPrepared> read_beacon_prepared(const NativeValue& tree, std::string& error) {
    const NativeValue* module = tree.find("module");
    const NativeValue* prepared = module ? find_map_field(*module, "prepared") : nullptr;
    if (!prepared) return refuse(error, "module.prepared");
    auto out = std::make_shared<BeaconPrepared>();
    const NativeValue* regent = prepared->find("regent");
    if (!regent) return refuse(error, "last-beacon regent units");
    if (!read_regent_units(*regent, "module.prepared.regent", out->regent_shapes, out->regent_pivots, error))
        return nullptr;
    // A regent without an outline would stop the step the first time one flies.
    if (out->regent_shapes.empty()) return refuse(error, "last-beacon regent units");
    const NativeValue* panels = find_array_field(*prepared, "panels");
    if (!panels) return refuse(error, "last-beacon panels");
    for (const NativeValue& item : panels->items) {
        BeaconPanel panel;
        const NativeValue* shape = item.find("shape");
        if (!item.is(ValueKind::MAP) || !read_vec(item, "center", panel.center) ||
            !read_integer(item, "radius", panel.radius) || !read_integer(item, "angle", panel.angle) ||
            !read_integer(item, "step", panel.step) || !shape || !read_shape(*shape, panel.shape))
            return refuse(error, "last-beacon panel");
        panel.shapes = make_shape_list({panel.shape});
        out->panels.push_back(std::move(panel));
    }
    if (!read_integer(*prepared, "gaze_step", out->gaze_step) || !read_integer(*prepared, "gaze_reach", out->gaze_reach) ||
        !read_integer(*prepared, "gaze_half", out->gaze_half) || !read_integer(*prepared, "gaze_fill", out->gaze_fill))
        return refuse(error, "last-beacon gaze");
    const NativeValue* gaze_units = prepared->find("gaze_units");
    const NativeValue* sweep_units = prepared->find("sweep_units");
    if (!gaze_units || !read_integer(*gaze_units, "DMG_PER_TICK", out->DMG_PER_TICK) ||
        !read_integer(*gaze_units, "MARK_TICKS", out->MARK_TICKS))
        return refuse(error, "last-beacon gaze_units");
    if (!sweep_units || !read_integer(*sweep_units, "GAZE_SWEEP_MIN", out->GAZE_SWEEP_MIN) ||
        !read_integer(*sweep_units, "GAZE_SWEEP_MAX", out->GAZE_SWEEP_MAX) ||
        !read_integer(*sweep_units, "GAZE_PAUSE_MIN", out->GAZE_PAUSE_MIN) ||
        !read_integer(*sweep_units, "GAZE_PAUSE_MAX", out->GAZE_PAUSE_MAX) ||
        !read_integer(*sweep_units, "GAZE_FAST_PCT", out->GAZE_FAST_PCT))
        return refuse(error, "last-beacon sweep_units");
    return out;
}

SolidRecord panel_solid(const BeaconPanel& panel, int64_t id, int64_t angle) {
    const Vec u = unit_vector_at(trig_table(), angle);
    SolidRecord s;
    s.body.id = id;
    s.body.pos = panel_pos(panel, u);
    s.body.facing = u;
    s.body.r = panel.shape.boundR;
    s.body.shapes = panel.shapes;
    s.contact = 0;
    s.blocks = 13;
    s.style = "lighthouse-panel";
    return s;
}

SolidRecord panel_solid_moved(const SolidRecord& old, const BeaconPanel& panel, int64_t angle) {
    const Vec u = unit_vector_at(trig_table(), angle);
    SolidRecord s = old;
    s.body.pos = panel_pos(panel, u);
    s.body.facing = u;
    s.body.shapes = panel.shapes;
    s.body.r = panel.shape.boundR;
    return s;
}

GazeSweep sweep_start(int64_t tick, Random& random, const BeaconPrepared& p) {
    const int64_t d = Random::range(random, 0, 1) == 1 ? 1 : -1;
    const int64_t until = wrap_add(tick, Random::range(random, p.GAZE_SWEEP_MIN, p.GAZE_SWEEP_MAX));
    return GazeSweep{d, until, d};
}

GazeSweep sweep_advance(const GazeSweep& s, int64_t tick, Random& random, const BeaconPrepared& p) {
    if (s.last == 0) return GazeSweep{1, wrap_add(tick, Random::range(random, p.GAZE_SWEEP_MIN, p.GAZE_SWEEP_MAX)), 1};
    if (tick < s.until) return s;
    if (s.drive != 0)
        return GazeSweep{0, wrap_add(tick, Random::range(random, p.GAZE_PAUSE_MIN, p.GAZE_PAUSE_MAX)), s.last};
    const int64_t c = Random::range(random, 0, 99);
    const int64_t m = c < p.GAZE_FAST_PCT ? 2 : 1;
    const int64_t last_abs = s.last < 0 ? -s.last : s.last;
    int64_t direction;
    if (m == last_abs)
        direction = s.last > 0 ? -1 : 1;
    else
        direction = Random::range(random, 0, 1) == 1 ? 1 : -1;
    const int64_t drive = direction * m;
    return GazeSweep{drive, wrap_add(tick, Random::range(random, p.GAZE_SWEEP_MIN, p.GAZE_SWEEP_MAX)), drive};
}

GazeHits beacon_gaze_hits(const std::vector<Gaze>& gazes, const std::vector<std::optional<ShipRecord>>& seats,
                          const BeaconPrepared& prepared, int64_t tick, const std::vector<PlacedShape>& blockers) {
    return gaze_hits(gazes, seats, prepared.DMG_PER_TICK, prepared.MARK_TICKS, tick, blockers);
}

std::vector<Shape> regent_blockers(const EnemyRecord&, const BeaconPrepared& prepared) {
    // The regent's parts are taken in their rest pose: its pose state is not
    // part of this build.
    if (prepared.regent_shapes.empty()) fatal("Last Beacon regent has no SHAPES");
    return std::vector<Shape>(prepared.regent_shapes.begin() + 1, prepared.regent_shapes.end());
}

} // namespace hv::holdout
