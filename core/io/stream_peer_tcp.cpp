#include "core/io/stream_peer_tcp.h"

#include "core/config/project_settings.h"
#include "core/os/os.h"
#include "core/reporting/error_macros.h"
#include "core/variant/variant.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr uint64_t DEFAULT_CONNECT_TIMEOUT_SECONDS = 30;

uint64_t _ticks_msec() {
	const OS *os = OS::get_singleton();
	return os ? os->get_ticks_usec() / 1000 : 0;
}

uint64_t _connect_timeout_seconds() {
	const String name = "network/limits/tcp/connect_timeout_seconds";
	ProjectSettings *settings = ProjectSettings::get_singleton();
	if (settings == nullptr || !settings->has_setting(name)) {
		return DEFAULT_CONNECT_TIMEOUT_SECONDS;
	}
	const int64_t seconds = int64_t(settings->get_setting_with_override(StringName(name)));
	return seconds < 0 ? 0 : uint64_t(seconds);
}

// IPv4 hosts (held IPv4-mapped) go through an IPv4 socket, others through IPv6.
socklen_t _fill_address(const IPAddress &p_host, uint16_t p_port, sockaddr_storage &r_addr) {
	memset(&r_addr, 0, sizeof(r_addr));
	if (p_host.is_ipv4()) {
		sockaddr_in *in = reinterpret_cast<sockaddr_in *>(&r_addr);
		in->sin_family = AF_INET;
		in->sin_port = htons(p_port);
		memcpy(&in->sin_addr, p_host.get_ipv6() + 12, 4);
		return sizeof(sockaddr_in);
	}
	sockaddr_in6 *in6 = reinterpret_cast<sockaddr_in6 *>(&r_addr);
	in6->sin6_family = AF_INET6;
	in6->sin6_port = htons(p_port);
	memcpy(&in6->sin6_addr, p_host.get_ipv6(), 16);
	return sizeof(sockaddr_in6);
}

} // namespace

StreamPeerSocket::~StreamPeerSocket() {
	disconnect_from_host();
}

Error StreamPeerSocket::_socket_connect() const {
	sockaddr_storage addr;
	const socklen_t len = _fill_address(peer_host, peer_port, addr);
	if (::connect(sock, reinterpret_cast<const sockaddr *>(&addr), len) == 0) {
		return OK;
	}
	switch (errno) {
		case EISCONN:
			return OK;
		case EINPROGRESS:
		case EALREADY:
		case EINTR:
			return ERR_BUSY;
		default:
			return FAILED;
	}
}

Error StreamPeerSocket::_socket_poll(PollType p_type, int p_timeout_ms) const {
	pollfd pfd = {};
	pfd.fd = sock;
	pfd.events = p_type == POLL_TYPE_IN ? POLLIN : (p_type == POLL_TYPE_OUT ? POLLOUT : (POLLIN | POLLOUT));
	const int ret = ::poll(&pfd, 1, p_timeout_ms);
	if (ret < 0) {
		return FAILED;
	}
	if (ret == 0) {
		return ERR_BUSY;
	}
	if (pfd.revents & (POLLERR | POLLNVAL)) {
		return FAILED;
	}
	return OK;
}

Error StreamPeerSocket::poll() {
	if (status == STATUS_CONNECTING) {
		const Error err = _socket_connect();
		if (err == OK) {
			status = STATUS_CONNECTED;
			return OK;
		}
		if (err == ERR_BUSY && _ticks_msec() <= timeout) {
			return OK;
		}
		disconnect_from_host();
		status = STATUS_ERROR;
		return ERR_CONNECTION_ERROR;
	}
	if (status != STATUS_CONNECTED) {
		return OK;
	}
	if (_socket_poll(POLL_TYPE_IN, 0) == OK && get_available_bytes() == 0) {
		// Readable with nothing to read: the peer has closed.
		disconnect_from_host();
		return OK;
	}
	const Error err = _socket_poll(POLL_TYPE_IN_OUT, 0);
	if (err == OK || err == ERR_BUSY) {
		return OK;
	}
	disconnect_from_host();
	status = STATUS_ERROR;
	return err;
}

void StreamPeerSocket::disconnect_from_host() {
	if (_is_open()) {
		::close(sock);
		sock = -1;
	}
	timeout = 0;
	status = STATUS_NONE;
	peer_host = IPAddress();
	peer_port = 0;
}

Error StreamPeerSocket::wait(PollType p_type, int p_timeout_ms) {
	ERR_FAIL_COND_V(!_is_open(), ERR_UNAVAILABLE);
	return _socket_poll(p_type, p_timeout_ms);
}

Error StreamPeerSocket::write(const uint8_t *p_data, int p_bytes, int &r_sent, bool p_block) {
	if (status != STATUS_CONNECTED) {
		return FAILED;
	}
	int total = 0;
	while (total < p_bytes) {
		const ssize_t n = ::send(sock, p_data + total, size_t(p_bytes - total), MSG_NOSIGNAL);
		if (n >= 0) {
			total += int(n);
			continue;
		}
		if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
			if (!p_block) {
				break;
			}
			if (_socket_poll(POLL_TYPE_OUT, -1) == OK) {
				continue;
			}
		}
		disconnect_from_host();
		return FAILED;
	}
	r_sent = total;
	return OK;
}

Error StreamPeerSocket::read(uint8_t *p_buffer, int p_bytes, int &r_received, bool p_block) {
	if (status != STATUS_CONNECTED) {
		return FAILED;
	}
	r_received = 0;
	int total = 0;
	while (total < p_bytes) {
		const ssize_t n = ::recv(sock, p_buffer + total, size_t(p_bytes - total), 0);
		if (n < 0) {
			if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
				if (!p_block) {
					r_received = total;
					return OK;
				}
				if (_socket_poll(POLL_TYPE_IN, -1) == OK) {
					continue;
				}
			}
			disconnect_from_host();
			return FAILED;
		}
		if (n == 0) {
			disconnect_from_host();
			r_received = total;
			return ERR_FILE_EOF;
		}
		total += int(n);
		if (!p_block) {
			r_received = total;
			return OK;
		}
	}
	r_received = total;
	return OK;
}

Error StreamPeerSocket::put_data(const uint8_t *p_data, int p_bytes) {
	int sent = 0;
	return write(p_data, p_bytes, sent, true);
}

Error StreamPeerSocket::put_partial_data(const uint8_t *p_data, int p_bytes, int &r_sent) {
	return write(p_data, p_bytes, r_sent, false);
}

Error StreamPeerSocket::get_data(uint8_t *p_buffer, int p_bytes) {
	int received = 0;
	return read(p_buffer, p_bytes, received, true);
}

Error StreamPeerSocket::get_partial_data(uint8_t *p_buffer, int p_bytes, int &r_received) {
	return read(p_buffer, p_bytes, r_received, false);
}

int StreamPeerSocket::get_available_bytes() const {
	ERR_FAIL_COND_V(!_is_open(), -1);
	int len = 0;
	if (ioctl(sock, FIONREAD, &len) != 0) {
		return -1;
	}
	return len;
}

Error StreamPeerTCP::connect_to_host(const IPAddress &p_host, int p_port) {
	ERR_FAIL_COND_V(status != STATUS_NONE, ERR_ALREADY_IN_USE);
	ERR_FAIL_COND_V(!p_host.is_valid(), ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V_MSG(p_port < 1 || p_port > 65535, ERR_INVALID_PARAMETER,
			"The remote port number must be between 1 and 65535 (inclusive).");

	if (!_is_open()) {
		sock = ::socket(p_host.is_ipv4() ? AF_INET : AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
		if (sock < 0) {
			return FAILED;
		}
		const int flags = fcntl(sock, F_GETFL, 0);
		fcntl(sock, F_SETFL, flags | O_NONBLOCK);
	}
	timeout = _ticks_msec() + _connect_timeout_seconds() * 1000;
	peer_host = p_host;
	peer_port = uint16_t(p_port);

	const Error err = _socket_connect();
	if (err == OK) {
		status = STATUS_CONNECTED;
	} else if (err == ERR_BUSY) {
		status = STATUS_CONNECTING;
	} else {
		ERR_PRINT("Connection to remote host failed!");
		disconnect_from_host();
		return FAILED;
	}
	return OK;
}
