#include "records/map_view.h"

#include "records/field_readers.h"
#include "value/native_value.h"

namespace hv {

bool MapView::open(const NativeValue& value) {
    if (!value.is(ValueKind::MAP)) return false;
    map_ = &value;
    return true;
}

const NativeValue* MapView::find(std::string_view key) const { return map_ ? map_->find(key) : nullptr; }

int64_t MapView::integer(std::string_view key) const {
    const NativeValue* f = map_ ? find_field(*map_, key, ValueKind::INTEGER) : nullptr;
    return f ? f->num : 0;
}

bool MapView::boolean(std::string_view key) const {
    const NativeValue* f = map_ ? find_field(*map_, key, ValueKind::BOOLEAN) : nullptr;
    return f && f->flag != 0;
}

std::vector<int64_t> MapView::integers(std::string_view key) const {
    std::vector<int64_t> out;
    const NativeValue* f = map_ ? find_array_field(*map_, key) : nullptr;
    if (!f) return out;
    out.reserve(f->items.size());
    for (const NativeValue& item : f->items) out.push_back(item.num);
    return out;
}

std::vector<Shape> MapView::shapes(std::string_view key) const {
    std::vector<Shape> out;
    const NativeValue* f = map_ ? find_array_field(*map_, key) : nullptr;
    if (!f) return out;
    for (const NativeValue& item : f->items) {
        Shape shape;
        if (read_shape(item, shape)) out.push_back(std::move(shape));
    }
    return out;
}

bool MapView::has_all(std::initializer_list<std::string_view> keys) const {
    if (!map_) return false;
    for (std::string_view key : keys)
        if (!map_->find(key)) return false;
    return true;
}

} // namespace hv
