#pragma once

#include <string>

#include "core/value/native_value.h"

namespace hv {

// State of one JSON parse. Errors carry the byte offset from start.
struct JsonReader {
    const char* cursor = nullptr;
    const char* end = nullptr;
    std::string* error = nullptr;
    int32_t depth = 0;
    const char* start = nullptr;

    static constexpr int32_t kMaxDepth = 512;

    void fail(const char* message);
    bool read_string(std::string& out);
    bool read_hex4(uint32_t& out);
};

bool json_parse_value(JsonReader& reader, NativeValue& out);

// Exactly one value with optional blanks around it; out replaced only on success.
bool parse_json(const std::string& text, NativeValue& out, std::string& error);
// One value at cursor; on success cursor moves just past it (trailing blanks kept).
bool read_json_value(const char*& cursor, const char* end, NativeValue& out, std::string& error);

std::string to_json(const NativeValue& value);
void write_json_string(const std::string& s, std::string& out);

} // namespace hv
