// Track item codec.
#include "records/track_item.h"

#include "fuzz/game/sim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    hv::fuzz::check_codec<hv::racing::TrackItem>(
        input, [](const hv::NativeValue& v, hv::racing::TrackItem& out) { return hv::racing::TrackItem::read(v, out); },
        [](const hv::racing::TrackItem& record) { return hv::racing::TrackItem::write(record); });
    return 0;
}
