// Decimal readers (strict and lenient) and the exact ratio of what they read.
#include <string>

#include "sim_fuzz.h"
#include "value/decimal.h"
#include "value/ratio.h"

namespace {

using hv::fuzz::check;

// A number's text reads back strictly as the same number and is written alike.
void check_number(const hv::NativeValue& number) {
    check(number.is(hv::ValueKind::INTEGER) || number.is(hv::ValueKind::FLOAT), "a decimal that is no number");
    if (number.is(hv::ValueKind::FLOAT)) {
        check(number.num % 10 != 0, "float mantissa not reduced");
    }
    const std::string text = hv::decimal_to_string(number);
    hv::NativeValue back;
    check(hv::parse_decimal(text.data(), text.data() + text.size(), back), "written decimal is refused");
    check(back.equals(number), "written decimal reads back different");
    check(hv::decimal_to_string(back) == text, "second write differs from the first");

    // Exact ratios of decimals within 64 bits come back as the same number.
    hv::Ratio ratio;
    if (number.to_ratio(ratio) && (ratio.den != 1 || number.is(hv::ValueKind::INTEGER))) {
        hv::NativeValue from_ratio;
        hv::native_from_ratio(from_ratio, ratio);
        check(from_ratio.equals(number), "exact ratio gives a different number");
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
        check(loose_ok && loose.equals(strict), "lenient reader disagrees on a strict decimal");
    }
    if (loose_ok) check_number(loose);
    return 0;
}
