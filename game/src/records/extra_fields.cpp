#include "records/extra_fields.h"

#include <algorithm>

namespace hv {

void collect_extra_fields(const NativeValue& map, std::initializer_list<std::string_view> known, NativeFields& out) {
    out.clear();
    for (const NativeField& field : map.fields) {
        if (std::find(known.begin(), known.end(), std::string_view(field.first)) != known.end()) continue;
        out.push_back(field);
    }
}

} // namespace hv
