/*
 * Asks the kernel whether a tracer is attached to this process and raises SIGTRAP only when one
 * is.
 */
#include "DebugBreak.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

bool Debug_DebuggerAttached() {
    // TracerPid in /proc/self/status is non-zero under a debugger; read without allocating.
    int fd = open("/proc/self/status", O_RDONLY);
    if (fd < 0) return false;
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof(buf) - 1);
    close(fd);
    if (n <= 0) return false;
    buf[n] = 0;
    const char* p = std::strstr(buf, "TracerPid:");
    // The label is 10 characters long, and atoi skips the whitespace after it.
    return p && std::atoi(p + 10) != 0;
}

void Debug_BreakIfAttached() {
    if (Debug_DebuggerAttached()) raise(SIGTRAP);
}
