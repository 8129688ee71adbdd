#pragma once

#include <cstddef>
#include <string>

#include "value/native_value.h"

namespace hv {

struct Sha256;

// Writer context of the canonical tagged text. With a hasher attached, out is
// a buffer that is fed to the hasher at item and field boundaries.
struct TaggedWriter {
    std::string* out = nullptr;
    Sha256* hasher = nullptr;

    static constexpr size_t kFlushAt = 32768;
    // Called before each array item and each written map field.
    void flush();
};

// The tagged text of the kinds both tagged forms write alike (nil, boolean,
// integer, decimal, fixed vector); false, writing nothing, for the others.
[[nodiscard]] bool append_tagged_scalar(std::string& out, const NativeValue& value);

} // namespace hv
