// One simulation tick on a corridor encounter crowded with enemies and
// solids, every seat holding fire: ticks per second and heap allocations per
// tick, with the session's reusable scratch and without one; then the same
// tick stage by stage, with the mean time of each stage.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "content/opening_layout.h"
#include "modes/holdout/holdout_module.h"
#include "game/support/holdout_sample.h"
#include "game/support/panopticon_fixture.h"
#include "game/support/tick_harness.h"
#include "tick/advance_stages.h"

namespace {

std::atomic<uint64_t> g_allocations{0};

} // namespace

// Every allocation of the process is counted; the tick's share is the
// difference across the timed loop. Kept out of line so that the compiler
// does not pair malloc and free across the replaced operators.
[[gnu::noinline]] void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return ::operator new(size); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace hv;
using namespace hv::tick;
using namespace hv::tick::advance_test;

// User-space instructions retired by this thread, read from the kernel's
// counter; absent where the kernel does not let the process count.
class InstructionCounter {
public:
    InstructionCounter() {
        perf_event_attr attr{};
        attr.type = PERF_TYPE_HARDWARE;
        attr.size = sizeof(attr);
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.disabled = 1;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        fd_ = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    }
    ~InstructionCounter() {
        if (fd_ >= 0) close(fd_);
    }
    InstructionCounter(const InstructionCounter&) = delete;
    InstructionCounter& operator=(const InstructionCounter&) = delete;

    [[nodiscard]] bool available() const { return fd_ >= 0; }
    void start() {
        if (fd_ < 0) return;
        ioctl(fd_, PERF_EVENT_IOC_RESET, 0);
        ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
    }
    [[nodiscard]] uint64_t stop() {
        if (fd_ < 0) return 0;
        ioctl(fd_, PERF_EVENT_IOC_DISABLE, 0);
        uint64_t count = 0;
        if (read(fd_, &count, sizeof(count)) != static_cast<ssize_t>(sizeof(count))) return 0;
        return count;
    }

private:
    int fd_ = -1;
};

// Ships circle in place holding the trigger, so that the world stays alike
// from tick to tick and bolts fan out over the enemies and solids.
TickInput circling_inputs(const WorldState& world, int64_t tick) {
    TickInput input;
    input.tick = tick;
    for (std::size_t i = 0; i < world.crew.size(); ++i) {
        ShipInput in;
        in.thrust = kOne;
        in.turn = kOne;
        in.fire = 1;
        in.aim = Vec{kOne, 0};
        input.inputs.push_back(in);
    }
    return input;
}

// The bench's layout, the same at every size: enemies in columns of 16 that
// span the corridor's height 40 units apart, solids in columns of 8 between
// every other pair of enemy columns; more of either reach further down the
// corridor, never past its walls (the corridor runs 2,700 units).
void spread_enemies(WorldState& world, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const auto column = static_cast<int64_t>(i / 16);
        const auto row = static_cast<int64_t>(i % 16);
        const Vec pos = units(300 + 40 * column + 20 * (row % 2), -330 + 44 * row);
        world.enemies.push_back(make_enemy(world.nextEntityId, kBenchKind, pos, 100, 0, SpawnOptions{}));
        world.nextEntityId = wrap_add(world.nextEntityId, 1);
    }
}

void spread_solids(WorldState& world, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const auto column = static_cast<int64_t>(i / 8);
        const auto row = static_cast<int64_t>(i % 8);
        SolidRecord s;
        s.body.id = world.nextEntityId;
        world.nextEntityId = wrap_add(world.nextEntityId, 1);
        s.body.pos = units(320 + 80 * column, -308 + 88 * row);
        s.body.r = 4 * kOne;
        if (i % 3 == 0) s.body.shapes = make_shape_list({collimator_fixture::square(3)});
        world.solids.push_back(std::move(s));
    }
}

// The corridor tree with pulsars tuned as a game would tune them: they seek
// the ships, keep apart, pulse and throw ejecta (the test tree keeps them still).
NativeValue bench_tree() {
    NativeValue tree = corridor_tree();
    enemy::PulsarTuning pulsar;
    pulsar.ACCEL = kOne / 16;
    pulsar.SPEED = kOne + kOne / 4;
    pulsar.PULSE_TICKS = 180;
    pulsar.PUSH_ACCEL = kOne / 4;
    pulsar.PUSH_R = 40 * kOne;
    pulsar.RADIUS = 6 * kOne;
    pulsar.SEEK_RANGE = 300 * kOne;
    pulsar.SEP_ACCEL = kOne / 20;
    pulsar.SEP_RADIUS = 24 * kOne;
    pulsar.STANDOFF = 60 * kOne;
    pulsar.EJECTA_MIN = 2;
    pulsar.EJECTA_MAX = 4;
    sample::at(tree, "enemy.context.profiles.pulsar") = sample::tuning_block_value(pulsar);
    enemy::PulsarEjectaTuning ejecta;
    ejecta.RADIUS = 2 * kOne;
    ejecta.SPEED = 2 * kOne;
    ejecta.TRAVEL = 80 * kOne;
    sample::at(tree, "enemy.context.profiles.pulsarEjecta") = sample::tuning_block_value(ejecta);
    // The ejecta are enemies of their own kind: register them as the pulsar is.
    const std::string name = enemy_kind_name(EnemyKind::PULSAR_EJECTA);
    for (const char* table : {"enemy.context.queries.kinds", "enemy.geometry.ordinary", "enemy.combat.kinds",
                              "module.director.STEP", "module.director.HP_MILLI"}) {
        NativeValue& rows = sample::at(tree, table);
        rows.append_field(name, NativeValue(sample::at(rows, enemy_kind_name(kBenchKind))));
    }
    return tree;
}

std::unique_ptr<Prepared> read_bench_tree(const NativeValue& tree) {
    auto prepared = std::make_unique<Prepared>();
    const ReadResult read = read_prepared_tree(tree, *prepared);
    if (!read) {
        std::fprintf(stderr, "bench tree refused: %s\n", std::string(read.reason()).c_str());
        std::abort();
    }
    return prepared;
}

std::unique_ptr<Prepared> bench_prepared() { return read_bench_tree(bench_tree()); }

// The corridor with the bench's enemies and solids, ticked until the scratch
// is warm so that the loop measures the steady state.
struct TickBench {
    const std::unique_ptr<Prepared> prepared = bench_prepared();
    WorldState start = corridor_world(4);
    WorldState world;
    Random random{11};
    Scratch scratch;
    int64_t tick = 1;

    TickBench(std::size_t enemies, std::size_t solids, bool with_scratch) {
        spread_enemies(start, enemies);
        spread_solids(start, solids);
        world = start;
        for (int i = 0; i < 20; ++i, ++tick)
            advance(world, *prepared, circling_inputs(world, tick), random, with_scratch ? &scratch : nullptr);
    }

    // Next tick; the world starts over every 400 ticks, outside the timing.
    void next(benchmark::State& state) {
        ++tick;
        if (tick % 400 == 0) {
            state.PauseTiming();
            world = start;
            state.ResumeTiming();
        }
    }
};

void BM_TickAdvance(benchmark::State& state) {
    const bool with_scratch = state.range(2) != 0;
    TickBench bench(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)), with_scratch);
    const std::unique_ptr<Prepared>& prepared = bench.prepared;
    WorldState& world = bench.world;
    Random& random = bench.random;
    Scratch& scratch = bench.scratch;
    int64_t& tick = bench.tick;

    uint64_t allocations = 0;
    int64_t ticks = 0;
    uint64_t bolts = 0;
    uint64_t fired = 0;
    for (auto _ : state) {
        const TickInput input = circling_inputs(world, tick);
        const uint64_t before = g_allocations.load(std::memory_order_relaxed);
        TickResult result = advance(world, *prepared, input, random, with_scratch ? &scratch : nullptr);
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(result);
        bolts += world.bolts.size();
        for (const Event& e : result.events) fired += e.kind() == EventKind::WEAPON_FIRED ? 1 : 0;
        ++ticks;
        bench.next(state);
    }
    state.SetItemsProcessed(ticks);
    state.counters["allocs_per_tick"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(ticks > 0 ? ticks : 1));
    const auto per_tick = [ticks](uint64_t n) {
        return benchmark::Counter(static_cast<double>(n) / static_cast<double>(ticks > 0 ? ticks : 1));
    };
    state.counters["bolts"] = per_tick(bolts);        // mean bolts in the world after a tick
    state.counters["shots_per_tick"] = per_tick(fired);
    state.counters["enemies"] = static_cast<double>(world.enemies.size());
    state.counters["solids"] = static_cast<double>(world.solids.size());
}

// Out of line so that an instruction-counting profiler can collect this call alone.
[[gnu::noinline]] TickResult measured_tick(TickBench& bench, const TickInput& input) {
    return advance(bench.world, *bench.prepared, input, bench.random, &bench.scratch);
}

// The tick's cost as the world grows: solids are half the enemies; the
// counter is user-space instructions per tick, which moves far less than time
// between runs.
void BM_TickCurve(benchmark::State& state) {
    const auto enemies = static_cast<std::size_t>(state.range(0));
    TickBench bench(enemies, enemies / 2, true);
    InstructionCounter counter;
    uint64_t instructions = 0;
    int64_t ticks = 0;
    for (auto _ : state) {
        const TickInput input = circling_inputs(bench.world, bench.tick);
        counter.start();
        TickResult result = measured_tick(bench, input);
        instructions += counter.stop();
        benchmark::DoNotOptimize(result);
        ++ticks;
        bench.next(state);
    }
    state.SetItemsProcessed(ticks);
    if (counter.available())
        state.counters["instr_per_tick"] =
            benchmark::Counter(static_cast<double>(instructions) / static_cast<double>(ticks > 0 ? ticks : 1));
}

BENCHMARK(BM_TickCurve)->ArgNames({"enemies"})->Arg(32)->Arg(64)->Arg(128)->Arg(256)->Arg(512)
    ->Iterations(100)->Unit(benchmark::kMicrosecond);

// Rooms a machine can run: one independent world of 64 enemies and 32
// solids on each thread, each ticking as fast as it can; "rooms" is the
// total tick rate over the 60 ticks a second that one room needs.
void BM_Rooms(benchmark::State& state) {
    TickBench bench(64, 32, true);
    int64_t ticks = 0;
    for (auto _ : state) {
        const TickInput input = circling_inputs(bench.world, bench.tick);
        TickResult result = advance(bench.world, *bench.prepared, input, bench.random, &bench.scratch);
        benchmark::DoNotOptimize(result);
        ++ticks;
        bench.next(state);
    }
    state.SetItemsProcessed(ticks);
    state.counters["rooms"] = benchmark::Counter(static_cast<double>(ticks) / 60.0, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Rooms)->Threads(1)->ThreadPerCpu()->UseRealTime()->Unit(benchmark::kMicrosecond);

// Each encounter module at 4 seats on its own content, from its opening: the
// module's own spawns, waves and hazards, the same pulsar tuning as above and
// 32 of the bench's solids. Ships circle firing; the world starts over every
// 600 ticks, outside the timing.
enum class BenchModule { COLLIMATOR, PANOPTICON, SLAGWORKS, LAST_BEACON };

std::unique_ptr<Prepared> module_prepared(BenchModule which) {
    NativeValue tree = bench_tree();
    if (which == BenchModule::PANOPTICON) {
        *tree.find("module") = panopticon_fixture::module(enemy_kind_name(kBenchKind).c_str());
        NativeValue& poses = sample::at(tree, "poses");
        poses.items.clear();
        for (const Vec at : {units(200, 0), units(-200, 0), units(0, 200), units(0, -200)}) {
            poses.items.push_back(collimator_fixture::field_map(
                {{"pos", NativeValue::vector(at)}, {"facing", NativeValue::vector(Vec{kOne, 0})}}));
        }
    }
    std::unique_ptr<Prepared> prepared = read_bench_tree(tree);
    if (which == BenchModule::SLAGWORKS) prepared->module = holdout_sample::build(holdout_sample::root("slagworks"));
    if (which == BenchModule::LAST_BEACON) prepared->module = holdout_sample::build(holdout_sample::root("last-beacon"));
    return prepared;
}

void BM_Module(benchmark::State& state, BenchModule which) {
    const std::unique_ptr<Prepared> prepared = module_prepared(which);
    OpeningLayout layout;
    Random launch(11);
    if (!prepared->module->fill_layout(4, 1000, launch, layout)) {
        state.SkipWithError("the module refused to open");
        return;
    }
    WorldState start = corridor_world(4, layout.state);
    start.solids = layout.bodies;
    start.nextEntityId = layout.next_entity_id;
    if (which == BenchModule::PANOPTICON) start.spawners = SpawnerColumns::make(1);
    if (const auto* yard = dynamic_cast<const HoldoutModule*>(prepared->module.get()))
        start.spawners = SpawnerColumns::make(yard->prepared.nodes.size());
    spread_solids(start, 32);
    WorldState world = start;
    Random random(5);
    Scratch scratch;
    int64_t tick = 1;
    int64_t ticks = 0;
    std::size_t enemies = 0;
    for (auto _ : state) {
        const TickInput input = circling_inputs(world, tick);
        TickResult result = advance(world, *prepared, input, random, &scratch);
        benchmark::DoNotOptimize(result);
        enemies += world.enemies.size();
        ++ticks;
        if (++tick % 600 == 0) {
            state.PauseTiming();
            world = start;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(ticks);
    state.counters["enemies"] =
        benchmark::Counter(static_cast<double>(enemies) / static_cast<double>(ticks > 0 ? ticks : 1));
}

BENCHMARK_CAPTURE(BM_Module, collimator, BenchModule::COLLIMATOR)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Module, panopticon, BenchModule::PANOPTICON)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Module, slagworks, BenchModule::SLAGWORKS)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Module, last_beacon, BenchModule::LAST_BEACON)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_TickAdvance)
    ->ArgNames({"enemies", "solids", "scratch"})
    ->Args({64, 32, 1})
    ->Args({64, 32, 0})
    ->Args({256, 128, 1})
    ->Args({256, 128, 0})
    ->Unit(benchmark::kMicrosecond);

// The tick with a scratch, run stage by stage as advance runs it. Each
// counter is one stage's mean time per tick in microseconds: "open" is the
// opening stage, "finish" the scratch's reset and the context's release.
void BM_TickStages(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    TickBench bench(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)), true);
    const std::unique_ptr<Prepared>& prepared = bench.prepared;
    WorldState& world = bench.world;
    Random& random = bench.random;
    Scratch& scratch = bench.scratch;
    const int64_t& tick = bench.tick;

    const std::span<const TickStage> stages = full_tick_stages();
    std::vector<Clock::duration> spent(stages.size() + 2, Clock::duration::zero());
    int64_t ticks = 0;
    for (auto _ : state) {
        const TickInput input = circling_inputs(world, tick);
        std::optional<TickContext> context;
        context.emplace(world, *prepared, input, random, &scratch);
        Clock::time_point at = Clock::now();
        const bool full = open_tick(*context);
        Clock::time_point now = Clock::now();
        spent[0] += now - at;
        if (full) {
            for (std::size_t i = 0; i < stages.size(); ++i) {
                at = now;
                stages[i].run(*context);
                now = Clock::now();
                spent[i + 1] += now - at;
            }
        }
        TickResult result = std::move(context->result);
        at = now;
        context.reset();
        scratch_reset(scratch);
        spent.back() += Clock::now() - at;
        benchmark::DoNotOptimize(result);
        ++ticks;
        bench.next(state);
    }
    state.SetItemsProcessed(ticks);
    const auto mean_us = [ticks](Clock::duration d) {
        const double us = std::chrono::duration<double, std::micro>(d).count();
        return benchmark::Counter(us / static_cast<double>(ticks > 0 ? ticks : 1));
    };
    state.counters["open"] = mean_us(spent[0]);
    for (std::size_t i = 0; i < stages.size(); ++i) state.counters[stages[i].name] = mean_us(spent[i + 1]);
    state.counters["finish"] = mean_us(spent.back());
}

BENCHMARK(BM_TickStages)
    ->ArgNames({"enemies", "solids"})
    ->Args({64, 32})
    ->Args({256, 128})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
