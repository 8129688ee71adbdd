#pragma once

#include <mutex>

// Engine mutex: recursive, the same thread may lock it again (one unlock per lock).
class Mutex {
	mutable std::recursive_mutex mutex;

public:
	void lock() const { mutex.lock(); }
	void unlock() const { mutex.unlock(); }
	bool try_lock() const { return mutex.try_lock(); }
};

// Holds a mutex locked for its scope.
class MutexLock {
	const Mutex &mutex;
	bool locked = true;

public:
	explicit MutexLock(const Mutex &p_mutex) :
			mutex(p_mutex) { mutex.lock(); }
	~MutexLock() {
		if (locked) {
			mutex.unlock();
		}
	}
	void lock() {
		if (!locked) {
			mutex.lock();
			locked = true;
		}
	}
	void unlock() {
		if (locked) {
			mutex.unlock();
			locked = false;
		}
	}
	MutexLock(const MutexLock &) = delete;
	MutexLock &operator=(const MutexLock &) = delete;
};

// The one process-wide recursive lock shared by the error and print handler lists,
// directory access and class registration. Usable before any static constructor runs.
void global_lock();
void global_unlock();
