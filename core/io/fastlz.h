#pragma once

// FastLZ-compatible block codec (levels 1 and 2).
//
// A block is a sequence of instructions; the first one is always a literal run and
// the top three bits of the block's first byte hold the level minus one.
//   000LLLLL                      literal run of L + 1 bytes (1..32), bytes follow
//   LLLDDDDD dddddddd             match, length LLL + 2 (3..8), distance D + 1
//   111DDDDD EEEEEEEE dddddddd    match, length E + 9, distance D + 1
// D is the 13-bit value DDDDDddddddddd. Level 2 differs in two ways: the length byte
// E is a chain (each 255 adds 255 and another byte follows), and D = 8191 is followed
// by a big-endian 16-bit value F for a far match of distance F + 8192.

#include <cstdint>

// Largest output the compressor can write for p_length input bytes (it needs no more
// than p_length + p_length / 32 + 1; this is the documented, rounder bound).
constexpr int64_t fastlz_compress_bound(int64_t p_length) {
	const int64_t bound = p_length + p_length * 6 / 100;
	return bound < 66 ? 66 : bound;
}

// Compresses at level 1 below 65536 bytes and at level 2 from there on. p_output must
// hold fastlz_compress_bound(p_length) bytes. Returns the output length; 0 for an
// empty input or one outside 1..2147483647 bytes.
int64_t fastlz_compress(const void *p_input, int64_t p_length, void *p_output);

// Same with an explicit level (1 or 2); any other level writes nothing and returns 0.
int64_t fastlz_compress_level(int p_level, const void *p_input, int64_t p_length, void *p_output);

// Decodes one block into at most p_maxout bytes. Returns the number of bytes produced,
// or 0 when the block is malformed, of an unknown level or does not fit: nothing is
// ever read outside the input or written outside the output.
int64_t fastlz_decompress(const void *p_input, int64_t p_length, void *p_output, int64_t p_maxout);
