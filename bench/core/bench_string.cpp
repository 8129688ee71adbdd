// String against std::u32string on the same data: concatenation, single code points,
// literals, find, rfind, split.
#include <benchmark/benchmark.h>

#include "core/string/ustring.h"
#include "core/templates/vector.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Lower-case letters from a fixed generator, with a "," every few letters.
std::u32string make_text(int64_t p_len) {
	std::u32string text;
	text.reserve(size_t(p_len));
	uint32_t r = 0x9e3779b9u;
	for (int64_t i = 0; i < p_len; i++) {
		r ^= r << 13;
		r ^= r >> 17;
		r ^= r << 5;
		text.push_back((r % 11) == 0 ? U',' : char32_t(U'a' + r % 26));
	}
	return text;
}

String to_string(const std::u32string &p_text) {
	String s;
	string_append_utf32_unchecked(s, p_text.data(), int64_t(p_text.size()));
	return s;
}

// A needle that occurs once, near the end.
const std::u32string NEEDLE = U"needle!x";

std::u32string make_haystack(int64_t p_len) {
	std::u32string text = make_text(p_len);
	text.replace(text.size() - NEEDLE.size() - 16, NEEDLE.size(), NEEDLE);
	return text;
}

void BM_ConcatString(benchmark::State &state) {
	const String piece = to_string(U"word, ");
	for (auto _ : state) {
		String s;
		for (int64_t i = 0; i < state.range(0); i++) {
			s += piece;
		}
		benchmark::DoNotOptimize(s.ptr());
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ConcatU32(benchmark::State &state) {
	const std::u32string piece = U"word, ";
	for (auto _ : state) {
		std::u32string s;
		for (int64_t i = 0; i < state.range(0); i++) {
			s += piece;
		}
		benchmark::DoNotOptimize(s.data());
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One code point at a time, as text builders do.
void BM_AppendCharString(benchmark::State &state) {
	for (auto _ : state) {
		String s;
		for (int64_t i = 0; i < state.range(0); i++) {
			s += char32_t(U'a' + i % 26);
		}
		benchmark::DoNotOptimize(s.ptr());
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_AppendCharU32(benchmark::State &state) {
	for (auto _ : state) {
		std::u32string s;
		for (int64_t i = 0; i < state.range(0); i++) {
			s += char32_t(U'a' + i % 26);
		}
		benchmark::DoNotOptimize(s.data());
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

// NUL-terminated literals: String takes Latin-1 bytes, the standard string its own units.
void BM_AppendCStrString(benchmark::State &state) {
	for (auto _ : state) {
		String s;
		for (int64_t i = 0; i < state.range(0); i++) {
			s += "word, ";
		}
		benchmark::DoNotOptimize(s.ptr());
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_AppendCStrU32(benchmark::State &state) {
	const char32_t *piece = U"word, ";
	for (auto _ : state) {
		std::u32string s;
		for (int64_t i = 0; i < state.range(0); i++) {
			s += piece;
		}
		benchmark::DoNotOptimize(s.data());
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FindString(benchmark::State &state) {
	const String text = to_string(make_haystack(state.range(0)));
	const String needle = to_string(NEEDLE);
	for (auto _ : state) {
		benchmark::DoNotOptimize(text.find(needle));
	}
	state.SetBytesProcessed(state.iterations() * state.range(0) * 4);
}

void BM_FindU32(benchmark::State &state) {
	const std::u32string text = make_haystack(state.range(0));
	for (auto _ : state) {
		benchmark::DoNotOptimize(text.find(NEEDLE));
	}
	state.SetBytesProcessed(state.iterations() * state.range(0) * 4);
}

// The needle sits near the end, so the backward search scans almost everything:
// search for a text that does not occur.
void BM_RfindString(benchmark::State &state) {
	const String text = to_string(make_text(state.range(0)));
	const String needle = to_string(U"zz!zz");
	for (auto _ : state) {
		benchmark::DoNotOptimize(text.rfind(needle));
	}
	state.SetBytesProcessed(state.iterations() * state.range(0) * 4);
}

void BM_RfindU32(benchmark::State &state) {
	const std::u32string text = make_text(state.range(0));
	const std::u32string needle = U"zz!zz";
	for (auto _ : state) {
		benchmark::DoNotOptimize(text.rfind(needle));
	}
	state.SetBytesProcessed(state.iterations() * state.range(0) * 4);
}

void BM_SplitString(benchmark::State &state) {
	const String text = to_string(make_text(state.range(0)));
	const String sep = to_string(U",");
	for (auto _ : state) {
		Vector<String> parts = text.split(sep, false);
		benchmark::DoNotOptimize(parts.ptr());
	}
	state.SetBytesProcessed(state.iterations() * state.range(0) * 4);
}

void BM_SplitU32(benchmark::State &state) {
	const std::u32string text = make_text(state.range(0));
	const std::u32string sep = U",";
	for (auto _ : state) {
		std::vector<std::u32string> parts;
		size_t from = 0;
		while (true) {
			size_t end = text.find(sep, from);
			if (end == std::u32string::npos) {
				end = text.size();
			}
			if (end > from) {
				parts.push_back(text.substr(from, end - from));
			}
			if (end == text.size()) {
				break;
			}
			from = end + sep.size();
		}
		benchmark::DoNotOptimize(parts.data());
	}
	state.SetBytesProcessed(state.iterations() * state.range(0) * 4);
}

} // namespace

BENCHMARK(BM_ConcatString)->Arg(1000)->Arg(100000);
BENCHMARK(BM_ConcatU32)->Arg(1000)->Arg(100000);
BENCHMARK(BM_AppendCharString)->Arg(1000);
BENCHMARK(BM_AppendCharU32)->Arg(1000);
BENCHMARK(BM_AppendCStrString)->Arg(1000);
BENCHMARK(BM_AppendCStrU32)->Arg(1000);
BENCHMARK(BM_FindString)->Arg(1 << 16);
BENCHMARK(BM_FindU32)->Arg(1 << 16);
BENCHMARK(BM_RfindString)->Arg(1 << 16);
BENCHMARK(BM_RfindU32)->Arg(1 << 16);
BENCHMARK(BM_SplitString)->Arg(1 << 16);
BENCHMARK(BM_SplitU32)->Arg(1 << 16);

BENCHMARK_MAIN();
