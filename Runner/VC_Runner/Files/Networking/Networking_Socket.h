// The TCP client socket the wallpaper link talks through: non-blocking, IPv6 with IPv4 mapped,
// no delay. Reads and writes never wait; a connect returns at once and finishes later.
#pragma once

#include <cstdint>

class qbSocket {
public:
    qbSocket();
    ~qbSocket();
    qbSocket(const qbSocket&) = delete;
    qbSocket& operator=(const qbSocket&) = delete;

    static bool NetworkStartup();          // once per run; ignores broken-pipe signals
    void SetReceiveBuffer(int32_t bytes);  // the read buffer the socket asks for
    bool Create();                         // the handle; false when none can be made
    // Starts a connect; true when it is under way or done. Connecting() says which.
    bool Connect(const char* host, int32_t port);
    bool Connecting();                     // checks an unfinished connect, clearing the flag when done
    bool Connected() const { return m_fd >= 0 && !m_connecting && !m_failed; }
    int32_t BytesWaiting() const;
    // Received count, 0 when nothing waits, negative when the link is closed or broken.
    int32_t Read(void* buffer, int32_t size);
    // Sent count (possibly 0 while the link is busy), negative when it is broken.
    int32_t Write(const void* data, int32_t length);
    void Close();

private:
    int m_fd = -1;
    int32_t m_receiveBuffer = 0;
    bool m_connecting = false;
    bool m_failed = false;
};

// Closes every socket still open (game end).
void Socket_CloseAll();
