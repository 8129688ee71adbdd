#pragma once

#include <string>

#include "value/native_value.h"

namespace hv {

// First difference between a and b (maps compared in canonical key order), or "".
std::string native_diff(const NativeValue& a, const NativeValue& b, const std::string& path);

} // namespace hv
