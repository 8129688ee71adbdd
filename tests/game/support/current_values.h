#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/support/test_values.h"
#include "math/vec.h"
#include "value/native_value.h"

namespace hv::current_test {

using testv::B;
using testv::I;
using testv::S;
using testv::V;
inline NativeValue Nil() { return NativeValue{}; }
// Built from lists made at run time, not only from braces.
inline NativeValue M(std::vector<std::pair<std::string, NativeValue>> fields) { return testv::map_of(std::move(fields)); }
inline NativeValue A(std::vector<NativeValue> items) { return testv::array_of(std::move(items)); }

inline NativeValue circle_eddy(Vec pos, int64_t boundR) {
    return M({{"shape", M({{"kind", S("circle")}})}, {"pos", V(pos.x, pos.y)}, {"boundR", I(boundR)}});
}

inline NativeValue damped_circle_eddy(Vec pos, int64_t boundR, bool damping) {
    NativeValue e = circle_eddy(pos, boundR);
    e.append_field("damping", B(damping));
    return e;
}

inline NativeValue whirlpool_value(Vec c, int64_t cRound, int64_t eyeR, int64_t rampR, int64_t outerR, int64_t fadeR) {
    return M({{"kind", S("whirlpool")}, {"center", V(c.x, c.y)}, {"cRound", I(cRound)}, {"eyeR", I(eyeR)},
              {"rampR", I(rampR)}, {"outerR", I(outerR)}, {"fadeR", I(fadeR)}});
}

// A region flow over a disc, moving (speed along dir).
inline NativeValue region_value(Vec pos, int64_t boundR, Vec dir, int64_t speed) {
    return M({{"kind", S("region")}, {"region", circle_eddy(pos, boundR)}, {"dir", V(dir.x, dir.y)},
              {"speed", I(speed)}});
}

} // namespace hv::current_test
