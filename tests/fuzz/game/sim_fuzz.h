#pragma once

// Shared pieces of the simulation's fuzz targets. Record and content targets
// take their input as one stored tagged value (the form that can spell every
// value kind); a codec's round trip is read -> write -> read -> write.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/support/fuzz_check.h"
#include "math/vec.h"
#include "value/native_value.h"
#include "value/stored_tagged_text.h"

namespace hv::fuzz {

inline std::string_view bytes(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The input as one stored tagged value; false when it is not one.
inline bool tagged_input(const uint8_t* data, size_t size, NativeValue& out) {
    return parse_tagged_text(bytes(data, size), out);
}

// Points at which accepted arena content is queried: content that a query
// cannot answer (a zero divisor, say) must have been refused by the reader.
inline constexpr int64_t kOne = 65536;
inline constexpr Vec kProbes[] = {{0, 0}, {7 * kOne, -3 * kOne}, {-250 * kOne, 40 * kOne}, {kOne / 3, 1},
                                  {1000 * kOne, 1000 * kOne}};

// The stored tagged text of a written value reads back as the same value.
inline void check_stored_text(const NativeValue& written) {
    NativeValue back;
    FUZZ_CHECK(parse_tagged_text(to_tagged_text(written), back));
    FUZZ_CHECK(back.equals(written));
}

// A codec accepted `input`: what it writes must be accepted again and written
// the same way. Record is default-constructed; read(value, record) -> bool and
// write(record) -> NativeValue.
template <typename Record, typename Read, typename Write>
void check_codec(const NativeValue& input, Read read, Write write) {
    Record first;
    if (!read(input, first)) return;
    const NativeValue written = write(first);
    Record second;
    const bool reread = read(written, second);
    FUZZ_CHECK(reread);
    const NativeValue rewritten = write(second);
    FUZZ_CHECK(rewritten.equals(written));
    check_stored_text(written);
}

} // namespace hv::fuzz
