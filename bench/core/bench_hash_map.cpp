// HashMap and HashSet against std::unordered_map and std::unordered_set: insertion,
// lookup (hit and miss) and erasure, with 64-bit integer and String keys.

#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// The same hash for both sides, so that the tables are compared, not the hashes.
struct StdStringHash {
	size_t operator()(const String &p_str) const { return p_str.hash(); }
};

template <typename K>
struct Keys;

template <>
struct Keys<int64_t> {
	// Present keys and absent keys, both scattered over the 64-bit range.
	static void make(size_t p_count, std::vector<int64_t> &r_present, std::vector<int64_t> &r_absent) {
		std::mt19937_64 rng(42);
		r_present.clear();
		r_absent.clear();
		for (size_t i = 0; i < p_count; i++) {
			const uint64_t v = rng();
			r_present.push_back(int64_t(v | 1));
			r_absent.push_back(int64_t(v & ~uint64_t(1)));
		}
	}
};

template <>
struct Keys<String> {
	static void make(size_t p_count, std::vector<String> &r_present, std::vector<String> &r_absent) {
		std::mt19937_64 rng(42);
		r_present.clear();
		r_absent.clear();
		char buf[64];
		for (size_t i = 0; i < p_count; i++) {
			const unsigned long long v = rng();
			snprintf(buf, sizeof(buf), "node/child_%llx/p", v);
			r_present.push_back(String(buf));
			snprintf(buf, sizeof(buf), "node/child_%llx/q", v);
			r_absent.push_back(String(buf));
		}
	}
};

// Made once per key type and count.
template <typename K>
struct KeySet {
	std::vector<K> present;
	std::vector<K> absent;

	static const KeySet &get(size_t p_count) {
		static KeySet set;
		if (set.present.size() != p_count) {
			Keys<K>::make(p_count, set.present, set.absent);
		}
		return set;
	}
};

template <typename K>
const std::vector<K> &present_keys(size_t p_count) {
	return KeySet<K>::get(p_count).present;
}

template <typename K>
const std::vector<K> &absent_keys(size_t p_count) {
	return KeySet<K>::get(p_count).absent;
}

/* Adapters: one interface over the four tables. */

template <typename K>
struct EngineMap {
	HashMap<K, int64_t> m;
	void insert(const K &p_key, int64_t p_value) { m.insert(p_key, p_value); }
	bool has(const K &p_key) const { return m.getptr(p_key) != nullptr; }
	bool erase(const K &p_key) { return m.erase(p_key); }
};

template <typename K, typename H = std::hash<K>>
struct StdMap {
	std::unordered_map<K, int64_t, H> m;
	void insert(const K &p_key, int64_t p_value) { m.insert_or_assign(p_key, p_value); }
	bool has(const K &p_key) const { return m.find(p_key) != m.end(); }
	bool erase(const K &p_key) { return m.erase(p_key) != 0; }
};

template <typename K>
struct EngineSet {
	HashSet<K> m;
	void insert(const K &p_key, int64_t) { m.insert(p_key); }
	bool has(const K &p_key) const { return m.has(p_key); }
	bool erase(const K &p_key) { return m.erase(p_key); }
};

template <typename K, typename H = std::hash<K>>
struct StdSet {
	std::unordered_set<K, H> m;
	void insert(const K &p_key, int64_t) { m.insert(p_key); }
	bool has(const K &p_key) const { return m.find(p_key) != m.end(); }
	bool erase(const K &p_key) { return m.erase(p_key) != 0; }
};

// Insertion and erasure time themselves with a steady clock around the measured loop
// only: building the table for an erase and destroying it afterwards cost the same
// on both sides but would blur the comparison, and pausing the benchmark's timer
// costs more than erasing a thousand keys.
using Clock = std::chrono::steady_clock;

template <typename T, typename K>
void BM_Insert(benchmark::State &state) {
	const std::vector<K> &keys = present_keys<K>(size_t(state.range(0)));
	for (auto _ : state) {
		T *table = new T;
		const Clock::time_point start = Clock::now();
		for (size_t i = 0; i < keys.size(); i++) {
			table->insert(keys[i], int64_t(i));
		}
		benchmark::ClobberMemory();
		const Clock::time_point stop = Clock::now();
		benchmark::DoNotOptimize(table);
		delete table;
		state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(keys.size()));
}

template <typename T, typename K, bool hit>
void BM_Lookup(benchmark::State &state) {
	const size_t n = size_t(state.range(0));
	const std::vector<K> &keys = present_keys<K>(n);
	const std::vector<K> &probe = hit ? keys : absent_keys<K>(n);
	T table;
	for (size_t i = 0; i < keys.size(); i++) {
		table.insert(keys[i], int64_t(i));
	}
	for (auto _ : state) {
		size_t found = 0;
		for (const K &k : probe) {
			found += table.has(k);
		}
		benchmark::DoNotOptimize(found);
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(probe.size()));
}

template <typename T, typename K>
void BM_Erase(benchmark::State &state) {
	const std::vector<K> &keys = present_keys<K>(size_t(state.range(0)));
	for (auto _ : state) {
		T *table = new T;
		for (size_t i = 0; i < keys.size(); i++) {
			table->insert(keys[i], int64_t(i));
		}
		benchmark::ClobberMemory();
		const Clock::time_point start = Clock::now();
		size_t erased = 0;
		for (const K &k : keys) {
			erased += table->erase(k);
		}
		benchmark::DoNotOptimize(erased);
		benchmark::ClobberMemory();
		const Clock::time_point stop = Clock::now();
		delete table;
		state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(keys.size()));
}

#define QN_BENCH_ALL(m_name, m_table, m_key)                                                       \
	BENCHMARK_TEMPLATE(BM_Insert, m_table, m_key)->Name("Insert/" m_name)->Arg(1000)->Arg(1000000)->UseManualTime(); \
	BENCHMARK_TEMPLATE(BM_Lookup, m_table, m_key, true)->Name("LookupHit/" m_name)->Arg(1000)->Arg(1000000); \
	BENCHMARK_TEMPLATE(BM_Lookup, m_table, m_key, false)->Name("LookupMiss/" m_name)->Arg(1000)->Arg(1000000); \
	BENCHMARK_TEMPLATE(BM_Erase, m_table, m_key)->Name("Erase/" m_name)->Arg(1000)->Arg(1000000)->UseManualTime();

typedef EngineMap<int64_t> EngineMapInt;
typedef StdMap<int64_t> StdMapInt;
typedef EngineMap<String> EngineMapString;
typedef StdMap<String, StdStringHash> StdMapString;
typedef EngineSet<int64_t> EngineSetInt;
typedef StdSet<int64_t> StdSetInt;
typedef EngineSet<String> EngineSetString;
typedef StdSet<String, StdStringHash> StdSetString;

QN_BENCH_ALL("HashMap<int64>", EngineMapInt, int64_t)
QN_BENCH_ALL("unordered_map<int64>", StdMapInt, int64_t)
QN_BENCH_ALL("HashMap<String>", EngineMapString, String)
QN_BENCH_ALL("unordered_map<String>", StdMapString, String)
QN_BENCH_ALL("HashSet<int64>", EngineSetInt, int64_t)
QN_BENCH_ALL("unordered_set<int64>", StdSetInt, int64_t)
QN_BENCH_ALL("HashSet<String>", EngineSetString, String)
QN_BENCH_ALL("unordered_set<String>", StdSetString, String)

} // namespace

BENCHMARK_MAIN();
