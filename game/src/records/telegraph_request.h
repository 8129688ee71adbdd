#pragma once

#include <cstdint>
#include <memory>

namespace hv {

struct TelegraphNotes;

// A telegraph a step asks the tick to lay; the tick gives it its id.
struct TelegraphRequest {
    int64_t x = 0;  // 16.16
    int64_t y = 0;  // 16.16
    int64_t r = 0;
    int64_t fillTicks = 0;
    int64_t dmg = 0;
    std::shared_ptr<const TelegraphNotes> notes;
};

} // namespace hv
