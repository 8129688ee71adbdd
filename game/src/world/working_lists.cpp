#include "world/working_lists.h"

#include <algorithm>

namespace hv::tick {

void append_seat(SeatList& seats, GunSlots& slots, std::optional<ShipRecord>&& ship,
                 const std::optional<GunUnits>& slot) {
    // Make room in both first so that a failure leaves both unchanged.
    if (seats.size() == seats.capacity()) {
        const std::size_t want = seats.size() + 1;
        const std::size_t grown = seats.capacity() > seats.max_size() / 2 ? seats.max_size() : seats.capacity() * 2;
        seats.reserve(std::max(grown, want));
    }
    slots.emplace_back(slot);
    seats.push_back(std::move(ship));
}

void append_empty_seat(SeatList& seats, GunSlots& slots) {
    append_seat(seats, slots, std::nullopt, std::nullopt);
}

} // namespace hv::tick
