// Decimal readers (strict and lenient) and the exact ratio of what they read.
#include <string>

#include "fuzz/game/sim_fuzz.h"
#include "value/decimal.h"
#include "value/ratio.h"

namespace {

bool fits_conversion(const hv::NativeValue& number) {
    if (number.is(hv::ValueKind::INTEGER)) return true;
    if (number.exponent >= 0) return false;
    hv::i128 limit = 1;
    for (int32_t i = 0; i < 38 + number.exponent; ++i) limit *= 10;
    const hv::i128 mantissa = number.num;
    return (mantissa < 0 ? -mantissa : mantissa) < limit;
}

// A read number is canonical, its text reads back strictly as the same number
// and is written alike.
void check_number(const hv::NativeValue& number) {
    FUZZ_CHECK(number.is(hv::ValueKind::INTEGER) || (number.is(hv::ValueKind::FLOAT) && number.num % 10 != 0));
    const std::string text = hv::decimal_to_string(number);
    hv::NativeValue back;
    FUZZ_CHECK(hv::parse_decimal(text.data(), text.data() + text.size(), back));
    FUZZ_CHECK(back.equals(number));
    FUZZ_CHECK(hv::decimal_to_string(back) == text);

    // The exact ratio comes back as the same number. Left out are the numbers
    // the ratio's conversion ends the process on by design: whole numbers past
    // 64 bits, and fractions whose mantissa times 10^-exponent passes 10^38.
    hv::Ratio ratio;
    if (number.to_ratio(ratio) && fits_conversion(number)) {
        hv::NativeValue from_ratio;
        hv::native_from_ratio(from_ratio, ratio);
        FUZZ_CHECK(from_ratio.equals(number));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = hv::fuzz::bytes(data, size);
    hv::NativeValue strict;
    const bool strict_ok = hv::parse_decimal(text.data(), text.data() + text.size(), strict);
    hv::NativeValue loose;
    const bool loose_ok = hv::parse_decimal_loose(text, loose);
    if (strict_ok) {
        check_number(strict);
        FUZZ_CHECK(loose_ok && loose.equals(strict));
    }
    if (loose_ok) check_number(loose);
    return 0;
}
