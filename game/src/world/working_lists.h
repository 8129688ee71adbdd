#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "content/gun_units.h"
#include "records/bolt.h"
#include "records/enemy_record.h"
#include "records/event.h"
#include "records/step_output.h"
#include "records/telegraph.h"
#include "records/world_bodies.h"
#include "world/world_state.h"

namespace hv::tick {

// The lists a tick builds the next world and its result from. All are plain
// growable lists of owned records: a copy duplicates what a record owns and
// shares its shared members, a move leaves the source's owned members empty
// and its shared members null. Growth past max_size() throws std::length_error
// (its text names "vector"); a failed allocation propagates.
using GunSlots = std::vector<std::optional<GunUnits>>;  // one per seat, in seat order
using TelegraphList = std::vector<TelegraphRecord>;
using BoltList = std::vector<BoltRecord>;
using SpawnRows = std::vector<SpawnRow>;
using EmpList = std::vector<EmpRecord>;
using FieldList = std::vector<FieldRecord>;
using EnemyList = std::vector<EnemyRecord>;
using EventList = std::vector<Event>;

// Growing a list moves its elements into the new room and appending keeps the
// list unchanged when it fails; both need moves that cannot throw.
static_assert(std::is_nothrow_move_constructible_v<std::optional<ShipRecord>>);
static_assert(std::is_nothrow_move_constructible_v<std::optional<GunUnits>>);
static_assert(std::is_nothrow_move_constructible_v<TelegraphRecord>);
static_assert(std::is_nothrow_move_constructible_v<BoltRecord>);
static_assert(std::is_nothrow_move_constructible_v<SpawnRow>);
static_assert(std::is_nothrow_move_constructible_v<EmpRecord>);
static_assert(std::is_nothrow_move_constructible_v<FieldRecord>);
static_assert(std::is_nothrow_move_constructible_v<EnemyRecord>);
static_assert(std::is_nothrow_move_constructible_v<Event>);

// Appends copies of `more` at the end of `list`, in order; returns the index
// of the first appended element. Appending a list to itself doubles it
// (a plain insert of a list's own range would read freed room).
template <typename T>
std::size_t append_copies(std::vector<T>& list, const std::vector<T>& more) {
    const std::size_t first = list.size();
    if (more.empty()) return first;
    if (&list == &more) {
        if (first > list.max_size() - first) throw std::length_error("vector::append_copies");
        list.reserve(first * 2);  // no reallocation below: the source stays valid
        try {
            for (std::size_t i = 0; i < first; ++i) list.push_back(list[i]);
        } catch (...) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(first), list.end());
            throw;
        }
        return first;
    }
    list.insert(list.end(), more.begin(), more.end());
    return first;
}

// One seat of the next seat list with its gun override slot: both lists keep
// one entry per seat, an empty one for an unoccupied seat. The ship is moved
// in, the slot copied. Either both lists grow or neither does.
void append_seat(SeatList& seats, GunSlots& slots, std::optional<ShipRecord>&& ship,
                 const std::optional<GunUnits>& slot);
void append_empty_seat(SeatList& seats, GunSlots& slots);

} // namespace hv::tick
