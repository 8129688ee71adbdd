#pragma once

// The transport a remote debugger exchanges its messages over: each message is one
// Array. Transports (TCP, WebSocket) derive from it.

#include "core/object/ref_counted.h"
#include "core/reporting/error_list.h"
#include "core/variant/array.h"

class RemoteDebuggerPeer : public RefCounted {
	QNCLASS(RemoteDebuggerPeer, RefCounted);

protected:
	int max_queued_messages = 4096;

public:
	virtual bool is_peer_connected() = 0;
	virtual int get_max_message_size() const = 0;
	virtual bool has_message() = 0;
	virtual Error put_message(const Array &p_arr) = 0;
	virtual Array get_message() = 0;
	virtual void close() = 0;
	virtual void poll() = 0;
	// Whether the break loop may block the calling thread waiting on this transport.
	virtual bool can_block() const { return true; }

	RemoteDebuggerPeer() {}
};
