#pragma once

// Runs the same work on several threads at once, for the tests of code that
// separate sessions call concurrently (first use of shared tables, ticks of
// separate worlds). ThreadSanitizer runs these suites too.

#include <cstddef>
#include <latch>
#include <thread>
#include <vector>

namespace hv::testt {

// Calls f() on n threads released together; what each returned, in thread order.
template <typename F>
auto on_threads(std::size_t n, F f) {
    std::vector<decltype(f())> out(n);
    std::latch start(static_cast<std::ptrdiff_t>(n));
    std::vector<std::thread> threads;
    threads.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            out[i] = f();
        });
    }
    for (std::thread& t : threads) t.join();
    return out;
}

} // namespace hv::testt
