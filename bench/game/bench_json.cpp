// JSON parse and write throughput on a content-shaped document, ours beside
// RapidJSON's DOM on the same text.
#include <benchmark/benchmark.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

#include "value/decimal.h"
#include "value/json.h"

namespace {

using hv::NativeValue;

struct Rng {
    uint64_t state = 0x243F6A8885A308D3ull;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int64_t range(int64_t lo, int64_t hi) { return lo + static_cast<int64_t>(next() % static_cast<uint64_t>(hi - lo + 1)); }
    bool chance(int percent) { return range(0, 99) < percent; }
};

const char* const kWords[] = {"drone", "lancer", "swarm", "hull", "plasma", "shield", "rapid", "heavy", "scout",
                              "warden", "ember", "frost", "void", "arc", "pulse", "mine", "turret", "bastion"};

std::string words(Rng& rng, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        if (i) s += ' ';
        s += kWords[rng.range(0, std::size(kWords) - 1)];
    }
    return s;
}

std::string id(const char* prefix, int64_t n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s_%05lld", prefix, static_cast<long long>(n));
    return buf;
}

// Decimals as content authors write them: 0.35, 12.5, 0.125.
NativeValue decimal(Rng& rng, int64_t max_hundredths) { return hv::make_number(rng.range(1, max_hundredths), -2); }

NativeValue point(Rng& rng) {
    NativeValue p = NativeValue::map();
    p.append_field("x", NativeValue::integer(rng.range(-2000, 2000)));
    p.append_field("y", NativeValue::integer(rng.range(-2000, 2000)));
    return p;
}

NativeValue enemy(Rng& rng, int64_t n) {
    NativeValue e = NativeValue::map();
    e.append_field("id", NativeValue::text(id("enemy", n)));
    e.append_field("name", NativeValue::text(words(rng, 3)));
    e.append_field("kind", NativeValue::text(kWords[rng.range(0, 5)]));
    e.append_field("hp", NativeValue::integer(rng.range(10, 5000)));
    e.append_field("speed", decimal(rng, 300));
    e.append_field("armor", decimal(rng, 5000));
    e.append_field("boss", NativeValue::boolean(rng.chance(5)));
    NativeValue tags = NativeValue::array();
    for (int64_t i = rng.range(1, 4); i > 0; --i) tags.items.push_back(NativeValue::text(kWords[rng.range(0, 17)]));
    e.append_field("tags", std::move(tags));
    NativeValue weapons = NativeValue::array();
    for (int64_t i = rng.range(1, 3); i > 0; --i) {
        NativeValue w = NativeValue::map();
        w.append_field("name", NativeValue::text(words(rng, 2)));
        w.append_field("damage", NativeValue::integer(rng.range(1, 250)));
        w.append_field("cooldown", decimal(rng, 500));
        w.append_field("range", NativeValue::integer(rng.range(100, 1500)));
        NativeValue spread = NativeValue::array();
        spread.items.push_back(hv::make_number(-rng.range(0, 50), -2));
        spread.items.push_back(hv::make_number(rng.range(0, 50), -2));
        w.append_field("spread", std::move(spread));
        w.append_field("homing", NativeValue::boolean(rng.chance(30)));
        weapons.items.push_back(std::move(w));
    }
    e.append_field("weapons", std::move(weapons));
    NativeValue drops = NativeValue::map();
    drops.append_field("scrap", NativeValue::integer(rng.range(0, 40)));
    drops.append_field("chance", decimal(rng, 100));
    drops.append_field("rare", rng.chance(20) ? NativeValue::text(id("item", rng.range(0, 999))) : NativeValue());
    e.append_field("drops", std::move(drops));
    NativeValue hull = NativeValue::array();
    for (int64_t i = rng.range(3, 8); i > 0; --i) hull.items.push_back(point(rng));
    e.append_field("hull", std::move(hull));
    e.append_field("description", NativeValue::text(words(rng, static_cast<int>(rng.range(6, 30))) + "."));
    return e;
}

NativeValue encounter(Rng& rng, int64_t n, int64_t enemies) {
    NativeValue e = NativeValue::map();
    e.append_field("id", NativeValue::text(id("encounter", n)));
    e.append_field("title", NativeValue::text(words(rng, 4)));
    e.append_field("difficulty", NativeValue::integer(rng.range(1, 10)));
    e.append_field("duration", decimal(rng, 30000));
    NativeValue waves = NativeValue::array();
    for (int64_t w = rng.range(2, 6); w > 0; --w) {
        NativeValue wave = NativeValue::map();
        wave.append_field("at", decimal(rng, 20000));
        NativeValue spawns = NativeValue::array();
        for (int64_t s = rng.range(1, 5); s > 0; --s) {
            NativeValue spawn = NativeValue::map();
            spawn.append_field("enemy", NativeValue::text(id("enemy", rng.range(0, enemies - 1))));
            spawn.append_field("count", NativeValue::integer(rng.range(1, 12)));
            spawn.append_field("pos", point(rng));
            spawn.append_field("delay", decimal(rng, 400));
            spawns.items.push_back(std::move(spawn));
        }
        wave.append_field("spawns", std::move(spawns));
        wave.append_field("boss", NativeValue::boolean(rng.chance(10)));
        waves.items.push_back(std::move(wave));
    }
    e.append_field("waves", std::move(waves));
    NativeValue rewards = NativeValue::map();
    rewards.append_field("credits", NativeValue::integer(rng.range(50, 5000)));
    rewards.append_field("xp", NativeValue::integer(rng.range(100, 100000)));
    e.append_field("rewards", std::move(rewards));
    return e;
}

// About 4 MB of compact JSON, the same bytes on every run.
const std::string& content_text() {
    static const std::string text = [] {
        Rng rng;
        const int64_t enemies = 4000;
        NativeValue root = NativeValue::map();
        root.append_field("schema", NativeValue::text("hv-content/1"));
        NativeValue list = NativeValue::array();
        for (int64_t i = 0; i < enemies; ++i) list.items.push_back(enemy(rng, i));
        root.append_field("enemies", std::move(list));
        NativeValue encounters = NativeValue::array();
        for (int64_t i = 0; i < 2000; ++i) encounters.items.push_back(encounter(rng, i, enemies));
        root.append_field("encounters", std::move(encounters));
        return hv::to_json(root);
    }();
    return text;
}

// Parse alone: the finished document is freed with the clock stopped, for
// both libraries, so the figures compare reading and building.
void BM_ParseOurs(benchmark::State& state) {
    const std::string& text = content_text();
    for (auto _ : state) {
        auto v = std::make_unique<NativeValue>();
        std::string error;
        if (!hv::parse_json(text, *v, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(v.get());
        state.PauseTiming();
        v.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_ParseRapidJson(benchmark::State& state) {
    const std::string& text = content_text();
    for (auto _ : state) {
        auto d = std::make_unique<rapidjson::Document>();
        d->Parse(text.data(), text.size());
        if (d->HasParseError()) {
            state.SkipWithError("rapidjson parse error");
            break;
        }
        benchmark::DoNotOptimize(d.get());
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Parse and free: a document's whole life, as a caller that reads and drops it pays.
void BM_ParseAndFreeOurs(benchmark::State& state) {
    const std::string& text = content_text();
    for (auto _ : state) {
        NativeValue v;
        std::string error;
        if (!hv::parse_json(text, v, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_ParseAndFreeRapidJson(benchmark::State& state) {
    const std::string& text = content_text();
    for (auto _ : state) {
        rapidjson::Document d;
        d.Parse(text.data(), text.size());
        if (d.HasParseError()) {
            state.SkipWithError("rapidjson parse error");
            break;
        }
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_WriteOurs(benchmark::State& state) {
    const std::string& text = content_text();
    NativeValue v;
    std::string error;
    if (!hv::parse_json(text, v, error)) std::abort();
    for (auto _ : state) {
        std::string out = hv::to_json(v);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_WriteRapidJson(benchmark::State& state) {
    const std::string& text = content_text();
    rapidjson::Document d;
    d.Parse(text.data(), text.size());
    if (d.HasParseError()) std::abort();
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        d.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

BENCHMARK(BM_ParseOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseRapidJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndFreeOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndFreeRapidJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteRapidJson)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
