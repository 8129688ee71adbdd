#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/field_readers.h"
#include "records/kind_extras.h"
#include "value/native_value.h"

namespace hv {

// A fixed or movable obstacle. Fixed solids read from content carry negative
// ids; module-made solids take ids from the encounter's entity counter.
struct SolidRecord {
    BodyCore body;  // "r" is required for a solid
    int64_t contact = 0;
    std::optional<int64_t> blocks;
    std::optional<std::string> style;  // "objective", "lighthouse-core", ...
    std::optional<SolidExtras> k;
};

// Strict reader: the body keys, "contact", "blocks", "style" and "k", no
// other key. On failure out is left as it was.
[[nodiscard]] bool read_solid_record(const NativeValue& value, SolidRecord& out);
// Map form with keys in canonical order; absent optionals write no key.
NativeValue write_solid_record(const SolidRecord& solid);


} // namespace hv
