// Tagged form given as a JSON tree (tagged_from_value): the checking and the
// building passes agree, and what is accepted is the value the stored tagged
// text reader gives for the same text.
#include <string>

#include "fuzz/game/sim_fuzz.h"
#include "value/json.h"
#include "value/stored_tagged_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(hv::fuzz::bytes(data, size));
    hv::NativeValue tree;
    std::string error;
    if (!hv::parse_json(text, tree, error)) return 0;
    const bool valid = hv::tagged_from_value(tree, nullptr);
    hv::NativeValue value;
    const bool built = hv::tagged_from_value(tree, &value);
    FUZZ_CHECK(valid == built);
    if (!built) return 0;

    hv::NativeValue direct;
    FUZZ_CHECK(hv::parse_tagged_text(text, direct));
    FUZZ_CHECK(direct.equals(value));

    // The stored form is JSON too, and converts back to the same value.
    hv::NativeValue again_tree;
    FUZZ_CHECK(hv::parse_json(hv::to_tagged_text(value), again_tree, error));
    hv::NativeValue again;
    FUZZ_CHECK(hv::tagged_from_value(again_tree, &again));
    FUZZ_CHECK(again.equals(value));
    return 0;
}
