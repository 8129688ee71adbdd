#pragma once

#include <string_view>

#include "value/native_value.h"

namespace hv {

// Schemas of prepared source documents. A document carrying one of them has
// only the members the schema names converted; any other document is
// converted whole.
inline constexpr std::string_view kPreparedFlightSchema = "hv-source-prepared-flight/1";
inline constexpr std::string_view kPreparedUnitsSchema = "hv-source-prepared-units/1";
inline constexpr std::string_view kPreparedEnemiesSchema = "hv-source-prepared-enemies/1";

// Values nested deeper than this (the top value is level 1) are beyond what
// the JSON reader builds: the strict pass refuses them, the lenient decoder
// turns them into NIL.
inline constexpr int kPreparedSourceMaxDepth = 512;

// Strict ingress of a content document. With tagged false the document is
// accepted untouched. With tagged true every {"$int": "<digits>"} becomes an
// INTEGER and every {"x": int, "y": int} a FIXED_VECTOR; a raw number or a
// malformed integer form refuses. On refusal the document may already be
// partly converted: the caller drops it.
[[nodiscard]] bool content_ingress(NativeValue& document, bool tagged);

// The strict integer pass, in place; stops at the first refusal.
[[nodiscard]] bool ingress_decode_ints(NativeValue& value);

// Replaces, in place, every map of exactly the INTEGER members "x" and "y" by
// a FIXED_VECTOR. Cannot refuse.
void fold_fixed_vectors(NativeValue& value);

// Lenient converted copy: integer texts read the way strtoll reads them, raw
// numbers kept. Never refuses.
NativeValue decode_prepared_value(const NativeValue& source);

} // namespace hv
