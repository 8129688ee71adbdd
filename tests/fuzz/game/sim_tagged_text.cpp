// Tagged form given as a JSON tree (tagged_from_value): the checking and the
// building passes agree, and what is accepted is the value the stored tagged
// text reader gives for the same text.
#include <string>

#include "sim_fuzz.h"
#include "value/json.h"
#include "value/stored_tagged_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using hv::fuzz::check;
    const std::string text(hv::fuzz::bytes(data, size));
    hv::NativeValue tree;
    std::string error;
    if (!hv::parse_json(text, tree, error)) return 0;
    const bool valid = hv::tagged_from_value(tree, nullptr);
    hv::NativeValue value;
    const bool built = hv::tagged_from_value(tree, &value);
    check(valid == built, "checking and building passes disagree");
    if (!built) return 0;

    hv::NativeValue direct;
    check(hv::parse_tagged_text(text, direct), "stored tagged text reader refuses an accepted tree");
    check(direct.equals(value), "stored tagged text reader reads a different value");

    // The stored form is JSON too, and converts back to the same value.
    hv::NativeValue again_tree;
    check(hv::parse_json(hv::to_tagged_text(value), again_tree, error), "stored form is not JSON");
    hv::NativeValue again;
    check(hv::tagged_from_value(again_tree, &again) && again.equals(value), "stored form converts differently");
    return 0;
}
