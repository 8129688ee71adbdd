#pragma once

#include "pilot/environment/bounds.h"

namespace hv::test {

// An unbounded arena: enemies see it, and no wall ever pushes them.
inline const ArenaBounds* no_bounds() {
    static const NoneBounds bounds;
    return &bounds;
}

} // namespace hv::test
