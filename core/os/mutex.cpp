#include "core/os/mutex.h"

namespace {
// Function-local so that it exists whenever the first caller needs it, whatever the
// order of static initialisation; never destroyed, so late reports at exit still work.
std::recursive_mutex &global_mutex() {
	static std::recursive_mutex *m = new std::recursive_mutex;
	return *m;
}
} // namespace

void global_lock() {
	global_mutex().lock();
}

void global_unlock() {
	global_mutex().unlock();
}
