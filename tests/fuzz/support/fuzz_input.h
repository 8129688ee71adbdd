#pragma once

// Reads a fuzz input from the front as a sequence of choices and byte runs. Never reads
// past the end: an exhausted input answers zeros and empty runs, so every input is a valid
// program for the target.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class FuzzInput {
	const uint8_t *data;
	size_t size;

public:
	FuzzInput(const uint8_t *p_data, size_t p_size) :
			data(p_data), size(p_size) {}

	size_t remaining() const { return size; }
	bool empty() const { return size == 0; }
	const uint8_t *ptr() const { return data; }

	uint8_t take_u8() {
		if (size == 0) {
			return 0;
		}
		size--;
		return *data++;
	}
	bool take_bool() { return (take_u8() & 1) != 0; }
	// Little-endian; the missing high bytes of a short input are zero.
	uint32_t take_u32() {
		uint32_t v = 0;
		for (int i = 0; i < 4; i++) {
			v |= uint32_t(take_u8()) << (8 * i);
		}
		return v;
	}
	// A value in [p_min, p_max] (p_min <= p_max).
	uint32_t take_in_range(uint32_t p_min, uint32_t p_max) {
		const uint64_t span = uint64_t(p_max) - p_min + 1;
		const uint32_t raw = span <= 0x100 ? take_u8() : take_u32();
		return p_min + uint32_t(raw % span);
	}
	template <typename T, size_t N>
	const T &pick(const T (&p_options)[N]) {
		return p_options[take_in_range(0, uint32_t(N - 1))];
	}
	// Up to p_count bytes.
	std::vector<uint8_t> take_bytes(size_t p_count) {
		const size_t n = p_count < size ? p_count : size;
		std::vector<uint8_t> out(data, data + n);
		data += n;
		size -= n;
		return out;
	}
	// A run whose length comes first (one byte, so at most 255), then its bytes.
	std::vector<uint8_t> take_short_run() { return take_bytes(take_u8()); }
	std::string take_short_string() {
		const std::vector<uint8_t> b = take_short_run();
		return std::string(b.begin(), b.end());
	}
	std::vector<uint8_t> take_rest() { return take_bytes(size); }
};
