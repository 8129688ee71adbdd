#pragma once

// The transport a remote debugger exchanges its messages over: each message is one
// Array. Transports (TCP, WebSocket) derive from it.

#include "core/object/ref_counted.h"
#include "core/os/mutex.h"
#include "core/os/thread.h"
#include "core/reporting/error_list.h"
#include "core/templates/vector.h"
#include "core/variant/array.h"

#include <atomic>
#include <deque>

class StreamPeerTCP;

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

	// Reads the queue limit from "network/limits/debugger/max_queued_messages".
	RemoteDebuggerPeer();
};

// Frames on the wire: a 4-byte little-endian payload length, then one encoded Array.
// One I/O thread moves whole messages between the queues and the socket; the users
// of the peer never touch the socket.
class RemoteDebuggerPeerTCP : public RemoteDebuggerPeer {
	QNCLASS(RemoteDebuggerPeerTCP, RemoteDebuggerPeer);

public:
	static constexpr int DEFAULT_PORT = 6007;
	static constexpr int OUT_BUFFER_SIZE = 8 * 1024 * 1024;
	static constexpr int IN_BUFFER_SIZE = 8 * 1024 * 1024 + 4;

private:
	Ref<StreamPeerTCP> tcp_stream;
	Mutex mutex; // the two queues only
	Thread thread;
	std::deque<Array> in_queue;
	std::deque<Array> out_queue;
	std::atomic<size_t> in_queue_size{ 0 };
	int out_left = 0;
	int out_pos = 0;
	Vector<uint8_t> out_buf;
	int in_left = 0;
	int in_pos = 0;
	Vector<uint8_t> in_buf;
	std::atomic<bool> connected{ false };
	std::atomic<bool> running{ false };

	static void _thread_func(void *p_ud);
	void _poll();
	void _write_out();
	void _read_in();
	void _disconnect_with_error(const String &p_error);

public:
	// For a "tcp://host[:port]" URI (port 6007 by default): connects and returns the
	// peer, or null after a report.
	static Ref<RemoteDebuggerPeer> create(const String &p_uri);

	bool is_peer_connected() override { return connected; }
	int get_max_message_size() const override { return OUT_BUFFER_SIZE; }
	bool has_message() override { return in_queue_size.load() > 0; }
	Error put_message(const Array &p_arr) override;
	Array get_message() override;
	void close() override;
	void poll() override {}

	// Takes a connected stream and starts the I/O thread.
	explicit RemoteDebuggerPeerTCP(const Ref<StreamPeerTCP> &p_tcp);
	~RemoteDebuggerPeerTCP();
};
