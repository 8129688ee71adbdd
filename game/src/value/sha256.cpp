#include "value/sha256.h"

#include <cpuid.h>
#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "value/tagged_text.h"

namespace hv {

std::atomic<bool> portable_hash{false};

namespace {

constexpr uint32_t kInitial[8] = {
    0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au, 0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u,
};

alignas(16) constexpr uint32_t kRound[64] = {
    0x428a2f98u, 0x71374491u, 0xb5c0fbcfu, 0xe9b5dba5u, 0x3956c25bu, 0x59f111f1u, 0x923f82a4u, 0xab1c5ed5u,
    0xd807aa98u, 0x12835b01u, 0x243185beu, 0x550c7dc3u, 0x72be5d74u, 0x80deb1feu, 0x9bdc06a7u, 0xc19bf174u,
    0xe49b69c1u, 0xefbe4786u, 0x0fc19dc6u, 0x240ca1ccu, 0x2de92c6fu, 0x4a7484aau, 0x5cb0a9dcu, 0x76f988dau,
    0x983e5152u, 0xa831c66du, 0xb00327c8u, 0xbf597fc7u, 0xc6e00bf3u, 0xd5a79147u, 0x06ca6351u, 0x14292967u,
    0x27b70a85u, 0x2e1b2138u, 0x4d2c6dfcu, 0x53380d13u, 0x650a7354u, 0x766a0abbu, 0x81c2c92eu, 0x92722c85u,
    0xa2bfe8a1u, 0xa81a664bu, 0xc24b8b70u, 0xc76c51a3u, 0xd192e819u, 0xd6990624u, 0xf40e3585u, 0x106aa070u,
    0x19a4c116u, 0x1e376c08u, 0x2748774cu, 0x34b0bcb5u, 0x391c0cb3u, 0x4ed8aa4au, 0x5b9cca4fu, 0x682e6ff3u,
    0x748f82eeu, 0x78a5636fu, 0x84c87814u, 0x8cc70208u, 0x90befffau, 0xa4506cebu, 0xbef9a3f7u, 0xc67178f2u,
};

inline uint32_t rotr(uint32_t x, unsigned n) { return (x >> n) | (x << (32 - n)); }

inline uint32_t load_be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

void compress_portable(uint32_t state[8], const uint8_t* data, size_t count) {
    uint32_t w[64];
    for (; count > 0; --count, data += 64) {
        for (int i = 0; i < 16; ++i) w[i] = load_be32(data + 4 * i);
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
        for (int i = 0; i < 64; ++i) {
            const uint32_t s1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
            const uint32_t ch = (e & f) ^ (~e & g);
            const uint32_t t1 = h + s1 + ch + kRound[i] + w[i];
            const uint32_t s0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
            const uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
            const uint32_t t2 = s0 + maj;
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }
}

[[nodiscard]] bool detect_sha_extensions() {
    if (__get_cpuid_max(0, nullptr) < 7) return false;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    const bool ssse3 = (c >> 9) & 1u;
    const bool sse41 = (c >> 19) & 1u;
    if (!ssse3 || !sse41) return false;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return (b >> 29) & 1u;
}

} // namespace

bool cpu_has_sha_extensions() {
    // A function-local static is initialised exactly once, even when many
    // threads arrive at the same time.
    static const bool has = detect_sha_extensions();
    return has;
}

bool sha256_accelerated() { return cpu_has_sha_extensions() && !portable_hash.load(std::memory_order_relaxed); }

void set_portable_hash(bool on) { portable_hash.store(on, std::memory_order_relaxed); }

// Four rounds per step. State is kept as ABEF / CDGH, the layout the
// instructions want; w[] is the rolling four-vector message schedule.
#define HV_SHA_STEP(g)                                                                                    \
    do {                                                                                                  \
        if ((g) < 4) {                                                                                    \
            w[(g) & 3] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * (g))), \
                                          byte_swap);                                                     \
        }                                                                                                 \
        __m128i msg = _mm_add_epi32(w[(g) & 3], _mm_load_si128(reinterpret_cast<const __m128i*>(kRound + 4 * (g)))); \
        cdgh = _mm_sha256rnds2_epu32(cdgh, abef, msg);                                                    \
        if ((g) >= 3 && (g) <= 14) {                                                                      \
            const __m128i carry = _mm_alignr_epi8(w[(g) & 3], w[((g) + 3) & 3], 4);                        \
            w[((g) + 1) & 3] = _mm_sha256msg2_epu32(_mm_add_epi32(w[((g) + 1) & 3], carry), w[(g) & 3]);    \
        }                                                                                                 \
        msg = _mm_shuffle_epi32(msg, 0x0E);                                                               \
        abef = _mm_sha256rnds2_epu32(abef, cdgh, msg);                                                    \
        if ((g) >= 1 && (g) <= 12) w[((g) + 3) & 3] = _mm_sha256msg1_epu32(w[((g) + 3) & 3], w[(g) & 3]);  \
    } while (0)

__attribute__((target("sha,sse4.1,ssse3"))) void sha256_compress_accelerated(uint32_t state[8], const uint8_t* data,
                                                                            size_t count) {
    const __m128i byte_swap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
    __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4));
    const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
    const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);

    for (; count > 0; --count, data += 64) {
        // The round chain outruns the out-of-order window, so large inputs
        // would stall on memory without asking for later blocks early.
        if (count > 16) _mm_prefetch(reinterpret_cast<const char*>(data + 1024), _MM_HINT_T0);
        const __m128i abef_start = abef;
        const __m128i cdgh_start = cdgh;
        __m128i w[4];
        HV_SHA_STEP(0);
        HV_SHA_STEP(1);
        HV_SHA_STEP(2);
        HV_SHA_STEP(3);
        HV_SHA_STEP(4);
        HV_SHA_STEP(5);
        HV_SHA_STEP(6);
        HV_SHA_STEP(7);
        HV_SHA_STEP(8);
        HV_SHA_STEP(9);
        HV_SHA_STEP(10);
        HV_SHA_STEP(11);
        HV_SHA_STEP(12);
        HV_SHA_STEP(13);
        HV_SHA_STEP(14);
        HV_SHA_STEP(15);
        abef = _mm_add_epi32(abef, abef_start);
        cdgh = _mm_add_epi32(cdgh, cdgh_start);
    }

    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    dcba = _mm_blend_epi16(feba, dchg, 0xF0);
    hgfe = _mm_alignr_epi8(dchg, feba, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), dcba);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), hgfe);
}

#undef HV_SHA_STEP

void Sha256::init() {
    std::memcpy(h, kInitial, sizeof h);
    std::memset(block, 0, sizeof block);
    buffered = 0;
    total = 0;
}

void Sha256::compress(const uint8_t* blocks, size_t count) {
    if (count == 0) return;
    if (sha256_accelerated()) {
        sha256_compress_accelerated(h, blocks, count);
    } else {
        compress_portable(h, blocks, count);
    }
}

void Sha256::update(const void* data, size_t length) {
    if (length == 0) return;  // data may then be null
    const uint8_t* in = static_cast<const uint8_t*>(data);
    total += length;
    if (buffered > 0) {
        const size_t take = std::min<size_t>(length, 64 - buffered);
        std::memcpy(block + buffered, in, take);
        buffered += take;
        in += take;
        length -= take;
        if (buffered < 64) return;
        compress(block, 1);
        buffered = 0;
    }
    const size_t whole = length / 64;
    compress(in, whole);
    in += whole * 64;
    length -= whole * 64;
    if (length > 0) std::memcpy(block, in, length);
    buffered = length;
}

void Sha256::finish(uint8_t digest[32]) {
    block[buffered++] = 0x80;
    if (buffered > 56) {
        std::memset(block + buffered, 0, 64 - buffered);
        compress(block, 1);
        buffered = 0;
    }
    std::memset(block + buffered, 0, 56 - buffered);
    const uint64_t bits = total * 8;
    for (int i = 0; i < 8; ++i) block[56 + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    compress(block, 1);
    buffered = 0;
    for (int i = 0; i < 8; ++i) {
        digest[4 * i] = static_cast<uint8_t>(h[i] >> 24);
        digest[4 * i + 1] = static_cast<uint8_t>(h[i] >> 16);
        digest[4 * i + 2] = static_cast<uint8_t>(h[i] >> 8);
        digest[4 * i + 3] = static_cast<uint8_t>(h[i]);
    }
}

Digest256 sha256(const void* data, size_t length) {
    Sha256 state;
    state.init();
    state.update(data, length);
    Digest256 out;
    state.finish(out.data());
    return out;
}

std::string hex_encode(const void* data, size_t length) {
    static constexpr char kDigits[] = "0123456789abcdef";
    const uint8_t* in = static_cast<const uint8_t*>(data);
    std::string out(length * 2, '\0');
    for (size_t i = 0; i < length; ++i) {
        out[2 * i] = kDigits[in[i] >> 4];
        out[2 * i + 1] = kDigits[in[i] & 0x0F];
    }
    return out;
}

std::string value_digest(const NativeValue& value) {
    std::string buffer;
    buffer.reserve(36864);
    Sha256 state;
    state.init();
    TaggedWriter writer;
    writer.out = &buffer;
    writer.hasher = &state;
    value.write_tagged_to(writer);
    state.update(buffer.data(), buffer.size());
    uint8_t digest[32];
    state.finish(digest);
    return hex_encode(digest, sizeof digest);
}

std::string value_text_digest(const NativeValue& value, std::string& text) {
    text.clear();
    value.write_tagged(text);
    const Digest256 digest = sha256(text.data(), text.size());
    return hex_encode(digest.data(), digest.size());
}

} // namespace hv
