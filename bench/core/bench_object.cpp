// Object identity and reference counting: resolving ids through the object database,
// creating and deleting objects, and copying holders, with std::shared_ptr beside Ref.

#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/os/memory.h"
#include "core/string/string_name.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

struct Setup {
	Setup() {
		StringName::setup();
		// Once a thread has existed, std::shared_ptr counts atomically like Ref does.
		std::thread([]() {}).join();
	}
};
const Setup setup;

void BM_ObjectDBGetInstance(benchmark::State &state) {
	std::vector<Object *> objects;
	std::vector<ObjectID> ids;
	for (int64_t i = 0; i < state.range(0); i++) {
		objects.push_back(memnew(Object));
		ids.push_back(objects.back()->get_instance_id());
	}
	size_t i = 0;
	for (auto _ : state) {
		benchmark::DoNotOptimize(ObjectDB::get_instance(ids[i]));
		i = (i + 1 == ids.size()) ? 0 : i + 1;
	}
	for (Object *o : objects) {
		memdelete(o);
	}
}
BENCHMARK(BM_ObjectDBGetInstance)->Arg(1000)->Arg(100000);

void BM_ObjectCreateDelete(benchmark::State &state) {
	for (auto _ : state) {
		Object *o = memnew(Object);
		benchmark::DoNotOptimize(o);
		memdelete(o);
	}
}
BENCHMARK(BM_ObjectCreateDelete);

void BM_RefCopy(benchmark::State &state) {
	Ref<RefCounted> held(memnew(RefCounted));
	for (auto _ : state) {
		Ref<RefCounted> copy = held;
		benchmark::DoNotOptimize(copy.ptr());
	}
}
BENCHMARK(BM_RefCopy);

void BM_SharedPtrCopy(benchmark::State &state) {
	std::shared_ptr<int> held = std::make_shared<int>(1);
	for (auto _ : state) {
		std::shared_ptr<int> copy = held;
		benchmark::DoNotOptimize(copy.get());
	}
}
BENCHMARK(BM_SharedPtrCopy);

} // namespace
BENCHMARK_MAIN();
