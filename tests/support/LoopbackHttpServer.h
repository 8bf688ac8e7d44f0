// A small HTTP server on 127.0.0.1 for tests: one request per connection, answered by path.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Counts upwards, "0,1,2,", so that a lost, repeated or swapped piece shows when a test compares
// the text. It is the same on every call: the last number is 53051, which takes the size from
// 307196 to 307202 bytes, just past the limit of 307200.
std::string BigBody() {
    std::string s;
    for (int i = 0; s.size() < 300 * 1024; ++i) s += std::to_string(i) + ",";
    return s;
}

// False once the other side is gone.
bool SendText(int fd, const std::string& text) {
    size_t at = 0;
    while (at < text.size()) {
        // send may take only part of the text, so the loop goes on from what was accepted. Without
        // MSG_NOSIGNAL, writing to a client that has gone would raise SIGPIPE and end the test
        // program.
        const ssize_t n = ::send(fd, text.data() + at, text.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return false;
        at += size_t(n);
    }
    return true;
}

// A body past 64 MiB made as it is sent, never held: 64 KiB pieces up to 80 MiB, chunked or
// ended by the close, stopped as soon as the client goes.
void SendEndless(int fd, bool chunked) {
    const std::string piece(64 * 1024, 'z');
    char size[32];
    // A chunk's size line is in hexadecimal: 65536 bytes give "10000".
    std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
    if (!SendText(fd, chunked ? "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" : "HTTP/1.0 200 OK\r\n\r\n")) return;
    for (size_t sent = 0; sent < (size_t(80) << 20); sent += piece.size())
        if (!(chunked ? SendText(fd, size + piece + "\r\n") : SendText(fd, piece))) return;
}

// An answer that trickles: its head (and, for the body kind, its body's length) at once, then
// 30 lines of head or bytes of body, one each 200 ms, then the rest; stopped as soon as the
// client goes. Whole, it takes 6 s.
void SendDrip(int fd, bool head) {
    // The head kind sends only the status line here and leaves the head open for the lines that
    // follow. The body kind promises 30 bytes, one for each turn of the loop.
    if (!SendText(fd, head ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 200 OK\r\nContent-Length: 30\r\n\r\n")) return;
    for (int i = 0; i < 30; ++i) {
        // The connection is never quiet for much longer than this, so a client that limits only
        // the silence between reads waits out the whole answer, while one that limits the total
        // time gives up.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (!SendText(fd, head ? "X-Drip: 1\r\n" : "d")) return;
    }
    if (head) SendText(fd, "Content-Length: 2\r\n\r\nok");
}

// Each header line in extra must bring its own line end, because the blank line that closes the
// head follows it directly.
std::string Response(int status, const std::string& body, const std::string& extra = "") {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nX-Test: yes\r\n" + extra + "\r\n" + body;
}

// Answers one request per connection, chosen by the path.
class LoopbackServer {
public:
    LoopbackServer() {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        // The port stays 0, so the system picks a free one, and getsockname below reads back
        // which. Test programs running side by side thus do not collide.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        socklen_t len = sizeof(a);
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        ::listen(m_listen, 16);
        // Started last, when the socket is already listening and the port is known, so a client
        // may connect as soon as the constructor returns.
        m_thread = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        // Set before the shutdown that wakes a blocked accept, so the thread finds either the flag
        // or a failed accept and leaves its loop.
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        // An answer in progress is finished first, so this can wait, for example up to 1.5 s for
        // "/silent".
        m_thread.join();
    }
    // Sets the bytes that "/raw" sends as they are, head included. The lock is needed because the
    // server's thread reads them.
    void SetRaw(const std::string& raw) {
        std::lock_guard<std::mutex> lock(m_rawLock);
        m_raw = raw;
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    int Port() const { return m_port; }

private:
    void Serve() {
        while (!m_stop) {
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0) return;
            std::string request;
            char buffer[4096];
            size_t headerEnd = std::string::npos;
            size_t want = 0;
            // Reads until the head and the announced body are in. With a head of 100 bytes and a
            // length of 20, headerEnd is 100 and the loop ends at 120 bytes.
            while (headerEnd == std::string::npos || request.size() < headerEnd + want) {
                const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
                if (n <= 0) break;
                request.append(buffer, size_t(n));
                if (headerEnd == std::string::npos && (headerEnd = request.find("\r\n\r\n")) != std::string::npos) {
                    headerEnd += 4;
                    // The name is matched in this exact spelling, and a match past the head is
                    // ignored as body text.
                    const size_t cl = request.find("Content-Length: ");
                    if (cl != std::string::npos && cl < headerEnd) want = std::stoul(request.substr(cl + 16));
                }
            }
            // Connections are answered one after another on this thread, so a slow answer keeps
            // the next client waiting.
            Answer(fd, request);
            ::close(fd);
        }
    }
    void Answer(int fd, const std::string& request) {
        const size_t sp = request.find(' ');
        // For "GET /ok HTTP/1.1" the spaces are at 3 and 7, which gives "/ok". An empty request
        // gives an empty path and so the 500 at the end.
        const std::string path = request.substr(sp + 1, request.find(' ', sp + 1) - sp - 1);
        if (path == "/ok") {
            SendText(fd, Response(200, "hello"));
        } else if (path == "/missing") {
            SendText(fd, Response(404, "not here"));
        } else if (path == "/big") {
            SendText(fd, Response(200, BigBody()));
        } else if (path == "/chunked") {
            SendText(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // The size line carries an extension that the client has to skip. The 7 bytes complete
            // "hello, world", and the pause before makes a separate arrival likely.
            SendText(fd, "7;ext=1\r\n, world\r\n0\r\n\r\n");
        } else if (path == "/slow") {
            SendText(fd, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nfirst");
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            SendText(fd, "-last");
        } else if (path == "/raw") {
            std::string raw;
            {
                std::lock_guard<std::mutex> lock(m_rawLock);
                raw = m_raw;
            }
            // Sent from a copy after the lock is released, so a slow client does not hold up
            // SetRaw.
            SendText(fd, raw);
        } else if (path == "/trailers") {
            SendText(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\nX-Sum: 1\r\n\r\n");
        } else if (path == "/until-close") {
            SendText(fd, "HTTP/1.0 200 OK\r\n\r\nto the end");
        } else if (path == "/short") {
            // Promises 100 bytes but sends 9 before the close, so the client sees a body cut off.
            SendText(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly this");
        } else if (path == "/bad-chunks") {
            SendText(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n");
        } else if (path == "/garbage") {
            SendText(fd, "not an answer at all\r\n\r\n");
        } else if (path == "/moved") {
            SendText(fd, Response(302, "", "Location: /ok\r\n"));
        } else if (path == "/echo") {
            SendText(fd, Response(200, request));
        } else if (path == "/endless" || path == "/endless-unsized") {
            SendEndless(fd, path == "/endless");
        } else if (path == "/drip-head" || path == "/drip-body") {
            SendDrip(fd, path == "/drip-head");
        } else if (path == "/silent") {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        } else {
            SendText(fd, Response(500, "?"));
        }
    }

    std::mutex m_rawLock;
    std::string m_raw;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace
