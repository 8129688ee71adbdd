#pragma once

// The shared record behind Array values, for the array's own files.

#include "core/variant/array.h"
#include "core/variant/container_type_validate.h"
#include "core/variant/variant.h"

#include "core/math/random_pcg.h"
#include "core/os/memory.h"

#include <atomic>

struct ArrayShared {
	std::atomic<uint32_t> refcount{ 1 };
	Vector<Variant> array;
	// Scratch handed out for writes while read-only; null while writable.
	Variant *read_only = nullptr;
	ContainerTypeValidate typed;

	~ArrayShared() {
		if (read_only) {
			memdelete(read_only);
		}
	}
};

inline void report_array(const char *p_function, int p_line, const char *p_condition, const String &p_message) {
	qn_report_msg(p_function, "core/variant/array", p_line, p_condition, p_message);
}

// The process-wide generator that pick_random and shuffle advance.
RandomPCG &array_random();

#define ARRAY_READ_ONLY_CHECK(m_function, m_retval)                                                              \
	if (QN_UNLIKELY(_p->read_only)) {                                                                            \
		report_array(m_function, __LINE__, "Condition \"_p->read_only\" is true.", "Array is in read-only state."); \
		return m_retval;                                                                                         \
	} else                                                                                                       \
		((void)0)

#define ARRAY_READ_ONLY_CHECK_TEXT(m_function, m_retval, m_condition)                          \
	if (QN_UNLIKELY(_p->read_only)) {                                                          \
		report_array(m_function, __LINE__, m_condition, "Array is in read-only state."); \
		return m_retval;                                                                       \
	} else                                                                                     \
		((void)0)

