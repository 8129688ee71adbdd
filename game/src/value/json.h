#pragma once

#include <cstdint>
#include <string>

#include "value/native_value.h"

namespace hv {

struct JsonSizeHints;

// State of one JSON parse. Errors carry the byte offset from start.
struct JsonReader {
    const char* cursor = nullptr;
    const char* end = nullptr;
    std::string* error = nullptr;
    int32_t depth = 0;
    const char* start = nullptr;
    // Sizes of the last array and map finished at each depth, used to size the
    // next one up front. Provided by json_parse_value when null.
    JsonSizeHints* hints = nullptr;

    // Every value counts, scalars included; the top-level value is level 1.
    static constexpr int32_t kMaxDepth = 512;

    // Records "<message> at offset <cursor - start>" unless an error is already recorded.
    void fail(const char* message);
    // A string literal at the cursor, decoded and appended to out.
    [[nodiscard]] bool read_string(std::string& out);
};

// One value at the cursor (leading blanks skipped), built into out, which the
// caller passes in freshly constructed.
[[nodiscard]] bool json_parse_value(JsonReader& reader, NativeValue& out);

// Exactly one value with optional blanks around it; out replaced only on success.
[[nodiscard]] bool parse_json(const std::string& text, NativeValue& out, std::string& error);
// One value at cursor; on success cursor moves just past it (trailing blanks kept).
// On failure cursor and out are unchanged; offsets count from cursor at entry.
[[nodiscard]] bool read_json_value(const char*& cursor, const char* end, NativeValue& out, std::string& error);

[[nodiscard]] std::string to_json(const NativeValue& value);

} // namespace hv
