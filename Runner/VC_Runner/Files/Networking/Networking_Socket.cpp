/*
 * Non-blocking TCP sockets that the caller polls. Connect starts a connection, Connecting is asked
 * until it returns false, then Read and Write move what they can at once: 0 means nothing for now,
 * -1 an end or an error. Create and Close keep a shared list of the open sockets, through which
 * Socket_CloseAll reaches them.
 */
#include "Networking_Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::mutex s_openLock;
// The list does not own its sockets; the destructor closes, which takes the pointer off before it
// dangles.
std::vector<qbSocket*> s_open;  // sockets with a handle, under s_openLock

void Track(qbSocket* s, bool add) {
    std::lock_guard<std::mutex> lock(s_openLock);
    auto it = std::find(s_open.begin(), s_open.end(), s);
    if (add && it == s_open.end()) s_open.push_back(s);
    if (!add && it != s_open.end()) s_open.erase(it);
}

}  // namespace

qbSocket::qbSocket() = default;
qbSocket::~qbSocket() { Close(); }

bool qbSocket::NetworkStartup() {
    static const bool started = [] {
        std::signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    return started;
}

void qbSocket::SetReceiveBuffer(int32_t bytes) {
    m_receiveBuffer = bytes > 0 ? bytes : 0;
    if (m_fd >= 0 && m_receiveBuffer) ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &m_receiveBuffer, sizeof(m_receiveBuffer));
}

bool qbSocket::Create() {
    if (m_fd >= 0) return true;
    NetworkStartup();
    m_fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0) return false;
    int zero = 0, one = 1;
    ::setsockopt(m_fd, IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof(zero));
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    // Set before connecting, because TCP settles its window scale in the handshake.
    if (m_receiveBuffer) ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &m_receiveBuffer, sizeof(m_receiveBuffer));
    m_connecting = m_failed = false;
    Track(this, true);
    return true;
}

bool qbSocket::Connect(const char* host, int32_t port) {
    if (!host || port <= 0 || port > 65535 || (m_fd < 0 && !Create())) return false;
    addrinfo hints{};
    hints.ai_family = AF_INET6;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_V4MAPPED | AI_ALL;
    addrinfo* list = nullptr;
    // The name lookup blocks the calling thread, although the socket itself does not.
    if (::getaddrinfo(host, std::to_string(port).c_str(), &hints, &list) != 0 || !list) return false;
    const int r = ::connect(m_fd, list->ai_addr, list->ai_addrlen);
    ::freeaddrinfo(list);
    if (r == 0) return true;
    if (errno != EINPROGRESS) {
        m_failed = true;
        return false;
    }
    m_connecting = true;
    return true;
}

bool qbSocket::Connecting() {
    if (!m_connecting || m_fd < 0) return false;
    pollfd p{m_fd, POLLOUT, 0};
    // Zero wait: not writable yet means still connecting. A failed attempt ends the wait too, so
    // SO_ERROR below tells the two apart.
    if (::poll(&p, 1, 0) <= 0) return true;
    int error = 0;
    socklen_t len = sizeof(error);
    ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &len);
    m_connecting = false;
    m_failed = error != 0;
    return false;
}

int32_t qbSocket::BytesWaiting() const {
    int n = 0;
    if (m_fd < 0 || ::ioctl(m_fd, FIONREAD, &n) != 0) return 0;
    return n;
}

int32_t qbSocket::Read(void* buffer, int32_t size) {
    if (m_fd < 0 || !buffer || size <= 0) return -1;
    // recv gives 0 when the peer has closed, which becomes -1 here, since 0 tells the caller that
    // no bytes are waiting.
    const ssize_t n = ::recv(m_fd, buffer, size_t(size), 0);
    if (n > 0) return int32_t(n);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
    return -1;  // closed by the peer or broken
}

int32_t qbSocket::Write(const void* data, int32_t length) {
    if (m_fd < 0 || !data || length < 0) return -1;
    // May take only part: 600 of 1000 bytes returns 600, and the caller must send the rest again.
    const ssize_t n = ::send(m_fd, data, size_t(length), MSG_NOSIGNAL);
    if (n >= 0) return int32_t(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 0;
    return -1;
}

void qbSocket::Close() {
    if (m_fd < 0) return;
    Track(this, false);
    ::close(m_fd);
    m_fd = -1;
    m_connecting = m_failed = false;
}

void Socket_CloseAll() {
    // Works on a copy, as Close takes s_openLock again through Track and erases from s_open;
    // looping over the list under the lock would deadlock.
    std::vector<qbSocket*> open;
    {
        std::lock_guard<std::mutex> lock(s_openLock);
        open = s_open;
    }
    for (qbSocket* s : open) s->Close();
}
