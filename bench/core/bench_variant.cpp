// Variant copies (inline, pooled and shared payloads), hashing, and Dictionary and
// Array operations, with std::unordered_map and std::vector as the scale.

#include "core/math/transform_3d.h"
#include "core/string/string_name.h"
#include "core/variant/variant.h"

#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

namespace {

struct NamesSetUp {
	NamesSetUp() { StringName::setup(); }
};
const NamesSetUp names_set_up;

void BM_VariantCopyInt(benchmark::State &state) {
	const Variant source(int64_t(42));
	for (auto _ : state) {
		Variant copy(source);
		benchmark::DoNotOptimize(copy);
	}
}
BENCHMARK(BM_VariantCopyInt);

void BM_VariantCopyTransform3D(benchmark::State &state) {
	const Variant source(Transform3D(Basis(), Vector3(1, 2, 3)));
	for (auto _ : state) {
		Variant copy(source);
		benchmark::DoNotOptimize(copy);
	}
}
BENCHMARK(BM_VariantCopyTransform3D);

void BM_VariantCopyString(benchmark::State &state) {
	const Variant source(String("a text that is shared"));
	for (auto _ : state) {
		Variant copy(source);
		benchmark::DoNotOptimize(copy);
	}
}
BENCHMARK(BM_VariantCopyString);

void BM_VariantHashString(benchmark::State &state) {
	const Variant source(String("a text that is hashed every time"));
	for (auto _ : state) {
		benchmark::DoNotOptimize(source.hash());
	}
}
BENCHMARK(BM_VariantHashString);

void BM_DictionaryIntSetGet(benchmark::State &state) {
	const int64_t n = state.range(0);
	for (auto _ : state) {
		Dictionary d;
		for (int64_t i = 0; i < n; i++) {
			d.set(i * 7919, i);
		}
		int64_t sum = 0;
		for (int64_t i = 0; i < n; i++) {
			sum += int64_t(d.get(i * 7919, 0));
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DictionaryIntSetGet)->Arg(1000);

void BM_StdUnorderedMapIntSetGet(benchmark::State &state) {
	const int64_t n = state.range(0);
	for (auto _ : state) {
		std::unordered_map<int64_t, int64_t> m;
		for (int64_t i = 0; i < n; i++) {
			m[i * 7919] = i;
		}
		int64_t sum = 0;
		for (int64_t i = 0; i < n; i++) {
			sum += m[i * 7919];
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StdUnorderedMapIntSetGet)->Arg(1000);

void BM_ArrayPushBackSort(benchmark::State &state) {
	const int64_t n = state.range(0);
	for (auto _ : state) {
		Array a;
		for (int64_t i = 0; i < n; i++) {
			a.push_back((i * 7919) % n);
		}
		a.sort();
		benchmark::DoNotOptimize(a.size());
	}
	state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ArrayPushBackSort)->Arg(1000);

void BM_StdVectorPushBackSort(benchmark::State &state) {
	const int64_t n = state.range(0);
	for (auto _ : state) {
		std::vector<int64_t> a;
		for (int64_t i = 0; i < n; i++) {
			a.push_back((i * 7919) % n);
		}
		std::sort(a.begin(), a.end());
		benchmark::DoNotOptimize(a.size());
	}
	state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StdVectorPushBackSort)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
