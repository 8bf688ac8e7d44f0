#include "Console.h"

#include "MemoryManager.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

TErrStreamConsole::TErrStreamConsole() : m_capacity(kInitialCapacity) {
    m_text = static_cast<char*>(MemoryManager_Alloc(m_capacity, __FILE__, __LINE__, false));
    m_text[0] = '\0';
}

TErrStreamConsole::~TErrStreamConsole() { MemoryManager_Free(m_text); }

const char* TErrStreamConsole::Output(const char* format, ...) {
    // Written on the main thread only, but a local buffer costs nothing and needs no such rule.
    char piece[kPieceLimit];
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(piece, sizeof piece, format, args);
    va_end(args);
    if (written < 0) piece[0] = '\0';

    size_t n = std::strlen(piece);
    size_t used = std::strlen(m_text);
    if (used + n + 2 >= m_capacity) {
        m_capacity += static_cast<uint32_t>(n) + 1024;
        MemoryManager_ReallocPtr(reinterpret_cast<void**>(&m_text), m_capacity, __FILE__, __LINE__);
    }
    char* start = m_text + used;
    std::memcpy(start, piece, n + 1);
    return start;
}

namespace {
TConsole s_debugConsole(1);
TConsole s_errorConsole(0);
DummyConsole s_nullConsole;

// The log files of the two selectors. Consoles are written from several threads; the lock
// keeps a file from being closed under a line being appended.
std::mutex s_logLock;
std::FILE* s_logFiles[2] = {nullptr, nullptr};

// A log file to append to. Opened without blocking, so that a pipe or device named for it
// cannot hold the program up, and refused unless it is a regular file.
std::FILE* OpenLogFile(const char* path, const char** why) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat st{};
    if (fd < 0) {
        // A pipe without a reader fails the open (with no such device): say what it is.
        const int error = errno;
        *why = stat(path, &st) == 0 && !S_ISREG(st.st_mode) ? "not a regular file" : std::strerror(error);
        return nullptr;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *why = "not a regular file";
        close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, O_APPEND);  // a regular file: the lines are written whole
    std::FILE* opened = fdopen(fd, "a");
    if (!opened) {
        *why = std::strerror(errno);
        close(fd);
    }
    return opened;
}

void ConsoleAppendToLog(int log, const char* line) {
    if (log < 0 || log > 1) return;
    std::lock_guard<std::mutex> hold(s_logLock);
    if (std::FILE* f = s_logFiles[log]) {
        std::fputs(line, f);
        std::fflush(f);
    }
}
}  // namespace

const char* TConsole::Output(const char* format, ...) {
    // The standard output, a line at a time: a process that ends from inside an error report
    // must not lose what it printed.
    if (format == nullptr) {
        std::fputc('\n', stdout);
        std::fflush(stdout);
        ConsoleAppendToLog(m_log, "\n");
        return nullptr;
    }
    char line[kLineLimit];
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (written < 0) return nullptr;
    std::fputs(line, stdout);
    std::fflush(stdout);
    ConsoleAppendToLog(m_log, line);
    return nullptr;
}

bool Console_SetLogFile(int log, const char* path, const char** why) {
    if (log < 0 || log > 1) return false;
    std::FILE* opened = nullptr;
    const char* reason = "";
    if (path && *path) opened = OpenLogFile(path, &reason);
    if (!opened && why) *why = reason;
    std::lock_guard<std::mutex> hold(s_logLock);
    if (s_logFiles[log]) std::fclose(s_logFiles[log]);
    s_logFiles[log] = opened;
    return opened || !path || !*path;
}

tagIConsole* g_DebugConsole = &s_debugConsole;
tagIConsole* g_ErrorConsole = &s_errorConsole;
tagIConsole* g_NullConsole = &s_nullConsole;

void Console_Output(const char* format, ...) {
    char text[kConsoleOutputLimit];
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (written < 0) return;
    g_DebugConsole->Output("%s", text);
}
