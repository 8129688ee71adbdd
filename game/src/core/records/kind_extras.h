#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/value/native_value.h"

namespace hv {

// The kind-specific fields of a record, written as its "k" map: each field is
// optional and only the set ones are written. Members stand in key order.

// A ship's gun and signature timing.
struct ShipExtras {
    std::optional<int64_t> aegisHp;
    std::optional<int64_t> breakTick;
    std::optional<int64_t> chargeStartTick;
    std::optional<bool> firedCharged;
    std::optional<int64_t> rampSinceTick;

    size_t present_count() const;
    friend bool operator==(const ShipExtras&, const ShipExtras&) = default;
};

// Every member must be a field of the family with its kind, none twice. On
// success out is replaced as a whole (fields the map does not name become unset).
bool read_ship_extras(const NativeValue& value, ShipExtras& out);
// The set fields in key order; nothing set gives an empty map.
NativeValue write_ship_extras(const ShipExtras& extras);

} // namespace hv
