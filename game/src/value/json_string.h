#pragma once

#include <cstdint>
#include <string>

namespace hv {

// What a \uD800-\uDBFF escape needs after it. JSON wants a \u escape of a low
// surrogate; the stored tagged text takes any second \u escape and combines
// the two as written, as its writers once did.
enum class SurrogatePairs : uint8_t { strict, as_written };

// Why a string literal was refused; none when it was read.
enum class JsonStringFault : uint8_t {
    none,
    not_a_string,         // no opening quote
    unterminated,         // the text ends inside the string
    unterminated_escape,  // the text ends after a backslash
    bad_escape,           // a backslash before a letter that is no escape
    bad_unicode,          // \u without four hexadecimal digits
    lone_surrogate,       // a high surrogate without a second \u escape
    bad_pair,             // a second \u escape that does not complete the pair
};

// Reads the string literal whose opening quote is at cursor and appends its
// bytes to out: escapes decoded (\v too, which the writers never use), every
// other byte taken as it is, control bytes included. On success cursor is just
// past the closing quote; on a fault it is where the fault was found.
[[nodiscard]] JsonStringFault scan_json_string(const char*& cursor, const char* end, std::string& out,
                                               SurrogatePairs pairs);

// The reader's message for a fault ("unterminated string", ...).
[[nodiscard]] const char* json_string_fault_text(JsonStringFault fault);

// How the writer shows control bytes other than \b \t \n \f \r. JSON uses
// \u00XX (0x0B included). The canonical tagged text, whose digests fix its
// form, writes 0x0B as \v and the others raw.
enum class ControlEscapes : uint8_t { unicode, canonical };

// The one string writer: s quoted, the quote and the backslash escaped, the
// control bytes as the rule says, everything else raw; appended to out.
void append_json_string(std::string& out, const std::string& s, ControlEscapes controls = ControlEscapes::unicode);

} // namespace hv
