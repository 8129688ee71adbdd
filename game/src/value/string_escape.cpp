#include <cstdio>
#include <string>

#include "value/diff.h"
#include "value/json.h"

namespace hv {

// One escaper for every JSON string the simulation writes: the short escapes,
// \u00XX for the other control bytes (0x0B included), everything else raw.
void append_json_string(std::string& builder, const std::string& s) {
    builder.push_back('"');
    size_t run = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const char* esc = nullptr;
        switch (c) {
        case 0x08: esc = "\\b"; break;
        case 0x09: esc = "\\t"; break;
        case 0x0A: esc = "\\n"; break;
        case 0x0C: esc = "\\f"; break;
        case 0x0D: esc = "\\r"; break;
        case 0x22: esc = "\\\""; break;
        case 0x5C: esc = "\\\\"; break;
        default:
            if (c >= 0x20) continue;
        }
        builder.append(s, run, i - run);
        run = i + 1;
        if (esc) {
            builder.append(esc);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            builder.append(buf, 6);
        }
    }
    builder.append(s, run, std::string::npos);
    builder.push_back('"');
}

void write_json_string(const std::string& s, std::string& out) { append_json_string(out, s); }

} // namespace hv
