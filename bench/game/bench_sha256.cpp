// SHA-256 throughput over large buffers, with the processor's SHA instructions
// and with the portable rounds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "value/sha256.h"

namespace {

std::vector<uint8_t> make_buffer(size_t size) {
    std::vector<uint8_t> data(size);
    uint32_t r = 0x9e3779b9u;
    for (uint8_t& b : data) {
        r ^= r << 13;
        r ^= r >> 17;
        r ^= r << 5;
        b = static_cast<uint8_t>(r);
    }
    return data;
}

void run(benchmark::State& state, bool portable) {
    if (!portable && !hv::cpu_has_sha_extensions()) {
        state.SkipWithError("processor has no SHA extensions");
        return;
    }
    const std::vector<uint8_t> data = make_buffer(static_cast<size_t>(state.range(0)));
    hv::set_portable_hash(portable);
    for (auto _ : state) {
        hv::Digest256 d = hv::sha256(data.data(), data.size());
        benchmark::DoNotOptimize(d);
    }
    hv::set_portable_hash(false);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_Sha256Accelerated(benchmark::State& state) { run(state, false); }
void BM_Sha256Portable(benchmark::State& state) { run(state, true); }

BENCHMARK(BM_Sha256Accelerated)->Arg(1 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sha256Portable)->Arg(1 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
