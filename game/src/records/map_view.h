#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "records/shape.h"

namespace hv {

struct NativeValue;

// A lenient view of a MAP value: wrong kinds read as zero, false or empty,
// and malformed shapes are skipped.
class MapView {
public:
    [[nodiscard]] bool open(const NativeValue& value);
    [[nodiscard]] const NativeValue* find(std::string_view key) const;
    int64_t integer(std::string_view key) const;
    [[nodiscard]] bool boolean(std::string_view key) const;
    std::vector<int64_t> integers(std::string_view key) const;
    std::vector<Shape> shapes(std::string_view key) const;
    // Every key present (any kind); false when the view was never opened.
    [[nodiscard]] bool has_all(std::initializer_list<std::string_view> keys) const;

private:
    const NativeValue* map_ = nullptr;
};

} // namespace hv
