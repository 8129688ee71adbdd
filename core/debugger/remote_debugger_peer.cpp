#include "core/debugger/remote_debugger_peer.h"

#include "core/config/project_settings.h"
#include "core/io/ip_address.h"
#include "core/io/marshalls.h"
#include "core/io/stream_peer_tcp.h"
#include "core/os/os.h"
#include "core/reporting/error_macros.h"
#include "core/string/print_string.h"
#include "core/variant/variant.h"

#include <chrono>
#include <cstring>
#include <netdb.h>
#include <sys/socket.h>
#include <thread>

namespace {

// The default that the project settings register for the queue limit.
constexpr int DEFAULT_MAX_QUEUED_MESSAGES = 2048;

// The minimum length of one I/O cycle.
constexpr uint64_t CYCLE_USEC = 6900;

uint64_t _ticks_usec() {
	const OS *os = OS::get_singleton();
	if (os) {
		return os->get_ticks_usec();
	}
	return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
			std::chrono::steady_clock::now().time_since_epoch())
					.count());
}

void _sleep_usec(uint64_t p_usec) {
	std::this_thread::sleep_for(std::chrono::microseconds(p_usec));
}

// Host names go through the system resolver, any address family; the first answer wins.
IPAddress _resolve_hostname(const String &p_host) {
	addrinfo hints = {};
	hints.ai_family = AF_UNSPEC;
	hints.ai_socktype = SOCK_STREAM;
	addrinfo *result = nullptr;
	if (getaddrinfo(string_to_utf8(p_host).get_data(), nullptr, &hints, &result) != 0 || result == nullptr) {
		return IPAddress();
	}
	IPAddress ip;
	for (addrinfo *ai = result; ai != nullptr && !ip.is_valid(); ai = ai->ai_next) {
		if (ai->ai_family == AF_INET) {
			const sockaddr_in *in = reinterpret_cast<const sockaddr_in *>(ai->ai_addr);
			ip.set_ipv4(reinterpret_cast<const uint8_t *>(&in->sin_addr));
		} else if (ai->ai_family == AF_INET6) {
			const sockaddr_in6 *in6 = reinterpret_cast<const sockaddr_in6 *>(ai->ai_addr);
			ip.set_ipv6(reinterpret_cast<const uint8_t *>(&in6->sin6_addr));
		}
	}
	freeaddrinfo(result);
	return ip;
}

// Up to six polls, waiting 1, 10, 100, 1000, 1000 and 1000 ms between them.
void _try_connect(const Ref<StreamPeerTCP> &p_tcp) {
	static const int waits[] = { 1, 10, 100, 1000, 1000, 1000 };
	for (const int ms : waits) {
		(void)p_tcp->poll(); // the status read next tells the outcome
		if (p_tcp->get_status() == StreamPeerSocket::STATUS_CONNECTED) {
			if (is_print_verbose_enabled()) {
				print_line("Remote Debugger: Connected!");
			}
			return;
		}
		if (is_print_verbose_enabled()) {
			print_line("Remote Debugger: Connection failed with status: '" + String::itos(p_tcp->get_status()) +
					"', retrying in " + String::itos(ms) + " msec.");
		}
		_sleep_usec(uint64_t(ms) * 1000);
	}
}

} // namespace

RemoteDebuggerPeer::RemoteDebuggerPeer() {
	const String name = "network/limits/debugger/max_queued_messages";
	ProjectSettings *settings = ProjectSettings::get_singleton();
	max_queued_messages = (settings != nullptr && settings->has_setting(name))
			? int(int64_t(settings->get_setting_with_override(StringName(name))))
			: DEFAULT_MAX_QUEUED_MESSAGES;
}

Ref<RemoteDebuggerPeer> RemoteDebuggerPeerTCP::create(const String &p_uri) {
	ERR_FAIL_COND_V(!p_uri.begins_with("tcp://"), Ref<RemoteDebuggerPeer>());

	const String debug_host = p_uri.replace("tcp://", "");
	String debug_address = debug_host;
	int debug_port = DEFAULT_PORT;
	const int sep_pos = debug_host.rfind(":");
	if (sep_pos != -1) {
		debug_address = debug_host.substr(0, sep_pos);
		debug_port = int(debug_host.substr(sep_pos + 1).to_int());
	}

	IPAddress ip;
	if (IPAddress::is_valid_address_string(debug_address)) {
		ip = IPAddress(debug_address);
	} else {
		ip = _resolve_hostname(debug_address);
	}

	Ref<StreamPeerTCP> stream;
	stream.instantiate();
	const Error err = stream->connect_to_host(ip, debug_port);
	ERR_FAIL_COND_V_MSG(err != OK, Ref<RemoteDebuggerPeer>(),
			"Remote Debugger: Unable to connect to host '" + debug_address + ":" + String::itos(debug_port) + "'.");

	_try_connect(stream);
	if (stream->get_status() != StreamPeerSocket::STATUS_CONNECTED) {
		ERR_PRINT("Remote Debugger: Unable to connect. Status: " + String::itos(stream->get_status()) + ".");
		ERR_FAIL_V(Ref<RemoteDebuggerPeer>());
	}
	return Ref<RemoteDebuggerPeer>(memnew(RemoteDebuggerPeerTCP(stream)));
}

RemoteDebuggerPeerTCP::RemoteDebuggerPeerTCP(const Ref<StreamPeerTCP> &p_tcp) {
	// Both buffers are made once; framing allocates nothing per message.
	// Without them the peer stays unconnected and starts no thread.
	ERR_FAIL_COND(in_buf.resize(IN_BUFFER_SIZE) != OK);
	ERR_FAIL_COND(out_buf.resize(OUT_BUFFER_SIZE) != OK);
	tcp_stream = p_tcp;
	connected = true;
	running = true;
	thread.start(_thread_func, this);
}

RemoteDebuggerPeerTCP::~RemoteDebuggerPeerTCP() {
	close();
}

Error RemoteDebuggerPeerTCP::put_message(const Array &p_arr) {
	MutexLock lock(mutex);
	if (out_queue.size() >= size_t(max_queued_messages)) {
		return ERR_OUT_OF_MEMORY;
	}
	out_queue.push_back(p_arr);
	return OK;
}

Array RemoteDebuggerPeerTCP::get_message() {
	MutexLock lock(mutex);
	const bool E = !in_queue.empty();
	ERR_FAIL_COND_V_MSG(!E, Array(), "No remote debugger messages in queue.");
	Array out = in_queue.front();
	in_queue.pop_front();
	in_queue_size = in_queue.size();
	return out;
}

void RemoteDebuggerPeerTCP::close() {
	running = false;
	if (thread.is_started()) {
		thread.wait_to_finish();
	}
	if (tcp_stream.is_valid()) {
		tcp_stream->disconnect_from_host();
	}
	out_buf.clear();
	in_buf.clear();
}

void RemoteDebuggerPeerTCP::_disconnect_with_error(const String &p_error) {
	ERR_PRINT(p_error);
	tcp_stream->disconnect_from_host();
}

void RemoteDebuggerPeerTCP::_write_out() {
	while (tcp_stream->get_status() == StreamPeerSocket::STATUS_CONNECTED &&
			tcp_stream->wait(StreamPeerSocket::POLL_TYPE_OUT) == OK) {
		uint8_t *buf = out_buf.ptrw();
		if (out_left <= 0) {
			Array message;
			{
				MutexLock lock(mutex);
				if (out_queue.empty()) {
					break;
				}
				message = out_queue.front();
				out_queue.pop_front();
			}
			int size = 0;
			const Error err = encode_variant(message, nullptr, size);
			ERR_CONTINUE(err != OK || size > out_buf.size() - 4);
			encode_uint32(uint32_t(size), buf);
			ERR_CONTINUE(encode_variant(message, buf + 4, size) != OK);
			out_left = size + 4;
			out_pos = 0;
		}
		int sent = 0;
		if (tcp_stream->put_partial_data(buf + out_pos, out_left, sent) != OK) {
			// The stream is failing: the status check of the next poll ends the session.
			break;
		}
		out_left -= sent;
		out_pos += sent;
	}
}

void RemoteDebuggerPeerTCP::_read_in() {
	while (tcp_stream->get_status() == StreamPeerSocket::STATUS_CONNECTED &&
			tcp_stream->wait(StreamPeerSocket::POLL_TYPE_IN) == OK) {
		uint8_t *buf = in_buf.ptrw();
		if (in_left <= 0) {
			if (in_queue_size.load() > size_t(max_queued_messages)) {
				break; // Too many messages already in queue.
			}
			if (tcp_stream->get_available_bytes() < 4) {
				break; // Need 4 more bytes.
			}
			int read = 0;
			const Error err = tcp_stream->get_partial_data(buf, 4, read);
			if (err != OK || read != 4) {
				_disconnect_with_error("Remote debugger: Connection lost while reading packet size.");
				break;
			}
			const uint32_t size = decode_uint32(buf);
			if (size > uint32_t(in_buf.size())) {
				_disconnect_with_error("Remote debugger: Packet too large (" + String::num_int64(int64_t(size)) + " > " +
						String::num_int64(in_buf.size()) + " bytes). Disconnecting.");
				break;
			}
			in_left = int(size);
			in_pos = 0;
		}
		int read = 0;
		const Error err = tcp_stream->get_partial_data(buf + in_pos, in_left, read);
		if (err != OK || read == 0) {
			_disconnect_with_error("Remote debugger: Connection lost while reading packet payload.");
			break;
		}
		in_pos += read;
		in_left -= read;
		if (in_left == 0) {
			Variant var;
			int decoded = 0;
			const Error derr = decode_variant(var, buf, in_pos, &decoded, false);
			ERR_CONTINUE(decoded != in_pos || derr != OK);
			ERR_CONTINUE_MSG(var.get_type() != Variant::TYPE_ARRAY, "Malformed packet received, not an Array.");
			MutexLock lock(mutex);
			in_queue.push_back(var);
			in_queue_size = in_queue.size();
		}
	}
}

void RemoteDebuggerPeerTCP::_poll() {
	(void)tcp_stream->poll(); // the status read next tells the outcome
	if (connected) {
		_write_out();
		_read_in();
		connected = tcp_stream->get_status() == StreamPeerSocket::STATUS_CONNECTED;
	}
}

void RemoteDebuggerPeerTCP::_thread_func(void *p_ud) {
	RemoteDebuggerPeerTCP *peer = static_cast<RemoteDebuggerPeerTCP *>(p_ud);
	if (!peer->running) {
		return;
	}
	while (peer->is_peer_connected()) {
		const uint64_t started = _ticks_usec();
		peer->_poll();
		if (!peer->is_peer_connected()) {
			break;
		}
		const uint64_t elapsed = _ticks_usec() - started;
		if (elapsed < CYCLE_USEC) {
			_sleep_usec(CYCLE_USEC - elapsed);
		}
		if (!peer->running) {
			break;
		}
	}
}
