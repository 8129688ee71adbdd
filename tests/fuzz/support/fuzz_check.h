#pragma once

// A failed invariant in a fuzz target ends the process, which is how libFuzzer (and the
// replay main) learn of it.

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(m_cond)                                                                              \
	do {                                                                                                \
		if (!(m_cond)) {                                                                                \
			fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #m_cond, __FILE__, __LINE__);            \
			abort();                                                                                    \
		}                                                                                               \
	} while (0)
