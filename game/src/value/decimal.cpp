#include "value/decimal.h"

#include <string>

namespace hv {

namespace {

constexpr unsigned __int128 kTwoTo63 = static_cast<unsigned __int128>(1) << 63;

NativeValue float_value(int64_t mantissa, int32_t exponent) {
    NativeValue r;
    r.kind = ValueKind::FLOAT;
    r.num = mantissa;
    r.exponent = exponent;
    return r;
}

[[nodiscard]] bool is_digit(char c) { return c >= '0' && c <= '9'; }

} // namespace

NativeValue make_number(int64_t mantissa, int32_t exponent) {
    if (mantissa == 0) return NativeValue::integer(0);
    int64_t m = mantissa;
    int64_t e = exponent;
    while (m % 10 == 0) {
        m /= 10;
        ++e;
    }
    // Exponents come from parsers bounded to +-400; saturate rather than wrap.
    const int32_t e32 = e > INT32_MAX ? INT32_MAX : static_cast<int32_t>(e);
    if (e < 0) return float_value(m, e32);
    if (e == 0) return NativeValue::integer(m);
    const bool negative = m < 0;
    unsigned __int128 mag = negative ? static_cast<unsigned __int128>(-static_cast<__int128>(m))
                                     : static_cast<unsigned __int128>(m);
    for (int64_t i = 0; i < e; ++i) {
        mag *= 10;
        if (mag >= kTwoTo63) return float_value(m, e32);
    }
    const int64_t v = static_cast<int64_t>(mag);
    return NativeValue::integer(negative ? -v : v);
}

bool parse_decimal(const char* begin, const char* end, NativeValue& out) {
    const char* p = begin;
    bool negative = false;
    if (p < end && *p == '-') {
        negative = true;
        ++p;
    }
    if (p >= end || !is_digit(*p)) return false;

    // 19 digits are gathered so that a whole integer of 19 digits that fits in
    // 64 bits can be accepted; every other form keeps the 18-digit limit.
    uint64_t mantissa = 0;
    int significant = 0;
    int64_t fraction_digits = 0;
    auto take_digit = [&](char c) -> bool {
        if (significant == 0 && c == '0') return true;
        if (++significant > 19) return false;
        mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
        return true;
    };
    while (p < end && is_digit(*p)) {
        if (!take_digit(*p++)) return false;
    }
    bool plain_integer = true;
    if (p < end && *p == '.') {
        plain_integer = false;
        ++p;
        if (p >= end || !is_digit(*p)) return false;
        while (p < end && is_digit(*p)) {
            if (!take_digit(*p++)) return false;
            ++fraction_digits;
        }
    }
    int64_t exp_value = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        plain_integer = false;
        ++p;
        bool exp_negative = false;
        if (p < end && (*p == '+' || *p == '-')) exp_negative = *p++ == '-';
        if (p >= end || !is_digit(*p)) return false;
        while (p < end && is_digit(*p)) {
            exp_value = exp_value * 10 + (*p++ - '0');
            if (exp_value > 100000) return false;
        }
        if (exp_negative) exp_value = -exp_value;
    }
    if (p != end) return false;

    if (mantissa == 0) {
        out = NativeValue::integer(0);
        return true;
    }
    if (significant == 19) {
        // The writer prints every 64-bit integer in full; reading it back must work.
        const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
        if (!plain_integer || mantissa > limit) return false;
        out = NativeValue::integer(negative ? static_cast<int64_t>(0 - mantissa) : static_cast<int64_t>(mantissa));
        return true;
    }
    const int64_t exponent = exp_value - fraction_digits;
    // Stripping trailing zeros raises the exponent by at most 17, so the range is
    // checked on the canonical number: what is accepted is what can be written back.
    if (exponent < -400 || exponent > 400) return false;
    const int64_t m = static_cast<int64_t>(mantissa);
    NativeValue number = make_number(negative ? -m : m, static_cast<int32_t>(exponent));
    if (number.kind == ValueKind::FLOAT && number.exponent > 400) return false;
    out = std::move(number);
    return true;
}

bool parse_decimal_loose(std::string_view text, NativeValue& out) {
    size_t pos = 0;
    std::string rewritten;
    if (!text.empty() && text[0] == '+') {
        pos = 1;
    } else if (!text.empty() && text[0] == '-') {
        rewritten.push_back('-');
        pos = 1;
    }
    const std::string_view body = text.substr(pos);
    const size_t marker = body.find_first_of("eE");
    const size_t point = body.find('.');
    if (point != std::string_view::npos && marker != std::string_view::npos && point > marker) return false;
    const size_t int_end = point != std::string_view::npos ? point : (marker != std::string_view::npos ? marker : body.size());
    const std::string_view int_part = body.substr(0, int_end);
    std::string_view fraction;
    if (point != std::string_view::npos) {
        const size_t frac_end = marker != std::string_view::npos ? marker : body.size();
        fraction = body.substr(point + 1, frac_end - point - 1);
    }
    if (int_part.empty() && fraction.empty()) return false;
    rewritten.append(int_part.empty() ? std::string_view("0") : int_part);
    if (!fraction.empty()) {
        rewritten.push_back('.');
        rewritten.append(fraction);
    }
    if (marker != std::string_view::npos) rewritten.append(body.substr(marker));
    return parse_decimal(rewritten.data(), rewritten.data() + rewritten.size(), out);
}

std::string decimal_to_string(const NativeValue& number) {
    if (number.kind == ValueKind::INTEGER) return std::to_string(number.num);
    const int64_t m = number.num;
    // Magnitude without overflow, so -2^63 works.
    const uint64_t mag = m < 0 ? 0 - static_cast<uint64_t>(m) : static_cast<uint64_t>(m);
    std::string digits = std::to_string(mag);
    const int64_t e = number.exponent;
    std::string out;
    if (m < 0) out.push_back('-');
    if (e < 0) {
        const int64_t after = -e;
        if (static_cast<int64_t>(digits.size()) <= after) {
            digits.insert(0, static_cast<size_t>(after + 1 - static_cast<int64_t>(digits.size())), '0');
        }
        const size_t split = digits.size() - static_cast<size_t>(after);
        out.append(digits, 0, split);
        out.push_back('.');
        out.append(digits, split, std::string::npos);
    } else {
        out.append(digits);
        out.push_back('e');
        out.append(std::to_string(e));
    }
    return out;
}

} // namespace hv
