// Installed once per process (the restart loop asks again at every run). Everything the handler
// needs is set up beforehand; in the handler output goes straight to file descriptors, and the
// only runtime calls are the shell's hooks, as a last best effort before the process ends.
#include "Win32_Crash.h"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

#include "CommandLine.h"
#include "LoadSave.h"
#include "Win32_CrashStack.h"
#include "Win32_Support.h"

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
constexpr size_t kAltStackBytes = 256 * 1024;

char s_folder[1024];
bool s_installed = false;

// write may take only part of the text, so the rest is sent from where it stopped. An error or a
// zero count ends the attempt, so a closed output cannot keep the handler looping.
void Write(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0) return;
        text += n;
        left -= size_t(n);
    }
}

void Writef(int fd, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Writef(int fd, const char* format, ...) {
    char line[1200];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    Write(fd, line);
}

// A version 4 UUID from the kernel's random bytes.
void NewUuid(char out[37]) {
    uint8_t b[16] = {};
    if (getrandom(b, sizeof b, GRND_NONBLOCK) != ssize_t(sizeof b)) {
        // Without randomness the clock and the process make the name unique enough.
        const uint64_t seed = uint64_t(::getpid()) * 0x9E3779B97F4A7C15ull ^ uint64_t(time(nullptr));
        // The seed has eight bytes and is used twice; the second term keeps the halves apart: byte
        // 0 is combined with 0, byte 8 with 8 * 37 = 296, cut to 40.
        for (size_t i = 0; i < sizeof b; ++i) b[i] = uint8_t(seed >> ((i % 8) * 8)) ^ uint8_t(i * 37);
    }
    // The high half of byte 6 holds the version and the top two bits of byte 8 the variant: 0xAB
    // becomes 0x4B, and 0xFF becomes 0xBF.
    b[6] = uint8_t((b[6] & 0x0F) | 0x40);
    b[8] = uint8_t((b[8] & 0x3F) | 0x80);
    std::snprintf(out, 37, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1], b[2],
                  b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
}

const char* SignalName(int signal) {
    switch (signal) {
    case SIGSEGV: return "segmentation fault";
    case SIGBUS: return "bus error";
    case SIGILL: return "illegal instruction";
    case SIGFPE: return "arithmetic fault";
    default: return "signal";
    }
}

// The instruction that faulted, from the context the kernel saved; null where it is not read.
const void* FaultInstruction(const void* context) {
    if (!context) return nullptr;
    const auto* state = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    return reinterpret_cast<const void*>(state->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return reinterpret_cast<const void*>(state->uc_mcontext.pc);
#else
    (void)state;
    // With null, CrashStack_Write leaves out no frames and looks each one up as a return address.
    return nullptr;
#endif
}

void WriteReport(int signal, const siginfo_t* info, const void* context, const char* scriptStack, const char* failing) {
    const int out = STDOUT_FILENO;
    char uuid[37];
    NewUuid(uuid);
    Write(out, "CreateMiniDump called...\n");
    Writef(out, "minidump - %s\n", uuid);
    const char* folder = s_folder[0] ? s_folder : LoadSave_SaveDirectory().c_str();
    // An empty folder would make CrashHandler_ReportPath yield a path in the root directory; this
    // puts the report in the working directory.
    if (!*folder) folder = ".";
    ::mkdir(folder, 0700);  // one level; an existing folder is fine
    char path[1400];
    CrashHandler_ReportPath(path, sizeof path, folder, uuid);
    // O_EXCL refuses an existing name, so an earlier report is not overwritten. A folder that
    // could not be made also shows up here.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        Writef(out, "CreateFile %s failed. Error: %u \n", path, unsigned(errno));
        return;
    }
    Writef(fd, "Crash report %s\n", uuid);
    Writef(fd, "Signal %d (%s) at address %p\n", signal, SignalName(signal), info ? info->si_addr : nullptr);
    Writef(fd, "Process %d\n", int(::getpid()));
    Write(fd, "\nScript call stack:\n");
    Write(fd, *scriptStack ? scriptStack : "(none)\n");
    if (failing) Writef(fd, "Failing function: %s\n", failing);
    Write(fd, "\nNative call stack:\n");
    void* frames[64];
    // The 64 places include the handler's own frames; in a deep recursion the outermost calls are
    // the ones missing.
    const int count = backtrace(frames, 64);
    CrashStack_Write(fd, frames, count, FaultInstruction(context));
    // EINVAL means the file does not support syncing, which counts as written.
    const bool written = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    if (written) Write(out, "Minidump created.\n");
    else Writef(out, "MiniDumpWriteDump failed. Error: %u \n", unsigned(errno));
    Writef(out, "Minidump filepath is %.260s.\n", path);
}

void OnFault(int signal, siginfo_t* info, void* context) {
    const int out = STDOUT_FILENO;
    Write(out, "\n");
    Write(out, "Exception detected during headless!\n");
    Write(out, "TXL stack frame is!\n");
    // Static, to keep 8 KiB off the handler's stack. Emptied first so that a hook that writes
    // nothing leaves a valid text, for which WriteReport puts (none).
    static char stack[8192];
    stack[0] = 0;
    CrashHandler_Hooks().scriptStack(stack, sizeof stack);
    Write(out, stack);
    const char* failing = CrashHandler_Hooks().failingFunction();
    if (failing) {
        Write(out, "Failing function is\n");
        Write(out, failing);
        Write(out, "\n");
    }
    // The script's part is on standard output by now, so it is kept even if the report fails.
    WriteReport(signal, info, context, stack, failing);
    Writef(out, "Exception happened code=%08x address=%p\n", unsigned(signal), info ? info->si_addr : nullptr);
    ::_exit(1);
}

}  // namespace

TOLVANE_NEEDS_TABLE(CrashReportHooks, CrashHandler_Hooks, "Crash report hook", CRASH_REPORT_HOOKS)

void CrashHandler_SetFolder(const char* folder) {
    std::snprintf(s_folder, sizeof s_folder, "%s", folder ? folder : "");
}

void CrashHandler_ReportPath(char* out, size_t size, const char* folder, const char* uuid) {
    const size_t n = std::strlen(folder);
    // Either slash counts as a separator already present: /tmp and /tmp/ both give /tmp/ followed
    // by the UUID and .txt.
    const bool separated = n > 0 && (folder[n - 1] == '/' || folder[n - 1] == '\\');
    std::snprintf(out, size, separated ? "%s%s.txt" : "%s/%s.txt", folder, uuid);
}

void CrashHandler_Install() {
    // Done before the early return, so that each run's folder takes effect although the handlers
    // are set up once.
    CrashHandler_SetFolder(g_Switches.minidumpFolder ? g_Switches.minidumpFolder->c_str() : "");
    if (s_installed) return;
    s_installed = true;
    // backtrace loads its unwinder on first use, and the naming its libraries: never for the
    // first time inside the handler.
    void* warm[1];
    backtrace(warm, 1);
    CrashStack_Prepare();
    // Not freed, since the kernel may switch to it until the process ends. sigaltstack registers
    // it for the calling thread only.
    static char* altStack = new char[kAltStackBytes];
    stack_t stack{};
    stack.ss_sp = altStack;
    stack.ss_size = kAltStackBytes;
    sigaltstack(&stack, nullptr);
    struct sigaction action{};
    action.sa_sigaction = OnFault;
    // SA_RESETHAND restores the default action on entry, so a second fault of the same signal ends
    // the process instead of entering OnFault again, except while CrashStack_Write has its own
    // guard in place.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals) sigaction(signal, &action, nullptr);
}
