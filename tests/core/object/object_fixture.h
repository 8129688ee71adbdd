#pragma once

// Set-up shared by the object model tests, and small classes that record what happens
// to them.

#include "core/object/object.h"
#include "core/object/qntype.h"
#include "core/object/ref_counted.h"
#include "core/os/thread.h"
#include "core/string/string_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Names and type records live between these two points; every test leaves the object
// database empty.
class ObjectModelTest : public testing::Test {
protected:
	void SetUp() override {
		StringName::setup();
		Thread::make_main_thread();
		ASSERT_EQ(ObjectDB::get_object_count(), 0);
	}
	void TearDown() override {
		EXPECT_EQ(ObjectDB::get_object_count(), 0);
		QNType::autorelease_pool_cleanup();
		Thread::release_main_thread();
		StringName::cleanup();
	}
};

inline std::string utf8(const String &p_text) {
	return string_to_utf8(p_text).get_data();
}

// Shared log of notifications and destructor calls, in the order they happen.
inline std::vector<std::string> &event_log() {
	static std::vector<std::string> log;
	return log;
}

class ProbeBase : public Object {
	QNCLASS(ProbeBase, Object);

protected:
	void _notification(int p_what) { event_log().push_back("base:" + std::to_string(p_what)); }

public:
	~ProbeBase() override { event_log().push_back("~base class=" + utf8(get_class())); }
};

class ProbeDerived : public ProbeBase {
	QNCLASS(ProbeDerived, ProbeBase);

protected:
	void _notification(int p_what) {
		event_log().push_back("derived:" + std::to_string(p_what));
		if (p_what == NOTIFICATION_PREDELETE && refuse_free > 0) {
			refuse_free--;
			cancel_free();
		}
	}

public:
	int refuse_free = 0;
	~ProbeDerived() override { event_log().push_back("~derived class=" + utf8(get_class())); }
};

// No handler of its own: the chain passes over it.
class ProbeSilent : public ProbeDerived {
	QNCLASS(ProbeSilent, ProbeDerived);
};

class Counted : public RefCounted {
	QNCLASS(Counted, RefCounted);

protected:
	void _notification(int p_what) {
		event_log().push_back("counted:" + std::to_string(p_what));
		if (p_what == NOTIFICATION_PREDELETE && refuse_free) {
			cancel_free();
		}
	}

public:
	bool *destroyed = nullptr;
	bool refuse_free = false;
	Counted() {}
	explicit Counted(bool *p_destroyed) :
			destroyed(p_destroyed) {}
	~Counted() override {
		if (destroyed) {
			*destroyed = true;
		}
	}
};

class OtherCounted : public RefCounted {
	QNCLASS(OtherCounted, RefCounted);
};
