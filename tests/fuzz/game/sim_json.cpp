// JSON reader: a refusal has a reason; an accepted text writes back to a text
// that reads as the same value and writes the same bytes again.
#include <string>

#include "sim_fuzz.h"
#include "value/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using hv::fuzz::check;
    const std::string text(hv::fuzz::bytes(data, size));
    hv::NativeValue value;
    std::string error;
    const bool whole = hv::parse_json(text, value, error);
    check(whole == error.empty(), "refusal without a reason, or a reason without refusal");

    // The leading-value reader agrees with the whole-text reader.
    const char* cursor = text.data();
    const char* const end = text.data() + text.size();
    hv::NativeValue lead;
    std::string lead_error;
    if (hv::read_json_value(cursor, end, lead, lead_error)) {
        check(cursor > text.data() && cursor <= end, "cursor outside the text");
        if (whole) check(lead.equals(value), "leading value differs from the whole text's");
    } else {
        check(cursor == text.data(), "cursor moved on refusal");
        check(!whole, "leading value refused in a text read whole");
        check(!lead_error.empty(), "leading value refused without a reason");
    }
    if (!whole) return 0;

    const std::string written = hv::to_json(value);
    hv::NativeValue back;
    check(hv::parse_json(written, back, error), "written JSON is refused");
    check(back.equals(value), "written JSON reads back different");
    check(hv::to_json(back) == written, "second write differs from the first");
    return 0;
}
