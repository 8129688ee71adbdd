#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "value/native_value.h"

namespace hv {

using Digest256 = std::array<uint8_t, 32>;

// Running SHA-256 state; a plain value owned by the caller.
struct Sha256 {
    uint32_t h[8];
    uint8_t block[64];
    uint64_t buffered;  // bytes waiting in block, 0..63 between calls
    uint64_t total;     // bytes fed since init

    void init();
    void update(const void* data, size_t length);
    // Not reusable afterwards without init().
    void finish(uint8_t digest[32]);
    // Whole 64-byte blocks, straight from the caller's memory.
    void compress(const uint8_t* blocks, size_t count);
};

// Process-wide switch forcing the portable rounds; false at start. Both settings
// give the same digests, so it may be read while another thread flips it.
extern std::atomic<bool> portable_hash;
void set_portable_hash(bool on);

// Processor test, made once per process (safe against concurrent first use).
[[nodiscard]] bool cpu_has_sha_extensions();
// True when the SHA instructions are present and portable_hash is off.
[[nodiscard]] bool sha256_accelerated();

// Rounds with the processor's SHA instructions. Only call when
// cpu_has_sha_extensions() holds.
void sha256_compress_accelerated(uint32_t state[8], const uint8_t* blocks, size_t count);

Digest256 sha256(const void* data, size_t length);
// Two lower-case hexadecimal digits per byte, high nibble first.
std::string hex_encode(const void* data, size_t length);

// SHA-256 of the canonical tagged text, as 64 hexadecimal digits. Streams the
// text through a bounded buffer.
std::string value_digest(const NativeValue& value);
// Same digest; text is replaced by the whole tagged text.
std::string value_text_digest(const NativeValue& value, std::string& text);

} // namespace hv
