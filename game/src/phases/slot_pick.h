#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/random.h"

namespace hv {

// Items spread over a small pool of slots; every draw goes through
// Random::range, so equal random states give equal results.
struct SlotAssignment {
    std::vector<int64_t> slots;  // one per item
    std::vector<int64_t> tags;   // one per item

    friend bool operator==(const SlotAssignment&, const SlotAssignment&) = default;
};

// Draws min(wanted, pool) distinct slots of 0 .. pool - 1 (at least one), in
// draw order. A pool below 1 has nothing to draw from: empty, no draw.
std::vector<int64_t> pick_slots(Random& random, int64_t wanted, int64_t pool);

// Gives each chosen slot, in order, to one random open item (two with pairs,
// the second tagged opposite to the first); every item left over gets a
// random unchosen slot, drawn with repetition. Tags start as tag_a for even
// items and tag_b for odd ones. Items below 1 give an empty assignment.
SlotAssignment assign_slots(Random& random, int64_t items, std::span<const int64_t> chosen, int64_t pool,
                            bool pairs, int64_t tag_a, int64_t tag_b);

} // namespace hv
