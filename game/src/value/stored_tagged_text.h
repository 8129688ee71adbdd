#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "value/native_value.h"

namespace hv {

// Compact tagged text: every value a JSON array led by its kind tag, map fields
// in stored order, strings quoted by append_json_string. Used by records and
// the wire; digests use the canonical form (NativeValue::write_tagged) instead.
void append_tagged_text(std::string& out, const NativeValue& value);
[[nodiscard]] std::string to_tagged_text(const NativeValue& value);

// Nesting deeper than this is refused by the readers.
constexpr int kTaggedTextMaxDepth = 512;

// Readers return false on the first problem; what was written to out before a
// failure is unspecified and must be discarded.

// One tagged value at cursor (leading blanks skipped); on success cursor moves
// just past its closing bracket.
[[nodiscard]] bool read_tagged_text(const char*& cursor, const char* end, NativeValue& out);
// Exactly one tagged value, blanks allowed around it.
[[nodiscard]] bool parse_tagged_text(std::string_view text, NativeValue& out);
// A JSON string literal at cursor (leading blanks skipped), unescaped into out
// (refilled); a high surrogate escape pairs with any second \u escape.
[[nodiscard]] bool read_json_string(const char*& cursor, const char* end, std::string& out);
// "-"? digits, no leading zero, no "-0", within int64, nothing else.
[[nodiscard]] bool parse_decimal_int64(std::string_view text, int64_t& out);
// Converts a value tree holding the tagged form as plain arrays (as the JSON
// reader gives it). With out null only the checks run.
[[nodiscard]] bool tagged_from_value(const NativeValue& tree, NativeValue* out);

} // namespace hv
