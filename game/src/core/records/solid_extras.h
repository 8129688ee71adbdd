#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/value/native_value.h"

namespace hv {

// The kind-specific fields of a solid, written as its "k" map. Every field is
// optional and only the set ones are written; members stand in key order.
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

// Every member must be a field of the table with its kind (a decimal is no
// integer), none twice. On success out is replaced as a whole; on failure it
// is left as it was.
bool read_solid_extras(const NativeValue& value, SolidExtras& out);
// The set fields in key order (already canonical); nothing set gives an empty map.
NativeValue write_solid_extras(const SolidExtras& extras);

} // namespace hv
