#include "holdout/ring_slag.h"

#include "math/fixed.h"

namespace hv::holdout {

namespace {

constexpr int64_t kQuarterTurn = 262144;

[[nodiscard]] bool style_is(const SolidRecord& s, const char* name) { return s.style && *s.style == name; }

} // namespace

bool is_ring_slag(const SolidRecord& s) {
    if (!s.k || !s.k->slag) return false;
    if (style_is(s, "helios-seg") || style_is(s, "helios-mini") || style_is(s, "rib-obstacle")) return false;
    const SolidExtras& k = *s.k;
    if ((k.chase.value_or(false) && k.lane) || k.barge.value_or(false)) return false;
    if ((k.orbitAng && k.orbitR) || k.pocket || k.raft || k.rib || k.wreck) return false;
    if (k.half && k.gap && k.hitHalf && k.row) return false;
    return k.ang.has_value();
}

std::vector<SolidRecord> place_ring_slag(const std::vector<SolidRecord>& solids, const std::vector<SlagRing>& rings,
                                         const std::vector<int64_t>& steps) {
    std::vector<SolidRecord> out = solids;
    for (SolidRecord& s : out) {
        if (!is_ring_slag(s)) continue;
        const int64_t ring = *s.k->slag;
        if (ring < 0 || static_cast<size_t>(ring) >= rings.size()) continue;
        const auto index = static_cast<size_t>(ring);
        const int64_t turn = index < steps.size() ? steps[index] : 0;
        const int64_t a = angle_wrap(wrap_add(*s.k->ang, turn));
        const Vec u = unit_vector_at(trig_table(), a);
        s.k->ang = a;
        s.body.pos = Vec{fixed_mul(u.x, rings[index].r), fixed_mul(u.y, rings[index].r)};
        s.body.facing = unit_vector_at(trig_table(), angle_wrap(a + kQuarterTurn));
    }
    return out;
}

} // namespace hv::holdout
