#include "records/native_lists.h"

namespace hv {

NativeValue native_list_from_integers(const std::vector<int64_t>& list) {
    NativeValue out = NativeValue::array();
    out.items.reserve(list.size());
    for (int64_t v : list) out.items.push_back(NativeValue::integer(v));
    return out;
}

} // namespace hv
