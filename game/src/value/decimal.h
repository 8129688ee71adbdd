#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "value/native_value.h"

namespace hv {

// A canonical tagged number: INTEGER when integral and within 64 bits, else
// FLOAT with a mantissa not divisible by 10.
NativeValue make_number(int64_t mantissa, int32_t exponent);

// Strict decimal grammar over the whole range; out is replaced only on success.
[[nodiscard]] bool parse_decimal(const char* begin, const char* end, NativeValue& out);
// Lenient form (+1.5, .5, 5.): rewritten, then parsed strictly.
[[nodiscard]] bool parse_decimal_loose(std::string_view text, NativeValue& out);

std::string decimal_to_string(const NativeValue& number);

} // namespace hv
