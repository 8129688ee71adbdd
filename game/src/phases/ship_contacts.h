#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "records/shape.h"
#include "records/ship_record.h"

namespace hv {

// What the contact phase needs of a hull: its "MASS" (16.16, positive) and
// its "SHAPES".
struct ContactHull {
    int64_t mass = 0;
    const std::vector<Shape>* shapes = nullptr;  // null: the hull touches nothing
};

// Looks a hull up by its id; the tick hands in the prepared hull table's
// lookup, which stops the program on an unknown hull.
using ContactHullOf = std::function<ContactHull(const std::string& hull_id)>;

struct FlightUnits;
// The prepared hull table's lookup; an unknown hull ends the process.
ContactHullOf contact_hulls_of(const FlightUnits& flight);

// Separates overlapping ships pair by pair in seat order, sharing the overlap
// and the approach impulse by mass. Only pos and vel change.
std::vector<std::optional<ShipRecord>> ship_contacts(const std::vector<std::optional<ShipRecord>>& seats,
                                                     const ContactHullOf& hull_of, int64_t restitution);

} // namespace hv
