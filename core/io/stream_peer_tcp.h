#pragma once

// A connected stream socket and its TCP client form. Sends and receives never block
// the caller unless a full transfer is asked for; a closed or failed connection shows
// when the stream is polled.

#include "core/io/ip_address.h"
#include "core/object/ref_counted.h"
#include "core/reporting/error_list.h"

#include <cstdint>

class StreamPeerSocket : public RefCounted {
	QNCLASS(StreamPeerSocket, RefCounted);

public:
	enum Status {
		STATUS_NONE,
		STATUS_CONNECTING,
		STATUS_CONNECTED,
		STATUS_ERROR,
	};

	enum PollType {
		POLL_TYPE_IN,
		POLL_TYPE_OUT,
		POLL_TYPE_IN_OUT,
	};

protected:
	int sock = -1; // the platform socket; -1 when not open
	uint64_t timeout = 0; // connection deadline, OS tick clock in milliseconds
	Status status = STATUS_NONE;
	IPAddress peer_host;
	uint16_t peer_port = 0;

	bool _is_open() const { return sock >= 0; }
	// The socket's own connect: OK when connected, ERR_BUSY while in progress.
	Error _socket_connect() const;
	// OK when ready, ERR_BUSY when the time ran out (-1: no limit).
	Error _socket_poll(PollType p_type, int p_timeout_ms) const;
	Error write(const uint8_t *p_data, int p_bytes, int &r_sent, bool p_block);
	Error read(uint8_t *p_buffer, int p_bytes, int &r_received, bool p_block);

public:
	Error poll();
	Status get_status() const { return status; }
	void disconnect_from_host();
	Error wait(PollType p_type, int p_timeout_ms = 0);

	Error put_data(const uint8_t *p_data, int p_bytes);
	Error put_partial_data(const uint8_t *p_data, int p_bytes, int &r_sent);
	Error get_data(uint8_t *p_buffer, int p_bytes);
	Error get_partial_data(uint8_t *p_buffer, int p_bytes, int &r_received);
	int get_available_bytes() const;

	StreamPeerSocket() {}
	~StreamPeerSocket();
};

class StreamPeerTCP : public StreamPeerSocket {
	QNCLASS(StreamPeerTCP, StreamPeerSocket);

public:
	// Starts a non-blocking connection; poll() completes it. The deadline is
	// "network/limits/tcp/connect_timeout_seconds" from now.
	Error connect_to_host(const IPAddress &p_host, int p_port);
	IPAddress get_connected_host() const { return peer_host; }
	int get_connected_port() const { return peer_port; }

	StreamPeerTCP() {}
};
