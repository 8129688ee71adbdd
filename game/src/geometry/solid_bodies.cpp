#include "geometry/solid_bodies.h"

#include "math/fixed.h"
#include "records/solid_record.h"

namespace hv {

std::vector<SolidBody> solid_bodies(const std::vector<SolidRecord>& solids) {
    std::vector<SolidBody> out;
    out.reserve(solids.size());
    for (const SolidRecord& s : solids) {
        const BodyCore& b = s.body;
        SolidBody body;
        body.id = b.id;
        body.pos = b.pos;
        body.radius = b.r && !b.gone ? *b.r : 0;
        body.facing = b.facing ? *b.facing : Vec{kFixedOne, 0};
        body.shapes = b.shapes;
        body.blocking = (!s.blocks || (*s.blocks & 1) != 0) && !b.gone;
        out.push_back(std::move(body));
    }
    return out;
}

} // namespace hv
