#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "value/native_value.h"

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
[[nodiscard]] bool read_ship_extras(const NativeValue& value, ShipExtras& out);
// The set fields in key order; nothing set gives an empty map.
NativeValue write_ship_extras(const ShipExtras& extras);

// A solid's kind-specific fields.
struct SolidExtras {
    std::optional<int64_t> ang;
    std::optional<int64_t> art;
    std::optional<bool> barge;
    std::optional<bool> chase;
    std::optional<int64_t> chunk;
    std::optional<int64_t> downAt;
    std::optional<bool> drift;
    std::optional<int64_t> gap;
    std::optional<int64_t> gate;
    std::optional<int64_t> half;
    std::optional<int64_t> halfW;
    std::optional<int64_t> hingeVelocity;
    std::optional<int64_t> hitAt;
    std::optional<int64_t> hitHalf;
    std::optional<int64_t> lane;
    std::optional<int64_t> lock;
    std::optional<int64_t> mini;
    std::optional<int64_t> orbitAng;
    std::optional<int64_t> orbitR;
    std::optional<int64_t> pocket;
    std::optional<bool> raft;
    std::optional<int64_t> rib;
    std::optional<int64_t> row;
    std::optional<int64_t> seat;
    std::optional<int64_t> slag;
    std::optional<int64_t> span;
    std::optional<int64_t> vx;
    std::optional<int64_t> vy;
    std::optional<int64_t> wreck;

    size_t present_count() const;
    friend bool operator==(const SolidExtras&, const SolidExtras&) = default;
};

// Same rules as the ship's family.
[[nodiscard]] bool read_solid_extras(const NativeValue& value, SolidExtras& out);
NativeValue write_solid_extras(const SolidExtras& extras);

// A cell's kind-specific fields.
struct CellExtras {
    std::optional<int64_t> spit;
    std::optional<int64_t> stamp;

    size_t present_count() const;
    friend bool operator==(const CellExtras&, const CellExtras&) = default;
};

[[nodiscard]] bool read_cell_extras(const NativeValue& value, CellExtras& out);
NativeValue write_cell_extras(const CellExtras& extras);

} // namespace hv
