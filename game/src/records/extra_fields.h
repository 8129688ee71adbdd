#pragma once

#include <initializer_list>
#include <string_view>

#include "value/native_value.h"

namespace hv {

// Empties out, then copies every field of the map whose key is none of the
// known keys, in the map's field order. Forward-tolerant readers keep these
// and write them back verbatim.
void collect_extra_fields(const NativeValue& map, std::initializer_list<std::string_view> known, NativeFields& out);

} // namespace hv
