#pragma once

#include <cstdint>
#include <vector>

#include "value/native_value.h"

namespace hv {

// An ARRAY value holding one INTEGER per entry, in list order.
NativeValue native_list_from_integers(const std::vector<int64_t>& list);

} // namespace hv
