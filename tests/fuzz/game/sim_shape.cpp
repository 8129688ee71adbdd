// Shape codec: one shape, or a list of them when the input is an array.
#include "records/shape.h"

#include <vector>

#include "fuzz/game/sim_fuzz.h"
#include "records/field_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::NativeValue input;
    if (!hv::fuzz::tagged_input(data, size, input)) return 0;
    if (input.is(hv::ValueKind::ARRAY)) {
        hv::fuzz::check_codec<hv::ShapeList>(
            input, [](const hv::NativeValue& v, hv::ShapeList& out) { return hv::read_shape_list(v, out); },
            [](const hv::ShapeList& list) {
                return list ? hv::write_shape_list(*list) : hv::write_shape_list(std::vector<hv::Shape>{});
            });
        std::vector<hv::Vec> points;
        // A point list is only fixed vectors, so it writes back exactly as read.
        if (hv::read_vec_items(input, points)) {
            FUZZ_CHECK(hv::write_vec_list(points).equals(input));
        }
        return 0;
    }
    hv::fuzz::check_codec<hv::Shape>(
        input, [](const hv::NativeValue& v, hv::Shape& out) { return hv::read_shape(v, out); },
        [](const hv::Shape& shape) { return hv::write_shape(shape); });
    return 0;
}
