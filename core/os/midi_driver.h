#pragma once

// The process-wide MIDI input driver, optional: the platform makes one when it has MIDI
// input. It keeps the names of the opened inputs, in opening order; an input's position
// is the device index its events carry.

#include "core/reporting/error_list.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

class MIDIDriver {
	static MIDIDriver *singleton;

protected:
	Vector<String> connected_input_names;

public:
	static MIDIDriver *get_singleton() { return singleton; }

	Vector<String> get_connected_inputs() const { return connected_input_names; }

	virtual Error open() = 0;
	virtual void close() = 0;

	// Becomes the singleton.
	MIDIDriver();
	virtual ~MIDIDriver();
	MIDIDriver(const MIDIDriver &) = delete;
	MIDIDriver &operator=(const MIDIDriver &) = delete;
};
