#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/value/native_value.h"

namespace hv {

using Digest256 = std::array<uint8_t, 32>;

struct Sha256 {
    uint32_t h[8];
    uint8_t block[64];
    uint64_t buffered;
    uint64_t total;

    void init();
    void update(const void* data, size_t length);
    void finish(uint8_t digest[32]);
    void compress(const uint8_t* blocks, size_t count);
};

// Process-wide switch forcing the portable rounds; false at start.
extern std::atomic<bool> portable_hash;
void set_portable_hash(bool on);
bool cpu_has_sha_extensions();
bool sha256_accelerated();

Digest256 sha256(const void* data, size_t length);
std::string hex_encode(const void* data, size_t length);

std::string value_digest(const NativeValue& value);
std::string value_text_digest(const NativeValue& value, std::string& text);

} // namespace hv
