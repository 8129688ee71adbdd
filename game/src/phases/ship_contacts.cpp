#include "phases/ship_contacts.h"

#include <cstddef>
#include <stdexcept>

#include "content/flight_units.h"
#include "geometry/hull_contact.h"
#include "geometry/placed_shape.h"
#include "math/fixed.h"

namespace hv {

ContactHullOf contact_hulls_of(const FlightUnits& flight) {
    const FlightUnits* table = &flight;
    return [table](const std::string& hull_id) {
        const HullUnits& hull = hull_units_of(table->hull, hull_id);
        return ContactHull{hull.MASS, &hull.SHAPES};
    };
}

namespace {

Vec along(Vec n, int64_t k) { return {fixed_mul(n.x, k), fixed_mul(n.y, k)}; }

void move_hull(std::vector<PlacedShape>& hull, Vec pos) {
    for (PlacedShape& s : hull) s.center = pos;
}

} // namespace

std::vector<std::optional<ShipRecord>> ship_contacts(const std::vector<std::optional<ShipRecord>>& seats,
                                                     const ContactHullOf& hull_of, int64_t restitution) {
    std::vector<std::optional<ShipRecord>> out = seats;
    const std::size_t n = out.size();
    if (n < 2) return out;

    std::vector<int64_t> mass(n, 0);
    std::vector<std::vector<PlacedShape>> placed(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (!out[i]) continue;
        const ShipRecord& ship = *out[i];
        const ContactHull hull = hull_of(ship.hullId);
        mass[i] = hull.mass;
        if (hull.shapes) placed[i] = place_shapes(ship.pos, ship.facing, *hull.shapes);
    }

    for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t b = a + 1; b < n; ++b) {
            if (!out[a] || !out[b] || out[a]->downed || out[b]->downed) continue;
            const Contact c = hull_hull_contact(placed[a], placed[b]);
            if (!c.hit) continue;
            ShipRecord& sa = *out[a];
            ShipRecord& sb = *out[b];
            const int64_t ma = mass[a];
            const int64_t mb = mass[b];
            // Content guarantees positive masses; anything else would divide by
            // zero or push ships into each other.
            if (ma <= 0 || mb <= 0) throw std::logic_error("ship contact mass");
            const int64_t total = wrap_add(ma, mb);
            const Vec nrm = c.normal;

            const int64_t ka = fixed_div(fixed_mul(c.depth, mb), total);
            sa.pos = vec_add(sa.pos, along(nrm, ka));
            const int64_t kb = fixed_div(fixed_mul(c.depth, ma), total);
            sb.pos = vec_sub(sb.pos, along(nrm, kb));
            move_hull(placed[a], sa.pos);
            move_hull(placed[b], sb.pos);

            const int64_t d = fixed_dot(vec_sub(sa.vel, sb.vel), nrm);
            if (d < 0) {
                const int64_t f = fixed_mul(wrap_add(kFixedOne, restitution), d);
                const int64_t ja = fixed_div(fixed_mul(wrap_neg(f), mb), total);
                sa.vel = vec_add(sa.vel, along(nrm, ja));
                const int64_t jb = fixed_div(fixed_mul(wrap_neg(f), ma), total);
                sb.vel = vec_sub(sb.vel, along(nrm, jb));
            }
        }
    }
    return out;
}

} // namespace hv
