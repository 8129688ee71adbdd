#include "phases/slot_pick.h"

#include <algorithm>
#include <cstddef>

namespace hv {

namespace {

// Draws one entry of list and removes it, the later entries moving down.
int64_t take_random(Random& random, std::vector<int64_t>& list) {
    const int64_t i = Random::range(random, 0, static_cast<int64_t>(list.size()) - 1);
    const auto at = list.begin() + static_cast<std::ptrdiff_t>(i);
    const int64_t value = *at;
    list.erase(at);
    return value;
}

} // namespace

std::vector<int64_t> pick_slots(Random& random, int64_t wanted, int64_t pool) {
    std::vector<int64_t> picked;
    if (pool < 1) return picked;
    std::vector<int64_t> free(static_cast<std::size_t>(pool));
    for (int64_t s = 0; s < pool; ++s) free[static_cast<std::size_t>(s)] = s;
    const int64_t k = std::max<int64_t>(std::min(wanted, pool), 1);
    picked.reserve(static_cast<std::size_t>(k));
    for (int64_t n = 0; n < k; ++n) picked.push_back(take_random(random, free));
    return picked;
}

SlotAssignment assign_slots(Random& random, int64_t items, std::span<const int64_t> chosen, int64_t pool,
                            bool pairs, int64_t tag_a, int64_t tag_b) {
    SlotAssignment out;
    if (items < 1) return out;
    const auto n = static_cast<std::size_t>(items);
    out.slots.assign(n, -1);
    out.tags.resize(n);
    std::vector<int64_t> open(n);
    for (std::size_t j = 0; j < n; ++j) {
        out.tags[j] = j % 2 == 0 ? tag_a : tag_b;
        open[j] = static_cast<int64_t>(j);
    }

    for (const int64_t c : chosen) {
        if (open.empty()) break;
        const auto first = static_cast<std::size_t>(take_random(random, open));
        out.slots[first] = c;
        if (pairs && !open.empty()) {
            const auto second = static_cast<std::size_t>(take_random(random, open));
            out.slots[second] = c;
            out.tags[second] = out.tags[first] == tag_a ? tag_b : tag_a;
        }
    }

    std::vector<int64_t> unchosen;
    for (int64_t s = 0; s < pool; ++s) {
        if (std::find(chosen.begin(), chosen.end(), s) == chosen.end()) unchosen.push_back(s);
    }
    for (std::size_t j = 0; j < n; ++j) {
        if (out.slots[j] != -1) continue;
        if (unchosen.empty()) {
            out.slots[j] = Random::range(random, 0, std::max<int64_t>(pool - 1, 0));
        } else {
            const int64_t i = Random::range(random, 0, static_cast<int64_t>(unchosen.size()) - 1);
            out.slots[j] = unchosen[static_cast<std::size_t>(i)];
        }
    }
    return out;
}

} // namespace hv
