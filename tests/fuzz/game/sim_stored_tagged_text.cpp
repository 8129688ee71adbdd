// Stored tagged text reader. An accepted text writes back (stored form) to a
// text that reads as the same value and writes the same bytes again; the
// canonical form of the value reads back as its canonical copy.
#include <string>

#include "sim_fuzz.h"
#include "value/stored_tagged_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using hv::fuzz::check;
    const std::string_view text = hv::fuzz::bytes(data, size);
    hv::NativeValue value;
    const bool whole = hv::parse_tagged_text(text, value);

    const char* cursor = text.data();
    const char* const end = text.data() + text.size();
    hv::NativeValue lead;
    if (hv::read_tagged_text(cursor, end, lead)) {
        check(cursor > text.data() && cursor <= end, "cursor outside the text");
        if (whole) check(lead.equals(value), "leading value differs from the whole text's");
    } else {
        check(cursor == text.data(), "cursor moved on refusal");
        check(!whole, "leading value refused in a text read whole");
    }
    if (!whole) return 0;

    const std::string stored = hv::to_tagged_text(value);
    hv::NativeValue back;
    check(hv::parse_tagged_text(stored, back), "written tagged text is refused");
    check(back.equals(value), "written tagged text reads back different");
    check(hv::to_tagged_text(back) == stored, "second write differs from the first");

    std::string canonical;
    value.write_tagged(canonical);
    hv::NativeValue sorted;
    check(hv::parse_tagged_text(canonical, sorted), "canonical tagged text is refused");
    check(sorted.equals(hv::canonical_copy(value)), "canonical tagged text reads back different");
    std::string again;
    sorted.write_tagged(again);
    check(again == canonical, "canonical text differs on the second write");
    return 0;
}
