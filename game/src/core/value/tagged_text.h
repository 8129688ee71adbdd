#pragma once

#include <string>

#include "core/value/native_value.h"

namespace hv {

struct Sha256;

// Writer context of the canonical tagged text. With a hasher attached, out is
// a buffer that is fed to the hasher at item and field boundaries.
struct TaggedWriter {
    std::string* out = nullptr;
    Sha256* hasher = nullptr;

    static constexpr size_t kFlushAt = 32768;
    void flush();
};

} // namespace hv
