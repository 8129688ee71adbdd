#pragma once

#include <cstdint>
#include <vector>

#include "math/vec.h"
#include "records/shape.h"
#include "records/solid_record.h"
#include "value/native_value.h"

namespace hv {

// Ids of the fixed solids read from content: the i-th is -5000000 - i.
inline constexpr int64_t kFixedSolidFirstId = -5000000;

// One fixed solid ("poly" and/or "pieces", "c", "r", optional "contact",
// "blocks", "style"). On success out is replaced (id 0); on failure untouched.
[[nodiscard]] bool read_solid(const NativeValue& value, SolidRecord& out);
// An ARRAY of solids, numbered. On failure (or without a value) out is untouched.
[[nodiscard]] bool read_fixed_solids(const NativeValue* value, std::vector<SolidRecord>& out);
void number_fixed_solids(std::vector<SolidRecord>& solids);

} // namespace hv
