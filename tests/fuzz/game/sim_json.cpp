// JSON reader: a refusal has a reason; an accepted text writes back to a text
// that reads as the same value and writes the same bytes again.
#include <string>

#include "fuzz/game/sim_fuzz.h"
#include "value/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(hv::fuzz::bytes(data, size));
    hv::NativeValue value;
    std::string error;
    const bool whole = hv::parse_json(text, value, error);
    FUZZ_CHECK(whole == error.empty());

    // The leading-value reader agrees with the whole-text reader and only
    // moves the cursor on success.
    const char* cursor = text.data();
    const char* const end = text.data() + text.size();
    hv::NativeValue lead;
    std::string lead_error;
    if (hv::read_json_value(cursor, end, lead, lead_error)) {
        FUZZ_CHECK(cursor > text.data() && cursor <= end);
        FUZZ_CHECK(!whole || lead.equals(value));
    } else {
        FUZZ_CHECK(cursor == text.data() && !whole && !lead_error.empty());
    }
    if (!whole) return 0;

    const std::string written = hv::to_json(value);
    hv::NativeValue back;
    FUZZ_CHECK(hv::parse_json(written, back, error));
    FUZZ_CHECK(back.equals(value));
    FUZZ_CHECK(hv::to_json(back) == written);
    return 0;
}
