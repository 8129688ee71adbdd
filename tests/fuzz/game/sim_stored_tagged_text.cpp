// Stored tagged text reader. An accepted text writes back (stored form) to a
// text that reads as the same value and writes the same bytes again; the
// canonical form of the value reads back as its canonical copy.
#include <string>

#include "fuzz/game/sim_fuzz.h"
#include "value/stored_tagged_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = hv::fuzz::bytes(data, size);
    hv::NativeValue value;
    const bool whole = hv::parse_tagged_text(text, value);

    // The leading-value reader agrees with the whole-text reader and only
    // moves the cursor on success.
    const char* cursor = text.data();
    const char* const end = text.data() + text.size();
    hv::NativeValue lead;
    if (hv::read_tagged_text(cursor, end, lead)) {
        FUZZ_CHECK(cursor > text.data() && cursor <= end);
        FUZZ_CHECK(!whole || lead.equals(value));
    } else {
        FUZZ_CHECK(cursor == text.data() && !whole);
    }
    if (!whole) return 0;

    const std::string stored = hv::to_tagged_text(value);
    hv::NativeValue back;
    FUZZ_CHECK(hv::parse_tagged_text(stored, back));
    FUZZ_CHECK(back.equals(value));
    FUZZ_CHECK(hv::to_tagged_text(back) == stored);

    std::string canonical;
    value.write_tagged(canonical);
    hv::NativeValue sorted;
    FUZZ_CHECK(hv::parse_tagged_text(canonical, sorted));
    FUZZ_CHECK(sorted.equals(hv::canonical_copy(value)));
    std::string again;
    sorted.write_tagged(again);
    FUZZ_CHECK(again == canonical);
    return 0;
}
