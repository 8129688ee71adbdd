#pragma once

// Start-up and shut-down of the engine: the phases the program main calls in order
// (setup, which runs setup2 at its end, then start, the run loop, cleanup). The OS
// object exists before setup and outlives cleanup; everything else is made here.

#include "core/reporting/error_list.h"

class Main {
	static bool _start_success;

public:
	// p_execpath: the program path (UTF-8); p_argv: the arguments after it. Returns OK,
	// ERR_INVALID_PARAMETER for a failure of its own (after undoing its work) or the
	// second phase's error. A settings store made before set-up is taken over as the
	// project's settings and freed by cleanup.
	static Error setup(const char *p_execpath, int p_argc, char *p_argv[], bool p_second_phase = true);
	// The servers and scene levels of the optional modules.
	static Error setup2(bool p_with_boot_splash = true);
	// 0 when the run loop may run, 1 on failure.
	static int start();
	// Without p_force, does nothing (after a report) unless setup2 succeeded.
	static void cleanup(bool p_force = false);

	static bool is_start_success() { return _start_success; }
};
