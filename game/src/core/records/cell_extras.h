#pragma once

#include <cstdint>
#include <optional>

namespace hv {

// The kind-specific fields of a cell, written as its "k" map.
struct CellExtras {
    std::optional<int64_t> spit;
    std::optional<int64_t> stamp;

    friend bool operator==(const CellExtras&, const CellExtras&) = default;
};

} // namespace hv
